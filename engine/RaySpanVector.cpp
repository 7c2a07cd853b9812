/*
 * Shades and composites a row of ray pixels eight at a time with AVX2, as a counterpart to the
 * scalar code of RayShading.h and PixelSink.h. Shade turns a run of columns into values and, with
 * the rainbow on, RGB colours; Composite then blends such arrays into the frame under a mix mode;
 * HlsToRgb converts colours alone. The float expressions keep the scalar order of operations,
 * because a regrouped sum or product could round to another pixel. Enabled must be asked first:
 * without the vector path Shade and Composite have empty bodies, and with it their instructions
 * need a processor that has AVX2.
 */
#include "RaySpanVector.h"

#include <atomic>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RenderState.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RAY_SPAN_VECTOR 1
#endif

namespace ray_span_vector {

namespace {

// A switch on top of the processor test. Relaxed access suffices because the flag publishes no
// other data.
std::atomic<bool> _Enabled{true};

bool Present() {
#if defined(RAY_SPAN_VECTOR)
  // Asked once and kept, since the answer cannot change while the program runs.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

}  // namespace

bool Enabled() { return Present() && _Enabled.load(std::memory_order_relaxed); }

// Switching on does not force the vector path: Enabled stays false where Present is false.
void SetEnabled(bool on) { _Enabled.store(on, std::memory_order_relaxed); }

#if defined(RAY_SPAN_VECTOR)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

typedef __m256 F;
typedef __m256i I;

inline F Set(float v) { return _mm256_set1_ps(v); }
inline I SetI(int v) { return _mm256_set1_epi32(v); }
inline F Add(F a, F b) { return _mm256_add_ps(a, b); }
inline F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
inline F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
inline F Div(F a, F b) { return _mm256_div_ps(a, b); }
// a < b, a > b: false when either is NaN, as the scalar comparisons.
inline F Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
inline F Greater(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
// blendv takes the operands as no, yes, mask and looks only at each lane's sign bit; the
// comparisons fill a lane with ones or zeros, so they fit as masks.
inline F Select(F mask, F yes, F no) { return _mm256_blendv_ps(no, yes, mask); }
// Selects byte by byte, so a mask must be uniform over its whole 32-bit lane.
inline I SelectI(I mask, I yes, I no) { return _mm256_blendv_epi8(no, yes, mask); }
inline F Negate(F a) { return _mm256_xor_ps(a, Set(-0.0f)); }
inline F Int(I v) { return _mm256_cvtepi32_ps(v); }
// Rounds toward zero as a cast to int does; NaN and numbers too large for an int become the
// smallest int, which InRange then refuses.
inline I Trunc(F v) { return _mm256_cvttps_epi32(v); }

// (float)(a - d) with a promoted to double, lane by lane.
inline F MinusDouble(F a, double d) {
  // The offsets are doubles, so the scalar code subtracts in double and rounds once to float.
  // Eight floats widen to two registers of four doubles, hence the two halves.
  const __m256d dd = _mm256_set1_pd(d);
  const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(a)), dd));
  const __m128 hi = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)), dd));
  return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// The three lines of the ray, each coefficient repeated over all eight lanes. Distance takes b *
// py ready made, since it is the same for a whole row.
struct TLines {
  F a[3], b[3], c[3], len[3];
};

// TRayShading::Distance: |a px + b py + c| / len, the sign flipped as the
// scalar form flips it (a negative zero stays).
inline F Distance(const TLines& lines, int k, F px, F bpy) {
  const F d = Add(Add(Mul(lines.a[k], px), bpy), lines.c[k]);
  return Div(Select(Less(d, Set(0)), Negate(d), d), lines.len[k]);
}

// n / d for non-negative n below 2^21 and d 40 or 240: (n + 0.5) / d lies at
// least 0.5 / d from a whole number, more than the two roundings can move it.
inline I Quotient(I n, float reciprocal) { return Trunc(Mul(Add(Int(n), Set(0.5f)), Set(reciprocal))); }
// Reciprocals for Quotient, whose added half keeps exact multiples from falling short: 480 gives
// 480.5 / 240, about 2.002, and truncates to 2, where a bare product rounded just under 2 would
// give 1.
constexpr float k1Over240 = 1.0f / 240;
constexpr float k1Over40 = 1.0f / 40;

// Brings the hue into 0 to 240, then reads a trapezoid: rising from m1 to m2 below 40, m2 up to
// 119, falling back up to 159, m1 beyond. For example hue -80 becomes 160 and yields m1.
inline I HueToRgb(I m1, I m2, I hue) {
  // hue < 0: hue % 240 + 240; hue > 240: (hue - 240) % 240.
  const I negative = _mm256_cmpgt_epi32(SetI(0), hue);
  const I above = _mm256_cmpgt_epi32(hue, SetI(240));
  // Lanes already in 0 to 240 get a meaningless a and rest here; the selection two lines down
  // keeps their original hue.
  const I a = SelectI(negative, _mm256_sub_epi32(SetI(0), hue), _mm256_sub_epi32(hue, SetI(240)));
  const I rest = _mm256_sub_epi32(a, _mm256_mullo_epi32(Quotient(a, k1Over240), SetI(240)));
  hue = SelectI(negative, _mm256_sub_epi32(SetI(240), rest), SelectI(above, rest, hue));
  const I spread = _mm256_sub_epi32(m2, m1);
  // The added 20 is half the divisor 40, so the slope is rounded to nearest.
  const I rising = _mm256_add_epi32(m1, Quotient(_mm256_add_epi32(_mm256_mullo_epi32(spread, hue), SetI(20)), k1Over40));
  // Above hue 160 this product is negative and outside Quotient's domain; those lanes are replaced
  // by m1 below.
  const I falling = _mm256_add_epi32(
      m1, Quotient(_mm256_add_epi32(_mm256_mullo_epi32(spread, _mm256_sub_epi32(SetI(160), hue)), SetI(20)), k1Over40));
  // Later selections override earlier ones, so the bounds must go from high to low: hue 30 is
  // first given m2 as below 120, then the rising value as below 40.
  I out = falling;
  out = SelectI(_mm256_cmpgt_epi32(hue, SetI(159)), m1, out);
  out = SelectI(_mm256_cmpgt_epi32(SetI(120), hue), m2, out);
  out = SelectI(_mm256_cmpgt_epi32(SetI(40), hue), rising, out);
  return out;
}

// Scales 0..240 to 0..255, rounded to nearest by the 120: 120 becomes 30720 / 240 = 128.
inline I Channel(I m1, I m2, I hue) {
  return Quotient(_mm256_add_epi32(_mm256_mullo_epi32(HueToRgb(m1, m2, hue), SetI(255)), SetI(120)), k1Over240);
}

// Lanes whose triple the vector conversion holds for.
inline bool InRange(I h, I l, I s) {
  // Lightness and saturation within 0..240 keep the products non-negative and small; a hue within
  // 2^20, even shifted by 80, stays below Quotient's limit of 2^21.
  const I bad = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpgt_epi32(SetI(0), l), _mm256_cmpgt_epi32(l, SetI(240))),
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(SetI(0), s), _mm256_cmpgt_epi32(s, SetI(240))),
                      _mm256_or_si256(_mm256_cmpgt_epi32(SetI(-(1 << 20)), h), _mm256_cmpgt_epi32(h, SetI(1 << 20)))));
  return _mm256_testz_si256(bad, bad) != 0;
}

// m2 and m1 are the highest and lowest channel on the 0..240 scale, and red and blue read the hue
// 80 to either side of green. For h 0, l 120, s 240, m2 is 240 and m1 is 0; the hues 80, 0 and 160
// then give 255, 0, 0.
inline void HlsToRgb8(I h, I l, I s, I& r, I& g, I& b) {
  // Grey is truncated where Channel rounds: lightness 120 gives 127 here, not 128.
  const I grey = Quotient(_mm256_mullo_epi32(l, SetI(255)), k1Over240);
  const I low = Quotient(_mm256_add_epi32(_mm256_mullo_epi32(l, _mm256_add_epi32(SetI(240), s)), SetI(120)), k1Over240);
  const I high = _mm256_sub_epi32(
      _mm256_add_epi32(l, s), Quotient(_mm256_add_epi32(_mm256_mullo_epi32(l, s), SetI(120)), k1Over240));
  const I m2 = SelectI(_mm256_cmpgt_epi32(l, SetI(120)), high, low);
  const I m1 = _mm256_sub_epi32(_mm256_add_epi32(l, l), m2);
  const I zero = _mm256_cmpeq_epi32(s, SetI(0));
  r = SelectI(zero, grey, Channel(m1, m2, _mm256_add_epi32(h, SetI(80))));
  g = SelectI(zero, grey, Channel(m1, m2, h));
  b = SelectI(zero, grey, Channel(m1, m2, _mm256_sub_epi32(h, SetI(80))));
}

// Eight triples at h, l, s into r, g, b: by vectors when they are in range.
inline void Convert8(I h, I l, I s, int* r, int* g, int* b) {
  if (InRange(h, l, s)) {
    I vr, vg, vb;
    HlsToRgb8(h, l, s, vr, vg, vb);
    _mm256_storeu_si256(reinterpret_cast<I*>(r), vr);
    _mm256_storeu_si256(reinterpret_cast<I*>(g), vg);
    _mm256_storeu_si256(reinterpret_cast<I*>(b), vb);
    return;
  }
  // One lane out of range sends the whole group through the scalar HLS2RGB. The aligned stores
  // need the 32-byte alignment.
  alignas(32) int hh[8], ll[8], ss[8];
  _mm256_store_si256(reinterpret_cast<I*>(hh), h);
  _mm256_store_si256(reinterpret_cast<I*>(ll), l);
  _mm256_store_si256(reinterpret_cast<I*>(ss), s);
  for (int k = 0; k < 8; ++k) HLS2RGB(hh[k], ll[k], ss[k], r[k], g[k], b[k]);
}

// The profile and the rainbow's HLS of eight pixels, as TRayShading::At.
template <unsigned char Mode, bool Rainbow>
inline F Profile(const TInputs& in, const TLines& lines, F px, const F bpy[3], I& hOut, I& lOut, I& sOut) {
  const F one = Set(1);
  // A zero length or width can produce NaN here; it passes through the profiles' comparisons and
  // ends as intensity 0 in ShadeRun.
  const F d0 = Div(Distance(lines, 0, px, bpy[0]), Set(in.length));
  const F d1 = Div(Distance(lines, 1, px, bpy[1]), Set(in.width1));
  const F g = Sub(one, Mul(Set(in.fade), d0));
  F p;
  switch (Mode) {
    case 0: {
      // The profile narrows along the ray: q reaches 0 at d1 = 1 where d0 is 0, but already at d1
      // = 1 / 1.9, about 0.53, where d0 is 1.
      const F t = Mul(d1, Add(Mul(Set(0.9f), d0), one));
      const F tt = Mul(t, t);
      const F q = Select(Greater(tt, one), Set(0), Sub(one, tt));
      p = Mul(Mul(Mul(q, q), g), g);
      break;
    }
    case 1: {
      const F e = Mul(Set(in.fade1), d0);
      // Negative far from the axis; the clamp in ShadeRun turns that into 0.
      p = Sub(one, Mul(Set(2), Add(Mul(e, e), Mul(d1, d1))));
      break;
    }
    case 2:
    case 4: {
      const F f = Mul(g, g);
      p = Mul(_mm256_sqrt_ps(Add(Add(Mul(Set(0.5f), d1), f), Set(0.25f))), f);
      break;
    }
    case 3: {
      const F f = Mul(g, g);
      p = Mul(Sub(Add(Mul(d1, d1), Mul(f, f)), Set(0.1f)), f);
      p = Select(Less(p, Set(0)), Set(0), p);
      p = Select(Greater(p, one), one, p);
      break;
    }
    default: {  // 20 and 21
      const F f = Mul(g, g);
      // Beyond the width rest is negative, so it is raised to 0 before the root, which would
      // otherwise give NaN.
      const F rest = Sub(one, d1);
      p = Mul(_mm256_sqrt_ps(Select(Greater(rest, Set(0)), rest, Set(0))), Add(f, Set(0.75f)));
      break;
    }
  }
  // Without the rainbow hOut, lOut and sOut are left unwritten, and the caller must not read them.
  if (!Rainbow) return p;
  const F A = Set(in.amount), R = Set(in.signedAmount);
  const F s = Int(SetI(in.s)), l = Int(SetI(in.l)), h = Int(SetI(in.h));
  // How far d0 lies past the rainbow's start, 0 before it: with an offset of 0.3, d0 = 0.5 gives
  // 0.2 and d0 = 0.1 gives 0.
  auto along = [&]() {
    const F t = MinusDouble(d0, in.offset);
    return Select(Less(t, Set(0)), Set(0), t);
  };
  F S, L, H;
  switch (Mode) {
    case 0: {
      const F t = along();
      S = Add(s, Mul(Mul(Set(2), t), A));
      L = Sub(l, Mul(Mul(Mul(Set(4), t), t), A));
      H = Add(h, Mul(Mul(R, t), t));
      break;
    }
    case 1:
    case 4: {
      const F t = Div(Distance(lines, 2, px, bpy[2]), Set(in.length));
      S = Add(s, Mul(Mul(Set(5), t), A));
      L = Sub(l, Mul(Mul(Set(0.5f), t), A));
      H = Add(h, Mul(R, t));
      break;
    }
    case 2: {
      const F t = along();
      S = Add(s, Mul(Mul(Set(5), t), A));
      L = Sub(l, Mul(Mul(Mul(Set(0.5f), t), t), A));
      H = Add(h, Mul(Mul(R, t), t));
      break;
    }
    case 3: {
      const F t = along();
      S = Add(s, Mul(Mul(Set(2), t), A));
      L = Sub(l, Mul(Mul(Set(4), t), A));
      H = Add(h, Mul(R, t));
      break;
    }
    default: {  // 20 and 21
      const F across =
          Mode == 20 ? d1 : Div(Distance(lines, 2, px, bpy[2]), Set(in.width1));
      // The root is taken in float and only the subtraction in double, as in TRayShading::At.
      F t = MinusDouble(_mm256_sqrt_ps(across), in.offset2);
      t = Select(Less(t, Set(0)), Set(0), t);
      S = Add(s, Mul(Mul(Set(0.5f), t), A));
      L = Sub(l, Mul(Mul(Mul(Set(2.5f), t), t), A));
      H = Add(h, Mul(Mul(Mul(Set(0.5f), R), t), t));
      break;
    }
  }
  // Saturation gets no lower bound and lightness no upper one, as in the scalar code; Convert8
  // tests the range itself.
  S = Select(Greater(S, Set(240)), Set(240), S);
  L = Select(Less(L, Set(120)), Set(120), L);
  hOut = Trunc(H);
  lOut = Trunc(L);
  sOut = Trunc(S);
  return p;
}

// Works in whole groups, so the output arrays need room up to the next multiple of eight: n = 10
// writes entries 0 to 15. The colours are written only with the rainbow.
template <unsigned char Mode, bool Rainbow, bool Dims>
void ShadeRun(const TInputs& in, int x0, int n, float py, float value, float* v, int* r, int* g, int* b) {
  TLines lines;
  F bpy[3];
  for (int k = 0; k < 3; ++k) {
    lines.a[k] = Set(in.line[k][0]);
    lines.b[k] = Set(in.line[k][1]);
    lines.c[k] = Set(in.line[k][2]);
    lines.len[k] = Set(in.line[k][3]);
    bpy[k] = Mul(lines.b[k], Set(py));
  }
  const I lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int j = 0; j < n; j += 8) {
    // The column is summed as an integer and then converted, as the scalar loop does, so no
    // rounding error builds up along the run.
    const F px = Int(_mm256_add_epi32(SetI(x0 + j), lane));
    I h, l, s;
    F p = Profile<Mode, Rainbow>(in, lines, px, bpy, h, l, s);
    if (Rainbow) {
      Convert8(h, l, s, r + j, g + j, b + j);
      if (Dims) {
        // Read back from the arrays because Convert8 may have filled them by either route. The
        // weight follows the larger of |r - b| and g: (200, 100, 50) gives 150 and k = (150 / 255
        // + 1) / 2, about 0.79.
        const I R = _mm256_loadu_si256(reinterpret_cast<const I*>(r + j));
        const I G = _mm256_loadu_si256(reinterpret_cast<const I*>(g + j));
        const I B = _mm256_loadu_si256(reinterpret_cast<const I*>(b + j));
        const I m = _mm256_max_epi32(_mm256_abs_epi32(_mm256_sub_epi32(R, B)), G);
        const F k = Mul(Add(Div(Int(m), Set(255.0f)), Set(1)), Set(0.5f));
        p = Mul(p, Select(Less(k, Set(1)), k, Set(1)));
      }
    }
    F w = Mul(p, Set(in.transparency));
    // The comparison is false for NaN, so NaN becomes 0 as well. This clamp has to come before the
    // multiplication by value, which sets the scale of the result.
    w = Select(Greater(w, Set(0)), w, Set(0));
    w = Select(Greater(w, Set(1)), Set(1), w);
    _mm256_storeu_ps(v + j, Mul(w, Set(value)));
  }
}

typedef void (*TRunFn)(const TInputs&, int, int, float, float, float*, int*, int*, int*);

// Dims counts only with the rainbow, since without it there are no per-pixel colours to dim by.
template <unsigned char Mode>
TRunFn RunOf(bool rainbow, bool dims) {
  if (!rainbow) return ShadeRun<Mode, false, false>;
  return dims ? ShadeRun<Mode, true, true> : ShadeRun<Mode, true, false>;
}

}  // namespace

// Shades n columns from x0 of row py; n may be at most kRun, the size of the scratch arrays.
// Without the rainbow r, g and b are left untouched.
void Shade(const TInputs& in, int x0, int n, float py, float value, float* v, int* r, int* g, int* b) {
  // Whole groups of eight are computed: the lanes past n land in scratch.
  alignas(32) float vs[kRun + 8];
  alignas(32) int rs[kRun + 8], gs[kRun + 8], bs[kRun + 8];
  TRunFn run;
  // The profile is chosen once per run. A mode not listed is drawn as 21, whereas TRayShading::At
  // gives such a mode 0, so callers must pass only the listed profiles.
  switch (in.mode) {
    case 0: run = RunOf<0>(in.rainbow, in.dims); break;
    case 1: run = RunOf<1>(in.rainbow, in.dims); break;
    case 2: run = RunOf<2>(in.rainbow, in.dims); break;
    case 3: run = RunOf<3>(in.rainbow, in.dims); break;
    case 4: run = RunOf<4>(in.rainbow, in.dims); break;
    case 20: run = RunOf<20>(in.rainbow, in.dims); break;
    default: run = RunOf<21>(in.rainbow, in.dims); break;
  }
  run(in, x0, n, py, value, vs, rs, gs, bs);
  // Only n entries are copied, so the caller's arrays need no padding.
  for (int j = 0; j < n; ++j) v[j] = vs[j];
  if (in.rainbow)
    for (int j = 0; j < n; ++j) r[j] = rs[j], g[j] = gs[j], b[j] = bs[j];
}

namespace {

// ---- The composite, eight pixels at a time ----------------------------------

template <bool Deep>
struct TPixels8;

// 8-bit pixels: one 32-bit lane each, alpha in its low byte.
template <>
struct TPixels8<false> {
  typedef unsigned char T;
  static constexpr float M = 255.0f;
  static void Load(const T* p, I ch[4]) {
    const I v = _mm256_loadu_si256(reinterpret_cast<const I*>(p));
    const I byte = SetI(0xFF);
    ch[0] = _mm256_and_si256(v, byte);
    ch[1] = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
    ch[2] = _mm256_and_si256(_mm256_srli_epi32(v, 16), byte);
    ch[3] = _mm256_srli_epi32(v, 24);
  }
  // The masks keep a number wider than a byte from spilling into the neighbouring channel; for the
  // top channel the shift itself drops the excess.
  static void Store(T* p, const I ch[4]) {
    const I byte = SetI(0xFF);
    const I v = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(ch[0], byte), _mm256_slli_epi32(_mm256_and_si256(ch[1], byte), 8)),
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(ch[2], byte), 16), _mm256_slli_epi32(ch[3], 24)));
    _mm256_storeu_si256(reinterpret_cast<I*>(p), v);
  }
  // Lanes in pixel order.
  static I Order(I v) { return v; }
  static F Order(F v) { return v; }
  static F Colour(I p) { return Int(p); }
  static F Fraction(F v) { return Div(v, Set(255.0f)); }
  static F ColourTimes(I p, F a) { return Mul(Int(p), a); }
  static I StoreColour(I p) { return p; }  // its low byte is stored
  static F CutFraction(I alpha) { return Div(Int(alpha), Set(255.0f)); }
  // The alpha is divided first and then multiplied, while the 16-bit form multiplies first; the
  // order decides the rounding.
  static F Cut(F v, I alpha) { return Mul(v, CutFraction(alpha)); }
};

// 16-bit pixels: two registers of four; the channels come out with the
// pixels in the order 0, 1, 4, 5, 2, 3, 6, 7, which Order gives the values.
template <>
struct TPixels8<true> {
  typedef uint16_t T;
  static constexpr float M = 32768.0f;
  // The shuffle works within each 128-bit half, which is where the order 0, 1, 4, 5, 2, 3, 6, 7
  // comes from.
  static I Evens(I a, I b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  static I Odds(I a, I b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  // A pixel fills two 32-bit lanes, alpha with red and green with blue, so even lanes hold the
  // first pair and odd lanes the second. Sixteen channels further on lie the next four pixels.
  static void Load(const T* p, I ch[4]) {
    const I v0 = _mm256_loadu_si256(reinterpret_cast<const I*>(p));
    const I v1 = _mm256_loadu_si256(reinterpret_cast<const I*>(p + 16));
    const I low = SetI(0xFFFF);
    const I lo0 = _mm256_and_si256(v0, low), lo1 = _mm256_and_si256(v1, low);
    const I hi0 = _mm256_srli_epi32(v0, 16), hi1 = _mm256_srli_epi32(v1, 16);
    ch[0] = Evens(lo0, lo1);
    ch[2] = Odds(lo0, lo1);
    ch[1] = Evens(hi0, hi1);
    ch[3] = Odds(hi0, hi1);
  }
  // Interleaving within the halves undoes the order that Load produced: the low unpack yields
  // pixels 0 to 3 and the high one 4 to 7, with no further permutation.
  static void Store(T* p, const I ch[4]) {
    const I low = SetI(0xFFFF);
    const I ar = _mm256_or_si256(_mm256_and_si256(ch[0], low), _mm256_slli_epi32(ch[1], 16));  // A | R << 16
    const I gb = _mm256_or_si256(_mm256_and_si256(ch[2], low), _mm256_slli_epi32(ch[3], 16));  // G | B << 16
    _mm256_storeu_si256(reinterpret_cast<I*>(p), _mm256_unpacklo_epi32(ar, gb));
    _mm256_storeu_si256(reinterpret_cast<I*>(p + 16), _mm256_unpackhi_epi32(ar, gb));
  }
  static I Order(I v) { return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)); }
  static F Order(F v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)); }
  // Scales 0..255 to 0..32768: 255 gives 32768 and 128 gives 16448.25, truncated when stored.
  static F Colour(I p) { return Div(Mul(Int(p), Set(32768.0f)), Set(255.0f)); }
  static F Fraction(F v) { return Mul(v, Set(pixel_sink::kFraction16)); }
  static F ColourTimes(I p, F a) { return Mul(Int(p), Mul(a, Set(pixel_sink::k8To16))); }
  static I StoreColour(I p) { return Trunc(Colour(p)); }  // its low 16 bits are stored
  static F Cut(F v, I alpha) { return Mul(Mul(v, Int(alpha)), Set(pixel_sink::kFraction16)); }
};

inline F Min(F a, F b) { return Select(Less(a, b), a, b); }  // a < b ? a : b
inline F Max(F a, F b) { return Select(Greater(a, b), a, b); }  // a > b ? a : b
// (int) c clamped to M and stored in a channel of M's depth, as
// pixel_sink::ClampStore: a negative number (of a colour outside 0..255)
// keeps the low bits that the channel would.
inline I ClampStore(F c, float M) {
  // Masked here and not only in Store, because Brightest compares the channels as they will be
  // stored: -3 counts as 253 at 8 bits.
  return _mm256_and_si256(_mm256_min_epi32(Trunc(c), SetI(static_cast<int>(M))), SetI(M > 255 ? 0xFFFF : 0xFF));
}
inline I Brightest(const I ch[4]) { return _mm256_max_epi32(_mm256_max_epi32(ch[1], ch[2]), ch[3]); }

// The input's alpha under eight pixels of row y from column x, transparent
// outside the input layer; ordered as the output's channels.
template <bool Deep>
inline I InputAlpha(int x, int y) {
  typedef TPixels8<Deep> P;
  alignas(32) int alpha[8];
  // Read pixel by pixel, as each column may lie inside or outside the input layer.
  for (int k = 0; k < 8; ++k) alpha[k] = pixel_sink::TDepth<Deep>::InputAlpha(x + k, y);
  return P::Order(_mm256_load_si256(reinterpret_cast<const I*>(alpha)));
}

// Blends whole groups of eight and ignores a remainder. Nothing is clipped, so every column must
// lie inside the frame. Colours come from r, g and b, or from rgb for all pixels when r is null.
template <bool Deep, unsigned char Mode>
void CompositeRun(int x0, int n, int y, const float* v, const int* r, const int* g, const int* b, const int rgb[3]) {
  typedef TPixels8<Deep> P;
  typedef typename P::T T;
  const float Mf = P::M;
  const F M = Set(Mf);
  // The row step is added to a pointer to channels, so it counts channels and not bytes.
  T* row = pixel_sink::TDepth<Deep>::Frame() + static_cast<ptrdiff_t>(y) * _rowbytes;
  for (int j = 0; j + 8 <= n; j += 8) {
    T* px = row + static_cast<ptrdiff_t>(x0 + j) * 4;
    F value = P::Order(_mm256_loadu_ps(v + j));
    I k[3];
    if (r) {
      k[0] = P::Order(_mm256_loadu_si256(reinterpret_cast<const I*>(r + j)));
      k[1] = P::Order(_mm256_loadu_si256(reinterpret_cast<const I*>(g + j)));
      k[2] = P::Order(_mm256_loadu_si256(reinterpret_cast<const I*>(b + j)));
    } else {
      k[0] = SetI(rgb[0]), k[1] = SetI(rgb[1]), k[2] = SetI(rgb[2]);
    }
    F write = Greater(value, Set(0));
    // Skips the group when no lane has a positive value, sparing the load and the store.
    if (_mm256_testz_ps(write, write)) continue;
    I ch[4], out[4];
    P::Load(px, ch);
    const bool cut = Mode == 10 || Mode == 20 || Mode == 31;
    if (cut && _CutAlpha) value = P::Cut(value, InputAlpha<Deep>(x0 + j, y));
    // Only mode 10 drops pixels whose value the cut brought to 0. Modes 20 and 31 still write
    // them, so mode 20 resets their alpha to the brightest channel.
    if (Mode == 10) write = _mm256_and_ps(write, Greater(value, Set(0)));
    switch (Mode) {
      case 0:
      case 10: {  // over
        value = Min(value, M);
        const F a0 = Int(ch[0]);
        const F a = P::Fraction(value);
        const F rest = Sub(Set(1), a);
        // Over a pixel of alpha 0 the colour is stored unmixed, as its old colour must not show
        // through. Otherwise it is mixed: at 8 bits value 51 gives a = 0.2, and 200 over 100
        // becomes 40 + 80 = 120.
        F outright = _mm256_castsi256_ps(_mm256_cmpeq_epi32(ch[0], SetI(0)));
        // A full value at 16 bits also stores the colour directly. At 8 bits the blend already
        // does so, with a = 1 and rest = 0.
        const F full = Deep ? _mm256_cmp_ps(value, M, _CMP_EQ_OQ) : _mm256_setzero_ps();
        outright = _mm256_or_ps(outright, full);
        for (int c = 0; c < 3; ++c) {
          const I blended = Trunc(Add(P::ColourTimes(k[c], a), Mul(rest, Int(ch[c + 1]))));
          out[c + 1] = SelectI(_mm256_castps_si256(outright), P::StoreColour(k[c]), blended);
        }
        out[0] = SelectI(_mm256_castps_si256(full), SetI(static_cast<int>(Mf)), Trunc(Max(value, a0)));
        break;
      }
      case 1: {
        value = Min(value, M);
        const F a = P::Fraction(value);
        for (int c = 0; c < 3; ++c) out[c + 1] = ClampStore(Add(Int(ch[c + 1]), Mul(P::Colour(k[c]), a)), Mf);
        out[0] = ClampStore(Add(Int(ch[0]), value), Mf);
        break;
      }
      case 2:
      case 20: {
        F a = P::Fraction(value);
        a = Select(Greater(a, Set(1)), Set(1), a);
        for (int c = 0; c < 3; ++c) out[c + 1] = ClampStore(Max(Mul(P::Colour(k[c]), a), Int(ch[c + 1])), Mf);
        // The old alpha is discarded: it becomes the brightest of the new colour channels, even if
        // that is lower.
        out[0] = Brightest(out);
        break;
      }
      case 3:
      case 4: {
        value = Min(value, M);
        // The colour is added at full strength; the value goes into the alpha alone.
        for (int c = 0; c < 3; ++c) out[c + 1] = ClampStore(Add(Int(ch[c + 1]), P::Colour(k[c])), Mf);
        out[0] = ClampStore(Add(Int(ch[0]), value), Mf);
        break;
      }
      case 5: {
        // Here the value decides only whether the pixel is written; its size has no effect.
        for (int c = 0; c < 3; ++c) out[c + 1] = ClampStore(Add(Int(ch[c + 1]), P::Colour(k[c])), Mf);
        out[0] = _mm256_max_epi32(ch[0], Brightest(out));
        break;
      }
      default: {  // 21 and 31
        value = Min(value, M);
        const F a = P::Fraction(value);
        const F a0 = Int(ch[0]);
        for (int c = 0; c < 3; ++c) out[c + 1] = ClampStore(Max(Mul(P::Colour(k[c]), a), Int(ch[c + 1])), Mf);
        // The new alpha is the largest of the old alpha, the value and the brightest new channel,
        // so it never falls.
        F alpha = Select(Greater(a0, value), a0, value);
        const F bright = Int(Brightest(out));
        alpha = Select(Greater(bright, alpha), bright, alpha);
        out[0] = Trunc(alpha);
        break;
      }
    }
    // Lanes without a value get their old channels back, yet all eight pixels are stored. Nothing
    // else may write to those pixels in the meantime, or its result could be overwritten.
    const I keep = _mm256_castps_si256(write);
    for (int c = 0; c < 4; ++c) out[c] = SelectI(keep, out[c], ch[c]);
    P::Store(px, out);
  }
}

template <bool Deep>
void CompositeOfMode(unsigned char mode, int x0, int n, int y, const float* v, const int* r, const int* g,
                     const int* b, const int rgb[3]) {
  // Modes 3 and 4 share one instantiation because their blend is the same; a mode not listed is
  // treated as 31.
  switch (mode) {
    case 0: CompositeRun<Deep, 0>(x0, n, y, v, r, g, b, rgb); break;
    case 1: CompositeRun<Deep, 1>(x0, n, y, v, r, g, b, rgb); break;
    case 2: CompositeRun<Deep, 2>(x0, n, y, v, r, g, b, rgb); break;
    case 3:
    case 4: CompositeRun<Deep, 3>(x0, n, y, v, r, g, b, rgb); break;
    case 5: CompositeRun<Deep, 5>(x0, n, y, v, r, g, b, rgb); break;
    case 10: CompositeRun<Deep, 10>(x0, n, y, v, r, g, b, rgb); break;
    case 20: CompositeRun<Deep, 20>(x0, n, y, v, r, g, b, rgb); break;
    case 21: CompositeRun<Deep, 21>(x0, n, y, v, r, g, b, rgb); break;
    default: CompositeRun<Deep, 31>(x0, n, y, v, r, g, b, rgb); break;
  }
}

}  // namespace

void Composite(unsigned char mode, int x0, int n, int y, const float* v, const int* r, const int* g, const int* b,
               const int rgb[3]) {
  // For n = 19 this is 16, leaving three pixels. They are not padded to a group, since that would
  // load and store pixels beyond the run, possibly outside the frame.
  const int whole = n / 8 * 8;
  if (_Deep)
    CompositeOfMode<true>(mode, x0, whole, y, v, r, g, b, rgb);
  else
    CompositeOfMode<false>(mode, x0, whole, y, v, r, g, b, rgb);
  // The last pixels, fewer than eight, one at a time.
  for (int j = whole; j < n; ++j) {
    // The same test as the vector mask; a NaN value is skipped too.
    if (!(v[j] > 0)) continue;
    const pixel_sink::TColour colour = r ? pixel_sink::TColour{r[j], g[j], b[j]} : pixel_sink::TColour{rgb[0], rgb[1], rgb[2]};
    pixel_sink::WithMixMode(mode, [&](auto m) {
      if (_Deep)
        pixel_sink::CompositeMode<true, decltype(m)::value>(x0 + j, y, v[j], colour);
      else
        pixel_sink::CompositeMode<false, decltype(m)::value>(x0 + j, y, v[j], colour);
    });
  }
}

// Writes exactly n colours, the remainder through the scalar HLS2RGB, so the arrays need no
// padding.
void HlsToRgb(const int* h, const int* l, const int* s, int n, int* r, int* g, int* b) {
  int j = 0;
  for (; j + 8 <= n; j += 8)
    Convert8(_mm256_loadu_si256(reinterpret_cast<const I*>(h + j)), _mm256_loadu_si256(reinterpret_cast<const I*>(l + j)),
             _mm256_loadu_si256(reinterpret_cast<const I*>(s + j)), r + j, g + j, b + j);
  for (; j < n; ++j) HLS2RGB(h[j], l[j], s[j], r[j], g[j], b[j]);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // no vector path here

// Writes nothing, so its outputs stay as they were; Enabled returns false in this build and
// callers must heed it.
void Shade(const TInputs&, int, int, float, float, float*, int*, int*, int*) {}
void Composite(unsigned char, int, int, int, const float*, const int*, const int*, const int*, const int[3]) {}

// Unlike the two above it does its full work without vectors, so it can be called whatever Enabled
// says in this build.
void HlsToRgb(const int* h, const int* l, const int* s, int n, int* r, int* g, int* b) {
  for (int j = 0; j < n; ++j) HLS2RGB(h[j], l[j], s[j], r[j], g[j], b[j]);
}

#endif

}  // namespace ray_span_vector
