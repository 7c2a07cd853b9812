// Highlights: a star of rays with its extra halo and blink ring, and the
// Sheenlace composer that scatters them over the source mask.
#pragma once

// angle in degrees; a fractional count adds one more ray
void HighLighStar(unsigned char type, float x, float y, float size, float width, float angle, float count, int r,
                  int g, int b, float value);
// The extra halo and blink ring of one highlight; their variations come from
// seed, not from the random generator. width is not read.
void AddElements(float x, float y, float size, float width, float angle, float r, float g, float b, float value,
                 int seed);
void SpreadHighLights();

// The compositing mode for _HLAddMode 1, 2 and any other value (21).
unsigned char AddModeFor(unsigned char first, unsigned char second);

// ((seed x k) remainder 2000) - 1000 with the product wrapping in 32 bits:
// -2999 to 999.
int SeedHash(int seed, int k);
