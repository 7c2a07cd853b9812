// Carbon windows, made from the window descriptions of a bundle (nibs).
//
// A window is an in-memory object: its content is a QuickDraw port the size
// of the content (origin at its top-left corner) into which the window
// draws its controls; nothing is on a screen. A nib is a text file
// "<name>.nib" in the bundle's resources (docs/nib-format.md). Every window
// has the standard window handler: a close event disposes of it, and a
// click in its content is tracked and reported as a hit on the control.
#pragma once

#include <functional>
#include <string>

#include "platform/CarbonEvents.h"
#include "platform/CoreFoundation.h"
#include "platform/PngImage.h"
#include "platform/QuickDraw.h"

typedef struct OpaqueIBNibRef* IBNibRef;
typedef UInt16 WindowRegionCode;

enum : WindowRegionCode { kWindowStructureRgn = 32, kWindowContentRgn = 33 };

enum : OSStatus {
  kIBCarbonRuntimeCantFindNibFile = -10960,
  // Our own: the description is there but cannot be read (the reason goes
  // to standard error and to platform::LastNibError()).
  kIBCarbonRuntimeCantReadNibFile = -10961,
  kIBCarbonRuntimeCantFindObject = -10962,
};

// Reads "<inNibName>.nib" from the bundle's resources.
QUORELITE_PLATFORM_API OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName,
                                                               IBNibRef* outNibRef);
QUORELITE_PLATFORM_API void DisposeNibReference(IBNibRef inNibRef);
// The window is made hidden, its controls as the description has them.
QUORELITE_PLATFORM_API OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow);

QUORELITE_PLATFORM_API void ShowWindow(WindowRef window);
QUORELITE_PLATFORM_API void HideWindow(WindowRef window);
QUORELITE_PLATFORM_API Boolean IsWindowVisible(WindowRef window);
QUORELITE_PLATFORM_API void DisposeWindow(WindowRef window);
QUORELITE_PLATFORM_API CGrafPtr GetWindowPort(WindowRef window);
// The visible window shown last, or null.
QUORELITE_PLATFORM_API WindowRef FrontWindow();
typedef UInt32 WindowPositionMethod;
enum : WindowPositionMethod { kWindowCenterOnMainScreen = 1 };
// Centres the window on the main screen (the live display's, else one of
// 1280 x 800).
QUORELITE_PLATFORM_API OSStatus RepositionWindow(WindowRef window, WindowRef parentWindow,
                                                 WindowPositionMethod method);
// kWindowContentRgn: the content on the screen; kWindowStructureRgn: with
// the frame and title bar.
QUORELITE_PLATFORM_API OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds);
QUORELITE_PLATFORM_API OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inString);
QUORELITE_PLATFORM_API OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outString);

namespace platform {

// The reason the last nib could not be read, "" after one that could.
QUORELITE_PLATFORM_API std::string LastNibError();

// The window as a person would see it: its frame and title bar around the
// content, with every control drawn as it is now. Empty for no window.
QUORELITE_PLATFORM_API PngImage WindowImage(WindowRef window);
// The content alone, as its port holds it after a redraw.
QUORELITE_PLATFORM_API PngImage WindowContentImage(WindowRef window);

// Called with every shown window just before it is disposed of, while it
// still looks as it did last (how a headless caller sees a window that its
// events close). An empty function removes the observer.
QUORELITE_PLATFORM_API void SetWindowCloseObserver(std::function<void(WindowRef)> observer);

// Redraws whatever changed since the window was last drawn.
QUORELITE_PLATFORM_API void UpdateWindow(WindowRef window);

// Windows that exist, for leak checks and for finding what a call opened.
QUORELITE_PLATFORM_API long LiveWindowCount();
// The title of the window, "" for none.
QUORELITE_PLATFORM_API std::string WindowTitle(WindowRef window);

}  // namespace platform
