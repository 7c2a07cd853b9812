// Tiles PNG frames into one contact sheet over a dark backdrop, so that
// transparent parts of the frames read as night rather than as holes.
// Labelled, each tile has its name lettered in a strip below it.
//
// Usage: contactsheet [--labels] OUT.png COLUMNS TILE_WIDTH [--label TEXT] FRAME.png...
//   --labels      label every frame by its file name without folder and extension
//   --label TEXT  label the frame that follows (with or without --labels)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Font.h"
#include "platform/PngImage.h"

namespace {

constexpr int kGap = 4;
constexpr int kBackdrop = 24;
constexpr int kLabelHeight = 20;
constexpr float kLabelSize = 13.0f;
constexpr float kSmallestLabelSize = 8.0f;
constexpr int kLabelInk = 215;

struct Frame {
  platform::PngImage image;
  std::string label;
};

std::string Stem(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Box filter of the frame into the tile at (left, top), over the backdrop.
void DrawTile(const platform::PngImage& frame, platform::PngImage& sheet, int left, int top, int tileWidth,
              int tileHeight) {
  double maximum = frame.bitDepth == 16 ? 65535.0 : 255.0;
  for (int y = 0; y < tileHeight; ++y)
    for (int x = 0; x < tileWidth; ++x) {
      int x0 = x * frame.width / tileWidth, x1 = std::max(x0 + 1, (x + 1) * frame.width / tileWidth);
      int y0 = y * frame.height / tileHeight, y1 = std::max(y0 + 1, (y + 1) * frame.height / tileHeight);
      double sum[3] = {0, 0, 0};
      int n = 0;
      for (int sy = y0; sy < y1 && sy < frame.height; ++sy)
        for (int sx = x0; sx < x1 && sx < frame.width; ++sx, ++n) {
          const uint16_t* p = &frame.samples[(static_cast<size_t>(sy) * frame.width + sx) * 4];
          double a = p[3] / maximum;
          for (int c = 0; c < 3; ++c) sum[c] += (p[c] / maximum) * a + (12.0 / 255) * (1 - a);
        }
      uint16_t* out = &sheet.samples[(static_cast<size_t>(top + y) * sheet.width + left + x) * 4];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint16_t>(std::min(255.0, sum[c] / std::max(n, 1) * 255 + 0.5));
      out[3] = 255;
    }
}

// The label centred in the strip from (left, top), tileWidth wide: smaller
// type for a long one, and what still does not fit is cut at the tile.
void DrawLabel(const resourcegen::Font& font, const std::string& label, platform::PngImage& sheet, int left, int top,
               int tileWidth) {
  if (label.empty()) return;
  float size = kLabelSize;
  while (size > kSmallestLabelSize && font.Measure(label, size) > tileWidth - 4) size -= 0.5f;
  resourcegen::TextLine line = font.Render(label, size);
  const int penX = left + std::max(2, (tileWidth - line.advance) / 2);
  const int baseline = top + (kLabelHeight + line.capHeight) / 2;
  for (int j = 0; j < line.coverage.height(); ++j)
    for (int i = 0; i < line.coverage.width(); ++i) {
      const int x = penX + line.left + i, y = baseline + line.top + j;
      if (x < left || x >= left + tileWidth || y < top || y >= top + kLabelHeight) continue;
      const float cover = std::min(1.0f, line.coverage.at(i, j));
      uint16_t* out = &sheet.samples[(static_cast<size_t>(y) * sheet.width + x) * 4];
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint16_t>(out[c] + (kLabelInk - out[c]) * cover + 0.5f);
    }
}

int Usage() {
  std::fprintf(stderr, "usage: contactsheet [--labels] OUT.png COLUMNS TILE_WIDTH [--label TEXT] FRAME.png...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool labelByName = !arguments.empty() && arguments[0] == "--labels";
  if (labelByName) arguments.erase(arguments.begin());
  if (arguments.size() < 4) return Usage();
  int columns = std::atoi(arguments[1].c_str());
  int tileWidth = std::atoi(arguments[2].c_str());
  if (columns < 1 || tileWidth < 8 || tileWidth > 4096) {
    std::fprintf(stderr, "contactsheet: bad columns or tile width\n");
    return 2;
  }
  std::vector<Frame> frames;
  bool labelled = labelByName;
  std::string nextLabel;
  bool hasNextLabel = false;
  for (size_t i = 3; i < arguments.size(); ++i) {
    if (arguments[i] == "--label") {
      if (i + 1 >= arguments.size()) return Usage();
      nextLabel = arguments[++i];
      hasNextLabel = labelled = true;
      continue;
    }
    Frame frame;
    std::string error;
    if (!platform::ReadPng(arguments[i], frame.image, error)) {
      std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
      return 2;
    }
    frame.label = hasNextLabel ? nextLabel : (labelByName ? Stem(arguments[i]) : "");
    hasNextLabel = false;
    frames.push_back(std::move(frame));
  }
  if (frames.empty() || hasNextLabel) return Usage();

  resourcegen::FontLibrary fonts;
  std::unique_ptr<resourcegen::Font> font;
  if (labelled) {
    std::string error;
    font = fonts.Open(QUORELITE_LETTERING_FONT, error);
    if (!font) {
      std::fprintf(stderr, "contactsheet: no font for the labels: %s\n", error.c_str());
      return 1;
    }
  }

  const platform::PngImage& first = frames[0].image;
  int tileHeight = first.height * tileWidth / first.width;
  int cellHeight = tileHeight + (labelled ? kLabelHeight : 0);
  int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
  platform::PngImage sheet;
  sheet.width = columns * (tileWidth + kGap) + kGap;
  sheet.height = rows * (cellHeight + kGap) + kGap;
  sheet.hasAlpha = false;
  sheet.samples.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, kBackdrop);
  for (size_t f = 0; f < frames.size(); ++f) {
    int left = kGap + static_cast<int>(f % columns) * (tileWidth + kGap);
    int top = kGap + static_cast<int>(f / columns) * (cellHeight + kGap);
    DrawTile(frames[f].image, sheet, left, top, tileWidth, tileHeight);
    if (font) DrawLabel(*font, frames[f].label, sheet, left, top + tileHeight, tileWidth);
  }
  std::string error;
  if (!platform::WritePng(arguments[0], sheet, error)) {
    std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
