// One effect instance in the host: the records, callbacks and suites that
// the plug-in is driven through, from global setup to setdown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Bundle.h"
#include "FrameIo.h"
#include "MaskPath.h"
#include "ParamValue.h"
#include "Sequence.h"
#include "platform/EffectInterface.h"

namespace host {
class Effect;
}

// The host's side of the effect reference and of a checked-out path.
struct PF_HostEffect {
  host::Effect* effect;
};
struct PF_PathOutline {
  const host::MaskPath* path;
  PF_PathID id;
  double scale;  // layer pixels to output pixels of the current render
  int checkouts;
};

namespace host {

// What one event did: the plug-in's answer, whether it asked the host to
// refresh the controls, and whether it changed values.
struct EventResult {
  A_long outFlags = 0;  // the event's evt_out_flags
  bool refresh = false;
  bool changed = false;
};

struct RenderRequest {
  FrameTime time;
  PF_Quality quality = PF_Quality_HI;
  int downsample = 1;  // the output is 1/downsample of the layer
};

class Effect {
 public:
  // The bundle must be loaded (LoadBundle gives entry).
  Effect(BundleInfo bundle, PF_EntryPointFunc entry, LayerSize layer);
  ~Effect();  // SEQUENCE_SETDOWN and GLOBAL_SETDOWN for what was set up
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // GLOBAL_SETUP, PARAMS_SETUP and SEQUENCE_SETUP, as a host applies an
  // effect. Each throws HostError when the plug-in returns an error.
  void Open();
  void GlobalSetup();
  void ParamsSetup();
  void SequenceSetup();
  void UpdateParamsUI();
  // PF_Cmd_ABOUT: the plug-in shows its About window and returns when it
  // is closed.
  void About();
  // PF_Cmd_EVENT with extra, the current values handed over as for any
  // command. Values that the plug-in flags as changed (uu.change_flags) are
  // read back as a host reads them, kept within the control's valid range.
  EventResult SendEvent(PF_EventExtra& extra);
  // Whether groups that ask to start collapsed do (out_flags2).
  bool GroupsMayStartCollapsed() const {
    return (out_data_.out_flags2 & PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG) != 0;
  }
  // One frame: input and output are worlds of the output's size, that is
  // the layer's divided by the request's downsample factor.
  void Render(const RenderRequest& request, World& input, World& output);

  const BundleInfo& Bundle() const { return bundle_; }
  LayerSize Layer() const { return layer_; }
  A_u_long Version() const { return out_data_.my_version; }
  A_long ReportedParamCount() const { return out_data_.num_params; }
  const std::vector<Parameter>& Parameters() const { return parameters_; }
  PF_Handle SequenceData() const { return sequence_; }
  // Paths checked out and not yet checked in (a render checks all in).
  int CheckedOutPaths() const;

  // The parameter named name (case-insensitive); throws HostError.
  Parameter& Find(const std::string& name);
  // --set NAME=VALUE.
  void SetValue(const std::string& name, const std::string& text);
  // Adds a mask path of the layer and returns its id (1, 2, ...).
  PF_PathID AddPath(MaskPath path);
  // Sets the effect's first PATH parameter; throws when it has none.
  void ChoosePath(PF_PathID id);

  // Callbacks and suites of this instance.
  PF_Err AddParam(PF_ParamIndex index, const PF_ParamDef* def);
  PF_Err RegisterUI(const PF_CustomUIInfo* info);
  PF_Err UpdateParamUI(PF_ParamIndex index, const PF_ParamDef* def);
  PF_Err CheckoutPath(PF_PathID id, PF_PathOutlinePtr* outline);
  PF_Err CheckinPath(PF_PathID id, PF_PathOutlinePtr outline);
  PF_PathOutline* KnownOutline(PF_PathOutlinePtr outline);
  bool KnownPath(PF_PathID id) const;

 private:
  PF_Err Call(PF_Cmd cmd, PF_ParamDef** params, PF_LayerDef* output, void* extra);
  void CallOrThrow(PF_Cmd cmd, const char* what, PF_ParamDef** params, PF_LayerDef* output);
  // The params array of a command: copies of the definitions with their
  // current values, scaled for a downsampled render, params[0] the input.
  void BuildParams(int downsample, PF_LayerDef* input);
  // Copies the flagged values of the last command's definitions back.
  bool ReadBackChangedValues();

  BundleInfo bundle_;
  PF_EntryPointFunc entry_;
  LayerSize layer_;
  PF_HostEffect reference_{this};
  PF_UtilCallbacks utils_{};
  PF_InData in_data_{};
  PF_OutData out_data_{};
  PF_Handle sequence_ = nullptr;
  bool globalOpen_ = false;
  bool sequenceOpen_ = false;
  bool inParamsSetup_ = false;
  std::vector<Parameter> parameters_;
  std::vector<PF_ParamDef> callDefs_;
  std::vector<PF_ParamDef*> callParams_;
  std::vector<std::unique_ptr<MaskPath>> paths_;
  std::vector<std::unique_ptr<PF_PathOutline>> outlines_;
};

}  // namespace host
