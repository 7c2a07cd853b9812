// Meteorine's browsers and presets through its own entry point: the record
// with the particle store, its two browser parameters, and presets that hold
// popup numbers no menu has.
#include <gtest/gtest.h>

#include <vector>

#include "FakeHost.h"
#include "MeteorineParams.h"
#include "PresetFixture.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace fs = std::filesystem;

namespace {

using presettest::HostEvent;
using presettest::MakeRect;
using presettest::TestPort;
using presettest::WithLineEnds;

const int kPopups[] = {kMeteorineStandardPath, kMeteorineOrientation, kMeteorineTerminateType,
                       kMeteorineTerminateColorSchema, kMeteorineOscillation, kMeteorineType,
                       kMeteorineAngleOscillation, kMeteorineTypeOfHalo, kMeteorineTypeOfBlink,
                       kMeteorineColorSchema, kMeteorineAddMode, kMeteorineMixWithOriginal};

std::string PopupPreset(int value) {
  std::string text = "Glimmerforge parameters\n";
  for (int index : kPopups) text += std::string(kMeteorineParams[index - 1].name) + "\t" + std::to_string(value) + "\n";
  return WithLineEnds(text);
}

class MeteorinePresets : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    fs::path presets = presettest::MakePluginsFolder("meteorine-presets") / "Pelluvia";
    presettest::WriteText(presets / "Pelluvia.prs",
                          WithLineEnds("Meteorine\n[Emmiter presets]\nfountain.txt fountain.bmp\nzero.txt z.bmp\n"
                                       "wild.txt w.bmp\n[Geometry presets]\nrays.txt rays.bmp\n"));
    presettest::WriteText(presets / "fountain.txt",
                          WithLineEnds("Glimmerforge parameters\nStandard path\t3\nIntensity\t12.5\n"
                                       "Start\t0.5 0.75\nDirection\t90\n"));
    presettest::WriteText(presets / "rays.txt",
                          WithLineEnds("Glimmerforge parameters\nType\t9\nRays count\t6\n"
                                       "Color of particles\t255 200 40 255\n"));
    presettest::WriteText(presets / "zero.txt", PopupPreset(0));
    presettest::WriteText(presets / "wild.txt", PopupPreset(255));
    host.SetUp(640, 480);
  }
  void TearDown() override { platform::UnregisterAllBundles(); }

  // A click on the thumbnail of slot (0 or 1) in the browser at index.
  A_long Click(int index, int slot) {
    Rect control = MakeRect(200, 8, 275, 233), title = MakeRect(184, 0, 200, 300);
    SetPort(port.get());
    HostEvent draw(PF_Event_DRAW, index, port.get(), control, title, 0, 0);
    host.Send(PF_Cmd_EVENT, &draw.extra);
    HostEvent click(PF_Event_DO_CLICK, index, port.get(), control, title, control.left + 24 + 94 * slot + 40,
                    control.top + 30);
    host.Send(PF_Cmd_EVENT, &click.extra);
    return click.extra.evt_out_flags;
  }

  // One frame of a small layer, so that the render driver reads every popup.
  void RenderFrame(int frame) {
    FakeWorld input(64, 48, false), output(64, 48, false);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) input.SetPixel(x, y, 255, 40, 60, 80);
    EXPECT_EQ(host.RenderFrame(frame, output, input), PF_Err_NONE);
  }

  FakeHost host;
  TestPort port{300, 300};
};

TEST_F(MeteorinePresets, EachBrowserParameterAppliesItsSection) {
  EXPECT_EQ(Click(kMeteorineEmitterPresets, 0), PF_EO_HANDLED_EVENT);
  EXPECT_EQ(host.defs[kMeteorineStandardPath].u.pd.value, 3);
  EXPECT_EQ(host.defs[kMeteorineIntensity].u.fd.value, static_cast<PF_Fixed>(12.5 * 65536));
  EXPECT_EQ(host.defs[kMeteorineStart].u.td.x_value, 320 * 65536);
  EXPECT_EQ(host.defs[kMeteorineStart].u.td.y_value, 360 * 65536);
  EXPECT_EQ(host.defs[kMeteorineDirection].u.ad.value, 90 * 65536);
  EXPECT_TRUE(host.out_data.out_flags & PF_OutFlag_REFRESH_UI);

  EXPECT_EQ(Click(kMeteorineStarsPresets, 0), PF_EO_HANDLED_EVENT);
  EXPECT_EQ(host.defs[kMeteorineType].u.pd.value, 9);
  EXPECT_EQ(host.defs[kMeteorineRaysCount].u.sd.value, 6);
  EXPECT_EQ(host.defs[kMeteorineColorOfParticles].u.cd.value.green, 200);
}

// A preset can hold any number: the update of the controls and a render
// must take popup values outside every menu without reading out of bounds.
TEST_F(MeteorinePresets, PopupsOutsideTheirMenusAreHarmless) {
  // The second slot holds "zero"; the click on it scrolls the strip by one,
  // so that the same slot then holds "wild".
  for (int expected : {0, 255}) {
    SCOPED_TRACE(expected);
    ASSERT_EQ(Click(kMeteorineEmitterPresets, 1), PF_EO_HANDLED_EVENT);
    for (int index : kPopups) EXPECT_EQ(host.defs[index].u.pd.value, expected) << index;
    EXPECT_EQ(host.Send(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
    RenderFrame(0);
    RenderFrame(1);
  }
}

}  // namespace
