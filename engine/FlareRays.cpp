// The flare's ray elements. The regular rays and the crown reseed the
// random generator with their own seeds, so that they keep their shapes from
// frame to frame; the order of their rand() calls is part of the picture.
#include "FlareRays.h"

#include <cmath>
#include <initializer_list>
#include <cstdlib>

#include "FlareElements.h"
#include "LensFlare.h"
#include "RenderState.h"
#include "Truncate.h"
#include "VectorRay.h"

unsigned char _CrownUse = 0;
float _CrownDensity = 0;
float _CrownValue = 0;
float _CrownSize = 0;
float _CrownSharpen = 0;
int _CrownR = 0, _CrownG = 0, _CrownB = 0;
float _CrownRainbow = 0;
int _CrownSeed = 0;
float _CrownDispersion1 = 0;
float _CrownDispersion2 = 0;

int _RRayCount = 0;
float _RRayValue = 0;
float _RRaySize = 0;
float _RRayWidth = 0;
float _RRayWidth1 = 0;
float _RRayAngle = 0;
int _RRayR = 0, _RRayG = 0, _RRayB = 0;
float _RRayRainbow = 0;
int _RRaySeed = 0;
float _RRayDispersion1 = 0;
float _RRayDispersion2 = 0;

unsigned char _CRayType = 0;
int _CRayCount = 0;
float _CRayValue = 0;
float _CRaySize = 0;
float _CRayDistance = 0;
float _CRayWidth = 0;
float _CRayAngle = 0;
int _CRayR = 0, _CRayG = 0, _CRayB = 0;
float _CRayRainbow = 0;

namespace {

float DispersedRayValue() { return _RRayValue + RandSigned() * _RRayValue * _RRayDispersion2; }

// Three thinner triangles from around the light, each of its own length and
// value.
void RayBundle(VectorRay& ray, float L, float W1, float a) {
  for (int k = 0; k < 3; ++k) {
    const float d = RandSigned();
    const float ox = _Left + RandSigned() * W1 / 3;
    const float oy = _Top + RandSigned() * W1 / 3;
    _Transparancy = DispersedRayValue();
    ray.Construct(d * L * _RRayDispersion1 + L, (_RRayDispersion1 * d * 0.5f + 1) * W1 / 4, a, ox, oy);
    ray.Draw(_RRayR, _RRayG, _RRayB);
  }
}

}  // namespace

void RegularRays() {
  if (_RRayType < 2 || _RRayCount < 1) return;
  _MixMode = 1;
  _Rainbow = _RRayRainbow;
  _UseRainbow = _RRayRainbow != 0;
  _x_0 = _Left;
  _y_0 = _Top;
  srand(_RRaySeed);
  VectorRay ray;
  if (!RayAllocated(ray)) return;
  const float step = 360.0f / static_cast<float>(_RRayCount);
  float a = _RRayAngle;
  for (int i = 0; i < _RRayCount; ++i, a += step) {
    const float L = _RRaySize + RandSigned() * _RRaySize * _RRayDispersion1;
    const float W1 = _RRayWidth + 0.5f * RandSigned() * _RRayWidth * _RRayDispersion1;
    const float W2 = RandSigned() * _RRayWidth1 * _RRayDispersion1 * 0.5f + _RRayWidth1;
    _Transparancy = DispersedRayValue();
    // "Type 4" mixes the first three, one chosen per ray.
    int t = _RRayType;
    if (t == 5) t = rand() % 3 + 2;
    switch (t) {
      case 2:
        _RayMode = 0;
        ray.Construct(L, W1, a, _Left, _Top);
        break;
      case 3:
      case 4:
        _RayMode = t == 3 ? 2 : 3;
        ray.Construct4(L, W1, W2, a, _Left, _Top);
        break;
      case 6:
        _RayMode = 0;
        RayBundle(ray, L, W1, a);
        continue;
      default:
        continue;  // no ray; the angle still advances
    }
    ray.Draw(_RRayR, _RRayG, _RRayB);
  }
}

void DrawChromaRays() {
  if (_CRayType < 2 || _CRayCount < 1) return;
  _MixMode = 2;
  _Rainbow = _CRayRainbow;
  _UseRainbow = _CRayRainbow != 0;
  _x_0 = _Left;
  _y_0 = _Top;
  _Transparancy = _CRayValue;
  VectorRay ray;
  if (!RayAllocated(ray)) return;
  const float step = 360.0f / static_cast<float>(_CRayCount);
  const float half = _CRaySize / 2;
  float a = _CRayAngle;
  for (int i = 0; i < _CRayCount; ++i, a += step) {
    const float ox = _CRayDistance * std::cos(Radians(a)) + _Left;
    const float oy = _CRayDistance * std::sin(Radians(a)) + _Top;
    // The pair leaves the circle along its tangent, towards a + 90 and then
    // a - 90 degrees; a ray constructed at an angle points 90 degrees
    // further round.
    for (float angle : {a, a - 180}) {
      if (_CRayType == 2) {
        _RayMode = 1;
        ray.Construct(half, _CRayWidth, angle, ox, oy);
      } else if (_CRayType == 3) {
        _RayMode = 4;
        ray.Construct4(half, _CRayWidth / 2, _CRayWidth / 2, angle, ox, oy);
      } else {
        break;
      }
      ray.Draw(_CRayR, _CRayG, _CRayB);
    }
  }
}

void DrawCrown() {
  if (_CrownUse == 0) return;
  int n = TruncInt(10 * _CrownDensity);
  if (n < 5) n = 5;
  _UseRainbow = _CrownRainbow != 0;
  _Rainbow = _CrownRainbow;
  srand(_CrownSeed);
  _MixMode = 1;
  VectorRay ray;
  if (!RayAllocated(ray)) return;
  const float step = 360.0f / static_cast<float>(n);
  float a = 0;
  for (int i = 0; i < n; ++i, a += step) {
    // Two spikes in three have the edge profile and are wide; the others
    // are bands a quarter as wide.
    float k;
    if (rand() % 3 != 0) {
      _RayMode = 3;
      k = 3.0f;
    } else {
      _RayMode = 2;
      k = 0.25f;
    }
    const float value = static_cast<float>(rand() % 2000 - 1000) / 5000.0f * _CrownDispersion2 + _CrownValue;
    const float e = RandSigned() * _CrownDispersion1 * _Scalei;
    float length = e * 20 + _CrownSize;
    if (!(length > 0)) length = _CrownSize;
    float w = k * _CrownSharpen + e;
    if (!(w > 0)) w = _CrownSharpen;
    ray.Construct4(length, w, (e / 10 + 1.3f) * w, a + _CommonAngle, _Left, _Top);
    _Transparancy = value;
    ray.Draw(_CrownR, _CrownG, _CrownB);
  }
}
