/*
 * Converts parameter values between the host's records and the text a user types or reads.
 * SetValueFromText trims the text, parses it by param_type, checks it and only then writes into
 * def.u, so a HostError leaves the old value in place. FormatFixed and FormatPercent go the other
 * way and test each candidate text with ToFixed, the same rounding the parser uses. That shared
 * step makes a printed number read back as the same 16.16 value, so the rounding and the percent
 * formula must stay alike on both sides.
 */
#include "ParamValue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "HostError.h"

namespace host {
namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty parts are kept and there is at least one part, so callers can trust the count: "1,,2"
  // gives three parts, and the empty one then fails to parse as a number.
  while (true) {
    size_t comma = text.find(',', start);
    parts.push_back(TrimBlanks(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// text without a trailing unit (with or without a blank before it), as the
// parameter table shows values: "15 deg", "50 %".
std::string WithoutUnit(const std::string& text, const std::string& unit) {
  // The text must be longer than the unit, so a lone "%" stays as it is and is refused later as a
  // number.
  if (text.size() > unit.size() && EqualsIgnoringCase(text.substr(text.size() - unit.size()), unit))
    return TrimBlanks(text.substr(0, text.size() - unit.size()));
  return text;
}

// Being noreturn, it lets the cases of SetValueFromText use their parsed numbers right after a
// failed check has been ruled out.
[[noreturn]] void Fail(const Parameter& parameter, const std::string& text, const std::string& expected) {
  throw HostError("bad value \"" + text + "\" for \"" + parameter.Name() + "\": " + expected);
}

// A 16.16 value from a number, rounded to nearest; false when it does not fit.
bool ToFixed(double value, PF_Fixed& fixed) {
  double scaled = std::nearbyint(value * 65536.0);
  // The range is tested before the cast, which would be undefined for a double that does not fit.
  // Written as a negation, the test also refuses NaN. 1.5 becomes 98304, and 32768 is already too
  // large.
  if (!(scaled >= std::numeric_limits<PF_Fixed>::min() && scaled <= std::numeric_limits<PF_Fixed>::max()))
    return false;
  fixed = static_cast<PF_Fixed>(scaled);
  return true;
}

std::string FixedRange(PF_Fixed low, PF_Fixed high) { return FormatFixed(low) + " to " + FormatFixed(high); }

}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  // Text of nothing but blanks ends here, so the search from the end is sure to find a character.
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Parameter::Name() const { return def.param_type == PF_Param_GROUP_END ? std::string() : def.name; }

bool Parameter::HoldsValue() const {
  // These are the types SetValueFromText has a case for; a type added to one belongs in the other.
  switch (def.param_type) {
    case PF_Param_SLIDER:
    case PF_Param_FIX_SLIDER:
    case PF_Param_ANGLE:
    case PF_Param_CHECKBOX:
    case PF_Param_COLOR:
    case PF_Param_POINT:
    case PF_Param_POPUP:
    case PF_Param_PATH:
      return true;
    default:
      return false;
  }
}

const char* TypeName(PF_ParamType type) {
  switch (type) {
    case PF_Param_LAYER: return "LAYER";
    case PF_Param_SLIDER: return "SLIDER";
    case PF_Param_FIX_SLIDER: return "FIX_SLIDER";
    case PF_Param_ANGLE: return "ANGLE";
    case PF_Param_CHECKBOX: return "CHECKBOX";
    case PF_Param_COLOR: return "COLOR";
    case PF_Param_POINT: return "POINT";
    case PF_Param_POPUP: return "POPUP";
    case PF_Param_NO_DATA: return "NO_DATA";
    case PF_Param_GROUP_START: return "GROUP_START";
    case PF_Param_GROUP_END: return "GROUP_END";
    case PF_Param_PATH: return "PATH";
    default: return "";
  }
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::vector<std::string> SplitChoices(const std::string& text) {
  std::vector<std::string> choices;
  // Empty text means no choices, whereas an empty piece between bars is kept so that later choices
  // keep their numbers: "A||B" gives three, with B as number 3.
  if (text.empty()) return choices;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    choices.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return choices;
}

bool ParseDecimal(const std::string& text, double& value) {
  // Only sign, digits, one point and an exponent: no hex, inf or nan.
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr("+-.eE", c)) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The character test still lets "1.2.3" or "1e" through; strtod stops early on those, so its end
  // must be the end of the text. A number too large for a double, such as 1e999, comes back
  // infinite and is refused.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParseInteger(const std::string& text, long long& value) {
  // At most 18 characters always fit a long long, so strtoll below cannot overflow.
  if (text.empty() || text.size() > 18) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // A sign alone is no number.
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

std::string FormatFixed(PF_Fixed value) {
  double exact = value / 65536.0;
  char text[64];
  // Decimals are added until the text reads back as the same value. For 6554, which is about
  // 0.100006, "0" fails but "0.1" scales to 6553.6 and rounds to 6554, so "0.1" is the result. Six
  // decimals are enough, being much finer than a step of 1/65536.
  for (int decimals = 0; decimals <= 6; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, exact);
    double back = std::strtod(text, nullptr);
    PF_Fixed fixed;
    if (ToFixed(back, fixed) && fixed == value) break;
  }
  if (std::strcmp(text, "-0") == 0) return "0";
  return text;
}

std::string FormatPercent(PF_Fixed pixels, int side) {
  // The side must not be zero, as it is the divisor.
  double exact = pixels / 65536.0 * 100.0 / side;
  char text[64];
  for (int decimals = 0; decimals <= 9; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, exact);
    PF_Fixed back;
    // This repeats the POINT formula of SetValueFromText, and both must change together. For 640
    // pixels of 1920 the loop goes on to "33.333333", the first text that gives the same pixels
    // back.
    if (ToFixed(std::strtod(text, nullptr) / 100.0 * side, back) && back == pixels) break;
  }
  if (std::strcmp(text, "-0") == 0) return "0";
  return text;
}

void SetValueFromText(Parameter& parameter, const std::string& rawText, const LayerSize& layer,
                      const std::vector<PF_PathID>& pathIds) {
  PF_ParamDef& def = parameter.def;
  // Parsing uses the trimmed text, while errors quote rawText as it was given.
  const std::string text = TrimBlanks(rawText);
  switch (def.param_type) {
    case PF_Param_SLIDER: {
      long long number;
      if (!ParseInteger(text, number)) Fail(parameter, rawText, "expected a whole number");
      // The comparison is made in long long, before the cast to A_long could cut the number.
      if (number < def.u.sd.valid_min || number > def.u.sd.valid_max)
        Fail(parameter, rawText,
             "outside " + std::to_string(def.u.sd.valid_min) + " to " + std::to_string(def.u.sd.valid_max));
      def.u.sd.value = static_cast<A_long>(number);
      return;
    }
    case PF_Param_FIX_SLIDER: {
      double number;
      PF_Fixed fixed;
      if (!ParseDecimal(text, number) || !ToFixed(number, fixed)) Fail(parameter, rawText, "expected a number");
      // The limits are compared after rounding to 16.16, so a limit typed as FormatFixed shows it
      // is accepted.
      if (fixed < def.u.fd.valid_min || fixed > def.u.fd.valid_max)
        Fail(parameter, rawText, "outside " + FixedRange(def.u.fd.valid_min, def.u.fd.valid_max));
      def.u.fd.value = fixed;
      return;
    }
    case PF_Param_ANGLE: {
      double degrees;
      PF_Fixed fixed;
      // No range applies beyond what 16.16 can hold, so more than a full turn is kept: "400 deg"
      // is stored as 400 degrees.
      if (!ParseDecimal(WithoutUnit(text, "deg"), degrees) || !ToFixed(degrees, fixed)) Fail(parameter, rawText, "expected degrees");
      def.u.ad.value = fixed;
      return;
    }
    case PF_Param_CHECKBOX: {
      std::string word = Lower(text);
      if (word == "on" || word == "true" || word == "yes" || word == "1")
        def.u.bd.value = 1;
      else if (word == "off" || word == "false" || word == "no" || word == "0")
        def.u.bd.value = 0;
      else
        Fail(parameter, rawText, "expected on or off");
      return;
    }
    case PF_Param_COLOR: {
      std::vector<std::string> parts = SplitList(text);
      if (parts.size() != 3) Fail(parameter, rawText, "expected R,G,B from 0 to 255");
      long long channel[3];
      for (int c = 0; c < 3; ++c)
        if (!ParseInteger(parts[c], channel[c]) || channel[c] < 0 || channel[c] > 255)
          Fail(parameter, rawText, "expected R,G,B from 0 to 255");
      // The channels are written only once all three are valid, and alpha keeps its value.
      def.u.cd.value.red = static_cast<A_u_char>(channel[0]);
      def.u.cd.value.green = static_cast<A_u_char>(channel[1]);
      def.u.cd.value.blue = static_cast<A_u_char>(channel[2]);
      return;
    }
    case PF_Param_POINT: {
      std::vector<std::string> parts = SplitList(text);
      for (std::string& part : parts) part = WithoutUnit(part, "%");
      double percent[2];
      PF_Fixed pixels[2];
      const int size[2] = {layer.width, layer.height};
      // The count is checked before the loop below indexes the parts.
      if (parts.size() != 2) Fail(parameter, rawText, "expected x,y in percent of the layer");
      for (int k = 0; k < 2; ++k) {
        if (!ParseDecimal(parts[k], percent[k])) Fail(parameter, rawText, "expected x,y in percent of the layer");
        // Points outside the layer are allowed as long as their pixels fit 16.16. At a width of
        // 1920, 50 gives 960 pixels and 1706 still fits, but 1707 gives about 32774 and is
        // refused.
        if (!ToFixed(percent[k] / 100.0 * size[k], pixels[k]))
          Fail(parameter, rawText, "the point lies too far outside the layer");
      }
      def.u.td.x_value = pixels[0];
      def.u.td.y_value = pixels[1];
      return;
    }
    case PF_Param_POPUP: {
      // Names are tried before numbers, so a choice named "3" wins over choice number 3. The first
      // of several equal names is taken, and empty names are skipped so that empty text matches
      // none.
      for (size_t k = 0; k < parameter.choices.size(); ++k) {
        if (!parameter.choices[k].empty() && EqualsIgnoringCase(parameter.choices[k], text)) {
          def.u.pd.value = static_cast<A_long>(k + 1);
          return;
        }
      }
      // "Cross 2 (5)", as the table shows it: the name and its number agree.
      long long number;
      // The search runs from the end because a name may itself contain " (". In "Cross 2 (5)" open
      // is 7, and the one character from position 9 is the number.
      size_t open = text.rfind(" (");
      if (open != std::string::npos && text.back() == ')' &&
          ParseInteger(text.substr(open + 2, text.size() - open - 3), number) && number >= 1 &&
          static_cast<size_t>(number) <= parameter.choices.size() &&
          EqualsIgnoringCase(parameter.choices[number - 1], TrimBlanks(text.substr(0, open)))) {
        def.u.pd.value = static_cast<A_long>(number);
        return;
      }
      // The limit is num_choices rather than the count of names, so choices without a name can be
      // set by number.
      if (ParseInteger(text, number) && number >= 1 && number <= def.u.pd.num_choices) {
        def.u.pd.value = static_cast<A_long>(number);
        return;
      }
      std::string names;
      for (const std::string& choice : parameter.choices) names += (names.empty() ? "" : ", ") + choice;
      Fail(parameter, rawText,
           "expected one of " + names + " or a number from 1 to " + std::to_string(def.u.pd.num_choices));
    }
    case PF_Param_PATH: {
      long long number;
      std::string id = EqualsIgnoringCase(text, "none") ? "0" : text;
      // The prefix is removed after "none" has been handled, so "path 3" and "3" mean the same,
      // and "path 0" also clears the path.
      if (EqualsIgnoringCase(id.substr(0, 5), "path ")) id = TrimBlanks(id.substr(5));
      if (!ParseInteger(id, number)) Fail(parameter, rawText, "expected a path id (none or 0 for none)");
      if (number == 0) {
        def.u.path_d.path_id = 0;
        return;
      }
      // An id is stored only if it is among the given paths; 0 was accepted above without that
      // check.
      for (PF_PathID id : pathIds) {
        if (id == number) {
          def.u.path_d.path_id = id;
          return;
        }
      }
      Fail(parameter, rawText, "no such path (give one with --path FILE)");
    }
    default:
      throw HostError("parameter \"" + parameter.Name() + "\" holds no value");
  }
}

}  // namespace host
