/*
 * Drives one plug-in instance through its entry point and answers the callbacks and suite
 * functions it uses while it runs. A command goes through Call, which hands over copies of the
 * parameters made by BuildParams; the plug-in calls back through free functions that find the
 * Effect from the effect reference. parameters_ holds the lasting values and callDefs_ the copies
 * for one command, so edits made by an event reach parameters_ through ReadBackChangedValues.
 * Setup runs in the order global, parameters, sequence, and the destructor closes in reverse.
 * Errors go to the plug-in as codes and to the host's callers as HostError.
 */
#include "Effect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "HostError.h"
#include "platform/CoreFoundation.h"
#include "platform/MemoryManager.h"
#include "platform/Settings.h"

namespace host {
namespace {

// A null reference gives a null Effect, which the callbacks below turn into
// PF_Err_BAD_CALLBACK_PARAM instead of dereferencing it.
Effect* Owner(PF_ProgPtr reference) { return reference ? reference->effect : nullptr; }

// ---- Callbacks ---------------------------------------------------------------

PF_Err AddParamCallback(PF_ProgPtr reference, PF_ParamIndex index, PF_ParamDefPtr def) {
  Effect* effect = Owner(reference);
  return effect ? effect->AddParam(index, def) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err RegisterUICallback(PF_ProgPtr reference, PF_CustomUIInfo* info) {
  Effect* effect = Owner(reference);
  return effect ? effect->RegisterUI(info) : PF_Err_BAD_CALLBACK_PARAM;
}

// Handles come from the Memory Manager, so its allocation-failure hook
// reaches the plug-ins' sequence data too.
PF_Handle NewHandleCallback(A_u_longlong size) {
  // Size is signed and the plug-in's size is not, so a larger value would change in the cast; it
  // is answered as a failed allocation.
  if (size > static_cast<A_u_longlong>(std::numeric_limits<Size>::max())) return nullptr;
  return NewHandle(static_cast<Size>(size));
}

void* LockHandleCallback(PF_Handle handle) {
  if (!handle) return nullptr;
  // The handle is locked before its master pointer is read, so the block cannot move while the
  // plug-in uses the returned address.
  HLock(handle);
  return *handle;
}

void UnlockHandleCallback(PF_Handle handle) {
  if (handle) HUnlock(handle);
}

void DisposeHandleCallback(PF_Handle handle) {
  if (handle) DisposeHandle(handle);
}

A_char* StrcpyCallback(A_char* destination, const A_char* source) {
  return std::strcpy(destination, source ? source : "");
}

// ---- Suites ------------------------------------------------------------------

PF_Err UpdateParamUIFunction(PF_ProgPtr reference, PF_ParamIndex index, const PF_ParamDef* def) {
  Effect* effect = Owner(reference);
  return effect ? effect->UpdateParamUI(index, def) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err CheckoutPathFunction(PF_ProgPtr reference, PF_PathID id, A_long, A_long, A_u_long,
                            PF_PathOutlinePtr* outline) {
  Effect* effect = Owner(reference);
  return effect ? effect->CheckoutPath(id, outline) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err CheckinPathFunction(PF_ProgPtr reference, PF_PathID id, PF_Boolean, PF_PathOutlinePtr outline) {
  Effect* effect = Owner(reference);
  return effect ? effect->CheckinPath(id, outline) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err PathIsOpenFunction(PF_ProgPtr reference, PF_PathOutlinePtr outline, PF_Boolean* open) {
  Effect* effect = Owner(reference);
  // The outline comes from the plug-in, so it is looked up among the instance's own outlines
  // before anything is read through it.
  PF_PathOutline* known = effect ? effect->KnownOutline(outline) : nullptr;
  if (!known || !open) return PF_Err_BAD_CALLBACK_PARAM;
  *open = known->path->closed ? 0 : 1;
  return PF_Err_NONE;
}

// A closed path has as many segments as vertices, an open one one fewer.
PF_Err PathNumSegmentsFunction(PF_ProgPtr reference, PF_PathOutlinePtr outline, A_long* segments) {
  Effect* effect = Owner(reference);
  PF_PathOutline* known = effect ? effect->KnownOutline(outline) : nullptr;
  if (!known || !segments) return PF_Err_BAD_CALLBACK_PARAM;
  A_long vertices = static_cast<A_long>(known->path->vertices.size());
  *segments = known->path->closed ? vertices : vertices - 1;
  return PF_Err_NONE;
}

PF_Err PathVertexInfoFunction(PF_ProgPtr reference, PF_PathOutlinePtr outline, A_long which, PF_PathVertex* vertex) {
  Effect* effect = Owner(reference);
  PF_PathOutline* known = effect ? effect->KnownOutline(outline) : nullptr;
  if (!known || !vertex || which < 0 || static_cast<size_t>(which) >= known->path->vertices.size())
    return PF_Err_BAD_CALLBACK_PARAM;
  const PF_PathVertex& v = known->path->vertices[static_cast<size_t>(which)];
  // Vertices are stored in layer pixels and handed out in output pixels, tangents included: at
  // downsample 2 the scale is 0.5 and x = 100 is reported as 50.
  const double s = known->scale;
  *vertex = PF_PathVertex{v.x * s, v.y * s, v.tan_in_x * s, v.tan_in_y * s, v.tan_out_x * s, v.tan_out_y * s};
  return PF_Err_NONE;
}

PF_Err PathIsInvertedFunction(PF_ProgPtr reference, PF_PathID id, PF_Boolean* inverted) {
  Effect* effect = Owner(reference);
  if (!effect || !inverted || !effect->KnownPath(id)) return PF_Err_BAD_CALLBACK_PARAM;
  *inverted = 0;  // the paths of a file are never inverted
  return PF_Err_NONE;
}

const PF_ParamUtilsSuite1 kParamUtilsSuite = {UpdateParamUIFunction};
const PF_PathQuerySuite1 kPathQuerySuite = {CheckoutPathFunction, CheckinPathFunction};
const PF_PathDataSuite1 kPathDataSuite = {PathIsOpenFunction, PathNumSegmentsFunction, PathVertexInfoFunction,
                                          PathIsInvertedFunction};

constexpr SPErr kSuiteNotFound = 0x53214664;  // 'S!Fd'

// Hands out one of the three static tables by name, version 1 only. The result is cleared first,
// so an unknown name or version leaves the plug-in with null and not with an old pointer.
SPErr AcquireSuiteFunction(const char* name, A_long version, const void** suite) {
  if (!suite) return PF_Err_BAD_CALLBACK_PARAM;
  *suite = nullptr;
  if (!name || version != 1) return kSuiteNotFound;
  if (std::strcmp(name, kPFParamUtilsSuite) == 0)
    *suite = &kParamUtilsSuite;
  else if (std::strcmp(name, kPFPathQuerySuite) == 0)
    *suite = &kPathQuerySuite;
  else if (std::strcmp(name, kPFPathDataSuite) == 0)
    *suite = &kPathDataSuite;
  return *suite ? PF_Err_NONE : kSuiteNotFound;
}

// The suites are static tables with no use count, so there is nothing to release.
SPErr ReleaseSuiteFunction(const char*, A_long) { return PF_Err_NONE; }

SPBasicSuite kBasicSuite = {AcquireSuiteFunction, ReleaseSuiteFunction};

// A 16.16 value scaled and kept inside the type.
PF_Fixed ScaleFixed(PF_Fixed value, double factor) {
  // The product is limited as a double, because casting a double outside the range of PF_Fixed is
  // undefined. Example: 50.0 is 3276800 in 16.16; times 19.2 it is 62914560, which is 960.0.
  double scaled = std::nearbyint(value * factor);
  if (scaled > std::numeric_limits<PF_Fixed>::max()) return std::numeric_limits<PF_Fixed>::max();
  if (scaled < std::numeric_limits<PF_Fixed>::min()) return std::numeric_limits<PF_Fixed>::min();
  return static_cast<PF_Fixed>(scaled);
}

// A plug-in may return the effect interface's own code or pass on the Memory Manager's memFullErr;
// both mean the same to the host.
bool IsOutOfMemory(PF_Err err) { return err == PF_Err_OUT_OF_MEMORY || err == memFullErr; }

std::string ErrorText(PF_Err err) { return IsOutOfMemory(err) ? "out of memory" : "error " + std::to_string(err); }

// A plug-in's error as the host reports it: out of memory has its own status.
HostError PlugInError(const std::string& what, PF_Err err) {
  return HostError(what + " failed (" + ErrorText(err) + ")", IsOutOfMemory(err) ? kExitOutOfMemory : kExitFailure);
}

// A value kept inside [low, high]; a range that holds nothing keeps it as it is.
template <typename T>
T Within(T value, T low, T high) {
  return low <= high ? std::clamp(value, low, high) : value;
}

}  // namespace

Effect::Effect(BundleInfo bundle, PF_EntryPointFunc entry, LayerSize layer)
    : bundle_(std::move(bundle)), entry_(entry), layer_(layer) {
  utils_.host_new_handle = NewHandleCallback;
  utils_.host_lock_handle = LockHandleCallback;
  utils_.host_unlock_handle = UnlockHandleCallback;
  utils_.host_dispose_handle = DisposeHandleCallback;
  utils_.ansi.strcpy = StrcpyCallback;
  in_data_.inter.add_param = AddParamCallback;
  in_data_.inter.register_ui = RegisterUICallback;
  in_data_.utils = &utils_;
  // The plug-in gets the address of a member, so the Effect must stay where it is for as long as
  // the plug-in can call back.
  in_data_.effect_ref = &reference_;
  in_data_.quality = PF_Quality_HI;
  // These times are placeholders for the commands sent before the first frame; Render replaces
  // them with those of its request.
  in_data_.time_scale = 25;
  in_data_.time_step = 1;
  in_data_.local_time_step = 1;
  in_data_.total_time = 1;
  in_data_.width = layer_.width;
  in_data_.height = layer_.height;
  in_data_.pica_basicP = &kBasicSuite;

  // The input layer is the host's own parameter 0.
  Parameter input;
  input.def.param_type = PF_Param_LAYER;
  parameters_.push_back(input);
}

// Closes the sequence before the global state it may depend on. The returned errors are dropped,
// since a destructor has no caller to report them to.
Effect::~Effect() {
  if (sequenceOpen_) Call(PF_Cmd_SEQUENCE_SETDOWN, nullptr, nullptr, nullptr);
  if (globalOpen_) Call(PF_Cmd_GLOBAL_SETDOWN, nullptr, nullptr, nullptr);
}

PF_Err Effect::Call(PF_Cmd cmd, PF_ParamDef** params, PF_LayerDef* output, void* extra) {
  // Commands without an array of their own still get the current parameters at full size, so the
  // plug-in can read them in any command.
  if (!params) {
    BuildParams(1, nullptr);
    params = callParams_.data();
  }
  // The instance's handle goes in both records, as a host hands it.
  in_data_.sequence_data = sequence_;
  out_data_.sequence_data = sequence_;
  PF_Err err;
  try {
    err = entry_(cmd, &in_data_, &out_data_, params, output, extra);
  } catch (...) {
    err = PF_Err_INTERNAL_STRUCT_DAMAGED;  // nothing may unwind out of a plug-in
  }
  // The plug-in may have made, replaced or cleared its handle, so the one it left in the out
  // record is kept for the next command, even after an error.
  sequence_ = out_data_.sequence_data;
  return err;
}

void Effect::CallOrThrow(PF_Cmd cmd, const char* what, PF_ParamDef** params, PF_LayerDef* output) {
  PF_Err err = Call(cmd, params, output, nullptr);
  if (err != PF_Err_NONE) throw PlugInError(bundle_.name + ": " + what, err);
}

void Effect::Open() {
  GlobalSetup();
  ParamsSetup();
  SequenceSetup();
}

void Effect::GlobalSetup() {
  // Set before the call, so that the destructor sends the setdown even when the setup fails
  // halfway.
  globalOpen_ = true;
  // The result is dropped here to discard lookups missed earlier; what the second call returns
  // then belongs to this plug-in's setup.
  platform::TakeMissedBundleIdentifiers();
  CallOrThrow(PF_Cmd_GLOBAL_SETUP, "global setup", nullptr, nullptr);
  // A plug-in that cannot find its bundle carries on without its banner,
  // pictures and presets; that is a setting to mend, not a success.
  std::vector<std::string> missed = platform::TakeMissedBundleIdentifiers();
  if (!missed.empty())
    throw HostError(bundle_.name + ": bundle identifier \"" + missed.front() +
                    "\" not found (the plug-in looks itself up by it; its Info.plist says \"" +
                    bundle_.identifier + "\"): QUORELITE_BUNDLE_DOMAIN, now \"" +
                    GetSetting(platform::kBundleDomain) + "\", must be the domain the bundles were built with");
}

// Keeps only the input layer at index 0, so a repeated setup starts afresh and does not append a
// second set. AddParam accepts parameters only while inParamsSetup_ is true, and the flag is
// cleared before an error is thrown.
void Effect::ParamsSetup() {
  parameters_.resize(1);
  inParamsSetup_ = true;
  PF_Err err = Call(PF_Cmd_PARAMS_SETUP, nullptr, nullptr, nullptr);
  inParamsSetup_ = false;
  if (err != PF_Err_NONE) throw PlugInError(bundle_.name + ": parameter setup", err);
}

void Effect::SequenceSetup() {
  sequence_ = nullptr;
  // As with the global setup, the flag goes up first so that a failed setup is still followed by a
  // setdown.
  sequenceOpen_ = true;
  CallOrThrow(PF_Cmd_SEQUENCE_SETUP, "sequence setup", nullptr, nullptr);
}

void Effect::About() { CallOrThrow(PF_Cmd_ABOUT, "the About command", nullptr, nullptr); }

void Effect::UpdateParamsUI() { CallOrThrow(PF_Cmd_UPDATE_PARAMS_UI, "update of the controls", nullptr, nullptr); }

// Rebuilds the whole array from parameters_, so whatever the plug-in wrote into the copies of the
// previous command is gone unless it was read back. A factor of 1 leaves points in layer pixels.
void Effect::BuildParams(int downsample, PF_LayerDef* input) {
  callDefs_.clear();
  for (const Parameter& parameter : parameters_) {
    PF_ParamDef def = parameter.def;
    switch (def.param_type) {
      case PF_Param_POPUP:
        // The text pointers are set anew for each command, because the strings live inside
        // parameters_ and can move when that vector grows.
        def.u.pd.u.namesptr = parameter.choicesText.c_str();
        break;
      case PF_Param_CHECKBOX:
        def.u.bd.u.nameptr = parameter.label.c_str();
        break;
      case PF_Param_POINT:
        // Points are kept in full layer pixels and only the copy is scaled: (960, 540) at factor 2
        // becomes (480, 270), and parameters_ keeps its precision for the next render.
        if (downsample > 1) {
          def.u.td.x_value = ScaleFixed(def.u.td.x_value, 1.0 / downsample);
          def.u.td.y_value = ScaleFixed(def.u.td.y_value, 1.0 / downsample);
        }
        break;
      default:
        break;
    }
    callDefs_.push_back(def);
  }
  // Without an input frame, params[0] keeps the layer record stored in parameters_[0].
  if (input) callDefs_[0].u.ld = *input;
  callParams_.clear();
  // Addresses are taken only after callDefs_ is complete, since push_back may move the elements
  // already in it.
  for (PF_ParamDef& def : callDefs_) callParams_.push_back(&def);
}

// Both worlds must already have the downsampled size and the same depth; they are compared with
// each other, not with the layer.
void Effect::Render(const RenderRequest& request, World& input, World& output) {
  if (input.Width() != output.Width() || input.Height() != output.Height() || input.Deep() != output.Deep())
    throw HostError("input and output frames differ", kExitFailure);
  // A factor of zero or less counts as 1, which also keeps the division below defined.
  int factor = request.downsample > 0 ? request.downsample : 1;
  in_data_.current_time = request.time.current_time;
  in_data_.time_step = request.time.time_step;
  in_data_.local_time_step = request.time.local_time_step;
  in_data_.total_time = request.time.total_time;
  in_data_.time_scale = request.time.time_scale;
  in_data_.quality = request.quality;
  in_data_.width = layer_.width;  // the full layer, also when downsampled
  in_data_.height = layer_.height;
  // Set before the command, because the plug-in asks for vertices while it renders and they must
  // match the pixels of the output.
  for (auto& outline : outlines_) outline->scale = 1.0 / factor;
  BuildParams(factor, &input.Layer());
  PF_Err err = Call(PF_Cmd_RENDER, callParams_.data(), &output.Layer(), nullptr);
  if (err != PF_Err_NONE) throw PlugInError(bundle_.name + ": render", err);
}

// Runs one event and collects what it did from three places: the event record, the out flags and
// the change flags of the parameter copies.
EventResult Effect::SendEvent(PF_EventExtra& extra) {
  BuildParams(1, nullptr);
  // Cleared so that a change flag seen afterwards can only have been set by this event.
  for (PF_ParamDef& def : callDefs_) def.uu.change_flags = PF_ChangeFlag_NONE;
  // The out flags of an event are its own; the plug-in's flags of global
  // setup stay what they were.
  PF_OutFlags kept = out_data_.out_flags;
  out_data_.out_flags = PF_OutFlag_NONE;
  extra.evt_out_flags = PF_EO_NONE;
  PF_Err err = Call(PF_Cmd_EVENT, callParams_.data(), nullptr, &extra);
  EventResult result;
  result.outFlags = extra.evt_out_flags;
  result.refresh = (out_data_.out_flags & PF_OutFlag_REFRESH_UI) != 0;
  // Restored before the error check, so the flags of global setup also survive an event that
  // fails. A failed event reads no values back.
  out_data_.out_flags = kept;
  if (err != PF_Err_NONE) throw PlugInError(bundle_.name + ": event", err);
  result.changed = ReadBackChangedValues();
  return result;
}

// Copies values from the last command's array, skipping the input layer at 0. True means that a
// flagged parameter of a handled type was met, even if the value kept equals the old one.
bool Effect::ReadBackChangedValues() {
  bool changed = false;
  for (size_t i = 1; i < parameters_.size() && i < callDefs_.size(); ++i) {
    const PF_ParamDef& from = callDefs_[i];
    if (!(from.uu.change_flags & PF_ChangeFlag_CHANGED_VALUE)) continue;
    PF_ParamDef& own = parameters_[i].def;
    // The values share a union, so a copy whose type the plug-in altered would be read through the
    // wrong member.
    if (from.param_type != own.param_type) continue;
    switch (own.param_type) {
      case PF_Param_SLIDER:
        // The limits come from the host's own record, since the plug-in could have changed those
        // in the copy.
        own.u.sd.value = Within(from.u.sd.value, own.u.sd.valid_min, own.u.sd.valid_max);
        break;
      case PF_Param_FIX_SLIDER:
        own.u.fd.value = Within(from.u.fd.value, own.u.fd.valid_min, own.u.fd.valid_max);
        break;
      case PF_Param_ANGLE:
        own.u.ad.value = from.u.ad.value;
        break;
      case PF_Param_CHECKBOX:
        own.u.bd.value = from.u.bd.value ? 1 : 0;
        break;
      case PF_Param_COLOR:
        own.u.cd.value = from.u.cd.value;
        break;
      case PF_Param_POINT:
        own.u.td.x_value = from.u.td.x_value;
        own.u.td.y_value = from.u.td.y_value;
        break;
      case PF_Param_POPUP:
        // Choices count from 1: of 5 choices, 9 becomes 5 and 0 becomes 1. With no choices the
        // range 1 to 0 is empty, and Within passes the value through.
        own.u.pd.value = Within<A_long>(from.u.pd.value, 1, own.u.pd.num_choices);
        break;
      case PF_Param_FLOAT_SLIDER:
        own.u.fs_d.value = from.u.fs_d.value;
        break;
      case PF_Param_PATH:
        // Id 0 means no path and is accepted; an id that AddPath did not give leaves the old
        // choice in place.
        if (from.u.path_d.path_id == 0 || KnownPath(from.u.path_d.path_id)) own.u.path_d.path_id = from.u.path_d.path_id;
        break;
      default:
        continue;
    }
    changed = true;
  }
  return changed;
}

// Adds up checkouts, not paths: one path checked out twice and not checked in counts as 2.
int Effect::CheckedOutPaths() const {
  int count = 0;
  for (const auto& outline : outlines_) count += outline->checkouts;
  return count;
}

// Group ends are skipped because their names are blanked. When names repeat, the first one wins.
// The reference is good only until parameters_ is rebuilt or grows.
Parameter& Effect::Find(const std::string& name) {
  for (size_t i = 1; i < parameters_.size(); ++i)
    if (parameters_[i].def.param_type != PF_Param_GROUP_END && EqualsIgnoringCase(parameters_[i].def.name, name))
      return parameters_[i];
  throw HostError(bundle_.name + " has no parameter named \"" + name + "\" (see quorelite params " + bundle_.name +
                  ")");
}

void Effect::SetValue(const std::string& name, const std::string& text) {
  // Only paths already added are in this list, so AddPath must come before a value that names a
  // path.
  std::vector<PF_PathID> ids;
  for (const auto& outline : outlines_) ids.push_back(outline->id);
  SetValueFromText(Find(name), text, layer_, ids);
}

// Path and outline are allocated one by one, so their addresses stay valid as the vectors grow;
// the outline points at the path, and the plug-in holds the outline's address.
PF_PathID Effect::AddPath(MaskPath path) {
  paths_.push_back(std::make_unique<MaskPath>(std::move(path)));
  // Taken after the insertion, so the first id is 1 and 0 stays free for "no path".
  auto id = static_cast<PF_PathID>(paths_.size());
  outlines_.push_back(std::make_unique<PF_PathOutline>(PF_PathOutline{paths_.back().get(), id, 1.0, 0}));
  return id;
}

// The id is stored without a check, so it should be one that AddPath returned, or 0 for none.
void Effect::ChoosePath(PF_PathID id) {
  for (size_t i = 1; i < parameters_.size(); ++i) {
    if (parameters_[i].def.param_type == PF_Param_PATH) {
      parameters_[i].def.u.path_d.path_id = id;
      return;
    }
  }
  throw HostError(bundle_.name + " has no path parameter for --path");
}

PF_Err Effect::AddParam(PF_ParamIndex index, const PF_ParamDef* def) {
  if (!inParamsSetup_ || !def) return PF_Err_BAD_CALLBACK_PARAM;
  // An index of -1 appends; any other must be the next free position. With only the input layer
  // present that is 1, so indices stay equal to positions in parameters_.
  if (index != -1 && index != static_cast<PF_ParamIndex>(parameters_.size())) return PF_Err_INVALID_INDEX;
  if (parameters_.size() >= PF_MAX_EFFECT_PARAMS) return PF_Err_INVALID_INDEX;
  // The caller is plug-in code, so running out of memory is returned as an error code and no
  // exception passes through its frames.
  try {
    Parameter parameter;
    parameter.def = *def;
    // The name may fill its array without an end mark, and Find and the messages read it as a C
    // string.
    parameter.def.name[PF_MAX_EFFECT_PARAM_NAME_LEN] = 0;
    PF_ParamDef& own = parameter.def;
    switch (own.param_type) {
      case PF_Param_POPUP:
        // The text is copied, because the plug-in's pointer need not stay valid after this call;
        // BuildParams later points at the copy.
        parameter.choicesText = def->u.pd.u.namesptr ? def->u.pd.u.namesptr : "";
        parameter.choices = SplitChoices(parameter.choicesText);
        if (own.u.pd.num_choices < 0) own.u.pd.num_choices = 0;
        break;
      case PF_Param_CHECKBOX:
        parameter.label = def->u.bd.u.nameptr ? def->u.bd.u.nameptr : "";
        break;
      case PF_Param_POINT:
        // Registered in percent of the layer, kept and handed on in pixels.
        own.u.td.x_value = ScaleFixed(def->u.td.x_value, layer_.width / 100.0);
        own.u.td.y_value = ScaleFixed(def->u.td.y_value, layer_.height / 100.0);
        break;
      case PF_Param_GROUP_END:
        own.name[0] = 0;  // the plug-in's reused record still holds an earlier name
        break;
      default:
        break;
    }
    parameters_.push_back(std::move(parameter));
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  }
  return PF_Err_NONE;
}

// Accepts the registration without storing any of it.
PF_Err Effect::RegisterUI(const PF_CustomUIInfo* info) { return info ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM; }

// Takes over only the two flag fields and ignores any value in def. They show in the copies from
// the next BuildParams on, not in the array of the running command.
PF_Err Effect::UpdateParamUI(PF_ParamIndex index, const PF_ParamDef* def) {
  if (!def) return PF_Err_BAD_CALLBACK_PARAM;
  if (index < 1 || static_cast<size_t>(index) >= parameters_.size()) return PF_Err_INVALID_INDEX;
  parameters_[static_cast<size_t>(index)].def.ui_flags = def->ui_flags;
  parameters_[static_cast<size_t>(index)].def.flags = def->flags;
  return PF_Err_NONE;
}

bool Effect::KnownPath(PF_PathID id) const {
  for (const auto& outline : outlines_)
    if (outline->id == id) return true;
  return false;
}

// Compares addresses without reading through the given pointer, so a stale or foreign one yields
// null.
PF_PathOutline* Effect::KnownOutline(PF_PathOutlinePtr outline) {
  for (auto& own : outlines_)
    if (own.get() == outline) return own.get();
  return nullptr;
}

// Each success with a real path raises its count, to be balanced by one CheckinPath. Id 0 succeeds
// with a null outline and counts nothing.
PF_Err Effect::CheckoutPath(PF_PathID id, PF_PathOutlinePtr* outline) {
  if (!outline) return PF_Err_BAD_CALLBACK_PARAM;
  *outline = nullptr;
  if (id == 0) return PF_Err_NONE;  // no path chosen
  for (auto& own : outlines_) {
    if (own->id == id) {
      ++own->checkouts;
      *outline = own.get();
      return PF_Err_NONE;
    }
  }
  return PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err Effect::CheckinPath(PF_PathID id, PF_PathOutlinePtr outline) {
  PF_PathOutline* known = KnownOutline(outline);
  // Id and outline must belong together, and the count must be above zero, so a surplus checkin is
  // an error and cannot cancel out a later checkout.
  if (!known || known->id != id || known->checkouts <= 0) return PF_Err_BAD_CALLBACK_PARAM;
  --known->checkouts;
  return PF_Err_NONE;
}

}  // namespace host
