// The four-pointed star.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RadialShape.h"
#include "Shapes.h"

using namespace radial_shape;

// Scans the square of side 2 * size around (x, y) row by row; the order matters because P carries
// over between pixels.
void DrawHiLightStar(float size, float x, float y, float angle, int r, int g, int b, float value) {
  if (size <= 0) return;
  _Transparancy = value > 0 ? value : 0.0f;
  pR = r;
  pG = g;
  pB = b;
  _UseRainbow = _Rainbow != 0;
  const bool rainbow = _UseRainbow != 0;
  if (rainbow) RGB2HLS(r, g, b, pH, pL, pS);
  const int pattern = _GaloPatternType;

  const float side = 2 * size;
  // Makes u equal (pixel - x) / size: x = 10.25 and size = 4 give fx = 0.0625, so i = 4, pixel 10,
  // has u = -0.0625.
  const float fx = Frac(x - size) / size, fy = Frac(y - size) / size;
  const float c = std::cos(angle), s = std::sin(angle);
  const float moire = _moire;
  const float transparency = _Transparancy;
  const float rainbowAmount = _Rainbow;
  const float M = _Deep ? 32768.0f : 255.0f;
  float P = 0;
  THlsMemo memo;

  auto pixel = [&](int i, int j) {
    const float u = -1 - fx + i / size;
    const float v = -1 - fy + j / size;
    const float ru = u * c - v * s;
    const float rv = u * s + v * c;
    float k = 0;
    // Past the unit circle k would rise again: (1.4, 0) would get 0.16 and light up beyond the
    // tip.
    if (!(ru * ru + rv * rv > 1)) {
      float au = std::fabs(ru) - 1, av = std::fabs(rv) - 1;
      // Zero within unit circles about the corners (±1, ±1), leaving concave sides: 1 at the
      // centre, 0.25 at (0.5, 0), 0 at a tip.
      k = au * au + av * av - 1;
      if (k < 0) k = 0;
      if (k > 1) k = 1;
    }
    const float U = side * u, V = side * v;
    const float dist = std::sqrt(U * U + V * V);
    const float theta = pattern != 1 ? Theta(U, V, dist) : 0.0f;
    P = PatternValue(pattern, dist, theta, U, V, P);
    float K;
    if (pattern == 1)
      K = M;
    else if (_Deep)
      K = (moire * P + (1 - moire) * 255) * 128.50197f;
    else
      K = moire * P + (1 - moire) * 255;
    if (rainbow) RadialRainbow(dist / size, P, moire, rainbowAmount, memo);
    float w = k * transparency;
    // Written negated so that a NaN weight also becomes 0.
    if (!(w > 0)) w = 0;
    if (w > 1) w = 1;
    SetPixelInline(TruncInt(i + x - size), TruncInt(j + y - size), K * w);
  };

  // Indices run from 0 while below 2 size.
  int last = TruncInt(side);
  // Keeps last strictly below side: 8 gives 7, 8.5 gives 8.
  if (static_cast<float>(last) >= side) --last;
  if (last < 0) return;
  int i0, i1, j0, j1;
  ClipRange([&](int i) { return TruncInt(i + x - size); }, 0, last, _width, TruncInt(size - x),
            TruncInt(_width + size - x), i0, i1);
  ClipRange([&](int j) { return TruncInt(j + y - size); }, 0, last, _height, TruncInt(size - y),
            TruncInt(_height + size - y), j0, j1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) pixel(i, j);
  // The last pixel decides the rainbow colour left behind, so it is shaded even when clipping
  // skipped it.
  if (!InFrame(TruncInt(last + x - size), TruncInt(last + y - size))) pixel(last, last);
}
