// A minimal in-process host for driving one plug-in's entry point in tests
// and benchmarks: it collects parameter definitions, serves the handle
// callbacks and the "PF Param Utils Suite", and records what the plug-in
// asked of it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/EffectInterface.h"
#include "platform/MemoryManager.h"

// A frame as a host hands it over: A, R, G, B channels of 8 or 16 bits.
struct FakeWorld {
  FakeWorld(int width, int height, bool deep, int paddingBytes = 0);
  int Channel(int x, int y, int c) const;
  void SetPixel(int x, int y, int a, int r, int g, int b);
  bool operator==(const FakeWorld& other) const { return bytes == other.bytes; }
  std::vector<uint8_t> bytes;
  PF_LayerDef def{};
};

class FakeHost {
 public:
  struct UIUpdate {
    int index;
    PF_ParamDef def;
  };

  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  PF_Err Send(PF_Cmd cmd, void* extra = nullptr, PF_LayerDef* output = nullptr);
  // Renders frame `frame` of a sequence at one time unit per frame, over
  // `input` (the layer parameter) into `output`.
  PF_Err RenderFrame(int frame, FakeWorld& output, FakeWorld& input);

  // Runs global setup, parameter setup and sequence setup; points are handed
  // over in pixels of a layer of width x height.
  void SetUp(int width = 1000, int height = 500);
  void SetPopup(int index, int value) { defs[index].u.pd.value = value; }
  void SetPath(int index, int id) { defs[index].u.path_d.path_id = id; }
  void SetFixed(int index, double value) { defs[index].u.fd.value = static_cast<PF_Fixed>(value * 65536.0); }
  bool Disabled(int index) const { return (defs[index].ui_flags & PF_PUI_DISABLED) != 0; }
  bool Collapsed(int index) const { return (defs[index].flags & PF_ParamFlag_COLLAPSE_TWIRLY) != 0; }

  PF_Quality quality = PF_Quality_HI;  // of RenderFrame
  PF_InData in_data{};
  PF_OutData out_data{};
  PF_UtilCallbacks utils{};
  SPBasicSuite basic{};
  PF_ParamUtilsSuite1 paramUtils{};
  bool offerParamUtils = true;
  bool useHostHandles = true;

  std::vector<PF_ParamDef> defs;  // index 0 is the input layer
  std::vector<PF_ParamDef*> params;
  std::vector<UIUpdate> updates;
  std::vector<PF_CustomUIInfo> registeredUI;
  int failAddParamAt = 0;  // 1-based add_param call that fails; 0 never
  int addParamCalls = 0;
  int acquired = 0;
  int released = 0;
  int width = 1000;
  int height = 500;

  static FakeHost* current;

  // The parameter array as the host hands it to the plug-in.
  PF_ParamDef** ParamList() {
    RebuildParamList();
    return params.data();
  }

 private:
  void RebuildParamList();
};
