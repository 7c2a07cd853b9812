/*
 * Presents the Beamcaster effect to the shared shell: the constant descriptor carries its names,
 * parameter table and callbacks, and the exported entry point passes each host command on to
 * DispatchCommand.
 */
#include "Beamcaster.h"
#include "BeamcasterParams.h"
#include "EntryPoint.h"
#include "PluginDescriptor.h"
#include "PluginVariant.h"

namespace {

// Both arrays have two entries, matching the 2 passed beside them in _Plugin; change the three
// together.
const char* const kSections[] = {"Emmiter", "Geometry"};
const int kBrowserParams[] = {kBeamcasterSourcePresets, kBeamcasterRaysPresets};

}  // namespace

const TPluginDescriptor _Plugin = {
    "Beamcaster",
    "Beamcaster.plugin",
    "Rays/",
    "rays.prs",
    "banners_rays.bmp",
    kBeamcasterParams,
    kBeamcasterParamCount,
    TSequenceKind::Wizards,
    2,
    kSections,
    kBrowserParams,
    Render,
    HandleChangedParam,
    nullptr,
};

const TPluginVariant _PluginVariant = {
    true,  // logsBmpConstruct
    true,  // quadEdgeByRand: _Rand, never set here, keeps the second edge
};

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra) {
  return DispatchCommand(cmd, in_data, out_data, params, output, extra);
}
