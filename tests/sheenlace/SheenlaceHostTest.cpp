// What the render host sees of Sheenlace: exactly the parameter table, the
// defaults' greying, and frames rendered through the bundle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "SheenlaceParams.h"

namespace {

using hosttest::Json;

// Gives the name that the host's JSON output is expected to use for a parameter type, so that a
// table row can be compared with what the host reports. The tests here start the host as a
// separate process and check its printed parameters or the images it writes. A type without a case
// becomes "?", which makes the comparison fail instead of passing unnoticed.
const char* TypeName(PF_ParamType type) {
  switch (type) {
    case PF_Param_SLIDER: return "SLIDER";
    case PF_Param_FIX_SLIDER: return "FIX_SLIDER";
    case PF_Param_ANGLE: return "ANGLE";
    case PF_Param_CHECKBOX: return "CHECKBOX";
    case PF_Param_COLOR: return "COLOR";
    case PF_Param_POPUP: return "POPUP";
    case PF_Param_NO_DATA: return "NO_DATA";
    case PF_Param_GROUP_START: return "GROUP_START";
    case PF_Param_GROUP_END: return "GROUP_END";
    default: return "?";
  }
}

// Splits at each '|' and keeps empty parts: "A|B" gives two names, and an empty string gives one
// empty name. The pointer must not be null.
std::vector<std::string> Split(const char* choices) {
  std::vector<std::string> names;
  std::string name;
  for (const char* c = choices; *c; ++c) {
    if (*c == '|') {
      names.push_back(name);
      name.clear();
    } else {
      name += *c;
    }
  }
  // The last name has no '|' after it, so the loop never stores it.
  names.push_back(name);
  return names;
}

Json Params(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {"params", "Sheenlace", "--json"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  hosttest::RunResult run = hosttest::RunHost(arguments, {"QUORELITE_PLUGINS=" + hosttest::PluginsDir()});
  // An ASSERT cannot be used in a function that returns a value, so after a failed run the output
  // is still parsed and the error text is reported here.
  EXPECT_EQ(run.status, 0) << run.err;
  return hosttest::ParseJson(run.out);
}

TEST(SheenlaceHost, TheHostSeesExactlyTheTable) {
  const Json table = Params();
  // Stops the test before the loop indexes a table of the wrong length. There are 67 rows plus
  // entry 0, which has no row.
  ASSERT_EQ(table.items.size(), 68u);
  for (int i = 1; i < 68; ++i) {
    // The host's entry 0 is not in the table, so entry i belongs to row i - 1.
    const TParamSpec& row = kSheenlaceParams[i - 1];
    const Json& p = table[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p["type"].text, TypeName(row.type));
    // The end of a group must reach the host without a name, whatever its row says.
    EXPECT_EQ(p["name"].text, row.type == PF_Param_GROUP_END ? "" : row.name);
    const bool custom = row.type == PF_Param_NO_DATA;
    EXPECT_EQ(p["ui_width"].number, custom ? row.uiWidth : 0);
    EXPECT_EQ(p["ui_height"].number, custom ? row.uiHeight : 0);
    // Only the greying bit may differ from what was registered.
    EXPECT_EQ(static_cast<int>(p["ui_flags"].number) & ~PF_PUI_DISABLED, custom ? PF_PUI_CONTROL : 0);
    EXPECT_EQ(static_cast<int>(p["flags"].number) & ~PF_ParamFlag_COLLAPSE_TWIRLY, 0);
    switch (row.type) {
      case PF_Param_FIX_SLIDER:
      case PF_Param_SLIDER:
        EXPECT_EQ(p["valid_min"].number, row.validMin);
        EXPECT_EQ(p["valid_max"].number, row.validMax);
        EXPECT_EQ(p["slider_min"].number, row.sliderMin);
        EXPECT_EQ(p["slider_max"].number, row.sliderMax);
        // Sliders go on to the default and value checks that angles and popups share.
        [[fallthrough]];
      case PF_Param_ANGLE:
      case PF_Param_POPUP:
        EXPECT_EQ(p["default"].number, row.dflt);
        EXPECT_EQ(p["value"].number, row.dflt);
        break;
      case PF_Param_CHECKBOX:
        EXPECT_FALSE(p["default"].boolean);
        break;
      case PF_Param_COLOR:
        ASSERT_EQ(p["default"].items.size(), 4u);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p["default"][c].number, 255);
        EXPECT_EQ(p["default"][3].number, i == kSheenlaceMaskColor ? 2 : 0);
        break;
      default:
        // Groups and the custom control carry no value, which the JSON shows as null.
        EXPECT_EQ(p["value"].kind, Json::Null);
        break;
    }
    if (row.type == PF_Param_POPUP) {
      // A popup counts its choices from 1, so its highest valid value is also their number.
      EXPECT_EQ(p["valid_max"].number, row.numChoices);
      std::vector<std::string> choices;
      for (const Json& c : p["choices"].items) choices.push_back(c.text);
      EXPECT_EQ(choices, Split(row.choices));
    }
  }
  // A few rows spelled out, against typos in the table itself.
  EXPECT_EQ(hosttest::ParamByName(table, "Volume dispersion of elements")["slider_max"].number, 100);
  EXPECT_EQ(hosttest::ParamByName(table, "Color rainbow")["default"].number, -60);
  EXPECT_EQ(hosttest::ParamByName(table, "Type of halo")["valid_max"].number, 6);
  EXPECT_EQ(hosttest::ParamByName(table, "HighLights presets")["ui_height"].number, 75);
}

TEST(SheenlaceHost, ShowMaskGreysTheHighlightControlsInTheHost) {
  // The two settings together grey nearly everything: the shown mask covers the highlight
  // controls, and Contour the mask controls other than the type.
  const Json table = Params({"--set", "Show mask=on", "--set", "Mask type=Contour"});
  for (int i = 5; i <= 67; ++i) {
    const bool stays = i == kSheenlaceMaskType || i == kSheenlaceMaskGroupEnd || i == kSheenlacePresets ||
                       i == kSheenlaceAdditionalElementsEnd || i == kSheenlaceGeometryGroupEnd ||
                       i == kSheenlaceColorGroupEnd || i == kSheenlaceJittersGroupEnd;
    EXPECT_EQ(table[i]["disabled"].boolean, !stays) << i;
  }
}

TEST(SheenlaceHost, RendersASequenceAndTheMaskView) {
  const std::string dir = hosttest::ScratchDir();
  platform::PngImage layer = hosttest::MakeImage(64, 40, 8, true);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      uint16_t* p = &layer.samples[(static_cast<size_t>(y) * 64 + x) * 4];
      // The factors keep the colours within 8 bits: 63 * 4 = 252 and 39 * 6 = 234.
      p[0] = static_cast<uint16_t>(x * 4), p[1] = static_cast<uint16_t>(y * 6), p[2] = 128;
      // The first 8 columns are fully transparent. Elsewhere alpha wraps at 256, so x = 40, y = 0
      // gives 280 - 256 = 24, and a wide spread of values is tested.
      p[3] = static_cast<uint16_t>(x < 8 ? 0 : (x * 7 + y * 3) % 256);
    }
  hosttest::WriteImage(dir + "/in.png", layer);
  const std::vector<std::string> env = {"QUORELITE_PLUGINS=" + hosttest::PluginsDir()};
  hosttest::RunResult run = hosttest::RunHost(
      {"render", "Sheenlace", "--input", dir + "/in.png", "--output", dir + "/f_%02d.png", "--frames", "0-2",
       "--set", "Mask type=Whole", "--set", "Place amplitude jitter=30", "--depth", "16"},
      env);
  ASSERT_EQ(run.status, 0) << run.err;
  // Frames 0 to 2 through the pattern %02d become f_00 to f_02.
  for (int f = 0; f < 3; ++f) EXPECT_TRUE(hosttest::FileExists(dir + "/f_0" + std::to_string(f) + ".png"));
  run = hosttest::RunHost({"render", "Sheenlace", "--input", dir + "/in.png", "--output", dir + "/mask.png", "--set",
                           "Show mask=on", "--set", "Mask type=Whole", "--set", "Mask fade=0"},
                          env);
  ASSERT_EQ(run.status, 0) << run.err;
  const platform::PngImage in = hosttest::ReadImage(dir + "/in.png");
  const platform::PngImage mask = hosttest::ReadImage(dir + "/mask.png");
  // The loop below uses one index for both images, so their widths must agree. It looks at every
  // 37th pixel; 37 shares no factor with 64, so the samples move across the columns.
  ASSERT_EQ(mask.width, 64);
  // With no fade the mask is the layer's alpha, over white.
  for (size_t p = 0; p < in.samples.size(); p += 4 * 37) {
    // Only alpha is compared for a transparent pixel, since such pixels are not drawn white.
    if (in.samples[p + 3] == 0) {
      EXPECT_EQ(mask.samples[p + 3], 0);
      continue;
    }
    EXPECT_EQ(mask.samples[p], 255);
    // Allows one step for rounding on the way from alpha to mask and back.
    EXPECT_NEAR(mask.samples[p + 3], in.samples[p + 3], 1);
  }
}

}  // namespace
