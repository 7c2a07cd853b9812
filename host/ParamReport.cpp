/*
 * Turns an effect's parameters into a report, either a text table laid out for a terminal or a
 * JSON array. Both printers walk the parameters in index order and switch on param_type to pick
 * the member of def.u that belongs to it. The table takes two passes, since column widths depend
 * on all rows: each parameter first becomes a row of strings, then the rows are measured and
 * printed. JSON needs no widths and is written as it goes. The table words values so that
 * SetValueFromText reads them back, so a change to one must be matched in the other.
 */
#include "ParamReport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace host {
namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Alpha comes last and is written here, while the text table leaves it out.
std::string Pixel(const PF_Pixel& p) {
  return "[" + std::to_string(p.red) + ", " + std::to_string(p.green) + ", " + std::to_string(p.blue) + ", " +
         std::to_string(p.alpha) + "]";
}

std::string PointPair(PF_Fixed x, PF_Fixed y) { return "[" + FormatFixed(x) + ", " + FormatFixed(y) + "]"; }

std::string ChoiceName(const Parameter& parameter, A_long value) {
  // Popup values count from 1, so value 1 is choices[0]. The lower bound is tested first because a
  // negative value would turn huge in the cast to size_t. An empty result means the number has no
  // name.
  if (value >= 1 && static_cast<size_t>(value) <= parameter.choices.size()) return parameter.choices[value - 1];
  return "";
}

// Value and default as JSON, in the units the user sees.
void JsonValues(const Parameter& parameter, std::string& value, std::string& dflt) {
  const PF_ParamDef& def = parameter.def;
  // Types without a case below keep null for both, which is still valid JSON.
  value = dflt = "null";
  switch (def.param_type) {
    case PF_Param_SLIDER:
      value = std::to_string(def.u.sd.value);
      dflt = std::to_string(def.u.sd.dephault);
      break;
    case PF_Param_FIX_SLIDER:
      value = FormatFixed(def.u.fd.value);
      dflt = FormatFixed(def.u.fd.dephault);
      break;
    case PF_Param_ANGLE:
      value = FormatFixed(def.u.ad.value);
      dflt = FormatFixed(def.u.ad.dephault);
      break;
    case PF_Param_CHECKBOX:
      value = def.u.bd.value ? "true" : "false";
      dflt = def.u.bd.dephault ? "true" : "false";
      break;
    case PF_Param_COLOR:
      value = Pixel(def.u.cd.value);
      dflt = Pixel(def.u.cd.dephault);
      break;
    // The two pairs differ in unit: the value is in layer pixels, the default in the registered
    // percent. PrintParamJson adds a "percent" pair for the value.
    case PF_Param_POINT:
      value = PointPair(def.u.td.x_value, def.u.td.y_value);
      dflt = PointPair(def.u.td.x_dephault, def.u.td.y_dephault);
      break;
    // Only the number is given; a reader finds the name at that number, counted from 1, in the
    // "choices" array.
    case PF_Param_POPUP:
      value = std::to_string(def.u.pd.value);
      dflt = std::to_string(def.u.pd.dephault);
      break;
    case PF_Param_PATH:
      value = std::to_string(def.u.path_d.path_id);
      dflt = std::to_string(def.u.path_d.dephault);
      break;
    default:
      break;
  }
}

// valid_min, valid_max, slider_min, slider_max.
void JsonRanges(const Parameter& parameter, std::string range[4]) {
  const PF_ParamDef& def = parameter.def;
  // A limit that a type does not have stays null, as all four do for an angle and the two slider
  // limits for a popup.
  for (int k = 0; k < 4; ++k) range[k] = "null";
  switch (def.param_type) {
    case PF_Param_SLIDER:
      range[0] = std::to_string(def.u.sd.valid_min);
      range[1] = std::to_string(def.u.sd.valid_max);
      range[2] = std::to_string(def.u.sd.slider_min);
      range[3] = std::to_string(def.u.sd.slider_max);
      break;
    case PF_Param_FIX_SLIDER:
      range[0] = FormatFixed(def.u.fd.valid_min);
      range[1] = FormatFixed(def.u.fd.valid_max);
      range[2] = FormatFixed(def.u.fd.slider_min);
      range[3] = FormatFixed(def.u.fd.slider_max);
      break;
    case PF_Param_POPUP:  // the numbers a popup takes
      range[0] = "1";
      range[1] = std::to_string(def.u.pd.num_choices);
      break;
    default:
      break;
  }
}

// The value column of the text table.
std::string TextValue(const Parameter& parameter, bool dflt, const LayerSize& layer) {
  // The flag dflt picks the default instead of the current value, so both columns share one format
  // for each type.
  const PF_ParamDef& def = parameter.def;
  switch (def.param_type) {
    case PF_Param_SLIDER:
      return std::to_string(dflt ? def.u.sd.dephault : def.u.sd.value);
    case PF_Param_FIX_SLIDER:
      return FormatFixed(dflt ? def.u.fd.dephault : def.u.fd.value);
    case PF_Param_ANGLE:
      return FormatFixed(dflt ? def.u.ad.dephault : def.u.ad.value) + " deg";
    case PF_Param_CHECKBOX:
      return (dflt ? def.u.bd.dephault : def.u.bd.value) ? "on" : "off";
    // Alpha is left out because SetValueFromText takes exactly three channels.
    case PF_Param_COLOR: {
      const PF_Pixel& p = dflt ? def.u.cd.dephault : def.u.cd.value;
      return std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue);
    }
    case PF_Param_POINT:
      // In percent of the layer, as --set takes it; the value is held in
      // pixels, the default as registered.
      if (dflt) return FormatFixed(def.u.td.x_dephault) + "," + FormatFixed(def.u.td.y_dephault) + " %";
      // With a layer 1920 wide, an x of 960 pixels is shown as 50.
      return FormatPercent(def.u.td.x_value, layer.width) + "," + FormatPercent(def.u.td.y_value, layer.height) +
             " %";
    case PF_Param_POPUP: {
      A_long value = dflt ? def.u.pd.dephault : def.u.pd.value;
      std::string name = ChoiceName(parameter, value);
      // Name and number together keep choices with the same name apart. A number without a name
      // stands alone.
      return name.empty() ? std::to_string(value) : name + " (" + std::to_string(value) + ")";
    }
    case PF_Param_PATH: {
      A_long id = dflt ? def.u.path_d.dephault : def.u.path_d.path_id;
      return id ? "path " + std::to_string(id) : "none";
    }
    default:
      return "";
  }
}

std::string TextRange(const Parameter& parameter) {
  const PF_ParamDef& def = parameter.def;
  switch (def.param_type) {
    case PF_Param_SLIDER:
      return std::to_string(def.u.sd.valid_min) + " to " + std::to_string(def.u.sd.valid_max) + " (slider " +
             std::to_string(def.u.sd.slider_min) + " to " + std::to_string(def.u.sd.slider_max) + ")";
    case PF_Param_FIX_SLIDER:
      return FormatFixed(def.u.fd.valid_min) + " to " + FormatFixed(def.u.fd.valid_max) + " (slider " +
             FormatFixed(def.u.fd.slider_min) + " to " + FormatFixed(def.u.fd.slider_max) + ")";
    case PF_Param_POPUP: {
      std::string text;
      // An empty text marks the first choice, which gets no bar before it.
      for (const std::string& choice : parameter.choices) text += (text.empty() ? "" : "|") + choice;
      // A popup may have registered more choices than it named. SetValueFromText takes the numbers
      // beyond the names too, so the full span is shown.
      if (static_cast<size_t>(def.u.pd.num_choices) > parameter.choices.size())
        text += " (1 to " + std::to_string(def.u.pd.num_choices) + ")";
      return text;
    }
    case PF_Param_NO_DATA:
      // The size is that of the plug-in's own control; without the flag the parameter has nothing
      // to show here.
      if (def.ui_flags & PF_PUI_CONTROL)
        return "control " + std::to_string(def.ui_width) + "x" + std::to_string(def.ui_height);
      return "";
    default:
      return "";
  }
}

std::string Padded(const std::string& text, size_t width) {
  // Text that fills or exceeds the width still gets two blanks, so it cannot run into the next
  // column, but what follows is then shifted. With width 5, "abc" gets two blanks and so does
  // "abcde".
  return text.size() >= width ? text + "  " : text + std::string(width - text.size(), ' ');
}

// The kind of value in the words of the usage's "values of --set".
const char* KindName(const Parameter& parameter) {
  switch (parameter.def.param_type) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_SLIDER: return "slider";
    case PF_Param_FIX_SLIDER: return "fixed";
    case PF_Param_ANGLE: return "angle";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_COLOR: return "colour";
    case PF_Param_POINT: return "point";
    case PF_Param_POPUP: return "popup";
    case PF_Param_FLOAT_SLIDER: return "float";
    case PF_Param_PATH: return "path";
    case PF_Param_GROUP_START: return "group";
    case PF_Param_NO_DATA: return (parameter.def.ui_flags & PF_PUI_CONTROL) ? "custom" : "";
    default: return "";
  }
}

// The table is for a terminal of this many columns.
constexpr size_t kTableWidth = 100;
// Values and defaults wider than their columns put the default and the
// state on a line of their own below.
constexpr size_t kValueColumnLimit = 24;

// text cut into lines of at most width, after a "|" or at a blank where it
// can be.
std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A bar anywhere in the window wins over a blank, even a later one: at width 6, "ab|cd ef" is
  // cut into "ab|" and "cd ef". Because k stays above start, each pass moves forward, and the loop
  // condition keeps text[k] inside the text.
  while (text.size() - start > width) {
    size_t cut = std::string::npos;
    for (char mark : {'|', ' '}) {
      for (size_t k = start + width; k > start && cut == std::string::npos; --k)
        if (mark == '|' ? text[k - 1] == '|' : text[k] == ' ') cut = k;
      if (cut != std::string::npos) break;
    }
    // Without a bar or blank the line is cut hard at the full width.
    if (cut == std::string::npos) cut = start + width;
    lines.push_back(text.substr(start, cut - start));
    // The blanks at a cut are skipped so that the next line does not begin with them.
    start = cut;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::string VersionText(A_u_long version) {
  // The word holds 13 bits from bit 19, 4 bits from bit 15 and 4 bits from bit 11; the lower 11
  // bits are not shown. For example, 595968 is 1.2.3, that is 524288 + 65536 + 6144.
  return std::to_string((version >> 19) & 0x1FFF) + "." + std::to_string((version >> 15) & 0xF) + "." +
         std::to_string((version >> 11) & 0xF);
}

void PrintParamTable(std::ostream& out, const Effect& effect) {
  const auto& parameters = effect.Parameters();
  LayerSize layer = effect.Layer();
  out << effect.Bundle().name << " " << VersionText(effect.Version()) << ", " << parameters.size()
      << " parameters, layer " << layer.width << "x" << layer.height << "; points in percent of the layer\n";
  struct Row {
    std::string index, kind, name, value, dflt, state, range;
  };
  std::vector<Row> rows;
  int depth = 0;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const Parameter& parameter = parameters[i];
    PF_ParamType type = parameter.def.param_type;
    // The depth drops before the row is indented and, for a group start, rises only after it, so
    // both ends of a group line up and its members sit two blanks deeper. The test for a positive
    // depth keeps an unmatched end from making the blank count negative.
    if (type == PF_Param_GROUP_END && depth > 0) --depth;
    std::string name = i == 0 ? "(input layer)" : parameter.Name();
    if (type == PF_Param_GROUP_END) name = "(end of group)";
    rows.push_back({std::to_string(i), KindName(parameter), std::string(2 * depth, ' ') + name,
                    TextValue(parameter, false, layer), TextValue(parameter, true, layer),
                    parameter.Disabled() ? "disabled" : "", TextRange(parameter)});
    if (type == PF_Param_GROUP_START) ++depth;
  }
  const Row heading{"#", "type", "name", "value", "default", "state", "range"};
  size_t widths[5] = {3, 0, 0, 0, 0};
  bool anyState = false;
  // Values and defaults count only up to kValueColumnLimit, so one long value does not widen its
  // column for every row. The heading's own state text is ignored, so the state column appears
  // only when some parameter has a state.
  auto measure = [&](const Row& row) {
    widths[1] = std::max(widths[1], row.kind.size());
    widths[2] = std::max(widths[2], row.name.size());
    widths[3] = std::max(widths[3], std::min(row.value.size(), kValueColumnLimit));
    widths[4] = std::max(widths[4], std::min(row.dflt.size(), kValueColumnLimit));
    anyState = anyState || (&row != &heading && !row.state.empty());
  };
  measure(heading);
  for (const Row& row : rows) measure(row);
  const size_t nameColumn = widths[0] + 2 + widths[1] + 2;
  const size_t valueColumn = nameColumn + widths[2] + 2;
  // Long names leave less room: the value and default columns share what
  // is left of the terminal's width.
  const size_t room = kTableWidth - std::min(kTableWidth, valueColumn + (anyState ? 10 : 0) + 4);
  // Neither column gets narrower than its heading, even when room is 0.
  widths[3] = std::max(std::string("value").size(), std::min(widths[3], room / 2));
  widths[4] = std::max(std::string("default").size(), std::min(widths[4], room - room / 2));
  const size_t rangeColumn = valueColumn + widths[3] + 2 + widths[4] + 2 + (anyState ? 10 : 0);
  auto print = [&](const Row& row) {
    // The index is aligned to the right; the min guards the subtraction for an index longer than
    // its column.
    const std::string head = std::string(widths[0] - std::min(widths[0], row.index.size()), ' ') + row.index +
                             "  " + Padded(row.kind, widths[1] + 2) + Padded(row.name, widths[2] + 2);
    std::string line = head + Padded(row.value, widths[3] + 2) + Padded(row.dflt, widths[4] + 2);
    if (anyState) line += Padded(row.state, 10);
    // Blanks at the end must go before the range is placed, because the test below measures how
    // far the line really reaches.
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    // The row is built again from head, with the default and state on a second line that starts
    // under the value column.
    if (row.value.size() > widths[3] || row.dflt.size() > widths[4]) {
      line = head + row.value + "\n" + std::string(valueColumn, ' ') + "default " + row.dflt +
             (row.state.empty() ? "" : ", " + row.state);
    }
    // The range goes beside the row only if a gap of two blanks remains and the whole fits the
    // table. With rangeColumn at 60, a range of up to 40 characters fits.
    if (!row.range.empty() && line.size() + 2 <= rangeColumn && rangeColumn + row.range.size() <= kTableWidth) {
      line = Padded(line, rangeColumn) + row.range;
    } else if (!row.range.empty()) {
      // What does not fit goes below, under the name.
      for (const std::string& part : Wrapped(row.range, kTableWidth - nameColumn - 2))
        line += "\n" + std::string(nameColumn + 2, ' ') + part;
    }
    out << line << "\n";
  };
  print(heading);
  for (const Row& row : rows) print(row);
}

// Writes one object per parameter on a line of its own. JsonValues and JsonRanges return finished
// JSON, so their strings go out without quotes, while names and choices must pass through
// JsonString.
void PrintParamJson(std::ostream& out, const Effect& effect) {
  const auto& parameters = effect.Parameters();
  out << "[\n";
  for (size_t i = 0; i < parameters.size(); ++i) {
    const Parameter& parameter = parameters[i];
    const PF_ParamDef& def = parameter.def;
    std::string value, dflt, range[4];
    JsonValues(parameter, value, dflt);
    JsonRanges(parameter, range);
    out << "  {\"index\": " << i << ", \"type\": " << JsonString(TypeName(def.param_type))
        << ", \"name\": " << JsonString(parameter.Name()) << ", \"value\": " << value << ", \"default\": " << dflt
        << ", \"valid_min\": " << range[0] << ", \"valid_max\": " << range[1] << ", \"slider_min\": " << range[2]
        << ", \"slider_max\": " << range[3];
    if (def.param_type == PF_Param_POINT)
      out << ", \"percent\": [" << FormatPercent(def.u.td.x_value, effect.Layer().width) << ", "
          << FormatPercent(def.u.td.y_value, effect.Layer().height) << "]";
    // Unnamed choices are not listed, so the array can be shorter than valid_max.
    if (def.param_type == PF_Param_POPUP) {
      out << ", \"choices\": [";
      for (size_t k = 0; k < parameter.choices.size(); ++k)
        out << (k ? ", " : "") << JsonString(parameter.choices[k]);
      out << "]";
    }
    // The comma depends on the index because JSON allows none after the last element.
    out << ", \"ui_width\": " << def.ui_width << ", \"ui_height\": " << def.ui_height
        << ", \"ui_flags\": " << def.ui_flags << ", \"flags\": " << def.flags
        << ", \"disabled\": " << (parameter.Disabled() ? "true" : "false") << "}"
        << (i + 1 < parameters.size() ? "," : "") << "\n";
  }
  out << "]\n";
}

}  // namespace host
