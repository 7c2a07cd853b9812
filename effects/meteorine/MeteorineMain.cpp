/*
 * Describes Meteorine to the shared plug-in code and passes each host command, global setup
 * included, to DispatchCommand unchanged; Render and HandleChangedParam are handed over as
 * pointers in the descriptor.
 */
#include "EntryPoint.h"
#include "Meteorine.h"
#include "MeteorineParams.h"
#include "PluginDescriptor.h"
#include "PluginVariant.h"

namespace {

const char* const kSections[] = {"Emmiter", "Geometry"};
const int kBrowserParams[] = {kMeteorineEmitterPresets, kMeteorineStarsPresets};

}  // namespace

// The 2 equals the length of kSections and of kBrowserParams; a further section means extending
// both arrays and raising this count.
const TPluginDescriptor _Plugin = {
    "Meteorine",
    "Meteorine.plugin",
    "Pelluvia/",
    "Pelluvia.prs",
    "banners_pelluvia.bmp",
    kMeteorineParams,
    kMeteorineParamCount,
    TSequenceKind::Particles,
    2,
    kSections,
    kBrowserParams,
    Render,
    HandleChangedParam,
    nullptr,
};

const TPluginVariant _PluginVariant = {
    false,  // logsBmpConstruct
    true,   // quadEdgeByRand
};

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra) {
  return DispatchCommand(cmd, in_data, out_data, params, output, extra);
}
