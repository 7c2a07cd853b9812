// The pattern rasters of the renderer, the polar pattern lookup and the
// radial-spoke distance of the halo, glint and star patterns.
#pragma once

#include "BmpRaster.h"
#include "RenderState.h"

extern TBmpRaster _Pattern01;
extern TBmpRaster _RombSpread01;
extern TBmpRaster _RoundSpread01;
extern TBmpRaster _5Spread01;

float RadialCharpet(float x, float y);

// Distance of a pixel at radius r and direction theta (radians) from the
// nearest spoke; reads _GaloMoireParam and _GaloPatternType.
float DistAng01(float r, float theta);
float DistAng(float r, float theta);
