// The mix of MixWithOriginal over whole vectors of pixels, one channel per
// register, with exactly the arithmetic of the one-pixel form in every lane
// (the same IEEE operations, truncation on store).
//
// No include guard: PixelSink.cpp includes this once per instruction set,
// each time in its own namespace after defining there the register traits
// TVec (lanes, loads, arithmetic). MixVector<Deep, Mode>(out, in, count)
// mixes the leading whole vectors of a row and returns how many pixels it
// did.

// Four channels of TVec::kLanes pixels, from 8-bit pixels: a pixel is one
// 32-bit lane with alpha in its low byte.
inline void LoadPlanar(const unsigned char* p, TVec::I ch[4]) {
  const TVec::I v = TVec::Load(p);
  ch[0] = TVec::Byte<0>(v);
  ch[1] = TVec::Byte<1>(v);
  ch[2] = TVec::Byte<2>(v);
  ch[3] = TVec::Byte<3>(v);
}

// The pixels of `copy` take the input pixel unchanged.
inline void StorePlanar(unsigned char* p, TVec::I ch[4], const unsigned char* in, TVec::I copy) {
  TVec::I v = TVec::Or(TVec::Or(ch[0], TVec::ToByte<1>(ch[1])), TVec::Or(TVec::ToByte<2>(ch[2]), TVec::ToByte<3>(ch[3])));
  TVec::Store(p, TVec::Select(copy, TVec::Load(in), v));
}

// From 16-bit pixels: two registers of kLanes / 2 pixels; alpha and green
// lie in the low halves of the 32-bit lanes, red and blue in the high ones.
// The lanes come out in an order of their own, the same for every channel,
// which StorePlanar undoes.
inline void LoadPlanar(const uint16_t* p, TVec::I ch[4]) {
  const TVec::I v0 = TVec::Load(p);
  const TVec::I v1 = TVec::Load(p + 2 * TVec::kLanes);
  const TVec::I low = TVec::Set(0xFFFF);
  const TVec::I lo0 = TVec::And(v0, low), lo1 = TVec::And(v1, low);
  const TVec::I hi0 = TVec::Srl<16>(v0), hi1 = TVec::Srl<16>(v1);
  ch[0] = TVec::Evens(lo0, lo1);
  ch[2] = TVec::Odds(lo0, lo1);
  ch[1] = TVec::Evens(hi0, hi1);
  ch[3] = TVec::Odds(hi0, hi1);
}

inline void StorePlanar(uint16_t* p, TVec::I ch[4], const uint16_t* in, TVec::I copy) {
  TVec::I I[4];
  LoadPlanar(in, I);
  for (int c = 0; c < 4; ++c) ch[c] = TVec::Select(copy, I[c], ch[c]);
  const TVec::I low = TVec::Set(0xFFFF);
  const TVec::I ag = TVec::Or(ch[0], TVec::Sll<16>(ch[2]));
  const TVec::I rb = TVec::Or(ch[1], TVec::Sll<16>(ch[3]));
  const TVec::I ar = TVec::Or(TVec::And(ag, low), TVec::Sll<16>(rb));  // A | R << 16
  const TVec::I gb = TVec::Or(TVec::Srl<16>(ag), TVec::AndNot(low, rb));  // G | B << 16
  TVec::Store(p, TVec::InterleaveLow(ar, gb));
  TVec::Store(p + 2 * TVec::kLanes, TVec::InterleaveHigh(ar, gb));
}

// The alpha fraction of a channel: v / 255 from its integer v, or v x 2^-15.
template <bool Deep>
inline TVec::F Fraction(TVec::I v, TVec::F vf) {
  return Deep ? TVec::Mul(vf, TVec::Set(pixel_sink::kFraction16)) : TVec::Fraction8(v, vf);
}

template <bool Deep, unsigned char Mode>
inline void MixGroup(typename pixel_sink::TDepth<Deep>::TChannel* out,
                     const typename pixel_sink::TDepth<Deep>::TChannel* in) {
  typedef TVec V;
  const typename V::F M = V::Set(pixel_sink::TDepth<Deep>::M);
  typename V::I L[4], I[4], R[4];
  if (V::AllZeroAlpha(out)) {  // a transparent stretch of the light layer: the input as it is
    V::Store(out, V::Load(in));
    if (Deep) V::Store(out + 2 * V::kLanes, V::Load(in + 2 * V::kLanes));
    return;
  }
  LoadPlanar(out, L);
  LoadPlanar(in, I);
  const typename V::F la = V::Cvt(L[0]), ia = V::Cvt(I[0]);
  const typename V::F a = Fraction<Deep>(L[0], la);
  if (Mode == 2) {
    const typename V::F rest = V::Sub(V::Set(1.0f), a);
    for (int c = 1; c < 4; ++c)
      R[c] = V::Cvtt(V::Add(V::Mul(V::Cvt(L[c]), a), V::Mul(V::Cvt(I[c]), rest)));
    R[0] = V::Cvtt(V::Max(la, ia));
  } else if (Mode == 3) {
    // An opaque input, the usual case, needs no division for its alpha.
    const typename V::F translucent = V::Less(ia, M);
    const typename V::F premultiply =
        V::Any(translucent) ? V::Select(translucent, Fraction<Deep>(I[0], ia), V::Set(1.0f)) : V::Set(1.0f);
    for (int c = 1; c < 4; ++c)
      R[c] = V::Cvtt(V::Min(V::Add(V::Mul(V::Cvt(I[c]), premultiply), V::Mul(V::Cvt(L[c]), a)), M));
    R[0] = V::Cvtt(V::Min(V::Add(la, ia), M));
  } else {
    for (int c = 0; c < 4; ++c) R[c] = L[c];
  }
  StorePlanar(out, R, in, V::IsZero(L[0]));
}

template <bool Deep, unsigned char Mode>
inline int MixVector(typename pixel_sink::TDepth<Deep>::TChannel* out,
                     const typename pixel_sink::TDepth<Deep>::TChannel* in, int count) {
  int x = 0;
  for (; x + TVec::kLanes <= count; x += TVec::kLanes) MixGroup<Deep, Mode>(out + 4 * x, in + 4 * x);
  return x;
}
