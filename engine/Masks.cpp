// The source masks of the highlights. Each mask type is its own loop, chosen
// once per frame, and whatever depends on one channel value alone comes from
// a table indexed by that value, so that a full-HD mask stays cheap. The
// tables hold exactly the numbers the per-pixel arithmetic would give.
#include "Masks.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ColorConvert.h"
#include "FrameBands.h"
#include "LowMemory.h"
#include "MessageBox.h"
#include "RenderState.h"
#include "platform/MemoryManager.h"

unsigned char _MaskType = 0;
unsigned char _MaskShow = 0;
int _MaskR = 0, _MaskG = 0, _MaskB = 0;
float _MaskTension = 0;
float _MaskHue = 0, _MaskLight = 0, _MaskSaturation = 0;
float _MaskHmin = 0, _MaskHmax = 0, _MaskLmin = 0, _MaskLmax = 0, _MaskSmin = 0, _MaskSmax = 0;
float _MaskFade = 0;

namespace {

constexpr float k8To16 = 128.50197f;          // a 16-bit channel in 8-bit units
constexpr double kFraction16 = 3.0517578e-05;  // a 16-bit alpha as a fraction
constexpr int kValues16 = 65536;              // every value a 16-bit element can hold

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A channel element in 8-bit units: the byte, or the 16-bit value divided
// (as a float, not truncated).
template <bool Deep>
float Units(unsigned v) {
  return Deep ? v / k8To16 : static_cast<float>(v);
}

// ---- HLS through tables -------------------------------------------------------
// RGB2HLS spends four divisions on a colour. Its lightness depends only on
// max + min, its saturation on max + min and max - min, and each hue term on
// max - channel and max - min: tables of those give the same integers.
struct THLSTables {
  uint8_t lightness[511];        // by max + min
  uint8_t saturation[511][256];  // by max + min, max - min
  uint8_t hueTerm[256][256];     // by max - min, max - channel
  THLSTables() {
    for (int sum = 0; sum < 511; ++sum) {
      const int l = (sum * 240 + 255) / 510;
      lightness[sum] = static_cast<uint8_t>(l);
      for (int spread = 0; spread < 256; ++spread) {
        const int denominator = l <= 120 ? sum : 510 - sum;
        saturation[sum][spread] =
            static_cast<uint8_t>(denominator > 0 ? (spread * 240 + denominator / 2) / denominator : 0);
      }
    }
    for (int spread = 1; spread < 256; ++spread)
      for (int k = 0; k <= spread; ++k) hueTerm[spread][k] = static_cast<uint8_t>((k * 40 + spread / 2) / spread);
  }
};

const THLSTables& HLSTables() {
  static const THLSTables tables;
  return tables;
}

// ---- Per-frame tables, rebuilt only when what they depend on changes -------------
// Brightness rule by the largest channel value.
float _BrightnessByValue[kValues16];
float _BrightnessFade = NAN;
unsigned char _BrightnessDeep = 2;

void PrepareBrightness() {
  if (_BrightnessDeep == _Deep && _BrightnessFade == _MaskFade) return;
  const int values = _Deep ? kValues16 : 256;
  for (int v = 0; v < values; ++v) {
    const float top = _Deep ? Units<true>(v) : Units<false>(v);
    _BrightnessByValue[v] = Clamp01((top / 255 - 1) * _MaskFade + 1);
  }
  _BrightnessDeep = _Deep;
  _BrightnessFade = _MaskFade;
}

// Squared colour distance of one channel: (|trunc(c - mask c)| / 255)^2.
float _DistanceByValue[3][kValues16];
int _DistanceKey[3] = {-1, -1, -1};
unsigned char _DistanceDeep = 2;

void PrepareDistance() {
  const int mask[3] = {_MaskR, _MaskG, _MaskB};
  if (_DistanceDeep != _Deep) _DistanceKey[0] = _DistanceKey[1] = _DistanceKey[2] = -1;
  _DistanceDeep = _Deep;
  const int values = _Deep ? kValues16 : 256;
  for (int c = 0; c < 3; ++c) {
    if (_DistanceKey[c] == mask[c]) continue;
    for (int v = 0; v < values; ++v) {
      const float units = _Deep ? Units<true>(v) : Units<false>(v);
      const float d = std::abs(static_cast<int>(units - mask[c])) / 255.0f;
      _DistanceByValue[c][v] = d * d;
    }
    _DistanceKey[c] = mask[c];
  }
}

// A 16-bit channel in truncated 8-bit units, for the HLS rules.
uint16_t _Truncated16[kValues16];
bool _TruncatedReady = false;

void PrepareTruncated() {
  if (_TruncatedReady) return;
  for (int v = 0; v < kValues16; ++v) _Truncated16[v] = static_cast<uint16_t>(static_cast<int>(Units<true>(v)));
  _TruncatedReady = true;
}

// Alpha as a fraction, A / 255.0 for every 8-bit value.
struct TAlpha8 {
  double fraction[256];
  TAlpha8() {
    for (int a = 0; a < 256; ++a) fraction[a] = a / 255.0;
  }
};
const TAlpha8 kAlpha8;

// What the HLS rules compare against, computed once per frame. For each
// component value 0..240, its share of the mask value, or -1 where that
// value alone rules the pixel out.
struct TMaskRule {
  int mH = 0, mL = 0, mS = 0;
  float kH = 1, kL = 1, kS = 1;
  float hue[241], lightness[511], saturation[241];  // lightness by max + min
};

// Distance over tolerance, or capped at 1 when there is no tolerance.
float OverTolerance(float d, float tolerance) {
  if (tolerance != 0) return d / tolerance;
  return d < 1 ? d : 1;
}

int HueOf(const THLSTables& t, int r, int g, int b, int mx, int spread) {
  int h;
  if (r == mx)
    h = t.hueTerm[spread][mx - b] - t.hueTerm[spread][mx - g];
  else if (g == mx)
    h = 80 + t.hueTerm[spread][mx - r] - t.hueTerm[spread][mx - b];
  else
    h = 160 + t.hueTerm[spread][mx - g] - t.hueTerm[spread][mx - r];
  if (h < 0) h += 240;
  if (h > 240) h -= 240;
  return h;
}

// The shares of the HLS distance rule: |value - mask value| / 240 over its
// tolerance, -1 beyond the tolerance.
float DistanceShare(int value, int maskValue, float tolerance) {
  const float d = std::abs(value - maskValue) / 240.0f;
  return d > tolerance ? -1 : OverTolerance(d, tolerance);
}

// The shares of the HLS range rule: |trunc(value - minimum)| x k, -1 outside
// the range.
float RangeShare(int value, float minimum, float maximum, float k) {
  if (!(minimum <= value && value <= maximum)) return -1;
  return std::abs(static_cast<int>(value - minimum)) * k;
}

void PrepareHlsRule(TMaskRule& rule) {
  const THLSTables& t = HLSTables();
  for (int v = 0; v <= 240; ++v) {
    if (_MaskType == 3) {
      rule.hue[v] = DistanceShare(v, rule.mH, _MaskHue);
      rule.saturation[v] = DistanceShare(v, rule.mS, _MaskSaturation);
    } else {
      rule.hue[v] = RangeShare(v, _MaskHmin, _MaskHmax, rule.kH);
      rule.saturation[v] = RangeShare(v, _MaskSmin, _MaskSmax, rule.kS);
    }
  }
  for (int sum = 0; sum < 511; ++sum) {
    const int l = t.lightness[sum];
    rule.lightness[sum] =
        _MaskType == 3 ? DistanceShare(l, rule.mL, _MaskLight) : RangeShare(l, _MaskLmin, _MaskLmax, rule.kL);
  }
}

// A colour beyond white in a 16-bit frame: the full conversion, the rule's
// arithmetic as it stands.
__attribute__((noinline)) float HlsValueBeyondWhite(int r, int g, int b, const TMaskRule& rule) {
  int h, l, s;
  RGB2HLS(r, g, b, h, l, s);
  if (_MaskType == 3) {
    const float dH = std::abs(h - rule.mH) / 240.0f, dL = std::abs(l - rule.mL) / 240.0f,
                dS = std::abs(s - rule.mS) / 240.0f;
    if (dH > _MaskHue || dL > _MaskLight || dS > _MaskSaturation) return 0;
    return 1 - (OverTolerance(dH, _MaskHue) + OverTolerance(dS, _MaskSaturation) +
                OverTolerance(dL, _MaskLight)) / 3 * _MaskFade;
  }
  const float sh = RangeShare(h, _MaskHmin, _MaskHmax, rule.kH);
  const float sl = RangeShare(l, _MaskLmin, _MaskLmax, rule.kL);
  const float ss = RangeShare(s, _MaskSmin, _MaskSmax, rule.kS);
  if (sh < 0 || sl < 0 || ss < 0) return 0;
  return 1 - (sh + sl + ss) / 3 * _MaskFade;
}

// Both HLS rules: 0 as soon as one component rules the pixel out, so the hue
// is only worked out for colours whose lightness and saturation pass. The
// shares are summed in the rules' own orders: hue, saturation, lightness for
// the distance; hue, lightness, saturation for the ranges.
template <int Type>
inline __attribute__((always_inline)) float HlsValue(int r, int g, int b, const TMaskRule& rule) {
  if ((r | g | b) > 255) return HlsValueBeyondWhite(r, g, b, rule);
  const THLSTables& t = HLSTables();
  const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  const float sl = rule.lightness[mx + mn];
  if (sl < 0) return 0;
  const float ss = rule.saturation[mx == mn ? 0 : t.saturation[mx + mn][mx - mn]];
  if (ss < 0) return 0;
  // Hue distance without wrap-around: 235 and 5 are 230 apart.
  const float sh = rule.hue[mx == mn ? 160 : HueOf(t, r, g, b, mx, mx - mn)];
  if (sh < 0) return 0;
  if constexpr (Type == 3)
    return 1 - (sh + ss + sl) / 3 * _MaskFade;
  else
    return 1 - (sh + sl + ss) / 3 * _MaskFade;
}

template <bool Deep>
struct TPixels;

template <>
struct TPixels<false> {
  static const unsigned char* Row(int y) { return _byte0 + static_cast<size_t>(y) * static_cast<size_t>(_rowbytesIn); }
  static double Alpha(unsigned a) { return kAlpha8.fraction[a]; }
  static int Truncated(unsigned v) { return static_cast<int>(v); }
};

template <>
struct TPixels<true> {
  static const uint16_t* Row(int y) { return _B1 + static_cast<size_t>(y) * static_cast<size_t>(_rowbytesIn); }
  static double Alpha(unsigned a) { return a * kFraction16; }
  static int Truncated(unsigned v) { return _Truncated16[v]; }
};

// One row of the mask from the input layer; only the first `columns` pixels
// lie inside the input. Alpha 0 gives 0 whatever the colour.
template <bool Deep, int Type>
void MaskRow(int y, int columns, const TMaskRule& rule, float* out) {
  using P = TPixels<Deep>;
  const auto* in = P::Row(y);
  const size_t planes = static_cast<size_t>(_planes);
  for (int x = 0; x < columns; ++x, in += planes) {
    const unsigned A = in[0];
    if constexpr (Type == 5) {
      out[x] = static_cast<float>(P::Alpha(A));
      continue;
    }
    if (A == 0) {
      out[x] = 0;
      continue;
    }
    const unsigned R = in[1], G = in[2], B = in[3];
    float m;
    if constexpr (Type == 2) {
      const float d = std::sqrt(_DistanceByValue[0][R] + _DistanceByValue[1][G] + _DistanceByValue[2][B]);
      if (!(d <= _MaskTension)) {
        out[x] = 0;
        continue;
      }
      m = Clamp01(1 - OverTolerance(d, _MaskTension) * _MaskFade);
    } else if constexpr (Type == 3 || Type == 4) {
      m = HlsValue<Type>(P::Truncated(R), P::Truncated(G), P::Truncated(B), rule);
    } else {  // brightness, and any type without a rule of its own
      const unsigned top = R > G ? (R > B ? R : B) : (G > B ? G : B);
      m = _BrightnessByValue[top];
    }
    out[x] = static_cast<float>(m * P::Alpha(A));
  }
}

// Rows top to bottom - 1 of the mask.
template <bool Deep, int Type>
void FillMask(const TMaskRule& rule, int top, int bottom) {
  const int rows = _heightIn < _height ? _heightIn : _height;
  const int columns = _widthIn < _width ? _widthIn : _width;
  const bool input = Deep ? _B1 != nullptr : _byte0 != nullptr;
  for (int y = top; y < bottom; ++y) {
    float* out = _bytemask + static_cast<size_t>(y) * static_cast<size_t>(_width);
    int inside = 0;
    if (input && y < rows && columns > 0) {
      MaskRow<Deep, Type>(y, columns, rule, out);
      inside = columns;
    }
    for (int x = inside; x < _width; ++x) out[x] = 0;  // outside the input: transparent
  }
}

template <bool Deep>
void FillMaskOfType(int type, const TMaskRule& rule, int top, int bottom) {
  switch (type) {
    case 2: FillMask<Deep, 2>(rule, top, bottom); break;
    case 3: FillMask<Deep, 3>(rule, top, bottom); break;
    case 4: FillMask<Deep, 4>(rule, top, bottom); break;
    case 5: FillMask<Deep, 5>(rule, top, bottom); break;
    default: FillMask<Deep, 1>(rule, top, bottom); break;
  }
}

float RangeFactor(float minimum, float maximum) { return maximum > minimum ? 1 / (maximum - minimum) : 1; }

}  // namespace

void TableRGB2HLS(int r, int g, int b, int& h, int& l, int& s) {
  const THLSTables& t = HLSTables();
  const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  l = t.lightness[mx + mn];
  s = mx == mn ? 0 : t.saturation[mx + mn][mx - mn];
  h = mx == mn ? 160 : HueOf(t, r, g, b, mx, mx - mn);
}

void CreateMask() {
  const size_t count = _width > 0 && _height > 0 ? static_cast<size_t>(_width) * static_cast<size_t>(_height) : 0;
  // A mask too large to ask the Memory Manager for is as absent as one it
  // refused.
  if (count > static_cast<size_t>(LONG_MAX) / sizeof(float)) {
    _bytemask = nullptr;
  } else {
    _bytemask = reinterpret_cast<float*>(NewPtr(static_cast<Size>(count * sizeof(float))));
  }
  if (!_bytemask) {
    NoteLowMemory();
    DebugAlert("Low memory!");
    return;
  }

  TMaskRule rule;
  switch (_MaskType) {
    case 2:
      PrepareDistance();
      break;
    case 3:
    case 4:
      if (_Deep) PrepareTruncated();
      RGB2HLS(_MaskR, _MaskG, _MaskB, rule.mH, rule.mL, rule.mS);
      rule.kH = RangeFactor(_MaskHmin, _MaskHmax);
      rule.kL = RangeFactor(_MaskLmin, _MaskLmax);
      rule.kS = RangeFactor(_MaskSmin, _MaskSmax);
      PrepareHlsRule(rule);
      break;
    case 5:
      break;
    default:
      PrepareBrightness();
      break;
  }
  // By rows on the render pool, all of it before the composer reads it: each
  // row of the mask is made from that row of the input alone.
  auto rows = [&](int top, int bottom) {
    if (_Deep)
      FillMaskOfType<true>(_MaskType, rule, top, bottom);
    else
      FillMaskOfType<false>(_MaskType, rule, top, bottom);
  };
  frame_bands::ForRows(_height, rows);
  if (_MaskType == 5) CounturMask();
}

void CounturMask() {
  if (!_bytemask) return;
  // Opaque inside the frame's border goes; what is left is the soft edge.
  // Each pixel alone: by rows on the render pool.
  auto rows = [](int top, int bottom) {
    for (int y = top > 1 ? top : 1; y < bottom; ++y) {
      float* row = _bytemask + static_cast<size_t>(y) * static_cast<size_t>(_width);
      for (int x = 1; x < _width - 1; ++x)
        if (row[x] == 1.0f) row[x] = 0;
    }
  };
  frame_bands::ForRows(_height, rows);
}

namespace {

void RasterMaskRows(int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    const float* mask = _bytemask + static_cast<size_t>(y) * static_cast<size_t>(_width);
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(_rowbytes);
    for (int x = 0; x < _width; ++x) {
      const size_t at = row + static_cast<size_t>(x) * static_cast<size_t>(_planes);
      const float m = mask[x];
      const bool lit = m > 0;
      if (_Deep) {
        _B[at] = lit ? static_cast<uint16_t>(static_cast<int>(m * 32768)) : 0;
        _B[at + 1] = _B[at + 2] = _B[at + 3] = lit ? 32768 : 0;
      } else {
        _byte[at] = lit ? static_cast<unsigned char>(static_cast<int>(m * 255)) : 0;
        _byte[at + 1] = _byte[at + 2] = _byte[at + 3] = lit ? 255 : 0;
      }
    }
  }
}

}  // namespace

void RasterMask() {
  if (!_bytemask) return;
  if (frame_bands::RecordRows(RasterMaskRows)) return;
  RasterMaskRows(0, _height);
}
