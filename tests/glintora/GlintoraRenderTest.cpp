// Glintora's render: the parameters as globals, the glint of every type
// inside its bounds, its random use, the alpha cut and the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "FakeHost.h"
#include "GlintoraParams.h"
#include "RenderState.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

class Render : public ::testing::Test {
 protected:
  static constexpr int kW = 200, kH = 120;
  FakeHost host;
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Glintora",
                             (ScratchFolder("glintora-render") / "Glintora.plugin").c_str());
    host.SetUp(kW, kH);
    // A glint that fits the frame, drawn alone.
    host.SetFixed(kGlintoraSize, 10);  // 40 pixels
    host.SetFixed(kGlintoraWidth, 10);  // 4 pixels
    SetCheckbox(kGlintoraCutAlpha, false);
    host.SetPopup(kGlintoraMixWithOriginal, 1);
  }
  void TearDown() override { platform::UnregisterAllBundles(); }

  void SetCheckbox(int index, bool on) { host.defs[index].u.bd.value = on; }
  void SetAngle(double degrees) { host.defs[kGlintoraAngle].u.ad.value = static_cast<PF_Fixed>(degrees * 65536); }
  void SetPosition(double x, double y) {
    host.defs[kGlintoraPosition].u.td.x_value = static_cast<PF_Fixed>(x * 65536);
    host.defs[kGlintoraPosition].u.td.y_value = static_cast<PF_Fixed>(y * 65536);
  }
  // Opaque grey, or with alpha 0 on its left half.
  static FakeWorld Source(bool deep, bool leftTransparent = false, int width = kW, int height = kH) {
    FakeWorld world(width, height, deep);
    const int top = deep ? 32768 : 255, grey = deep ? 12800 : 100;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        world.SetPixel(x, y, leftTransparent && x < width / 2 ? 0 : top, grey, grey, grey);
    return world;
  }
  FakeWorld Frame(FakeWorld& input) {
    FakeWorld output(kW, kH, input.def.world_flags != 0);
    EXPECT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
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
};

TEST_F(Render, ParametersBecomeTheirGlobals) {
  FakeWorld input = Source(false);
  SetPosition(70.25, 30.5);
  host.SetFixed(kGlintoraSize2, 50);
  host.SetFixed(kGlintoraDispersion, 40);
  host.SetFixed(kGlintoraRainbow, -20);
  host.defs[kGlintoraCustomRaysCount].u.sd.value = 9;
  // The colour's top byte is blue: split on an unsigned word it stays 200.
  host.defs[kGlintoraColor].u.cd.value = PF_Pixel{0, 10, 20, 200};
  Frame(input);
  EXPECT_EQ(_Left, 70.25f);
  EXPECT_EQ(_Top, 30.5f);
  EXPECT_EQ(_FasciaType, 3);
  EXPECT_EQ(_FasciaSize, static_cast<float>(10 / 50.0) * kW);
  EXPECT_EQ(_FasciaSize2, static_cast<float>(0.5) * static_cast<float>(10 / 50.0));
  EXPECT_EQ(_FasciaWidth, static_cast<float>(10 / 500.0) * kW);
  EXPECT_EQ(_FasciaWidth1, 2 * static_cast<float>(10 / 500.0));
  EXPECT_EQ(_FasciaCount, 9);
  EXPECT_EQ(_FasciaDispersion, 0.4f);
  EXPECT_EQ(_FasciaAngle, 15.0f);
  EXPECT_EQ(_FasciaValue, 0.6f);
  EXPECT_EQ(_FasciaRainbow, -300.0f);
  EXPECT_EQ(_FasciaR, 10);
  EXPECT_EQ(_FasciaG, 20);
  EXPECT_EQ(_FasciaB, 200);
  EXPECT_EQ(_HLAddMode, 2);
  EXPECT_EQ(_MixMode, 20);
  EXPECT_EQ(_UseRainbow, 1);
  EXPECT_EQ(_CutAlpha, 0);
  EXPECT_EQ(_x_0, _Left);
}

TEST_F(Render, EveryTypeDrawsInsideItsBounds) {
  FakeWorld input = Source(false);
  SetAngle(0);  // rays along the axes
  const float cx = kW / 2.0f, cy = kH / 2.0f, length = 40, width = 4;
  for (int type = 1; type <= 11; ++type) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    host.SetPopup(kGlintoraTypeOfBlink, type);
    FakeWorld output = Frame(input);
    EXPECT_GT(LitCount(output), 10);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (!Lit(output, x, y)) continue;
        const float dx = std::fabs(x + 0.5f - cx), dy = std::fabs(y + 0.5f - cy);
        const float r = std::sqrt(dx * dx + dy * dy);
        bool inside;
        if (type <= 3)
          inside = dx <= width + 2 && dy <= length + 2;  // up and down
        else if (type <= 6)
          inside = (dx <= width + 2 || dy <= width + 2) && r <= length + width + 2;  // a plus
        else
          inside = r <= length + width + 2;  // a star, a ring or an arc of it
        ASSERT_TRUE(inside) << x << "," << y;
      }
  }
}

TEST_F(Render, TheArchIsPartOfTheRingAndTheRingTakesTheColour) {
  FakeWorld input = Source(false);
  host.defs[kGlintoraColor].u.cd.value = PF_Pixel{0, 0, 0, 255};
  host.SetFixed(kGlintoraRainbow, 0);
  host.SetPopup(kGlintoraTypeOfBlink, 10);
  FakeWorld round = Frame(input);
  host.SetPopup(kGlintoraTypeOfBlink, 11);
  FakeWorld arch = Frame(input);
  const int ring = LitCount(round), arc = LitCount(arch);
  EXPECT_GT(arc, 0);
  EXPECT_LT(arc, ring * 3 / 4);  // "Size 2" 50: a quarter turn and its soft ends
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (Lit(arch, x, y)) {
        ASSERT_TRUE(Lit(round, x, y)) << x << "," << y;
      }
      // Pure blue: neither red nor green anywhere.
      ASSERT_EQ(round.Channel(x, y, 1), 0);
      ASSERT_EQ(round.Channel(x, y, 2), 0);
    }
  EXPECT_GT(round.Channel(kW / 2 + 20, kH / 2, 3) + round.Channel(kW / 2 + 19, kH / 2, 3), 0);
}

TEST_F(Render, TheCrossShortensItsOddRaysBySize2AndSize) {
  // "Size 2" is carried relative to "Size" 50: at "Size" 10 (a fifth of it),
  // "Size 2" 500 makes the odd rays as long as the even ones, 250 half.
  FakeWorld input = Source(false);
  SetAngle(0);
  host.SetPopup(kGlintoraTypeOfBlink, 5);
  host.SetFixed(kGlintoraWidth, 2);
  auto Reach = [&](const FakeWorld& w, bool horizontal) {
    int reach = 0;
    for (int d = 0; d < kH / 2; ++d) {
      const int x = kW / 2 + (horizontal ? d : 0), y = kH / 2 + (horizontal ? 0 : d);
      if (Lit(w, x, y)) reach = d;
    }
    return reach;
  };
  for (const auto& c : {std::pair<double, double>{500, 1.0}, {250, 0.5}}) {
    SCOPED_TRACE(c.first);
    host.SetFixed(kGlintoraSize2, c.first);
    FakeWorld output = Frame(input);
    const double ratio = static_cast<double>(Reach(output, true)) / Reach(output, false);
    EXPECT_NEAR(ratio, c.second, 0.1);
  }
}

TEST_F(Render, ArchDirectionAndExtent) {
  FakeWorld input = Source(false);
  host.SetPopup(kGlintoraTypeOfBlink, 11);
  host.SetFixed(kGlintoraSize, 50);
  const struct {
    double angle, size2, dispersion;
    float direct, complete, alias;
  } cases[] = {
      {90, 50, 0, 0, 90, 0},      {15, 50, 50, 285, 90, 45},   {15, 150, 50, 285, 180, 135},
      {15, 150, 100, 285, 180, 180},  // 0.95 of 270, clamped
      {540, 50, 0, 90, 90, 0},    {-200, 50, 0, 70, 90, 0},    {-500, 50, 0, 130, 90, 0},
      {30, 0, 50, 300, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.size2 << " " << c.dispersion);
    SetAngle(c.angle);
    host.SetFixed(kGlintoraSize2, c.size2);
    host.SetFixed(kGlintoraDispersion, c.dispersion);
    const int lit = LitCount(Frame(input));
    EXPECT_FLOAT_EQ(_AngleDirect, c.direct);
    EXPECT_FLOAT_EQ(_AngleComplete, c.complete);
    EXPECT_FLOAT_EQ(_AngleAlias, c.alias);
    // An arc of no extent draws nothing, not the whole ring.
    if (c.complete == 0)
      EXPECT_EQ(lit, 0);
    else
      EXPECT_GT(lit, 100);
  }
}

// Above "Dispersion" 100 a ray's length (d / 1000) L Dispersion + L can fall
// below 0. Such a ray draws nothing: in high quality as in draft, where its
// empty span never drew.
TEST_F(Render, ARayOfNegativeLengthDrawsNothingInHighQualityAsInDraft) {
  FakeWorld input = Source(false);
  host.SetPopup(kGlintoraTypeOfBlink, 7);
  host.defs[kGlintoraCustomRaysCount].u.sd.value = 12;
  host.SetFixed(kGlintoraDispersion, 150);
  host.SetFixed(kGlintoraSize, 50);  // rays as long as the frame is wide
  std::srand(0);
  int negative = 0;
  for (int i = 0; i < 12; ++i) negative += (std::rand() % 2000 - 1000) / 1000.0 * 1.5 + 1 < 0;
  ASSERT_GT(negative, 0) << "the case needs a ray of negative length";
  host.quality = PF_Quality_LO;
  FakeWorld draft = Frame(input);
  host.quality = PF_Quality_HI;
  FakeWorld high = Frame(input);
  ASSERT_GT(LitCount(draft), 10);
  // The anti-aliased bands reach only a few pixels beyond what draft draws.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!Lit(high, x, y)) continue;
      bool near = false;
      for (int dy = -3; dy <= 3 && !near; ++dy)
        for (int dx = -3; dx <= 3 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < kW && v < kH && Lit(draft, u, v);
        }
      ASSERT_TRUE(near) << x << "," << y;
    }
}

TEST_F(Render, OneRandomNumberPerRayAndNoneForRings) {
  FakeWorld input = Source(false);
  const struct {
    int type, count, numbers;
  } cases[] = {{1, 7, 2}, {3, 7, 2}, {5, 7, 4}, {7, 7, 7}, {9, 7, 7}, {8, 0, 1}, {8, -3, 1}, {10, 7, 0}, {11, 7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " count " << c.count);
    host.SetPopup(kGlintoraTypeOfBlink, c.type);
    host.defs[kGlintoraCustomRaysCount].u.sd.value = c.count;
    Frame(input);  // dispersion 0: the numbers are drawn all the same
    const int next = std::rand();
    std::srand(0);
    for (int k = 0; k < c.numbers; ++k) std::rand();
    EXPECT_EQ(next, std::rand());
  }
}

TEST_F(Render, TheSameFrameTwiceIsIdenticalWhateverUsedTheGeneratorBetween) {
  FakeWorld input = Source(false);
  host.SetPopup(kGlintoraTypeOfBlink, 7);
  host.SetFixed(kGlintoraDispersion, 80);
  FakeWorld first = Frame(input);
  std::srand(4321);
  for (int k = 0; k < 11; ++k) std::rand();
  EXPECT_TRUE(Frame(input) == first);
  host.SetFixed(kGlintoraDispersion, 0);
  EXPECT_FALSE(Frame(input) == first);  // the dispersion did reach the rays
}

TEST_F(Render, ValueZeroDrawsNothingOfAnyType) {
  FakeWorld input = Source(false);
  host.SetFixed(kGlintoraValue, 0);
  for (int type = 1; type <= 11; ++type) {
    host.SetPopup(kGlintoraTypeOfBlink, type);
    EXPECT_EQ(LitCount(Frame(input)), 0) << "type " << type;
  }
}

TEST_F(Render, ACentreOutsideTheLayerDrawsOnlyWhatReachesIn) {
  FakeWorld input = Source(false);
  host.SetPopup(kGlintoraTypeOfBlink, 2);
  SetAngle(90);  // along the rows: one ray reaches in from the left
  SetPosition(-20, kH / 2.0);
  FakeWorld output = Frame(input);
  EXPECT_GT(LitCount(output), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 25; x < kW; ++x) ASSERT_FALSE(Lit(output, x, y)) << x << "," << y;
  for (int type = 1; type <= 11; ++type) {
    host.SetPopup(kGlintoraTypeOfBlink, type);
    SetPosition(-1e4, 3e4);
    EXPECT_EQ(LitCount(Frame(input)), 0) << "type " << type;
  }
}

TEST_F(Render, CutAlphaKeepsTheGlintOffTransparentSourceInBothDepths) {
  host.SetPopup(kGlintoraTypeOfBlink, 9);
  host.SetFixed(kGlintoraSize, 20);
  for (bool deep : {false, true}) {
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "deep " << deep << " mode " << mode);
      host.SetPopup(kGlintoraAddMode, mode);
      FakeWorld input = Source(deep, true);
      SetCheckbox(kGlintoraCutAlpha, true);
      FakeWorld cut = Frame(input);
      SetCheckbox(kGlintoraCutAlpha, false);
      FakeWorld whole = Frame(input);
      int left = 0, right = 0, wholeLeft = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          (x < kW / 2 ? left : right) += Lit(cut, x, y);
          wholeLeft += x < kW / 2 && Lit(whole, x, y);
        }
      EXPECT_EQ(left, 0);
      EXPECT_GT(right, 0);
      EXPECT_GT(wholeLeft, 0);
    }
  }
}

TEST_F(Render, ReplaceNormalAndAdd) {
  host.SetPopup(kGlintoraTypeOfBlink, 9);
  for (bool deep : {false, true}) {
    SCOPED_TRACE(testing::Message() << "deep " << deep);
    FakeWorld input = Source(deep);
    const int grey = input.Channel(0, 0, 1), cx = kW / 2, cy = kH / 2;
    host.SetPopup(kGlintoraMixWithOriginal, 1);
    FakeWorld replaced = Frame(input);
    EXPECT_EQ(Lit(replaced, 0, 0), false);  // the light layer alone
    EXPECT_GT(replaced.Channel(cx, cy, 1), 0);
    for (int mix : {2, 3}) {
      host.SetPopup(kGlintoraMixWithOriginal, mix);
      FakeWorld mixed = Frame(input);
      SCOPED_TRACE(mix);
      EXPECT_EQ(mixed.Channel(0, 0, 1), grey);  // the source where nothing was drawn
      EXPECT_GT(mixed.Channel(cx, cy, 1), grey);
    }
  }
}

TEST_F(Render, AnInputSmallerThanTheOutputIsReadOnlyInsideItself) {
  SetCheckbox(kGlintoraCutAlpha, true);
  host.SetPopup(kGlintoraMixWithOriginal, 3);
  host.SetPopup(kGlintoraTypeOfBlink, 9);
  host.SetFixed(kGlintoraSize, 50);
  for (bool deep : {false, true}) {
    FakeWorld input = Source(deep, false, kW / 2, kH / 3);
    FakeWorld output(kW, kH, deep);
    EXPECT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
    // Outside the input its alpha counts as 0: the cut leaves it dark.
    for (int y = kH / 3; y < kH; ++y) ASSERT_FALSE(Lit(output, kW - 1, y)) << y;
  }
}

TEST_F(Render, AnEmptyOutputDrawsNothing) {
  FakeWorld input = Source(false);
  FakeWorld empty(0, 0, false);
  EXPECT_EQ(host.RenderFrame(0, empty, input), PF_Err_NONE);
}

}  // namespace

namespace {

// Profile 21 takes the rainbow across a quad from one of its long edges.
// Alternating the edge from ray to ray gives the two rays of Type3 at angle
// 0 (down and up) their colours in the same order across the frame: a
// mirror image across the centre's row, not a half turn.
TEST_F(Render, Type3TakesTheRainbowOfBothRaysFromTheSameSideOfTheFrame) {
  FakeWorld input = Source(false);
  host.SetPopup(kGlintoraTypeOfBlink, 3);
  host.SetFixed(kGlintoraWidth, 40);  // 16 pixels each side
  SetAngle(0);
  FakeWorld output = Frame(input);
  const int below = kH / 2 + 20, above = kH / 2 - 21;
  long mirrored = 0, turned = 0;
  for (int x = 0; x < kW; ++x)
    for (int c = 1; c <= 3; ++c) {
      mirrored += std::abs(output.Channel(x, below, c) - output.Channel(x, above, c));
      turned += std::abs(output.Channel(x, below, c) - output.Channel(kW - 1 - x, above, c));
    }
  EXPECT_GT(turned, 200);
  EXPECT_LT(mirrored * 4, turned);
}

}  // namespace
