// A plug-in descriptor for testing the shared services without an effect.
#include "PluginDescriptor.h"
#include "PluginVariant.h"

namespace {

const TParamSpec kRows[] = {
    NoDataParam("Information", 225, 100).Cleared(),
    PopupParam("Kind", 3, 2, "One|Two|Three"),
    CheckboxParam("Cut alpha", true).WithFlags(PF_ParamFlag_CANNOT_TIME_VARY),
    FixSliderParam("Value", 0, 1000, 0, 150, 60),
};
const char* const kSections[] = {"Blick"};
const int kBrowsers[] = {1};

PF_Err NoRender(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) { return PF_Err_NONE; }
PF_Err NoRules(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, int) { return PF_Err_NONE; }

}  // namespace

const TPluginDescriptor _Plugin = {
    "Meteorine", "Meteorine.plugin", "Pelluvia/", "Pelluvia.prs", "banners_pelluvia.bmp", kRows, 5,
    TSequenceKind::Wizards, 1, kSections, kBrowsers, NoRender, NoRules, nullptr,
};
const TPluginVariant _PluginVariant = {true /* logsBmpConstruct, as the four other plug-ins do */, false};
