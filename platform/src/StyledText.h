// Text in a size and QuickDraw face of its own, for the text calls that
// are not the theme fonts' (QuickDraw strings, styled static texts, text
// boxes and views). Shared by the files that draw it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/QuickDraw.h"
#include "platform/Text.h"

namespace platform {

struct TextLook {
  float size = 12;
  int face = 0;  // QuickDraw face bits
  RGBColor colour{0, 0, 0};
};

// Draws one line into the current port with its pen at (x, baseline),
// clipped to clip; returns its advance.
int DrawStyledLine(const std::string& text, const TextLook& look, int x, int baseline, const Rect& clip);
int MeasureStyled(const std::string& text, const TextLook& look);
int StyledAscent(const TextLook& look);
int StyledLineHeight(const TextLook& look);
// The lines of text broken at blanks (and "\n") to fit width as measure
// measures a line; a word wider than width is broken (Text.cpp).
std::vector<std::string> WrapLines(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& measure);
// The lines of text broken at blanks (and "\n") to fit width.
std::vector<std::string> WrapStyled(const std::string& text, const TextLook& look, int width);
// Draws text broken into lines to fit box, each aligned, the first baseline
// one ascent below the top; lines that start below the box are left out.
void DrawStyledBox(const std::string& text, const TextLook& look, TextAlignment alignment, const Rect& box);

}  // namespace platform
