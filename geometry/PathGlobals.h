// The emitter of the frame: inputs the render driver writes before the path
// is prepared, the state the preparation keeps for the samplers, and the
// traced contour.
#pragma once

#include <cstdint>

#include "platform/EffectInterface.h"

// ---- Inputs --------------------------------------------------------------------
extern int32_t path;               // the host path id, 0 for none
extern unsigned char _ShapeType;   // built-in shape, 1 Point .. 8 Contour alpha channel, 9 open circle
extern float px[4], py[4];         // control points P0..P3 in output pixels
extern float _Direction;          // emission direction of the Point shape, radians
extern unsigned char _PerpendRot;
extern float _EmCompleteness;
extern int32_t _EmCompleteness2;
extern float _EmCompletenessM;
extern float _EmShift;

// ---- Prepared emitter ----------------------------------------------------------
extern PF_PathOutlinePtr pathPP;  // the host path checked out for this frame
extern const PF_PathQuerySuite1* PathQuerySuite;
extern const PF_PathDataSuite1* PathDataSuite;
extern int32_t pathNumSeg;        // vertices N of the host path
extern unsigned char pathIsOpen;
extern unsigned char pathIsInverted;
extern unsigned char pathIsEmpty;
extern PF_PathVertex pathVertexTmp;
extern PF_PathVertex* pathVertices;  // N vertices in emitter order
extern float* pathLengths;           // N segment lengths as fractions of the whole
extern float PathLength;             // total length in pixels
extern float PathLength1, PathLength2, PathLength3;
extern float Radius;
extern float Dt;
extern float ppx[4], ppy[4];         // the host path segment being measured or sampled

// ---- Traced contour --------------------------------------------------------------
struct IPPoint {
  float x, y, z;
  float nx, ny, nz;  // the average normal of the ribs at the point
  unsigned char hasNormal;
};

struct IPRib {
  int32_t p1, p2;    // indices into ipPoint
  float nx, ny, nz;  // unit normal, on the rib's left in image coordinates
  float length;
  unsigned char valid;
};

extern IPPoint* ipPoint;
extern IPRib* ipRib;
extern int32_t NipPoint, NipRib;
