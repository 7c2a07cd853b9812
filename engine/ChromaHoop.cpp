// The chroma hoop. Its randomness is the spikes' dispersion alone: with both
// dispersions 0 it draws no random number.
#include "ChromaHoop.h"

#include <cmath>
#include <cstdlib>

#include "FlareElements.h"
#include "RenderState.h"
#include "Truncate.h"
#include "VectorRay.h"

float _ChromaHoopDensity = 0;
float _ChromaHoopValue = 0;
float _ChromaHoopDistance = 0;
float _ChromaHoopWidth = 0;
float _ChromaHoopSize = 0;
float _ChromaHoopCaliber = 0;
float _ChromaHoopProportion = 0;
float _ChromaHoopRotate = 0;
int _CHHoopR = 0, _CHHoopG = 0, _CHHoopB = 0;
float _ChromaHoopRainbow = 0;
int _ChromaSeed = 0;
float _ChromaHoopDispersion = 0;
float _ChromaHoopDispersion1 = 0;

namespace {

// One spike's share of the dispersion: the factor of its length, width and
// distance, and its value. Size first, then value, each only when asked.
struct TSpike {
  float k = 1;
  float value;
};

TSpike Disperse(float value) {
  TSpike spike;
  spike.value = value;
  if (_ChromaHoopDispersion != 0) spike.k = RandSigned() * _ChromaHoopDispersion + 1;
  if (_ChromaHoopDispersion1 != 0) {
    spike.value = (RandSigned() * _ChromaHoopDispersion1 + 1) * value;
    if (spike.value < 0) spike.value = 0;
  }
  return spike;
}

// (x, y) moved by distance in the direction degrees.
void Moved(float x, float y, float distance, float degrees, float& mx, float& my) {
  const float a = Radians(degrees);
  mx = x + distance * std::cos(a);
  my = y + distance * std::sin(a);
}

// The hook types: an arc of the hoop from -E to E, faded over a quarter at
// each end, the spikes' length shaped along it.
void HookLoop(unsigned char type, int count, float x, float y, float length, float distance, float width,
              float rotate, int r, int g, int b, float value, float step, float q) {
  float E = 1.25f - 2.5f * (0.5f - _ChromaHoopWidth);
  if (E > 1) E = 1;
  const float du = 1.0f / static_cast<float>(count / 2);
  const float F = E - 0.25f;
  float angle = rotate + step * (-E) / du;
  for (float u = -E; u <= E; u += du, angle += step) {
    const TSpike spike = Disperse(value);
    float f = 1;
    if (u <= -F && u < 0)
      f = 1 - (-F - u) * 4;
    else if (u >= F && u >= 0)
      f = 1 - (u - F) * 4;
    const float w = 1 - std::fabs(u);
    float len = length * spike.k;
    const float wid = width * spike.k;
    float dist = distance * spike.k;
    float cx = x, cy = y, a = angle;
    switch (type) {
      case 2:
        break;
      case 3:
      case 7:
        len *= 1.2f - w * w;
        Moved(x, y, dist, rotate, cx, cy);
        break;
      case 4:
        len *= 1.1f - w * w;
        break;
      case 5:
        len *= 1.1f - w * w;
        dist *= 1.1f - w * w;
        break;
      case 6:
        len *= w * w + 0.2f;
        a += 180;
        Moved(x, y, dist, rotate, cx, cy);
        break;
      default:
        len *= std::sqrt(w) + 0.1f;
        break;
    }
    const float v = spike.value * f;
    RayGalo(cx, cy, len, wid, a, dist, r, g, b, v, 1.0f, q);
    if (type == 6 || type == 7) {
      // The same spike reflected through (x, y).
      Moved(x, y, dist, rotate + 180, cx, cy);
      RayGalo(cx, cy, len, wid, a + 180, dist, r, g, b, v, 1.0f, q);
    }
  }
}

// The fan: spikes through (x, y) over 360 x completeness degrees, both ways.
void FanLoop(int count, float x, float y, float length, float distance, float width, float rotate, int r, int g,
             int b, float value, float q) {
  const float completeness = _ChromaHoopWidth;
  const int m = TruncInt(static_cast<float>(count) * completeness);
  if (completeness <= 0 || m < 2) return;
  const float qn = static_cast<float>(m / 4);
  const float step = 360 * completeness / static_cast<float>(m);
  float angle = rotate - 180 * completeness + 90;
  for (int i = 0; i < m; ++i, angle += step) {
    const TSpike spike = Disperse(value);
    float f = 1;
    if (i < qn)
      f = 1 - (qn - i) / qn;
    else if (i > m - qn)
      f = 1 - (i - (m - qn)) / qn;
    const float v = spike.value * f;
    const float len = length * spike.k, wid = width * spike.k, dist = distance * spike.k;
    RayGalo(x, y, len, wid, angle, dist, r, g, b, v, 1.0f, q);
    RayGalo(x, y, len, wid, angle + 180, dist, r, g, b, v, 1.0f, q);
  }
}

}  // namespace

void DrawChromaHoop() {
  if (_ChromaHoopType <= 1) return;
  int count = TruncInt(3 * _ChromaHoopDensity);
  if (count < 50) count = 50;
  _UseRainbow = _ChromaHoopRainbow != 0;
  _Rainbow = _ChromaHoopRainbow;
  srand(_ChromaSeed);
  RaysLoop(_ChromaHoopType, count, _Left, _Top, _ChromaHoopSize, _ChromaHoopDistance, _ChromaHoopCaliber,
           _ChromaHoopRotate, _CHHoopR, _CHHoopG, _CHHoopB, _ChromaHoopValue);
}

void RaysLoop(unsigned char type, int count, float x, float y, float length, float distance, float width,
              float rotate, int r, int g, int b, float value) {
  if (count <= 1) return;
  const float step = 360.0f / static_cast<float>(count);
  _MixMode = 21;
  // A positive proportion flattens the hoop down to its horizontal line, a
  // negative one stretches it.
  float q = 1;
  if (_ChromaHoopProportion != 0) {
    q = 1 - _ChromaHoopProportion;
    if (_ChromaHoopProportion > 0 && q < 0) q = 0;
  }
  if (type == 8)
    FanLoop(count, x, y, length, distance, width, rotate, r, g, b, value, q);
  else
    HookLoop(type, count, x, y, length, distance, width, rotate, r, g, b, value, step, q);
}

void RayGalo(float x, float y, float length, float width, float angle, float distance, int r, int g, int b,
             float value, float, float proportion) {
  const float a = Radians(angle);
  const float c = std::cos(a), s = std::sin(a);
  const float cx = distance * c + x;
  const float cy = distance * proportion * s + y;
  // The rainbow runs outward from the light, or from the spike's inner end.
  if (_ChromaHoopType == 2 || _ChromaHoopType == 8) {
    _x_0 = x;
    _y_0 = y;
  } else {
    _x_0 = cx - c * length / 2;
    _y_0 = cy - s * length / 2;
  }
  _RayMode = 1;
  _Transparancy = value;
  VectorRay ray;
  if (!RayAllocated(ray)) return;
  ray.Construct(length / 2, width, angle + 90, cx, cy);  // towards (x, y)
  ray.Draw(r, g, b);
  ray.Construct(length / 2, width, angle - 90, cx, cy);  // away from it
  ray.Draw(r, g, b);
}
