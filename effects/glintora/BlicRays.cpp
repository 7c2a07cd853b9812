// The glint itself: a fan of rays from the centre, or a ring or an arc.
#include <cmath>
#include <cstdlib>

#include "Glintora.h"
#include "GlintoraParams.h"
#include "RenderState.h"
#include "Shapes.h"
#include "VectorRay.h"

namespace {

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// Types 1 to 9: (type - 1) mod 3 picks the triangle of profile 0 or the
// quad of profile 20 or 21.
void DrawRays(VectorRay& ray) {
  int n = _FasciaType < kGlintCross1 ? 2 : (_FasciaType < kGlintCustom1 ? 4 : _FasciaCount);
  if (n < 1) n = 1;
  const float step = 360.0f / static_cast<float>(n);
  const int shape = (_FasciaType - 1) % 3;
  const bool cross = _FasciaType >= kGlintCross1 && _FasciaType < kGlintCustom1;
  float a = _FasciaAngle;
  ray.side = 0;
  for (int i = 0; i < n; ++i) {
    const float base = cross && (i & 1) ? _FasciaSize * _FasciaSize2 : _FasciaSize;
    // One number per ray, dispersion or not: the pattern of a ray never
    // depends on the dispersion of the others.
    const int d = rand() % 2000 - 1000;
    const float length = static_cast<float>(d) / 1000.0f * base * _FasciaDispersion + base;
    if (shape == 0) {
      _RayMode = 0;
      ray.Construct(length, _FasciaWidth, a, _Left, _Top);
    } else {
      _RayMode = shape == 1 ? 20 : 21;
      ray.Construct4(length, _FasciaWidth, _FasciaWidth, a, _Left, _Top);
    }
    ray.Draw(_FasciaR, _FasciaG, _FasciaB);
    a += step;
    // Profile 21 shades consecutive rays from alternate edges.
    ray.side = ray.side ? 0 : 1;
  }
}

void DrawArch() {
  float a = _FasciaAngle - 90;
  if (a > 360) a = a - std::trunc(a / 360) * 360;
  if (a < 0) a = a - std::trunc(a / 360) * 360 + 360;
  _AngleDirect = a;
  const float s = 180 * _FasciaSize2;
  _AngleComplete = Clamp(s, 0, 180);
  // From the unclamped arc: a long arc keeps a long soft end.
  _AngleAlias = Clamp(Clamp(_FasciaDispersion, 0, 0.95f) * s, 0, 180);
  DrawBlic(_Left, _Top, _FasciaSize, _FasciaR, _FasciaG, _FasciaB, _FasciaValue, 30, _FasciaWidth1);
}

}  // namespace

void BlicRays() {
  switch (_HLAddMode) {
    case 1:
      _MixMode = 10;
      break;
    case 2:
      _MixMode = 20;
      break;
    case 3:
      _MixMode = 31;
      break;
    default:
      break;
  }
  _Rainbow = _FasciaRainbow;
  _UseRainbow = _FasciaRainbow != 0 ? 1 : 0;
  _x_0 = _Left;
  _y_0 = _Top;
  VectorRay ray;
  _Transparancy = _FasciaValue;
  if (_FasciaType >= kGlintType1 && _FasciaType < kGlintRound) {
    DrawRays(ray);
  } else if (_FasciaType == kGlintRound) {
    _moire = 0;
    DrawBlic(_Left, _Top, _FasciaSize, _FasciaR, _FasciaG, _FasciaB, _FasciaValue, 3, _FasciaWidth1);
  } else if (_FasciaType == kGlintArch) {
    _moire = 0;
    DrawArch();
  }
}
