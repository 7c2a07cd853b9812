/*
 * Plays the host's side of the effect interface for a plug-in linked into the same program. The
 * constructor fills the callback tables, SetUp sends the setup commands, during which the
 * plug-in's parameters arrive in defs, and RenderFrame sends a render. Commands go through Send,
 * which hands over the parameters and carries the sequence data from one call to the next. The
 * callbacks reach their host through FakeHost::current.
 */
#include "FakeHost.h"

extern "C" PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_LayerDef* output, void* extra);

// The callbacks are plain functions that do not use the arguments to find their host. Send sets
// this anew, so two hosts can be used by turns, but not at the same time on two threads.
FakeHost* FakeHost::current = nullptr;

namespace {

PF_Err AddParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr def) {
  FakeHost* host = FakeHost::current;
  ++host->addParamCalls;
  // The counter has already been raised, so 1 fails the first call. A failed call stores nothing
  // in defs.
  if (host->failAddParamAt == host->addParamCalls) return PF_Err_OUT_OF_MEMORY;
  host->defs.push_back(*def);
  return PF_Err_NONE;
}

PF_Err RegisterUI(PF_ProgPtr, PF_CustomUIInfo* info) {
  FakeHost::current->registeredUI.push_back(*info);
  return PF_Err_NONE;
}

PF_Handle NewHostHandle(A_u_longlong size) { return NewHandle(static_cast<Size>(size)); }
void* LockHostHandle(PF_Handle h) {
  HLock(h);
  return *h;
}
void UnlockHostHandle(PF_Handle h) { HUnlock(h); }
void DisposeHostHandle(PF_Handle h) { DisposeHandle(h); }

A_char* CopyString(A_char* dst, const A_char* src) { return std::strcpy(dst, src); }

PF_Err UpdateParamUI(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def) {
  FakeHost* host = FakeHost::current;
  host->updates.push_back({index, *def});
  // Just the two flag fields reach the live parameter; a changed value is seen in updates alone.
  host->defs[index].ui_flags = def->ui_flags;
  host->defs[index].flags = def->flags;
  return PF_Err_NONE;
}

// A refusal is a null suite and a nonzero result, and does not count in acquired. Release counts
// whatever it is asked.
SPErr Acquire(const char* name, A_long version, const void** suite) {
  FakeHost* host = FakeHost::current;
  if (host->offerParamUtils && std::strcmp(name, kPFParamUtilsSuite) == 0 && version == 1) {
    ++host->acquired;
    *suite = &host->paramUtils;
    return 0;
  }
  *suite = nullptr;
  return 1;
}

SPErr Release(const char*, A_long) {
  ++FakeHost::current->released;
  return 0;
}

}  // namespace

FakeHost::FakeHost() {
  current = this;
  in_data.inter.add_param = AddParam;
  in_data.inter.register_ui = RegisterUI;
  utils.host_new_handle = NewHostHandle;
  utils.host_lock_handle = LockHostHandle;
  utils.host_unlock_handle = UnlockHostHandle;
  utils.host_dispose_handle = DisposeHostHandle;
  utils.ansi.strcpy = CopyString;
  in_data.utils = &utils;
  basic.AcquireSuite = Acquire;
  basic.ReleaseSuite = Release;
  in_data.pica_basicP = &basic;
  paramUtils.PF_UpdateParamUI = UpdateParamUI;
  PF_ParamDef layer{};
  layer.param_type = PF_Param_LAYER;
  // The layer takes index 0, so the first parameter the plug-in adds gets index 1.
  defs.push_back(layer);
}

FakeHost::~FakeHost() {
  // The plug-in may still call back while it frees its data, so current is cleared after this.
  if (in_data.sequence_data) Send(PF_Cmd_SEQUENCE_SETDOWN);
  current = nullptr;
}

void FakeHost::RebuildParamList() {
  params.clear();
  for (auto& def : defs) params.push_back(&def);
}

FakeWorld::FakeWorld(int width, int height, bool deep, int paddingBytes) {
  int channelBytes = deep ? 2 : 1;
  def.width = width;
  def.height = height;
  def.rowbytes = width * 4 * channelBytes + paddingBytes;
  def.world_flags = deep ? PF_WorldFlag_DEEP : 0;
  // The extra byte keeps the buffer from being empty, so data has an address even at height 0.
  bytes.assign(static_cast<size_t>(def.rowbytes) * static_cast<size_t>(height > 0 ? height : 0) + 1, 0);
  def.data = bytes.data();
}

int FakeWorld::Channel(int x, int y, int c) const {
  size_t at = static_cast<size_t>(y) * def.rowbytes;
  if (def.world_flags & PF_WorldFlag_DEEP) {
    uint16_t v;
    // Padding can put a row at an odd address, so the channel is copied out instead of being read
    // through a 16-bit pointer.
    std::memcpy(&v, &bytes[at + (static_cast<size_t>(x) * 4 + c) * 2], 2);
    return v;
  }
  return bytes[at + static_cast<size_t>(x) * 4 + c];
}

void FakeWorld::SetPixel(int x, int y, int a, int r, int g, int b) {
  size_t at = static_cast<size_t>(y) * def.rowbytes;
  int values[4] = {a, r, g, b};
  for (int c = 0; c < 4; ++c) {
    if (def.world_flags & PF_WorldFlag_DEEP) {
      uint16_t v = static_cast<uint16_t>(values[c]);
      std::memcpy(&bytes[at + (static_cast<size_t>(x) * 4 + c) * 2], &v, 2);
    } else {
      // Values are cut to the channel, not clamped: 300 is stored as 44.
      bytes[at + static_cast<size_t>(x) * 4 + c] = static_cast<uint8_t>(values[c]);
    }
  }
}

PF_Err FakeHost::RenderFrame(int frame, FakeWorld& output, FakeWorld& input) {
  in_data.current_time = frame;
  in_data.time_step = 1;
  in_data.local_time_step = 1;
  in_data.time_scale = 25;
  in_data.total_time = 48;
  in_data.quality = quality;
  // Copies the description, not the pixels: the plug-in reads from input's own buffer during the
  // call.
  defs[0].u.ld = input.def;
  return Send(PF_Cmd_RENDER, nullptr, &output.def);
}

PF_Err FakeHost::Send(PF_Cmd cmd, void* extra, PF_LayerDef* output) {
  current = this;
  RebuildParamList();
  in_data.utils = useHostHandles ? &utils : nullptr;
  if (!useHostHandles) {
    // Static because in_data keeps the pointer after Send returns. Its handle callbacks are null;
    // copying strings is what remains.
    static PF_UtilCallbacks stringsOnly{};
    stringsOnly.ansi.strcpy = CopyString;
    in_data.utils = &stringsOnly;
  }
  // Handing the current data in first means a command that does not touch it keeps it, while a new
  // or cleared handle is taken over after the call.
  out_data.sequence_data = in_data.sequence_data;
  PF_Err err = EntryPointFunc(cmd, &in_data, &out_data, params.data(), output, extra);
  in_data.sequence_data = out_data.sequence_data;
  return err;
}

void FakeHost::SetUp(int w, int h) {
  width = w;
  height = h;
  in_data.width = w;
  in_data.height = h;
  Send(PF_Cmd_GLOBAL_SETUP);
  Send(PF_Cmd_PARAMS_SETUP);
  // A host hands points over in layer pixels.
  for (auto& def : defs)
    if (def.param_type == PF_Param_POINT) {
      // Defaults arrive in percent: 50 at a width of 1000 becomes 500 pixels, still in 16.16 fixed
      // point. This comes before sequence setup so the plug-in sees pixels there; the default
      // fields stay in percent.
      def.u.td.x_value = static_cast<PF_Fixed>(def.u.td.x_value / 100.0 * w);
      def.u.td.y_value = static_cast<PF_Fixed>(def.u.td.y_value / 100.0 * h);
    }
  Send(PF_Cmd_SEQUENCE_SETUP);
}
