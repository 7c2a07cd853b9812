/*
 * Prepares Lensaura when the host loads it and routes the host's commands. EntryPointFunc runs
 * LensauraGlobalSetup under GuardCommand for the setup command and hands the rest to
 * DispatchCommand, while _Plugin carries the parameters, sections and callbacks of this effect. In
 * the setup GetPaths comes before the bitmap loads, since LoadSpreadRaster puts BMPPaths in front
 * of its file names.
 */
#include <cstdio>

#include "BundlePaths.h"
#include "EntryPoint.h"
#include "Lensaura.h"
#include "LensauraParams.h"
#include "Patterns.h"
#include "PluginDescriptor.h"
#include "PluginVariant.h"
#include "RenderPool.h"
#include "Utils.h"

namespace {

const char* const kSections[] = {"Galo", "Rays", "Spread", "Hoop", "Misc"};
// Five entries, like kSections and the 5 in _Plugin; a section added to one of the three needs the
// other two changed.
const int kBrowserParams[] = {kLensauraHaloPresets, kLensauraRaysPresets, kLensauraSpreadPresets,
                              kLensauraHoopPresets, kLensauraMiscPresets};

// Each read as exactly its size, scale 1.
void LoadSpreadRaster(TBmpRaster& raster, const char* fileName, int size) {
  char path[kPathSize + 64];
  // An overlong path is cut at the buffer's end, not written past it. The extra 64 bytes leave
  // room for a name such as blickround.bmp, 14 characters.
  std::snprintf(path, sizeof path, "%s%s", BMPPaths, fileName);
  raster.Construct(path, size, size, 1.0f);
}

}  // namespace

PF_Err LensauraGlobalSetup(PF_InData*, PF_OutData* out_data) {
  _Logf("Global Setup");
  _Logf("before DetectPPC()");
  DetectPPC();
  StartRenderPool();
  GetPaths();
  LoadPatternRaster();
  LoadSpreadRaster(_RombSpread01, "blickromb.bmp", 100);
  LoadSpreadRaster(_RoundSpread01, "blickround.bmp", 100);
  LoadSpreadRaster(_5Spread01, "blick5.bmp", 200);
  LoadBannerImages();
  SetGlobalOutFlags(out_data);
  return PF_Err_NONE;
}

const TPluginDescriptor _Plugin = {
    "Lensaura",
    "Lensaura.plugin",
    "LensFlare/",
    "lensflare.prs",
    "banners_flare.bmp",
    kLensauraParams,
    kLensauraParamCount,
    TSequenceKind::Wizards,
    5,
    kSections,
    kBrowserParams,
    Render,
    HandleChangedParam,
    nullptr,
};

const TPluginVariant _PluginVariant = {
    true,   // logsBmpConstruct
    false,  // quadEdgeByRand: the parity of rand()
};

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra) {
  // Its own global setup runs in the guard of every other command.
  if (cmd == PF_Cmd_GLOBAL_SETUP) return GuardCommand([&] { return LensauraGlobalSetup(in_data, out_data); });
  return DispatchCommand(cmd, in_data, out_data, params, output, extra);
}
