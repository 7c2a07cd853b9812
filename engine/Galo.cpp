// The halo: a soft disc, a ring or a chromatic disc, shaded a run of
// pixels at a time (ShadeDisc): for the plain halos the compiler vectorises
// the runs. A pixel is shaded exactly as one at a time.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RadialShape.h"
#include "Shapes.h"

using namespace radial_shape;

namespace {

// The halo's shape: galoType 3 the ring, 4 the chromatic disc, any other
// value the soft disc.
enum THaloShape { kSoftDisc, kRing, kChromatic };

// What one halo pixel gives: on the disc or not, its value, and its colour
// as RGB or HLS as the halo's colour kind has it; base, the HLS a chromatic
// rainbow pixel took from its faded colour, when it took one (based).
struct THaloPixel {
  bool on;
  float value;
  int c0, c1, c2;
  bool based;
  THls base;
};

// The chromatic rainbow's bases of a run, beside the run itself.
struct THaloBases {
  unsigned char based[kRadialRun];
  THls base[kRadialRun];
};

struct THaloShade {
  float fx, fy, rf;
  int pattern;
  float K;  // the value of a plain pattern
  bool deep;
  float moire, transparency, rainbowAmount, absRainbow;
  int r, g, b;
  THls base;  // the rainbow's base colour
  float k, startG, startB, startR, widthG, widthB, widthR;
  float P;  // the pattern value, carried from pixel to pixel

  // Offset (i, j). An unknown pattern keeps the last pixel's value P. A
  // plain pattern reads no P and is computed whether on the disc or not,
  // without a branch.
  template <THaloShape Shape, TRadialColour Kind, bool Plain>
  __attribute__((always_inline)) THaloPixel At(int i, int j, float& P) const {
    THaloPixel px{false, 0, 0, 0, 0, false, THls{0, 0, 0}};
    const float dx = i - fx, dy = j - fy;
    const float dist = std::sqrt(dx * dx + dy * dy);
    px.on = dist <= rf;
    if (!Plain && !px.on) return px;
    const float rho = dist / rf;
    float q;
    if constexpr (Shape == kRing) {
      float t = 2 * std::fabs(0.5f - rho);
      q = t * t;
    } else if constexpr (Shape == kChromatic) {
      q = (rho - k) / widthG;
    } else {
      q = rho * rho;
    }
    float Kp = K;
    if constexpr (!Plain) {
      const float theta = Theta(dx, dy, dist);
      P = PatternValue(pattern, dist, theta, static_cast<float>(i), static_cast<float>(j), P);
      if (deep)
        Kp = P * 32768 / 255 * moire + (1 - moire) * 32768;
      else
        Kp = moire * P + (1 - moire) * 255;
    }
    if constexpr (Shape == kChromatic) {
      // A channel fades from its start; before it, it keeps its value. The
      // faded value is at most the channel's own (0 .. 255) where it is used.
      auto fade = [&](int c, float start, float width) {
        const bool started = (rho - start) / width >= 0;
        const float faded = c - 255 * (rho - start) / width;
        const int f = static_cast<int>(faded > 0 ? (faded < 255 ? faded : 255.0f) : 0.0f);
        return started ? f : c;
      };
      const bool white = rho < k;
      const int fr = fade(r, startR, widthR), fg = fade(g, startG, widthG), fb = fade(b, startB, widthB);
      if constexpr (Kind == kHlsColour) {
        if (white) {
          px.c0 = 0, px.c1 = 240, px.c2 = 0;  // HLS of white
        } else {
          px.based = true;
          RGB2HLS(fr, fg, fb, px.base.h, px.base.l, px.base.s);
          float S = px.base.s + 2 * q * absRainbow;
          if (S > 240) S = 240;
          float L = static_cast<float>(px.base.l);
          if (L > 240) L = 240;
          float q4 = q / 4;
          float H = px.base.h + rainbowAmount * (q4 * q4 + q * P * moire / 1000);
          px.c0 = static_cast<int>(H), px.c1 = static_cast<int>(L), px.c2 = static_cast<int>(S);
        }
      } else {
        px.c0 = white ? 255 : fr;
        px.c1 = white ? 255 : fg;
        px.c2 = white ? 255 : fb;
      }
    } else if constexpr (Kind == kHlsColour) {
      const THls c = RadialRainbowHls(q, P, moire, rainbowAmount, base);
      px.c0 = c.h, px.c1 = c.l, px.c2 = c.s;
    }
    float w = (1 - q) * transparency;
    w = w > 0 ? w : 0;  // NaN too
    w = w > 1 ? 1 : w;
    px.value = Kp * w;
    return px;
  }
};

// Offsets i0 to i0 + n - 1 of row j. Not inlined: the loop reads a copy of
// the state, which nothing it writes can alias.
template <THaloShape Shape, TRadialColour Kind, bool Plain>
RADIAL_RUN_LOOP void RunHalo(THaloShade& shade, int i0, int n, int j, TRadialRun& __restrict out,
                                       THaloBases& __restrict bases) {
  const THaloShade state = shade;
  float p = shade.P;
  for (int m = 0; m < n; ++m) {
    const THaloPixel px = state.At<Shape, Kind, Plain>(i0 + m, j, p);
    out.on[m] = px.on;
    out.value[m] = px.value;
    if (Kind != kSolidColour) {
      out.c0[m] = px.c0;
      out.c1[m] = px.c1;
      out.c2[m] = px.c2;
    }
    if (Shape == kChromatic && Kind == kHlsColour) {
      bases.based[m] = px.based;
      bases.base[m] = px.base;
    }
  }
  shade.P = p;
}

typedef void (*THaloRunFn)(THaloShade&, int, int, int, TRadialRun&, THaloBases&);

template <THaloShape Shape, TRadialColour Kind>
THaloRunFn HaloRun(bool plain) {
  return plain ? RunHalo<Shape, Kind, true> : RunHalo<Shape, Kind, false>;
}

}  // namespace

void DrawGalo01(float x, float y, float size, int r, int g, int b, float value, int patternType,
                unsigned char galoType) {
  const int R = static_cast<int>(size / 2);
  if (R <= 0) return;
  pR = r;
  pG = g;
  pB = b;
  _Transparancy = value;

  THaloShade shade{};
  // The chromatic disc fades green first, then blue, then red.
  const bool chromatic = galoType == 4;
  shade.widthG = shade.widthB = shade.widthR = 1;
  if (chromatic) {
    const float k = _GaloSize > 1 ? _GaloSize - 1 : 0;
    shade.k = k;
    shade.startG = k;
    shade.startB = 1.1f * k;
    shade.startR = 2 * k;
    shade.widthG = 1 - k;
    if (!(shade.widthG > 0)) shade.widthG = 1;
    shade.widthB = 1 - 1.1f * k;
    if (!(shade.widthB > 0)) shade.widthB = 1;
    shade.widthR = 1 - 2 * k;
    if (!(shade.widthR > 0)) shade.widthR = 1;
  }

  _UseRainbow = _Rainbow != 0;
  const bool rainbow = _UseRainbow != 0;
  shade.pattern = _GaloMoireParam == 0 ? 1 : patternType;
  if (!chromatic && rainbow) RGB2HLS(r, g, b, pH, pL, pS);

  shade.fx = Frac(x);
  shade.fy = Frac(y);
  shade.rf = static_cast<float>(R);
  shade.deep = _Deep != 0;
  shade.K = shade.deep ? 32768.0f : 255.0f;
  shade.moire = _moire;
  shade.transparency = _Transparancy;
  shade.rainbowAmount = _Rainbow;
  shade.absRainbow = std::fabs(_Rainbow);
  shade.r = r, shade.g = g, shade.b = b;
  shade.base = THls{pH, pL, pS};
  shade.P = 0;

  const TRadialColour kind = rainbow ? kHlsColour : (chromatic ? kRgbColour : kSolidColour);
  const bool plain = shade.pattern == 1;
  THaloRunFn run;
  if (galoType == 4)
    run = rainbow ? HaloRun<kChromatic, kHlsColour>(plain) : HaloRun<kChromatic, kRgbColour>(plain);
  else if (galoType == 3)
    run = rainbow ? HaloRun<kRing, kHlsColour>(plain) : HaloRun<kRing, kSolidColour>(plain);
  else
    run = rainbow ? HaloRun<kSoftDisc, kHlsColour>(plain) : HaloRun<kSoftDisc, kSolidColour>(plain);

  THlsMemo memo;
  THaloBases bases;
  // The colour of the last pixel on the disc is the one left behind, and a
  // chromatic rainbow leaves the HLS its last pixel took from its faded
  // colour.
  bool any = false, anyBase = false;
  int last[3] = {0, 0, 0};
  THls lastBase{0, 0, 0};
  pixel_sink::WithSink([&](auto sink) {
    WithColourKind(kind, [&](auto kindConstant) {
      ShadeDisc<decltype(kindConstant)::value>(
          x, y, R, [&](float dist) { return dist <= shade.rf; }, sink, pixel_sink::TColour{r, g, b}, memo,
          [&](int i0, int n, int j, TRadialRun& out) { run(shade, i0, n, j, out, bases); },
          [&](const TRadialRun& out, int m) {
            any = true;
            last[0] = out.c0[m], last[1] = out.c1[m], last[2] = out.c2[m];
            if (!chromatic || kind != kHlsColour) return;
            for (int k = m; k >= 0; --k)
              if (out.on[k] && bases.based[k]) {
                anyBase = true;
                lastBase = bases.base[k];
                break;
              }
          });
    });
  });
  if (!any) return;
  LeaveColour(kind, last[0], last[1], last[2], memo);
  if (anyBase) pH = lastBase.h, pL = lastBase.l, pS = lastBase.s;
}
