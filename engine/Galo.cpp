// The halo: a soft disc, a ring or a chromatic disc.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RadialShape.h"
#include "Shapes.h"

using namespace radial_shape;

void DrawGalo01(float x, float y, float size, int r, int g, int b, float value, int patternType,
                unsigned char galoType) {
  const int R = static_cast<int>(size / 2);
  if (R <= 0) return;
  pR = r;
  pG = g;
  pB = b;
  _Transparancy = value;

  // The chromatic disc fades green first, then blue, then red.
  const bool chromatic = galoType == 4;
  float k = 0, startG = 0, startB = 0, startR = 0, widthG = 1, widthB = 1, widthR = 1;
  if (chromatic) {
    k = _GaloSize > 1 ? _GaloSize - 1 : 0;
    startG = k;
    startB = 1.1f * k;
    startR = 2 * k;
    widthG = 1 - k;
    if (!(widthG > 0)) widthG = 1;
    widthB = 1 - 1.1f * k;
    if (!(widthB > 0)) widthB = 1;
    widthR = 1 - 2 * k;
    if (!(widthR > 0)) widthR = 1;
  }

  _UseRainbow = _Rainbow != 0;
  const bool rainbow = _UseRainbow != 0;
  const int pattern = _GaloMoireParam == 0 ? 1 : patternType;
  if (!chromatic && rainbow) RGB2HLS(r, g, b, pH, pL, pS);

  const float fx = Frac(x), fy = Frac(y);
  const float rf = static_cast<float>(R);
  const float moire = _moire;
  const float transparency = _Transparancy;
  const float rainbowAmount = _Rainbow, absRainbow = std::fabs(_Rainbow);
  float P = 0;
  THlsMemo memo;

  pixel_sink::WithSink([&](auto sink) {
    auto pixel = [&](int i, int j) __attribute__((always_inline)) {
      const float dx = i - fx, dy = j - fy;
      const float dist = std::sqrt(dx * dx + dy * dy);
      if (!(dist <= rf)) return;
      const float theta = pattern != 1 ? Theta(dx, dy, dist) : 0.0f;
      const float rho = dist / rf;
      float q;
      if (galoType == 3) {
        float t = 2 * std::fabs(0.5f - rho);
        q = t * t;
      } else if (chromatic) {
        q = (rho - k) / widthG;
      } else {
        q = rho * rho;
      }
      P = PatternValue(pattern, dist, theta, static_cast<float>(i), static_cast<float>(j), P);
      float K;
      if (pattern == 1)
        K = _Deep ? 32768.0f : 255.0f;
      else if (_Deep)
        K = P * 32768 / 255 * moire + (1 - moire) * 32768;
      else
        K = moire * P + (1 - moire) * 255;

      if (chromatic) {
        if (rho < k) {
          pR = pG = pB = 255;
        } else {
          auto fade = [&](int c, float start, float width) {
            if (!((rho - start) / width >= 0)) return c;
            float faded = c - 255 * (rho - start) / width;
            return faded > 0 ? static_cast<int>(faded) : 0;
          };
          pR = fade(r, startR, widthR);
          pG = fade(g, startG, widthG);
          pB = fade(b, startB, widthB);
          if (rainbowAmount != 0) {
            RGB2HLS(pR, pG, pB, pH, pL, pS);
            float S = pS + 2 * q * absRainbow;
            if (S > 240) S = 240;
            float L = static_cast<float>(pL);
            if (L > 240) L = 240;
            float q4 = q / 4;
            float H = pH + rainbowAmount * (q4 * q4 + q * P * moire / 1000);
            memo.ToRGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S));
          }
        }
      } else if (rainbow) {
        RadialRainbow(q, P, moire, rainbowAmount, memo);
      }
      float w = (1 - q) * transparency;
      if (!(w > 0)) w = 0;
      if (w > 1) w = 1;
      sink(TruncInt(x + i), TruncInt(y + j), K * w);
    };

    WalkDisc(x, y, R, [&](float dist) { return dist <= rf; }, pixel);
  });
}
