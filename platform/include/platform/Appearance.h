// The Appearance Manager's theme buttons, drawn into the current port.
#pragma once

#include "platform/MacTypes.h"
#include "platform/QuickDraw.h"

typedef uint16_t ThemeButtonKind;
typedef uint32_t ThemeDrawState;
typedef uint16_t ThemeButtonValue;
typedef uint16_t ThemeButtonAdornment;
typedef void* URefCon;
typedef struct OpaqueThemeEraseUPP* ThemeEraseUPP;
typedef struct OpaqueThemeButtonDrawUPP* ThemeButtonDrawUPP;

enum : ThemeButtonKind {
  kThemePushButton = 0,
  kThemeBevelButton = 3,
  kThemeSmallBevelButton = 8,
  kThemeLargeBevelButton = 9,
};

enum : ThemeDrawState { kThemeStateInactive = 0, kThemeStateActive = 1, kThemeStatePressed = 2 };

enum : ThemeButtonValue { kThemeButtonOff = 0, kThemeButtonOn = 1 };

enum : ThemeButtonAdornment { kThemeAdornmentNone = 0, kThemeAdornmentDefault = 1 };

struct ThemeButtonDrawInfo {
  ThemeDrawState state;
  ThemeButtonValue value;
  ThemeButtonAdornment adornment;
};

// Draws a bevel button filling inBounds: a raised, lit face when active, a
// sunken darker face when pressed (or active and on), a flat faded face
// when inactive or unavailable. kThemePushButton is drawn as a push button
// (rounded, blue with the default adornment); every other kind as a bevel
// button. The previous state, erase and label procedures are not used.
QUORELITE_PLATFORM_API OSStatus DrawThemeButton(const Rect* inBounds, ThemeButtonKind inKind,
                                                const ThemeButtonDrawInfo* inNewInfo,
                                                const ThemeButtonDrawInfo* inPrevInfo, ThemeEraseUPP inEraseProc,
                                                ThemeButtonDrawUPP inLabelProc, URefCon inUserData);

// Further kinds and states of the theme buttons.
enum : ThemeButtonKind { kThemeRoundedBevelButton = 15 };
enum : ThemeDrawState {
  kThemeStatePressedUp = 2,
  kThemeStatePressedDown = 3,
  kThemeStateRollover = 6,
  kThemeStateUnavailable = 7,
  kThemeStateUnavailableInactive = 8,
};

// The pointer's shape. Without a screen the choice is only remembered.
typedef uint32_t ThemeCursor;
enum : ThemeCursor {
  kThemeArrowCursor = 0,
  kThemeWatchCursor = 7,
  kThemeIBeamCursor = 4,
  kThemePointingHandCursor = 10,
};
QUORELITE_PLATFORM_API OSStatus SetThemeCursor(ThemeCursor inCursor);

namespace platform {
// The cursor last set, and how many times one was set.
QUORELITE_PLATFORM_API ThemeCursor CurrentThemeCursor();
QUORELITE_PLATFORM_API long ThemeCursorChanges();
}  // namespace platform
