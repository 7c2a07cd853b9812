// Meteorine's dependent controls, through a fake host's parameter utilities.
#include <gtest/gtest.h>

#include <set>

#include "FakeHost.h"
#include "MeteorineParams.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Checks which Meteorine controls are greyed out or collapsed for given parameter values. A test
// sets popups, numbers or a path on the fake host, calls Update to send the UI command, then reads
// back the disabled and collapsed states. The host keeps those states between updates, so a test
// that updates more than once also checks that controls come back on, and the order of its cases
// can matter.
class Dependency : public ::testing::Test {
 protected:
  FakeHost host;
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine",
                             (ScratchFolder("dependency") / "Meteorine.plugin").c_str());
    host.SetUp();
  }
  void Update() { host.Send(PF_Cmd_UPDATE_PARAMS_UI); }
  // Both ends count, so 22 to 30 covers nine controls. Comparing the whole set catches a control
  // greyed by mistake as well as one left enabled.
  std::set<int> DisabledAmong(int first, int last) {
    std::set<int> disabled;
    for (int i = first; i <= last; ++i)
      if (host.Disabled(i)) disabled.insert(i);
    return disabled;
  }
};

TEST_F(Dependency, DefaultsGreyOutWhatBezierAndFadeDoNotUse) {
  Update();
  EXPECT_EQ(DisabledAmong(2, 81), (std::set<int>{kMeteorineShift, kMeteorineTimeOfExplode,
                                                  kMeteorineTerminateColorSchema, kMeteorineTerminateColor,
                                                  kMeteorineDirection, kMeteorineDirectionDispersion,
                                                  kMeteorineAdditionalElements, kMeteorineVolumeOfHalo,
                                                  kMeteorineSizeOfHalo, kMeteorineVolumeOfBlink,
                                                  kMeteorineSizeOfBlink, kMeteorineVolumeDispersionOfElements,
                                                  kMeteorineSizeDispersionOfElements,
                                                  kMeteorineColorDispersionOfElements,
                                                  kMeteorineAngleOscillationAmplitude,
                                                  kMeteorineAngleOscillationFrequency,
                                                  kMeteorineOscillationAmplitude,
                                                  kMeteorineOscillationFrequency, kMeteorineColority}));
  // Every suite acquired during the update has to be released, whichever rules ran.
  EXPECT_EQ(host.acquired, host.released);
}

TEST_F(Dependency, InfinityGreysAndCollapsesTheTerminateGroupAndFadeUngreysIt) {
  host.SetPopup(kMeteorineTerminateType, 1);
  Update();
  // 23 and 30 are missing from the set: they stay enabled while the rest of the range is grey.
  EXPECT_EQ(DisabledAmong(22, 30), (std::set<int>{22, 24, 25, 26, 27, 28, 29}));
  EXPECT_TRUE(host.Collapsed(kMeteorineTerminateGroup));
  host.SetPopup(kMeteorineTerminateType, 3);
  Update();
  EXPECT_FALSE(host.Disabled(kMeteorineTerminateGroup));
  EXPECT_TRUE(host.Collapsed(kMeteorineTerminateGroup));  // the ui bit alone changes
  EXPECT_FALSE(host.Disabled(kMeteorineTimeLife));
  EXPECT_FALSE(host.Collapsed(kMeteorineTimeLife));
}

TEST_F(Dependency, ControlPointsFollowTheShape) {
  struct {
    int shape;
    std::set<int> disabled;
  } cases[] = {
      {1, {8, 9, 10}}, {2, {}}, {3, {8, 9}}, {4, {}}, {5, {8, 10}}, {6, {6, 7, 8, 9, 10}},
      {7, {6, 7, 8, 9, 10}}, {8, {6, 7, 8, 9, 10}},
  };
  // The shapes run on one host, so shape 2 passes only if points 8, 9 and 10, greyed by shape 1,
  // are enabled again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    host.SetPopup(kMeteorineStandardPath, c.shape);
    Update();
    EXPECT_EQ(DisabledAmong(6, 10), c.disabled);
  }
}

TEST_F(Dependency, AHostPathGreysTheShapeAndItsControlPoints) {
  host.SetPath(kMeteorinePath, 3);
  Update();
  EXPECT_EQ(DisabledAmong(5, 10), (std::set<int>{5, 6, 7, 8, 9, 10}));
  // Path 0 means no host path. The set is then empty because the default shape leaves all its
  // control points enabled.
  host.SetPath(kMeteorinePath, 0);
  Update();
  EXPECT_EQ(DisabledAmong(5, 10), std::set<int>{});
}

TEST_F(Dependency, ShiftNeedsAnIncompletePath) {
  host.SetFixed(kMeteorineCompleteness, 100);
  Update();
  EXPECT_TRUE(host.Disabled(kMeteorineShift));
  // Just under the limit: 99.99 is about 655 steps of 1/65536 below 100, so a rule that rounded to
  // whole percents would still grey the shift.
  host.SetFixed(kMeteorineCompleteness, 99.99);
  Update();
  EXPECT_FALSE(host.Disabled(kMeteorineShift));
  host.SetPopup(kMeteorineStandardPath, 7);  // Whole field
  Update();
  EXPECT_TRUE(host.Disabled(kMeteorineCompleteness));
  // Completeness is still 99.99 here, so it is the shape alone that greys the shift.
  EXPECT_TRUE(host.Disabled(kMeteorineShift));
}

TEST_F(Dependency, DirectionNeedsDirectOrAddAngleOrAPoint) {
  // Orientation 3 separates the two conditions: it enables the direction on shape 1, the point,
  // but not on shape 2. Orientation 9 shows that the point is not enough by itself.
  struct {
    int orientation, shape;
    bool enabled;
  } cases[] = {{1, 2, true}, {8, 2, true}, {3, 1, true}, {3, 2, false}, {9, 1, false}, {10, 2, false}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.shape);
    host.SetPopup(kMeteorineOrientation, c.orientation);
    host.SetPopup(kMeteorineStandardPath, c.shape);
    Update();
    EXPECT_EQ(!host.Disabled(kMeteorineDirection), c.enabled);
    EXPECT_EQ(!host.Disabled(kMeteorineDirectionDispersion), c.enabled);
  }
}

TEST_F(Dependency, StarTypeRules) {
  struct {
    int type;
    std::set<int> disabled;
  } cases[] = {
      {2, {53, 54}},                          // Type1: only the angle oscillation (None) greys
      {7, {47, 48, 49, 53, 54}},              // Type 6
      {9, {47, 48, 49, 50, 51, 52, 53, 54, 55}},  // Type glow1
      {11, {47, 48, 49, 50, 51, 52, 53, 54, 55}},  // Type blics
      {12, {53, 54, 55}},                     // Random: "Angle jittering" is not among its updates
  };
  // The order of the cases matters: type 12 does not update the angle jittering, so 55 is in its
  // set because type 11 greyed it just before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    host.SetPopup(kMeteorineType, c.type);
    Update();
    EXPECT_EQ(DisabledAmong(47, 55), c.disabled);
  }
}

TEST_F(Dependency, ElementsAndColourSchema) {
  host.SetPopup(kMeteorineTypeOfBlink, 2);
  host.SetPopup(kMeteorineColorSchema, 2);
  Update();
  // Eight element controls are grey by default. A blink without a halo brings back all but two of
  // them, including the dispersions that both share.
  EXPECT_EQ(DisabledAmong(56, 65), (std::set<int>{58, 59}));
  EXPECT_FALSE(host.Disabled(kMeteorineColority));
  // The reverse of the defaults, where the colority is grey and the particle colour enabled.
  EXPECT_TRUE(host.Disabled(kMeteorineColorOfParticles));
}

TEST_F(Dependency, OneRuleOnceGivesTheSameAsTheFullLoop) {
  host.SetPopup(kMeteorineTerminateType, 4);
  host.SetPopup(kMeteorineTerminateColorSchema, 2);
  Update();
  std::set<int> afterLoop = DisabledAmong(22, 30);
  FakeHost fresh;
  fresh.SetUp();
  fresh.SetPopup(kMeteorineTerminateType, 4);
  fresh.SetPopup(kMeteorineTerminateColorSchema, 2);
  // The message names the group as the changed parameter, not either of the popups set above.
  PF_UserChangedParamExtra extra{kMeteorineTerminateGroup};
  fresh.Send(PF_Cmd_USER_CHANGED_PARAM, &extra);
  std::set<int> once;
  for (int i = 22; i <= 30; ++i)
    if (fresh.Disabled(i)) once.insert(i);
  EXPECT_EQ(once, afterLoop);
  // Equal sets alone would also pass if both routes greyed the same wrong control, so the result
  // is pinned to empty too.
  EXPECT_EQ(afterLoop, std::set<int>{});
  // The fixture's host becomes current again before the local one is destroyed at the end of the
  // test.
  FakeHost::current = &host;
}

TEST_F(Dependency, WithoutTheSuiteNothingChanges) {
  host.offerParamUtils = false;
  host.SetPopup(kMeteorineTerminateType, 1);
  Update();
  EXPECT_TRUE(host.updates.empty());
  // First the host merely declines to offer the suite; now the basic suite pointer itself is null,
  // so nothing can be asked for at all.
  host.in_data.pica_basicP = nullptr;
  Update();
  EXPECT_TRUE(host.updates.empty());
}

}  // namespace
