// HLS2RGB over whole vectors of colours, exactly. Every integer of the
// conversion is held in a float: with h, l and s within +-1024 every
// product and numerator stays below 2^22, where a float is a whole number
// exactly and the truncated float quotient of such a number by 40 or 240 is
// the integer quotient (tried for every numerator up to 2^23).
//
// No include guard: PixelSink.cpp includes this once per instruction set,
// in the namespace that defines TVec.

// n / d truncated toward zero, as the integer division.
inline TVec::F Quotient(TVec::F n, float d) { return TVec::Cvt(TVec::Cvtt(TVec::Div(n, TVec::Set(d)))); }

// HueToRGB.
inline TVec::F HueLanes(TVec::F m1, TVec::F m2, TVec::F hue) {
  typedef TVec V;
  const V::F zero = V::Set(0.0f), full = V::Set(240.0f);
  const V::F below = V::Less(hue, zero), above = V::Less(full, hue);
  const V::F base = V::Select(above, V::Sub(hue, full), hue);
  const V::F rest = V::Sub(base, V::Mul(full, Quotient(base, 240.0f)));  // base % 240
  hue = V::Select(below, V::Add(rest, full), V::Select(above, rest, hue));
  const V::F d = V::Sub(m2, m1), half = V::Set(20.0f);
  const V::F rising = V::Add(m1, Quotient(V::Add(V::Mul(d, hue), half), 40.0f));
  const V::F falling = V::Add(m1, Quotient(V::Add(V::Mul(d, V::Sub(V::Set(160.0f), hue)), half), 40.0f));
  return V::Select(V::Less(hue, V::Set(40.0f)), rising,
                   V::Select(V::Less(hue, V::Set(120.0f)), m2, V::Select(V::Less(hue, V::Set(160.0f)), falling, m1)));
}

// The colours of the leading whole vectors of n HLS values, up to the
// first vector with a value out of the range above; returns how many it
// did.
inline int HLS2RGBVector(int n, const int* h, const int* l, const int* s, int* r, int* g, int* b) {
  typedef TVec V;
  const V::F low = V::Set(-1024.0f), high = V::Set(1024.0f);
  auto outside = [&](V::F x) { return V::Any(V::Less(x, low)) || V::Any(V::Less(high, x)); };
  int j = 0;
  for (; j + V::kLanes <= n; j += V::kLanes) {
    const V::F H = V::Cvt(V::Load(h + j)), L = V::Cvt(V::Load(l + j)), S = V::Cvt(V::Load(s + j));
    if (outside(H) || outside(L) || outside(S)) break;
    const V::F half = V::Set(120.0f), full = V::Set(240.0f);
    const V::F dark = Quotient(V::Add(V::Mul(L, V::Add(full, S)), half), 240.0f);
    const V::F light = V::Sub(V::Add(L, S), Quotient(V::Add(V::Mul(L, S), half), 240.0f));
    const V::F m2 = V::Select(V::Less(half, L), light, dark);
    const V::F m1 = V::Sub(V::Add(L, L), m2);
    const V::F grey = Quotient(V::Mul(L, V::Set(255.0f)), 240.0f);
    const V::F hues[3] = {V::Add(H, V::Set(80.0f)), H, V::Sub(H, V::Set(80.0f))};
    int* const out[3] = {r + j, g + j, b + j};
    const V::F unsaturated = V::Equal(S, V::Set(0.0f));
    for (int c = 0; c < 3; ++c) {
      const V::F channel = Quotient(V::Add(V::Mul(HueLanes(m1, m2, hues[c]), V::Set(255.0f)), half), 240.0f);
      V::Store(out[c], V::Cvtt(V::Select(unsaturated, grey, channel)));
    }
  }
  return j;
}
