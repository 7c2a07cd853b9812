// Sheenlace's parameter table as the user sees it, and its light layer drawn
// into an 8-bit and a 16-bit frame from the same settings.
#include <gtest/gtest.h>

#include <functional>

#include "DepthAgreement.h"
#include "FakeHost.h"
#include "ParamRows.h"
#include "SheenlaceParams.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

class SheenlaceRules : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Sheenlace",
                             (ScratchFolder("sheenlace-rules") / "Sheenlace.plugin").c_str());
  }
  void TearDown() override { platform::UnregisterAllBundles(); }
};

// A few rows written from the table itself.
TEST_F(SheenlaceRules, TheParameterTableAsTheUserSeesIt) {
  const TExpectedParam rows[] = {
      {2, PF_Param_FIX_SLIDER, "Highlights density", 0, 100, 0, 100, 50, 0, 0, nullptr},
      {5, PF_Param_FIX_SLIDER, "Mask fade", 0, 1000, 0, 150, 25, 0, 0, nullptr},
      {6, PF_Param_POPUP, "Mask type", 0, 0, 0, 0, 2, 0, 5, "Whole|Color|Lighting|HLS Range|Contour"},
      {13, PF_Param_FIX_SLIDER, "Hue maximum", 0, 1000, 0, 100, 100, 0, 0, nullptr},
      {21, PF_Param_POPUP, "Type of highlights", 0, 0, 0, 0, 1, 0, 11,
       "Type1|Type2|Type3|Type4|Type5|Type 6|Type 7|Type glow1|Type glow2|Type blics|Random"},
      {22, PF_Param_FIX_SLIDER, "Size of highlights", 0, 1000, 0, 150, 18, 0, 0, nullptr},
      {26, PF_Param_SLIDER, "Rays of highlights", 0, 1000, 0, 25, 7, 0, 0, nullptr},
      {28, PF_Param_ANGLE, "Angle of highlights", 0, 0, 0, 0, 30, 0, 0, nullptr},
      {31, PF_Param_POPUP, "Type of halo", 0, 0, 0, 0, 1, 0, 6, "None|Simple|Normal|Star|Random"},
      {43, PF_Param_FIX_SLIDER, "Value of highlights", -1000, 1000, 0, 150, 50, 0, 0, nullptr},
      {47, PF_Param_FIX_SLIDER, "Color rainbow", -10000, 10000, -350, 350, -60, 0, 0, nullptr},
      {52, PF_Param_SLIDER, "Random seed", 0, 1000, 0, 100, 0, 0, 0, nullptr},
      {53, PF_Param_POPUP, "Place jitter", 0, 0, 0, 0, 3, 0, 5, "None|Moving|Swing1|Swing2|Rotate"},
      {54, PF_Param_FIX_SLIDER, "Place amplitude jitter", -1000, 1000, -100, 100, 0, 0, 0, nullptr},
      {58, PF_Param_POPUP, "Angle jitter", 0, 0, 0, 0, 2, 0, 3, "None|Swing|Rotate"},
      {64, PF_Param_FIX_SLIDER, "Color frequency jitter", -1000, 1000, 0, 100, 15, 0, 0, nullptr},
      {66, PF_Param_POPUP, "Highlights add mode", 0, 0, 0, 0, 2, 0, 3, "Mode#1|Mode#2|Mode#3"},
      {67, PF_Param_POPUP, "Mix with original", 0, 0, 0, 0, 3, 0, 3, "Replace|Normal|Add"},
  };
  FakeHost host;
  host.SetUp(96, 48);
  ASSERT_EQ(host.defs.size(), 68u);
  for (const TExpectedParam& row : rows) ExpectRegistered(host.defs[row.index], row);
  // "Mask color" carries the alpha byte 2.
  EXPECT_EQ(host.defs[kSheenlaceMaskColor].u.cd.value.alpha, 2);
}

struct DepthCase {
  const char* name;
  int addMode;  // "Mode#3" lightens every shape; "Mode#1" lays the ray stars over
  std::function<void(FakeHost&)> configure;
};

// Drawn into an 8-bit and a 16-bit frame from the same settings, "Mix with
// original" on "Replace": the light layers agree within one truncated write
// (DepthAgreement.h). The source is black and white, which the brightness
// mask reads alike in both depths.
TEST_F(SheenlaceRules, EightAndSixteenBitLightLayersAgree) {
  const DepthCase cases[] = {
      {"rays", 3, [](FakeHost&) {}},
      {"patterned stars with halo and blink", 3,
       [](FakeHost& host) {
         host.SetPopup(kSheenlaceTypeOfHighlights, 7);
         host.SetPopup(kSheenlaceTypeOfHalo, 3);
         host.SetPopup(kSheenlaceTypeOfBlink, 4);
       }},
      {"random types with random extras", 3,
       [](FakeHost& host) {
         host.SetPopup(kSheenlaceTypeOfHighlights, 11);
         host.SetPopup(kSheenlaceTypeOfHalo, 5);
         host.SetPopup(kSheenlaceTypeOfBlink, 5);
       }},
      {"glows and blics that jitter", 3,
       [](FakeHost& host) {
         host.SetPopup(kSheenlaceTypeOfHighlights, 9);
         host.SetFixed(kSheenlacePlaceAmplitudeJitter, 20);
         host.SetFixed(kSheenlaceSizeAmplitudeJitter, 30);
         host.SetFixed(kSheenlaceColorAmplitudeJitter, 40);
       }},
      {"ray stars over", 1, [](FakeHost& host) { host.SetPopup(kSheenlaceTypeOfHighlights, 4); }},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld out[2] = {FakeWorld(96, 48, false), FakeWorld(96, 48, true)};
    for (bool deep : {false, true}) {
      FakeHost host;
      host.SetUp(96, 48);
      host.SetPopup(kSheenlaceMaskType, 1);  // the whole layer by brightness
      host.SetFixed(kSheenlaceSizeOfHighlights, 12);
      host.SetFixed(kSheenlaceDensity, 30);  // a grid step of 0.047
      host.SetPopup(kSheenlaceAddMode, c.addMode);
      host.SetPopup(kSheenlaceMixWithOriginal, 1);  // "Replace": the light layer alone
      c.configure(host);
      FakeWorld input(96, 48, deep);
      const int top = deep ? 32768 : 255;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) input.SetPixel(x, y, top, x < 40 ? 0 : top, x < 40 ? 0 : top, x < 40 ? 0 : top);
      ASSERT_EQ(host.RenderFrame(4, out[deep], input), PF_Err_NONE);
    }
    const TDepthDifference d = CompareDepths(out[0], out[1]);
    EXPECT_LT(d.alpha, kOneWrite);
    if (c.addMode == 3) {
      EXPECT_LT(d.colour, kOneWrite);
    }
    EXPECT_GT(d.lit, 1000);
  }
}

}  // namespace
