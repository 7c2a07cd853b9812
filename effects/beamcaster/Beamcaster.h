// Beamcaster's main module: rays spread along a path, a mask or the frame.
#pragma once

#include <cstdint>

#include "platform/EffectInterface.h"

// ---- The rays' own parameters (the render driver writes them) --------------------
extern float _EmDensity;            // rays per frame
extern float _EmOffsetSpeed;        // motion per frame: path fraction, or frame widths in the field
extern float _EmOffsetDirection;    // motion direction in the field, radians
extern unsigned char _EmOffsetType;  // 1 None, 2 Swing, 3 Swing 1, 4 Rotation
extern float _EmOffsetOscilAmp, _EmOffsetOscilFreq, _EmOffsetOscilJitter;
extern unsigned char _SizeType;     // 1 None, 2 Swing, 3 Wave, 4 Wave of chaos
extern float _ValueOscilAmp, _ValueOscilFreq;
extern float _RaysFade;             // along-ray falloff of the ray shading
extern float c_x_c, c_y_c;          // centre of the Centripetal orientation, pixels
extern float _t1;                   // frame index: the time base of every motion

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                          int index);

// Draws every ray of the frame; the driver seeds rand() right before.
void SpreadRays();

// The completeness split of "Completeness of path" into its fraction and
// parity flag; at exactly 1 the flag keeps its previous value.
void SplitCompleteness();

// The weight of the ray at path fraction t (before the shift) under
// "Completeness of path": 0 outside the complete part, 0.3 at its cut end
// rising to 1. Beamcaster's GetPathPoint_t returns it.
float CompletenessWeight(float t);

// The 32-bit integer that the jitter of a path position starts from: the
// truncation of v, or -2147483648 where v has none (out of range, NaN).
int32_t JitterBase(double v);
