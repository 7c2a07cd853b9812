// Beamcaster's form of the emitter sampler: the rays keep their even spread
// over the whole path and "Completeness of path" weights them instead of
// squeezing them into the complete part. Defining GetPathPoint_t here keeps
// the geometry library's shared form out of this plug-in.
#include "Beamcaster.h"
#include "EmitterPath.h"
#include "PathGlobals.h"

float CompletenessWeight(float t) {
  const float P = _EmCompleteness, M = _EmCompletenessM;
  const bool odd = _EmCompleteness2 != 0;
  if (P == 1.0f) return 1.0f;
  float g;
  if (P >= 0) {
    if (!odd) {
      if (t > M) return 0;
      g = (M + 2) * (M - t) + 0.3f;
    } else {
      if (t < M) return 0;
      g = (3 - M) * (t - M) + 0.3f;
    }
  } else {
    if (!odd) {
      if (t < 1 + M) return 0;
      g = (2 - M) * (t - (1 + M)) + 0.3f;
    } else {
      if (t > 1 + M) return 0;
      g = (M + 3) * ((1 + M) - t) + 0.3f;
    }
  }
  if (g <= 0) return 0.5f;
  return g > 1 ? 1.0f : g;
}

float GetPathPoint_t(float t, float& x, float& y, float& dx, float& dy, float& angle) {
  const float w = CompletenessWeight(t);
  SampleEmitterAt(ShiftPathPosition(t), x, y, dx, dy, angle);
  return w;
}
