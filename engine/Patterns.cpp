#include "Patterns.h"

#include <cmath>
#include <cstdlib>

TBmpRaster _Pattern01;
TBmpRaster _RombSpread01;
TBmpRaster _RoundSpread01;
TBmpRaster _5Spread01;

float _GaloMoireParam = 0;

float RadialCharpet(float x, float y) {
  float m = _GaloMoireParam;
  float a = static_cast<float>(m + 3.141592 * y / 500);
  float rad = static_cast<float>(std::abs(static_cast<int>(x)) * 8) * m - 850;
  return _Pattern01.GetValue(static_cast<float>(rad * std::cos(static_cast<double>(a))),
                             static_cast<float>(rad * std::sin(static_cast<double>(a))), 2);
}
