// A plug-in descriptor for the geometry tests: the shared shell code they
// link refers to one, and the geometry reads nothing of it.
#include "PluginDescriptor.h"

namespace {

PF_Err NoRender(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) { return PF_Err_NONE; }
PF_Err NoRules(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, int) { return PF_Err_NONE; }

}  // namespace

const TPluginDescriptor _Plugin = {
    "Meteorine", "Meteorine.plugin", "Pelluvia/", "Pelluvia.prs", "banners_pelluvia.bmp", nullptr, 1,
    TSequenceKind::Particles, 0, nullptr, nullptr, false, false, NoRender, NoRules, nullptr,
};
