// The ray profiles of a long span, eight pixels at a time with AVX2, and the
// rainbow's HLS to RGB with them: the same bits as the pixel-by-pixel
// shading (RayShading.h), or not used. Each operation is the scalar one in
// the scalar order, without fused multiply-adds; the two offsets of the
// rainbow are subtracted in double as there; the integer divisions of the
// colour conversion by 240 and 40 are floor((n + 0.5) x (1 / d)), exact for
// the non-negative n they take; the hue's remainder is taken of its absolute
// value and its sign put back. A group of pixels whose HLS lies outside the
// range those hold for (a lightness or saturation outside 0..240, a hue
// beyond 2^20) converts pixel by pixel.
#pragma once

namespace ray_span_vector {

// Spans this long or longer take the vector path; shorter ones stay scalar,
// where the setup would cost more than it saves.
constexpr int kMinimumSpan = 32;
// Pixels per call.
constexpr int kRun = 64;

// What the profiles of one ray read (TRayShading's copy of its state).
struct TInputs {
  float line[3][4];
  float length, width1;
  float amount, signedAmount;
  double offset, offset2;
  float transparency;
  int h, l, s;
  float fade, fade1;
  unsigned char mode;
  bool rainbow;
  bool dims;  // profile 1 with the rainbow dims by the colour
};

// True when the processor has AVX2 and the path is not switched off.
bool Enabled();
// The profiles it has: 0 to 4, 20 and 21.
inline bool Covers(unsigned char mode) { return mode <= 4 || mode == 20 || mode == 21; }
// Switches the path off (false) or back on where the processor has it, for
// the tests that compare it with the scalar one.
void SetEnabled(bool on);

// Pixels x0 .. x0 + n - 1 (n <= kRun) of row py: v[j] the value a pixel is
// composited with (profile, dimming and opacity, times value) and, with the
// rainbow, r, g, b its colour. Only when Enabled() and Covers(in.mode).
void Shade(const TInputs& in, int x0, int n, float py, float value, float* v, int* r, int* g, int* b);

// HLS2RGB of n triples, as ColorConvert.h gives them.
void HlsToRgb(const int* h, const int* l, const int* s, int n, int* r, int* g, int* b);

// The composite modes it has: all that SetPixel draws with.
inline bool CoversMode(unsigned char mode) {
  return mode <= 5 || mode == 10 || mode == 20 || mode == 21 || mode == 31;
}
// Pixels x0 .. x0 + n - 1 (n <= kRun) of row y of the output, all inside the
// frame, each with v[j] > 0 composited in mode `mode` (CoversMode) in colour
// (r[j], g[j], b[j]), or with solid (r == nullptr) in the colour rgb: as
// SetPixel writes them one by one. Only when Enabled().
void Composite(unsigned char mode, int x0, int n, int y, const float* v, const int* r, const int* g, const int* b,
               const int rgb[3]);

}  // namespace ray_span_vector
