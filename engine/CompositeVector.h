// The over and lighten modes of pixel_sink::CompositeMode over whole vectors
// of pixels of a row, with exactly the arithmetic of the one-pixel form in
// every lane (the same IEEE operations, truncation on store).
//
// No include guard: PixelSink.cpp includes this once per instruction set,
// after MixVector.h, in the namespace that defines TVec, LoadPlanar and
// StorePlanar.

// The values of TVec::kLanes pixels, from per-pixel arrays, in the lane
// order LoadPlanar gives the pixels of the depth.
template <bool Deep>
inline TVec::I Lanes(const int* p) {
  return Deep ? TVec::Order16(TVec::Load(p)) : TVec::Load(p);
}
template <bool Deep>
inline TVec::F Lanes(const float* p) {
  return Deep ? TVec::Order16(TVec::LoadF(p)) : TVec::LoadF(p);
}

// TDepth::Colour and TDepth::Fraction.
template <bool Deep>
inline TVec::F ColourOf(TVec::I p) {
  const TVec::F f = TVec::Cvt(p);
  return Deep ? TVec::Div(TVec::Mul(f, TVec::Set(32768.0f)), TVec::Set(255.0f)) : f;
}
template <bool Deep>
inline TVec::F FractionOf(TVec::F v) {
  return Deep ? TVec::Mul(v, TVec::Set(pixel_sink::kFraction16)) : TVec::Div(v, TVec::Set(255.0f));
}

// Lighten and Brightest: the colour channels R[1..3] and the brightest.
template <bool Deep>
inline TVec::F LightenLanes(const TVec::I P[4], const TVec::I k[3], TVec::F a, TVec::I R[4]) {
  const TVec::F M = TVec::Set(pixel_sink::TDepth<Deep>::M);
  TVec::F bright = TVec::Set(0.0f);
  for (int c = 1; c < 4; ++c) {
    const TVec::F lit = TVec::Mul(ColourOf<Deep>(k[c - 1]), a);
    // ClampStore: c is never negative and M is whole, so clamping before
    // the truncation is the same.
    R[c] = TVec::Cvtt(TVec::Min(TVec::Max(lit, TVec::Cvt(P[c])), M));
    bright = TVec::Max(bright, TVec::Cvt(R[c]));
  }
  return bright;
}

// CompositeMode<Deep, Mode> of the pixels at px, x, x + 1, ... of row y
// whose v is above 0; `in` is the input pixels when they all lie inside the
// input layer.
template <bool Deep, unsigned char Mode, bool Cut>
inline void CompositeGroup(typename pixel_sink::TDepth<Deep>::TChannel* px,
                           const typename pixel_sink::TDepth<Deep>::TChannel* in, int x, int y, const float* v,
                           const int* r, const int* g, const int* b) {
  typedef TVec V;
  typedef pixel_sink::TDepth<Deep> D;
  const V::F M = V::Set(D::M);
  V::F vv = Lanes<Deep>(v);
  V::F on = V::Less(V::Set(0.0f), vv);
  if (!V::Any(on)) return;
  V::I P[4], R[4];
  LoadPlanar(px, P);
  const V::I k[3] = {Lanes<Deep>(r), Lanes<Deep>(g), Lanes<Deep>(b)};
  if (Cut) {  // CutByInputAlpha
    V::I ia;
    if (in) {
      V::I I[4];
      LoadPlanar(in, I);
      ia = I[0];
    } else {
      int alpha[V::kLanes];
      for (int j = 0; j < V::kLanes; ++j) alpha[j] = D::InputAlpha(x + j, y);
      ia = Lanes<Deep>(alpha);
    }
    vv = Deep ? V::Mul(V::Mul(vv, V::Cvt(ia)), V::Set(pixel_sink::kFraction16))
              : V::Mul(vv, V::Div(V::Cvt(ia), V::Set(255.0f)));
  }
  const V::F a0 = V::Cvt(P[0]);
  if (Mode == 0 || Mode == 10) {  // Over
    if (Mode == 10) on = V::And(on, V::Less(V::Set(0.0f), vv));
    vv = V::Min(vv, M);
    const V::F a = FractionOf<Deep>(vv);
    const V::F rest = V::Sub(V::Set(1.0f), a);
    const V::I full = Deep ? V::Cast(V::Equal(vv, M)) : V::Set(0);
    const V::I outright = V::Or(V::IsZero(P[0]), full);
    const V::I mask = V::Set(Deep ? 0xFFFF : 0xFF);  // the cast to the channel type
    for (int c = 1; c < 4; ++c) {
      const V::F times = Deep ? V::Mul(V::Cvt(k[c - 1]), V::Mul(a, V::Set(pixel_sink::k8To16)))
                              : V::Mul(V::Cvt(k[c - 1]), a);
      const V::I blended = V::And(V::Cvtt(V::Add(times, V::Mul(rest, V::Cvt(P[c])))), mask);
      const V::I colour = V::And(Deep ? V::Cvtt(ColourOf<Deep>(k[c - 1])) : k[c - 1], mask);
      R[c] = V::Select(outright, colour, blended);
    }
    R[0] = V::Cvtt(V::Max(vv, a0));
    if (Deep) R[0] = V::Select(full, V::Set(static_cast<int>(D::M)), R[0]);
  } else if (Mode == 2 || Mode == 20) {
    const V::F a = V::Min(FractionOf<Deep>(vv), V::Set(1.0f));
    R[0] = V::Cvtt(LightenLanes<Deep>(P, k, a, R));
  } else {  // 21, 31
    vv = V::Min(vv, M);
    const V::F bright = LightenLanes<Deep>(P, k, FractionOf<Deep>(vv), R);
    R[0] = V::Cvtt(V::Max(bright, V::Max(a0, vv)));
  }
  StorePlanar(px, R, px, V::AndNot(V::Cast(on), V::Set(-1)));
}

// The leading whole vectors of pixels x0 to x0 + n - 1 of row y, inside the
// frame; returns how many pixels it did.
template <bool Deep, unsigned char Mode>
inline int CompositeVector(int x0, int y, int n, const float* v, const int* r, const int* g, const int* b) {
  typedef pixel_sink::TDepth<Deep> D;
  typedef typename D::TChannel T;
  T* const row = D::Frame() + static_cast<ptrdiff_t>(y) * _rowbytes;
  const T* const input = Deep ? reinterpret_cast<const T*>(_B1) : reinterpret_cast<const T*>(_byte0);
  const T* const inRow = y < _heightIn ? input + static_cast<ptrdiff_t>(y) * _rowbytesIn : nullptr;
  const bool cut = (Mode == 10 || Mode == 20 || Mode == 31) && _CutAlpha;
  int j = 0;
  for (; j + TVec::kLanes <= n; j += TVec::kLanes) {
    const int x = x0 + j;
    T* px = row + 4 * static_cast<ptrdiff_t>(x);
    const T* in = inRow && x + TVec::kLanes <= _widthIn ? inRow + 4 * static_cast<ptrdiff_t>(x) : nullptr;
    if (cut)
      CompositeGroup<Deep, Mode, true>(px, in, x, y, v + j, r + j, g + j, b + j);
    else
      CompositeGroup<Deep, Mode, false>(px, in, x, y, v + j, r + j, g + j, b + j);
  }
  return j;
}
