// Truncation of pixel coordinates toward zero, saturating on absurd values
// so that the loops of the primitives never overflow.
#pragma once

#include <cmath>

inline int TruncInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 1073741824.0f) return 1073741824;
  if (v <= -1073741824.0f) return -1073741824;
  return static_cast<int>(v);
}

// The largest integer i with i <= v.
inline int FloorInt(float v) { return TruncInt(std::floor(v)); }
