// The star-particle record: one plain record per particle, its birth, motion
// and look through process globals. Meteorine simulates and draws it; the
// drawing of one star and the steps of a birth that every form shares live
// with it here.
#pragma once

#include <cstdint>

class TParticle {
 public:
  float rnd;    // fixed at birth, in [-1, 1)
  float size;   // fractions of the frame width
  float width;
  float angle;  // degrees
  float value;
  int32_t rays;
  int32_t r, g, b;
  int32_t fadeR, fadeG, fadeB;
  uint8_t starType;  // 0 "Dots", 1 .. 10 "Type1" .. "Type blics"
  uint8_t termType;  // "Terminate type" 1 .. 8
  uint8_t retries;   // raster-mask position draws so far
  float x, y;        // pixels
  float x0, y0;      // start, fractions of the frame
  float age;
  float birth;
  float life;  // steps; -1 when no raster-mask position was found
  float vx, vy;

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
