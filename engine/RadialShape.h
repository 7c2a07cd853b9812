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
#include <type_traits>

#include "ColorConvert.h"
#include "Patterns.h"
#include "PixelSink.h"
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

// The colour of an HLS triple into pR, pG, pB, converted again only when
// the triple differs from the last one: neighbouring pixels of a rainbow
// mostly share theirs. One memo serves one primitive's walk.
class THlsMemo {
 public:
  pixel_sink::TColour Convert(int h, int l, int s) {
    if (h != h_ || l != l_ || s != s_) {
      HLS2RGB(h, l, s, r_, g_, b_);
      h_ = h, l_ = l, s_ = s;
    }
    return pixel_sink::TColour{r_, g_, b_};
  }
  void ToRGB(int h, int l, int s) {
    const pixel_sink::TColour c = Convert(h, l, s);
    pR = c.r, pG = c.g, pB = c.b;
  }

 private:
  int h_ = 0, l_ = -1, s_ = 0;  // no lightness is negative: the first triple converts
  int r_ = 0, g_ = 0, b_ = 0;
};

// An HLS triple of integers.
struct THls {
  int h, l, s;
};

// The rainbow of a halo or star pixel at the radial term q, with pattern
// value P, from the base colour `base`.
__attribute__((always_inline)) inline THls RadialRainbowHls(float q, float P, float moire, float rainbow, THls base) {
  const float amount = std::fabs(rainbow);
  float S = base.s + 2 * q * amount;
  if (S > 240) S = 240;
  const float q4 = q / 4;
  float L = base.l - amount * (q4 * q4);
  if (L < 120) L = 120;
  if (L > 240) L = 240;
  const float H = base.h + rainbow * (q4 * q4 + q * P * moire / 1000);
  return THls{static_cast<int>(H), static_cast<int>(L), static_cast<int>(S)};
}

// The same rebuilt from the base pH, pL, pS into pR, pG, pB.
inline void RadialRainbow(float q, float P, float moire, float rainbow, THlsMemo& memo) {
  const THls c = RadialRainbowHls(q, P, moire, rainbow, THls{pH, pL, pS});
  memo.ToRGB(c.h, c.l, c.s);
}

// The rainbow of a glint pixel at the term u, from the base colour `base`:
// saturated and shifted in hue with u.
__attribute__((always_inline)) inline THls GlintRainbowHls(float u, float rainbow, THls base) {
  const float A = std::fabs(rainbow);
  float S = base.s + 2 * u * A;
  S = S > 240 ? 240 : S;
  S = S < 100 ? 100 : S;
  const float u4 = u / 4;
  float L = base.l - A * (u4 * u4);
  L = L < 120 ? 120 : L;
  const float H = base.h + rainbow * (u4 * u4);
  return THls{static_cast<int>(H), static_cast<int>(L), static_cast<int>(S)};
}

// The same rebuilt from the base pH, pL, pS into pR, pG, pB.
inline void GlintRainbow(float u, float rainbow, THlsMemo& memo) {
  const THls c = GlintRainbowHls(u, rainbow, THls{pH, pL, pS});
  memo.ToRGB(c.h, c.l, c.s);
}

// The same turned by _Rainbow, converted at every call.
inline void GlintRainbow(float u) {
  const THls c = GlintRainbowHls(u, _Rainbow, THls{pH, pL, pS});
  HLS2RGB(c.h, c.l, c.s, pR, pG, pB);
}

// Walks the square of offsets -R..R-1 (rows, then columns) around (x, y):
// row(j, i0, i1) for the offsets i0 to i1 of row j whose pixels trunc(x + i),
// trunc(y + j) lie in the frame, row after row, then pixel(i, j) once more
// for the last offset of the whole walk that lies on the disc
// (inside(dist)), when its pixel lies outside.
template <class TInside, class TRow, class TPixel>
inline void WalkDiscRows(float x, float y, int R, TInside inside, TRow row, TPixel pixel) {
  int i0, i1, j0, j1;
  ClipRange([&](int i) { return TruncInt(x + i); }, -R, R - 1, _width, TruncInt(-x), TruncInt(_width - x), i0, i1);
  ClipRange([&](int j) { return TruncInt(y + j); }, -R, R - 1, _height, TruncInt(-y), TruncInt(_height - y), j0,
            j1);
  if (i0 <= i1)
    for (int j = j0; j <= j1; ++j) row(j, i0, i1);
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

// ---- A disc shaded a run of pixels at a time ------------------------------------
// The values and colours of a run of a row are computed first, in a loop
// that reads only the primitive's own copy of its state (so that the
// compiler can vectorise it), then composited pixel by pixel in walk order.

constexpr int kRadialRun = 64;

// A run's loop, compiled for the widest vectors the machine has as well as
// for the baseline, and not inlined, so that it reads only its own copy of
// the primitive's state.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define RADIAL_RUN_LOOP __attribute__((target_clones("avx2", "default"), noinline))
#else
#define RADIAL_RUN_LOOP __attribute__((noinline))
#endif

// How a pixel's colour comes: the primitive's colour itself, one RGB per
// pixel, or one HLS per pixel for the rainbow.
enum TRadialColour { kSolidColour, kRgbColour, kHlsColour };

// A run's pixels, one array per field: on the shape or not, the value, and
// the RGB or HLS of the colour.
struct TRadialRun {
  float value[kRadialRun];
  unsigned char on[kRadialRun];
  int c0[kRadialRun], c1[kRadialRun], c2[kRadialRun];
};

// The disc of radius R around (x, y), walked as WalkDiscRows walks it: for
// each run, run(i0, n, j, out) shades offsets i0 .. i0 + n - 1 of row j;
// the pixels on the shape are composited through sink in colours of Kind
// (solid is the primitive's colour); last(out, m) is told the last pixel
// on the shape of every run, in walk order.
template <TRadialColour Kind, class TSink, class TInside, class TRunFn, class TLast>
inline void ShadeDisc(float x, float y, int R, TInside inside, TSink sink, pixel_sink::TColour solid, THlsMemo& memo,
                      TRunFn run, TLast last) {
  TRadialRun out;
  auto composite = [&](int n, int Y, auto X) __attribute__((always_inline)) {
    int lastOn = -1;
    for (int m = 0; m < n; ++m) {
      if (!out.on[m]) continue;
      lastOn = m;
      const float v = out.value[m];
      if (!(v > 0)) continue;
      pixel_sink::TColour colour = solid;
      if (Kind == kHlsColour)
        colour = memo.Convert(out.c0[m], out.c1[m], out.c2[m]);
      else if (Kind == kRgbColour)
        colour = pixel_sink::TColour{out.c0[m], out.c1[m], out.c2[m]};
      sink.Put(X(m), Y, v, colour);
    }
    if (lastOn >= 0) last(out, lastOn);
  };
  WalkDiscRows(
      x, y, R, inside,
      [&](int j, int i0, int i1) {
        const int Y = TruncInt(y + j);
        for (int a = i0; a <= i1; a += kRadialRun) {
          const int n = i1 - a + 1 < kRadialRun ? i1 - a + 1 : kRadialRun;
          run(a, n, j, out);
          composite(n, Y, [&](int m) { return TruncInt(x + (a + m)); });
        }
      },
      [&](int i, int j) {
        run(i, 1, j, out);
        composite(1, TruncInt(y + j), [&](int) { return TruncInt(x + i); });
      });
}

// The colour a disc leaves in pR, pG, pB: that of its last pixel on the
// shape, (c0, c1, c2) as its kind has it.
inline void LeaveColour(TRadialColour kind, int c0, int c1, int c2, THlsMemo& memo) {
  if (kind == kHlsColour)
    memo.ToRGB(c0, c1, c2);
  else if (kind == kRgbColour)
    pR = c0, pG = c1, pB = c2;
}

// Calls f with kind as a compile-time constant.
template <class F>
__attribute__((always_inline)) inline void WithColourKind(TRadialColour kind, F&& f) {
  if (kind == kHlsColour)
    f(std::integral_constant<TRadialColour, kHlsColour>());
  else if (kind == kRgbColour)
    f(std::integral_constant<TRadialColour, kRgbColour>());
  else
    f(std::integral_constant<TRadialColour, kSolidColour>());
}

}  // namespace radial_shape
