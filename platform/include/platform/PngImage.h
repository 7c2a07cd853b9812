// PNG files through libpng, for the host and the image calls of the platform.
#pragma once

#include <cstdint>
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

// Writes a PNG file at image.bitDepth. On failure returns false and a reason;
// no partial file is left behind.
QUORELITE_PLATFORM_API bool WritePng(const std::string& path, const PngImage& image, std::string& error);

}  // namespace platform
