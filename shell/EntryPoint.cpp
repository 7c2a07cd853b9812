/*
 * Turns each host command into a call on the shared setup, event and sequence functions or on the
 * hooks in _Plugin, which supplies what differs between plug-ins. DispatchCommand wraps RunCommand
 * twice: TDrawingStateOfCalls carries the drawing state from one calling thread to the next, and
 * GuardCommand turns exceptions and failed allocations into host errors. Global setup has to come
 * first, since it fills the paths and loads the images that the panel draws.
 */
#include "EntryPoint.h"

#include <cstdio>
#include <thread>

#include "About.h"
#include "BmpRaster.h"
#include "BundlePaths.h"
#include "EffectControls.h"
#include "FrameBands.h"
#include "PluginDescriptor.h"
#include "RenderPool.h"
#include "RenderState.h"
#include "SequenceData.h"

extern TBmpRaster _Pattern01;

namespace {

void LoadResourceImage(TBmpColor& image, const char* fileName) {
  char path[kPathSize + 64];
  // The folder and name are joined with nothing between them, so BMPPaths must already end in a
  // separator.
  std::snprintf(path, sizeof path, "%s%s", BMPPaths, fileName);
  image.Construct(path);
}

}  // namespace

void LoadPatternRaster() {
  char path[kPathSize + 64];
  std::snprintf(path, sizeof path, "%s%s", BMPPaths, "pattern01.bmp");
  _Pattern01.Construct(path, 30, 30, 1.0f);
}

void LoadBannerImages() {
  LoadResourceImage(_Banner, _Plugin.bannerFile);
  LoadResourceImage(_Banner_About_Up, "about_up.bmp");
  LoadResourceImage(_Banner_About_Down, "about_down.bmp");
  LoadResourceImage(_Banner_Help_Up, "help_up.bmp");
  LoadResourceImage(_Banner_Help_Down, "help_down.bmp");
  LoadResourceImage(_Banner_Link_Up, "link_up.bmp");
  LoadResourceImage(_Banner_Link_Down, "link_down.bmp");
}

void SetGlobalOutFlags(PF_OutData* out_data) {
  out_data->my_version = PF_VERSION(2, 0, 0, PF_Stage_DEVELOP, 1);
  // Several flags decide which commands arrive: the flattening flag brings
  // PF_Cmd_SEQUENCE_FLATTEN, the custom UI flag goes with PF_Cmd_EVENT, and the last one brings
  // PF_Cmd_UPDATE_PARAMS_UI. Dropping one silences its case in RunCommand.
  out_data->out_flags = PF_OutFlag_NON_PARAM_VARY | PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING |
                        PF_OutFlag_USE_OUTPUT_EXTENT | PF_OutFlag_PIX_INDEPENDENT | PF_OutFlag_CUSTOM_UI |
                        PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI;
  out_data->out_flags2 = PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG;
}

PF_Err GlobalSetup(PF_InData*, PF_OutData* out_data) {
  // The threads that draw a frame's bands beside the host's (RenderPool.h).
  StartRenderPool();
  // Must precede both loads, which build their file names from BMPPaths.
  GetPaths();
  LoadPatternRaster();
  LoadBannerImages();
  if (_Plugin.globalSetupExtra) _Plugin.globalSetupExtra();
  SetGlobalOutFlags(out_data);
  return PF_Err_NONE;
}

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
  // The count includes the input layer, which the host adds itself as parameter 0, so the table
  // has one row fewer. With paramCount 40 there are 39 rows, and row i becomes parameter i + 1;
  // the first row is therefore the banner.
  PF_Err err = AddParams(in_data, _Plugin.params, _Plugin.paramCount - 1);
  if (err != PF_Err_NONE) return err;
  out_data->num_params = _Plugin.paramCount;
  PF_CustomUIInfo info{};
  info.events = PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT;
  return in_data->inter.register_ui(in_data->effect_ref, &info);
}

PF_Err UpdateAllParams(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
  // Starts at 2 because 0 is the input layer and 1 the banner. The hook's results are dropped, so
  // one failing index does not stop the rest.
  for (int i = 2; i <= _Plugin.paramCount - 1; ++i) _Plugin.handleChangedParam(in_data, out_data, params, output, i);
  return PF_Err_NONE;
}

namespace {

// The drawing state is kept per thread (RenderState.h) but belongs to the
// plug-in: a host calling from another thread than last time finds it as the
// last call left it.
class TDrawingStateOfCalls {
 public:
  TDrawingStateOfCalls() {
    // On the same thread the state is still in place. If thread A made the last call and B makes
    // this one, B first receives what A's call left. Before the first capture there is nothing to
    // restore.
    if (_hasCaller && _caller != std::this_thread::get_id()) RestoreDrawingState(_state);
  }
  ~TDrawingStateOfCalls() {
    // Captured after every call, because the next one may come from another thread.
    _state = CaptureDrawingState();
    _caller = std::this_thread::get_id();
    _hasCaller = true;
  }
  TDrawingStateOfCalls(const TDrawingStateOfCalls&) = delete;
  TDrawingStateOfCalls& operator=(const TDrawingStateOfCalls&) = delete;

 private:
  static bool _hasCaller;
  static std::thread::id _caller;
  static TDrawingState _state;
};

bool TDrawingStateOfCalls::_hasCaller = false;
std::thread::id TDrawingStateOfCalls::_caller;
TDrawingState TDrawingStateOfCalls::_state;

PF_Err RunCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                  void* extra) {
  switch (cmd) {
    case PF_Cmd_ABOUT:
      ShowAboutDlg();
      return PF_Err_NONE;
    case PF_Cmd_GLOBAL_SETUP:
      return GlobalSetup(in_data, out_data);
    case PF_Cmd_GLOBAL_SETDOWN:
      // The drawing threads are stopped before frame_bands releases its tape.
      StopRenderPool();
      frame_bands::ReleaseTape();
      return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP:
      return ParamsSetup(in_data, out_data);
    case PF_Cmd_SEQUENCE_SETUP:
      return SequenceSetup(in_data, out_data, params, output);
    case PF_Cmd_SEQUENCE_RESETUP:
      // Data still present is kept; only a null handle, as after a flatten, is set up anew.
      if (in_data->sequence_data) return PF_Err_NONE;
      return SequenceSetup(in_data, out_data, params, output);
    case PF_Cmd_SEQUENCE_FLATTEN:  // the state is discarded, nothing is flattened
    case PF_Cmd_SEQUENCE_SETDOWN:
      SequenceSetdown(in_data, out_data, params, output);
      return PF_Err_NONE;
    case PF_Cmd_RENDER:
      // Nothing is taken back from the hook here; a failed allocation still reaches the host
      // through _LowMemory in GuardCommand.
      _Plugin.render(in_data, out_data, params, output);
      return PF_Err_NONE;
    case PF_Cmd_USER_CHANGED_PARAM:
      if (!extra) return PF_Err_NONE;
      return _Plugin.handleChangedParam(in_data, out_data, params, output,
                                        static_cast<PF_UserChangedParamExtra*>(extra)->param_index);
    case PF_Cmd_UPDATE_PARAMS_UI:
      UpdateAllParams(in_data, out_data, params, output);
      return PF_Err_NONE;
    case PF_Cmd_EVENT:
      HandleEvent(in_data, out_data, params, output, static_cast<PF_EventExtra*>(extra));
      return PF_Err_NONE;
    default:
      return PF_Err_NONE;
  }
}

}  // namespace

PF_Err DispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra) {
  // Declared outside the guard, so its destructor captures the state even when the command ended
  // in an exception, which GuardCommand has by then turned into an error code.
  TDrawingStateOfCalls state;
  return GuardCommand([&] { return RunCommand(cmd, in_data, out_data, params, output, extra); });
}
