// Arbitrary command lines (the bytes split into arguments at each NUL) and
// arbitrary values for every kind of parameter: each parser either refuses
// its text with a one-line HostError or gives a value within its limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "FrameIo.h"
#include "HostError.h"
#include "ParamValue.h"
#include "Panel.h"
#include "Sequence.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Runs one parser and accepts a HostError as a proper refusal, provided it carries a message and
// the bad-input status. An exception of another type is not caught here and ends the run. A failed
// Check inside the callable aborts at once, so it cannot be mistaken for a refusal.
template <typename Parse>
void Try(Parse parse) {
  try {
    parse();
  } catch (const host::HostError& error) {
    std::string message = error.what();
    Check(!message.empty());
    Check(error.status() == host::kExitBadInput);
  }
}

host::Parameter Param(PF_ParamType type) {
  host::Parameter parameter;
  parameter.def.param_type = type;
  std::snprintf(parameter.def.name, sizeof parameter.def.name, "P%d", static_cast<int>(type));
  switch (type) {
    case PF_Param_SLIDER:
      parameter.def.u.sd.valid_min = -100;
      parameter.def.u.sd.valid_max = 30000;
      break;
    case PF_Param_FIX_SLIDER:
      // Limits are in 16.16 fixed point, where 65536 stands for 1; 10000 * 65536 is 655360000 and
      // still fits in 32 bits.
      parameter.def.u.fd.valid_min = -10000 * 65536;
      parameter.def.u.fd.valid_max = 10000 * 65536;
      break;
    case PF_Param_POPUP:
      parameter.choicesText = "Dots|Type1|Type 2|";
      parameter.choices = host::SplitChoices(parameter.choicesText);
      parameter.def.u.pd.num_choices = 5;
      parameter.def.u.pd.value = 1;
      break;
    default:
      break;
  }
  return parameter;
}

// Relies on the limits that Param stored in the same definition. Angle, colour and point have no
// case, so for them the test is just that parsing ends in a value or a HostError.
void CheckValue(const host::Parameter& parameter) {
  const PF_ParamDef& def = parameter.def;
  switch (def.param_type) {
    case PF_Param_SLIDER: Check(def.u.sd.value >= def.u.sd.valid_min && def.u.sd.value <= def.u.sd.valid_max); break;
    case PF_Param_FIX_SLIDER: Check(def.u.fd.value >= def.u.fd.valid_min && def.u.fd.value <= def.u.fd.valid_max); break;
    case PF_Param_POPUP: Check(def.u.pd.value >= 1 && def.u.pd.value <= def.u.pd.num_choices); break;
    case PF_Param_CHECKBOX: Check(def.u.bd.value == 0 || def.u.bd.value == 1); break;
    case PF_Param_PATH: Check(def.u.path_d.path_id == 0 || def.u.path_d.path_id == 1); break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Starting with one empty string makes back() valid from the first byte on. Each NUL opens a new
  // argument, so "a", NUL, "b", NUL gives "a", "b" and a trailing empty one, and empty input gives
  // a single empty argument.
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(data[i]);
  }
  // Each argument goes through all the parsers below, so the cap bounds the time spent on one
  // input.
  if (arguments.size() > 64) return 0;

  Try([&] { host::ParseCommandLine(arguments); });
  for (const std::string& text : arguments) {
    Try([&] {
      host::LayerSize layer = host::ParseSize(text, "--size");
      Check(layer.width >= 1 && layer.width <= host::kMaxLayerSide && layer.height >= 1 &&
            layer.height <= host::kMaxLayerSide);
    });
    Try([&] {
      std::vector<int> frames = host::ParseFrames(text);
      Check(!frames.empty() && frames.size() <= 100000);
      for (int frame : frames) Check(frame >= 0 && frame <= 999999);
    });
    Try([&] {
      host::TimeBase base = host::ParseFps(text);
      Check(base.time_scale > 0 && base.time_step > 0);
    });
    Try([&] {
      host::OutputPattern pattern(text);
      // Samples the lowest number, a short one and the highest that the frame check above admits;
      // an empty name is accepted for an empty pattern alone.
      for (int frame : {0, 7, 999999}) Check(!pattern.FileFor(frame).empty() || text.empty());
    });
    Try([&] {
      int x = 0, y = 0;
      host::ParsePanelPoint(text, "--click", x, y);
    });
    for (PF_ParamType type : {PF_Param_SLIDER, PF_Param_FIX_SLIDER, PF_Param_ANGLE, PF_Param_CHECKBOX,
                              PF_Param_COLOR, PF_Param_POINT, PF_Param_POPUP, PF_Param_PATH}) {
      // A fresh parameter for each type keeps a value set by one parse from reaching the next.
      host::Parameter parameter = Param(type);
      Try([&] {
        host::SetValueFromText(parameter, text, host::LayerSize(), {1});
        // Reached when SetValueFromText did not throw, so refused text is not held to the limits.
        CheckValue(parameter);
      });
    }
  }
  return 0;
}
