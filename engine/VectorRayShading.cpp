// The shading of a ray pixel: the profile of _RayMode, the rainbow and the
// opacity, then the pixel sink. Its own object file: Beamcaster links its own
// form of these two members instead.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RenderState.h"
#include "VectorRay.h"
#include "VectorRayFill.h"

namespace {

// The drawing state one ray reads, taken once before its fill: nothing but
// the current colour changes while a ray is drawn.
struct TRayShading {
  const VectorRay& ray;
  unsigned char mode;
  bool rainbow;
  float amount;    // |_Rainbow|
  float signedAmount;  // _Rainbow
  double offset;   // o
  double offset2;  // o2
  float transparency;
  int h, l, s;     // the HLS base of the ray's colour

  explicit TRayShading(const VectorRay& r)
      : ray(r),
        mode(_RayMode),
        rainbow(_UseRainbow != 0),
        amount(std::fabs(_Rainbow)),
        signedAmount(_Rainbow),
        transparency(_Transparancy),
        h(pH),
        l(pL),
        s(pS) {
    double q = amount / 5000.0;
    offset = q > 0.5 ? 0.0 : 0.5 - q;
    offset2 = q > 0.5 ? 0.25 : 0.75 - q;
  }

  void operator()(int x, int y, float value) const {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    const float d0 = ray.Distance(0, px, py) / ray.length;
    const float d1 = ray.Distance(1, px, py) / ray.width1;
    const float g = 1 - 0.8f * d0;
    float p;
    switch (mode) {
      case 0: {
        float t = d1 * (0.9f * d0 + 1);
        float q = t * t > 1 ? 0.0f : 1 - t * t;
        p = q * q * g * g;
        break;
      }
      case 1:
        p = 1 - 2 * (d0 * d0 + d1 * d1);
        break;
      case 2:
      case 4: {
        float f = g * g;
        p = std::sqrt(0.5f * d1 + f + 0.25f) * f;
        break;
      }
      case 3: {
        float f = g * g;
        p = (d1 * d1 + f * f - 0.1f) * f;
        if (p < 0) p = 0;
        if (p > 1) p = 1;
        break;
      }
      case 20:
      case 21: {
        float f = g * g;
        float rest = 1 - d1;
        p = std::sqrt(rest > 0 ? rest : 0.0f) * (f + 0.75f);
        break;
      }
      default:
        p = 0;  // no caller uses another profile
        break;
    }
    if (rainbow) {
      const float A = amount, R = signedAmount;
      float S = static_cast<float>(s), L = static_cast<float>(l), H = static_cast<float>(h);
      auto along = [&]() {
        float t = static_cast<float>(d0 - offset);
        return t < 0 ? 0.0f : t;
      };
      switch (mode) {
        case 0: {
          float t = along();
          S = s + 2 * t * A;
          L = l - 4 * t * t * A;
          H = h + R * t * t;
          break;
        }
        case 1:
        case 4: {
          float t = ray.Distance(2, px, py) / ray.length;
          S = s + 5 * t * A;
          L = l - 0.5f * t * A;
          H = h + R * t;
          break;
        }
        case 2: {
          float t = along();
          S = s + 5 * t * A;
          L = l - 0.5f * t * t * A;
          H = h + R * t * t;
          break;
        }
        case 3: {
          float t = along();
          S = s + 2 * t * A;
          L = l - 4 * t * A;
          H = h + R * t;
          break;
        }
        case 20:
        case 21: {
          float across = mode == 20 ? d1 : ray.Distance(2, px, py) / ray.width1;
          float t = static_cast<float>(std::sqrt(across) - offset2);
          if (t < 0) t = 0;
          S = s + 0.5f * t * A;
          L = l - 2.5f * t * t * A;
          H = h + 0.5f * R * t * t;
          break;
        }
        default:
          break;
      }
      if (S > 240) S = 240;
      if (L < 120) L = 120;
      HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), pR, pG, pB);
      if (mode == 1) {
        int dRB = pR - pB < 0 ? pB - pR : pR - pB;
        int m = dRB > pG ? dRB : pG;
        float k = (m / 255.0f + 1) * 0.5f;
        p *= k < 1 ? k : 1.0f;
      }
    }
    float w = p * transparency;
    if (!(w > 0)) w = 0;
    if (w > 1) w = 1;
    SetPixelInline(x, y, w * value);
  }
};

}  // namespace

void VectorRay::SetGetPixel(int x, int y, float value) { TRayShading(*this)(x, y, value); }

void VectorRay::FillColorSmooth() {
  TRayShading shading(*this);
  FillColorSmoothWith(*this, shading);
}
