// The grey pictures that the renderers sample: the light texture of halos
// and stars, and the three lens-spread shapes.
#pragma once

#include "Image.h"

namespace resourcegen {

// 30 x 30, tiling seamlessly: a soft, mottled grey that multiplies light,
// bright on the whole so that a textured halo stays a halo.
Mask MakeLightTexture();

// One quadrant of a lens ghost with the shape's centre at sample (0, 0):
// the renderer mirrors it into the other three. 100 x 100 each; outside the
// shape every sample is exactly 0, so nothing is drawn there.
Mask MakeRhombGhost();
Mask MakeRoundGhost();

// Signed distance from (x, y) to a regular pentagon centred on the origin,
// apex up, with rounded corners (negative inside): the outline of a
// five-bladed aperture.
float ApertureDistance(float x, float y, float circumradius, float corner);

// A whole five-bladed aperture ghost centred in a 200 x 200 picture, its
// outside exactly 0.
Mask MakeApertureGhost();

}  // namespace resourcegen
