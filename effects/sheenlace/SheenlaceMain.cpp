/*
 * Connects the effect to its host: calls arrive at EntryPointFunc and pass unchanged to
 * DispatchCommand, while the constants describe the effect, naming its parameter table and its
 * Render and HandleChangedParam callbacks.
 */
#include "EntryPoint.h"
#include "PluginDescriptor.h"
#include "PluginVariant.h"
#include "Sheenlace.h"
#include "SheenlaceParams.h"

namespace {

const char* const kSections[] = {"HighLight"};
const int kBrowserParams[] = {kSheenlacePresets};

}  // namespace

const TPluginDescriptor _Plugin = {
    "Sheenlace",
    "Sheenlace.plugin",
    "HighLight/",
    "highlight.prs",
    "banners_highlight.bmp",
    kSheenlaceParams,
    kSheenlaceParamCount,
    TSequenceKind::Wizards,
    1,
    kSections,
    kBrowserParams,
    Render,
    HandleChangedParam,
    nullptr,
};

const TPluginVariant _PluginVariant = {
    true,  // logsBmpConstruct
    false,  // quadEdgeByRand  // the parity of rand()
};

// C linkage and default visibility keep the plain name exported, so that it can be looked up by
// name in the built plugin.
extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra) {
  return DispatchCommand(cmd, in_data, out_data, params, output, extra);
}
