// The demo scene at full HD as a host hands a layer over, for the effects'
// benchmarks.
#pragma once

#include "FakeHost.h"

// The scene read from path once per process, as A, R, G, B of 8 or 16 bits.
// Exits with a message when it cannot be read.
FakeWorld SceneWorld(const char* path, bool deep);
