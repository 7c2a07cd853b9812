// Meteorine's star particles: the store of the render, simulated and drawn
// through process globals.
#pragma once

#include <cstdint>

#include "Particle.h"

struct TParticleSeqData;

// The store of the current render, loaded from the sequence data.
extern TParticle* _Particles;
extern int32_t _CurN;
extern float _CurIntens;
extern float _t1;
extern TParticleSeqData* _PS;

void UpdateParticles();
void RenderParticles();
