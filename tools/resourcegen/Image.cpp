/*
 * Holds the pixel work behind the drawings: copying and blending, blurring masks, folding light
 * back into range and rounding to bytes. Drawings gather light as unbounded floats, pass through
 * ToneMap or SettleLight where they need it, and end in ToRgb8.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace resourcegen {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The edges must differ, since their distance is the divisor. With edges 122 and 130, a value of
// 126 gives t = 0.5 and a result of 0.5.
float SmoothStep(float edge0, float edge1, float v) {
  float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// Parts of the rectangle outside the picture stay black, the default fill.
Image Image::Crop(int x, int y, int width, int height) const {
  Image part(width, height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      if (Contains(x + i, y + j)) part.at(i, j) = at(x + i, y + j);
  return part;
}

void Image::Paste(const Image& part, int x, int y) {
  for (int j = 0; j < part.height(); ++j)
    for (int i = 0; i < part.width(); ++i)
      if (Contains(x + i, y + j)) at(x + i, y + j) = part.at(i, j);
}

void Image::Blend(int x, int y, Rgb colour, float opacity) {
  if (!Contains(x, y) || opacity <= 0.0f) return;
  Rgb& p = at(x, y);
  p = Mix(p, colour, std::min(opacity, 1.0f));
}

Mask::Mask(int width, int height)
    : width_(width), height_(height), values_(static_cast<size_t>(width) * height, 0.0f) {}

// Blurs along rows, then along columns, which equals the full square kernel at far less cost:
// sigma 2 gives radius 6 and 13 weights per pass instead of 169. Sigma must be above 0, as the
// weights divide by its square.
Mask Mask::Blurred(float sigma) const {
  int radius = static_cast<int>(std::ceil(sigma * 3.0f));
  std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
  float sum = 0.0f;
  for (int k = -radius; k <= radius; ++k) {
    float w = std::exp(-0.5f * k * k / (sigma * sigma));
    kernel[static_cast<size_t>(k + radius)] = w;
    sum += w;
  }
  // Cutting the kernel off at three sigma loses a little weight; dividing by the sum keeps flat
  // areas at their level.
  for (float& w : kernel) w /= sum;

  Mask across(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float v = 0.0f;
      for (int k = -radius; k <= radius; ++k) v += kernel[static_cast<size_t>(k + radius)] * Sample(x + k, y);
      across.at(x, y) = v;
    }
  Mask result(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float v = 0.0f;
      for (int k = -radius; k <= radius; ++k)
        v += kernel[static_cast<size_t>(k + radius)] * across.Sample(x, y + k);
      result.at(x, y) = v;
    }
  return result;
}

namespace {

// Leaves values up to the knee alone and bends higher ones towards 1, with no jump in value or
// slope at the knee. An input of 1 becomes about 0.90.
float Shoulder(float v) {
  constexpr float knee = 0.72f;
  if (v <= knee) return v;
  float over = v - knee;
  return knee + (1.0f - knee) * (1.0f - std::exp(-over / (1.0f - knee)));
}

uint8_t ToByte(float v, float dither) {
  float scaled = Clamp01(v) * 255.0f + dither;
  int byte = static_cast<int>(std::floor(scaled + 0.5f));
  return static_cast<uint8_t>(std::clamp(byte, 0, 255));
}

// A 4 x 4 Bayer threshold, centred on zero, in units of one 8-bit step.
float Dither(int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The result stays within 0.47 of a step, so whole 8-bit levels survive unchanged. A level of
  // 100.25 rounds up to 101 in 4 of the 16 cells, which averages to the wanted shade.
  return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
}

}  // namespace

// Run it once per picture: it also lowers finished pixels above 0.72, so a second pass would dull
// them again.
void ToneMap(Image& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      Rgb& p = image.at(x, y);
      float peak = std::max({p.r, p.g, p.b});
      if (peak > 1.0f) {
        float bleed = (peak - 1.0f) * 0.45f;
        p = p + Rgb{bleed, bleed, bleed};
      }
      p = {Shoulder(p.r), Shoulder(p.g), Shoulder(p.b)};
    }
}

void SettleLight(Image& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      Rgb& p = image.at(x, y);
      float peak = std::max({p.r, p.g, p.b});
      if (peak <= 1.0f) continue;
      float bleed = (peak - 1.0f) * 0.45f;
      p = {Clamp01(p.r + bleed), Clamp01(p.g + bleed), Clamp01(p.b + bleed)};
    }
}

std::vector<uint8_t> ToRgb8(const Image& image, int originX, int originY) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(image.width()) * image.height() * 3);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Rgb& p = image.at(x, y);
      // One threshold serves all three channels, so greys stay neutral.
      float d = Dither(originX + x, originY + y);
      bytes.push_back(ToByte(p.r, d));
      bytes.push_back(ToByte(p.g, d));
      bytes.push_back(ToByte(p.b, d));
    }
  return bytes;
}

std::vector<uint8_t> GreyToRgb8(const Mask& grey) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(grey.width()) * grey.height() * 3);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      uint8_t v = ToByte(grey.at(x, y), 0.0f);
      bytes.insert(bytes.end(), {v, v, v});
    }
  return bytes;
}

}  // namespace resourcegen
