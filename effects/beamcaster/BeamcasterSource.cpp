#include "BeamcasterSource.h"

#include <cstddef>

#include "RenderDriver.h"
#include "RenderState.h"
#include "Truncate.h"

namespace {

int ClampInt(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// A 16-bit channel on the 0 to 255 scale, truncated.
int Channel16(int c) { return static_cast<int>(c * 3.0517578e-05 * 255); }

}  // namespace

TSourcePixel SourceAt(float x, float y) {
  // Positions far off the frame still clamp to its edge, without an
  // out-of-range conversion.
  const int ix = ClampInt(TruncInt(x), 0, _width - 1);
  const int iy = ClampInt(TruncInt(y), 0, _height - 1);
  TSourcePixel pixel{0, 0, 0, 0.0f};
  if (!InputHas(ix, iy)) return pixel;
  const size_t p = static_cast<size_t>(ix) * _planes + static_cast<size_t>(iy) * _rowbytesIn;
  if (_Deep) {
    pixel.r = Channel16(_B1[p + 1]);
    pixel.g = Channel16(_B1[p + 2]);
    pixel.b = Channel16(_B1[p + 3]);
    pixel.alpha = static_cast<float>(_B1[p] * 3.0517578e-05);
  } else {
    pixel.r = _byte0[p + 1];
    pixel.g = _byte0[p + 2];
    pixel.b = _byte0[p + 3];
    pixel.alpha = _byte0[p] / 255.0f;
  }
  return pixel;
}
