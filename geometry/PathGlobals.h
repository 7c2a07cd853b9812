// The emitter of the frame: inputs the render driver writes before the path
// is prepared.
#pragma once

#include <cstdint>

extern int32_t path;               // the host path id, 0 for none
extern unsigned char _ShapeType;   // built-in shape, 1 Point .. 8 Contour alpha channel
extern float px[4], py[4];         // control points P0..P3 in output pixels
extern float _Direction;          // emission direction of the Point shape, radians
extern unsigned char _PerpendRot;
extern float _EmCompleteness;
extern int32_t _EmCompleteness2;
extern float _EmCompletenessM;
extern float _EmShift;
