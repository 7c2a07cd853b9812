// Plug-ins driven inside the test's own process through the host's Effect.
#include <gtest/gtest.h>

#include "Bundle.h"
#include "Effect.h"
#include "HostError.h"
#include "HostTestSupport.h"
#include "ParamReport.h"
#include "platform/MemoryManager.h"

namespace {

using hosttest::PluginsDir;
using hosttest::TestPluginsDir;

std::unique_ptr<host::Effect> Open(const std::string& folder, const std::string& name) {
  host::BundleInfo bundle = host::FindEffect(folder, name);
  auto effect = std::make_unique<host::Effect>(bundle, host::LoadBundle(bundle), host::LayerSize());
  effect->Open();
  return effect;
}

int SetupCount(const host::Effect& effect) { return static_cast<int>((effect.Version() >> 15) & 0xF); }

TEST(TwoPlugins, BundlesBuiltFromOneSourceKeepTheirOwnGlobals) {
  // Each probe counts its global setups in a global of its own and shows
  // the count as its minor version. Were the globals shared, every setup
  // would count in both.
  auto a1 = Open(TestPluginsDir(), "HostProbeA");
  auto b1 = Open(TestPluginsDir(), "HostProbeB");
  auto a2 = Open(TestPluginsDir(), "HostProbeA");
  auto b2 = Open(TestPluginsDir(), "HostProbeB");
  EXPECT_EQ(SetupCount(*a2), SetupCount(*a1) + 1);
  EXPECT_EQ(SetupCount(*b2), SetupCount(*b1) + 1);
  EXPECT_NE(a1->SequenceData(), b1->SequenceData());
}

TEST(TwoPlugins, MeteorineBesideAProbe) {
  auto meteorine = Open(PluginsDir(), "Meteorine");
  auto probe = Open(TestPluginsDir(), "HostProbeB");
  EXPECT_EQ(meteorine->Parameters().size(), 82u);
  EXPECT_EQ(probe->Parameters().size(), 12u);
  meteorine->SetValue("Terminate type", "Infinity");
  meteorine->UpdateParamsUI();
  probe->UpdateParamsUI();
  EXPECT_TRUE(meteorine->Parameters()[22].Disabled());
  EXPECT_FALSE(probe->Parameters()[1].Disabled());
}

TEST(Handles, SequenceDataGoesBackToTheMemoryManager) {
  host::BundleInfo bundle = host::FindEffect(PluginsDir(), "Meteorine");
  long before = 0;
  {
    host::Effect effect(bundle, host::LoadBundle(bundle), host::LayerSize());
    effect.GlobalSetup();  // what it loads lives as long as the bundle
    effect.ParamsSetup();
    before = platform::LiveAllocationCount();
    effect.SequenceSetup();
    ASSERT_NE(effect.SequenceData(), nullptr);
    EXPECT_GT(platform::LiveAllocationCount(), before);
    host::World input(64, 36, false), output(64, 36, false);
    effect.Render(host::RenderRequest(), input, output);
    EXPECT_FALSE(platform::IsHandleLocked(effect.SequenceData()));
  }
  EXPECT_EQ(platform::LiveAllocationCount(), before);
}

TEST(Handles, FailedSequenceAllocationIsTheEffectsError) {
  host::BundleInfo bundle = host::FindEffect(PluginsDir(), "Meteorine");
  host::Effect effect(bundle, host::LoadBundle(bundle), host::LayerSize());
  effect.GlobalSetup();
  effect.ParamsSetup();
  platform::FailNthAllocation(1);
  try {
    effect.SequenceSetup();
    ADD_FAILURE() << "sequence setup should fail";
  } catch (const host::HostError& error) {
    EXPECT_NE(std::string(error.what()).find("out of memory"), std::string::npos) << error.what();
    EXPECT_EQ(error.status(), host::kExitOutOfMemory);
  }
  platform::FailNthAllocation(0);
  EXPECT_EQ(effect.SequenceData(), nullptr);
}

TEST(Meteorine, TableAsRegistered) {
  auto effect = Open(PluginsDir(), "Meteorine");
  const auto& p = effect->Parameters();
  ASSERT_EQ(p.size(), 82u);
  EXPECT_EQ(effect->ReportedParamCount(), 82);
  // The groups' ends carry no name, whatever the reused record held.
  for (int index : {11, 30, 37, 66, 67, 79}) {
    EXPECT_EQ(p[index].def.param_type, PF_Param_GROUP_END) << index;
    EXPECT_EQ(p[index].Name(), "") << index;
  }
  // "End": value (65, 35) % of 1920 x 1080 in pixels, default (63, 35) %.
  EXPECT_EQ(p[8].def.u.td.x_value, 1248 * 65536);
  EXPECT_EQ(p[8].def.u.td.y_value, 378 * 65536);
  EXPECT_EQ(p[8].def.u.td.x_dephault, 63 * 65536);
  // Surplus popup choices: named and registered counts.
  EXPECT_EQ(p[12].choices.size(), 9u);
  EXPECT_EQ(p[12].def.u.pd.num_choices, 10);
  EXPECT_EQ(p[57].choices.size(), 5u);
  EXPECT_EQ(p[57].def.u.pd.num_choices, 6);
}

}  // namespace
