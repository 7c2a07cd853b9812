// Beamcaster's ray shading: "Fading" sets how fast a ray dies away along its
// length, (1 - fade d0)^2, and the along-ray weight of profile 1. Defining
// these two members here keeps the engine's own shading out of this plug-in.
#include "Beamcaster.h"
#include "RayShading.h"
#include "VectorRayFill.h"

void VectorRay::SetGetPixel(int x, int y, float value) {
  ray_shading::TRayShading(*this, _RaysFade, _RaysFade)(x, y, value);
}

void VectorRay::FillColorSmooth() {
  ray_shading::TRayShading shading(*this, _RaysFade, _RaysFade);
  FillColorSmoothWith(*this, shading);
}
