// Sheenlace's entry point, parameters and render driver, driven by a fake host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FakeHost.h"
#include "Masks.h"
#include "RenderState.h"
#include "SequenceData.h"
#include "Sheenlace.h"
#include "SheenlaceParams.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

class Sheenlace : public ::testing::Test {
 protected:
  // The platform layer keeps alerts and bundles in state that outlasts a test, so both are cleared
  // before this fixture registers its own bundle.
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::ClearRecordedAlerts();
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Sheenlace",
                             (ScratchFolder("sheenlace") / "Sheenlace.plugin").c_str());
  }
  void TearDown() override {
    // TearDown runs after a failed assertion too, so a failure armed with FailNthAllocation(1) in
    // one test is not carried into the next.
    platform::FailNthAllocation(0);
    platform::UnregisterAllBundles();
  }
};

TEST_F(Sheenlace, ParameterSetupRegistersTheTable) {
  FakeHost host;
  host.SetUp();
  ASSERT_EQ(host.defs.size(), 68u);
  EXPECT_EQ(host.out_data.num_params, 68);
  ASSERT_EQ(host.registeredUI.size(), 1u);
  // Index 0 is the input layer, which has no row in the table, so parameter i is compared with row
  // i - 1: 67 rows for 68 parameters.
  for (int i = 1; i < 68; ++i) {
    const PF_ParamDef& def = host.defs[i];
    const TParamSpec& row = kSheenlaceParams[i - 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(def.param_type, row.type);
    // The name of a group end is left unchecked; its type and flags are still compared.
    if (row.type != PF_Param_GROUP_END) {
      EXPECT_STREQ(def.name, row.name);
    }
    EXPECT_EQ(def.flags, 0);
    const bool custom = i == kSheenlaceInformation || i == kSheenlacePresets;
    EXPECT_EQ(def.ui_flags, custom ? PF_PUI_CONTROL : 0);
    EXPECT_EQ(def.ui_width, custom ? 225 : 0);
    // Only the two custom controls have a size: both are 225 wide, the one at index 1 is 100 high
    // and the other 75. Every other parameter must report 0 for both.
    EXPECT_EQ(def.ui_height, custom ? (i == 1 ? 100 : 75) : 0);
    if (row.type == PF_Param_FIX_SLIDER) {
      EXPECT_EQ(def.u.fd.precision, 2);
      EXPECT_EQ(def.u.fd.display_flags, 0);
      EXPECT_EQ(def.u.fd.value, def.u.fd.dephault);
    }
  }
  // Returns a copy of the popup's definition; the names pointer in the copy still refers to the
  // same string as the host's.
  auto Popup = [&](int i) { return host.defs[i].u.pd; };
  EXPECT_EQ(Popup(kSheenlaceMaskType).value, 2);
  EXPECT_EQ(Popup(kSheenlaceTypeOfHighlights).num_choices, 11);
  EXPECT_EQ(Popup(kSheenlaceTypeOfHalo).num_choices, 6);  // for five names
  EXPECT_EQ(Popup(kSheenlaceTypeOfBlink).num_choices, 6);
  EXPECT_STREQ(Popup(kSheenlaceTypeOfBlink).u.namesptr, "None|Ring|Blink|Rainbow|Random");
  EXPECT_EQ(Popup(kSheenlacePlaceJitter).value, 3);
  EXPECT_EQ(Popup(kSheenlaceAngleJitter).value, 2);
  EXPECT_EQ(Popup(kSheenlaceAddMode).value, 2);
  EXPECT_EQ(Popup(kSheenlaceMixWithOriginal).value, 3);
  const PF_ColorDef& mask = host.defs[kSheenlaceMaskColor].u.cd;
  EXPECT_EQ(mask.value.alpha, 2);
  EXPECT_EQ(mask.dephault.alpha, 2);
  EXPECT_EQ(mask.value.blue, 255);
  EXPECT_EQ(host.defs[kSheenlaceColor].u.cd.value.alpha, 0);
  const PF_FixedSliderDef& rainbow = host.defs[kSheenlaceColorRainbow].u.fd;
  // Fixed sliders hold 16.16 numbers, so a limit in user units is multiplied by 65536: the default
  // of -60 is stored as -3932160. The integer sliders below, such as the rays, hold the plain
  // number.
  EXPECT_EQ(rainbow.valid_min, -10000 * 65536);
  EXPECT_EQ(rainbow.slider_max, 350 * 65536);
  EXPECT_EQ(rainbow.dephault, -60 * 65536);
  EXPECT_EQ(host.defs[kSheenlaceDensity].u.fd.valid_max, 100 * 65536);
  EXPECT_EQ(host.defs[kSheenlaceRaysOfHighlights].u.sd.value, 7);
  EXPECT_EQ(host.defs[kSheenlaceRaysOfHighlights].u.sd.slider_max, 25);
  EXPECT_EQ(host.defs[kSheenlaceRandomSeed].u.sd.valid_max, 1000);
  EXPECT_EQ(host.defs[kSheenlaceAngleOfHighlights].u.ad.dephault, 30 * 65536);
  EXPECT_EQ(host.defs[kSheenlaceShowMask].u.bd.value, 0);
  EXPECT_STREQ(host.defs[kSheenlaceShowMask].u.bd.u.nameptr, "");
}

TEST_F(Sheenlace, CommandsAndTheOneBrowserOfTheSequenceData) {
  FakeHost host;
  // These are sent before the host is set up, so each has to succeed without relying on a
  // parameter table or on sequence data from an earlier command.
  for (PF_Cmd cmd : {2, 9, 10, 12, 16}) EXPECT_EQ(host.Send(cmd), PF_Err_NONE) << cmd;
  host.SetUp();
  PF_Handle handle = host.in_data.sequence_data;
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(host.out_data.flat_sdata_size, static_cast<A_long>(sizeof(TWizardSeqData)));
  auto* record = reinterpret_cast<TWizardSeqData*>(*handle);
  EXPECT_EQ(record->wizardCount, 1);
  // The browser's address is kept to show that a resetup on live data reuses the same record and
  // the same browser instead of building a second one.
  CWizard* browser = record->wizards;
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);  // kept as it is
  EXPECT_EQ(host.in_data.sequence_data, handle);
  EXPECT_EQ(reinterpret_cast<TWizardSeqData*>(*handle)->wizards, browser);
  // Flattening leaves the host with no sequence data at all, so the resetup that follows must
  // build a new record from nothing.
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_FLATTEN), PF_Err_NONE);
  EXPECT_EQ(host.in_data.sequence_data, nullptr);
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
  EXPECT_NE(host.in_data.sequence_data, nullptr);
}

TEST_F(Sheenlace, AFailingAddParamStopsTheSetup) {
  FakeHost host;
  // The setup has to stop at the first error: the definitions end at index 19, and neither the
  // parameter count nor the custom UI registration, which a full setup provides, may have
  // happened.
  host.failAddParamAt = 20;
  EXPECT_EQ(host.Send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host.defs.size(), 20u);
  EXPECT_EQ(host.out_data.num_params, 0);
  EXPECT_TRUE(host.registeredUI.empty());
}

// ---- The render ---------------------------------------------------------------

class Render : public Sheenlace {
 protected:
  static constexpr int kW = 96, kH = 48;
  FakeHost host;
  void SetUp() override {
    // The base registers the bundle and has to run first, so that the host's setup finds it.
    Sheenlace::SetUp();
    host.SetUp(kW, kH);
    // The whole layer by brightness, highlights of a size that fits it.
    host.SetPopup(kSheenlaceMaskType, 1);
    host.SetFixed(kSheenlaceSizeOfHighlights, 10);
    host.SetFixed(kSheenlaceDensity, 80);
  }
  // Left half opaque black, right half opaque white, as 8 or 16 bits.
  static FakeWorld HalfWhite(bool deep, int width = kW, int height = kH) {
    FakeWorld world(width, height, deep);
    // After Effects' 16-bit channels run from 0 to 32768, not to 65535, so this is full white at
    // that depth.
    const int top = deep ? 32768 : 255;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) world.SetPixel(x, y, top, x < width / 2 ? 0 : top, x < width / 2 ? 0 : top,
                                                     x < width / 2 ? 0 : top);
    return world;
  }
  // Renders into a new world of the input's size and depth. The check is an EXPECT because a fatal
  // ASSERT can't be used in a function that returns a value; after an error the caller still gets
  // the output.
  FakeWorld Frame(int frame, FakeWorld& input) {
    FakeWorld output(input.def.width, input.def.height, input.def.world_flags != 0);
    EXPECT_EQ(host.RenderFrame(frame, output, input), PF_Err_NONE);
    return output;
  }
  // Counts the pixels with a non-zero alpha in columns x0 to x1 - 1 over the full height; x1
  // itself is left out.
  static int Lit(const FakeWorld& world, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < world.def.height; ++y)
      for (int x = x0; x < x1; ++x) n += world.Channel(x, y, 0) != 0;
    return n;
  }
  // Checkboxes and integer sliders take the plain number, without the 65536 scale of the fixed
  // sliders. Values stay in the host from one frame to the next until they are set again.
  void SetCheckbox(int index, bool on) { host.defs[index].u.bd.value = on; }
  void SetSlider(int index, int value) { host.defs[index].u.sd.value = value; }
};

TEST_F(Render, ShowMaskDrawsTheMaskAndSkipsTheMixWhateverMixSays) {
  host.SetFixed(kSheenlaceMaskFade, 100);  // black 0, white 1
  SetCheckbox(kSheenlaceShowMask, true);
  for (bool deep : {false, true}) {
    FakeWorld input = HalfWhite(deep);
    const int top = deep ? 32768 : 255;
    for (int mix = 1; mix <= 3; ++mix) {
      SCOPED_TRACE(testing::Message() << "deep " << deep << " mix " << mix);
      host.SetPopup(kSheenlaceMixWithOriginal, mix);
      FakeWorld output = Frame(0, input);
      // Steps of 7 and 5 sample 7 rows and 20 columns, enough to reach both halves. The black half
      // must be 0 in alpha as well, although the source is opaque there, which shows that the
      // source was not mixed back in.
      for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 5)
          for (int c = 0; c < 4; ++c) {
            // A 16-bit white reads a hair below 255: its mask alpha is 32767.
            const int expected = x < kW / 2 ? 0 : (deep && c == 0 ? top - 1 : top);
            ASSERT_EQ(output.Channel(x, y, c), expected) << x << "," << y << " channel " << c;
          }
    }
  }
}

TEST_F(Render, ReplaceLeavesTheHighlightsAloneWhereNormalBringsTheSourceBack) {
  host.SetFixed(kSheenlaceMaskFade, 100);
  FakeWorld input = HalfWhite(false);
  host.SetPopup(kSheenlaceMixWithOriginal, 1);
  FakeWorld replaced = Frame(0, input);
  // Counting starts 8 columns inside the white half, at column 56, away from the edge between the
  // halves.
  EXPECT_GT(Lit(replaced, kW / 2 + 8, kW), 0);  // highlights over the white half
  host.SetPopup(kSheenlaceMixWithOriginal, 2);
  FakeWorld normal = Frame(0, input);
  int restored = 0;
  for (int y = 0; y < kH; ++y) restored += normal.Channel(2, y, 0) == 255;
  EXPECT_EQ(restored, kH);  // the opaque source shows where nothing was drawn
  int cleared = 0;
  for (int y = 0; y < kH; ++y) cleared += replaced.Channel(2, y, 0) == 0;
  // Column 2 lies deep in the black half. More than 24 of its 48 rows must be clear, so the check
  // doesn't demand that every row be empty.
  EXPECT_GT(cleared, kH / 2);
}

// The step falls in a straight line from 1/15 at density 0 to 0 at 100; density 30, for example,
// gives 70 / 1500, about 0.047. The floor of 0.005 keeps the grid finite: 200 steps along each
// axis make 200 * 200 = 40000 cells.
TEST_F(Render, DensityGivesTheGridStepAndItsFloor) {
  FakeWorld input = HalfWhite(false);
  host.SetFixed(kSheenlaceDensity, 0);
  Frame(0, input);
  EXPECT_EQ(_HLDensity, static_cast<float>(1.0f / 15));
  host.SetFixed(kSheenlaceDensity, 100);  // a step of 0, raised in place
  host.SetFixed(kSheenlaceSizeOfHighlights, 1);  // forty thousand cells: keep them small
  Frame(0, input);
  EXPECT_EQ(_HLDensity, 0.005f);
}

TEST_F(Render, TheSameFrameTwiceIsIdenticalAndAnotherSeedMovesTheHighlights) {
  host.SetFixed(kSheenlaceMaskFade, 100);
  FakeWorld input = HalfWhite(false);
  FakeWorld first = Frame(4, input);
  // Disturbs the C library's generator between two renders of frame 4. They can only match if the
  // picture doesn't depend on the state that other code leaves in rand().
  std::srand(12345);
  for (int k = 0; k < 17; ++k) std::rand();  // others use the generator in between
  FakeWorld again = Frame(4, input);
  EXPECT_TRUE(first == again);
  EXPECT_GT(Lit(first, 0, kW), 0);
  // The seed was at its default of 0 until here, so 7 is a real change with the frame and all
  // other settings kept.
  SetSlider(kSheenlaceRandomSeed, 7);
  EXPECT_FALSE(Frame(4, input) == first);
}

TEST_F(Render, OnlyTheTimeDrivenJittersMoveTheHighlightsFromFrameToFrame) {
  host.SetFixed(kSheenlaceMaskFade, 100);
  FakeWorld input = HalfWhite(false);
  EXPECT_TRUE(Frame(0, input) == Frame(9, input));  // every amplitude 0
  for (int jitter : {kSheenlacePlaceAmplitudeJitter, kSheenlaceSizeAmplitudeJitter}) {
    SCOPED_TRACE(jitter);
    // Both amplitudes go back to 0 before one is raised, so the second round tests the size jitter
    // alone and not together with the place jitter of the first.
    host.SetFixed(kSheenlacePlaceAmplitudeJitter, 0);
    host.SetFixed(kSheenlaceSizeAmplitudeJitter, 0);
    host.SetFixed(jitter, 40);
    EXPECT_FALSE(Frame(0, input) == Frame(9, input));
  }
}

TEST_F(Render, ParametersBecomeTheirGlobals) {
  FakeWorld input = HalfWhite(false);
  host.SetFixed(kSheenlaceHueMinimum, 50);
  host.SetFixed(kSheenlaceColorRainbow, -60);
  host.SetFixed(kSheenlacePlaceAmplitudeJitter, 30);
  host.SetFixed(kSheenlaceAngleAmplitudeJitter, 30);
  host.SetFixed(kSheenlaceSizeAmplitudeJitter, 25);
  host.SetFixed(kSheenlaceColorAmplitudeJitter, 12.5);
  host.SetFixed(kSheenlaceColority, 40);
  SetCheckbox(kSheenlaceSizeDependOnSource, true);
  // The colour's top byte is blue: split on an unsigned word it stays 250.
  host.defs[kSheenlaceColor].u.cd.value = PF_Pixel{0, 10, 20, 250};
  host.defs[kSheenlaceMaskColor].u.cd.value = PF_Pixel{2, 200, 100, 255};
  Frame(6, input);
  // Hue percentages are multiplied by 2.4: the 50 set above gives 120, and the maximum, left at
  // its default of 100, gives 240.
  EXPECT_EQ(_MaskHmin, 120.0f);
  EXPECT_EQ(_MaskHmax, 240.0f);
  // Each slider has its own scale: the rainbow is multiplied by 5, the place amplitude divided by
  // 3000, the angle amplitude by 3 and the size amplitude by 50, while the colour amplitude passes
  // unchanged.
  EXPECT_EQ(_HLColorRainbow, -300.0f);
  EXPECT_EQ(_PlaceJitterAmp, static_cast<float>(30 / 3000.0));
  EXPECT_EQ(_AngleJitterAmp, 10.0f);
  EXPECT_EQ(_SizeJitterAmp, 0.5f);
  EXPECT_EQ(_ColorJitterAmp, 12.5f);
  EXPECT_EQ(_HLColorColority, 0.4f);
  EXPECT_EQ(_HLColorColority1, 1.0f - 0.4f);
  EXPECT_EQ(_HLSizeDepend, 1.0f);
  // The size is a fraction of the frame's width: 10 / 200 * 96 = 4.8 pixels. The width is in turn
  // a fraction of that size: 50 / 1000 * 4.8 = 0.24. The comparisons are exact, so the cast to
  // float has to come before the multiplication.
  EXPECT_EQ(_HLSize, static_cast<float>(10 / 200.0) * kW);
  EXPECT_EQ(_HLWidth, static_cast<float>(50 / 1000.0) * _HLSize);
  // The ray count and the angle are not set in this test; 7 and 30 are the table's defaults.
  EXPECT_EQ(_HLCount, 7);
  EXPECT_EQ(_HLAngle, 30.0f);
  EXPECT_EQ(_time, 6.0f);
  EXPECT_EQ(_HLR, 10);
  EXPECT_EQ(_HLG, 20);
  EXPECT_EQ(_HLB, 250);
  EXPECT_EQ(_MaskR, 200);
  EXPECT_EQ(_MaskB, 255);
  EXPECT_EQ(_bytemask, nullptr);  // freed before the render returns
}

TEST_F(Render, AFailedMaskAllocationDrawsNoHighlightsAndSaysSo) {
  FakeWorld input = HalfWhite(false);
  host.SetPopup(kSheenlaceMixWithOriginal, 1);
  FakeWorld output(kW, kH, false);
  // Armed only after both worlds exist, so the first allocation counted is one made during the
  // render. With "Replace" chosen, the source can't light the output, and any lit pixel would be a
  // highlight.
  platform::FailNthAllocation(1);
  // The frame drawn short is not reported as a whole one.
  EXPECT_EQ(host.RenderFrame(0, output, input), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(Lit(output, 0, kW), 0);
  ASSERT_FALSE(platform::RecordedAlerts().empty());
  EXPECT_EQ(platform::RecordedAlerts().back().message, "Low memory!");
}

TEST_F(Render, AnInputSmallerThanTheOutputIsReadOnlyInsideItself) {
  for (bool deep : {false, true}) {
    for (int type = 1; type <= 5; ++type) {
      SCOPED_TRACE(testing::Message() << "deep " << deep << " type " << type);
      host.SetPopup(kSheenlaceMaskType, type);
      host.SetPopup(kSheenlaceColorSchema, 2);  // the highlights read the source's colours too
      // The input is 48 x 16 against an output of 96 x 48, so most output pixels have no source
      // pixel under them, to the right and below.
      FakeWorld input = HalfWhite(deep, kW / 2, kH / 3);
      FakeWorld output(kW, kH, deep);
      EXPECT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
      SetCheckbox(kSheenlaceShowMask, true);
      EXPECT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
      SetCheckbox(kSheenlaceShowMask, false);
      // Checks the mask frame, the last one drawn into this output: in the last column, below the
      // input's 16 rows, the mask must be 0 for every mask type and both depths.
      for (int y = kH / 3; y < kH; ++y) ASSERT_EQ(output.Channel(kW - 1, y, 0), 0);
    }
  }
}

// A frame without pixels counts as success, not as an error, and must leave no mask buffer behind.
TEST_F(Render, AnEmptyOutputDrawsNothing) {
  FakeWorld input = HalfWhite(false);
  FakeWorld empty(0, 0, false);
  EXPECT_EQ(host.RenderFrame(0, empty, input), PF_Err_NONE);
  EXPECT_EQ(_bytemask, nullptr);
}

}  // namespace
