// The single pixel sink of every renderer, and the final mix of the light
// layer with the input layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ConstantDispatch.h"
#include "RenderState.h"

// Exported by every plug-in bundle.
extern "C" __attribute__((visibility("default"))) void SetPixel(int x, int y, float value);

// mode 2 Normal, 3 Add; any other mode only restores the input where the
// light layer is transparent.
void MixWithOriginal(unsigned char mode);

// ---- The body of SetPixel ------------------------------------------------------
// The renderers call SetPixelInline in their pixel loops: the exported symbol
// can be interposed, so a call to it could never be inlined.

namespace pixel_sink {

constexpr float kFraction16 = 3.0517578e-05f;  // 2^-15: 16-bit channel to a fraction
constexpr float k8To16 = 128.50197f;

template <bool Deep>
struct TDepth;

template <>
struct TDepth<false> {
  typedef unsigned char TChannel;
  static constexpr float M = 255.0f;
  static TChannel* Frame() { return _byte; }
  static float Colour(int p) { return static_cast<float>(p); }
  static float Fraction(float v) { return v / 255.0f; }
  // The over rule blends K x a from the colour as it is.
  static float ColourTimes(int p, float a) { return static_cast<float>(p) * a; }
  // The over rule stores the integer colour itself as a byte.
  static TChannel StoreColour(int p) { return static_cast<TChannel>(p); }
  // Outside its own size the input layer is transparent.
  static int InputAlpha(int x, int y) {
    if (x >= _widthIn || y >= _heightIn) return 0;
    return _byte0[static_cast<ptrdiff_t>(x) * _planes + static_cast<ptrdiff_t>(y) * _rowbytesIn];
  }
};

// p x 32768.0f / 255.0f for every 8-bit p, as the expression gives it.
struct TColour16Table {
  float value[256];
  constexpr TColour16Table() : value() {
    for (int p = 0; p < 256; ++p) value[p] = static_cast<float>(p) * 32768.0f / 255.0f;
  }
  constexpr float operator[](int p) const { return value[p]; }
};
constexpr TColour16Table kColour16;

template <>
struct TDepth<true> {
  typedef uint16_t TChannel;
  static constexpr float M = 32768.0f;
  static TChannel* Frame() { return _B; }
  static float Colour(int p) {
    return (p & ~255) == 0 ? kColour16[p] : static_cast<float>(p) * 32768.0f / 255.0f;
  }
  static float Fraction(float v) { return v * kFraction16; }
  static float ColourTimes(int p, float a) { return static_cast<float>(p) * (a * k8To16); }
  static TChannel StoreColour(int p) { return static_cast<TChannel>(static_cast<int>(Colour(p))); }
  static int InputAlpha(int x, int y) {
    if (x >= _widthIn || y >= _heightIn) return 0;
    return _B1[static_cast<ptrdiff_t>(x) * _planes + static_cast<ptrdiff_t>(y) * _rowbytesIn];
  }
};

// Truncation toward zero of a non-negative value already clamped to M.
template <typename TChannel>
inline TChannel Store(float v) {
  return static_cast<TChannel>(static_cast<int>(v));
}

// p / 255.0f for every 8-bit p, as the expression gives it.
struct TFraction8Table {
  float value[256];
  constexpr TFraction8Table() : value() {
    for (int p = 0; p < 256; ++p) value[p] = static_cast<float>(p) / 255.0f;
  }
  constexpr float operator[](int p) const { return value[p]; }
};
constexpr TFraction8Table kFraction8;

template <bool Deep>
__attribute__((always_inline)) inline float CutByInputAlpha(int x, int y, float v) {
  if (!_CutAlpha) return v;
  if (Deep) return v * static_cast<float>(TDepth<true>::InputAlpha(x, y)) * kFraction16;
  return v * kFraction8[TDepth<false>::InputAlpha(x, y)];
}

// The colour a pixel is composited with: the current colour pR, pG, pB, or
// the one a span computed for the pixel.
struct TColour {
  int r, g, b;
};

template <bool Deep>
__attribute__((always_inline)) inline void Over(typename TDepth<Deep>::TChannel* px, float v, TColour k) {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  const float M = D::M;
  v = v < M ? v : M;
  const float a0 = px[0];
  const float a = D::Fraction(v);
  const float rest = 1 - a;
  // Onto a transparent pixel, and in 16-bit frames with the full value, the
  // colour is set outright. (In 8-bit frames the blend at the full value is
  // the colour itself.) Alpha is max(v, A0) in every case but the full
  // 16-bit value, where it is M.
  const bool outright = px[0] == 0 || (Deep && v == M);
  const T r = Store<T>(D::ColourTimes(k.r, a) + rest * px[1]);
  const T g = Store<T>(D::ColourTimes(k.g, a) + rest * px[2]);
  const T b = Store<T>(D::ColourTimes(k.b, a) + rest * px[3]);
  px[1] = outright ? D::StoreColour(k.r) : r;
  px[2] = outright ? D::StoreColour(k.g) : g;
  px[3] = outright ? D::StoreColour(k.b) : b;
  px[0] = (Deep && v == M) ? Store<T>(M) : Store<T>(v > a0 ? v : a0);
}

// c clamped to M and truncated: the same as truncating first and clamping
// the integer (M is whole, c is never negative here), which compiles to no
// branch. c stays far inside the int range: every caller clamps v first.
template <typename T>
inline T ClampStore(float c, float M) {
  const int t = static_cast<int>(c), m = static_cast<int>(M);
  return static_cast<T>(t < m ? t : m);
}

// Colour channels of the lighten modes: max(K x a, old), clamped.
template <bool Deep>
__attribute__((always_inline)) inline void Lighten(typename TDepth<Deep>::TChannel* px, float a, TColour k) {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  const int colour[3] = {k.r, k.g, k.b};
  for (int c = 0; c < 3; ++c) {
    float lit = D::Colour(colour[c]) * a;
    float old = px[c + 1];
    px[c + 1] = ClampStore<T>(lit > old ? lit : old, D::M);
  }
}

template <typename T>
__attribute__((always_inline)) inline T Brightest(const T* px) {
  T m = px[1];
  if (px[2] > m) m = px[2];
  if (px[3] > m) m = px[3];
  return m;
}

// Pixel (x, y) of the frame, inside it, with v > 0, in mode Mode. Spans
// call it with the mode fixed for the whole span; Composite picks the mode
// per pixel.
template <bool Deep, unsigned char Mode>
__attribute__((always_inline)) inline void CompositeAt(typename TDepth<Deep>::TChannel* px, int x, int y, float v,
                                                       TColour k) {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  const float M = D::M;
  switch (Mode) {
    case 10:
      v = CutByInputAlpha<Deep>(x, y, v);
      if (!(v > 0)) return;
      [[fallthrough]];
    case 0:
      Over<Deep>(px, v, k);
      return;
    case 1: {
      v = v < M ? v : M;
      float a = D::Fraction(v);
      px[1] = ClampStore<T>(px[1] + D::Colour(k.r) * a, M);
      px[2] = ClampStore<T>(px[2] + D::Colour(k.g) * a, M);
      px[3] = ClampStore<T>(px[3] + D::Colour(k.b) * a, M);
      px[0] = ClampStore<T>(px[0] + v, M);
      return;
    }
    case 20:
      v = CutByInputAlpha<Deep>(x, y, v);
      [[fallthrough]];
    case 2: {
      float a = D::Fraction(v);
      if (a > 1) a = 1;
      Lighten<Deep>(px, a, k);
      px[0] = Brightest(px);
      return;
    }
    case 3:
    case 4:
      v = v < M ? v : M;  // A0 + v reaches M exactly when A0 + min(v, M) does
      px[1] = ClampStore<T>(px[1] + D::Colour(k.r), M);
      px[2] = ClampStore<T>(px[2] + D::Colour(k.g), M);
      px[3] = ClampStore<T>(px[3] + D::Colour(k.b), M);
      px[0] = ClampStore<T>(px[0] + v, M);
      return;
    case 5: {
      px[1] = ClampStore<T>(px[1] + D::Colour(k.r), M);
      px[2] = ClampStore<T>(px[2] + D::Colour(k.g), M);
      px[3] = ClampStore<T>(px[3] + D::Colour(k.b), M);
      T bright = Brightest(px);
      if (bright > px[0]) px[0] = bright;
      return;
    }
    case 31:
      v = CutByInputAlpha<Deep>(x, y, v);
      [[fallthrough]];
    case 21: {
      v = v < M ? v : M;
      float a = D::Fraction(v);
      float a0 = px[0];
      Lighten<Deep>(px, a, k);
      float alpha = a0 > v ? a0 : v;
      float bright = Brightest(px);
      if (bright > alpha) alpha = bright;
      px[0] = Store<T>(alpha);
      return;
    }
    default:
      return;
  }
}

template <bool Deep, unsigned char Mode>
__attribute__((always_inline)) inline void CompositeMode(int x, int y, float v, TColour k) {
  CompositeAt<Deep, Mode>(
      TDepth<Deep>::Frame() + static_cast<ptrdiff_t>(x) * _planes + static_cast<ptrdiff_t>(y) * _rowbytes, x, y, v, k);
}

// Calls f with the composite mode as a compile-time constant, so that a
// span decides the mode once. Any other mode comes as 255, which draws
// nothing: a span in it still leaves its colours behind.
template <class F>
__attribute__((always_inline)) inline void WithMixMode(unsigned char mode, F&& f) {
  if (!WithConstant<unsigned char, 0, 1, 2, 3, 4, 5, 10, 20, 21, 31>(mode, f))
    f(std::integral_constant<unsigned char, 255>());
}

template <bool Deep>
__attribute__((always_inline)) inline void Composite(int x, int y, float v) {
  const TColour k = {pR, pG, pB};
  WithMixMode(_MixMode, [&](auto mode) { CompositeMode<Deep, decltype(mode)::value>(x, y, v, k); });
}

// SetPixel with the depth and the compositing mode fixed, for a primitive
// that decides both once before it walks its pixels (it changes neither
// while it walks). The colour is the current one at each call.
// The frame is taken once: stores into an 8-bit frame could otherwise alias
// every global the sink reads.
template <bool Deep, unsigned char Mode>
struct TSink {
  typename TDepth<Deep>::TChannel* frame = TDepth<Deep>::Frame();
  ptrdiff_t planes = _planes, rowbytes = _rowbytes;
  int width = _width, height = _height;

  __attribute__((always_inline)) void operator()(int x, int y, float value) const {
    Put(x, y, value, TColour{pR, pG, pB});
  }
  // In the colour given rather than the current one.
  __attribute__((always_inline)) void Put(int x, int y, float value, TColour colour) const {
    if (!(value > 0)) return;  // NaN is no intensity either
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    CompositeAt<Deep, Mode>(frame + x * planes + y * rowbytes, x, y, value, colour);
  }
};

// Calls f with the TSink of the current depth and mode.
template <class F>
__attribute__((always_inline)) inline void WithSink(F&& f) {
  WithMixMode(_MixMode, [&](auto mode) {
    WithBool(_Deep != 0, [&](auto deep) { f(TSink<decltype(deep)::value, decltype(mode)::value>()); });
  });
}

}  // namespace pixel_sink

inline void SetPixelInline(int x, int y, float value) {
  if (!(value > 0)) return;  // NaN is no intensity either
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  if (_Deep)
    pixel_sink::Composite<true>(x, y, value);
  else
    pixel_sink::Composite<false>(x, y, value);
}
