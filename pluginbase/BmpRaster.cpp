/*
 * Turns the grey bytes of a BMP file into scaled floats and samples them as a repeating tile.
 * Construct swaps in a new raster once its memory is secured, and GetValue then reads single
 * samples or box averages, answering 0 while nothing is loaded.
 */
#include "BmpRaster.h"

#include <cstddef>

#include "BmpImage.h"
#include "LowMemory.h"
#include "Utils.h"
#include "platform/MemoryManager.h"

TBmpRaster::~TBmpRaster() {
  if (data) DisposePtr(reinterpret_cast<Ptr>(data));
  data = nullptr;
}

void TBmpRaster::Construct(const char* path, int w, int h, float scale) {
  if (!path || w < 1 || h < 1) return;
  unsigned char* grey = nullptr;
  int fileWidth = 0, fileHeight = 0;
  ReadBmpFileGray(path, &grey, &fileWidth, &fileHeight);
  size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  // The caller names the size; a file holding fewer bytes leaves the raster
  // empty rather than sampling past its pixels.
  if (!grey || static_cast<size_t>(fileWidth) * static_cast<size_t>(fileHeight) < count) {
    if (grey) DisposePtr(reinterpret_cast<Ptr>(grey));
    return;
  }
  // The new block is obtained before the old one is freed, so a failed allocation keeps an earlier
  // raster and its size.
  float* samples = reinterpret_cast<float*>(NewPtr(static_cast<Size>(count * sizeof(float))));
  if (!samples) {
    NoteLowMemory();
    _Logf("iData = NULL");
    DisposePtr(reinterpret_cast<Ptr>(grey));
    return;
  }
  if (data) DisposePtr(reinterpret_cast<Ptr>(data));
  data = samples;
  width = w;
  height = h;
  for (size_t i = 0; i < count; ++i) data[i] = grey[i] * scale;
  DisposePtr(reinterpret_cast<Ptr>(grey));
}

namespace {

// Maps an index into 0 .. size - 1: with size 8, 19 gives 3, -3 gives 5 and -8 gives 0.
inline int Wrap(int i, int size) {
  if (i >= size) return i % size;
  if (i < 0) {
    int m = (-i) % size;
    return m == 0 ? 0 : size - m;
  }
  return i;
}

}  // namespace

float TBmpRaster::GetValue(float x, float y, float r) const {
  if (!data) return 0;
  int ix = static_cast<int>(x + 0.5);
  int iy = static_cast<int>(y + 0.5);
  ix = Wrap(ix, width);
  iy = Wrap(iy, height);
  if (r == 0) return data[static_cast<size_t>(iy) * width + ix];
  // Averages from the point towards larger x and y, both ends included: r = 2 reads 3 by 3 samples
  // and divides by 9.
  if (r > 1) {
    float sum = 0;
    int n = 0;
    for (int sy = iy; sy <= iy + r; ++sy)
      for (int sx = ix; sx <= ix + r; ++sx) {
        sum += data[static_cast<size_t>(Wrap(sy, height)) * width + Wrap(sx, width)];
        ++n;
      }
    return sum / n;
  }
  return 0;
}
