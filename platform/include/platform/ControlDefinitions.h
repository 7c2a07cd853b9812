// More controls than push buttons, texts and panes: radio buttons, scroll
// bars, progress bars, separators and group boxes (all of them can come
// from a window description), controls made in code, values, embedding,
// the font style of a static text, and the keyboard focus.
//
// A control embedded in another (EmbedControl, or "parent" in a window
// description) lies inside it: its bounds (GetControlBounds and
// SetControlBounds) are relative to the container, it is shown only while
// the container is, it moves with it, and clicks reach it only inside the
// container's frame.
#pragma once

#include "platform/Controls.h"

typedef void (*ControlActionProcPtr)(ControlRef theControl, ControlPartCode partCode);
typedef ControlActionProcPtr ControlActionUPP;
inline ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc) { return proc; }

// Parts of a scroll bar (and of a text view's bar) and of a radio button.
enum : ControlPartCode {
  kControlRadioButtonPart = 10,
  kControlUpButtonPart = 20,
  kControlDownButtonPart = 21,
  kControlPageUpPart = 22,
  kControlPageDownPart = 23,
  kControlIndicatorPart = 129,
};

enum : UInt32 { kControlSupportsEmbedding = 1 << 1 };
typedef SInt16 ControlFocusPart;
enum : ControlFocusPart { kControlFocusNoPart = 0 };

QUORELITE_PLATFORM_API OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32 features,
                                                      ControlRef* outControl);
QUORELITE_PLATFORM_API OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                                        ControlRef* outControl);
// A vertical bar when taller than wide. With liveTracking the action runs
// while the thumb is dragged (part kControlIndicatorPart, after the value
// followed the pointer); the arrows and the page areas run it with their
// part and leave the value to it.
QUORELITE_PLATFORM_API OSStatus CreateScrollBarControl(WindowRef window, const Rect* boundsRect, SInt32 value,
                                                       SInt32 minimum, SInt32 maximum, SInt32 viewSize,
                                                       Boolean liveTracking, ControlActionUPP liveTrackingProc,
                                                       ControlRef* outControl);
QUORELITE_PLATFORM_API OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer);
QUORELITE_PLATFORM_API OSStatus SetControlID(ControlRef inControl, const ControlID* inID);

QUORELITE_PLATFORM_API SInt32 GetControl32BitValue(ControlRef theControl);
QUORELITE_PLATFORM_API void SetControl32BitValue(ControlRef theControl, SInt32 newValue);
QUORELITE_PLATFORM_API SInt32 GetControl32BitMinimum(ControlRef theControl);
QUORELITE_PLATFORM_API void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum);
QUORELITE_PLATFORM_API SInt32 GetControl32BitMaximum(ControlRef theControl);
QUORELITE_PLATFORM_API void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum);
QUORELITE_PLATFORM_API void SetControlViewSize(ControlRef theControl, SInt32 newViewSize);

struct ControlFontStyleRec {
  SInt16 flags;
  SInt16 font;
  SInt16 size;
  SInt16 style;  // QuickDraw face bits
  SInt16 mode;
  SInt16 just;
  RGBColor foreColor;
  RGBColor backColor;
};
enum : SInt16 {
  kControlUseFontMask = 0x0001,
  kControlUseFaceMask = 0x0002,
  kControlUseSizeMask = 0x0004,
  kControlUseForeColorMask = 0x0008,
};
// A static text's own size, face and colour, as the flags say.
QUORELITE_PLATFORM_API OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle);

QUORELITE_PLATFORM_API OSStatus ClearKeyboardFocus(WindowRef inWindow);

namespace platform {

// The look a static text draws with: its size (0: the theme font's), its
// face bits and its colour; false when it has no style of its own.
QUORELITE_PLATFORM_API bool ControlStyle(ControlRef control, float& size, int& face, RGBColor& colour);
// The phase of the moving stripes of indeterminate progress bars; a live
// display advances it, without one it stays still.
QUORELITE_PLATFORM_API void AdvanceProgressAnimation();

}  // namespace platform
