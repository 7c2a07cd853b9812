// A ring drawn as concentric circles, each walked point by point.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "Primitives.h"
#include "RadialShape.h"

using namespace radial_shape;

// Overwrites the calling thread's colour, opacity, rainbow switch and moire parameter and does not
// put them back. A width of zero or less becomes a hairline of 0.01.
void DrawRing(float x, float y, float radius, float width, int r, int g, int b, float value, unsigned char mode) {
  if (radius <= 0) return;
  _UseRainbow = _Rainbow != 0;
  _Transparancy = value;
  _GaloMoireParam = 0.5f;
  if (width <= 0) width = 0.01f;
  const float inner = radius - width;
  pR = r;
  pG = g;
  pB = b;
  const bool rainbow = _UseRainbow != 0;
  if (rainbow) RGB2HLS(r, g, b, pH, pL, pS);
  const float M = _Deep ? 32768.0f : 255.0f;
  const float moire = _moire / 100;
  const float k = mode == 1 ? 20 / radius : 3 / radius;
  const float transparency = _Transparancy;

  for (float rho = inner - 2; rho <= radius + 2; rho += 1) {
    // A circle of no radius has no points to walk (and no angle step).
    if (rho <= 0) continue;
    // The arc between points is rho * step, about 0.16 pixel, so neighbouring points can share a
    // pixel and composite it repeatedly; another step changes that count.
    const float step = 1 / (2 * 3.141592f * rho);
    for (float phi = 0; phi < 2 * 3.141592f; phi += step) {
      const int px = TruncInt(rho * std::cos(phi));
      const int py = TruncInt(rho * std::sin(phi));
      const float d = std::sqrt(static_cast<float>(px * px + py * py));
      float half = 0;
      if (rho >= radius)
        half = (d - radius) / 2;
      else if (rho <= inner + 1)
        half = (inner - d) / 2;
      // Full between the edges, fading over two pixels beyond them: d = radius + 1 gives half 0.5
      // and v = M / 2. A negative half exceeds M and is clamped below.
      float v = half > 1 ? 0.0f : (1 - half) * M;
      if (!(v > 0)) continue;
      if (_moire != 0) v *= MoireFactor(d, phi, moire);
      if (v > M) v = M;
      if (rainbow) {
        // Mode 1 measures from the inner edge; the added 2 keeps the root's argument positive when
        // truncation puts d below rho.
        const float t = mode == 1 ? d - (inner - 2) + 2 : d;
        GlintRainbow(std::sqrt(t * k));
      }
      SetPixelInline(TruncInt(x + px), TruncInt(y + py), v * transparency);
    }
  }
}
