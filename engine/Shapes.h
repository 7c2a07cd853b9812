// The radial primitives: halo, glint and four-pointed star. Each writes
// through SetPixel with the compositing mode already in _MixMode.
#pragma once

// galoType 3 ring, 4 chromatic disc, any other value a soft disc.
void DrawGalo01(float x, float y, float size, int r, int g, int b, float value, int patternType,
                unsigned char galoType);
void DrawBlic(float x, float y, float size, int r, int g, int b, float value, unsigned char type, float param);
// angle in radians
void DrawHiLightStar(float size, float x, float y, float angle, int r, int g, int b, float value);
