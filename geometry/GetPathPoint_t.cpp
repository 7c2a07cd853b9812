// The shared form of the emitter sampler: the position is mapped into the
// complete part of the emitter, then shifted. A plug-in that weights its
// positions instead links its own GetPathPoint_t; keep nothing else in this
// file, so that the library's member is then never pulled in.
#include "EmitterPath.h"

float GetPathPoint_t(float t, float& x, float& y, float& dx, float& dy, float& angle) {
  SampleEmitterAt(ShiftPathPosition(MapPathCompleteness(t)), x, y, dx, dy, angle);
  return 1.0f;
}
