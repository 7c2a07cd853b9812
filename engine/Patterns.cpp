/*
 * Provides the shared pattern rasters, the polar lookup into one of them, and the spoke distance,
 * where DistAng combines two DistAng01 calls.
 */
#include "Patterns.h"

#include <cmath>
#include <cstdlib>

TBmpRaster _Pattern01;
TBmpRaster _RombSpread01;
TBmpRaster _RoundSpread01;
TBmpRaster _5Spread01;

float RadialCharpet(float x, float y) {
  float m = _GaloMoireParam;
  float a = static_cast<float>(m + 3.141592 * y / 500);
  float rad = static_cast<float>(std::abs(static_cast<int>(x)) * 8) * m - 850;
  return _Pattern01.GetValue(static_cast<float>(rad * std::cos(static_cast<double>(a))),
                             static_cast<float>(rad * std::sin(static_cast<double>(a))), 2);
}

float DistAng01(float r, float theta) {
  int n = static_cast<int>(200 * _GaloMoireParam);
  // Integer division: a parameter of 0.5 gives n = 100 and a spacing of 3 degrees, not 3.6.
  float s = n > 49 ? static_cast<float>(360 / n) : 7.0f;
  float A = static_cast<float>(theta * 180.0 / 3.141592);
  float a = A - std::trunc(A / s) * s;
  float rr = _GaloPatternType == 3 ? r * _GaloMoireParam : r;
  if (rr < 0) rr += 360;
  float b = rr - std::trunc(rr / s) * s;
  if (b < s / 2 && a > s / 2) a -= s;
  return std::fabs(b - a) * 0.1f;
}

float DistAng(float r, float theta) {
  // Opposite signs of r give two mirrored spiral families; the nearer one counts.
  float d = std::fmin(DistAng01(0.5f * r, theta), DistAng01(-0.5f * r, theta));
  if (r > 0) d *= r;
  return d;
}
