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
