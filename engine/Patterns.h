// The pattern rasters of the renderer and the polar pattern lookup.
#pragma once

#include "BmpRaster.h"

extern TBmpRaster _Pattern01;
extern TBmpRaster _RombSpread01;
extern TBmpRaster _RoundSpread01;
extern TBmpRaster _5Spread01;

extern float _GaloMoireParam;

float RadialCharpet(float x, float y);
