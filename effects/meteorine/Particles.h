// Meteorine's star particles: one plain record per particle, simulated and
// drawn through process globals.
#pragma once

#include <cstdint>

struct TParticleSeqData;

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
  void DrawOneStar(unsigned char type, float aSize, float aWidth, float aAngle, int aRays, int red, int green,
                   int blue, float aValue);
};

// The store of the current render, loaded from the sequence data.
extern TParticle* _Particles;
extern int32_t _CurN;
extern float _CurIntens;
extern float _t1;
extern TParticleSeqData* _PS;

void UpdateParticles();
void RenderParticles();
