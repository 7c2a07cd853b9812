#include "platform/Appearance.h"

#include <algorithm>
#include <cmath>

namespace {

struct Shade {
  int r, g, b;
};

Shade Grey(int level) { return {level, level, level}; }

Shade Mix(Shade a, Shade b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t + 0.5), static_cast<int>(a.g + (b.g - a.g) * t + 0.5),
          static_cast<int>(a.b + (b.b - a.b) * t + 0.5)};
}

RGBColor ToColor(Shade s) {
  auto channel = [](int v) { return static_cast<unsigned short>(std::clamp(v, 0, 255) * 0x101); };
  return {channel(s.r), channel(s.g), channel(s.b)};
}

Shade FromColor(const RGBColor& c) { return {c.red >> 8, c.green >> 8, c.blue >> 8}; }

void Plot(int h, int v, Shade s) {
  RGBColor color = ToColor(s);
  SetCPixel(static_cast<short>(h), static_cast<short>(v), &color);
}

// A corner pixel half way between the border and what lies under it, so
// that the button's corners read as slightly rounded.
void PlotCorner(int h, int v, Shade border) {
  RGBColor under;
  GetCPixel(static_cast<short>(h), static_cast<short>(v), &under);
  Plot(h, v, Mix(FromColor(under), border, 0.45));
}

struct Look {
  Shade borderTop, borderSide, borderBottom;
  Shade innerTop, innerLeft, innerBottom, innerRight;
  Shade faceTop, faceBottom;
};

// Raised and lit from above when active, sunken and darker when pressed,
// flat and faded when inactive.
Look LookOf(ThemeDrawState state, ThemeButtonValue value) {
  if (state == kThemeStateInactive || state == kThemeStateUnavailable || state == kThemeStateUnavailableInactive)
    return {Grey(0xB6), Grey(0xBC), Grey(0xB0), Grey(0xF4), Grey(0xF0), Grey(0xE4), Grey(0xE6),
            Grey(0xEE), Grey(0xE8)};
  if (state == kThemeStatePressed || state == kThemeStatePressedDown || value == kThemeButtonOn)
    return {Grey(0x4E), Grey(0x5A), Grey(0x66), {0x8C, 0x92, 0x9C}, {0x98, 0x9E, 0xA8}, {0xC4, 0xC8, 0xD0},
            {0xB8, 0xBC, 0xC4}, {0xA2, 0xA9, 0xB4}, {0xBE, 0xC3, 0xCC}};
  return {Grey(0x96), Grey(0x8A), Grey(0x6E), Grey(0xFF), Grey(0xF8), Grey(0xC2), Grey(0xD2),
          Grey(0xF6), Grey(0xD8)};
}

// A push button: a pill with rounded ends, light and raised; the default
// button's face is blue, and a pressed one darker.
void DrawPushButton(const Rect& bounds, const ThemeButtonDrawInfo& info) {
  int left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
  int height = bottom - top;
  if (right - left < 2 || height < 2) return;
  double radius = std::min(5.0, height / 2.0);
  bool inactive = info.state == kThemeStateInactive || info.state == kThemeStateUnavailable ||
                  info.state == kThemeStateUnavailableInactive;
  bool pressed = info.state == kThemeStatePressed || info.state == kThemeStatePressedDown;
  bool blue = info.adornment == kThemeAdornmentDefault && !inactive;
  Shade faceTop = blue ? Shade{0x6C, 0xA8, 0xF0} : Grey(0xFE), faceBottom = blue ? Shade{0x2E, 0x74, 0xD8} : Grey(0xE6);
  Shade border = blue ? Shade{0x2A, 0x5C, 0xB0} : Grey(0x9A);
  if (pressed) {
    faceTop = blue ? Shade{0x3C, 0x7E, 0xD8} : Grey(0xC8);
    faceBottom = blue ? Shade{0x1E, 0x58, 0xB4} : Grey(0xB4);
    border = blue ? Shade{0x1A, 0x44, 0x90} : Grey(0x78);
  }
  if (inactive) {
    faceTop = Grey(0xF4);
    faceBottom = Grey(0xEC);
    border = Grey(0xC4);
  }
  // Coverage of the rounded rectangle at each pixel centre, with a one-pixel
  // border inside its edge.
  auto distance = [&](double x, double y) {
    double cx = std::clamp(x, left + radius, right - radius), cy = std::clamp(y, top + radius, bottom - radius);
    double dx = x - cx, dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - radius;
  };
  for (int v = top; v < bottom; ++v) {
    Shade face = Mix(faceTop, faceBottom, height > 1 ? static_cast<double>(v - top) / (height - 1) : 0.0);
    for (int h = left; h < right; ++h) {
      double d = distance(h + 0.5, v + 0.5);
      double outside = std::clamp(d + 0.5, 0.0, 1.0);
      if (outside >= 1.0) continue;
      double inner = std::clamp(d + 1.5, 0.0, 1.0);  // 1 on the border line
      Shade colour = Mix(face, border, inner);
      RGBColor under;
      GetCPixel(static_cast<short>(h), static_cast<short>(v), &under);
      Plot(h, v, Mix(colour, FromColor(under), outside));
    }
  }
}

ThemeCursor gCursor = kThemeArrowCursor;
long gCursorChanges = 0;

}  // namespace

OSStatus SetThemeCursor(ThemeCursor inCursor) {
  gCursor = inCursor;
  ++gCursorChanges;
  return noErr;
}

namespace platform {
ThemeCursor CurrentThemeCursor() { return gCursor; }
long ThemeCursorChanges() { return gCursorChanges; }
}  // namespace platform

OSStatus DrawThemeButton(const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inNewInfo,
                         const ThemeButtonDrawInfo*, ThemeEraseUPP, ThemeButtonDrawUPP, URefCon) {
  if (!inBounds || !inNewInfo) return paramErr;
  if (inKind == kThemePushButton) {
    DrawPushButton(*inBounds, *inNewInfo);
    return noErr;
  }
  int left = inBounds->left, top = inBounds->top, right = inBounds->right - 1, bottom = inBounds->bottom - 1;
  if (right < left || bottom < top) return noErr;
  Look look = LookOf(inNewInfo->state, inNewInfo->value);
  if (right - left < 3 || bottom - top < 3) {
    for (int v = top; v <= bottom; ++v)
      for (int h = left; h <= right; ++h) Plot(h, v, look.borderSide);
    return noErr;
  }
  // The face, shaded from top to bottom.
  int faceTop = top + 2, faceBottom = bottom - 2;
  for (int v = faceTop; v <= faceBottom; ++v) {
    double t = faceBottom > faceTop ? static_cast<double>(v - faceTop) / (faceBottom - faceTop) : 0.0;
    Shade row = Mix(look.faceTop, look.faceBottom, t);
    for (int h = left + 2; h <= right - 2; ++h) Plot(h, v, row);
  }
  // The bevel: light above and to the left of the face, shade below and to
  // the right (the other way round when pressed, by the colours chosen).
  for (int h = left + 1; h <= right - 1; ++h) {
    Plot(h, top + 1, look.innerTop);
    Plot(h, bottom - 1, look.innerBottom);
  }
  for (int v = top + 2; v <= bottom - 2; ++v) {
    Plot(left + 1, v, look.innerLeft);
    Plot(right - 1, v, look.innerRight);
  }
  // The border, with softened corners.
  for (int h = left + 1; h <= right - 1; ++h) {
    Plot(h, top, look.borderTop);
    Plot(h, bottom, look.borderBottom);
  }
  for (int v = top + 1; v <= bottom - 1; ++v) {
    Plot(left, v, look.borderSide);
    Plot(right, v, look.borderSide);
  }
  PlotCorner(left, top, look.borderTop);
  PlotCorner(right, top, look.borderTop);
  PlotCorner(left, bottom, look.borderBottom);
  PlotCorner(right, bottom, look.borderBottom);
  return noErr;
}
