// Drawing the star particles: a star whose look follows its life and
// terminate kind (the star itself is the shared TParticle::DrawOneStar).
#include <algorithm>
#include <cmath>

#include "PixelSink.h"
#include "Particles.h"
#include "RenderState.h"

// Draws the live particles, indices 0 to _CurN - 1, in store order, at the x and y that
// MoveOnePart last computed. With _HLType 0 a particle is a single white pixel instead of a star.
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
  // Kind 1 ignores age and hides only at life -1, the mark InitOneParticle leaves when it found no
  // start on the mask. The other kinds vanish once age passes life.
  if (termType == 1 ? life == -1 : age > life) return;
  const float TF = _EmTimeFade, TX = _EmTimeFadeEx, G = _EmGrowUp;

  float S = size * _width;
  float W = width * _width;
  if (G != 0) {
    // Age 1, life 2 and G 0.5 give grow 0.25: size gains 25 percent, width half of that. A
    // negative G shrinks both, and the clamps below stop them at zero.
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
  // TF 0.5 at three quarters of life gives 0.25 + 0.5 = 0.75. A negative TF fades in, since q then
  // rises with age.
  float ff = static_cast<float>(std::min(1.0, q + (1.0 - std::fabs(static_cast<double>(TF)))));
  // The share of life at which the end phase starts: TX 0.5 gives 0.5. The cap of 0.99 keeps the
  // divisor 1 - h above zero.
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
        // As e runs from 0 to 1, the value factor falls from 1.65 to 0.15 and the size factor from
        // 0.6125 to 0.2625.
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
          // DrawOneStar takes no position, so each copy's place goes in through x and y, which are
          // put back afterwards.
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
