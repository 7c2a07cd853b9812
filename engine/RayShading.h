// The shading of a ray pixel: the profile of _RayMode, the rainbow and the
// opacity, then the pixel sink. The engine's VectorRay::SetGetPixel and
// FillColorSmooth (VectorRayShading.cpp) shade with the falloff
// (1 - 0.8 d0)^2; a plug-in whose rays fade their own way defines those two
// members in its own object with its own falloff factors.
#pragma once

#include <cmath>
#include <type_traits>

#include "ColorConvert.h"
#include "ConstantDispatch.h"
#include "PixelSink.h"
#include "RenderState.h"
#include "VectorRay.h"

namespace ray_shading {

// What the profile and the rainbow give one pixel: the profile, and the
// rainbow's colour as HLS (when the rainbow is on).
struct TShadePoint {
  float p;
  int h, l, s;
};

// The drawing state one ray reads, taken once before its fill: nothing but
// the current colour changes while a ray is drawn.
struct TRayShading {
  float line[3][4];  // lines 0 to 2 of the ray: a, b, c, length
  float length, width1;
  unsigned char mode;
  bool rainbow;
  float amount;    // |_Rainbow|
  float signedAmount;  // _Rainbow
  double offset;   // o
  double offset2;  // o2
  float transparency;
  int h, l, s;     // the HLS base of the ray's colour
  float fade;      // the along-ray falloff: 1 - fade * d0
  float fade1;     // profile 1's weight of the along-ray distance

  TRayShading(const VectorRay& r, float alongFade, float alongFade1)
      : length(r.length),
        width1(r.width1),
        mode(_RayMode),
        rainbow(_UseRainbow != 0),
        amount(std::fabs(_Rainbow)),
        signedAmount(_Rainbow),
        transparency(_Transparancy),
        h(pH),
        l(pL),
        s(pS),
        fade(alongFade),
        fade1(alongFade1) {
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 4; ++j) line[k][j] = r.lines[4 * k + j];
    double q = amount / 5000.0;
    offset = q > 0.5 ? 0.0 : 0.5 - q;
    offset2 = q > 0.5 ? 0.25 : 0.75 - q;
  }

  // VectorRay::Distance over the copy of the lines.
  __attribute__((always_inline)) float Distance(int k, float px, float py) const {
    const float* ln = line[k];
    float d = ln[0] * px + ln[1] * py + ln[2];
    return (d < 0 ? -d : d) / ln[3];
  }

  // The profile and rainbow of pixel (px, py) in profile Mode, branch-free
  // so that a span's loop could run it over several pixels at once; the
  // double-precision offsets among its floats still keep it one pixel at a
  // time.
  template <unsigned char Mode, bool Rainbow>
  __attribute__((always_inline)) TShadePoint At(float px, float py) const {
    const float d0 = Distance(0, px, py) / length;
    const float d1 = Distance(1, px, py) / width1;
    const float g = 1 - fade * d0;
    float p;
    switch (Mode) {
      case 0: {
        float t = d1 * (0.9f * d0 + 1);
        float q = t * t > 1 ? 0.0f : 1 - t * t;
        p = q * q * g * g;
        break;
      }
      case 1: {
        const float e = fade1 * d0;
        p = 1 - 2 * (e * e + d1 * d1);
        break;
      }
      case 2:
      case 4: {
        float f = g * g;
        p = std::sqrt(0.5f * d1 + f + 0.25f) * f;
        break;
      }
      case 3: {
        float f = g * g;
        p = (d1 * d1 + f * f - 0.1f) * f;
        p = p < 0 ? 0 : p;
        p = p > 1 ? 1 : p;
        break;
      }
      case 20:
      case 21: {
        float f = g * g;
        float rest = 1 - d1;
        p = std::sqrt(rest > 0 ? rest : 0.0f) * (f + 0.75f);
        break;
      }
      default:
        p = 0;  // no caller uses another profile
        break;
    }
    TShadePoint point{p, 0, 0, 0};
    if (!Rainbow) return point;
    const float A = amount, R = signedAmount;
    float S = static_cast<float>(s), L = static_cast<float>(l), H = static_cast<float>(h);
    auto along = [&]() {
      float t = static_cast<float>(d0 - offset);
      return t < 0 ? 0.0f : t;
    };
    switch (Mode) {
      case 0: {
        float t = along();
        S = s + 2 * t * A;
        L = l - 4 * t * t * A;
        H = h + R * t * t;
        break;
      }
      case 1:
      case 4: {
        float t = Distance(2, px, py) / length;
        S = s + 5 * t * A;
        L = l - 0.5f * t * A;
        H = h + R * t;
        break;
      }
      case 2: {
        float t = along();
        S = s + 5 * t * A;
        L = l - 0.5f * t * t * A;
        H = h + R * t * t;
        break;
      }
      case 3: {
        float t = along();
        S = s + 2 * t * A;
        L = l - 4 * t * A;
        H = h + R * t;
        break;
      }
      case 20:
      case 21: {
        float across = Mode == 20 ? d1 : Distance(2, px, py) / width1;
        float t = static_cast<float>(std::sqrt(across) - offset2);
        t = t < 0 ? 0 : t;
        S = s + 0.5f * t * A;
        L = l - 2.5f * t * t * A;
        H = h + 0.5f * R * t * t;
        break;
      }
      default:
        break;
    }
    S = S > 240 ? 240 : S;
    L = L < 120 ? 120 : L;
    point.h = static_cast<int>(H);
    point.l = static_cast<int>(L);
    point.s = static_cast<int>(S);
    return point;
  }

  // Calls f with the profile and the rainbow as compile-time constants.
  template <class F>
  void WithProfile(F&& f) const {
    auto profile = [&](auto m) { WithBool(rainbow, [&](auto r) { f(m, r); }); };
    if (!WithConstant<unsigned char, 0, 1, 2, 3, 4, 20, 21>(mode, profile))
      profile(std::integral_constant<unsigned char, 255>());
  }

  // The intensity of a point of profile p drawn in colour r, g, b: profile
  // 1 with the rainbow dims by the colour (Dims), then the opacity.
  template <bool Dims>
  __attribute__((always_inline)) float Weight(float p, int r, int g, int b) const {
    if (Dims) {
      int dRB = r - b < 0 ? b - r : r - b;
      int m = dRB > g ? dRB : g;
      float k = (m / 255.0f + 1) * 0.5f;
      p *= k < 1 ? k : 1.0f;
    }
    float w = p * transparency;
    w = w > 0 ? w : 0;  // NaN too
    return w > 1 ? 1 : w;
  }
  bool Dims() const { return rainbow && mode == 1; }

  void operator()(int x, int y, float value) const {
    TShadePoint point{};
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    WithProfile([&](auto m, auto r) { point = At<decltype(m)::value, decltype(r)::value>(px, py); });
    if (rainbow) HLS2RGB(point.h, point.l, point.s, pR, pG, pB);
    const float w = Dims() ? Weight<true>(point.p, pR, pG, pB) : Weight<false>(point.p, pR, pG, pB);
    SetPixelInline(x, y, w * value);
  }

  // The profiles and rainbows of pixels x0 to x0 + n - 1 of row py. The loop
  // reads a copy of the state, which nothing it writes can alias. Not
  // inlined: one copy serves every depth and mode.
  template <unsigned char Mode, bool Rainbow>
  __attribute__((noinline)) void Profiles(int x0, int n, float py, float* __restrict p, int* __restrict h,
                                          int* __restrict l, int* __restrict s) const {
    const TRayShading state = *this;
    for (int j = 0; j < n; ++j) {
      const TShadePoint point = state.At<Mode, Rainbow>(static_cast<float>(x0 + j), py);
      p[j] = point.p;
      h[j] = point.h;
      l[j] = point.l;
      s[j] = point.s;
    }
  }

  // Columns first to last of row y, all inside the frame, at `value`, as
  // operator() shades them one by one: the profiles of a run of pixels at
  // once, then their colours and the composite pixel by pixel, with the
  // profile, the rainbow, the depth and the mode decided once for the span.
  void Span(int first, int last, int y, float value) const {
    constexpr int kRun = 64;
    float p[kRun];
    int h[kRun], l[kRun], s[kRun];
    const float py = static_cast<float>(y);
    pixel_sink::TColour colour{pR, pG, pB};
    // Without the rainbow the current colour serves the whole span; with it
    // a colour is converted again only when its HLS differs from the last
    // pixel's.
    int lastH = -1, lastL = -1, lastS = -1;  // no lightness is negative
    auto shade = [&](auto deep, auto mode, auto dims) {
      for (int x0 = first; x0 <= last; x0 += kRun) {
        const int n = last - x0 + 1 < kRun ? last - x0 + 1 : kRun;
        WithProfile([&](auto m, auto rainbowOn) {
          Profiles<decltype(m)::value, decltype(rainbowOn)::value>(x0, n, py, p, h, l, s);
        });
        for (int j = 0; j < n; ++j) {
          if (rainbow && (h[j] != lastH || l[j] != lastL || s[j] != lastS)) {
            HLS2RGB(h[j], l[j], s[j], colour.r, colour.g, colour.b);
            lastH = h[j], lastL = l[j], lastS = s[j];
          }
          const float v = Weight<decltype(dims)::value>(p[j], colour.r, colour.g, colour.b) * value;
          if (v > 0) pixel_sink::CompositeMode<decltype(deep)::value, decltype(mode)::value>(x0 + j, y, v, colour);
        }
      }
    };
    pixel_sink::WithMixMode(_MixMode, [&](auto mode) {
      WithBool(_Deep != 0, [&](auto deep) { WithBool(Dims(), [&](auto dims) { shade(deep, mode, dims); }); });
    });
    pR = colour.r;
    pG = colour.g;
    pB = colour.b;
  }
};

}  // namespace ray_shading
