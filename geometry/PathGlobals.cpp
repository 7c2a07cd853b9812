/*
 * Holds the one process-wide copy of the emitter state shared by the render driver, the path
 * preparation and the samplers; the start values stand for no host path and no traced contour.
 */
#include "PathGlobals.h"

int32_t path = 0;
unsigned char _ShapeType = 0;
float px[4] = {0, 0, 0, 0};
float py[4] = {0, 0, 0, 0};
float _Direction = 0;
unsigned char _PerpendRot = 0;
float _EmCompleteness = 1.0f;
int32_t _EmCompleteness2 = 0;
float _EmCompletenessM = 1.0f;
float _EmShift = 0;

PF_PathOutlinePtr pathPP = nullptr;
const PF_PathQuerySuite1* PathQuerySuite = nullptr;
const PF_PathDataSuite1* PathDataSuite = nullptr;
int32_t pathNumSeg = 0;
unsigned char pathIsOpen = 0;
unsigned char pathIsInverted = 0;
unsigned char pathIsEmpty = 0;
PF_PathVertex pathVertexTmp = {0, 0, 0, 0, 0, 0};
PF_PathVertex* pathVertices = nullptr;
float* pathLengths = nullptr;
float PathLength = 1.0f;
float PathLength1 = 0, PathLength2 = 0, PathLength3 = 0;
float Radius = 0;
float Dt = 0;
float ppx[4] = {0, 0, 0, 0};
float ppy[4] = {0, 0, 0, 0};

// ConvertTPointSimple_2_IP sets both arrays or neither; neither goes with zero counts.
IPPoint* ipPoint = nullptr;
IPRib* ipRib = nullptr;
int32_t NipPoint = 0, NipRib = 0;
