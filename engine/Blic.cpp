// The glint: discs and rings of several profiles, rainbow rings and an arc,
// shaded a run of pixels at a time (ShadeDisc): without moire and arc the
// compiler vectorises the runs. A pixel is shaded exactly as one at a time.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RadialShape.h"
#include "Shapes.h"

using namespace radial_shape;

namespace {

// Angular distance from `from` forward to `to`, 0 to 360 degrees.
inline float Forward(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  return d < 0 ? d + 360 : d;
}

// Inside the arc from a0 to a1; the arc crosses 0 degrees when a1 <= a0.
inline bool InArc(float phi, float a0, float a1) {
  return a1 > a0 ? (phi >= a0 && phi <= a1) : (phi >= a0 || phi <= a1);
}

// fmin(1, v), NaN and all, in a form the runs' loops vectorise.
inline float Min1(float v) { return v < 1 ? v : 1.0f; }

// The profile families of the glint types: 0, 2, 3 and 4, 30, 5 and 7, 6
// and 8, and the linear disc of 1 and any other value.
enum TGlintForm { kCore, kRoot, kRing, kArc, kSun, kStep, kLinear };

TGlintForm FormOf(unsigned char type) {
  switch (type) {
    case 0: return kCore;
    case 2: return kRoot;
    case 3:
    case 4: return kRing;
    case 30: return kArc;
    case 5:
    case 7: return kSun;
    case 6:
    case 8: return kStep;
    default: return kLinear;
  }
}

struct TGlintShade {
  float fx, fy, rf, band, c0, spread;
  float inner, inv, lo;
  float a0, a1, s0, s1, soft;
  float moire, transparency, M;
  float rainbow;  // _Rainbow as the glint began
  float sign;     // of the rainbow of types 5 to 8
  THls base;

  float ArcFactor(float theta) const {
    float phi = theta * 180 / 3.141592f;
    if (!InArc(phi, a0, a1)) return 0.0f;
    if (InArc(phi, s0, s1)) return 1.0f;
    // Between an arc end and the core: from the end on the core's side.
    float f = Forward(a0, phi) <= Forward(a0, s0) ? Forward(a0, phi) / soft : Forward(phi, a1) / soft;
    return f < 1 ? f : 1.0f;
  }
};

// A run's pixel rainbow, for the types that set their own per pixel.
struct TGlintRainbows {
  float value[kRadialRun];
};

// Offsets i0 to i0 + n - 1 of row j. Not inlined: the loop reads a copy of
// the state, which nothing it writes can alias. Without moire and arc a
// pixel is computed whether on the disc or not, without a branch.
// RingTerm: type 4, whose rainbow's term comes from the ring.
template <TGlintForm Form, bool Rainbow, bool Moire, bool RingTerm>
RADIAL_RUN_LOOP void RunGlint(const TGlintShade& shade, int i0, int n, int j, TRadialRun& __restrict out,
                                        TGlintRainbows& __restrict rainbows) {
  const TGlintShade s = shade;
  constexpr bool Plain = !Moire && Form != kArc;
  for (int m = 0; m < n; ++m) {
    const int i = i0 + m;
    const float dx = i - s.fx, dy = j - s.fy;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const bool on = dist < s.rf;
    out.on[m] = on;
    if (!Plain && !on) continue;
    const float rho = dist / s.rf;
    const float theta = Plain ? 0.0f : Theta(dx, dy, dist);
    float p, t;
    float rainbow = s.rainbow;
    if constexpr (Form == kCore) {
      float q = rho < s.c0 ? std::sqrt(Min1((s.c0 - rho) * (s.spread + 0.7f))) : (rho - s.c0) / s.band;
      p = 1 - q;
    } else if constexpr (Form == kRoot) {
      t = std::sqrt(rho);
      p = 1 - t;
    } else if constexpr (Form == kRing) {
      t = rho;
      float q = t < s.inner ? 1 - (t - s.lo) * s.inv : (t - s.inner) * s.inv;
      p = 1 - q * q;
    } else if constexpr (Form == kArc) {
      t = rho;
      float q;
      if (t < s.lo) {
        q = 1;
      } else if (t < s.inner) {
        float k = 1 - (t - s.lo) * s.inv;
        q = k * k;
      } else {
        float k = (t - s.inner) * s.inv;
        q = k * k;
      }
      p = (1 - q) * s.ArcFactor(theta);
    } else if constexpr (Form == kSun) {
      const bool core = rho < s.c0;
      const float inCore = std::sqrt(Min1((s.c0 - rho) / 4));
      const float edge = (rho - s.c0) / s.band;
      t = core ? inCore : edge;
      rainbow = core ? 0.0f : s.sign * 30 * std::sqrt(edge);
      p = 1 - t;
    } else if constexpr (Form == kStep) {
      const bool inner = rho < 0.5f;
      rainbow = inner ? s.sign * 10 : s.sign * 3;
      t = inner ? 10 * (0.5f - rho) : 2 * (rho - 0.5f);
      p = 1 - t;
    } else {
      t = rho;
      p = 1 - t;
    }
    if constexpr (Moire) p *= MoireFactor(dist, theta, s.moire);
    if constexpr (Form == kSun || Form == kStep) rainbows.value[m] = rainbow;
    if constexpr (Rainbow) {
      const THls c = GlintRainbowHls(RingTerm ? std::fabs(rho - s.lo) * 10 + 1 : 5 * rho, rainbow, s.base);
      out.c0[m] = c.h, out.c1[m] = c.l, out.c2[m] = c.s;
    }
    float w = p * s.transparency;
    w = w > 0 ? w : 0;  // NaN too
    w = w > 1 ? 1 : w;
    out.value[m] = w * s.M;
  }
}

typedef void (*TGlintRunFn)(const TGlintShade&, int, int, int, TRadialRun&, TGlintRainbows&);

template <TGlintForm Form, bool RingTerm = false>
TGlintRunFn GlintRun(bool rainbow, bool moire) {
  if (rainbow) return moire ? RunGlint<Form, true, true, RingTerm> : RunGlint<Form, true, false, RingTerm>;
  return moire ? RunGlint<Form, false, true, RingTerm> : RunGlint<Form, false, false, RingTerm>;
}

TGlintRunFn GlintRunOf(unsigned char type, bool rainbow, bool moire) {
  switch (FormOf(type)) {
    case kCore: return GlintRun<kCore>(rainbow, moire);
    case kRoot: return GlintRun<kRoot>(rainbow, moire);
    case kRing: return type == 4 ? GlintRun<kRing, true>(rainbow, moire) : GlintRun<kRing>(rainbow, moire);
    case kArc: return GlintRun<kArc>(rainbow, moire);
    case kSun: return GlintRun<kSun>(rainbow, moire);
    case kStep: return GlintRun<kStep>(rainbow, moire);
    default: return GlintRun<kLinear>(rainbow, moire);
  }
}

}  // namespace

void DrawBlic(float x, float y, float size, int r, int g, int b, float value, unsigned char type, float param) {
  const int R = static_cast<int>(size / 2);
  if (R < 1 || value <= 0) return;
  pR = r;
  pG = g;
  pB = b;
  _Transparancy = value;
  const bool rainbow = _UseRainbow != 0;
  if (rainbow) RGB2HLS(r, g, b, pH, pL, pS);

  const bool ring = type == 3 || type == 4 || type == 30;
  float inner = 0, inv = 0, lo = 0;
  if (ring) {
    if (param <= 0) return;
    float w;
    if (param < 0.03f) {
      _Transparancy *= std::sqrt(param / 0.03f);
      w = 0.03f;
      inner = 0.97f;
      inv = 33.333336f;
    } else {
      w = param;
      inner = 1 - param;
      inv = 1 / param;
    }
    if (_Transparancy > 1) _Transparancy = 1;
    lo = inner - w;
    _GaloMoireParam = 0.5f;
  }

  float a0 = 0, a1 = 0, s0 = 0, s1 = 0, soft = 1;
  if (type == 30) {
    // An arc of no extent has a0 = a1, which the rule below would read as
    // the whole ring.
    if (_AngleComplete <= 0) return;
    a0 = _AngleDirect - _AngleComplete;
    a1 = _AngleDirect + _AngleComplete;
    s0 = _AngleDirect - _AngleAlias;
    s1 = _AngleDirect + _AngleAlias;
    if (a0 < 0) a0 += 360;
    if (s0 < 0) s0 += 360;
    if (a1 > 360) a1 -= 360;
    if (s1 > 360) s1 -= 360;
    float da = std::fabs(a1 - s1), ds = std::fabs(s0 - a0);
    soft = da < ds ? da : ds;
    if (soft < 1) soft = 1;
  }

  const float rf = static_cast<float>(R);
  const float band = (rf / 10 > 2 ? rf / 10 : 2.0f) / rf;  // e
  const float c0 = 1 - band;
  const float fx = Frac(x), fy = Frac(y);
  const float M = _Deep ? 32768.0f : 255.0f;
  const float moire = _moire;
  const float spread = _SpreadParam;
  const float transparency = _Transparancy;

  TGlintShade shade{};
  shade.fx = fx, shade.fy = fy, shade.rf = rf, shade.band = band, shade.c0 = c0, shade.spread = spread;
  shade.inner = inner, shade.inv = inv, shade.lo = lo;
  shade.a0 = a0, shade.a1 = a1, shade.s0 = s0, shade.s1 = s1, shade.soft = soft;
  shade.moire = moire, shade.transparency = transparency, shade.M = M;
  shade.rainbow = _Rainbow;
  shade.sign = type == 5 || type == 6 ? -1.0f : 1.0f;
  shade.base = THls{pH, pL, pS};

  const TGlintForm form = FormOf(type);
  const TGlintRunFn run = GlintRunOf(type, rainbow, moire != 0);
  const TRadialColour kind = rainbow ? kHlsColour : kSolidColour;
  THlsMemo memo;
  TGlintRainbows rainbows;
  // The colour of the last pixel on the disc is the one left behind, and
  // the types that set the rainbow per pixel leave that pixel's.
  bool any = false;
  int last[3] = {0, 0, 0};
  float lastRainbow = 0;
  pixel_sink::WithSink([&](auto sink) {
    WithColourKind(kind, [&](auto kindConstant) {
      ShadeDisc<decltype(kindConstant)::value>(
          x, y, R, [&](float dist) { return dist < rf; }, sink, pixel_sink::TColour{r, g, b}, memo,
          [&](int i0, int n, int j, TRadialRun& out) { run(shade, i0, n, j, out, rainbows); },
          [&](const TRadialRun& out, int m) {
            any = true;
            last[0] = out.c0[m], last[1] = out.c1[m], last[2] = out.c2[m];
            lastRainbow = rainbows.value[m];
          });
    });
  });
  if (!any) return;
  LeaveColour(kind, last[0], last[1], last[2], memo);
  if (form == kSun || form == kStep) _Rainbow = lastRainbow;
}
