// The emitter of the frame: a host mask path, a built-in shape of the four
// control points, or the traced alpha contour, sampled by position 0..1.
#pragma once

#include "PathGlobals.h"
#include "platform/EffectInterface.h"

void PreparePath(PF_InData* in_data);
void FinishPath(PF_InData* in_data);

// The sampler of the emitter (its own source file: a plug-in may link its
// own form instead). Returns 1.0.
float GetPathPoint_t(float t, float& x, float& y, float& dx, float& dy, float& angle);
void GetPathIP(float t, float& x, float& y, float& dx, float& dy, float& angle);
void GetPathPoint(int segment, float a, float b, float t, float& x, float& y, float& dx, float& dy,
                  float& angle);

// The steps every form of GetPathPoint_t shares.
// t mapped into the complete part of the emitter ("Completeness of path").
float MapPathCompleteness(float t);
// t moved by "Shift of path" and wrapped back into [0, 1].
float ShiftPathPosition(float t);
// The emitter at t, after any remapping: host path, contour or built-in shape.
void SampleEmitterAt(float t, float& x, float& y, float& dx, float& dy, float& angle);
