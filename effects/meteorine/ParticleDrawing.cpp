// Drawing the star particles: a star whose look follows its life and
// terminate kind, drawn by the engine's shapes.
#include <cmath>
#include <cstdlib>

#include "HighLights.h"
#include "PixelSink.h"
#include "Particles.h"
#include "RenderState.h"
#include "Shapes.h"

namespace {

inline int Clamp255(int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

}  // namespace

void RenderParticles() {
  for (int i = 0; i < _CurN; ++i) {
    if (_HLType == 0)
      _Particles[i].RenderTest();
    else
      _Particles[i].Render();
  }
}

void TParticle::RenderTest() {
  pR = pG = pB = 255;
  _MixMode = 0;
  SetPixel(static_cast<int>(x), static_cast<int>(y), _Deep ? 32768 : 255);
}

void TParticle::Render() {
  if (termType == 1 ? life == -1 : age > life) return;
  const float TF = _EmTimeFade, TX = _EmTimeFadeEx, G = _EmGrowUp;

  float S = size * _width;
  float W = width * _width;
  if (G != 0) {
    float grow = age / life * std::fabs(G);
    float fS = G > 0 ? 1 + grow : 1 - grow;
    float fW = G > 0 ? 1 + grow / 2 : 1 - grow / 2;
    S *= std::max(0.0f, fS);
    W *= std::max(0.0f, fW);
  }
  float A = angle;
  float V = value;
  int cr = r, cg = g, cb = b;
  int nRays = rays;

  bool glow = starType == 8 || starType == 9;
  switch (_HLAddMode) {
    case 1: _MixMode = glow ? 5 : 0; break;
    case 2: _MixMode = glow ? 3 : 1; break;
    default: _MixMode = 21; break;
  }

  float p = age / life;
  float q = TF >= 0 ? (life - age) / life : p;
  float ff = static_cast<float>(std::min(1.0, q + (1.0 - std::fabs(static_cast<double>(TF)))));
  float h = std::fabs(TX) * 0.5f + 0.25f;
  h = h < 0.01f ? 0.01f : (h > 0.99f ? 0.99f : h);

  switch (termType) {
    case 3:
      V *= ff;
      break;
    case 7:
    case 8:
      if (p >= h) {
        float e = (p - h) / (1 - h);
        S *= 0.75f;
        _MixMode = 3;
        cr = fadeR;
        cg = fadeG;
        cb = fadeB;
        V *= 2 - e;
        W *= 2 - e;
        if (termType == 8) {
          V = V * 0.5f + 0.25f;
          S *= 1.5f;
          starType = 8;
        }
      } else {
        V *= ff;
      }
      break;
    case 4:
    case 5:
    case 6:
      if (p >= h) {
        float e = (p - h) / (1 - h);
        _MixMode = 3;
        float V2 = static_cast<float>(V * (1.1 - e) * 1.5);
        float S2 = static_cast<float>(S * (1.75 - e) * 0.35);
        float d = e * 2 * _ExVelosity;
        float dx = d * cosf(rnd), dy = d * sinf(rnd);
        if (termType == 5) {
          starType = 8;
          V2 = V2 * 0.5f + 0.25f;
          S2 *= 1.5f;
        } else if (termType == 6) {
          starType = 1;
          V2 = V2 / 1.5f;
          S2 *= 0.9f;
          nRays = static_cast<int>(nRays * (std::fabs(rnd) + 1));
        }
        // Four copies around the particle, in this order.
        const float cx = x, cy = y;
        const float offsets[4][2] = {{dx, dy}, {-dx, dy}, {dy, -dx}, {-dx, -dy}};
        for (const auto& offset : offsets) {
          x = cx + offset[0];
          y = cy + offset[1];
          DrawOneStar(starType, S2, W, A, nRays, fadeR, fadeG, fadeB, V2);
        }
        x = cx;
        y = cy;
        return;
      }
      V *= ff;
      break;
    default:
      break;
  }
  DrawOneStar(starType, S, W, A, nRays, cr, cg, cb, V);
}

void TParticle::DrawOneStar(unsigned char type, float aSize, float aWidth, float aAngle, int aRays, int red,
                            int green, int blue, float aValue) {
  unsigned char savedMode = _MixMode;
  _Rand = rnd;
  AddElements(x, y, aSize, aWidth, aAngle, static_cast<float>(red), static_cast<float>(green),
              static_cast<float>(blue), aValue, static_cast<int>(131.131 * rnd));
  _MixMode = savedMode;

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
