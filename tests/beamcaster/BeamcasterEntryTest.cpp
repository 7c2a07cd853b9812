// Beamcaster's entry point, parameter table, sequence data and dependent
// controls, driven by a fake host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BeamcasterParams.h"
#include "FakeHost.h"
#include "SequenceData.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Drives the effect through a fake host that sends it commands and keeps what it registers, so the
// checks read the host's records. The fixture registers a scratch bundle before each test and
// clears the registry afterwards. One group of tests compares the registered parameters with
// expected rows, another follows the sequence handle from set-up to set-down. The derived fixture
// sets the host up first; its tests then change parameter values, send the update command and read
// back which controls are greyed out.
class Beamcaster : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    // Clearing first keeps a bundle left registered by an earlier test from being found in place
    // of this one.
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Beamcaster",
                             (ScratchFolder("beamcaster") / "Beamcaster.plugin").c_str());
  }
  void TearDown() override { platform::UnregisterAllBundles(); }
};

// The rows of the table as the host received them: type, name, range and
// default in the units the user sees.
struct TRow {
  // Index into host.defs, one more than the row's place in kBeamcasterParams, because slot 0
  // belongs to the input layer.
  int index;
  PF_ParamType type;
  const char* name;
  double validMin, validMax, sliderMin, sliderMax, dflt;
};

TEST_F(Beamcaster, ParameterSetupRegistersTheTable) {
  FakeHost host;
  // The layer is 1000 by 500 so that percentages come out as whole pixels: a point at 35 % of both
  // sides lands on 350, 175.
  host.SetUp(1000, 500);
  ASSERT_EQ(host.defs.size(), 59u);
  EXPECT_EQ(host.out_data.num_params, 59);
  ASSERT_EQ(host.registeredUI.size(), 1u);

  const std::vector<TRow> sliders = {
      {4, PF_Param_SLIDER, "Density", 0, 10000, 0, 250, 100},
      {16, PF_Param_FIX_SLIDER, "Angle dispersion", 0, 1000, 0, 150, 5},
      {18, PF_Param_FIX_SLIDER, "Angle amplitude of oscillation", -1000, 1000, 0, 100, 0},
      {21, PF_Param_FIX_SLIDER, "Completeness of path", -10000, 10000, -100, 100, 100},
      {23, PF_Param_FIX_SLIDER, "Motion speed", -1000, 1000, -100, 100, 0},
      {26, PF_Param_FIX_SLIDER, "Amplitude of oscillation", -1000, 1000, 0, 100, 15},
      {27, PF_Param_FIX_SLIDER, "Frequency of oscillation", 0, 1000, 0, 100, 5},
      {29, PF_Param_SLIDER, "Random seed", 0, 10000, 0, 250, 0},
      {34, PF_Param_FIX_SLIDER, "Size", 0, 1000, 0, 150, 25},
      {35, PF_Param_FIX_SLIDER, "Size depend on source", 0, 1000, 0, 100, 0},
      {41, PF_Param_FIX_SLIDER, "Width", 0, 1000, 0, 200, 150},
      {47, PF_Param_FIX_SLIDER, "Value frequency of oscillation", 0, 1000, 25, 100, 25},
      {48, PF_Param_FIX_SLIDER, "Fading", -1000, 1000, 50, 100, 80},
      {51, PF_Param_FIX_SLIDER, "Color dispersion", 0, 1000, 0, 100, 20},
      {52, PF_Param_FIX_SLIDER, "Color rainbow", -10000, 10000, -100, 100, 25},
  };
  for (const TRow& row : sliders) {
    SCOPED_TRACE(row.name);
    const PF_ParamDef& def = host.defs[row.index];
    EXPECT_EQ(def.param_type, row.type);
    EXPECT_STREQ(def.name, row.name);
    // The parameter's union is read by type: whole-number sliders fill u.sd and fixed-point ones
    // u.fd, so the wrong member would give meaningless numbers.
    if (row.type == PF_Param_SLIDER) {
      EXPECT_EQ(def.u.sd.valid_min, row.validMin);
      EXPECT_EQ(def.u.sd.valid_max, row.validMax);
      EXPECT_EQ(def.u.sd.slider_min, row.sliderMin);
      EXPECT_EQ(def.u.sd.slider_max, row.sliderMax);
      EXPECT_EQ(def.u.sd.value, row.dflt);
    } else {
      // Fixed sliders hold 16.16 values, so a default of 5 is stored as 327680. The widest limit
      // here, 10000, becomes 655360000 and still fits 32 bits.
      EXPECT_EQ(def.u.fd.valid_min, row.validMin * 65536);
      EXPECT_EQ(def.u.fd.valid_max, row.validMax * 65536);
      EXPECT_EQ(def.u.fd.slider_min, row.sliderMin * 65536);
      EXPECT_EQ(def.u.fd.slider_max, row.sliderMax * 65536);
      EXPECT_EQ(def.u.fd.value, row.dflt * 65536);
      EXPECT_EQ(def.u.fd.precision, 2);
    }
  }

  struct TPopup {
    int index;
    const char* name;
    short choices, dflt;
  };
  // The three that declare one choice more than they name keep it.
  const std::vector<TPopup> popups = {{6, "Standard path", 8, 5},    {13, "Orientation", 11, 4},
                                      {17, "Angle oscillation", 5, 1}, {25, "Add motion type", 5, 2},
                                      {33, "Type", 6, 1},             {37, "Size oscillation type", 5, 2},
                                      {49, "Color schema", 2, 1},      {57, "Add mode", 3, 2},
                                      {58, "Mix with original", 3, 1}};
  for (const TPopup& p : popups) {
    SCOPED_TRACE(p.name);
    EXPECT_STREQ(host.defs[p.index].name, p.name);
    EXPECT_EQ(host.defs[p.index].u.pd.num_choices, p.choices);
    EXPECT_EQ(host.defs[p.index].u.pd.value, p.dflt);
  }
  // Ten names stand here against the 11 choices checked above, so the extra choice has a number
  // but no label.
  EXPECT_STREQ(host.defs[13].u.pd.u.namesptr,
               "Custom|Custom symmetry|Perpendicularly|Perpendicularly opposite|Perpendicularly random|"
               "Perpendicularly symmetry|Along|Along symmetry|Random|Centripetal");

  // Points in percent of the layer, handed over in its pixels.
  const std::vector<std::pair<int, std::pair<int, int>>> points = {
      {8, {200, 250}}, {9, {800, 250}}, {10, {350, 175}}, {11, {650, 175}}, {14, {500, 250}}};
  for (auto [index, xy] : points) {
    EXPECT_EQ(host.defs[index].param_type, PF_Param_POINT) << index;
    // Points are 16.16 as well; the shift drops the fraction and leaves whole pixels.
    EXPECT_EQ(host.defs[index].u.td.x_value >> 16, xy.first) << index;
    EXPECT_EQ(host.defs[index].u.td.y_value >> 16, xy.second) << index;
  }
  EXPECT_EQ(host.defs[24].u.ad.value, 135 * 65536);
  EXPECT_EQ(host.defs[5].param_type, PF_Param_PATH);
  const PF_Pixel white = host.defs[55].u.cd.value;
  // A channel holds at most 255, so the sum reaches 765 only when all three are full.
  EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);

  // Only the three custom controls carry the interface flag and size; the
  // rows after them start from a cleared record.
  for (int i = 1; i < 59; ++i) {
    SCOPED_TRACE(i);
    const bool custom = i == 1 || i == 3 || i == 31;
    EXPECT_EQ(host.defs[i].ui_flags, custom ? PF_PUI_CONTROL : 0);
    EXPECT_EQ(host.defs[i].ui_width, custom ? 225 : 0);
    EXPECT_EQ(host.defs[i].ui_height, custom ? (i == 1 ? 100 : 75) : 0);
    EXPECT_EQ(host.defs[i].flags, 0);
  }
  // The starts and ends must pair up in index order: 7 to 12 is nested inside 2 to 30, and 32 to
  // 42 and 43 to 56 follow it. Moving a row across one of these indices changes the group it is
  // shown in.
  for (int i : {2, 7, 32, 43}) EXPECT_EQ(host.defs[i].param_type, PF_Param_GROUP_START) << i;
  for (int i : {12, 30, 42, 56}) EXPECT_EQ(host.defs[i].param_type, PF_Param_GROUP_END) << i;
}

TEST_F(Beamcaster, TheRecordIsClearedBeforeTheRowsOfTheTableOnly) {
  int cleared = 0;
  for (int i = 0; i < kBeamcasterParamCount - 1; ++i)
    if (kBeamcasterParams[i].clearBefore) {
      ++cleared;
      // Each index is visited once, so six hits that all fall within these six allowed values
      // prove that exactly these rows are marked.
      EXPECT_TRUE(i + 1 == 1 || i + 1 == 2 || i + 1 == 3 || i + 1 == 4 || i + 1 == 31 || i + 1 == 32) << i + 1;
    }
  EXPECT_EQ(cleared, 6);
}

TEST_F(Beamcaster, SequenceDataHoldsTwoBrowsersInARecordOfItsRealSize) {
  FakeHost host;
  // These commands go out before the host is set up, so they must succeed without parameters or
  // sequence data.
  for (PF_Cmd cmd : {2, 9, 10, 12, 16, 40}) EXPECT_EQ(host.Send(cmd), PF_Err_NONE) << cmd;
  host.SetUp();
  PF_Handle handle = host.in_data.sequence_data;
  // Stops the test here on a null handle, since it is dereferenced below.
  ASSERT_NE(handle, nullptr);
  // The record's own size, not the 8 bytes of a 32-bit machine.
  EXPECT_EQ(host.out_data.flat_sdata_size, static_cast<A_long>(sizeof(TWizardSeqData)));
  auto* record = reinterpret_cast<TWizardSeqData*>(*handle);
  EXPECT_EQ(record->wizardCount, 2);
  // Remembered so that the resetup below can be shown to keep the same browser array rather than
  // build a new one.
  CWizard* browsers = record->wizards;
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
  EXPECT_EQ(host.in_data.sequence_data, handle);
  EXPECT_EQ(reinterpret_cast<TWizardSeqData*>(*handle)->wizards, browsers);
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_SETDOWN), PF_Err_NONE);
  EXPECT_EQ(host.in_data.sequence_data, nullptr);
}

TEST_F(Beamcaster, AFailedSequenceAllocationIsTheMemoryError) {
  FakeHost host;
  // With the host's own handles switched off, the sequence allocation comes under the platform's
  // failure counter.
  host.useHostHandles = false;
  host.Send(PF_Cmd_GLOBAL_SETUP);
  host.Send(PF_Cmd_PARAMS_SETUP);
  // Armed only after global and parameter set-up, so that the first allocation to fail is the one
  // made for the sequence. This is why the commands are sent singly instead of through
  // host.SetUp().
  platform::FailNthAllocation(1);
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_SETUP), memFullErr);
  // Zero disarms the counter, which would otherwise stay set for later tests.
  platform::FailNthAllocation(0);
  EXPECT_EQ(host.in_data.sequence_data, nullptr);
}

// ---- Dependent controls ---------------------------------------------------------

class Dependency : public Beamcaster {
 protected:
  FakeHost host;
  void SetUp() override {
    // The base runs first so that the bundle is already registered when the host sends its set-up
    // commands.
    Beamcaster::SetUp();
    host.SetUp();
  }
  void Update() { host.Send(PF_Cmd_UPDATE_PARAMS_UI); }
  // Returns the whole set of greyed indices, so a comparison also catches a control that was
  // greyed without reason. Indices 0 and 1 are left out.
  std::set<int> Disabled() {
    std::set<int> disabled;
    for (int i = 2; i <= 58; ++i)
      if (host.Disabled(i)) disabled.insert(i);
    return disabled;
  }
};

TEST_F(Dependency, DefaultsGreyOutWhatTheCircleAndTheNoneTypesLeaveUnused) {
  Update();
  // "End", "Control end"; the centre; the angle oscillation's amplitude and
  // frequency; "Shift of path" (complete path); "Motion direction";
  // "Colority".
  EXPECT_EQ(Disabled(), (std::set<int>{9, 11, 14, 18, 19, 22, 24, 50}));
  EXPECT_FALSE(host.Collapsed(22));  // the shift's rule changes the ui_flags alone
  EXPECT_TRUE(host.Collapsed(24));
  // Every suite acquired during the update must be given back.
  EXPECT_EQ(host.acquired, host.released);
  // One acquisition per index with a rule, none for the others.
  EXPECT_EQ(host.acquired, 21);
}

TEST_F(Dependency, AHostPathGreysOutTheStandardPathAndEveryControlPoint) {
  host.SetPath(kBeamcasterPath, 7);
  // Choice 7 alone would grey out 21 and leave 24 usable. With a path chosen the result is the
  // reverse, which shows that the path overrides the popup.
  host.SetPopup(kBeamcasterStandardPath, 7);
  Update();
  for (int i : {6, 7, 8, 9, 10, 11, 24}) EXPECT_TRUE(host.Disabled(i)) << i;
  EXPECT_FALSE(host.Disabled(21));
}

TEST_F(Dependency, TheFieldShapesAndTheContour) {
  struct TShapeCase {
    int shape;
    std::set<int> disabled;
  };
  const std::vector<TShapeCase> cases = {
      {7, {7, 8, 9, 10, 11, 14, 18, 19, 21, 22, 50}},   // Whole field: direction on, completeness off
      {6, {7, 8, 9, 10, 11, 14, 18, 19, 21, 22, 50}},
      {8, {7, 8, 9, 10, 11, 14, 18, 19, 22, 24, 50}},   // the contour keeps its completeness
      {1, {9, 10, 11, 14, 18, 19, 21, 22, 23, 24, 50}},  // Point: no motion along a path
      {3, {9, 10, 14, 18, 19, 22, 24, 50}},
      {2, {14, 18, 19, 22, 24, 50}},
  };
  for (const TShapeCase& c : cases) {
    SCOPED_TRACE(c.shape);
    // The same host serves all the cases, so each update must also switch controls back on: 21 is
    // greyed by shape 6 and has to return for shape 8.
    host.SetPopup(kBeamcasterStandardPath, c.shape);
    Update();
    EXPECT_EQ(Disabled(), c.disabled);
  }
}

TEST_F(Dependency, ShiftOfPathFollowsTheCompletenessAndTheRestFollowTheirTypes) {
  // 99 and 100 lie on either side of the limit: the shift is usable just below a complete path and
  // greyed at exactly 100.
  host.SetFixed(kBeamcasterCompleteness, 99);
  Update();
  EXPECT_FALSE(host.Disabled(22));
  host.SetFixed(kBeamcasterCompleteness, 100);
  Update();
  EXPECT_TRUE(host.Disabled(22));

  // Orientation 10 is the choice that uses the centre, so 14 is missing from the set expected
  // below.
  host.SetPopup(kBeamcasterOrientation, 10);
  host.SetPopup(kBeamcasterAngleOscillation, 2);
  host.SetPopup(kBeamcasterAddMotionType, 1);
  host.SetPopup(kBeamcasterSizeOscillationType, 1);
  host.SetPopup(kBeamcasterColorSchema, 2);
  Update();
  // Types of 1 grey out the pairs 26, 27 and 38, 39, while angle oscillation 2 frees 18 and 19.
  // Color schema 2 swaps 50 for 55.
  EXPECT_EQ(Disabled(), (std::set<int>{9, 11, 22, 24, 26, 27, 38, 39, 55}));
  // The undeclared last choices keep their amplitudes, and the centre stays
  // off for an eleventh orientation.
  host.SetPopup(kBeamcasterOrientation, 11);
  host.SetPopup(kBeamcasterAddMotionType, 5);
  host.SetPopup(kBeamcasterSizeOscillationType, 5);
  Update();
  for (int i : {26, 27, 38, 39}) EXPECT_FALSE(host.Disabled(i)) << i;
  EXPECT_TRUE(host.Disabled(14));
}

TEST_F(Dependency, AnIndexWithoutARuleAcquiresNothing) {
  for (int index : {2, 3, 5, 13, 15, 20, 25, 33, 56, 57, 58}) {
    // The changed index travels in the extra record, so each command concerns one control only.
    PF_UserChangedParamExtra extra{index};
    host.Send(PF_Cmd_USER_CHANGED_PARAM, &extra);
  }
  EXPECT_EQ(host.acquired, 0);
  // No update has run on this host yet, so an empty set means that nothing was greyed, where the
  // defaults would otherwise grey eight controls.
  host.offerParamUtils = false;  // without the suite, nothing changes
  Update();
  EXPECT_TRUE(Disabled().empty());
}

}  // namespace
