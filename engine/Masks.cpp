// The source masks of the highlights. Each mask type is its own loop, chosen
// once per frame, so that the per-pixel work is only its own rule.
#include "Masks.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ColorConvert.h"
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

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Alpha as a fraction, A / 255.0 for every 8-bit value.
struct TAlpha8 {
  double fraction[256];
  TAlpha8() {
    for (int a = 0; a < 256; ++a) fraction[a] = a / 255.0;
  }
};
const TAlpha8 kAlpha8;

// RGB2HLS of the colours met lately: neighbouring pixels mostly share theirs,
// and the conversion's divisions dominate the HLS masks otherwise.
class THLSCache {
 public:
  void Get(int r, int g, int b, int& h, int& l, int& s) {
    const uint32_t key = 0x1000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
                         static_cast<uint32_t>(b);
    Entry& e = entries_[(key * 2654435761u) >> (32 - kBits)];
    if (e.key != key) {
      int hh, ll, ss;
      RGB2HLS(r, g, b, hh, ll, ss);
      e.key = key;
      e.h = static_cast<uint8_t>(hh);
      e.l = static_cast<uint8_t>(ll);
      e.s = static_cast<uint8_t>(ss);
    }
    h = e.h;
    l = e.l;
    s = e.s;
  }

 private:
  static constexpr int kBits = 12;
  struct Entry {
    uint32_t key = 0;  // 0: empty; a colour's key has bit 24 set
    uint8_t h = 0, l = 0, s = 0;
  };
  Entry entries_[1 << kBits];
};

// What the HLS rules compare against, computed once per frame.
struct TMaskRule {
  int mH = 0, mL = 0, mS = 0;
  float kH = 1, kL = 1, kS = 1;
  THLSCache* cache = nullptr;
};

// Distance over tolerance, or capped at 1 when there is no tolerance.
float OverTolerance(float d, float tolerance) {
  if (tolerance != 0) return d / tolerance;
  return d < 1 ? d : 1;
}

// The mask value before the alpha, for a colour in 8-bit units (16-bit
// channels already divided, not truncated).
template <int Type>
float MaskValue(float R, float G, float B, const TMaskRule& rule) {
  if constexpr (Type == 2) {
    const float dR = std::abs(static_cast<int>(R - _MaskR)) / 255.0f;
    const float dG = std::abs(static_cast<int>(G - _MaskG)) / 255.0f;
    const float dB = std::abs(static_cast<int>(B - _MaskB)) / 255.0f;
    const float d = std::sqrt(dR * dR + dG * dG + dB * dB);
    if (!(d <= _MaskTension)) return 0;
    const float t = OverTolerance(d, _MaskTension);
    return Clamp01(1 - t * _MaskFade);
  } else if constexpr (Type == 3 || Type == 4) {
    int h, l, s;
    rule.cache->Get(static_cast<int>(R), static_cast<int>(G), static_cast<int>(B), h, l, s);
    if constexpr (Type == 3) {
      // Hue distance without wrap-around: 235 and 5 are 230 apart.
      float dH = std::abs(h - rule.mH) / 240.0f;
      float dL = std::abs(l - rule.mL) / 240.0f;
      float dS = std::abs(s - rule.mS) / 240.0f;
      if (dH > _MaskHue || dL > _MaskLight || dS > _MaskSaturation) return 0;
      dH = OverTolerance(dH, _MaskHue);
      dL = OverTolerance(dL, _MaskLight);
      dS = OverTolerance(dS, _MaskSaturation);
      return 1 - (dH + dS + dL) / 3 * _MaskFade;
    } else {
      if (!(_MaskHmin <= h && h <= _MaskHmax && _MaskLmin <= l && l <= _MaskLmax && _MaskSmin <= s &&
            s <= _MaskSmax))
        return 0;
      const float spread = std::abs(static_cast<int>(h - _MaskHmin)) * rule.kH +
                           std::abs(static_cast<int>(l - _MaskLmin)) * rule.kL +
                           std::abs(static_cast<int>(s - _MaskSmin)) * rule.kS;
      return 1 - spread / 3 * _MaskFade;
    }
  } else {  // brightness, and any type without a rule of its own
    const float top = R > G ? (R > B ? R : B) : (G > B ? G : B);
    return Clamp01((top / 255 - 1) * _MaskFade + 1);
  }
}

// One row of the mask from the input layer; only the first `columns` pixels
// lie inside the input.
template <bool Deep, int Type>
void MaskRow(int y, int columns, const TMaskRule& rule, float* out) {
  const size_t row = static_cast<size_t>(y) * static_cast<size_t>(_rowbytesIn);
  for (int x = 0; x < columns; ++x) {
    const size_t at = row + static_cast<size_t>(x) * static_cast<size_t>(_planes);
    const unsigned A = Deep ? _B1[at] : _byte0[at];
    if constexpr (Type == 5) {
      out[x] = static_cast<float>(Deep ? A * kFraction16 : kAlpha8.fraction[A]);
      continue;
    }
    if (A == 0) {
      out[x] = 0;
      continue;
    }
    const double a = Deep ? A * kFraction16 : kAlpha8.fraction[A];
    float R, G, B;
    if (Deep) {
      R = _B1[at + 1] / k8To16;
      G = _B1[at + 2] / k8To16;
      B = _B1[at + 3] / k8To16;
    } else {
      R = _byte0[at + 1];
      G = _byte0[at + 2];
      B = _byte0[at + 3];
    }
    out[x] = static_cast<float>(MaskValue<Type>(R, G, B, rule) * a);
  }
}

template <bool Deep, int Type>
void FillMask(const TMaskRule& rule) {
  const int rows = _heightIn < _height ? _heightIn : _height;
  const int columns = _widthIn < _width ? _widthIn : _width;
  for (int y = 0; y < _height; ++y) {
    float* out = _bytemask + static_cast<size_t>(y) * static_cast<size_t>(_width);
    int inside = 0;
    if (y < rows && columns > 0 && (Deep ? _B1 != nullptr : _byte0 != nullptr)) {
      MaskRow<Deep, Type>(y, columns, rule, out);
      inside = columns;
    }
    for (int x = inside; x < _width; ++x) out[x] = 0;  // outside the input: transparent
  }
}

template <bool Deep>
void FillMaskOfType(int type, const TMaskRule& rule) {
  switch (type) {
    case 2: FillMask<Deep, 2>(rule); break;
    case 3: FillMask<Deep, 3>(rule); break;
    case 4: FillMask<Deep, 4>(rule); break;
    case 5: FillMask<Deep, 5>(rule); break;
    default: FillMask<Deep, 1>(rule); break;
  }
}

float RangeFactor(float minimum, float maximum) { return maximum > minimum ? 1 / (maximum - minimum) : 1; }

}  // namespace

void CreateMask() {
  const size_t count = _width > 0 && _height > 0 ? static_cast<size_t>(_width) * static_cast<size_t>(_height) : 0;
  // A mask the Memory Manager could not even be asked for is as absent as
  // one it refused.
  if (count > static_cast<size_t>(LONG_MAX) / sizeof(float)) {
    _bytemask = nullptr;
  } else {
    _bytemask = reinterpret_cast<float*>(NewPtr(static_cast<Size>(count * sizeof(float))));
  }
  if (!_bytemask) {
    DebugAlert("Low memory!");
    return;
  }

  TMaskRule rule;
  THLSCache cache;
  if (_MaskType == 3 || _MaskType == 4) {
    rule.cache = &cache;
    RGB2HLS(_MaskR, _MaskG, _MaskB, rule.mH, rule.mL, rule.mS);
    rule.kH = RangeFactor(_MaskHmin, _MaskHmax);
    rule.kL = RangeFactor(_MaskLmin, _MaskLmax);
    rule.kS = RangeFactor(_MaskSmin, _MaskSmax);
  }
  if (_Deep)
    FillMaskOfType<true>(_MaskType, rule);
  else
    FillMaskOfType<false>(_MaskType, rule);
  if (_MaskType == 5) CounturMask();
}

void CounturMask() {
  if (!_bytemask) return;
  // Opaque inside the frame's border goes; what is left is the soft edge.
  for (int y = 1; y < _height; ++y) {
    float* row = _bytemask + static_cast<size_t>(y) * static_cast<size_t>(_width);
    for (int x = 1; x < _width - 1; ++x)
      if (row[x] == 1.0f) row[x] = 0;
  }
}

void RasterMask() {
  if (!_bytemask) return;
  for (int y = 0; y < _height; ++y) {
    const float* mask = _bytemask + static_cast<size_t>(y) * static_cast<size_t>(_width);
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(_rowbytes);
    for (int x = 0; x < _width; ++x) {
      const size_t at = row + static_cast<size_t>(x) * static_cast<size_t>(_planes);
      const float m = mask[x];
      if (_Deep) {
        const bool lit = m > 0;
        _B[at] = lit ? static_cast<uint16_t>(static_cast<int>(m * 32768)) : 0;
        _B[at + 1] = _B[at + 2] = _B[at + 3] = lit ? 32768 : 0;
      } else {
        const bool lit = m > 0;
        _byte[at] = lit ? static_cast<unsigned char>(static_cast<int>(m * 255)) : 0;
        _byte[at + 1] = _byte[at + 2] = _byte[at + 3] = lit ? 255 : 0;
      }
    }
  }
}
