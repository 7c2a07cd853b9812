// A small effect for the host's tests. It registers one parameter of every
// type, greys one out from the update command, keeps a render counter in
// its sequence data, copies the input layer to the output, and appends what
// each render was handed, and its setdowns, to the file named by
// QUORELITE_PROBE_RECORD.
//
// Two bundles are built from this one source: loaded into one process they
// must keep their own copy of every global below.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/EffectInterface.h"

namespace {

// Starts at 0 in each loaded bundle and goes up with every global setup, so the first one reports
// version 1.1 and a second one in the same bundle 1.2. A bundle that shared this counter with
// another would report a number too high.
int gGlobalSetups = 0;

// Lives in memory from host_new_handle, where no constructor runs, so it has to stay plain data
// and SequenceSetup has to set the counter before the first render.
struct ProbeSequence {
  int renders;
};

// Indices into params[]. Slot 0 is the input layer, which ParamsSetup does not add; the others
// must stand in the order of its add_param calls, or Render and UpdateParamsUI would read the
// wrong member of the union.
enum {
  kInput,
  kCount,
  kAmount,
  kTurn,
  kEnabled,
  kTint,
  kCentre,
  kMode,
  kGroup,
  kPanel,
  kGroupEnd,
  kPath,
  kParamCount
};

// Converts to 16.16 fixed point: 12.5 becomes 819200. The cast drops what is left of the fraction,
// towards zero.
PF_Fixed Fixed(double v) { return static_cast<PF_Fixed>(v * 65536.0); }

// Overwrites only the name and leaves the rest of the record as the caller filled it. Index -1
// appends, so the order of the calls decides each parameter's index.
PF_Err Add(PF_InData* in_data, PF_ParamDef& def, const char* name) {
  in_data->utils->ansi.strcpy(def.name, name);
  return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

// Adds the parameters one by one and hands back the first error at once, before num_params is set.
// One record serves them all; it is cleared between most of them because the members of its union
// share memory and old values would show through.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
  PF_ParamDef def;
  PF_Err err = PF_Err_NONE;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_SLIDER;
  def.u.sd = PF_SliderDef{10, 0, 100, 0, 50, 10};
  if ((err = Add(in_data, def, "Count"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_FIX_SLIDER;
  def.u.fd = PF_FixedSliderDef{Fixed(12.5), Fixed(-100), Fixed(100), Fixed(0), Fixed(50), Fixed(12.5), 2, 0};
  if ((err = Add(in_data, def, "Amount"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_ANGLE;
  def.u.ad = PF_AngleDef{Fixed(30), Fixed(30)};
  if ((err = Add(in_data, def, "Turn"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_CHECKBOX;
  def.u.bd.value = 0;
  def.u.bd.dephault = 0;
  def.u.bd.u.nameptr = "on";
  if ((err = Add(in_data, def, "Enabled"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_COLOR;
  // The channels stand in the order alpha, red, green, blue, so this is an opaque colour with red
  // 10, green 20 and blue 30.
  def.u.cd.value = PF_Pixel{255, 10, 20, 30};
  def.u.cd.dephault = def.u.cd.value;
  if ((err = Add(in_data, def, "Tint"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_POINT;
  def.u.td = PF_PointDef{Fixed(25), Fixed(75), Fixed(25), Fixed(75), 0};
  if ((err = Add(in_data, def, "Centre"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_POPUP;
  // Popup values count from 1, so 2 selects "Second".
  def.u.pd.value = 2;
  def.u.pd.num_choices = 4;  // one more than it names
  def.u.pd.dephault = 2;
  def.u.pd.u.namesptr = "First|Second|Third";
  if ((err = Add(in_data, def, "Mode"))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_GROUP_START;
  if ((err = Add(in_data, def, "Group"))) return err;
  // The panel holds no value; it only takes up a place in the effect's controls, 100 by 20 in
  // size. The record still comes from the group start, so just the fields that differ are set.
  def.param_type = PF_Param_NO_DATA;
  def.ui_flags = PF_PUI_CONTROL;
  def.ui_width = 100;
  def.ui_height = 20;
  if ((err = Add(in_data, def, "Panel"))) return err;
  // The record is reused as the family's plug-ins do: the group's end keeps
  // the name of the control before it.
  def.param_type = PF_Param_GROUP_END;
  // Without these two lines the group's end would still carry the panel's control flag and its
  // size.
  def.ui_flags = 0;
  def.ui_width = def.ui_height = 0;
  if ((err = in_data->inter.add_param(in_data->effect_ref, -1, &def))) return err;
  std::memset(&def, 0, sizeof def);
  def.param_type = PF_Param_PATH;
  if ((err = Add(in_data, def, "Path"))) return err;
  // Counts the input layer too: eleven parameters were added, and with slot 0 that makes twelve.
  out_data->num_params = kParamCount;
  PF_CustomUIInfo info{};
  return in_data->inter.register_ui(in_data->effect_ref, &info);
}

// "Enabled" on greys out "Count".
void UpdateParamsUI(PF_InData* in_data, PF_ParamDef* params[]) {
  const void* suite = nullptr;
  // Without a basic suite or the parameter suite the controls stay as they are. The early return
  // comes before anything was acquired, so there is nothing to release.
  if (!in_data->pica_basicP || in_data->pica_basicP->AcquireSuite(kPFParamUtilsSuite, 1, &suite) || !suite) return;
  // The change is made on a copy and reaches the host through the suite call alone; the record in
  // params[] keeps its flags.
  PF_ParamDef copy = *params[kCount];
  if (params[kEnabled]->u.bd.value) {
    copy.ui_flags |= PF_PUI_DISABLED;
    copy.flags |= PF_ParamFlag_COLLAPSE_TWIRLY;
  } else {
    // Both flags are cleared explicitly, since a control greyed out by an earlier update would
    // otherwise stay grey after "Enabled" is switched off.
    copy.ui_flags &= ~PF_PUI_DISABLED;
    copy.flags &= ~PF_ParamFlag_COLLAPSE_TWIRLY;
  }
  static_cast<const PF_ParamUtilsSuite1*>(suite)->PF_UpdateParamUI(in_data->effect_ref, kCount, &copy);
  in_data->pica_basicP->ReleaseSuite(kPFParamUtilsSuite, 1);
}

// Appends the path's fields to the render line that the caller has begun, so it writes no line
// end. The outline is checked out for the time being rendered, and a path without an outline adds
// nothing.
void RecordPath(FILE* record, PF_InData* in_data, PF_PathID id) {
  const void* query = nullptr;
  const void* data = nullptr;
  in_data->pica_basicP->AcquireSuite(kPFPathQuerySuite, 1, &query);
  in_data->pica_basicP->AcquireSuite(kPFPathDataSuite, 1, &data);
  if (!query || !data) return;
  auto* querySuite = static_cast<const PF_PathQuerySuite1*>(query);
  auto* dataSuite = static_cast<const PF_PathDataSuite1*>(data);
  PF_PathOutlinePtr outline = nullptr;
  querySuite->PF_CheckoutPath(in_data->effect_ref, id, in_data->current_time, in_data->time_step,
                              in_data->time_scale, &outline);
  if (outline) {
    // A suite call that stores nothing leaves its starting value in the record, where segments=-1
    // stands out.
    PF_Boolean open = 0, inverted = 1;
    A_long segments = -1;
    dataSuite->PF_PathIsOpen(in_data->effect_ref, outline, &open);
    dataSuite->PF_PathNumSegments(in_data->effect_ref, outline, &segments);
    dataSuite->PF_PathIsInverted(in_data->effect_ref, id, &inverted);
    std::fprintf(record, " open=%d segments=%d inverted=%d", open, segments, inverted);
    // An open path has one vertex more than it has segments: three segments join four vertices. In
    // a closed path the last segment returns to the first vertex, so the counts are equal.
    A_long vertices = open ? segments + 1 : segments;
    for (A_long i = 0; i < vertices; ++i) {
      PF_PathVertex v{};
      dataSuite->PF_PathVertexInfo(in_data->effect_ref, outline, i, &v);
      std::fprintf(record, " v%d=%g,%g,%g,%g,%g,%g", i, v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y);
    }
    PF_PathVertex beyond{};
    // Asks for the index just past the last vertex; beyond=1 in the record means the host refused
    // it.
    PF_Err err = dataSuite->PF_PathVertexInfo(in_data->effect_ref, outline, vertices, &beyond);
    std::fprintf(record, " beyond=%d", err != PF_Err_NONE);
    // Pairs with the checkout above and comes after the last use of the outline.
    querySuite->PF_CheckinPath(in_data->effect_ref, id, 0, outline);
  }
  in_data->pica_basicP->ReleaseSuite(kPFPathDataSuite, 1);
  in_data->pica_basicP->ReleaseSuite(kPFPathQuerySuite, 1);
}

// Counts the render, copies the pixels, then writes the record. The copy comes first, so a render
// without a record file still fills the output. renders stays -1 in the record when there is no
// sequence data.
PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
  int renders = -1;
  if (out_data->sequence_data) {
    // The pointer is used only between lock and unlock; the new count is kept in a local for the
    // record.
    auto* sequence = static_cast<ProbeSequence*>(in_data->utils->host_lock_handle(out_data->sequence_data));
    renders = ++sequence->renders;
    in_data->utils->host_unlock_handle(out_data->sequence_data);
  }
  const PF_LayerDef& input = params[kInput]->u.ld;
  // The output's depth decides the pixel size for both layers, 8 bytes for a deep pixel and 4
  // otherwise, so the input must have the same depth.
  bool deep = (output->world_flags & PF_WorldFlag_DEEP) != 0;
  size_t pixel = deep ? sizeof(PF_Pixel16) : sizeof(PF_Pixel);
  // Rows are copied one at a time because each layer has its own rowbytes, which may include
  // padding. Only the area common to both layers is written; the output beyond it is left
  // untouched.
  for (A_long y = 0; y < output->height && y < input.height; ++y)
    std::memcpy(static_cast<char*>(output->data) + y * output->rowbytes,
                static_cast<const char*>(input.data) + y * input.rowbytes,
                pixel * static_cast<size_t>(output->width < input.width ? output->width : input.width));

  const char* recordName = std::getenv("QUORELITE_PROBE_RECORD");
  FILE* record = recordName ? std::fopen(recordName, "a") : nullptr;
  if (!record) return PF_Err_NONE;
  // Fixed-point values are written raw, so an amount of 12.5 reads as 819200. The line stays open
  // for the path's fields and is ended after them.
  std::fprintf(record,
               "render current_time=%d time_step=%d local_time_step=%d time_scale=%u total_time=%d width=%d height=%d "
               "out_width=%d out_height=%d in_width=%d in_height=%d deep=%d quality=%d same_handle=%d renders=%d "
               "count=%d amount=%d turn=%d enabled=%d tint=%d,%d,%d,%d centre=%d,%d mode=%d path=%d",
               in_data->current_time, in_data->time_step, in_data->local_time_step, in_data->time_scale,
               in_data->total_time, in_data->width, in_data->height, output->width, output->height, input.width,
               input.height, deep ? 1 : 0, in_data->quality, in_data->sequence_data == out_data->sequence_data,
               renders, params[kCount]->u.sd.value, params[kAmount]->u.fd.value, params[kTurn]->u.ad.value,
               params[kEnabled]->u.bd.value, params[kTint]->u.cd.value.alpha, params[kTint]->u.cd.value.red,
               params[kTint]->u.cd.value.green, params[kTint]->u.cd.value.blue, params[kCentre]->u.td.x_value,
               params[kCentre]->u.td.y_value, params[kMode]->u.pd.value, params[kPath]->u.path_d.path_id);
  if (params[kPath]->u.path_d.path_id) RecordPath(record, in_data, params[kPath]->u.path_d.path_id);
  std::fprintf(record, "\n");
  std::fclose(record);
  return PF_Err_NONE;
}

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data) {
  PF_Handle handle = in_data->utils->host_new_handle(sizeof(ProbeSequence));
  // Stored before the check, so that a failed allocation leaves a null handle behind, which Render
  // and SequenceSetdown both test for.
  out_data->sequence_data = handle;
  if (!handle) return PF_Err_OUT_OF_MEMORY;
  static_cast<ProbeSequence*>(in_data->utils->host_lock_handle(handle))->renders = 0;
  in_data->utils->host_unlock_handle(handle);
  return PF_Err_NONE;
}

// Opens, appends and closes for each line, so every line has reached the file before the next
// command runs and lines from several bundles can follow one another in one file.
void RecordLine(const char* text) {
  const char* recordName = std::getenv("QUORELITE_PROBE_RECORD");
  if (FILE* record = recordName ? std::fopen(recordName, "a") : nullptr) {
    std::fprintf(record, "%s\n", text);
    std::fclose(record);
  }
}

// Notes whether the host passed the same handle in both records, then disposes of it. The handles
// are compared first because the output's copy is cleared afterwards, which keeps a disposed
// handle from being used again.
PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data) {
  RecordLine(in_data->sequence_data == out_data->sequence_data ? "sequence_setdown same_handle=1"
                                                               : "sequence_setdown same_handle=0");
  if (in_data->sequence_data) in_data->utils->host_dispose_handle(in_data->sequence_data);
  out_data->sequence_data = nullptr;
  return PF_Err_NONE;
}

}  // namespace

// C linkage and default visibility keep the symbol's plain name exported, so that a host can look
// it up after loading the bundle.
extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data, PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void*) {
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
      // The minor version counts this bundle's global setups.
      ++gGlobalSetups;
      out_data->my_version = PF_VERSION(1, gGlobalSetups, 0, PF_Stage_DEVELOP, 1);
      return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP:
      return ParamsSetup(in_data, out_data);
    case PF_Cmd_SEQUENCE_SETUP:
      return SequenceSetup(in_data, out_data);
    case PF_Cmd_SEQUENCE_SETDOWN:
      return SequenceSetdown(in_data, out_data);
    case PF_Cmd_GLOBAL_SETDOWN:
      RecordLine("global_setdown");
      return PF_Err_NONE;
    case PF_Cmd_UPDATE_PARAMS_UI:
      UpdateParamsUI(in_data, params);
      return PF_Err_NONE;
    case PF_Cmd_RENDER:
      return Render(in_data, out_data, params, output);
    // Commands that the probe does not handle count as done, not as errors.
    default:
      return PF_Err_NONE;
  }
}
