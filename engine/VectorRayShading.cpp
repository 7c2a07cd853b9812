// The engine's ray shading: the falloff (1 - 0.8 d0)^2 and profile 1 by
// the plain along-ray distance. Its own object file: Beamcaster links its
// own form of these two members instead.
#include "RayShading.h"
#include "VectorRayFill.h"

namespace {

constexpr float kFade = 0.8f;
constexpr float kFade1 = 1.0f;

}  // namespace

void VectorRay::SetGetPixel(int x, int y, float value) { ray_shading::TRayShading(*this, kFade, kFade1)(x, y, value); }

void VectorRay::FillColorSmooth() {
  ray_shading::TRayShading shading(*this, kFade, kFade1);
  FillColorSmoothWith(*this, shading);
}
