// Meteorine's entry point, parameters and sequence data, driven by a fake host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EffectControls.h"
#include "FakeHost.h"
#include "MeteorineParams.h"
#include "SequenceData.h"
#include "TestFiles.h"
#include "Utils.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

// Sends commands to the plug-in's entry point and checks what comes back in the host's output
// record, parameter list and sequence handle. Each test that needs a host builds its own, so the
// commands it sends start from an untouched one. The fixture registers a bundle in a scratch
// folder, where neither bitmaps nor a preset list are found, and drops earlier registrations
// first. Tests that provoke an allocation failure arm it only after the setup commands that must
// succeed.
class Meteorine : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine",
                             (ScratchFolder("meteorine") / "Meteorine.plugin").c_str());
  }
  void TearDown() override {
    // Disarms a failure that a test armed but did not use up, so it cannot strike an allocation in
    // the next test.
    platform::FailNthAllocation(0);
    platform::UnregisterAllBundles();
  }
};

TEST_F(Meteorine, CommandsWithoutAnActionReturnZero) {
  FakeHost host;
  for (PF_Cmd cmd : {2, 9, 10, 12, 16, 40, -1}) EXPECT_EQ(host.Send(cmd), PF_Err_NONE) << cmd;
  // The one entry is the input layer, present before any setup. With a version still at 0, it
  // shows that neither parameter nor global setup ran.
  EXPECT_EQ(host.defs.size(), 1u);
  EXPECT_EQ(host.out_data.my_version, 0u);
}

TEST_F(Meteorine, GlobalSetupSetsVersionAndFlagsEvenWithoutItsBitmaps) {
  FakeHost host;
  EXPECT_EQ(host.Send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
  EXPECT_EQ(host.out_data.my_version, 0x100001u);
  EXPECT_EQ(host.out_data.out_flags, 0x6008454);
  EXPECT_EQ(host.out_data.out_flags2, 8);
  // With no bitmap to load the banner stays null, and the command above still reports no error.
  EXPECT_EQ(_Banner.data, nullptr);
}

TEST_F(Meteorine, ParameterSetupRegistersTheTable) {
  FakeHost host;
  host.SetUp();
  ASSERT_EQ(host.defs.size(), 82u);
  EXPECT_EQ(host.out_data.num_params, 82);
  ASSERT_EQ(host.registeredUI.size(), 1u);
  EXPECT_EQ(host.registeredUI[0].events, 7);

  // Parameter i is row i - 1, because slot 0 belongs to the input layer and has no row in the
  // table.
  for (int i = 1; i < 82; ++i) {
    const PF_ParamDef& def = host.defs[i];
    const TParamSpec& row = kMeteorineParams[i - 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(def.param_type, row.type);
    // A group end closes a group, and its name is left out of the comparison.
    if (row.type != PF_Param_GROUP_END) {
      EXPECT_STREQ(def.name, row.name);
    }
    EXPECT_EQ(def.flags, 0);  // nothing supervised, no group starts collapsed
    bool custom = row.type == PF_Param_NO_DATA;
    // Only rows of type NO_DATA draw their own control. Their widths and heights are checked one
    // by one further down; the rest must leave the width at 0.
    EXPECT_EQ(def.ui_flags, custom ? PF_PUI_CONTROL : 0);
    if (!custom) {
      EXPECT_EQ(def.ui_width, 0);
    }
  }
  auto Popup = [&](int i) { return host.defs[i].u.pd; };
  EXPECT_EQ(Popup(kMeteorineStandardPath).value, 2);       // Bezier
  EXPECT_EQ(Popup(kMeteorineOrientation).value, 3);        // Perpendicularly
  EXPECT_EQ(Popup(kMeteorineOrientation).num_choices, 10);  // for nine names
  EXPECT_EQ(Popup(kMeteorineTerminateType).value, 3);      // Fade
  EXPECT_EQ(Popup(kMeteorineType).value, 2);               // Type1
  EXPECT_EQ(Popup(kMeteorineTypeOfHalo).num_choices, 6);
  EXPECT_EQ(Popup(kMeteorineAddMode).value, 2);
  EXPECT_EQ(Popup(kMeteorineMixWithOriginal).value, 1);
  // Compares the text, so the two popups must offer the same choices whether or not they share one
  // string.
  EXPECT_STREQ(Popup(kMeteorineAngleOscillation).u.namesptr, Popup(kMeteorineOscillation).u.namesptr);

  EXPECT_EQ(host.defs[kMeteorineInformation].ui_width, 225);
  EXPECT_EQ(host.defs[kMeteorineInformation].ui_height, 100);
  for (int i : {kMeteorineEmitterPresets, kMeteorineStarsPresets}) {
    EXPECT_EQ(host.defs[i].ui_width, 225);
    EXPECT_EQ(host.defs[i].ui_height, 75);
  }
  // "End" is registered with one value and another default, in percent.
  const PF_PointDef& end = host.defs[kMeteorineEnd].u.td;
  // The default stays a percentage, 63 in 16.16 fixed point, while the value is already in pixels:
  // 65% of a width of 1000 is 650.
  EXPECT_EQ(end.x_dephault, 63 << 16);
  EXPECT_EQ(end.y_dephault, 35 << 16);
  EXPECT_EQ(end.x_value, static_cast<PF_Fixed>(65 / 100.0 * 1000 * 65536));

  const PF_FixedSliderDef& completeness = host.defs[kMeteorineCompleteness].u.fd;
  EXPECT_EQ(completeness.valid_min, -10000 * 65536);
  EXPECT_EQ(completeness.slider_max, 100 * 65536);
  EXPECT_EQ(completeness.dephault, 100 * 65536);
  EXPECT_EQ(completeness.precision, 2);
  const PF_SliderDef& stars = host.defs[kMeteorineMaxStars].u.sd;
  EXPECT_EQ(stars.valid_max, 30000);
  EXPECT_EQ(stars.slider_min, 10);
  EXPECT_EQ(stars.dephault, 300);
  EXPECT_EQ(host.defs[kMeteorineDirectionOfWind].u.ad.dephault, 90 << 16);
  EXPECT_EQ(host.defs[kMeteorineColorOfParticles].u.cd.value.red, 255);
  EXPECT_EQ(host.defs[kMeteorineSizeDependOnSource].u.bd.value, 0);
  EXPECT_STREQ(host.defs[kMeteorineSizeDependOnSource].u.bd.u.nameptr, "");
  EXPECT_EQ(host.defs[kMeteorinePath].u.path_d.path_id, 0);
}

TEST_F(Meteorine, AFailingAddParamStopsTheSetup) {
  FakeHost host;
  // The fifth call fails, so four parameters join the input layer. The count and the custom UI
  // must then stay unset, because setup stops at the error.
  host.failAddParamAt = 5;
  EXPECT_EQ(host.Send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host.defs.size(), 1u + 4u);
  EXPECT_EQ(host.out_data.num_params, 0);
  EXPECT_TRUE(host.registeredUI.empty());
}

TEST_F(Meteorine, SequenceDataLivesFromSetupToFlattenOrSetdown) {
  for (bool hostHandles : {true, false}) {
    SCOPED_TRACE(hostHandles);
    // Taken before the host exists and compared after it has gone out of scope, so the record
    // built by the last RESETUP must be released as well.
    long before = platform::LiveAllocationCount();
    {
      FakeHost host;
      host.useHostHandles = hostHandles;
      host.SetUp();
      PF_Handle handle = host.in_data.sequence_data;
      ASSERT_NE(handle, nullptr);
      // Setup must leave the handle unlocked, although the record in it has been filled in.
      EXPECT_FALSE(platform::IsHandleLocked(handle));
      EXPECT_EQ(host.out_data.flat_sdata_size, static_cast<A_long>(sizeof(TParticleSeqData)));
      auto* record = reinterpret_cast<TParticleSeqData*>(*handle);
      // Setup allocates the record but no particles yet.
      EXPECT_EQ(record->store.particles, nullptr);
      EXPECT_EQ(record->store.liveCount, 0);
      EXPECT_EQ(record->browsers.wizardCount, 2);
      EXPECT_EQ(record->browsers.wizards[1].hot, 255);
      EXPECT_EQ(record->browsers.wizards[0].count, 0);  // no preset list beside this bundle

      // RESETUP with data present leaves it untouched.
      EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
      EXPECT_EQ(host.in_data.sequence_data, handle);
      // FLATTEN discards it; the next RESETUP builds a fresh record.
      EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_FLATTEN), PF_Err_NONE);
      EXPECT_EQ(host.in_data.sequence_data, nullptr);
      EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_SETDOWN), PF_Err_NONE);  // nothing to do
      EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_FLATTEN), PF_Err_NONE);
      EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
      EXPECT_NE(host.in_data.sequence_data, nullptr);
    }
    EXPECT_EQ(platform::LiveAllocationCount(), before);
  }
}

TEST_F(Meteorine, AFailedSequenceAllocationReturnsTheMemoryError) {
  for (bool hostHandles : {true, false}) {
    FakeHost host;
    host.useHostHandles = hostHandles;
    host.Send(PF_Cmd_GLOBAL_SETUP);
    host.Send(PF_Cmd_PARAMS_SETUP);
    // Armed after the two setup commands, so the first allocation counted is the one for the
    // sequence data. The handle must then stay null and not refer to a half-built record.
    platform::FailNthAllocation(1);
    EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_SETUP), -108);
    EXPECT_EQ(host.in_data.sequence_data, nullptr);
  }
}

TEST_F(Meteorine, TheBannerReaderDoesNotLogItsEntry) {
  FileExist = 0;
  TBmpColor image{};
  image.Construct((ScratchFolder("meteorine-log") / "missing.bmp").c_str());
  // Compares the whole log: a line written on entry would make the list longer and fail the test.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"ERROR!!!! file == NULL"});
}

}  // namespace
