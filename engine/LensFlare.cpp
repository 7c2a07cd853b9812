// The lens-flare composer and its simple elements. Every element sets the
// drawing state it needs itself: the primitives rewrite it as they draw.
#include "LensFlare.h"

#include <initializer_list>

#include "ChromaHoop.h"
#include "FlareElements.h"
#include "FlareRays.h"
#include "LensSpread.h"
#include "RenderState.h"
#include "Shapes.h"
#include "VectorRay.h"

// Turns the flare settings held in globals into calls to the drawing primitives. The settings must
// be filled in before DrawFlare, which takes no arguments and runs the elements one after another.
// Those defined here return at once when their type or switch is off. Halo and fascia sit on the
// light itself, while shade, ring and gleam are placed along the axis by their offsets.
float _Left_Center = 0, _Top_Center = 0;
float _CommonSize = 0;
float _CommonValue = 0;
float _CommonValueJitter = 0;
float _CommonAngle = 0;

float _GaloValue = 0;
float _GaloMoire = 0;
int _GaloR = 0, _GaloG = 0, _GaloB = 0;
float _GaloRainbow = 0;

unsigned char _ShadeType = 0;
float _ShadeValue = 0;
float _ShadeSize = 0;
float _ShadeOffset = 0;
unsigned char _ShadeMixMode = 0;

unsigned char _ApertureGleam = 0;
float _ApertureGleamValue = 0;
float _ApertureGleamSize = 0;
float _ApertureGleamOffset = 0;

unsigned char _RingType = 0;
float _RingValue = 0;
float _RingOffset = 0;
float _RingSize = 0;
float _RingWidth = 0;
float _RingMoire = 0;
float _RingRainbow = 0;
int _RingR = 0, _RingG = 0, _RingB = 0;

namespace {

void DrawHalo() {
  if (_GaloType <= 1) return;
  _MixMode = 2;
  _Rainbow = _GaloRainbow;
  _moire = _GaloMoire;
  // _GaloSize is a factor here, not pixels: 0.5 with a common size of 400 gives 200.
  const float size = _GaloSize * _CommonSize;
  // Only type 5 uses the rotation, converted to radians; other types reach DrawGalo01 unchanged.
  if (_GaloType == 5)
    DrawHiLightStar(size, _Left, _Top, static_cast<float>(_FlashAngle * 3.141592 / 180), _GaloR, _GaloG, _GaloB,
                    _GaloValue);
  else
    DrawGalo01(_Left, _Top, size, _GaloR, _GaloG, _GaloB, _GaloValue, _GaloPatternType, _GaloType);
}

void DrawSunshade() {
  if (_ShadeType <= 1) return;
  _UseRainbow = 1;
  _moire = 0;
  _MixMode = _ShadeMixMode == 1 ? 1 : 2;
  float x, y;
  AxisPoint(_ShadeOffset, x, y);
  const float size = _ShadeType == 3 ? 1.5f * _ShadeSize : _ShadeSize;
  // The electric arcs are bluish, the shades warm.
  const bool arc = _ShadeType == 4 || _ShadeType == 5;
  // Shade types 2 to 5 become DrawBlic types 5 to 8.
  DrawBlic(x, y, size, arc ? 135 : 255, arc ? 135 : 240, arc ? 255 : 100, _ShadeValue,
           static_cast<unsigned char>(_ShadeType + 3), 0.0f);
}

void DrawApertureGleam() {
  if (_ApertureGleam == 0) return;
  _UseRainbow = 1;
  _moire = 0;
  _MixMode = 1;
  _Rainbow = -50;
  // Measured from the centre point, the other way along the axis.
  const float o = _ApertureGleamOffset;
  // With the centre at 400 and the light at 100, offset 0.25 gives 325; a negative offset lands
  // beyond the centre, -0.5 giving 550.
  const float x = (1 - o) * _Left_Center + o * _Left;
  const float y = (1 - o) * _Top_Center + o * _Top;
  DrawBlic(x, y, _ApertureGleamSize, 255, 240, 200, _ApertureGleamValue, 4, 0.05f);
}

}  // namespace

void FasciaRays() {
  if (_FasciaType < 2) return;
  _MixMode = 21;
  _UseRainbow = _FasciaRainbow != 0;
  _Rainbow = _FasciaRainbow;
  _x_0 = _Left;
  _y_0 = _Top;
  _Transparancy = _FasciaValue;
  VectorRay ray;
  if (!RayAllocated(ray)) return;
  // Opposite angles, such as 30 and 210, make one line through the light. Both reuse the same ray
  // object, hence the single check before the loop.
  for (float angle : {_FasciaAngle, _FasciaAngle + 180}) {
    if (_FasciaType == 2) {
      _RayMode = 0;
      ray.Construct(_FasciaSize, _FasciaWidth, angle, _Left, _Top);
    } else {
      _RayMode = 2;
      ray.Construct4(_FasciaSize, _FasciaWidth, _FasciaWidth, angle, _Left, _Top);
    }
    ray.Draw(_FasciaR, _FasciaG, _FasciaB);
  }
}

void DrawRing() {
  // Only 0 switches the ring off; type 1 draws, unlike the halo and the shade.
  if (_RingType == 0) return;
  _MixMode = 1;
  _moire = _RingMoire;
  _UseRainbow = _RingRainbow != 0;
  _Rainbow = _RingRainbow;
  float x, y;
  AxisPoint(_RingOffset, x, y);
  // The radius is doubled and the width is a percentage: radius 50 and width 20 are passed as 100
  // and 0.2.
  DrawBlic(x, y, 2 * _RingSize, _RingR, _RingG, _RingB, _RingValue, static_cast<unsigned char>(_RingType + 2),
           _RingWidth / 100);
}

void DrawFlare() {
  DrawHalo();
  FasciaRays();
  DrawSunshade();
  DrawApertureGleam();
  DrawRing();
  // When it draws, this reseeds the shared C random generator, so moving it changes the numbers
  // any later rand() call receives.
  DrawLensesSpread();
  DrawCrown();
  DrawChromaRays();
  RegularRays();
  DrawChromaHoop();
}
