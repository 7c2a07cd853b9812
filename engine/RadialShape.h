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

#include "Patterns.h"
#include "RenderState.h"

namespace radial_shape {

inline float Frac(float v) { return v - std::trunc(v); }

// Truncation toward zero that cannot overflow on absurd coordinates.
inline int TruncInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 1073741824.0f) return 1073741824;
  if (v <= -1073741824.0f) return -1073741824;
  return static_cast<int>(v);
}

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

}  // namespace radial_shape
