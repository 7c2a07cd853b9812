// The star-particle record: one plain record per particle, its birth, motion
// and look through process globals. Meteorine simulates and draws it; the
// drawing of one star and the steps of a birth that every form shares live
// with it here.
#pragma once

#include <cstdint>

class TParticle {
 public:
  // A new record starts zeroed: the short forms read the source under its
  // position before a birth writes any.
  float rnd = 0;    // fixed at birth, in [-1, 1)
  float size = 0;   // fractions of the frame width
  float width = 0;
  float angle = 0;  // degrees
  float value = 0;
  int32_t rays = 0;
  int32_t r = 0, g = 0, b = 0;
  int32_t fadeR = 0, fadeG = 0, fadeB = 0;
  uint8_t starType = 0;  // 0 "Dots", 1 .. 10 "Type1" .. "Type blics"
  uint8_t termType = 0;  // "Terminate type" 1 .. 8
  uint8_t retries = 0;   // raster-mask position draws so far
  float x = 0, y = 0;    // pixels
  float x0 = 0, y0 = 0;  // start, fractions of the frame (pixels in the short forms)
  float age = 0;
  float birth = 0;
  float life = 0;  // steps; -1 when no raster-mask position was found
  float vx = 0, vy = 0;

  void InitOneParticle(float aBirth);
  void MoveOnePart();
  bool TerminatePart() const;
  void UpdateOnePart();

  void Render();
  void RenderTest();

  // The steps of a birth every form of InitOneParticle shares, each with its
  // rand() calls in this order: the size and width dispersion (one call), the
  // ray count and the angle (two), the colour and value dispersions (four).
  void DisperseSize();
  void DisperseRaysAndAngle();
  // Size and width scaled by the brightest channel of the source under the
  // particle times its opacity ("Size depend on source").
  void ScaleBySource(int red, int green, int blue, float alpha);
  void DisperseColorAndValue();

  void DrawOneStar(unsigned char type, float aSize, float aWidth, float aAngle, int aRays, int red, int green,
                   int blue, float aValue);
};
