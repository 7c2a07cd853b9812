// Sheenlace's dependent controls, through a fake host's parameter utilities.
#include <gtest/gtest.h>

#include <set>

#include "FakeHost.h"
#include "SheenlaceParams.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Sets parameter values on a fake host, sends the command that updates the controls, and compares
// which parameter indices end up greyed or collapsed. Changing a value has no effect on the
// greying until Update is called. The host lives for one whole test, so a second Update starts
// from the state the first one left, and several tests rely on that to check that controls come
// back.
class Dependency : public ::testing::Test {
 protected:
  FakeHost host;
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::RegisterBundle("com.adobe.Glimmerforge.Sheenlace",
                             (ScratchFolder("sheenlace-dependency") / "Sheenlace.plugin").c_str());
    host.SetUp();
  }
  void Update() { host.Send(PF_Cmd_UPDATE_PARAMS_UI); }
  void ShowMask(bool on) { host.defs[kSheenlaceShowMask].u.bd.value = on; }
  // Both ends are included; the defaults run over the parameters from 2 to the last one, 67.
  std::set<int> Disabled(int first = 2, int last = 67) {
    std::set<int> disabled;
    for (int i = first; i <= last; ++i)
      if (host.Disabled(i)) disabled.insert(i);
    return disabled;
  }
  static std::set<int> Range(int first, int last) {
    std::set<int> all;
    for (int i = first; i <= last; ++i) all.insert(i);
    return all;
  }
};

TEST_F(Dependency, DefaultsGreyOutWhatTheColourMaskAndNoElementsLeaveUnused) {
  Update();
  std::set<int> expected = Range(9, 17);
  for (int i : {30, 32, 33, 35, 36, 37, 38, 39, 48}) expected.insert(i);
  EXPECT_EQ(Disabled(), expected);
  // Each suite acquired from the host must be released again, or the counts drift apart.
  EXPECT_EQ(host.acquired, host.released);
  EXPECT_EQ(host.acquired, 8);  // one per rule index, none for the others
}

TEST_F(Dependency, ShowMaskGreysAndCollapsesTheHighlightGroupsAndTurningItOffRestoresThem) {
  Update();
  // Taken after a first Update, so that it holds the greying of the defaults and not the untouched
  // state.
  const std::set<int> before = Disabled();
  ShowMask(true);
  Update();
  // The gaps at 40, 41, 50 and 65 are deliberate: those indices must stay enabled, and the full
  // comparison below would catch them if greyed.
  std::set<int> shown = Range(20, 39);
  for (int i : Range(42, 49)) shown.insert(i);
  for (int i : Range(51, 64)) shown.insert(i);
  shown.insert(66), shown.insert(67);
  std::set<int> expected = shown;
  for (int i : Range(9, 17)) expected.insert(i);  // the mask controls keep their own rule
  EXPECT_EQ(Disabled(), expected);
  for (int group : {20, 30, 42, 51}) EXPECT_TRUE(host.Collapsed(group)) << group;
  EXPECT_FALSE(host.Disabled(kSheenlaceDensity));
  EXPECT_FALSE(host.Disabled(kSheenlaceMaskType));

  ShowMask(false);
  Update();
  EXPECT_EQ(Disabled(), before);
  // The group starts get their ui bit back alone; "Additional elements" has
  // no element chosen and stays greyed and collapsed.
  for (int group : {20, 42, 51}) {
    EXPECT_FALSE(host.Disabled(group)) << group;
    EXPECT_TRUE(host.Collapsed(group)) << group;
  }
  EXPECT_TRUE(host.Collapsed(kSheenlaceAdditionalElements));
}

// Types 1, 5 and 11 use both sets of controls, 6 and 7 only the angles, 8 to 10 neither. The cases
// share one host, so going from 10 to 11 also proves that both sets are enabled again.
TEST_F(Dependency, TheTypeOfHighlightsDecidesRaysAndAngles) {
  struct Case {
    int type;
    bool rays, angle;
  };
  for (Case c : {Case{1, true, true}, Case{5, true, true}, Case{6, false, true}, Case{7, false, true},
                 Case{8, false, false}, Case{9, false, false}, Case{10, false, false}, Case{11, true, true}}) {
    SCOPED_TRACE(c.type);
    host.SetPopup(kSheenlaceTypeOfHighlights, c.type);
    Update();
    for (int i : {25, 26, 27}) EXPECT_EQ(host.Disabled(i), !c.rays) << i;
    // Controls 59 and 60 also depend on the angle jitter, whose default leaves them enabled, so
    // here the type alone decides.
    for (int i : {28, 29, 59, 60}) EXPECT_EQ(host.Disabled(i), !c.angle) << i;
    EXPECT_FALSE(host.Disabled(kSheenlaceSizeOfHighlights));
  }
}

TEST_F(Dependency, EachMaskTypeEnablesItsOwnControls) {
  struct Case {
    int type;
    std::set<int> enabled;
  };
  const Case cases[] = {
      {1, {5}}, {2, {5, 7, 8}}, {3, {5, 7, 9, 10, 11}}, {4, {5, 12, 13, 14, 15, 16, 17}}, {5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    host.SetPopup(kSheenlaceMaskType, c.type);
    Update();
    // The mask type itself is skipped because it is not in the sets.
    for (int i = 5; i <= 17; ++i)
      if (i != kSheenlaceMaskType) {
        EXPECT_EQ(host.Disabled(i), c.enabled.count(i) == 0) << i;
      }
  }
  // The state left by the last case, type 5, in which every control but the type is greyed.
  const std::set<int> contour = Disabled(5, 17);
  host.SetPopup(kSheenlaceMaskType, 9);  // not a type: nothing changes
  Update();
  EXPECT_EQ(Disabled(5, 17), contour);
}

TEST_F(Dependency, AHaloAloneOpensTheElementsGroupButNotTheBlinkControls) {
  host.SetPopup(kSheenlaceTypeOfHalo, 3);
  Update();
  for (int i : {30, 31, 32, 33, 34, 37, 38, 39}) EXPECT_FALSE(host.Disabled(i)) << i;
  for (int i : {35, 36}) EXPECT_TRUE(host.Disabled(i)) << i;
  // Choice 1 means no halo, so what is enabled after this is due to the blink alone.
  host.SetPopup(kSheenlaceTypeOfHalo, 1);
  host.SetPopup(kSheenlaceTypeOfBlink, 6);  // the unnamed sixth choice counts as a blink
  Update();
  for (int i : {30, 35, 36, 37}) EXPECT_FALSE(host.Disabled(i)) << i;
  for (int i : {32, 33}) EXPECT_TRUE(host.Disabled(i)) << i;
}

TEST_F(Dependency, SchemaAndJittersGateTheirControls) {
  host.SetPopup(kSheenlaceColorSchema, 2);
  host.SetPopup(kSheenlacePlaceJitter, 1);
  host.SetPopup(kSheenlaceAngleJitter, 1);
  Update();
  EXPECT_FALSE(host.Disabled(kSheenlaceColority));
  for (int i : {54, 55, 59, 60}) EXPECT_TRUE(host.Disabled(i)) << i;
  // The 32-bit value is compared signed: a negative jitter type is none.
  host.SetPopup(kSheenlacePlaceJitter, -2);
  Update();
  EXPECT_TRUE(host.Disabled(kSheenlacePlaceAmplitudeJitter));
  host.SetPopup(kSheenlacePlaceJitter, 5);
  Update();
  EXPECT_FALSE(host.Disabled(kSheenlacePlaceAmplitudeJitter));
}

TEST_F(Dependency, WithoutTheSuiteNothingChanges) {
  host.offerParamUtils = false;
  // Gives the update something to grey, so that an empty result shows it was skipped and not that
  // there was nothing to do.
  ShowMask(true);
  Update();
  EXPECT_TRUE(host.updates.empty());
  EXPECT_TRUE(Disabled().empty());
  EXPECT_EQ(host.released, 0);
}

}  // namespace
