// Preset parameter files applied to a parameter array.
#include <gtest/gtest.h>

#include <climits>

#include "PresetFixture.h"
#include "ReadParams.h"
#include "RenderState.h"
#include "TestFiles.h"

namespace {

using presettest::Def;
using presettest::ParamSet;
using presettest::SuiteHost;
using presettest::WithLineEnds;

// The enumerators index the list in MakeParams, so both must keep the same order.
enum { kLayer, kCount, kIntensity, kDirection, kFlip, kTint, kCentre, kKind, kGain, kInfo, kCountAgain, kSize };

// The starting values differ from most of those the presets write, so a parameter left alone can
// be told from one written. "Count" appears twice on purpose, to show which of the two takes a
// value.
ParamSet MakeParams() {
  ParamSet set({Def(PF_Param_LAYER, ""), Def(PF_Param_SLIDER, "Count"), Def(PF_Param_FIX_SLIDER, "Intensity"),
                Def(PF_Param_ANGLE, "Direction"), Def(PF_Param_CHECKBOX, "Flip"), Def(PF_Param_COLOR, "Tint"),
                Def(PF_Param_POINT, "Centre"), Def(PF_Param_POPUP, "Kind"), Def(PF_Param_FLOAT_SLIDER, "Gain"),
                Def(PF_Param_NO_DATA, "Information"), Def(PF_Param_SLIDER, "Count")});
  set[kCount].u.sd.value = 10;
  set[kIntensity].u.fd.value = 5 << 16;
  set[kKind].u.pd.value = 1;
  set[kTint].u.cd.value = PF_Pixel{255, 1, 2, 3};
  set[kCountAgain].u.sd.value = 77;
  return set;
}

const std::string kHeader = "Glimmerforge parameters\n";

class Preset : public ::testing::Test {
 protected:
  // Writes the text (with "\n" as CR LF unless it says otherwise) and
  // applies it through ReadParams.
  void Apply(const std::string& text, const std::string& lineEnd = "\r\n") {
    // Parameters and output flags carry over from one call to the next within a test. A test that
    // applies twice must reset what it wants to check again.
    auto path = ScratchFolder("preset") / "preset.txt";
    presettest::WriteText(path, WithLineEnds(text, lineEnd));
    ReadParams(path.c_str(), params.size(), &host.in_data, &host.out_data, params.data());
  }
  bool Flagged(int i) { return params[i].uu.change_flags == PF_ChangeFlag_CHANGED_VALUE; }
  bool Refreshed() const { return (host.out_data.out_flags & PF_OutFlag_REFRESH_UI) != 0; }

  SuiteHost host;
  ParamSet params = MakeParams();
};

TEST_F(Preset, EveryValueTypeIsWrittenAsTheTableSays) {
  Apply(kHeader +
        "Count\t42\nIntensity\t2.5\nDirection\t-30.5\nFlip\t1\nTint\t255 128 0 255\nCentre\t0.5 0.25\n"
        "Kind\t3\nGain\t0.125\n");
  EXPECT_EQ(params[kCount].u.sd.value, 42);
  // Fixed values are 16.16, so 2.5 is 2.5 * 65536 = 163840.
  EXPECT_EQ(params[kIntensity].u.fd.value, 163840);
  EXPECT_EQ(params[kDirection].u.ad.value, static_cast<PF_Fixed>(-30.5 * 65536));
  EXPECT_EQ(params[kFlip].u.bd.value, 1);
  EXPECT_EQ(params[kTint].u.cd.value.red, 255);
  EXPECT_EQ(params[kTint].u.cd.value.green, 128);
  EXPECT_EQ(params[kTint].u.cd.value.blue, 0);
  EXPECT_EQ(params[kTint].u.cd.value.alpha, 255);
  // Points are stored as fractions of the layer: 0.5 of 640 gives 320 and 0.25 of 480 gives 120,
  // both then in 16.16.
  EXPECT_EQ(params[kCentre].u.td.x_value, 320 * 65536);  // of a 640 x 480 layer
  EXPECT_EQ(params[kCentre].u.td.y_value, 120 * 65536);
  EXPECT_EQ(params[kKind].u.pd.value, 3);
  EXPECT_DOUBLE_EQ(params[kGain].u.fs_d.value, 0.125);
  for (int i : {kCount, kIntensity, kDirection, kFlip, kTint, kCentre, kKind, kGain}) EXPECT_TRUE(Flagged(i)) << i;
  EXPECT_EQ(params[kCountAgain].u.sd.value, 77);  // the first of two names takes the value
  EXPECT_TRUE(Refreshed());
  // Each suite taken during the run so far has been given back.
  EXPECT_EQ(SuiteHost::acquired, SuiteHost::released);
}

TEST_F(Preset, SameValuesAreFlaggedOnlyWhereTheTableAlwaysFlags) {
  params[kFlip].u.bd.value = 1;
  // All five lines repeat the value already held; Direction is 0 because Def zeroes the
  // definition. Sliders and the checkbox are compared before they are flagged, while the angle and
  // the popup are flagged regardless.
  Apply(kHeader + "Count\t10\nIntensity\t5\nFlip\t1\nDirection\t0\nKind\t1\n");
  EXPECT_FALSE(Flagged(kCount));
  EXPECT_FALSE(Flagged(kIntensity));
  EXPECT_FALSE(Flagged(kFlip));
  EXPECT_TRUE(Flagged(kDirection));
  EXPECT_TRUE(Flagged(kKind));
}

TEST_F(Preset, BytesWrapAndAbsurdNumbersSaturate) {
  // Byte values drop the fraction and keep the low eight bits: 256 gives 0, -1 gives 255, 511.9
  // becomes 511 and gives 255, and 300 gives 44. Values of 32 bits stop at the limits of int
  // instead of wrapping.
  Apply(kHeader + "Tint\t256 -1 511.9 0\nKind\t300\nFlip\t257\nCount\t1e30\nIntensity\t-1e30\nCentre\t1e9 -2e38\n");
  EXPECT_EQ(params[kTint].u.cd.value.red, 0);
  EXPECT_EQ(params[kTint].u.cd.value.green, 255);
  EXPECT_EQ(params[kTint].u.cd.value.blue, 255);
  EXPECT_EQ(params[kKind].u.pd.value, 44);  // the low byte: the caller must range-check it
  EXPECT_EQ(params[kFlip].u.bd.value, 1);
  EXPECT_EQ(params[kCount].u.sd.value, INT_MAX);
  EXPECT_EQ(params[kIntensity].u.fd.value, INT_MIN);
  EXPECT_EQ(params[kCentre].u.td.x_value, INT_MAX);
  EXPECT_EQ(params[kCentre].u.td.y_value, INT_MIN);
}

TEST_F(Preset, NamesMatchWithoutCaseButWithTheirLeadingBlanks) {
  // The line for Information finds its parameter, but that type holds no value, so nothing is
  // flagged.
  Apply(kHeader + "intensity\t7\n Count\t3\nCOUNT   \t4\nNo such name\t9\nInformation\t5\n");
  EXPECT_EQ(params[kIntensity].u.fd.value, 7 << 16);
  EXPECT_EQ(params[kCount].u.sd.value, 4);  // " Count" matched nothing; trailing blanks are dropped
  EXPECT_FALSE(Flagged(kInfo));
}

TEST_F(Preset, CommentsEmptyAndBlankLinesAreSkippedAndTheLastLineApplies) {
  // Kind comes after every sort of skipped line, so its value shows that the scan got past them
  // all, including the lone semicolon.
  Apply(kHeader + ";Count\t1\n\n\nCount\t2\n   \nIntensity\t3\n;\nKind\t2\n");
  EXPECT_EQ(params[kCount].u.sd.value, 2);
  EXPECT_EQ(params[kIntensity].u.fd.value, 3 << 16);
  EXPECT_EQ(params[kKind].u.pd.value, 2);
}

TEST_F(Preset, ANumberCutAfterSixtyFourBytesLeavesItsRestForTheNext) {
  // The first number takes the 64 zeros and gives red 0. The 7 left over is read as green, which
  // moves 20 to blue and 30 to alpha. For Count, the first 64 ones are already far beyond int, and
  // the six left over must not disturb the next line.
  Apply(kHeader + "Tint\t" + std::string(64, '0') + "7 20 30\nCount\t" + std::string(70, '1') + "\nKind\t2\n");
  EXPECT_EQ(params[kTint].u.cd.value.red, 0);
  EXPECT_EQ(params[kTint].u.cd.value.green, 7);
  EXPECT_EQ(params[kTint].u.cd.value.blue, 20);
  EXPECT_EQ(params[kTint].u.cd.value.alpha, 30);
  EXPECT_EQ(params[kCount].u.sd.value, INT_MAX);
  EXPECT_EQ(params[kKind].u.pd.value, 2);  // the rest of the long run went with its line
}

TEST_F(Preset, AValueThatCannotBeReadLeavesItsParameter) {
  // A colour is stored only once all four numbers are read. The text ends after two, so red keeps
  // its 1 and does not become 9.
  Apply(kHeader + "Kind\t2\nCount\t]\nTint\t9 9");
  EXPECT_EQ(params[kKind].u.pd.value, 2);
  EXPECT_EQ(params[kCount].u.sd.value, 10);
  EXPECT_FALSE(Flagged(kCount));
  EXPECT_EQ(params[kTint].u.cd.value.red, 1);  // two of four numbers before the end
}

TEST_F(Preset, LineEndsOfAnySystemGiveTheSameValues) {
  const std::string text = kHeader + "Count\t42\n;note\n\nTint\t10 20 30 40\nCentre\t0.25 0.5\nKind\t3\n";
  // Reads params at the time of the call, so the same lambda serves after params is replaced
  // below.
  auto values = [this] {
    const PF_Pixel& tint = params[kTint].u.cd.value;
    return std::vector<long>{params[kCount].u.sd.value, tint.red, tint.green, tint.blue, tint.alpha,
                             params[kCentre].u.td.x_value, params[kCentre].u.td.y_value, params[kKind].u.pd.value};
  };
  Apply(text);
  const std::vector<long> expected = values();
  // With the default 640 x 480 layer, 0.25 gives 160 and 0.5 gives 240.
  EXPECT_EQ(expected, (std::vector<long>{42, 10, 20, 30, 40, 160 << 16, 240 << 16, 3}));
  for (const std::string& end : {std::string("\n"), std::string("\r")}) {
    // Without the reset, values left from the run before would let a failed read pass.
    params = MakeParams();
    Apply(text, end);
    EXPECT_EQ(values(), expected) << (end == "\n" ? "LF" : "CR");
  }
  params = MakeParams();
  Apply(text.substr(0, text.size() - 1));  // no line end after the last line
  EXPECT_EQ(params[kKind].u.pd.value, 3);
}

TEST_F(Preset, AWrongHeaderChangesNothingButAsksForARefresh) {
  // The counter covers the whole run, so it is compared with its value just before. An unchanged
  // count shows that the header is checked before the suite is asked for.
  int acquired = SuiteHost::acquired;
  Apply("Glimmerforge parameter\nCount\t42\n");
  EXPECT_EQ(params[kCount].u.sd.value, 10);
  EXPECT_TRUE(Refreshed());
  EXPECT_EQ(SuiteHost::acquired, acquired);
  host.out_data.out_flags = 0;
  // The header is matched only as a beginning; the rest of its line is ignored.
  Apply("Glimmerforge parameters and whatever follows\nCount\t42\n");
  EXPECT_EQ(params[kCount].u.sd.value, 42);
}

TEST_F(Preset, AMissingFileOrAHostWithoutTheSuiteChangesNothing) {
  ReadParams((ScratchFolder("preset-missing") / "none.txt").c_str(), params.size(), &host.in_data, &host.out_data,
             params.data());
  EXPECT_FALSE(Refreshed());
  ReadParams("", params.size(), &host.in_data, &host.out_data, params.data());
  EXPECT_FALSE(Refreshed());
  // This host refuses the suite, and its fresh output flags make the check for a refresh
  // meaningful.
  host = SuiteHost(false);
  Apply(kHeader + "Count\t42\n");
  EXPECT_EQ(params[kCount].u.sd.value, 10);
  EXPECT_FALSE(Refreshed());
  // These globals must be cleared on the paths that give up early as well.
  EXPECT_EQ(StrBuf, nullptr);  // the scan always ends
  EXPECT_EQ(FileSize, 0);
}

TEST_F(Preset, PointsUseTheLastLayerSizeWhenTheHostGivesNone) {
  _width = 200;
  _height = 100;
  // A width of 0 alone makes both sizes come from _width and _height. The height of 480 is still
  // set, yet 0.5 gives 50 and not 240.
  host.in_data.width = 0;
  Apply(kHeader + "Centre\t0.5 0.5\n");
  EXPECT_EQ(params[kCentre].u.td.x_value, 100 * 65536);
  EXPECT_EQ(params[kCentre].u.td.y_value, 50 * 65536);
}

TEST(FindParameter, ByNameWithoutCaseAndById) {
  ParamSet params = MakeParams();
  params[kTint].uu.id = 42;
  // 99 marks the variable as untouched: the type is written only when a name is found.
  unsigned char type = 99;
  EXPECT_EQ(FinIbyName(params.size(), params.data(), "tINT", type), kTint);
  EXPECT_EQ(type, PF_Param_COLOR);
  type = 99;
  // The whole name has to match, so the beginning of "Tint" finds nothing.
  EXPECT_EQ(FinIbyName(params.size(), params.data(), "Tin", type), -1);
  EXPECT_EQ(type, 99);
  // kCount is 1, so only the layer is searched and "Count" at index 1 is out of reach.
  EXPECT_EQ(FinIbyName(kCount, params.data(), "Count", type), -1);  // only the first n are searched
  EXPECT_EQ(FinIbyID(params.size(), params.data(), 42), kTint);
  EXPECT_EQ(FinIbyID(params.size(), params.data(), 43), -1);
}

}  // namespace
