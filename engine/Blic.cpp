// The glint: discs and rings of several profiles, rainbow rings and an arc.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RadialShape.h"
#include "Shapes.h"

using namespace radial_shape;

namespace {

// Angular distance from `from` forward to `to`, 0 to 360 degrees.
inline float Forward(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  return d < 0 ? d + 360 : d;
}

// Inside the arc from a0 to a1; the arc crosses 0 degrees when a1 <= a0.
inline bool InArc(float phi, float a0, float a1) {
  return a1 > a0 ? (phi >= a0 && phi <= a1) : (phi >= a0 || phi <= a1);
}

}  // namespace

void DrawBlic(float x, float y, float size, int r, int g, int b, float value, unsigned char type, float param) {
  const int R = static_cast<int>(size / 2);
  if (R < 1 || value <= 0) return;
  pR = r;
  pG = g;
  pB = b;
  _Transparancy = value;
  const bool rainbow = _UseRainbow != 0;
  if (rainbow) RGB2HLS(r, g, b, pH, pL, pS);

  const bool ring = type == 3 || type == 4 || type == 30;
  float inner = 0, inv = 0, lo = 0;
  if (ring) {
    if (param <= 0) return;
    float w;
    if (param < 0.03f) {
      _Transparancy *= std::sqrt(param / 0.03f);
      w = 0.03f;
      inner = 0.97f;
      inv = 33.333336f;
    } else {
      w = param;
      inner = 1 - param;
      inv = 1 / param;
    }
    if (_Transparancy > 1) _Transparancy = 1;
    lo = inner - w;
    _GaloMoireParam = 0.5f;
  }

  float a0 = 0, a1 = 0, s0 = 0, s1 = 0, soft = 1;
  if (type == 30) {
    // An arc of no extent has a0 = a1, which the rule below would read as
    // the whole ring.
    if (_AngleComplete <= 0) return;
    a0 = _AngleDirect - _AngleComplete;
    a1 = _AngleDirect + _AngleComplete;
    s0 = _AngleDirect - _AngleAlias;
    s1 = _AngleDirect + _AngleAlias;
    if (a0 < 0) a0 += 360;
    if (s0 < 0) s0 += 360;
    if (a1 > 360) a1 -= 360;
    if (s1 > 360) s1 -= 360;
    float da = std::fabs(a1 - s1), ds = std::fabs(s0 - a0);
    soft = da < ds ? da : ds;
    if (soft < 1) soft = 1;
  }

  const float rf = static_cast<float>(R);
  const float band = (rf / 10 > 2 ? rf / 10 : 2.0f) / rf;  // e
  const float c0 = 1 - band;
  const float fx = Frac(x), fy = Frac(y);
  const float M = _Deep ? 32768.0f : 255.0f;
  const float moire = _moire;
  const float spread = _SpreadParam;
  const float transparency = _Transparancy;

  auto arcFactor = [&](float theta) {
    float phi = theta * 180 / 3.141592f;
    if (!InArc(phi, a0, a1)) return 0.0f;
    if (InArc(phi, s0, s1)) return 1.0f;
    // Between an arc end and the core: from the end on the core's side.
    float f = Forward(a0, phi) <= Forward(a0, s0) ? Forward(a0, phi) / soft : Forward(phi, a1) / soft;
    return f < 1 ? f : 1.0f;
  };

  auto pixel = [&](int i, int j) {
    const float dx = i - fx, dy = j - fy;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (!(dist < rf)) return;
    const float rho = dist / rf;
    const bool needTheta = type == 30 || moire != 0;
    const float theta = needTheta ? Theta(dx, dy, dist) : 0.0f;
    float p, t;
    switch (type) {
      case 0: {
        float q = rho < c0 ? std::sqrt(std::fmin(1.0f, (c0 - rho) * (spread + 0.7f))) : (rho - c0) / band;
        p = 1 - q;
        break;
      }
      case 2:
        t = std::sqrt(rho);
        p = 1 - t;
        break;
      case 3:
      case 4: {
        t = rho;
        float q = t < inner ? 1 - (t - lo) * inv : (t - inner) * inv;
        p = 1 - q * q;
        break;
      }
      case 30: {
        t = rho;
        float q;
        if (t < lo) {
          q = 1;
        } else if (t < inner) {
          float k = 1 - (t - lo) * inv;
          q = k * k;
        } else {
          float k = (t - inner) * inv;
          q = k * k;
        }
        p = (1 - q) * arcFactor(theta);
        break;
      }
      case 5:
      case 7: {
        if (rho < c0) {
          _Rainbow = 0;
          t = std::sqrt(std::fmin(1.0f, (c0 - rho) / 4));
        } else {
          t = (rho - c0) / band;
          _Rainbow = (type == 5 ? -30 : 30) * std::sqrt(t);
        }
        p = 1 - t;
        break;
      }
      case 6:
      case 8: {
        float sign = type == 6 ? -1.0f : 1.0f;
        if (rho < 0.5f) {
          _Rainbow = sign * 10;
          t = 10 * (0.5f - rho);
        } else {
          _Rainbow = sign * 3;
          t = 2 * (rho - 0.5f);
        }
        p = 1 - t;
        break;
      }
      default:  // 1 and any other value
        t = rho;
        p = 1 - t;
        break;
    }
    if (moire != 0) p *= MoireFactor(dist, theta, moire);
    if (rainbow) GlintRainbow(type == 4 ? std::fabs(rho - lo) * 10 + 1 : 5 * rho);
    float w = p * transparency;
    if (!(w > 0)) w = 0;
    if (w > 1) w = 1;
    SetPixelInline(TruncInt(x + i), TruncInt(y + j), w * M);
  };

  WalkDisc(x, y, R, [&](float dist) { return dist < rf; }, pixel);
}
