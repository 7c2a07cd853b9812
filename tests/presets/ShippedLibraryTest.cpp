// The preset libraries the build lays out beside the bundles, as a user
// meets them: every browser has a strip worth scrolling, every file sets
// only what the plug-in's reader can set and only to values its controls
// take, presets of different browsers combine, and every thumbnail is a
// picture of its own preset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Bundle.h"
#include "Effect.h"
#include "HostTestSupport.h"
#include "Panel.h"
#include "ParamValue.h"
#include "Presets.h"

namespace {

std::vector<host::BundleInfo> BundlesWithPresets() {
  std::vector<host::BundleInfo> bundles;
  for (const host::BundleInfo& bundle : host::FindBundles(hosttest::PluginsDir()))
    if (!bundle.presetList.empty()) bundles.push_back(bundle);
  return bundles;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One parameter line of a preset file: the name before the TAB and the
// numbers after it.
struct PresetLine {
  std::string text, name;
  std::vector<double> numbers;
  bool parsed = true;  // every word after the TAB is a plain number
};

// The lines after the header, comments and empty lines aside. comment
// tells whether line 2 is a comment (the preset's description).
std::vector<PresetLine> ParameterLines(const std::string& content, bool& comment) {
  std::vector<PresetLine> lines;
  std::istringstream in(content);
  std::string line;
  std::getline(in, line);
  comment = false;
  for (int number = 2; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 2) comment = line.size() > 2 && line[0] == ';';
    if (line.empty() || line[0] == ';') continue;
    PresetLine entry;
    entry.text = line;
    size_t tab = line.find('\t');
    entry.name = line.substr(0, tab);
    std::istringstream values(tab == std::string::npos ? "" : line.substr(tab + 1));
    for (std::string word; values >> word;) {
      char* end = nullptr;
      double value = std::strtod(word.c_str(), &end);
      entry.parsed = entry.parsed && *end == '\0';
      entry.numbers.push_back(value);
    }
    lines.push_back(entry);
  }
  return lines;
}

// The parameter the plug-in's reader gives a name to: the first one with
// that name, letter case aside.
const host::Parameter* ParameterNamed(const host::Effect& effect, const std::string& name) {
  for (const host::Parameter& parameter : effect.Parameters())
    if (host::EqualsIgnoringCase(parameter.Name(), name)) return &parameter;
  return nullptr;
}

bool Whole(double v) { return std::floor(v) == v; }

// What is wrong with values for parameter, or "" when the reader writes
// them as they stand and the control takes them.
std::string ValueFault(const host::Parameter& parameter, const std::vector<double>& values) {
  const PF_ParamDef& def = parameter.def;
  auto count = [&](size_t n) { return values.size() == n ? "" : "takes " + std::to_string(n) + " numbers"; };
  auto within = [](double v, double low, double high) {
    return v >= low && v <= high ? "" : "is outside " + std::to_string(low) + " .. " + std::to_string(high);
  };
  switch (def.param_type) {
    case PF_Param_SLIDER:
      if (!count(1).empty()) return count(1);
      if (!Whole(values[0])) return "a slider holds whole numbers";
      return within(values[0], def.u.sd.valid_min, def.u.sd.valid_max);
    case PF_Param_FIX_SLIDER:
      if (!count(1).empty()) return count(1);
      return within(values[0], def.u.fd.valid_min / 65536.0, def.u.fd.valid_max / 65536.0);
    case PF_Param_FLOAT_SLIDER:
      if (!count(1).empty()) return count(1);
      return within(values[0], def.u.fs_d.valid_min, def.u.fs_d.valid_max);
    case PF_Param_ANGLE:
      return count(1);
    case PF_Param_CHECKBOX:
      if (!count(1).empty()) return count(1);
      return values[0] == 0 || values[0] == 1 ? "" : "a checkbox is 0 or 1";
    case PF_Param_POPUP:
      if (!count(1).empty()) return count(1);
      if (!Whole(values[0])) return "a popup holds whole numbers";
      return within(values[0], 1, static_cast<double>(parameter.choices.size()));
    case PF_Param_COLOR:
      if (!count(4).empty()) return count(4);
      for (double v : values)
        if (!Whole(v) || v < 0 || v > 255) return "a colour is four whole numbers 0 .. 255";
      return "";
    case PF_Param_POINT:
      return count(2);
    default:
      return "the preset reader sets no value of this type";
  }
}

TEST(ShippedPresets, EveryBrowserOffersAtLeastEightPresets) {
  std::vector<host::BundleInfo> bundles = BundlesWithPresets();
  ASSERT_FALSE(bundles.empty());
  for (const host::BundleInfo& bundle : bundles) {
    SCOPED_TRACE(bundle.name);
    std::map<int, int> counts;
    for (const host::PresetChoice& preset : host::ListPresets(bundle)) ++counts[preset.browserParam];
    for (const host::BundleInfo::Browser& browser : bundle.presetBrowsers)
      EXPECT_GE(counts[browser.param], 8) << "the browser of \"" << browser.section << "\"";
  }
}

// The values must reach the plug-in as written: the host keeps read-back
// values within their controls, so a value outside them would be changed
// without a word, a colour or point short of a number would take the next
// line's, and a name the reader does not set would be skipped.
TEST(ShippedPresets, EveryPresetFileSetsOnlyWhatItsControlsTake) {
  for (const host::BundleInfo& bundle : BundlesWithPresets()) {
    SCOPED_TRACE(bundle.name);
    host::Effect effect(bundle, host::LoadBundle(bundle), host::LayerSize());
    effect.Open();
    std::set<std::string> names;
    for (const host::PresetChoice& preset : host::ListPresets(bundle)) {
      SCOPED_TRACE(preset.entry.file);
      EXPECT_TRUE(names.insert(preset.name).second) << "two presets of this name";
      const std::string content = ReadBytes(host::PresetFolder(bundle) + preset.entry.file);
      ASSERT_EQ(content.compare(0, 25, "Glimmerforge parameters\r\n"), 0);
      for (size_t at = content.find('\n'); at != std::string::npos; at = content.find('\n', at + 1))
        EXPECT_EQ(content[at - 1], '\r') << "a line end that is not CR LF at byte " << at;
      bool comment = false;
      std::set<const host::Parameter*> set;
      for (const PresetLine& line : ParameterLines(content, comment)) {
        SCOPED_TRACE(line.text);
        EXPECT_NE(line.text.find('\t'), std::string::npos);
        EXPECT_TRUE(line.parsed) << "a word that is not a number";
        const host::Parameter* parameter = ParameterNamed(effect, line.name);
        if (!parameter) {
          ADD_FAILURE() << "\"" << line.name << "\" names no parameter";
          continue;
        }
        EXPECT_TRUE(set.insert(parameter).second) << "set twice";
        EXPECT_EQ(ValueFault(*parameter, line.numbers), "");
      }
      EXPECT_TRUE(comment) << "line 2 says what the preset looks like";
    }
  }
}

// One preset of each browser combines only when no parameter is set by the
// presets of two browsers: the one applied last would undo the other.
TEST(ShippedPresets, PresetsOfDifferentBrowsersSetDifferentParameters) {
  for (const host::BundleInfo& bundle : BundlesWithPresets()) {
    SCOPED_TRACE(bundle.name);
    std::map<std::string, int> browserOf;  // parameter name (lower case) -> browser
    for (const host::PresetChoice& preset : host::ListPresets(bundle)) {
      bool comment = false;
      for (const PresetLine& line :
           ParameterLines(ReadBytes(host::PresetFolder(bundle) + preset.entry.file), comment)) {
        std::string name = line.name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto [it, added] = browserOf.emplace(name, preset.browserParam);
        EXPECT_EQ(it->second, preset.browserParam)
            << preset.entry.file << " sets \"" << line.name << "\", which the presets of the browser at "
            << it->second << " set";
      }
    }
  }
}

// A 24-bit BMP at the browser's picture size (the 94 x 71 slot less its
// bevel), and no two alike: a preset that draws nothing, or draws what
// another draws, would show the same picture.
TEST(ShippedPresets, EveryThumbnailIsAPictureOfItsOwn) {
  for (const host::BundleInfo& bundle : BundlesWithPresets()) {
    SCOPED_TRACE(bundle.name);
    std::map<std::string, std::string> pictures;  // pixels -> preset
    for (const host::PresetChoice& preset : host::ListPresets(bundle)) {
      SCOPED_TRACE(preset.entry.thumbnail);
      const std::string bytes = ReadBytes(host::PresetFolder(bundle) + preset.entry.thumbnail);
      ASSERT_GE(bytes.size(), 54u);
      auto le32 = [&](size_t at) {
        return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
               static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 3]) << 24;
      };
      EXPECT_EQ(le32(18), 88);
      EXPECT_EQ(le32(22), 67);
      EXPECT_EQ(bytes[28], 24);
      ASSERT_LE(le32(10), bytes.size());
      auto [it, added] = pictures.emplace(bytes.substr(le32(10)), preset.name);
      EXPECT_TRUE(added) << "the same picture as " << it->second;
    }
  }
}

// Each preset applied as a user applies it, on a fresh instance: scrolled
// to in its browser and clicked.
TEST(ShippedPresets, EveryPresetAppliesThroughItsBrowser) {
  for (const host::BundleInfo& bundle : BundlesWithPresets()) {
    SCOPED_TRACE(bundle.name);
    for (const host::PresetChoice& preset : host::ListPresets(bundle)) {
      SCOPED_TRACE(preset.name);
      host::Effect fresh(bundle, host::LoadBundle(bundle), host::LayerSize());
      fresh.Open();
      fresh.UpdateParamsUI();
      host::Panel panel(fresh);
      EXPECT_NO_THROW(host::ApplyPreset(panel, bundle, preset.name));
    }
  }
}

}  // namespace
