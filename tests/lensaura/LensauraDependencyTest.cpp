// Lensaura's dependent controls: each element's switch greys out and
// collapses its controls, the halo's rule with its moire and rotation.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FakeHost.h"
#include "LensauraParams.h"
#include "RenderState.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

struct Rule {
  int control;
  std::vector<int> dependents;  // the group start first, in update order
};

// The nine element rules as the controls are updated.
const Rule kRules[] = {
    {23, {22, 25, 26, 24, 27, 28, 29, 30, 31, 32}},
    {35, {34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46}},
    {49, {48, 50, 51, 52, 54, 53, 55, 56, 57}},
    {62, {60, 65, 63, 64, 66, 67, 68, 69, 70, 71, 72}},
    {76, {74, 78, 81, 80, 79, 77, 82, 86, 85, 83, 84, 87, 88, 89}},
    {94, {93, 95, 96, 97, 98, 99, 100, 101}},
    {104, {103, 105, 106, 107, 108}},
    {111, {110, 112, 113, 114}},
    {117, {116, 118, 119, 120, 121, 122, 123}},
};

class Dependency : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Lensaura",
                             (ScratchFolder("lensaura-dependency") / "Lensaura.plugin").c_str());
    host.SetUp();
  }
  void TearDown() override { platform::UnregisterAllBundles(); }

  void Update() {
    host.updates.clear();
    host.Send(PF_Cmd_UPDATE_PARAMS_UI);
  }
  // The rule of one index alone, as a user-changed-parameter notice runs it.
  std::vector<int> Changed(int index) {
    host.updates.clear();
    PF_UserChangedParamExtra extra{};
    extra.param_index = index;
    EXPECT_EQ(host.Send(PF_Cmd_USER_CHANGED_PARAM, &extra), PF_Err_NONE);
    std::vector<int> order;
    for (const auto& update : host.updates) order.push_back(update.index);
    return order;
  }
  void SetCheckbox(int index, int value) { host.defs[index].u.bd.value = static_cast<PF_Boolean>(value); }
  std::set<int> DisabledControls() const {
    std::set<int> disabled;
    for (int i = 2; i < kLensauraParamCount; ++i)
      if (host.Disabled(i)) disabled.insert(i);
    return disabled;
  }

  FakeHost host;
};

TEST_F(Dependency, TheDefaultsGreyOutTheElementsThatAreOff) {
  Update();
  std::set<int> expected = {14, 15, 18};  // the moire controls and the star's rotation
  for (int control : {49, 76, 111, 117})
    for (const Rule& rule : kRules)
      if (rule.control == control) expected.insert(rule.dependents.begin(), rule.dependents.end());
  EXPECT_EQ(DisabledControls(), expected);
  for (int group : {48, 74, 110, 116}) EXPECT_TRUE(host.Collapsed(group)) << group;
  for (int i : expected) EXPECT_TRUE(host.Collapsed(i)) << i;
  // The controls without a rule, and the switches, are never touched.
  std::set<int> touched;
  for (const auto& update : host.updates) touched.insert(update.index);
  for (int i : {2, 3, 4, 5, 6, 7, 9, 10, 20, 21, 23, 35, 49, 61, 62, 75, 76, 91, 92, 94, 104, 111, 117, 126})
    EXPECT_EQ(touched.count(i), 0u) << i;
  EXPECT_EQ(host.acquired, host.released);
  EXPECT_EQ(host.acquired, 10);  // the ten switches alone acquire the suite
}

TEST_F(Dependency, EachRuleUpdatesItsControlsInOrder) {
  for (const Rule& rule : kRules) {
    SCOPED_TRACE(rule.control);
    EXPECT_EQ(Changed(rule.control), rule.dependents);
  }
  EXPECT_EQ(Changed(10), (std::vector<int>{8, 12, 11, 13, 14, 15, 16, 17, 18}));
  const int before = host.acquired;
  for (int index : {2, 5, 9, 13, 126}) EXPECT_TRUE(Changed(index).empty()) << index;
  EXPECT_EQ(host.acquired, before);
}

TEST_F(Dependency, SwitchingAnElementOffAndOnAgain) {
  // Off: greyed out and collapsed. On: greyed in, but the group keeps the
  // collapse bit the host reports; the other controls lose theirs.
  SetCheckbox(kLensauraRingUse, 0);
  Update();
  for (int i : {93, 95, 96, 97, 98, 99, 100, 101}) {
    EXPECT_TRUE(host.Disabled(i)) << i;
    EXPECT_TRUE(host.Collapsed(i)) << i;
  }
  SetCheckbox(kLensauraRingUse, 1);
  Update();
  EXPECT_FALSE(host.Disabled(kLensauraRingGroup));
  EXPECT_TRUE(host.Collapsed(kLensauraRingGroup));
  for (int i : {95, 96, 97, 98, 99, 100, 101}) {
    EXPECT_FALSE(host.Disabled(i)) << i;
    EXPECT_FALSE(host.Collapsed(i)) << i;
  }
  // A type popup: the chroma hoop on.
  host.SetPopup(kLensauraTypeOfChromaHoop, 8);
  Update();
  for (int i : {78, 81, 80, 79, 77, 82, 86, 85, 83, 84, 87, 88, 89}) EXPECT_FALSE(host.Disabled(i)) << i;
  EXPECT_FALSE(host.Disabled(kLensauraHoopGroup));
}

TEST_F(Dependency, TheHaloRule) {
  struct {
    int type, moire;
    std::set<int> disabled;  // among 8 and 11 to 18
  } cases[] = {
      {1, 1, {8, 11, 12, 13, 14, 15, 16, 17, 18}},
      {1, 3, {8, 11, 12, 13, 14, 15, 16, 17, 18}},
      {2, 1, {14, 15, 18}},
      {4, 2, {18}},
      {5, 1, {14, 15}},
      {5, 5, {}},
      {3, 0, {14, 15, 18}},
      {257, 2, {8, 11, 12, 13, 14, 15, 16, 17, 18}},  // the low byte, 1: "None"
      {0, 2, {8, 11, 12, 13, 14, 15, 16, 17, 18}},
      {261, 4, {}},  // the low byte, 5: the four-point star
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " moire " << c.moire);
    host.SetPopup(kLensauraTypeOfHalo, c.type);
    host.SetPopup(kLensauraMoireTypeOfHalo, c.moire);
    Update();
    std::set<int> disabled;
    for (int i : {8, 11, 12, 13, 14, 15, 16, 17, 18})
      if (host.Disabled(i)) disabled.insert(i);
    EXPECT_EQ(disabled, c.disabled);
    // The halo's group is never collapsed; its other controls are when
    // disabled.
    EXPECT_FALSE(host.Collapsed(kLensauraHaloGroup));
    for (int i : c.disabled)
      if (i != 8) {
        EXPECT_TRUE(host.Collapsed(i)) << i;
      }
    EXPECT_EQ(_GaloType, static_cast<unsigned char>(c.type));
    if (static_cast<unsigned char>(c.type) > 1) {
      EXPECT_EQ(_GaloPatternType, static_cast<unsigned char>(c.moire));
    }
  }
}

TEST_F(Dependency, PopupsAreComparedAsSignedValues) {
  struct {
    int value;
    bool on;
  } cases[] = {{1, false}, {2, true}, {0, false}, {-3, false}, {257, true}, {99, true}};
  for (const auto& c : cases) {
    host.SetPopup(kLensauraTypeOfFascia, c.value);
    Update();
    EXPECT_EQ(host.Disabled(kLensauraValueOfFascia), !c.on) << c.value;
  }
  // A checkbox holds a byte: any value but 0 is on.
  SetCheckbox(kLensauraApertureGleamUse, 7);
  Update();
  EXPECT_FALSE(host.Disabled(kLensauraSizeOfAperture));
}

TEST_F(Dependency, WithoutTheSuiteNothingChanges) {
  host.offerParamUtils = false;
  Update();
  EXPECT_TRUE(host.updates.empty());
  EXPECT_TRUE(DisabledControls().empty());
}

}  // namespace
