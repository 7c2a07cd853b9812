// The plug-in variant of the engine's test and benchmark programs. The quad
// edge of ray profile 3 is the only switch the engine reads; the build
// compiles this file once per choice (ENGINE_TEST_QUAD_EDGE_BY_RAND 1 or 0).
#include "PluginVariant.h"

const TPluginVariant _PluginVariant = {
    false,                               // logsBmpConstruct
    ENGINE_TEST_QUAD_EDGE_BY_RAND != 0,  // quadEdgeByRand
};
