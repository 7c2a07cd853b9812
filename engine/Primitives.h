// The further primitives of the engine, in the style of the main ones but
// drawn by no composer of the family: a star of spikes, rays, a glint and a
// halo; a flash; a ring of circles; plain ray and halo variants; a wide
// anti-aliased line that fades along its length; a disc of midpoint circles;
// and a rainbow test strip. All write through SetPixel with the drawing state
// of RenderState.h; angles are degrees unless said otherwise.
#pragma once

#include "VectorRay.h"

// ---- The star -----------------------------------------------------------------
// Spikes around the centre, quad rays over them, a four-pointed star and a
// halo: its own fields after the VectorRay's, whose quad it draws with.
class Star : public VectorRay {
 public:
  float size = 0;
  float width = 0;
  float angle = 0;  // degrees
  float y = 0;
  float x = 0;
  int32_t count = 0;

  void Construct(float size, float width, float angle, float x, float y, int count);
  void Draw(int r, int g, int b, float value);
};

void DrawStar(int x, int y, float size, float width, float angle, int count, int r, int g, int b, float value);

// The flash of the globals below at (_Left, _Top), when _FlashUse is set.
extern unsigned char _FlashUse;
extern float _FlashSize, _FlashAngle, _FlashValue;  // pixels, degrees, value
extern int _FlashR, _FlashG, _FlashB;
void DrawFlash();

// A ring of radius and width around (x, y), drawn circle by circle; mode 1
// spreads the rainbow over the ring's width, any other value over its radius.
void DrawRing(float x, float y, float radius, float width, int r, int g, int b, float value, unsigned char mode);

// ---- Plain rays and halos ---------------------------------------------------------
// A white quad ray; the first argument is not read.
void DrawRayVect(unsigned int, int x, int y, float length, float width, float angle);
// A ray walked pixel by pixel, mirrored about its axis; width in percent of
// the length.
void DrawRay(int x, int y, float length, float width, float angle, int r, int g, int b);
// A size x size square halo around (x, y).
void DrawGalo(float size, float value, float x, float y, int r, int g, int b);
// A filled disc (filled not 0) or a circle of diameter size, or one pixel
// when size is 2 or less; every point at value 255.
void DrawCircleS(unsigned char filled, int x, int y, float size);
void DrawPixelForCircle(int x, int y);
// Kept for the shape of the family; they write nothing.
void DrawRaySimple(unsigned int, int, int, float, float, float);
void DrawPixel(unsigned int, int, int, float);
void SetPixelByteInBufBin(int, int, unsigned char*, int, int);

// ---- The wide line with a radial fade ------------------------------------------------
extern float _fulldist;  // squared length of the current wide-line ray

// A ray from (x, y) of the given length and width (at most 5), fading with
// the squared distance from (x, y).
void DrawRayRhiseSharpen(float x, float y, float length, float width, float angle, int r, int g, int b);
void LineWireRastrRhiseSharpen(float x0, float y0, float x1, float y1, float width, float width2);
// Coverage of pixel (px, py) by the line a x + b y + c = 0 (l2 = a^2 + b^2,
// L = its root) of half width w: by the line beside the segment, by the
// nearer end beyond it.
void RenderPixelKonchikNormRastrRhise(float a, float b, float c, float l2, float L, float px, float py, float w,
                                      float x1, float y1, float x2, float y2);
void RenderPixelNormRastrRhise(float a, float b, float c, float L, float px, float py, float w);
void SetGetPixelRastrRhise(int x, int y, float value);
// True when (px, py) lies beyond the ends of the segment along its dominant
// axis.
bool checkKonchik(float px, float py, float x1, float y1, float x2, float y2);
// 300 pixels of row 100 in the colour (r, g, b) turned by the rainbow of the
// wide line.
void TestRainbow(int r, int g, int b);
