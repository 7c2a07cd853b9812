// The star of spikes, rays, a four-pointed star and a halo, and the flash.
#include "ChromaHoop.h"
#include "FlareElements.h"
#include "Primitives.h"
#include "RenderState.h"
#include "Shapes.h"

unsigned char _FlashUse = 0;
float _FlashSize = 0, _FlashAngle = 0, _FlashValue = 0;
int _FlashR = 0, _FlashG = 0, _FlashB = 0;

void Star::Construct(float aSize, float aWidth, float aAngle, float aX, float aY, int aCount) {
  size = aSize;
  width = aWidth;
  angle = aAngle;
  x = aX;
  y = aY;
  count = aCount;
}

void Star::Draw(int r, int g, int b, float value) {
  if (!(count > 0 && size > 0 && width > 0)) return;
  _Transparancy = value;
  _MixMode = 0;
  // Twice as many spikes as rays, evenly round; the rays go on from where
  // the spikes' angle ended, a whole turn on.
  float a = angle;
  const float spikeStep = 360.0f / static_cast<float>(2 * count);
  for (int k = 0; k < 2 * count; ++k) {
    RayGalo(x, y, 0.6f * size, 0.45f * width, a, 0.35f * size, r, g, b, value / 3, 1.0f, 1.0f);
    a += spikeStep;
  }
  _Transparancy = value;
  _RayMode = 2;
  int rayStep = 360 / count;
  if (rayStep == 0) rayStep = 90;
  if (RayAllocated(*this)) {
    for (int k = 0; k < count; ++k) {
      VectorRay::Construct4(size, 0.25f * width, 2.5f * width, a, x, y);
      VectorRay::Draw(r, g, b);
      a += static_cast<float>(rayStep);
    }
  }
  _MixMode = 1;
  DrawHiLightStar(1.25f * size, x, y, angle * 3.141592f / 180, r, g, b, value);
  _MixMode = 1;
  DrawGalo01(x, y, 2 * size, r, g, b, 0.5f, 0, 1);
}

void DrawStar(int x, int y, float size, float width, float angle, int count, int r, int g, int b, float value) {
  if (size <= 0 || width <= 0 || count < 1) return;
  Star star;
  star.Construct(size, width, angle, static_cast<float>(x), static_cast<float>(y), count);
  star.Draw(r, g, b, value);
}

void DrawFlash() {
  if (!_FlashUse) return;
  _MixMode = 1;
  DrawHiLightStar(_FlashSize, _Left, _Top, _FlashAngle * 3.141592f / 180, _FlashR, _FlashG, _FlashB, _FlashValue);
}
