// One star of a particle, with its oscillations and jitters, drawn by the
// engine's shapes; and the steps of a particle's birth that every form of
// it shares.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Dispersion.h"
#include "HighLights.h"
#include "Particle.h"
#include "RenderState.h"
#include "Shapes.h"

namespace {

inline int Clamp255(int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

}  // namespace

void TParticle::DisperseSize() {
  // One draw moves both fields, so size and width shift by the same q, which runs from -0.5 to
  // 1.499. A draw of 1500 gives 1, which at a dispersion of 0.5 adds half of _HLSize.
  const float q = static_cast<float>(rand() % 2000 - 500) / 1000;
  size = std::max(0.0f, q * _HLSize * _HLSizeDispersion + size);
  width = std::max(0.0f, q * _HLWidth * _HLSizeDispersion + width);
}

void TParticle::DisperseRaysAndAngle() {
  // The offset is cut toward zero before the count is added: at a dispersion of 1 it runs from -15
  // to 14.
  rays = static_cast<int32_t>(static_cast<float>(rand() % 2000 - 1000) / 1000 * 15 * _HLCountDispersion) + _HLCount;
  // A count set above 2 keeps at least three rays: 8 with an offset of -7 gives 1, then 3. A count
  // of 2 or less is its own floor.
  if (rays <= 2) rays = _HLCount > 2 ? 3 : std::max(rays, static_cast<int32_t>(_HLCount));
  angle = _HLAngle + static_cast<float>(rand() % 2000 - 1000) * 36 / 1000 * _HLAngleDispersion;
}

void TParticle::ScaleBySource(int red, int green, int blue, float alpha) {
  const float f = static_cast<float>(std::max(red, std::max(green, blue))) / 255 * alpha;
  size *= f;
  width *= f;
}

void TParticle::DisperseColorAndValue() {
  r = DisperseChannel(r);
  g = DisperseChannel(g);
  b = DisperseChannel(b);
  value = static_cast<float>(rand() % 2000 - 700) / 1000 * _HLColorBright + value;
  if (value < 0) value = 0;
}

void TParticle::DrawOneStar(unsigned char type, float aSize, float aWidth, float aAngle, int aRays, int red,
                            int green, int blue, float aValue) {
  // AddElements gets the look as passed in, before the oscillations below. The mix mode is put
  // back afterwards so that the star itself is drawn in the caller's mode.
  unsigned char savedMode = _MixMode;
  _Rand = rnd;
  // The last argument stays the same through a particle's life, since rnd is fixed at birth: 0.5
  // gives 65.
  AddElements(x, y, aSize, aWidth, aAngle, static_cast<float>(red), static_cast<float>(green),
              static_cast<float>(blue), aValue, static_cast<int>(131.131 * rnd));
  _MixMode = savedMode;

  // Type 1 leaves the angle alone. Types 2 and 3 swing, with and without the particle's own rnd;
  // type 4 and the rest turn steadily with age.
  if (_AngleOscilAmp != 0 && _AngleOscilType != 1) {
    const float Aa = _AngleOscilAmp;
    float a = age * _AngleOscilFreq;
    switch (_AngleOscilType) {
      case 2: aAngle += Aa * rnd * cosf(a); break;
      case 3: aAngle += Aa * cosf(a); break;
      case 4: aAngle += a * Aa * rnd; break;
      default: aAngle += Aa * a; break;
    }
  }
  if (_AngleOscilJitter != 0) aAngle += static_cast<float>(rand() % 2000 - 1000) / 2000 * _AngleOscilJitter;
  if (_SizeOscilAmp != 0) aSize *= cosf(age * _SizeOscilFreq) * _SizeOscilAmp * rnd + 1;
  if (_SizeOscilJitter != 0) {
    float j = static_cast<float>(rand() % 2000 - 1000) / 2000 * _SizeOscilJitter + 1;
    // The floor of a tenth keeps strong jitter from shrinking the star to nothing or turning its
    // size negative.
    aSize *= j > 0.1f ? j : 0.1f;
  }
  if (_ColorOscilAmp != 0) {
    float k = _ColorOscilAmp * rnd;
    float F = _ColorOscilFreq;
    red = Clamp255(static_cast<int>(red + cosf(age * F) * k));
    green = Clamp255(static_cast<int>(green - sinf(age * 1.5f * F) * k));
    blue = Clamp255(static_cast<int>(blue + sinf(-(F * age * 0.75f)) * k));
  }
  if (_ColorOscilJitter != 0) {
    red = Clamp255(static_cast<int>(static_cast<float>(rand() % 2000 - 1000) / 2000 * _ColorOscilJitter + red));
    green = Clamp255(static_cast<int>(static_cast<float>(rand() % 2000 - 1000) / 2000 * _ColorOscilJitter + green));
    blue = Clamp255(static_cast<int>(static_cast<float>(rand() % 2000 - 1000) / 2000 * _ColorOscilJitter + blue));
  }

  switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 5:
      HighLighStar(type, x, y, aSize, aWidth, aAngle, static_cast<float>(aRays), red, green, blue, aValue);
      break;
    case 6:
    case 7:
      // These globals outlive the call, so each case sets the ones it relies on anew instead of
      // inheriting them from the star drawn before.
      _GaloPatternType = type == 6 ? 1 : 3;
      _GaloMoireParam = type == 6 ? 0.0f : -0.5f;
      _moire = type == 6 ? 0.0f : 0.75f;
      DrawHiLightStar(aSize, x, y, static_cast<float>(aAngle * 3.141592 / 180), red, green, blue, aValue);
      break;
    case 8:
    case 9:
      _GaloPatternType = 1;
      _GaloMoireParam = 0;
      _moire = 0;
      _GaloSize = type == 8 ? 1.25f : 0.75f;
      DrawGalo01(x, y, aSize, red, green, blue, aValue, 1, 4);
      break;
    default:
      _GaloPatternType = 1;
      _GaloMoireParam = 0;
      _moire = 0;
      _SpreadParam = 0;
      DrawBlic(x, y, aSize, red, green, blue, aValue, 0, 0.1f);
      break;
  }
}
