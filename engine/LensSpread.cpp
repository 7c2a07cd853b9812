// The lens spread. The ghosts' spacing, size, value and colour come from the
// random generator reseeded with _SpreadSeed; the shapes read no random
// number.
#include "LensSpread.h"

#include <cmath>
#include <cstdlib>

#include "ColorConvert.h"
#include "FlareElements.h"
#include "LensFlare.h"
#include "Patterns.h"
#include "PixelSink.h"
#include "RadialShape.h"
#include "RenderState.h"
#include "Shapes.h"
#include "Truncate.h"

unsigned char _SpreadType = 0;
int _SpreadCount = 0;
float _SpreadScale = 0;
float _SpreadValue = 0;
float _SpreadSize = 0;
int _SpreadSeed = 0;
float _SpreadDispersion = 0;
int _SpreadR = 0, _SpreadG = 0, _SpreadB = 0;
float _SpreadColorDispersion = 0;
float _SpreadRainbow = 0;

namespace {

using radial_shape::ClipRange;

// The shading of a bitmap ghost: a grey sample's intensity, contrasted by
// _SpreadParam, and with the rainbow its colour, from the base colour the
// shape began with.
class TGhostShade {
 public:
  TGhostShade(int r, int g, int b, float value)
      : value_(value),
        M_(_Deep ? 32768.0 : 255.0),
        contrast_(std::fabs(0.75 + _SpreadParam)),
        rainbow_(_UseRainbow != 0),
        amount_(_Rainbow) {
    pR = r;
    pG = g;
    pB = b;
    if (rainbow_) RGB2HLS(r, g, b, pH, pL, pS);
  }

  // The pixel value of a sample of grey level 1 .. 255; the colour goes to
  // pR, pG, pB.
  float Shade(float grey) const {
    const double g = grey / 255.0;
    const double I = g * std::fabs((g - 0.5) * contrast_ + 0.5);
    if (rainbow_) radial_shape::GlintRainbow(static_cast<float>(1.5 * (1 - I)), amount_, memo_);
    return static_cast<float>(M_ * value_ * I);
  }

  bool Rainbow() const { return rainbow_; }

 private:
  mutable radial_shape::THlsMemo memo_;
  float value_;
  double M_;
  double contrast_;
  bool rainbow_;
  float amount_;
};

// Sample i * side / n of a raster side samples across, read by a shape n
// pixels across: the walk over the shape's pixels reads every sample index
// s whose last pixel ((s + 1) n - 1) / side maps back to it.
inline float SampleIndex(int i, int side, int n) {
  return static_cast<float>(static_cast<long long>(i) * side / n);
}
inline bool SampleReached(int s, int side, int n) {
  long long i = ((s + 1LL) * n - 1) / side;
  if (i > n - 1) i = n - 1;
  return i * side / n == s;
}

// The rainbow leaves the colour of the last sample shaded in pR, pG, pB.
// The loops shade only the samples whose pixels lie in the frame; this
// shades the walk's last non-zero sample once more, so that the colour
// left behind is the one a walk over every pixel would leave.
void ShadeLastSample(const TGhostShade& shade, const TBmpRaster& raster, int side, int n) {
  if (!shade.Rainbow()) return;
  for (int sj = side - 1; sj >= 0; --sj) {
    if (!SampleReached(sj, side, n)) continue;
    for (int si = side - 1; si >= 0; --si) {
      if (!SampleReached(si, side, n)) continue;
      const float grey = raster.GetValue(static_cast<float>(si), static_cast<float>(sj), 0);
      if (grey == 0) continue;
      shade.Shade(grey);
      return;
    }
  }
}

// The indices 0 .. R - 1 whose pixel trunc(c + i) or mirror trunc(c - i)
// lies in 0 .. size - 1, as one range (empty when last < first).
void MirroredRange(float c, int R, int size, int& first, int& last) {
  int f1, l1, f2, l2;
  ClipRange([&](int i) { return TruncInt(c + i); }, 0, R - 1, size, TruncInt(-c), TruncInt(size - c), f1, l1);
  // trunc(c - i) falls as i grows: shifted and negated it rises from 0.
  ClipRange([&](int i) { return size - 1 - TruncInt(c - i); }, 0, R - 1, size, TruncInt(c - size + 1),
            TruncInt(c + 1), f2, l2);
  const bool plus = l1 >= f1, minus = l2 >= f2;
  if (!plus && !minus) {
    first = 0;
    last = -1;
    return;
  }
  first = plus && minus ? (f1 < f2 ? f1 : f2) : (plus ? f1 : f2);
  last = plus && minus ? (l1 > l2 ? l1 : l2) : (plus ? l1 : l2);
}

// One quadrant of a 100 x 100 raster mirrored around (x, y), radius R.
void DrawQuadrantGhost(const TBmpRaster& raster, float x, float y, int R, int r, int g, int b, float value) {
  const TGhostShade shade(r, g, b, value);
  if (value <= 0 || R <= 0) return;
  auto sample = [&](int i, int j) { return raster.GetValue(SampleIndex(i, 100, R), SampleIndex(j, 100, R), 0); };
  int i0, i1, j0, j1;
  MirroredRange(x, R, _width, i0, i1);
  MirroredRange(y, R, _height, j0, j1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const float grey = sample(i, j);
      if (grey == 0) continue;
      const float v = shade.Shade(grey);
      const int xp = TruncInt(x + i), yp = TruncInt(y + j);
      SetPixelInline(xp, yp, v);
      if (i > 0) SetPixelInline(TruncInt(x - i), yp, v);
      if (j > 0) SetPixelInline(xp, TruncInt(y - j), v);
      if (i > 0 && j > 0) SetPixelInline(TruncInt(x - i), TruncInt(y - j), v);
    }
  ShadeLastSample(shade, raster, 100, R);
}

float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

int ClampChannel(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The colour of one ghost: the base colour darkened, mostly, by up to
// 1.5 x the colour dispersion, each channel by its own number.
int DispersedChannel(int base) {
  return ClampChannel(
      TruncInt(static_cast<float>(rand() % 2000 - 1500) / 1000.0f * _SpreadColorDispersion + base));
}

}  // namespace

void Draw5(float x, float y, float size, int r, int g, int b, float value) {
  const TGhostShade shade(r, g, b, value);
  if (value <= 0) return;
  const int N = TruncInt(2 * size);
  if (N <= 0) return;
  const int h = N / 2;
  auto sample = [&](int i, int j) {
    return _5Spread01.GetValue(SampleIndex(i, 200, N), SampleIndex(j, 200, N), 0);
  };
  int i0, i1, j0, j1;
  ClipRange([&](int i) { return TruncInt(x + i - h); }, 0, N - 1, _width, TruncInt(h - x), TruncInt(_width + h - x),
            i0, i1);
  ClipRange([&](int j) { return TruncInt(y + j - h); }, 0, N - 1, _height, TruncInt(h - y),
            TruncInt(_height + h - y), j0, j1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const float grey = sample(i, j);
      if (grey == 0) continue;
      SetPixelInline(TruncInt(x + i - h), TruncInt(y + j - h), shade.Shade(grey));
    }
  ShadeLastSample(shade, _5Spread01, 200, N);
}

void DrawRound(float x, float y, float size, int r, int g, int b, float value) {
  DrawQuadrantGhost(_RoundSpread01, x, y, TruncInt(size / 1.25f), r, g, b, value);
}

void DrawRomb(float x, float y, float size, int r, int g, int b, float value) {
  DrawQuadrantGhost(_RombSpread01, x, y, TruncInt(size), r, g, b, value);
}

void DrawLensesSpread() {
  if (_SpreadCount <= 0) return;
  _moire = 0;
  _Rainbow = _SpreadRainbow;
  _UseRainbow = _SpreadRainbow != 0;
  if (_SpreadType <= 1) return;
  _MixMode = 1;
  srand(_SpreadSeed);
  const int n = _SpreadCount;
  const float step = _SpreadScale / static_cast<float>(n);
  float o = step;
  for (int i = 0; i < n; ++i) {
    const float d = RandSigned();
    float sh = step * (d + 1.3f);
    if (!(sh > 0)) sh = step;
    const float e = d * _SpreadDispersion;
    float S = (0.5f * e + 1) * _SpreadSize;
    const float V = Clamp01((e + 0.75f) * _SpreadValue);
    const int dr = DispersedChannel(_SpreadR);
    const int dg = DispersedChannel(_SpreadG);
    const int db = DispersedChannel(_SpreadB);
    float qx, qy, px, py;
    AxisPoint(o - sh / 3, qx, qy);
    AxisPoint(o, px, py);
    if (_SpreadType >= 4) S *= static_cast<float>(i) / static_cast<float>(n) * 0.5f + 0.5f;  // growing along the axis
    const bool odd = (i & 1) != 0, third = i % 3 == 0;
    auto smallGlint = [&](float valueFactor) {
      DrawBlic(qx, qy, 0.45f * S, _SpreadR, _SpreadG, _SpreadB, valueFactor * V, odd ? 2 : 1, 0.1f);
    };
    auto glintPair = [&](unsigned char type) {
      DrawBlic(qx, qy, S, _SpreadR, _SpreadG, _SpreadB, 1.65f * V, type, 0.1f);
      DrawBlic(px, py, 1.3f * S, dr, dg, db, 0.75f * V, 0, 0.1f);
    };
    auto romb = [&] { DrawRomb(qx, qy, S, dr, dg, db, V); };
    auto round = [&] { DrawRound(qx, qy, S, dr, dg, db, V); };
    auto five = [&] { Draw5(qx, qy, S, dr, dg, db, V); };
    switch (_SpreadType) {
      case 2:
      case 4:
        smallGlint(1.65f);
        DrawBlic(px, py, S, dr, dg, db, V, 0, 0.1f);
        break;
      case 3:
      case 5:
        if (third) smallGlint(1.25f);
        DrawBlic(px, py, S, dr, dg, db, V, static_cast<unsigned char>(i % 3), 0.1f);
        break;
      case 6:
        romb();
        break;
      case 7:
        round();
        break;
      case 8:
        five();
        break;
      case 9:
        odd ? round() : romb();
        break;
      case 10:
        odd ? five() : romb();
        break;
      case 11:
        third ? five() : (odd ? round() : romb());
        break;
      case 12:
        if (third)
          five();
        else if (!odd)
          romb();
        else
          glintPair(2);
        break;
      case 13:
        if (!third)
          odd ? five() : romb();
        else if (odd)
          round();
        else
          glintPair(1);
        break;
      default:  // no shape; the spacing still advances
        break;
    }
    o += sh;
  }
}
