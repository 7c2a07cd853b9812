// Meteorine drawn into an 8-bit and a 16-bit frame from the same settings,
// "Mix with original" on "Replace": the light layers agree within one
// truncated write (DepthAgreement.h).
#include <gtest/gtest.h>

#include <functional>

#include "DepthAgreement.h"
#include "FakeHost.h"
#include "MeteorineParams.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Renders six frames in order for each of five settings, first with 8-bit worlds and then with
// deep ones, and compares the two runs frame by frame. A DepthCase supplies the add mode and a
// callback; the callback runs after the shared settings, so it may override them. Each depth gets
// its own host, so no particle state passes from one run to the other, while within a run each
// frame builds on the one before.
struct DepthCase {
  const char* name;
  int addMode;  // "Mode#3" lightens every shape; "Mode#1" lays the ray stars over
  std::function<void(FakeHost&)> configure;
};

TEST(MeteorineDepthTest, EightAndSixteenBitLightLayersAgree) {
  platform::SetAlertEcho(false);
  platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine",
                           (ScratchFolder("meteorine-depth") / "Meteorine.plugin").c_str());
  const DepthCase cases[] = {
      {"fading stars", 3, [](FakeHost&) {}},
      {"random star types with halo and blink", 3,
       [](FakeHost& host) {
         host.SetPopup(kMeteorineType, 12);
         host.SetPopup(kMeteorineTypeOfHalo, 5);
         host.SetPopup(kMeteorineTypeOfBlink, 5);
         host.SetPopup(kMeteorineTerminateType, 2);
       }},
      {"glows that swing and jitter", 3,
       [](FakeHost& host) {
         host.SetPopup(kMeteorineType, 9);
         host.SetPopup(kMeteorineOscillation, 2);
         host.SetPopup(kMeteorineAngleOscillation, 2);
       }},
      {"blics with the star halo", 3,
       [](FakeHost& host) {
         host.SetPopup(kMeteorineType, 11);
         host.SetPopup(kMeteorineTypeOfHalo, 4);
       }},
      {"ray stars over, with the simple halo", 1,
       [](FakeHost& host) {
         host.SetPopup(kMeteorineType, 5);
         host.SetPopup(kMeteorineTypeOfHalo, 2);
       }},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld frames[2][6] = {{{120, 80, false}, {120, 80, false}, {120, 80, false}, {120, 80, false},
                               {120, 80, false}, {120, 80, false}},
                              {{120, 80, true}, {120, 80, true}, {120, 80, true}, {120, 80, true},
                               {120, 80, true}, {120, 80, true}}};
    // The bool doubles as the first index of frames: false fills row 0 with the 8-bit run, true
    // fills row 1 with the deep one.
    for (bool deep : {false, true}) {
      FakeHost host;
      host.SetUp(120, 80);
      host.SetFixed(kMeteorineIntensity, 6);
      host.SetPopup(kMeteorineAddMode, c.addMode);
      host.SetPopup(kMeteorineMixWithOriginal, 1);  // "Replace": the light layer alone
      c.configure(host);
      FakeWorld input(120, 80, deep);
      for (int f = 0; f < 6; ++f) ASSERT_EQ(host.RenderFrame(f, frames[deep][f], input), PF_Err_NONE);
    }
    for (int f = 0; f < 6; ++f) {
      const TDepthDifference d = CompareDepths(frames[0][f], frames[1][f]);
      EXPECT_LT(d.alpha, kOneWrite) << "frame " << f;
      // Only the add mode 3 cases are held to the colour limit; the mode 1 case is judged by alpha
      // and d.lit.
      if (c.addMode == 3) {
        EXPECT_LT(d.colour, kOneWrite) << "frame " << f;
      }
      // Two blank frames would agree perfectly, so d.lit must exceed 0 at frame 0 and 200 from
      // frame 1 on.
      EXPECT_GT(d.lit, f == 0 ? 0 : 200) << "frame " << f;
    }
  }
}

}  // namespace
