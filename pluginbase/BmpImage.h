// Uncompressed 24-bit and 8-bit palette BMP files: colour images for the
// interface and grey bytes for the pattern rasters.
#pragma once

#include <cstdint>

// An RGB image with 16-bit channels (the file's byte shifted left by 8).
// No constructor: instances are zero-filled statics or emptied by their owner.
class TBmpColor {
 public:
  uint16_t* data;  // width * height * 3, R, G, B, rows from the top
  int32_t width;
  int32_t height;

  void Construct(const char* path);
  ~TBmpColor();
};

void ReadBmpFileGray(const char* path, unsigned char** data, int* width, int* height);
