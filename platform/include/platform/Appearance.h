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
// when inactive. Every kind is drawn as a bevel button; the previous state,
// erase and label procedures are not used.
QUORELITE_PLATFORM_API OSStatus DrawThemeButton(const Rect* inBounds, ThemeButtonKind inKind,
                                                const ThemeButtonDrawInfo* inNewInfo,
                                                const ThemeButtonDrawInfo* inPrevInfo, ThemeEraseUPP inEraseProc,
                                                ThemeButtonDrawUPP inLabelProc, URefCon inUserData);
