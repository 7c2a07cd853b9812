// Tiles PNG frames into one contact sheet over a dark backdrop, so that
// transparent parts of the frames read as night rather than as holes.
//
// Usage: contactsheet OUT.png COLUMNS TILE_WIDTH FRAME.png...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PngImage.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: contactsheet OUT.png COLUMNS TILE_WIDTH FRAME.png...\n");
    return 2;
  }
  int columns = std::atoi(argv[2]);
  int tileWidth = std::atoi(argv[3]);
  if (columns < 1 || tileWidth < 8 || tileWidth > 4096) {
    std::fprintf(stderr, "contactsheet: bad columns or tile width\n");
    return 2;
  }
  std::vector<platform::PngImage> frames;
  for (int i = 4; i < argc; ++i) {
    platform::PngImage frame;
    std::string error;
    if (!platform::ReadPng(argv[i], frame, error)) {
      std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
      return 2;
    }
    frames.push_back(std::move(frame));
  }
  const int gap = 4;
  int tileHeight = frames[0].height * tileWidth / frames[0].width;
  int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
  platform::PngImage sheet;
  sheet.width = columns * (tileWidth + gap) + gap;
  sheet.height = rows * (tileHeight + gap) + gap;
  sheet.hasAlpha = false;
  sheet.samples.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 24);
  for (size_t f = 0; f < frames.size(); ++f) {
    const platform::PngImage& frame = frames[f];
    int left = gap + static_cast<int>(f % columns) * (tileWidth + gap);
    int top = gap + static_cast<int>(f / columns) * (tileHeight + gap);
    double maximum = frame.bitDepth == 16 ? 65535.0 : 255.0;
    for (int y = 0; y < tileHeight; ++y)
      for (int x = 0; x < tileWidth; ++x) {
        // Box filter over the frame pixels under this tile pixel.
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
  std::string error;
  if (!platform::WritePng(argv[1], sheet, error)) {
    std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
