/*
 * Draws one glint per frame and registers the effect with the shared shell. Render sets the frame
 * context, ParamsToGlobals turns the controls into globals, and BlicRays draws from those. The
 * source is then mixed in before the recorded bands are finished.
 */
#include <cstdlib>

#include "FrameBands.h"
#include "EntryPoint.h"
#include "Glintora.h"
#include "GlintoraParams.h"
#include "PluginDescriptor.h"
#include "PluginVariant.h"
#include "RenderDriver.h"
#include "RenderState.h"

namespace {

const char* const kSections[] = {"Blick"};
const int kBrowserParams[] = {kGlintoraPresets};

void ParamsToGlobals(PF_ParamDef* params[], unsigned char& mixMode) {
  // The centre keeps its fraction of a pixel: a glint moved by less than a
  // pixel still moves.
  _Left = static_cast<float>(params[kGlintoraPosition]->u.td.x_value) / 65536.0f;
  // Both coordinates are 16.16 fixed point: 6586368 is 100.5 pixels.
  _Top = static_cast<float>(params[kGlintoraPosition]->u.td.y_value) / 65536.0f;
  _FasciaType = ParamPopup(params, kGlintoraTypeOfBlink);
  const float size = ParamFixedOver(params, kGlintoraSize, 50);
  _FasciaSize = size * static_cast<float>(_width);
  // A ratio, not pixels. With Size and Size 2 both at 50 it is 0.5, which makes every second arm
  // of a cross half as long and gives an arch 90 of its 180 degrees.
  _FasciaSize2 = ParamFixedOver(params, kGlintoraSize2, 100) * size;
  const float width = ParamFixedOver(params, kGlintoraWidth, 500);
  _FasciaWidth = width * static_cast<float>(_width);
  // Stays a fraction for the ring and the arc, while the rays take the width in pixels: Width 50
  // gives 0.2 here and 100 pixels in a frame 1000 wide.
  _FasciaWidth1 = 2 * width;
  _FasciaCount = ParamSlider(params, kGlintoraCustomRaysCount);
  _FasciaDispersion = ParamFixedOver(params, kGlintoraDispersion, 100);
  _FasciaAngle = ParamFixed(params, kGlintoraAngle);
  _FasciaValue = ParamFixedOver(params, kGlintoraValue, 100);
  ParamColor(params, kGlintoraColor, _FasciaR, _FasciaG, _FasciaB);
  // Zero also switches the rainbow off in BlicRays.
  _FasciaRainbow = static_cast<float>(params[kGlintoraRainbow]->u.fd.value / 65536.0 * 15);
  _HLAddMode = ParamPopup(params, kGlintoraAddMode);
  _CutAlpha = ParamPopup(params, kGlintoraCutAlpha);
  mixMode = ParamPopup(params, kGlintoraMixWithOriginal);
}

}  // namespace

PF_Err Render(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef* output) {
  // Comes first because ParamsToGlobals multiplies by _width.
  if (!SetRenderContext(in_data, params, output)) return PF_Err_NONE;
  // The frame is recorded from here and shaded by bands at Finish.
  TBandedFrame bands;
  unsigned char mixMode = 1;
  ParamsToGlobals(params, mixMode);
  SetFrameIndex(in_data);
  ClearOutputAndSetDepth(in_data, output);
  // Reseeded on every frame: the dispersion of the rays never flickers.
  srand(0);
  BlicRays();
  MixIfAsked(mixMode);
  // Stays after the mix, so that both the rays and the mix belong to the recorded frame.
  bands.Finish();
  return PF_Err_NONE;
}

const TPluginDescriptor _Plugin = {
    "Glintora",
    "Glintora.plugin",
    "Blick/",
    "blick.prs",
    "banners_blink.bmp",
    kGlintoraParams,
    kGlintoraParamCount,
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

// C linkage keeps the exported name unmangled, so it can be looked up by that plain name.
extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra) {
  return DispatchCommand(cmd, in_data, out_data, params, output, extra);
}
