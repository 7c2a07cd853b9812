// Grey float rasters read from BMP files and sampled with wrap-around: the
// halo and star patterns and the lens-spread shapes.
#pragma once

#include <cstdint>

class TBmpRaster {
 public:
  float* data;
  int32_t width;
  int32_t height;

  TBmpRaster() : data(nullptr), width(0), height(0) {}
  ~TBmpRaster();
  TBmpRaster(const TBmpRaster&) = delete;
  TBmpRaster& operator=(const TBmpRaster&) = delete;

  void Construct(const char* path, int w, int h, float scale);
  float GetValue(float x, float y, float r) const;
};
