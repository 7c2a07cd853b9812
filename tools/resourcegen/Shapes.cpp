#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Paint.h"

namespace resourcegen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Stretches the samples so that the darkest becomes low and the brightest
// high, keeping their shape.
void Stretch(Mask& mask, float low, float high) {
  float lo = 1e9f, hi = -1e9f;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      lo = std::min(lo, mask.at(x, y));
      hi = std::max(hi, mask.at(x, y));
    }
  float span = hi > lo ? hi - lo : 1.0f;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) mask.at(x, y) = low + (mask.at(x, y) - lo) / span * (high - low);
}

// The brightness across a ghost, from its signed distance to the edge in
// samples (negative inside) and its relative depth 0 (centre) .. 1 (edge):
// an even body, a brighter rim just inside the edge and a soft fall-off to
// exactly zero outside.
float GhostProfile(float edgeDistance, float depth, float rimWidth, float softness) {
  if (edgeDistance >= softness) return 0.0f;
  float body = 0.50f + 0.10f * depth * depth;
  float inside = -edgeDistance;
  float rim = 0.42f * std::exp(-std::pow((inside - 1.6f * rimWidth) / rimWidth, 2.0f));
  float edge = 1.0f - SmoothStep(-softness, softness, edgeDistance);
  return Clamp01((body + rim) * edge);
}

// A faint, slow unevenness of the glass, 0.94 .. 1.0.
float Glass(float x, float y, uint32_t seed) {
  return 0.94f + 0.06f * ValueNoise(x / 23.0f, y / 23.0f, seed);
}

}  // namespace

Mask MakeLightTexture() {
  constexpr int kSize = 30;
  Mask mask(kSize, kSize);
  // Soft bright flecks, placed by the hash and wrapped across the edges.
  struct Fleck {
    float x, y, radius, weight;
  };
  Fleck flecks[9];
  for (uint32_t k = 0; k < 9; ++k)
    flecks[k] = {Random01(k, 1, 0x51A7u) * kSize, Random01(k, 2, 0x51A7u) * kSize,
                 1.8f + 2.2f * Random01(k, 3, 0x51A7u), 0.08f + 0.16f * Random01(k, 4, 0x51A7u)};
  // Waves whose whole numbers of periods fit the tile, running in many
  // directions, so that the texture tiles without seams and shows no grid.
  struct Wave {
    int kx, ky;
    float phase, weight;
  };
  std::vector<Wave> waves;
  for (uint32_t k = 0; waves.size() < 14; ++k) {
    int kx = static_cast<int>(Random01(k, 5, 0x51A7u) * 11.0f) - 5;
    int ky = static_cast<int>(Random01(k, 6, 0x51A7u) * 11.0f) - 5;
    float length = std::sqrt(static_cast<float>(kx * kx + ky * ky));
    if (length < 1.0f || length > 5.0f) continue;
    waves.push_back({kx, ky, 2.0f * kPi * Random01(k, 7, 0x51A7u), 1.0f / length});
  }
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float v = 0.0f;
      for (const Wave& w : waves)
        v += w.weight * std::cos(2.0f * kPi * (w.kx * x + w.ky * y) / kSize + w.phase);
      v *= 0.12f;
      for (const Fleck& f : flecks) {
        float dx = std::fabs(x - f.x), dy = std::fabs(y - f.y);
        dx = std::min(dx, kSize - dx);
        dy = std::min(dy, kSize - dy);
        v += f.weight * std::exp(-(dx * dx + dy * dy) / (f.radius * f.radius));
      }
      mask.at(x, y) = v;
    }
  Stretch(mask, 0.36f, 1.0f);
  return mask;
}

Mask MakeRoundGhost() {
  constexpr int kSize = 100;
  constexpr float kRadius = 93.0f;
  Mask mask(kSize, kSize);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) {
      float r = std::sqrt(static_cast<float>(i * i + j * j));
      float v = GhostProfile(r - kRadius, r / kRadius, 4.5f, 2.5f);
      mask.at(i, j) = v * Glass(static_cast<float>(i), static_cast<float>(j), 0x40u);
    }
  return mask;
}

Mask MakeRhombGhost() {
  constexpr int kSize = 100;
  // Half diagonals: a rhomb a little taller than wide.
  constexpr float kHalfWidth = 76.0f, kHalfHeight = 95.0f;
  const float edgeScale = kHalfWidth * kHalfHeight / std::sqrt(kHalfWidth * kHalfWidth + kHalfHeight * kHalfHeight);
  Mask mask(kSize, kSize);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) {
      float q = i / kHalfWidth + j / kHalfHeight;  // 1 on the edge
      float v = GhostProfile((q - 1.0f) * edgeScale, q, 4.0f, 2.0f);
      mask.at(i, j) = v * Glass(static_cast<float>(i), static_cast<float>(j), 0x41u);
    }
  return mask;
}

float ApertureDistance(float x, float y, float circumradius, float corner) {
  constexpr int kBlades = 5;
  // The pentagon shrunk by the corner radius; its distance field minus that
  // radius rounds the corners.
  const float r = circumradius - corner / std::cos(kPi / kBlades);
  float nearest = 1e9f;
  bool inside = true;
  for (int k = 0; k < kBlades; ++k) {
    float a0 = -kPi / 2 + 2 * kPi * k / kBlades, a1 = -kPi / 2 + 2 * kPi * (k + 1) / kBlades;
    float x0 = r * std::cos(a0), y0 = r * std::sin(a0);
    float ex = r * std::cos(a1) - x0, ey = r * std::sin(a1) - y0;
    float wx = x - x0, wy = y - y0;
    float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    float dx = wx - ex * t, dy = wy - ey * t;
    nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    if (ex * wy - ey * wx < 0.0f) inside = false;  // the corners run clockwise on screen
  }
  return (inside ? -nearest : nearest) - corner;
}

Mask MakeApertureGhost() {
  constexpr int kSize = 200;
  constexpr float kCentre = 100.0f;
  constexpr float kCircumradius = 90.0f;
  const float apothem = kCircumradius * std::cos(kPi / 5);
  Mask mask(kSize, kSize);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) {
      float px = static_cast<float>(i), py = static_cast<float>(j);
      float distance = ApertureDistance(px - kCentre, py - kCentre, kCircumradius, 12.0f);
      float depth = Clamp01((apothem + std::min(distance, 0.0f)) / apothem);
      float v = GhostProfile(distance, depth, 5.0f, 2.5f);
      mask.at(i, j) = v * Glass(px, py, 0x42u);
    }
  return mask;
}

}  // namespace resourcegen
