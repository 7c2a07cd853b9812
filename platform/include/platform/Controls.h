// The controls of a window (HIViews): push buttons, static texts and user
// panes, found by their ControlID, each with its own event target.
//
// A control's standard behaviour answers what no handler took: it draws
// itself (kEventControlDraw), says which part a point hits
// (kEventControlHitTest: a push button its button part, a pane or a text
// nothing) and tracks a click until the button is released. Coordinates are
// those of the window's content.
#pragma once

#include "platform/CarbonEvents.h"
#include "platform/CoreFoundation.h"
#include "platform/MacWindows.h"

typedef struct OpaqueHIViewTrackingAreaRef* HIViewTrackingAreaRef;
typedef const struct __HIShape* HIShapeRef;
typedef UInt64 HIViewTrackingAreaID;

enum : ResType {
  kControlStaticTextTextTag = 'text',      // the bytes of the text
  kControlStaticTextCFStringTag = 'cfst',  // a CFStringRef
};

QUORELITE_PLATFORM_API OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl);
QUORELITE_PLATFORM_API OSStatus GetControlID(ControlRef inControl, ControlID* outID);
QUORELITE_PLATFORM_API WindowRef GetControlOwner(ControlRef inControl);
QUORELITE_PLATFORM_API Rect* GetControlBounds(ControlRef inControl, Rect* outRect);
QUORELITE_PLATFORM_API void SetControlBounds(ControlRef inControl, const Rect* inRect);
// Draws the control now, into its window's port.
QUORELITE_PLATFORM_API void Draw1Control(ControlRef inControl);
QUORELITE_PLATFORM_API OSStatus EnableControl(ControlRef inControl);
QUORELITE_PLATFORM_API OSStatus DisableControl(ControlRef inControl);
QUORELITE_PLATFORM_API Boolean IsControlEnabled(ControlRef inControl);
QUORELITE_PLATFORM_API void ShowControl(ControlRef inControl);
QUORELITE_PLATFORM_API void HideControl(ControlRef inControl);
QUORELITE_PLATFORM_API Boolean IsControlVisible(ControlRef inControl);
// The pressed look of a push button while a click on it is tracked.
QUORELITE_PLATFORM_API void HiliteControl(ControlRef inControl, ControlPartCode inHiliteState);
QUORELITE_PLATFORM_API OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString);
// Static texts take kControlStaticTextTextTag and kControlStaticTextCFStringTag;
// other tags and kinds give errDataNotSupported.
QUORELITE_PLATFORM_API OSErr SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName,
                                            Size inSize, const void* inData);

enum : OSErr { errDataNotSupported = -30583 };

// A tracking area reports the pointer's entering and leaving the shape
// (null: the whole view, wherever it moves) to the view as
// kEventControlTrackingAreaEntered and ...Exited. It lives as long as its
// view or until disposed of.
QUORELITE_PLATFORM_API OSStatus HIViewNewTrackingArea(HIViewRef inView, HIShapeRef inShape,
                                                      HIViewTrackingAreaID inID, HIViewTrackingAreaRef* outRef);
QUORELITE_PLATFORM_API OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef inTrackingRef);
QUORELITE_PLATFORM_API OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef inTrackingRef,
                                                        HIViewTrackingAreaID* outID);

// A rectangle in the source view's own coordinates (its top-left corner at
// 0, 0; null: the window's content) in the destination view's (null: the
// window's content).
struct CGRect;
QUORELITE_PLATFORM_API OSStatus HIViewConvertRect(CGRect* ioRect, HIViewRef inSourceView, HIViewRef inDestView);

namespace platform {

// The text a control shows: a push button's title, a static text's text.
QUORELITE_PLATFORM_API std::string ControlText(ControlRef control);
// The number of tracking areas on the view, for tests.
QUORELITE_PLATFORM_API int TrackingAreaCount(ControlRef control);

}  // namespace platform
