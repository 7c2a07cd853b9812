// Lensaura's render: the parameters as the flare's globals, the value
// jitter, the same frame every time, both depths, the mix, and popups with
// values outside their lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ChromaHoop.h"
#include "FakeHost.h"
#include "FlareRays.h"
#include "LensFlare.h"
#include "LensSpread.h"
#include "LensauraParams.h"
#include "ReadParams.h"
#include "RenderState.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

class Render : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 160;
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Lensaura",
                             (ScratchFolder("lensaura-render") / "Lensaura.plugin").c_str());
    host.SetUp(kW, kH);
    host.SetPopup(kLensauraMixWithOriginal, 1);
  }
  void TearDown() override { platform::UnregisterAllBundles(); }

  void SetAngle(int index, double degrees) { host.defs[index].u.ad.value = static_cast<PF_Fixed>(degrees * 65536); }
  void SetPoint(int index, double x, double y) {
    host.defs[index].u.td.x_value = static_cast<PF_Fixed>(x * 65536);
    host.defs[index].u.td.y_value = static_cast<PF_Fixed>(y * 65536);
  }
  void SetCheckbox(int index, int on) { host.defs[index].u.bd.value = static_cast<PF_Boolean>(on); }
  void SetSlider(int index, int v) { host.defs[index].u.sd.value = v; }
  // Every element off.
  void AllOff() {
    for (int index : {kLensauraTypeOfHalo, kLensauraTypeOfRegularRays, kLensauraTypeOfChromaRays,
                      kLensauraTypeOfLensSpread, kLensauraTypeOfChromaHoop, kLensauraTypeOfSunshade,
                      kLensauraTypeOfFascia})
      host.SetPopup(index, 1);
    for (int index : {kLensauraCrownUse, kLensauraRingUse, kLensauraApertureGleamUse}) SetCheckbox(index, 0);
  }
  static FakeWorld Source(bool deep, int width = kW, int height = kH) {
    FakeWorld world(width, height, deep);
    const int top = deep ? 32768 : 255, grey = deep ? 12800 : 100;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) world.SetPixel(x, y, top, grey, grey, grey);
    return world;
  }
  FakeWorld Frame(FakeWorld& input, int frame = 0) {
    FakeWorld output(input.def.width, input.def.height, input.def.world_flags != 0);
    EXPECT_EQ(host.RenderFrame(frame, output, input), PF_Err_NONE);
    return output;
  }
  static bool Lit(const FakeWorld& w, int x, int y) {
    return w.Channel(x, y, 0) | w.Channel(x, y, 1) | w.Channel(x, y, 2) | w.Channel(x, y, 3);
  }
  static int LitCount(const FakeWorld& w) {
    int n = 0;
    for (int y = 0; y < w.def.height; ++y)
      for (int x = 0; x < w.def.width; ++x) n += Lit(w, x, y);
    return n;
  }

  FakeHost host;
};

float Over(double v, double divisor) { return static_cast<float>(v / divisor); }

TEST_F(Render, ParametersBecomeTheFlaresGlobals) {
  FakeWorld input = Source(false);
  SetPoint(kLensauraPositionOfFlare, 30.5, 20.25);
  SetPoint(kLensauraPositionOfCenter, 200, 140);
  host.SetFixed(kLensauraSize, 50);
  host.SetFixed(kLensauraValue, 80);
  SetAngle(kLensauraAngle, 30);
  SetAngle(kLensauraRotateOfHalo, 15);
  SetAngle(kLensauraRotateOfRegularRays, 20);
  host.SetFixed(kLensauraWidthOfCrown, 40);
  // The colour's top byte is blue: split on an unsigned word it stays 200.
  host.defs[kLensauraColorOfChromaHoop].u.cd.value = PF_Pixel{0, 10, 20, 200};
  Frame(input);
  EXPECT_EQ(_Left, 30.5f);
  EXPECT_EQ(_Top, 20.25f);
  EXPECT_EQ(_Left_Center, 200.0f);
  EXPECT_EQ(_Top_Center, 140.0f);
  const float size = Over(50, 100) * kW, value = Over(80, 100);
  EXPECT_EQ(_CommonSize, size);
  EXPECT_EQ(_CommonValue, value);
  EXPECT_EQ(_CommonAngle, 30.0f);
  // The elements take the common value, except the regular rays, chroma
  // rays and fascia; the common size, except the crown's width and the
  // fascia's, which follow the frame width.
  EXPECT_EQ(_GaloValue, Over(100, 100) * value);
  EXPECT_EQ(_GaloSize, Over(105, 100));
  EXPECT_EQ(_GaloMoire, Over(25, 500));
  EXPECT_EQ(_CrownValue, Over(25, 100) * value);
  EXPECT_EQ(_CrownSize, Over(40, 200) * size);
  EXPECT_EQ(_CrownSharpen, Over(40, 10000) * kW);
  EXPECT_EQ(_CrownDispersion2, Over(50, 25));
  EXPECT_EQ(_RRayValue, Over(75, 50));
  EXPECT_EQ(_RRayWidth, Over(40, 1000) * size);
  EXPECT_EQ(_RRayAngle, 20.0f + 30.0f);
  EXPECT_EQ(_RRayRainbow, 250.0f);
  EXPECT_EQ(_CRayValue, Over(75, 100));
  EXPECT_EQ(_CRaySize, Over(150, 400) * size);
  EXPECT_EQ(_CRayAngle, 45.0f + 30.0f);
  EXPECT_EQ(_SpreadType, 4);
  EXPECT_EQ(_SpreadScale, Over(100, 50));
  EXPECT_EQ(_SpreadValue, Over(50, 100) * value);
  EXPECT_EQ(_SpreadColorDispersion, static_cast<float>(20 * 255 / 300.0));
  EXPECT_EQ(_SpreadRainbow, 45.0f);
  EXPECT_EQ(_ChromaHoopSize, Over(33, 100) * size);
  EXPECT_EQ(_ChromaHoopCaliber, Over(35, 300) * static_cast<float>(0.2 * _ChromaHoopSize));
  EXPECT_EQ(_ChromaHoopWidth, Over(100, 200));
  EXPECT_EQ(_ChromaHoopRotate, 30.0f);
  EXPECT_EQ(_CHHoopR, 10);
  EXPECT_EQ(_CHHoopG, 20);
  EXPECT_EQ(_CHHoopB, 200);
  EXPECT_EQ(_RingSize, Over(75, 500) * size);
  EXPECT_EQ(_RingWidth, Over(50, 20));
  EXPECT_EQ(_ShadeSize, Over(33, 50) * size);
  EXPECT_EQ(_ApertureGleamSize, Over(50, 150) * size);
  EXPECT_EQ(_FasciaValue, Over(75, 100));
  EXPECT_EQ(_FasciaWidth, Over(15, 1000) * kW);
  EXPECT_EQ(_FasciaAngle, 45.0f + 30.0f);
  EXPECT_EQ(_FasciaR, 255);
  EXPECT_EQ(_FasciaG, 0);
  // The four-point star turns the other way.
  EXPECT_EQ(_FlashAngle, -30.0f - 15.0f);
}

TEST_F(Render, ADownsampledRenderScalesSizesButNotPositions) {
  FakeWorld input = Source(false, kW / 2, kH / 2);
  SetPoint(kLensauraPositionOfFlare, 100, 60);
  FakeWorld output(kW / 2, kH / 2, false);
  host.in_data.width = kW;  // the layer is twice the output
  ASSERT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
  EXPECT_EQ(_Scalei, 0.5f);
  EXPECT_EQ(_Left, 100.0f);
  EXPECT_EQ(_CommonSize, Over(60, 100) * (kW / 2));
  EXPECT_EQ(_FasciaWidth, Over(15, 1000) * (kW / 2));
  // A host that gives no layer width: the scale is 1, not infinite.
  host.in_data.width = 0;
  ASSERT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
  EXPECT_EQ(_Scalei, 1.0f);
}

// The common value a render at host time t flickers to.
float Jittered(float value, float jitter, A_long t) {
  std::srand(static_cast<unsigned>(t));
  const int r = std::rand();
  return value + static_cast<float>(r % 2000 - 1000) / 1000.0f * jitter;
}

TEST_F(Render, TheValueJitterReseedsWithTheHostsTime) {
  FakeWorld input = Source(false);
  FakeWorld output(kW, kH, false);
  auto renderAt = [&](A_long time) {
    host.in_data.current_time = time;
    host.in_data.time_step = 10;
    host.in_data.local_time_step = 10;  // frame time / 10
    host.defs[0].u.ld = input.def;
    EXPECT_EQ(host.Send(PF_Cmd_RENDER, nullptr, &output.def), PF_Err_NONE);
    return _CommonValue;
  };
  // Without jitter the value is "Value" on every frame.
  for (A_long t : {0, 10, 250}) EXPECT_EQ(renderAt(t), Over(100, 100));
  host.SetFixed(kLensauraValue, 10);
  host.SetFixed(kLensauraValueJitter, 100);
  bool negative = false, changes = false;
  float first = 0;
  for (A_long t = 0; t <= 300; t += 10) {
    const float v = renderAt(t);
    EXPECT_EQ(v, Jittered(Over(10, 100), Over(100, 100), t)) << t;  // the raw time, not the frame index
    EXPECT_EQ(renderAt(t), v);
    EXPECT_GE(v, 0.1f - 1.0f);
    EXPECT_LT(v, 0.1f + 1.0f);
    negative = negative || v < 0;
    if (t == 0) first = v;
    changes = changes || v != first;
    // The elements take the flickered value.
    EXPECT_EQ(_GaloValue, Over(100, 100) * v);
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(changes);
}

TEST_F(Render, TheSameFrameTwiceIsIdenticalWhateverUsedTheGeneratorBetween) {
  FakeWorld input = Source(false);
  host.SetFixed(kLensauraValueJitter, 40);
  host.SetPopup(kLensauraTypeOfChromaHoop, 3);
  host.SetPopup(kLensauraTypeOfRegularRays, 5);
  host.SetPopup(kLensauraTypeOfLensSpread, 13);
  FakeWorld first = Frame(input, 3);
  std::srand(4321);
  for (int k = 0; k < 17; ++k) std::rand();
  EXPECT_TRUE(Frame(input, 3) == first);
  EXPECT_FALSE(Frame(input, 4) == first);  // another time flickers otherwise
}

TEST_F(Render, EveryElementOffDrawsNothing) {
  FakeWorld input = Source(false);
  AllOff();
  EXPECT_EQ(LitCount(Frame(input)), 0);
  // Each element alone draws.
  struct {
    int index, value;
  } on[] = {{kLensauraTypeOfHalo, 2},        {kLensauraCrownUse, 1},         {kLensauraTypeOfRegularRays, 2},
            {kLensauraTypeOfChromaRays, 2},  {kLensauraTypeOfLensSpread, 2}, {kLensauraTypeOfChromaHoop, 2},
            {kLensauraRingUse, 1},           {kLensauraTypeOfSunshade, 2},   {kLensauraApertureGleamUse, 1},
            {kLensauraTypeOfFascia, 2}};
  SetPoint(kLensauraPositionOfFlare, 100, 70);
  SetPoint(kLensauraPositionOfCenter, 140, 90);
  for (const auto& element : on) {
    AllOff();
    if (element.index == kLensauraCrownUse || element.index == kLensauraRingUse ||
        element.index == kLensauraApertureGleamUse)
      SetCheckbox(element.index, element.value);
    else
      host.SetPopup(element.index, element.value);
    EXPECT_GT(LitCount(Frame(input)), 20) << element.index;
  }
}

TEST_F(Render, ReplaceNormalAndAdd) {
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep);
    FakeWorld input = Source(deep);
    const int grey = input.Channel(0, 0, 1);
    SetPoint(kLensauraPositionOfFlare, kW / 2.0, kH / 2.0);
    host.SetFixed(kLensauraSize, 20);
    host.SetPopup(kLensauraMixWithOriginal, 1);
    FakeWorld replaced = Frame(input);
    EXPECT_FALSE(Lit(replaced, 0, kH - 1));  // the light layer alone
    EXPECT_GT(replaced.Channel(kW / 2, kH / 2, 1), 0);
    for (int mix : {2, 3}) {
      host.SetPopup(kLensauraMixWithOriginal, mix);
      FakeWorld mixed = Frame(input);
      EXPECT_EQ(mixed.Channel(0, kH - 1, 1), grey) << mix;  // the source where nothing was drawn
      EXPECT_GT(mixed.Channel(kW / 2, kH / 2, 1), grey) << mix;
    }
  }
}

TEST_F(Render, BothDepthsAgreeWithinRounding) {
  // The default flare, every element on, light layer alone.
  host.SetPopup(kLensauraTypeOfChromaRays, 3);
  host.SetPopup(kLensauraTypeOfChromaHoop, 2);
  SetCheckbox(kLensauraApertureGleamUse, 1);
  host.SetPopup(kLensauraTypeOfFascia, 3);
  FakeWorld input8(kW, kH, false), input16(kW, kH, true);
  FakeWorld out8 = Frame(input8), out16 = Frame(input16);
  int over2 = 0, worst = 0, lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 4; ++c) {
        const double as8 = out16.Channel(x, y, c) / 128.50197;
        const int d = static_cast<int>(std::fabs(as8 - out8.Channel(x, y, c)) + 0.5);
        worst = std::max(worst, d);
        over2 += d > 2;
        lit += out8.Channel(x, y, c) != 0;
      }
  ASSERT_GT(lit, kW * kH);
  // Each composite truncates in its own depth: a pixel where several
  // elements add up may differ by a few levels, no more, and few do.
  EXPECT_LE(worst, 8);
  EXPECT_LT(over2, kW * kH * 4 * 4 / 100);
}

TEST_F(Render, PopupsOutsideTheirListsThroughAPreset) {
  // A preset file may hold any number: the reader keeps its low byte.
  const auto folder = ScratchFolder("lensaura-odd-popups");
  auto render = [&](const std::string& preset) {
    AllOff();
    const std::string path = (folder / "odd.txt").string();
    WriteFile(folder / "odd.txt",
              std::vector<uint8_t>(preset.begin(), preset.end()));
    ReadParams(const_cast<char*>(path.c_str()), kLensauraParamCount, &host.in_data, &host.out_data,
               host.ParamList());
    FakeWorld input = Source(false);
    return Frame(input);
  };
  const std::string header = "Glimmerforge parameters\r\n";
  const FakeWorld nothing = render(header);
  ASSERT_EQ(LitCount(nothing), 0);
  // Lens spread, regular rays and chroma rays out of their lists draw
  // nothing (296 & 255 is 40).
  for (const char* line : {"Type of lens spread\t296\r\n", "Type of lens spread\t14\r\n",
                           "Type of regular rays\t9\r\n", "Type of chroma rays\t4\r\n"}) {
    const FakeWorld frame = render(header + line);
    EXPECT_TRUE(frame == nothing) << line;
  }
  render(header + "Type of lens spread\t296\r\n");
  EXPECT_EQ(_SpreadType, 40);
  // The halo of an unknown type is the soft disc; the fascia of a higher
  // type the quad of "Type 2".
  EXPECT_TRUE(render(header + "Type of halo\t9\r\n") == render(header + "Type of halo\t2\r\n"));
  EXPECT_TRUE(render(header + "Type of fascia\t9\r\n") == render(header + "Type of fascia\t3\r\n"));
  // The hoop and the sunshade draw their last forms.
  EXPECT_GT(LitCount(render(header + "Type of chroma hoop\t200\r\n")), 0);
  EXPECT_GT(LitCount(render(header + "Type of sunshade\t77\r\n")), 0);
}

TEST_F(Render, AnEmptyOutputDrawsNothing) {
  FakeWorld input = Source(false);
  FakeWorld empty(0, 0, false);
  EXPECT_EQ(host.RenderFrame(0, empty, input), PF_Err_NONE);
}

}  // namespace
