// A small plug-in for the panel tests: a banner, two browsers and one
// parameter of each value type, with the record of the browsers alone.
#include "EntryPoint.h"
#include "PluginDescriptor.h"
#include "PluginVariant.h"
#include "PresetsTestPlugin.h"

namespace {

// The rows follow TTestParam, whose numbers start at 1, so row 0 is kTestBanner. Ten rows and
// parameter 0 make kTestParamCount 11; a new row needs its enumerator at the same place.
const TParamSpec kRows[] = {
    NoDataParam("Information", 225, 100).Cleared(),
    NoDataParam("Emmiter presets", 225, 75).Cleared(),
    SliderParam("Count", 0, 1000, 0, 100, 10).Cleared(),
    FixSliderParam("Intensity", 0, 1000, 0, 100, 5),
    NoDataParam("Stars presets", 225, 75).Cleared(),
    AngleParam("Direction", 0).Cleared(),
    CheckboxParam("Flip", false),
    ColorParam("Tint", 255, 255, 255),
    PointParam("Centre", 50, 50),
    PopupParam("Kind", 3, 1, "One|Two|Three"),
};
// Runs parallel to kBrowsers: a browser's parameter and its section share an index, so
// kTestStarsPresets goes with "Geometry". The 2 in the descriptor is the length of both arrays.
const char* const kSections[] = {"Emmiter", "Geometry"};
const int kBrowsers[] = {kTestEmitterPresets, kTestStarsPresets};

// Reports success without touching the output, since the panel tests need no picture.
PF_Err NoRender(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) { return PF_Err_NONE; }
PF_Err NoRules(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, int) { return PF_Err_NONE; }

}  // namespace

const TPluginDescriptor _Plugin = {
    "Meteorine", "Meteorine.plugin", "Pelluvia/", "Pelluvia.prs", "banners_pelluvia.bmp", kRows,
    kTestParamCount, TSequenceKind::Wizards, 2, kSections, kBrowsers, NoRender, NoRules, nullptr,
};
const TPluginVariant _PluginVariant = {true, false};

// C linkage keeps the exported name unmangled, so that it can be found by that name.
extern "C" PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra) {
  return DispatchCommand(cmd, in_data, out_data, params, output, extra);
}
