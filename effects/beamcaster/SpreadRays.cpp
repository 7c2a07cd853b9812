// The rays of one frame. Every random number comes from rand() in a fixed
// order (the driver seeds it right before), every motion from the frame
// index: a frame depends on nothing rendered before it.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Beamcaster.h"
#include "BeamcasterSource.h"
#include "Dispersion.h"
#include "EmitterPath.h"
#include "HighLights.h"
#include "PathGlobals.h"
#include "RenderState.h"

namespace {

// One rand() call each: -1 .. 0.999, and offset forms of it.
inline float Signed1000() { return static_cast<float>(rand() % 2000 - 1000) / 1000; }
inline float Signed2000() { return static_cast<float>(rand() % 2000 - 1000) / 2000; }

inline int Clamp255(int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

// Brings t into [0, 1]: above 1 it loses whole units until it is at most 1,
// below 0 it gains them until it is at least 0. The count of units is
// computed rather than stepped, with the same result below 2^24; beyond
// that (where stepping by 1 no longer moves a float) the path's nearer end.
float WrapPathPosition(float t) {
  if (!(std::fabs(t) < 16777216.0f)) return t > 0 ? 1.0f : 0.0f;  // NaN too
  if (t > 1) t -= std::ceil(t) - 1;
  if (t < 0) t += std::ceil(-t);
  return t;
}

// Brings v into [0, size) by whole multiples of size, then clamps what
// rounding leaves outside. Exact as the steps one at a time would be: the
// shift is computed in double, where it is exact.
float WrapIntoFrame(float v, int size) {
  if (!std::isfinite(v)) return 0;
  const double s = size;
  double d = v;
  if (d >= s) d -= std::floor(d / s) * s;
  if (d < 0) d += std::ceil(-d / s) * s;
  if (d >= s) d -= s;  // a quotient rounded up
  if (d < 0) d += s;
  float f = static_cast<float>(d);
  if (f < 0) f = 0;
  if (f >= size) f = static_cast<float>(size - 1);
  return f;
}

// The direction of a ray from its place and the path's angle a (degrees).
float BaseAngle(float a, float x, float y) {
  switch (_Orientation) {
    case 3:
    case 6:
      return a;
    case 4:
      return a + 180;
    case 5:
      return rand() % 2 ? a + 180 : a;
    case 7:
      return a + 90;
    case 8:
      return a - 90;
    case 9:
      return a + static_cast<float>(rand() % 360);
    case 10: {
      float vx = x - c_x_c, vy = y - c_y_c;
      const float length = std::sqrt(vx * vx + vy * vy);
      if (length != 0) {
        vx /= length;
        vy /= length;
      }
      float alpha;
      if (vx == 0) {
        alpha = vy < 0 ? -1.570796f : 1.570796f;
      } else {
        alpha = std::atan(vy / vx);
        if (vx < 0) alpha = static_cast<float>(alpha + 3.141592);
      }
      return static_cast<float>(alpha * 57.29579143313326 - 90);
    }
    default:  // Custom, Custom symmetry and any value the menu does not name
      return 0;
  }
}

bool Symmetric() { return _Orientation == 2 || _Orientation == 6 || _Orientation == 8; }

}  // namespace

int32_t JitterBase(double v) {
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void SpreadRays() {
  const int W = _width, H = _height;
  if (W <= 0 || H <= 0) return;
  switch (_HLAddMode) {
    case 1: _MixMode = 0; break;
    case 2: _MixMode = 1; break;
    case 3: _MixMode = 21; break;
    default: break;
  }

  const bool field = _ShapeType > 5 && _ShapeType != 8;
  float mx = 0, my = 0, ox = 0, oy = 0;
  if (field) {
    mx = static_cast<float>(std::cos(static_cast<double>(_EmOffsetDirection)) * W);
    my = static_cast<float>(std::sin(static_cast<double>(_EmOffsetDirection)) * W);
    ox = mx * (_t1 * _EmOffsetSpeed);
    oy = my * (_t1 * _EmOffsetSpeed);
    _EmOffsetOscilAmp *= 100;
  }
  const float T = _t1;
  float w = 1.0f;
  unsigned char k = _HLType;

  for (int i = 0; static_cast<float>(i) < _EmDensity; ++i) {
    float x = 0, y = 0, a = 0;
    if (!field) {
      float t = static_cast<float>(rand() % 1000) / 1000 + T * _EmOffsetSpeed;
      if (_EmOffsetOscilAmp != 0 && _EmOffsetType > 1) {
        const float c = std::cos(T * t * _EmOffsetOscilFreq);
        t += static_cast<float>(rand() % 2000 - 1000) * _EmOffsetOscilAmp * c;
      }
      if (_EmOffsetOscilJitter != 0) {
        const int32_t n = JitterBase(static_cast<double>(rand()) + static_cast<double>(T) * 121341.1233423);
        t += static_cast<float>(n % 2000 - 1000) / 2000 * _EmOffsetOscilJitter;
      }
      t = WrapPathPosition(t);
      float dx, dy;
      w = GetPathPoint_t(t, x, y, dx, dy, a);
      a = static_cast<float>(a * 57.29579143313326);
    } else {
      const float fx = static_cast<float>(rand() % 1000);
      const float fy = static_cast<float>(rand() % 1000);
      x = W * (fx / 1000) + ox;
      y = H * (fy / 1000) + oy;
      if (_EmOffsetType > 1 && _EmOffsetOscilAmp != 0) {
        const float A = _EmOffsetOscilAmp;
        switch (_EmOffsetType) {
          case 2:
          case 3: {
            const float q = static_cast<float>(rand() % 1000) / 1000 + 0.25f;
            const float c = _EmOffsetType == 2 ? std::cos(T * _EmOffsetOscilFreq)
                                               : std::cos((static_cast<float>(i) + T) * _EmOffsetOscilFreq);
            x += my * q * c * A;
            y -= c * q * mx * A;
            break;
          }
          case 4: {
            float rho = (Signed1000() + 0.25f) * W;
            float phi = (static_cast<float>(i) + T) * _EmOffsetOscilFreq;
            if (rho < 0) phi = -phi;
            rho *= A;
            x = static_cast<float>(x + std::cos(static_cast<double>(phi)) * rho);
            y = static_cast<float>(y + std::sin(static_cast<double>(phi)) * rho);
            break;
          }
          default:
            break;
        }
      }
      x = WrapIntoFrame(x, W);
      y = WrapIntoFrame(y, H);
      if (_ShapeType == 6 && _bytemask &&
          _bytemask[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)] == 0.0f)
        continue;
    }

    // Size and width share one dispersion draw.
    const float d = static_cast<float>(rand() % 2000 - 500) / 1000;
    float s = _HLSize + d * _HLSize * _HLSizeDispersion;
    s = s > 0 ? s : 0;
    float b = _HLWidth + d * _HLWidth * _HLSizeDispersion;
    b = b > 0 ? b : 0;

    const float base = BaseAngle(a, x, y);
    float A = base + _HLAngle + static_cast<float>((rand() % 2000 - 1000) * 36) / 1000 * _HLAngleDispersion;

    const TSourcePixel source = SourceAt(x, y);
    if (_HLSizeDepend != 0) {
      const int brightest = source.r > source.g ? (source.r > source.b ? source.r : source.b)
                                                : (source.g > source.b ? source.g : source.b);
      const float lambda = static_cast<float>(brightest) / 255 * source.alpha;
      const float f = 1 + 2 * (lambda - 0.5f) * _HLSizeDepend;
      s = s * f;
      s = s > 0 ? s : 0;
      b = b * f;
    }

    int R, G, B;
    if (_HLColorType == 1) {
      R = _HLR, G = _HLG, B = _HLB;
    } else if (_HLColorColority == 1.0f) {
      R = source.r, G = source.g, B = source.b;
    } else {
      R = static_cast<int>(source.r * _HLColorColority + _HLR * _HLColorColority1);
      G = static_cast<int>(source.g * _HLColorColority + _HLG * _HLColorColority1);
      B = static_cast<int>(source.b * _HLColorColority + _HLB * _HLColorColority1);
    }
    R = DisperseChannel(R);
    G = DisperseChannel(G);
    B = DisperseChannel(B);

    float v = _HLValue + static_cast<float>(rand() % 2000 - 700) / 1000 * _HLColorBright;
    v = v > 0 ? v : 0;

    // Each ray swings with a phase of its own.
    const float mu = Signed1000();
    const float psi = T * mu;
    if (_AngleOscilAmp != 0) {
      switch (_AngleOscilType) {
        case 2: A += _AngleOscilAmp * mu * std::cos(T * mu * _AngleOscilFreq); break;
        case 3: A += _AngleOscilAmp * std::cos(T * _AngleOscilFreq); break;
        case 4: A += T * _AngleOscilFreq * _AngleOscilAmp * mu; break;
        case 5: A += _AngleOscilAmp * T * _AngleOscilFreq; break;
        default: break;
      }
    }
    A += Signed2000() * _AngleOscilJitter;

    float c = 0;
    bool oscillates = true;
    switch (_SizeType) {
      case 2: c = std::cos(psi * _SizeOscilFreq); break;
      case 3: c = std::cos(T * _SizeOscilFreq + x * 10 / W); break;
      case 4: c = std::cos(T * _SizeOscilFreq + static_cast<float>(i)); break;
      default: oscillates = false; break;
    }
    if (oscillates) s = s * (1 + c * mu * _SizeOscilAmp);
    float j = Signed2000() * _SizeOscilJitter + 1;
    if (j <= 0.1f) j = 0.1f;
    const float s2 = s * j;

    const float cv = std::cos(psi * _ValueOscilFreq);
    v = v * (1 + static_cast<float>(rand() % 2000 - 1000) * (_ValueOscilAmp / 2000) * cv);

    float sigma = Signed1000();
    R = Clamp255(static_cast<int>(R + sigma * _ColorOscilAmp * std::cos(T * sigma * _ColorOscilFreq)));
    sigma = Signed1000();
    G = Clamp255(static_cast<int>(G - sigma * _ColorOscilAmp * std::sin(T * sigma * _ColorOscilFreq)));
    sigma = Signed1000();
    B = Clamp255(static_cast<int>(B + sigma * _ColorOscilAmp * std::sin(T * sigma * _ColorOscilFreq)));
    if (_HLType == 6) k = static_cast<unsigned char>(rand() % 5 + 1);

    HighLighStar(k, x, y, s2 * w, b, A, 1.0f, R, G, B, v);
    if (Symmetric()) HighLighStar(k, x, y, s2 * w, b, A + 180, 1.0f, R, G, B, v);
  }
}
