// The chroma hoop: short double-sided spikes on a circle or ellipse around
// the light, laid out as an arc of one of six hook shapes or as a fan.
#pragma once

// ---- Parameters of the hoop (the render driver fills them) --------------------
// _ChromaHoopType (RenderState.h): 1 none, 2 to 7 the hook types, 8 the fan.
extern float _ChromaHoopDensity;
extern float _ChromaHoopValue;
extern float _ChromaHoopDistance;     // radius of the hoop, pixels
extern float _ChromaHoopWidth;        // completeness of the arc
extern float _ChromaHoopSize;         // spike length, pixels
extern float _ChromaHoopCaliber;      // spike width, pixels
extern float _ChromaHoopProportion;   // squeezes the hoop's vertical radius
extern float _ChromaHoopRotate;       // degrees
extern int _CHHoopR, _CHHoopG, _CHHoopB;
extern float _ChromaHoopRainbow;
extern int _ChromaSeed;
extern float _ChromaHoopDispersion;   // of the spikes' size
extern float _ChromaHoopDispersion1;  // of their value

// The hoop of the globals above around (_Left, _Top), reseeded with _ChromaSeed.
void DrawChromaHoop();
// count spikes of the hoop type around (x, y); rotate in degrees.
void RaysLoop(unsigned char type, int count, float x, float y, float length, float distance, float width,
              float rotate, int r, int g, int b, float value);
// One spike at distance from (x, y) in the direction angle (degrees): a
// triangle towards (x, y) and one away from it. The hoop's vertical radius
// is scaled by proportion; spare is not read.
void RayGalo(float x, float y, float length, float width, float angle, float distance, int r, int g, int b,
             float value, float spare, float proportion);
