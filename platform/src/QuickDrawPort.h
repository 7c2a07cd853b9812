// The inside of a QuickDraw port, for the parts of the platform that draw
// into ports directly (CoreGraphics contexts, text, windows).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/QuickDraw.h"

// A port: its bounds, pixels 0x00RRGGBB row by row, its colours and pen.
struct GrafPort {
  Rect bounds;
  int width;
  int height;
  std::vector<uint32_t> pixels;
  RGBColor foreColor{0, 0, 0};
  RGBColor backColor{0xFFFF, 0xFFFF, 0xFFFF};
  Point pen{0, 0};
  // What drawing may change (ClipRect), within the bounds; and the text
  // state of DrawString (TextSize, TextFace).
  Rect clip{-32768, -32768, 32767, 32767};
  short textSize = 12;
  short textFace = 0;

  // The pixel at (h, v) in port coordinates, or null outside the bounds.
  uint32_t* At(int h, int v) {
    if (h < bounds.left || h >= bounds.right || v < bounds.top || v >= bounds.bottom) return nullptr;
    return &pixels[static_cast<size_t>(v - bounds.top) * width + (h - bounds.left)];
  }
  // The pixel drawing may change at (h, v), or null outside the clip.
  uint32_t* Writable(int h, int v) {
    if (h < clip.left || h >= clip.right || v < clip.top || v >= clip.bottom) return nullptr;
    return At(h, v);
  }
};

namespace platform {

// Blends colour (8-bit channels) over the pixel with coverage 0..1.
inline void BlendPixel(uint32_t& pixel, int red, int green, int blue, float coverage) {
  if (coverage <= 0.0f) return;
  if (coverage > 1.0f) coverage = 1.0f;
  auto mix = [coverage](uint32_t under, int over) {
    float value = static_cast<float>(under) + (static_cast<float>(over) - static_cast<float>(under)) * coverage;
    return static_cast<uint32_t>(value + 0.5f) & 0xFF;
  };
  pixel = mix((pixel >> 16) & 0xFF, red) << 16 | mix((pixel >> 8) & 0xFF, green) << 8 | mix(pixel & 0xFF, blue);
}

}  // namespace platform
