// Float images of the generator: colour canvases and coverage masks, and
// their conversion to 8-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace resourcegen {

struct Rgb {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb& operator+=(Rgb& a, Rgb b) { return a = a + b; }

// Straight interpolation from a (t = 0) to b (t = 1).
inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

// A colour from 0..255 components, the way colours are written down.
inline Rgb Rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

// A colour picture, rows from the top. Values are display values: 0 is
// black, 1 full white; light is added above 1 and folded back by ToneMap.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const Rgb& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  Image Crop(int x, int y, int width, int height) const;
  void Paste(const Image& part, int x, int y);
  // Blends colour over the pixel with the given opacity (0..1).
  void Blend(int x, int y, Rgb colour, float opacity);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// A coverage or intensity map, 0..1 (or above, for light).
class Mask {
 public:
  Mask() = default;
  Mask(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  float& at(int x, int y) { return values_[static_cast<std::size_t>(y) * width_ + x]; }
  float at(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }
  float Sample(int x, int y) const { return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0.0f : at(x, y); }

  // A Gaussian blur of the given standard deviation in pixels; the mask is
  // taken as zero outside its bounds.
  Mask Blurred(float sigma) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<float> values_;
};

// Folds light above the shoulder back into range and lets overexposed
// channels bleed into the others, so that bright cores burn to white.
void ToneMap(Image& image);

// For light added over finished pixels: channels above 1 bleed into the
// others and are clipped; pixels within range are left exactly as they are.
void SettleLight(Image& image);

// 8-bit R, G, B per pixel, rows from the top. A faint ordered dither keeps
// the dark gradients from banding; it depends only on the pixel position,
// counted from (originX, originY), so that a part cut from a picture gets
// the same bytes as the picture has there.
std::vector<uint8_t> ToRgb8(const Image& image, int originX = 0, int originY = 0);

// Grey samples 0..1 as 8-bit R = G = B.
std::vector<uint8_t> GreyToRgb8(const Mask& grey);

}  // namespace resourcegen
