/*
 * Writes single pixels and mixes the light layer with the input layer, in place over the light
 * layer. A mix is either recorded or run at once over all rows; MixWithOriginalRows then turns
 * depth and mode into template arguments, and MixFrame walks the rows. Within a row, MixSpan gives
 * the leading whole groups to a vector form and the rest to MixPixel. Both forms must agree bit
 * for bit, because where one hands over to the other depends on the processor and the row width.
 */
#include "PixelSink.h"

#include "FrameBands.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using pixel_sink::TDepth;

// While a frame is recorded the pixel takes its place on the tape, with the
// drawing state of the call; else it is written at once.
void SetPixel(int x, int y, float value) {
  if (frame_bands::Record(SetPixel, frame_bands::TExtent{y, y + 1, 1}, x, y, value)) return;
  SetPixelInline(x, y, value);
}

namespace {

// One pixel of the mix. Written without early exits so that the compiler can
// run several pixels at once; the arithmetic is the same either way.
template <bool Deep, unsigned char Mode>
inline void MixPixel(typename TDepth<Deep>::TChannel* out, const typename TDepth<Deep>::TChannel* in) {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  const float M = D::M;
  const int la = out[0];
  const int ia = in[0];
  const float a = D::Fraction(static_cast<float>(la));
  T mixed[4];
  if (Mode == 2) {
    const float rest = 1 - a;
    // With 8-bit light 200 at alpha 51 over input 100, a is 0.2 and the result is 40 + 80 = 120.
    for (int c = 1; c < 4; ++c)
      mixed[c] = pixel_sink::Store<T>(static_cast<float>(out[c]) * a + static_cast<float>(in[c]) * rest);
    mixed[0] = static_cast<T>(la > ia ? la : ia);
  } else if (Mode == 3) {
    // Premultiply the input by its alpha unless it is opaque (I x 1 is I).
    const float premultiply = ia < static_cast<int>(M) ? D::Fraction(static_cast<float>(ia)) : 1.0f;
    // The clamp must come before Store, which only truncates: a sum of 300 cast to a byte would
    // wrap to 44.
    for (int c = 1; c < 4; ++c) {
      float sum = static_cast<float>(in[c]) * premultiply + static_cast<float>(out[c]) * a;
      mixed[c] = pixel_sink::Store<T>(sum > M ? M : sum);
    }
    // Added as int, since two opaque 16-bit alphas make 65536, which no longer fits the channel
    // type.
    int alpha = la + ia;
    mixed[0] = static_cast<T>(alpha > static_cast<int>(M) ? static_cast<int>(M) : alpha);
  } else {
    for (int c = 0; c < 4; ++c) mixed[c] = out[c];
  }
  // A transparent light pixel gives the input pixel bit for bit.
  const bool copy = la == 0;
  // The copy also overrides modes 2 and 3: in mode 3, an input colour of 100 at alpha 128 would
  // otherwise come out premultiplied as 50. Alpha is overwritten here too, which is harmless
  // because la was read beforehand.
  for (int c = 0; c < 4; ++c) out[c] = copy ? in[c] : mixed[c];
}

}  // namespace

#if defined(__x86_64__)


// The vector mix: SSE2 on every x86-64, AVX2 where the processor has it.
namespace mix_sse2 {

// The SSE2 traits, four 32-bit lanes. MixVector.h is compiled against this and the AVX2 struct
// alike, so an operation added to one is needed in the other, with the same result per lane. Loads
// and stores are the unaligned kind, so a row may start at any address.
struct TVec {
  typedef __m128i I;
  typedef __m128 F;
  static constexpr int kLanes = 4;
  static I Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void Store(void* p, I v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static I Set(int v) { return _mm_set1_epi32(v); }
  static F Set(float v) { return _mm_set1_ps(v); }
  static I And(I a, I b) { return _mm_and_si128(a, b); }
  static I AndNot(I mask, I v) { return _mm_andnot_si128(mask, v); }
  static I Or(I a, I b) { return _mm_or_si128(a, b); }
  // Expects each mask lane to be all ones or all zeros, as the comparisons produce; a partial mask
  // would blend bits of both values.
  static I Select(I mask, I yes, I no) { return Or(And(mask, yes), AndNot(mask, no)); }
  static F Select(F mask, F yes, F no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }
  template <int N>
  static I Srl(I v) { return _mm_srli_epi32(v, N); }
  template <int N>
  static I Sll(I v) { return _mm_slli_epi32(v, N); }
  static I IsZero(I v) { return _mm_cmpeq_epi32(v, _mm_setzero_si128()); }
  // Byte k of every 32-bit lane, and a lane value 0..255 moved to byte k.
  template <int K>
  static I Byte(I v) { return K == 3 ? Srl<24>(v) : And(Srl<8 * K>(v), Set(0xFF)); }
  // Nothing is masked off, so a value above 255 would spill into the next channel's byte.
  template <int K>
  static I ToByte(I v) { return Sll<8 * K>(v); }
  static I Evens(I a, I b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  static I Odds(I a, I b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static I InterleaveLow(I a, I b) { return _mm_unpacklo_epi32(a, b); }
  static I InterleaveHigh(I a, I b) { return _mm_unpackhi_epi32(a, b); }
  static F Cvt(I v) { return _mm_cvtepi32_ps(v); }
  static I Cvtt(F v) { return _mm_cvttps_epi32(v); }
  static F Add(F a, F b) { return _mm_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm_div_ps(a, b); }
  static F Min(F a, F b) { return _mm_min_ps(a, b); }
  static F Max(F a, F b) { return _mm_max_ps(a, b); }
  static F Less(F a, F b) { return _mm_cmplt_ps(a, b); }
  static bool Any(F mask) { return _mm_movemask_ps(mask) != 0; }
  // A true division, as in the scalar form; multiplying by a rounded 1/255 could change the last
  // bit and, after truncation, the stored channel.
  static F Fraction8(I, F vf) { return Div(vf, Set(255.0f)); }
  // Whether the kLanes pixels at p all have alpha 0.
  template <typename T>
  static bool AllZeroAlpha(const T* p) {
    // An 8-bit pixel is one lane with alpha in its low byte. A 16-bit pixel fills two lanes with
    // alpha in the low half of the first, so only lanes 0 and 2 are tested.
    const I alpha = sizeof(T) == 1 ? Set(0xFF) : _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF);
    I any = And(Load(p), alpha);
    if (sizeof(T) == 2) any = Or(any, And(Load(p + 2 * kLanes), alpha));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF;
  }
};

#include "MixVector.h"

}  // namespace mix_sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace mix_avx2 {

// The AVX2 traits, eight lanes. Code in this namespace is compiled for AVX2 and would fault on a
// processor without it, so it may be entered only behind the check in MixSpan.
struct TVec {
  typedef __m256i I;
  typedef __m256 F;
  static constexpr int kLanes = 8;
  static I Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void Store(void* p, I v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static I Set(int v) { return _mm256_set1_epi32(v); }
  static F Set(float v) { return _mm256_set1_ps(v); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static I AndNot(I mask, I v) { return _mm256_andnot_si256(mask, v); }
  static I Or(I a, I b) { return _mm256_or_si256(a, b); }
  // The blend looks only at the top bit of each mask byte, which equals the SSE2 result for
  // all-ones or all-zeros lanes.
  static I Select(I mask, I yes, I no) { return _mm256_blendv_epi8(no, yes, mask); }
  static F Select(F mask, F yes, F no) { return _mm256_blendv_ps(no, yes, mask); }
  template <int N>
  static I Srl(I v) { return _mm256_srli_epi32(v, N); }
  template <int N>
  static I Sll(I v) { return _mm256_slli_epi32(v, N); }
  static I IsZero(I v) { return _mm256_cmpeq_epi32(v, _mm256_setzero_si256()); }
  // Byte moves by byte shuffles, which leave the arithmetic ports free. An
  // index with its top bit set gives a zero byte.
  template <int K>
  static I Byte(I v) {
    // For K = 2 and j = 1 this is 0x80808006: byte 6 goes to the bottom of the lane, the rest
    // become zero. The shuffle works within each 128-bit half, hence the same four indices twice.
    auto lane = [](unsigned j) { return static_cast<int>(0x80808000u | (K + 4 * j)); };
    return _mm256_shuffle_epi8(v, _mm256_setr_epi32(lane(0), lane(1), lane(2), lane(3), lane(0), lane(1), lane(2), lane(3)));
  }
  template <int K>
  static I ToByte(I v) {
    auto lane = [](unsigned j) {
      // The reverse move: for K = 1 and j = 2 it is 0x80800880, putting byte 8, the low byte of
      // lane 2, into byte 1 of that lane.
      return static_cast<int>((0x80808080u & ~(0xFFu << (8 * K))) | ((4 * j) << (8 * K)));
    };
    return _mm256_shuffle_epi8(v, _mm256_setr_epi32(lane(0), lane(1), lane(2), lane(3), lane(0), lane(1), lane(2), lane(3)));
  }
  // Within each 128-bit half, as the SSE2 forms: the order this gives is
  // undone by InterleaveLow and InterleaveHigh.
  static I Evens(I a, I b) {
    // For 16-bit pixels 0 to 7 the lanes come out as 0 1 4 5 | 2 3 6 7.
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  }
  static I Odds(I a, I b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static I InterleaveLow(I a, I b) { return _mm256_unpacklo_epi32(a, b); }
  static I InterleaveHigh(I a, I b) { return _mm256_unpackhi_epi32(a, b); }
  static F Cvt(I v) { return _mm256_cvtepi32_ps(v); }
  static I Cvtt(F v) { return _mm256_cvttps_epi32(v); }
  static F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  static F Min(F a, F b) { return _mm256_min_ps(a, b); }
  static F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static F Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static bool Any(F mask) { return _mm256_movemask_ps(mask) != 0; }
  static F Fraction8(I, F vf) { return Div(vf, Set(255.0f)); }
  template <typename T>
  static bool AllZeroAlpha(const T* p) {
    const I alpha = sizeof(T) == 1 ? Set(0xFF) : _mm256_set_epi32(0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF);
    I any = And(Load(p), alpha);
    if (sizeof(T) == 2) any = Or(any, And(Load(p + 2 * kLanes), alpha));
    return _mm256_testz_si256(any, any) != 0;
  }
};

#include "MixVector.h"

}  // namespace mix_avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

namespace {

// Of 21 pixels, AVX2 takes 16 and leaves 5 to MixPixel; SSE2 takes 20 and leaves 1.
template <bool Deep, unsigned char Mode>
inline void MixSpan(typename TDepth<Deep>::TChannel* out, const typename TDepth<Deep>::TChannel* in, int count) {
  int x = 0;
#if defined(__x86_64__)
  // Static, so the processor is queried once per instantiation and not for every row.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  x = avx2 ? mix_avx2::MixVector<Deep, Mode>(out, in, count) : mix_sse2::MixVector<Deep, Mode>(out, in, count);
#endif
  for (; x < count; ++x) MixPixel<Deep, Mode>(out + 4 * x, in + 4 * x);
}

template <bool Deep, unsigned char Mode>
void MixFrame(int top, int bottom) {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  T* const outFrame = D::Frame();
  const T* const inFrame = Deep ? reinterpret_cast<const T*>(_B1) : reinterpret_cast<const T*>(_byte0);
  // The input is read only inside its own size; beyond it, it is transparent.
  const int inWidth = std::max(0, std::min(_width, _widthIn));
  // For an output 100 wide and an input 60 wide, columns 0 to 59 are mixed with the input and 60
  // to 99 with kTransparent. Negative sizes count as zero.
  const int inHeight = std::max(0, std::min(_height, _heightIn));
  static const T kTransparent[4] = {0, 0, 0, 0};
  for (int y = top; y < bottom; ++y) {
    // The stride is added to a channel pointer, so it counts channels, not bytes, in 16-bit
    // frames.
    T* out = outFrame + static_cast<ptrdiff_t>(y) * _rowbytes;
    int x = 0;
    if (y < inHeight) {
      MixSpan<Deep, Mode>(out, inFrame + static_cast<ptrdiff_t>(y) * _rowbytesIn, inWidth);
      x = inWidth;
    }
    for (; x < _width; ++x) MixPixel<Deep, Mode>(out + 4 * x, kTransparent);
  }
}

template <bool Deep>
void MixFrame(unsigned char mode, int top, int bottom) {
  if (mode == 2)
    MixFrame<Deep, 2>(top, bottom);
  else if (mode == 3)
    MixFrame<Deep, 3>(top, bottom);
  else
    MixFrame<Deep, 0>(top, bottom);
}

}  // namespace

void MixWithOriginal(unsigned char mode) {
  if (frame_bands::RecordMix(mode)) return;
  MixWithOriginalRows(mode, 0, _height);
}

// Mixes rows top up to but not including bottom. Rows do not depend on each other, so they can be
// split into ranges, but each row must be mixed only once: a second pass would take the mixed
// result for the light layer.
void MixWithOriginalRows(unsigned char mode, int top, int bottom) {
  if (_Deep)
    MixFrame<true>(mode, top, bottom);
  else
    MixFrame<false>(mode, top, bottom);
}
