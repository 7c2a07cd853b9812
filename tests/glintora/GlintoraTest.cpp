// Glintora's entry point, parameter table and dependent controls, driven by
// a fake host.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "FakeHost.h"
#include "GlintoraParams.h"
#include "SequenceData.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Gives each test a registry that holds one bundle, Glintora's. It is emptied before the bundle is
// registered and again afterwards, so nothing carries over from one test to the next.
class Glintora : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Glintora",
                             (ScratchFolder("glintora") / "Glintora.plugin").c_str());
  }
  void TearDown() override { platform::UnregisterAllBundles(); }
};

// The 17 definitions are the input layer at index 0 and the 16 rows of kGlintoraParams, so
// definition i is compared with row i - 1.
TEST_F(Glintora, ParameterSetupRegistersExactlyTheTable) {
  FakeHost host;
  host.SetUp();
  // Fatal on a mismatch, because the loop and the lookups further down index defs up to 16.
  ASSERT_EQ(host.defs.size(), 17u);
  EXPECT_EQ(host.out_data.num_params, 17);
  ASSERT_EQ(host.registeredUI.size(), 1u);
  for (int i = 1; i < 17; ++i) {
    const PF_ParamDef& def = host.defs[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(def.param_type, kGlintoraParams[i - 1].type);
    EXPECT_STREQ(def.name, kGlintoraParams[i - 1].name);
    // Only "Cut alpha" has flags; the custom controls alone a size.
    EXPECT_EQ(def.flags, i == kGlintoraCutAlpha ? 1 : 0);
    const bool custom = i == kGlintoraInformation || i == kGlintoraPresets;
    EXPECT_EQ(def.ui_flags, custom ? PF_PUI_CONTROL : 0);
    EXPECT_EQ(def.ui_width, custom ? 225 : 0);
    EXPECT_EQ(def.ui_height, custom ? (i == 1 ? 100 : 75) : 0);
    if (def.param_type == PF_Param_FIX_SLIDER) {
      EXPECT_EQ(def.u.fd.precision, 2);
      EXPECT_EQ(def.u.fd.display_flags, 0);
      EXPECT_EQ(def.u.fd.value, def.u.fd.dephault);
    }
  }
  const auto& defs = host.defs;
  // Fractional values are 16.16 fixed point: 50 << 16 stands for 50.0. The integer sliders in u.sd
  // and the popup choices in u.pd are plain numbers.
  EXPECT_EQ(defs[kGlintoraPosition].u.td.x_dephault, 50 << 16);
  EXPECT_EQ(defs[kGlintoraPosition].u.td.restrict_bounds, 0);
  EXPECT_EQ(defs[kGlintoraTypeOfBlink].u.pd.value, 3);
  EXPECT_EQ(defs[kGlintoraTypeOfBlink].u.pd.num_choices, 11);
  EXPECT_EQ(defs[kGlintoraSize2].u.fd.slider_min, 10 << 16);
  EXPECT_EQ(defs[kGlintoraSize].u.fd.slider_min, 0);
  EXPECT_EQ(defs[kGlintoraCustomRaysCount].u.sd.valid_min, 1);
  EXPECT_EQ(defs[kGlintoraCustomRaysCount].u.sd.slider_min, 2);
  EXPECT_EQ(defs[kGlintoraCustomRaysCount].u.sd.value, 5);
  EXPECT_EQ(defs[kGlintoraAngle].u.ad.dephault, 15 << 16);
  EXPECT_EQ(defs[kGlintoraValue].u.fd.value, 60 << 16);
  // Multiplied instead of shifted, since a left shift of a negative number is undefined before
  // C++20.
  EXPECT_EQ(defs[kGlintoraRainbow].u.fd.valid_min, -1000 * 65536);
  EXPECT_EQ(defs[kGlintoraRainbow].u.fd.slider_min, -150 * 65536);
  const PF_Pixel white{0, 255, 255, 255};
  // Compared byte by byte with alpha first, so the alpha of 0 has to match as well as the three
  // colours.
  EXPECT_EQ(std::memcmp(&defs[kGlintoraColor].u.cd.value, &white, sizeof white), 0);
  EXPECT_EQ(defs[kGlintoraAddMode].u.pd.value, 2);
  EXPECT_EQ(defs[kGlintoraCutAlpha].u.bd.value, 1);
  EXPECT_STREQ(defs[kGlintoraCutAlpha].u.bd.u.nameptr, "");
  EXPECT_EQ(defs[kGlintoraMixWithOriginal].u.pd.value, 3);
  EXPECT_STREQ(defs[kGlintoraMixWithOriginal].u.pd.u.namesptr, "Replace|Normal|Add");
}

TEST_F(Glintora, CommandsAndTheOneBrowserOfTheSequenceData) {
  FakeHost host;
  for (PF_Cmd cmd : {2, 9, 10, 12, 16, 40}) EXPECT_EQ(host.Send(cmd), PF_Err_NONE) << cmd;
  host.SetUp();
  PF_Handle handle = host.in_data.sequence_data;
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(reinterpret_cast<TWizardSeqData*>(*handle)->wizardCount, 1);
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);  // kept as it is
  EXPECT_EQ(host.in_data.sequence_data, handle);
  // Flattening leaves the host with a null handle. A resetup that finds none has to make the data
  // again, while the one above kept the handle it found.
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_FLATTEN), PF_Err_NONE);
  EXPECT_EQ(host.in_data.sequence_data, nullptr);
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
  EXPECT_NE(host.in_data.sequence_data, nullptr);
}

TEST_F(Glintora, AFailingAddParamStopsTheSetup) {
  FakeHost host;
  // The fifth AddParam is refused. Its error has to reach the caller, no later parameter may be
  // added, and num_params must not be filled in ahead of a complete setup.
  host.failAddParamAt = 5;
  EXPECT_EQ(host.Send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host.defs.size(), 5u);  // the input layer and four parameters
  EXPECT_EQ(host.out_data.num_params, 0);
}

// ---- Dependent controls ----------------------------------------------------------

class Dependency : public Glintora {
 protected:
  FakeHost host;
  // The base registers the bundle first, so that it is there when the host sends the setup
  // commands.
  void SetUp() override {
    Glintora::SetUp();
    host.SetUp();
  }
  // Chooses a blink type, lets the plug-in update its controls and returns the indices left
  // disabled. One host serves successive calls, so greying from an earlier type has to be undone
  // by the plug-in's own update.
  std::set<int> AfterType(int type) {
    host.SetPopup(kGlintoraTypeOfBlink, type);
    host.Send(PF_Cmd_UPDATE_PARAMS_UI);
    std::set<int> disabled;
    for (int i = 2; i < 17; ++i)
      if (host.Disabled(i)) {
        disabled.insert(i);
        EXPECT_TRUE(host.Collapsed(i)) << i;
      }
    return disabled;
  }
};

TEST_F(Dependency, EachTypeGreysOutWhatItDoesNotRead) {
  // The popup has 11 choices counted from 1, so the types 0 and 12 below lie outside it; both are
  // expected to grey the same controls as 10.
  const std::set<int> none, rays{kGlintoraSize2, kGlintoraCustomRaysCount}, cross{kGlintoraCustomRaysCount},
      round{kGlintoraAngle, kGlintoraSize2, kGlintoraCustomRaysCount, kGlintoraDispersion};
  // Round first, then the others: every row sets all four controls again.
  const struct {
    int type;
    std::set<int> disabled;
  } cases[] = {{10, round}, {1, rays},   {2, rays},  {3, rays},  {4, cross}, {5, cross},  {6, cross},
               {11, cross}, {7, none},   {8, none},  {9, none},  {10, round}, {12, round}, {0, round}};
  for (const auto& c : cases) EXPECT_EQ(AfterType(c.type), c.disabled) << "type " << c.type;
  EXPECT_EQ(host.acquired, host.released);
  EXPECT_EQ(host.acquired, 14);  // index 4 alone has rules
}

TEST_F(Dependency, WithoutTheSuiteNothingChanges) {
  // Switched off after the setup, so only the update goes without the suite. Type 10 would
  // otherwise grey four controls.
  host.offerParamUtils = false;
  EXPECT_TRUE(AfterType(10).empty());
  EXPECT_TRUE(host.updates.empty());
}

}  // namespace
