// Parameters as the host keeps them, and their values in the units the user
// sees: reading a --set value, writing a value back as text.
#pragma once

#include <string>
#include <vector>

#include "platform/EffectInterface.h"

namespace host {

struct LayerSize {
  int width = 1920;
  int height = 1080;
};

// One parameter as the plug-in registered it, with its current value. The
// value fields are the plug-in's units, except that a POINT's value is held
// in layer pixels (16.16) as the host hands it over; its default stays the
// registered percentage.
struct Parameter {
  PF_ParamDef def{};
  std::string choicesText;           // popup: the registered "|" string
  std::vector<std::string> choices;  // popup: the named choices
  std::string label;                 // checkbox: the label beside the box

  // A GROUP_END has no name of its own (its record may carry a stale one).
  std::string Name() const;
  bool HoldsValue() const;
  bool Disabled() const { return (def.ui_flags & PF_PUI_DISABLED) != 0; }
};

// "SLIDER", "POPUP", ...: the type's name without its prefix, "" if unknown.
const char* TypeName(PF_ParamType type);

bool EqualsIgnoringCase(const std::string& a, const std::string& b);
// text without the blanks and tabs around it.
std::string TrimBlanks(const std::string& text);

// Splits a popup's "|" string into its named choices.
std::vector<std::string> SplitChoices(const std::string& text);

// Sets parameter's value from text in the units the user sees: popups a
// choice name (any case), a 1-based number up to num_choices or both as
// "Name (n)", checkboxes on/off, points x,y in percent of the layer (a "%"
// may follow), colours R,G,B, sliders and fixed sliders their numbers,
// angles degrees ("deg" may follow), paths none, 0, or one of pathIds (as
// "n" or "path n"): what the parameter table shows reads back. Throws
// HostError naming the parameter when the text does not parse or the value
// is outside the valid range.
void SetValueFromText(Parameter& parameter, const std::string& text, const LayerSize& layer,
                      const std::vector<PF_PathID>& pathIds);

// A 16.16 value as the shortest decimal that reads back as the same value.
std::string FormatFixed(PF_Fixed value);
// A point's coordinate (16.16 layer pixels) in percent of the layer's side:
// the shortest decimal that a --set turns back into the same pixels.
std::string FormatPercent(PF_Fixed pixels, int side);
// A number of the command line; false for anything but a plain decimal.
bool ParseDecimal(const std::string& text, double& value);
bool ParseInteger(const std::string& text, long long& value);

}  // namespace host
