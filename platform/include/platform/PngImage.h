// PNG files through libpng, for the host and the image calls of the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/MacTypes.h"

namespace platform {

// An image as its file holds it: RGBA samples per pixel, rows from the top,
// each sample 0..255 (bitDepth 8) or 0..65535 (bitDepth 16). Images without
// alpha are read with an opaque alpha; grey images are spread over R, G, B.
struct PngImage {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  bool hasAlpha = true;  // written as RGBA when set, else RGB
  std::vector<uint16_t> samples;  // width * height * 4
};

// Reads a PNG file. On failure returns false and a one-line reason.
QUORELITE_PLATFORM_API bool ReadPng(const std::string& path, PngImage& image, std::string& error);

// The zlib level a PNG is written at when none is given: zlib's own default.
constexpr int kDefaultPngCompression = 6;

// Writes a PNG file at image.bitDepth, compressed at level (0 none, 1
// fastest .. 9 smallest). On failure returns false and a reason; no partial
// file is left behind.
QUORELITE_PLATFORM_API bool WritePng(const std::string& path, const PngImage& image, std::string& error,
                                     int level = kDefaultPngCompression);

// A PNG's layout, for images whose rows are made one at a time.
struct PngFormat {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  bool hasAlpha = true;
  // Bytes of one row as the file holds it: R, G, B[, A] per pixel, 16-bit
  // samples big-endian.
  size_t RowBytes() const {
    return static_cast<size_t>(width) * (hasAlpha ? 4 : 3) * (bitDepth == 16 ? 2 : 1);
  }
};
// Fills row y (0 at the top) with format.RowBytes() bytes.
using PngRowPacker = std::function<void(int y, unsigned char* row)>;

// The PNG file of the rows, in memory: bytes is replaced (its capacity
// reused). False with a reason on failure; throws std::bad_alloc when bytes
// cannot grow.
QUORELITE_PLATFORM_API bool EncodePng(const PngFormat& format, const PngRowPacker& rows, int level,
                                      std::vector<unsigned char>& bytes, std::string& error);
// The PNG file of the rows, written as WritePng writes.
QUORELITE_PLATFORM_API bool WritePngRows(const std::string& path, const PngFormat& format, const PngRowPacker& rows,
                                         int level, std::string& error);

}  // namespace platform
