/*
 * Draws into the caller's Image by walking a clipped range of pixels and working out a value for
 * each from its distance to the figure. Glows, sparkles, streaks and rings add to the canvas, so
 * overlapping light sums up. Fills, strokes and DrawText go through Blend, so there the order of
 * calls decides what lies on top. The shapes turn a distance into a soft edge with Coverage, while
 * sparkles and streaks average several samples per pixel. The noise functions touch no image and
 * keep no state: the same coordinates and seed give the same number.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace resourcegen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Xored shifts and multiplications by odd constants can each be undone, so two different inputs
// never share an output. Zero maps to zero; the constant added in Hash keeps all-zero arguments
// from ending there.
uint32_t Mix32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// The second % is needed because C++ keeps the sign of the dividend: -1 with period 4 gives -1,
// then 3.
int Wrap(int v, int period) { return period > 0 ? ((v % period) + period) % period : v; }

// Slope and curvature are zero at 0 and 1, so neighbouring noise cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// The pixel box [x0, x1) x [y0, y1) around a centre, clipped to the image.
struct Box {
  int x0, y0, x1, y1;
};

// For a figure wholly outside the image the box comes out empty or inverted (x1 <= x0 or y1 <=
// y0), and the callers' loops do not run.
Box Around(const Image& image, float cx, float cy, float radius) {
  Box box;
  box.x0 = std::max(0, static_cast<int>(std::floor(cx - radius)));
  box.y0 = std::max(0, static_cast<int>(std::floor(cy - radius)));
  box.x1 = std::min(image.width(), static_cast<int>(std::ceil(cx + radius)) + 1);
  box.y1 = std::min(image.height(), static_cast<int>(std::ceil(cy + radius)) + 1);
  return box;
}

// Calls f(x, y) at n x n points spread over the pixel and returns the mean.
template <typename F>
float Supersample(int px, int py, int n, F f) {
  float sum = 0.0f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) sum += f(px + (i + 0.5f) / n, py + (j + 0.5f) / n);
  return sum / static_cast<float>(n * n);
}

}  // namespace

uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed) {
  return Mix32(Mix32(a * 0x9E3779B1u + seed) ^ (b * 0x85EBCA77u + 0xC2B2AE3Du));
}

float Random01(uint32_t a, uint32_t b, uint32_t seed) {
  // Keeps the top 24 bits, which a float holds exactly, so the largest result is
  // 16777215/16777216. Dividing all 32 bits could round up to 1.
  return static_cast<float>(Hash(a, b, seed) >> 8) / 16777216.0f;
}

float ValueNoise(float x, float y, uint32_t seed, int period) {
  // floor rather than a plain cast keeps the fraction in 0..1 left of the origin: -0.25 lies in
  // cell -1 at 0.75.
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = Fade(x - fx), ty = Fade(y - fy);
  auto corner = [&](int dx, int dy) {
    // Corners are wrapped one by one, so with period 4 the right edge of cell 3 reads column 0
    // again and the tile closes without a seam.
    return Random01(static_cast<uint32_t>(Wrap(ix + dx, period)), static_cast<uint32_t>(Wrap(iy + dy, period)),
                    seed);
  };
  float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
  float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
  return top + (bottom - top) * ty;
}

void AddGlow(Image& image, float cx, float cy, float radius, Rgb colour, float strength) {
  const float reach = radius * 7.0f;
  Box box = Around(image, cx, cy, reach);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      // Also rejects every pixel when radius is zero or negative, before the division by radius
      // below.
      if (d >= reach) continue;
      float t = d / radius;
      float core = std::exp(-t * t * 2.2f);
      float halo = 0.16f / (1.0f + t * t * 1.5f);
      // At seven radii the halo is still about 0.002 of strength, which would show as a faint rim
      // on a bright glow. The window takes it smoothly to zero over the outer 45 percent of the
      // reach.
      float window = 1.0f - SmoothStep(0.55f * reach, reach, d);
      image.at(x, y) += colour * (strength * (core + halo) * window);
    }
}

void AddSparkle(Image& image, float cx, float cy, float length, float angle, int points, Rgb colour,
                float strength) {
  if (length <= 0.0f || points <= 0) return;
  const float width = 0.45f + 0.018f * length;
  Box box = Around(image, cx, cy, length + 2.0f);
  auto spikes = [&](float px, float py) {
    float vx = px - cx, vy = py - cy;
    float sum = 0.0f;
    // Even k are the long spikes, odd k the short ones halfway between: 4 points give 8
    // directions, 45 degrees apart.
    for (int k = 0; k < 2 * points; ++k) {
      bool major = k % 2 == 0;
      float a = angle + kPi * k / points;
      float ux = std::cos(a), uy = std::sin(a);
      float along = vx * ux + vy * uy;
      // Drops the half-plane behind the spike, but keeps one pixel of it so that the base is not
      // cut off hard at the centre.
      if (along < -1.0f) continue;
      float reach = major ? length : length * 0.38f;
      float rest = 1.0f - std::max(along, 0.0f) / reach;
      if (rest <= 0.0f) continue;
      // Distance from the spike's axis. The Gaussian across it narrows to 0.35 of the width at the
      // tip, while rest squared fades the brightness along it.
      float across = vx * uy - vy * ux;
      float w = width * (0.35f + 0.65f * std::sqrt(rest));
      sum += (major ? 1.0f : 0.55f) * std::exp(-(across * across) / (w * w)) * rest * rest;
    }
    return sum;
  };
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      float v = Supersample(x, y, 3, spikes);
      if (v > 0.0f) image.at(x, y) += colour * (strength * v);
    }
}

void AddStreak(Image& image, float x0, float y0, float x1, float y1, float width, Rgb colour, float strength) {
  float lx = x1 - x0, ly = y1 - y0;
  float length2 = lx * lx + ly * ly;
  if (length2 <= 0.0f) return;
  // Three widths out the Gaussian is down to exp(-9), about 0.0001, so cutting the box there
  // leaves no edge.
  float reach = width * 3.0f + 1.0f;
  Box box;
  box.x0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - reach)));
  box.y0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - reach)));
  box.x1 = std::min(image.width(), static_cast<int>(std::ceil(std::max(x0, x1) + reach)) + 1);
  box.y1 = std::min(image.height(), static_cast<int>(std::ceil(std::max(y0, y1) + reach)) + 1);
  auto trail = [&](float px, float py) {
    // Position of the nearest point on the segment, 0 at the tail and 1 at the head. The clamp
    // gives the head a round end; at the tail t is 0 and so is the brightness.
    float t = Clamp01(((px - x0) * lx + (py - y0) * ly) / length2);
    float dx = px - (x0 + lx * t), dy = py - (y0 + ly * t);
    float w = width * (0.4f + 0.6f * t);
    return std::exp(-(dx * dx + dy * dy) / (w * w)) * std::pow(t, 1.6f);
  };
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      float v = Supersample(x, y, 2, trail);
      if (v > 0.0f) image.at(x, y) += colour * (strength * v);
    }
}

Rgb Spectrum(float t) {
  t = Clamp01(t);
  // Hue from red (0) to violet (0.78 of the circle), fully saturated, then
  // softened a little towards white as light through glass looks.
  float h = t * 0.78f * 6.0f;
  // Piecewise-linear hue ramps over six sectors: h = 0 gives pure red, h = 4.68 (t = 1) gives r
  // 0.68, g 0, b 1.
  float r = Clamp01(std::fabs(h - 3.0f) - 1.0f);
  float g = Clamp01(2.0f - std::fabs(h - 2.0f));
  float b = Clamp01(2.0f - std::fabs(h - 4.0f));
  return Mix(Rgb{r, g, b}, Rgb{1.0f, 1.0f, 1.0f}, 0.18f);
}

void AddRing(Image& image, float cx, float cy, float radius, float width, Rgb colour, float strength,
             bool rainbow) {
  const float reach = radius + width * 4.0f;
  Box box = Around(image, cx, cy, reach);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float off = std::sqrt(dx * dx + dy * dy) - radius;
      if (std::fabs(off) > width * 4.0f) continue;
      float v = std::exp(-(off * off) / (width * width));
      // The spectrum covers 1.5 widths either side of the radius, red inside and violet outside;
      // farther out Spectrum clamps to its end colours. The ring's colour tints it.
      Rgb c = rainbow ? Spectrum(0.5f + off / (width * 3.0f)) * colour : colour;
      image.at(x, y) += c * (strength * v);
    }
}

float RoundedRectDistance(float px, float py, float left, float top, float right, float bottom, float radius) {
  float cx = 0.5f * (left + right), cy = 0.5f * (top + bottom);
  // Symmetry folds the point into one quadrant, measured from the rectangle shrunk by radius. For
  // a 10 x 10 square with radius 2, a point 2 right of the right edge's middle gives qx = 4, qy =
  // -3 and a distance of 4 - 2 = 2. The radius must not exceed half the shorter side.
  float qx = std::fabs(px - cx) - (0.5f * (right - left) - radius);
  float qy = std::fabs(py - cy) - (0.5f * (bottom - top) - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A linear ramp one pixel wide: -0.5 gives 1, 0 gives 0.5, and 0.5 gives 0.
float Coverage(float distance) { return Clamp01(0.5f - distance); }

void FillRoundedRect(Image& image, float left, float top, float right, float bottom, float radius, Rgb topColour,
                     Rgb bottomColour, float opacity) {
  // The extra pixels on each side take in edge pixels that are only partly covered.
  for (int y = std::max(0, static_cast<int>(top) - 1); y < std::min(image.height(), static_cast<int>(bottom) + 2); ++y)
    for (int x = std::max(0, static_cast<int>(left) - 1); x < std::min(image.width(), static_cast<int>(right) + 2);
         ++x) {
      float cover = Coverage(RoundedRectDistance(x + 0.5f, y + 0.5f, left, top, right, bottom, radius));
      if (cover <= 0.0f) continue;
      float t = Clamp01((y + 0.5f - top) / (bottom - top));
      image.Blend(x, y, Mix(topColour, bottomColour, t), cover * opacity);
    }
}

void StrokeRoundedRect(Image& image, float left, float top, float right, float bottom, float radius, float width,
                       Rgb topColour, Rgb bottomColour, float opacity) {
  for (int y = std::max(0, static_cast<int>(top) - 1); y < std::min(image.height(), static_cast<int>(bottom) + 2); ++y)
    for (int x = std::max(0, static_cast<int>(left) - 1); x < std::min(image.width(), static_cast<int>(right) + 2);
         ++x) {
      float d = RoundedRectDistance(x + 0.5f, y + 0.5f, left, top, right, bottom, radius);
      // The line lies wholly inside the outline, from d = -width to d = 0: with width 2, d = -1 is
      // fully covered and d = 0 half.
      float cover = Coverage(std::fabs(d + 0.5f * width) - 0.5f * width);
      if (cover <= 0.0f) continue;
      float t = Clamp01((y + 0.5f - top) / (bottom - top));
      image.Blend(x, y, Mix(topColour, bottomColour, t), cover * opacity);
    }
}

void StrokeCircle(Image& image, float cx, float cy, float radius, float width, Rgb colour, float opacity) {
  Box box = Around(image, cx, cy, radius + width + 1.0f);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // Unlike the rounded rectangle's stroke, this line is centred on the radius, half its width
      // to each side.
      float d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius) - 0.5f * width;
      image.Blend(x, y, colour, Coverage(d) * opacity);
    }
}

void DrawText(Image& image, const TextLine& text, int x, int baseline, Rgb topColour, Rgb bottomColour,
              float opacity) {
  // A cap height of at least 1 keeps the gradient's division valid. Parts above the capitals or
  // below the baseline clamp to the end colours.
  const float capTop = static_cast<float>(baseline - std::max(text.capHeight, 1));
  for (int j = 0; j < text.coverage.height(); ++j)
    for (int i = 0; i < text.coverage.width(); ++i) {
      float cover = text.coverage.at(i, j);
      if (cover <= 0.0f) continue;
      int px = x + text.left + i, py = baseline + text.top + j;
      float t = Clamp01((py + 0.5f - capTop) / std::max(text.capHeight, 1));
      image.Blend(px, py, Mix(topColour, bottomColour, t), cover * opacity);
    }
}

void DrawTextHalo(Image& image, const TextLine& text, int x, int baseline, float sigma, Rgb colour, float opacity,
                  bool additive) {
  // Room for the blur to spread past the glyphs: sigma 2 gives 7 pixels on each side.
  const int pad = static_cast<int>(std::ceil(sigma * 3.0f)) + 1;
  Mask padded(text.coverage.width() + 2 * pad, text.coverage.height() + 2 * pad);
  for (int j = 0; j < text.coverage.height(); ++j)
    for (int i = 0; i < text.coverage.width(); ++i) padded.at(i + pad, j + pad) = text.coverage.at(i, j);
  Mask halo = padded.Blurred(sigma);
  for (int j = 0; j < halo.height(); ++j)
    for (int i = 0; i < halo.width(); ++i) {
      float v = halo.at(i, j) * opacity;
      if (v <= 0.0f) continue;
      // Taking pad off again lines the halo up with DrawText called with the same x and baseline.
      int px = x + text.left + i - pad, py = baseline + text.top + j - pad;
      if (!image.Contains(px, py)) continue;
      if (additive)
        image.at(px, py) += colour * v;
      else
        image.Blend(px, py, colour, v);
    }
}

}  // namespace resourcegen
