// Glintora's parameter table as the user sees it, and its light layer drawn
// into an 8-bit and a 16-bit frame from the same settings.
#include <gtest/gtest.h>

#include "DepthAgreement.h"
#include "FakeHost.h"
#include "GlintoraParams.h"
#include "ParamRows.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

class GlintoraRules : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Glintora",
                             (ScratchFolder("glintora-rules") / "Glintora.plugin").c_str());
  }
  void TearDown() override { platform::UnregisterAllBundles(); }
};

// A few rows written from the table itself.
TEST_F(GlintoraRules, TheParameterTableAsTheUserSeesIt) {
  const TExpectedParam rows[] = {
      {3, PF_Param_POINT, "Position", 0, 0, 0, 0, 50, 50, 0, nullptr},
      {4, PF_Param_POPUP, "Type of blink", 0, 0, 0, 0, 3, 0, 11,
       "Type1|Type2|Type3|Cross 1|Cross 2|Cross 3|Custom1|Custom2|Custom 3|Round|Arch"},
      {5, PF_Param_FIX_SLIDER, "Size", 0, 1000, 0, 150, 50, 0, 0, nullptr},
      {6, PF_Param_FIX_SLIDER, "Size 2", 0, 1000, 10, 150, 50, 0, 0, nullptr},
      {8, PF_Param_SLIDER, "Custom rays count", 1, 1000, 2, 25, 5, 0, 0, nullptr},
      {9, PF_Param_FIX_SLIDER, "Dispersion", 0, 1000, 0, 150, 0, 0, 0, nullptr},
      {10, PF_Param_ANGLE, "Angle", 0, 0, 0, 0, 15, 0, 0, nullptr},
      {11, PF_Param_FIX_SLIDER, "Value", 0, 1000, 0, 150, 60, 0, 0, nullptr},
      {13, PF_Param_FIX_SLIDER, "Rainbow", -1000, 1000, -150, 150, 50, 0, 0, nullptr},
      {14, PF_Param_POPUP, "Highlight add mode", 0, 0, 0, 0, 2, 0, 3, "Mode#1|Mode#2|Mode#3"},
      {15, PF_Param_CHECKBOX, "Cut alpha", 0, 0, 0, 0, 1, 0, 0, nullptr},
      {16, PF_Param_POPUP, "Mix with original", 0, 0, 0, 0, 3, 0, 3, "Replace|Normal|Add"},
  };
  FakeHost host;
  host.SetUp(200, 120);
  ASSERT_EQ(host.defs.size(), 17u);
  for (const TExpectedParam& row : rows) ExpectRegistered(host.defs[row.index], row);
}

// Every type drawn into an 8-bit and a 16-bit frame from the same settings,
// "Mix with original" on "Replace": the light layers agree within one
// truncated write (DepthAgreement.h); under "Mode#1" (the over rule) the
// alpha does.
TEST_F(GlintoraRules, EightAndSixteenBitLightLayersAgree) {
  for (int type = 1; type <= 11; ++type)
    for (int addMode : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " add mode " << addMode);
      FakeWorld out[2] = {FakeWorld(200, 120, false), FakeWorld(200, 120, true)};
      for (bool deep : {false, true}) {
        FakeHost host;
        host.SetUp(200, 120);
        host.SetPopup(kGlintoraTypeOfBlink, type);
        host.SetPopup(kGlintoraAddMode, addMode);
        host.SetFixed(kGlintoraSize, 12);
        host.SetFixed(kGlintoraWidth, 20);
        host.SetFixed(kGlintoraDispersion, 30);
        host.SetPopup(kGlintoraMixWithOriginal, 1);  // "Replace": the light layer alone
        // Opaque: the cut by the source's alpha keeps every intensity.
        FakeWorld input(200, 120, deep);
        const int top = deep ? 32768 : 255;
        for (int y = 0; y < 120; ++y)
          for (int x = 0; x < 200; ++x) input.SetPixel(x, y, top, 0, 0, 0);
        ASSERT_EQ(host.RenderFrame(0, out[deep], input), PF_Err_NONE);
      }
      const TDepthDifference d = CompareDepths(out[0], out[1]);
      EXPECT_LT(d.alpha, kOneWrite);
      if (addMode != 1) {
        EXPECT_LT(d.colour, kOneWrite);
      }
      EXPECT_GT(d.lit, 20);
    }
}

}  // namespace
