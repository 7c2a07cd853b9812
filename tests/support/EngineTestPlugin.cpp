// The plug-in descriptor of the engine's test and benchmark programs. The
// quad edge of ray profile 3 is the only thing the engine reads from it; the
// build compiles this file once per choice (ENGINE_TEST_QUAD_EDGE_BY_RAND 1
// or 0).
#include "PluginDescriptor.h"

const TPluginDescriptor _Plugin = {
    "EngineTest",
    "EngineTest.plugin",
    "",
    "",
    "",
    nullptr,
    1,
    TSequenceKind::Wizards,
    0,
    nullptr,
    nullptr,
    false,
    ENGINE_TEST_QUAD_EDGE_BY_RAND != 0,
    nullptr,
    nullptr,
    nullptr,
};
