// What the radial primitives share: the pixel direction, the pattern value
// and the clipping of their pixel squares to the frame.
//
// The primitives shade only the pixels inside the frame: the others would be
// dropped by SetPixel. Their rainbow leaves the last pixel's colour in pR,
// pG, pB, so each primitive shades its last pixel once more when that one
// fell outside, and the state after the call is as if every pixel had been
// shaded.
#pragma once

#include <cmath>

#include "ColorConvert.h"
#include "Patterns.h"
#include "RenderState.h"
#include "Truncate.h"

namespace radial_shape {

inline float Frac(float v) { return v - std::trunc(v); }

// Direction of the offset (dx, dy) in radians, 0 to 2 pi.
inline float Theta(float dx, float dy, float dist) {
  if (dist == 0) return 0;
  if (dy != 0) {
    float theta = std::asin(dy / dist);
    if (dx < 0) theta = 3.141592f - theta;
    if (theta < 0) theta += 6.283184f;
    return theta;
  }
  return dx < 0 ? 3.141592f : 0.0f;
}

// The glint's rainbow at u: the current colour's HLS base (pH, pL, pS)
// turned by _Rainbow, into pR, pG, pB.
inline void GlintRainbow(float u) {
  const float A = std::fabs(_Rainbow);
  float S = pS + 2 * u * A;
  if (S > 240) S = 240;
  if (S < 100) S = 100;
  const float u4 = u / 4;
  float L = pL - A * (u4 * u4);
  if (L < 120) L = 120;
  float H = pH + _Rainbow * (u4 * u4);
  HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), pR, pG, pB);
}

// The moire factor of a glint or ring pixel at dist and theta: the spokes'
// pattern (type 3) weighted by moire.
inline float MoireFactor(float dist, float theta, float moire) {
  _GaloPatternType = 3;
  float d = DistAng(dist, theta);
  float P = d < 10 ? 15 - d : 5.0f;
  return P * 0.1f * moire + 1 - moire;
}

// The pattern value P of a halo or star pixel; unknown types keep the
// previous pixel's value.
inline float PatternValue(int pattern, float dist, float theta, float cx, float cy, float previous) {
  switch (pattern) {
    case 1:
      return 255;
    case 2:
    case 3: {
      float d = DistAng(dist, theta);
      return d < 10 ? (15 - d) * 25.5f : 5 * 25.5f;
    }
    case 4:
      return RadialCharpet(cx, cy);
    case 5: {
      float t = dist * 100000 * _GaloMoireParam;
      return t - std::trunc(t / 255) * 255;
    }
    default:
      return previous;
  }
}

// The indices i of lo..hi whose pixel coordinate at(i) lies in 0..size-1;
// at is non-decreasing in i, guess an index near coordinate 0 and guessEnd
// one near coordinate size. Empty when last < first.
template <class TAt>
inline void ClipRange(TAt at, int lo, int hi, int size, int guess, int guessEnd, int& first, int& last) {
  int f = guess < lo ? lo : (guess > hi ? hi : guess);
  while (f > lo && at(f - 1) >= 0) --f;
  while (f <= hi && at(f) < 0) ++f;
  int l = guessEnd > hi ? hi : (guessEnd < f ? f : guessEnd);
  while (l < hi && at(l + 1) < size) ++l;
  while (l >= f && at(l) >= size) --l;
  first = f;
  last = l;
}

inline bool InFrame(int x, int y) { return x >= 0 && y >= 0 && x < _width && y < _height; }

// The rainbow of a halo or star pixel at the radial term q, with pattern
// value P: the colour rebuilt from the base pH, pL, pS into pR, pG, pB.
inline void RadialRainbow(float q, float P, float moire, float rainbow) {
  const float amount = std::fabs(rainbow);
  float S = pS + 2 * q * amount;
  if (S > 240) S = 240;
  const float q4 = q / 4;
  float L = pL - amount * (q4 * q4);
  if (L < 120) L = 120;
  if (L > 240) L = 240;
  const float H = pH + rainbow * (q4 * q4 + q * P * moire / 1000);
  HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), pR, pG, pB);
}

// Walks the square of offsets -R..R-1 (rows, then columns) around (x, y):
// pixel(i, j) for every offset whose pixel trunc(x + i), trunc(y + j) lies
// in the frame, then once more for the last offset of the whole walk that
// lies on the disc (inside(dist)), when its pixel lies outside.
template <class TInside, class TPixel>
inline void WalkDisc(float x, float y, int R, TInside inside, TPixel pixel) {
  int i0, i1, j0, j1;
  ClipRange([&](int i) { return TruncInt(x + i); }, -R, R - 1, _width, TruncInt(-x), TruncInt(_width - x), i0, i1);
  ClipRange([&](int j) { return TruncInt(y + j); }, -R, R - 1, _height, TruncInt(-y), TruncInt(_height - y), j0,
            j1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) pixel(i, j);
  const float fx = Frac(x), fy = Frac(y);
  for (int j = R - 1; j >= -R; --j) {
    const float dy = j - fy;
    for (int i = R - 1; i >= -R; --i) {
      const float dx = i - fx;
      if (!inside(std::sqrt(dx * dx + dy * dy))) continue;
      if (!InFrame(TruncInt(x + i), TruncInt(y + j))) pixel(i, j);
      return;
    }
  }
}

}  // namespace radial_shape
