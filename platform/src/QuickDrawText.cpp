/*
 * Draws and measures text in a caller's own size, face and colour, and carries the QuickDraw text,
 * clip and region calls on top of that. The platform functions take a TextLook explicitly; the
 * global text calls build one from the current port's settings, so state set by TextSize or
 * TextFace takes effect at the next draw or measurement. Drawing renders a line to coverage values
 * and blends them into the port, pixel by pixel. Regions hold a single rectangle.
 */
#include "platform/QuickDrawText.h"

#include <algorithm>

#include "QuickDrawPort.h"
#include "StyledText.h"

struct OpaqueRgnHandle {
  Rect bounds{0, 0, 0, 0};
};

namespace platform {

namespace {

const Typeface* FaceOf(const TextLook& look) {
  return ThemeTypeface((look.face & bold) ? ThemeFont::EmphasizedSystem : ThemeFont::System);
}

// Extra pixels between glyphs; condense wins when both bits are set.
float Tracking(const TextLook& look) { return (look.face & condense) ? -0.6f : (look.face & extend) ? 0.8f : 0.0f; }

void Blend(const Typeface& face, const std::string& text, const TextLook& look, const RGBColor& colour, int x,
           int baseline, const Rect& clip, GrafPort& port) {
  TextCoverage line = face.Render(text, look.size, Tracking(look));
  // QuickDraw channels have 16 bits and the blend takes 8, so 0x9C9C becomes 0x9C.
  int red = colour.red >> 8, green = colour.green >> 8, blue = colour.blue >> 8;
  for (int j = 0; j < line.height; ++j) {
    // line.top is relative to the baseline: with a baseline of 20 and a top of -14, row 0 lands on
    // v = 6.
    int v = baseline + line.top + j;
    if (v < clip.top || v >= clip.bottom) continue;
    for (int i = 0; i < line.width; ++i) {
      int h = x + line.left + i;
      if (h < clip.left || h >= clip.right) continue;
      if (uint32_t* pixel = port.Writable(h, v)) BlendPixel(*pixel, red, green, blue, line.at(i, j));
    }
  }
}

}  // namespace

int MeasureStyled(const std::string& text, const TextLook& look) {
  const Typeface* face = FaceOf(look);
  return face ? face->Measure(text, look.size, Tracking(look)) : 0;
}

int StyledAscent(const TextLook& look) {
  const Typeface* face = FaceOf(look);
  // Without a typeface the size stands in for the ascent, so callers can still lay out lines.
  return face ? face->Ascent(look.size) : static_cast<int>(look.size);
}

int StyledLineHeight(const TextLook& look) {
  const Typeface* face = FaceOf(look);
  return face ? face->Ascent(look.size) + face->Descent(look.size) + 1 : static_cast<int>(look.size) + 3;
}

int DrawStyledLine(const std::string& text, const TextLook& look, int x, int baseline, const Rect& clip) {
  const Typeface* face = FaceOf(look);
  CGrafPtr port = nullptr;
  GetPort(&port);
  // Returning 0 leaves a caller's pen where it was.
  if (!face || !port || text.empty()) return 0;
  // The shadow goes first, one pixel right and down, so that the text covers it.
  if (look.face & shadow) Blend(*face, text, look, RGBColor{0x9C9C, 0x9C9C, 0x9C9C}, x + 1, baseline + 1, clip, *port);
  Blend(*face, text, look, look.colour, x, baseline, clip, *port);
  int advance = face->Measure(text, look.size, Tracking(look));
  if (look.face & underline) {
    // The underline drops with the size but stays at least one pixel below the baseline: size 12
    // gives 1, size 24 gives 3.
    int v = baseline + std::max(1, static_cast<int>(look.size / 8));
    for (int h = x; h < x + advance; ++h)
      if (h >= clip.left && h < clip.right && v >= clip.top && v < clip.bottom)
        if (uint32_t* pixel = port->Writable(h, v))
          BlendPixel(*pixel, look.colour.red >> 8, look.colour.green >> 8, look.colour.blue >> 8, 1.0f);
  }
  return advance;
}

std::vector<std::string> WrapStyled(const std::string& text, const TextLook& look, int width) {
  return WrapLines(text, width, [&look](const std::string& line) { return MeasureStyled(line, look); });
}

void DrawStyledBox(const std::string& text, const TextLook& look, TextAlignment alignment, const Rect& box) {
  int width = box.right - box.left;
  int baseline = box.top + StyledAscent(look);
  int lineHeight = StyledLineHeight(look);
  for (const std::string& line : WrapStyled(text, look, width)) {
    // Stops at the first line whose top is at or below the box; a line that only partly fits is
    // drawn and clipped.
    if (baseline - StyledAscent(look) >= box.bottom) break;
    int advance = MeasureStyled(line, look);
    int x = box.left;
    // A 60-pixel line in a 100-pixel box starts 20 pixels in.
    if (alignment == TextAlignment::Center) x += (width - advance) / 2;
    if (alignment == TextAlignment::Right) x += width - advance;
    // A line wider than the box would get a negative offset; it starts at the left edge instead,
    // so its beginning stays visible.
    DrawStyledLine(line, look, std::max<int>(x, box.left), baseline, box);
    baseline += lineHeight;
  }
}

}  // namespace platform

namespace {

GrafPort* CurrentPort() {
  CGrafPtr port = nullptr;
  GetPort(&port);
  return port;
}

platform::TextLook PortLook(const GrafPort& port) {
  platform::TextLook look;
  // A port size of zero or less means 12.
  look.size = port.textSize > 0 ? port.textSize : 12;
  look.face = port.textFace;
  look.colour = port.foreColor;
  return look;
}

}  // namespace

void ClipRect(const Rect* rect) {
  GrafPort* port = CurrentPort();
  if (!port || !rect) return;
  port->clip = *rect;
}

// The caller owns the region and gives it back through DisposeRgn.
RgnHandle NewRgn() { return new OpaqueRgnHandle; }

void DisposeRgn(RgnHandle region) { delete region; }

void RectRgn(RgnHandle region, const Rect* rect) {
  if (region && rect) region->bounds = *rect;
}

Rect* GetRegionBounds(RgnHandle region, Rect* bounds) {
  if (region && bounds) *bounds = region->bounds;
  return bounds;
}

// Copies the clip rectangle out, so that SetClip can put it back after ClipRect has changed it.
void GetClip(RgnHandle region) {
  GrafPort* port = CurrentPort();
  if (port && region) region->bounds = port->clip;
}

void SetClip(RgnHandle region) {
  GrafPort* port = CurrentPort();
  if (port && region) port->clip = region->bounds;
}

// The font number is ignored: the typeface is the theme's, chosen by the bold bit of the face.
void TextFont(short) {}

void TextSize(short size) {
  if (GrafPort* port = CurrentPort()) port->textSize = size;
}

void TextFace(short face) {
  if (GrafPort* port = CurrentPort()) port->textFace = face;
}

void DrawText(const void* textBuf, short firstByte, short byteCount) {
  GrafPort* port = CurrentPort();
  if (!port || !textBuf || byteCount <= 0 || firstByte < 0) return;
  // The caller must supply firstByte + byteCount readable bytes, as the buffer carries no length
  // here.
  std::string text(static_cast<const char*>(textBuf) + firstByte, static_cast<size_t>(byteCount));
  int advance = platform::DrawStyledLine(text, PortLook(*port), port->pen.h, port->pen.v, port->bounds);
  // The pen moves past the text, so a following call continues the line: from 10 with an advance
  // of 25 it goes to 35.
  port->pen.h = static_cast<short>(port->pen.h + advance);
}

void DrawString(ConstStr255Param text) {
  // In a Pascal string byte 0 is the length and the characters start at byte 1.
  if (text) DrawText(text + 1, 0, text[0]);
}

short StringWidth(ConstStr255Param text) {
  GrafPort* port = CurrentPort();
  if (!port || !text) return 0;
  return static_cast<short>(platform::MeasureStyled(std::string(reinterpret_cast<const char*>(text + 1), text[0]),
                                                    PortLook(*port)));
}
