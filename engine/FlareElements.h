// What the lens-flare elements share: their random offsets and the check
// that a ray got its buffers.
#pragma once

#include <cstdlib>

#include "VectorRay.h"

// One rand() call reduced to -1 .. 0.999.
inline float RandSigned() { return static_cast<float>(rand() % 2000 - 1000) / 1000.0f; }

// Degrees to radians, as the rays turn their angles.
inline float Radians(float degrees) { return degrees * 3.141592f / 180.0f; }

// A ray whose buffers could not be allocated draws nothing.
inline bool RayAllocated(const VectorRay& ray) { return ray.vertices && ray.edges && ray.lines; }
