// One highlight: its rays and its extra elements.
#include <cstdint>

#include "HighLights.h"
#include "RenderState.h"
#include "Shapes.h"
#include "VectorRay.h"

// Draws a highlight in two separate parts: HighLighStar fans rays around (x, y), and AddElements
// lays a halo and a blink ring on the same point. Both steer the drawing primitives through shared
// globals, which therefore have to be set before each draw call. HighLighStar does not set
// _MixMode, so that stays the caller's job, while AddElements picks it through AddModeFor.
// SeedHash turns the seed into repeatable shifts of colour, value and size.
void HighLighStar(unsigned char type, float x, float y, float size, float width, float angle, float count, int r,
                  int g, int b, float value) {
  if (count <= 0 || size <= 0) return;
  _RRayType = 2;
  _Transparancy = value;
  VectorRay ray;
  for (int k = 0; k < count; ++k) {
    // The step is 360 / count even for a fractional count: 2.5 gives rays at 0, 144 and 288
    // degrees, leaving a last gap of only 72.
    const float a = angle + (k * 360) / count;
    switch (type) {
      case 1:
        _RayMode = 0;
        ray.Construct(size, width, a, x, y);
        break;
      // Types 2 to 4 share a ray mode and differ in the two widths: for width 10 they pass 5 and
      // 5, 5 and 0.5, then 2 and 15.
      case 2:
        _RayMode = 2;
        ray.Construct4(size, width / 2, width / 2, a, x, y);
        break;
      case 3:
        _RayMode = 2;
        ray.Construct4(size, width / 2, width / 20, a, x, y);
        break;
      case 4:
        _RayMode = 2;
        ray.Construct4(size, width / 5, 1.5f * width, a, x, y);
        break;
      case 5:
        _RayMode = 3;
        ray.Construct4(size, width, width, a, x, y);
        break;
      default:
        continue;  // no ray; the angle still advances
    }
    ray.Draw(r, g, b);
  }
}

// The product wraps as a 32-bit two's-complement value: formed unsigned, where
// wrapping is defined. The remainder keeps the sign of the product.
static int32_t WrappedProduct(int seed, int k) {
  return static_cast<int32_t>(static_cast<uint32_t>(seed) * static_cast<uint32_t>(k));
}

// A negative product takes the result below -1000: with k 1234, seed 1 gives 234 but seed -1 gives
// -2234.
int SeedHash(int seed, int k) { return WrappedProduct(seed, k) % 2000 - 1000; }

namespace {

float Clamp255(float v) { return v < 0 ? 0.0f : (v > 255 ? 255.0f : v); }

}  // namespace

unsigned char AddModeFor(unsigned char first, unsigned char second) {
  return _HLAddMode == 1 ? first : (_HLAddMode == 2 ? second : 21);
}

void AddElements(float x, float y, float size, float width, float angle, float r, float g, float b, float value,
                 int seed) {
  // Each channel has its own multiplier, so the three shift independently. A hash of 234 at
  // dispersion 1 adds 59.67, turning 100 into 159 after truncation; the clamp catches shifts that
  // leave 0 to 255.
  const int cr = static_cast<int>(Clamp255(SeedHash(seed, 1234) * 0.255f * _AddColorDisp + r));
  const int cg = static_cast<int>(Clamp255(SeedHash(seed, 3234) * 0.255f * _AddColorDisp + g));
  const int cb = static_cast<int>(Clamp255(SeedHash(seed, 12234) * 0.255f * _AddColorDisp + b));
  const float V = (SeedHash(seed, 45134) / 1000.0f * _AddVolumeDisp + 1) * value;
  const float S = (SeedHash(seed, 34334) / 1000.0f * _AddSizeDisp + 1) * size;

  if (_AddGaloType > 1) {
    _Rainbow = _HLColorRainbow;
    _moire = 0;
    switch (_AddGaloType) {
      case 2:
      case 5:
        _MixMode = AddModeFor(0, 1);
        _GaloType = 2;
        DrawGalo01(x, y, S * _AddGaloSize, cr, cg, cb, V * _AddGaloValue, 1, 2);
        break;
      case 3:
        _MixMode = AddModeFor(3, 4);
        // Overwrites a shared global and does not put the old value back.
        _GaloSize = 1.25f;
        _GaloType = 4;
        DrawGalo01(x, y, S * _AddGaloSize, cr, cg, cb, V * _AddGaloValue, 1, 4);
        break;
      case 4:
        _MixMode = AddModeFor(3, 4);
        // Degrees become radians with the sign turned: 90 is passed as about -1.571.
        DrawHiLightStar(S * _AddGaloSize, x, y, -angle * 3.141592f / 180, cr, cg, cb, V * _AddGaloValue);
        break;
      default:
        break;
    }
  }

  if (_AddRingType >= 2) {
    int ring = _AddRingType;
    // Seed 3 leaves remainder 0 and picks ring 2, seed 1 leaves 2 and picks ring 4.
    if (ring == 5) ring = WrappedProduct(seed, 343457) % 3 + 2;  // 0 to 4; 0 and 1 draw nothing
    switch (ring) {
      case 2:
        _UseRainbow = 1;
        _moire = 0;
        _MixMode = AddModeFor(0, 4);
        _Rainbow = -250;
        DrawBlic(x, y, S * _AddRingSize, cr, cg, cb, V * _AddRingValue, 4, 0.1f);
        break;
      case 3:
        _UseRainbow = 1;
        _Rainbow = -50;
        _moire = 0;
        _MixMode = AddModeFor(3, 4);
        // Glint type 0 takes its contrast from _SpreadParam, so a value left by another element
        // would change this ring.
        _SpreadParam = 0;
        DrawBlic(x, y, S * _AddRingSize, cr, cg, cb, V * _AddRingValue, 0, 0.1f);
        break;
      case 4:
        _UseRainbow = 1;
        _Rainbow = -250;
        _moire = 0;
        _MixMode = AddModeFor(0, 4);
        _SpreadParam = 0;
        DrawBlic(x, y, S * _AddRingSize, cr, cg, cb, V * _AddRingValue, 0, 0.1f);
        break;
      default:
        break;
    }
  }
}
