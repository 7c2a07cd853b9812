// The radial primitives (halo, glint, star), the spoke distance and the
// polar pattern lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Patterns.h"
#include "PixelSink.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"
#include "platform/MemoryManager.h"

namespace {

// Add mode with the rainbow and patterns off: alpha reads the intensity.
void PlainState() {
  _MixMode = 3;
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
  _SpreadParam = 0;
}

unsigned MaxAlpha(const TestFrame& frame) {
  unsigned m = 0;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) m = std::max(m, frame.Out(x, y, 0));
  return m;
}

TEST(HaloTest, SmallestHalos) {
  PlainState();
  TestFrame frame(20, 20, TestFrame::kDepth8);
  frame.Bind();
  DrawGalo01(10, 10, 1.9f, 255, 255, 255, 1, 1, 2);
  EXPECT_EQ(frame.LitPixels(), 0);
  DrawGalo01(10, 10, 2, 255, 255, 255, 1, 1, 2);
  EXPECT_EQ(frame.LitPixels(), 1);
  EXPECT_EQ(frame.Out(10, 10, 0), 255u);
  EXPECT_FLOAT_EQ(_Transparancy, 1);
}

TEST(HaloTest, WithoutMoireParameterEveryPatternIsPlain) {
  PlainState();
  _moire = 0.6f;
  TestFrame plain(40, 40, TestFrame::kDepth16), spokes(40, 40, TestFrame::kDepth16);
  plain.Bind();
  DrawGalo01(20.3f, 19.6f, 30, 200, 150, 100, 0.8f, 1, 2);
  spokes.Bind();
  DrawGalo01(20.3f, 19.6f, 30, 200, 150, 100, 0.8f, 2, 2);
  EXPECT_EQ(plain.OutputElements(), spokes.OutputElements());
  // With a moire parameter the spokes show.
  _GaloMoireParam = 0.5f;
  TestFrame patterned(40, 40, TestFrame::kDepth16);
  patterned.Bind();
  DrawGalo01(20.3f, 19.6f, 30, 200, 150, 100, 0.8f, 2, 2);
  EXPECT_NE(plain.OutputElements(), patterned.OutputElements());
}

TEST(HaloTest, RingAndChromaticDisc) {
  PlainState();
  TestFrame ring(41, 41, TestFrame::kDepth8);
  ring.Bind();
  DrawGalo01(20, 20, 40, 255, 255, 255, 1, 1, 3);  // R = 20
  EXPECT_EQ(ring.Out(20, 20, 0), 0u);              // centre: q = 1
  EXPECT_EQ(ring.Out(30, 20, 0), 255u);            // half radius: q = 0
  EXPECT_GT(ring.Out(30, 20, 0), ring.Out(35, 20, 0));

  // The chromatic disc is white inside k and fades green, then blue, then red.
  _MixMode = 0;  // over an empty pixel stores the colour itself
  _GaloSize = 1.25f;
  TestFrame chroma(41, 41, TestFrame::kDepth8);
  chroma.Bind();
  DrawGalo01(20, 20, 40, 255, 255, 255, 1, 1, 4);
  EXPECT_EQ(chroma.Out(22, 20, 1), 255u);
  EXPECT_EQ(chroma.Out(22, 20, 2), 255u);
  const int x = 20 + 12;  // rho 0.6
  EXPECT_EQ(chroma.Out(x, 20, 1), 203u);  // 255 - 51.00001 in float
  EXPECT_EQ(chroma.Out(x, 20, 2), 136u);
  EXPECT_EQ(chroma.Out(x, 20, 3), 140u);
}

TEST(GlintTest, ThinRingIsDimmedBySquareRootOfItsWidth) {
  PlainState();
  TestFrame thin(101, 101, TestFrame::kDepth16), wide(101, 101, TestFrame::kDepth16);
  thin.Bind();
  DrawBlic(50, 50, 100, 255, 255, 255, 1, 4, 0.01f);
  EXPECT_FLOAT_EQ(_GaloMoireParam, 0.5f);
  wide.Bind();
  DrawBlic(50, 50, 100, 255, 255, 255, 1, 4, 0.03f);
  ASSERT_GT(MaxAlpha(wide), 32000u);
  EXPECT_NEAR(double(MaxAlpha(thin)) / MaxAlpha(wide), std::sqrt(1.0 / 3), 0.01);
  // The ring of relative width 0.03 sits at the rim.
  EXPECT_EQ(thin.Out(50 + 40, 50, 0), 0u);
  EXPECT_GT(thin.Out(50 + 48, 50, 0), 0u);
}

TEST(GlintTest, TypesZeroAndSevenPeakAtTheInnerCircle) {
  PlainState();
  for (unsigned char type : {0, 7}) {
    TestFrame frame(101, 101, TestFrame::kDepth8);
    frame.Bind();
    _UseRainbow = 0;
    DrawBlic(50, 50, 100, 255, 255, 255, 1, type, 0.1f);  // R 50, e 0.1, c0 0.9
    EXPECT_GE(frame.Out(50 + 45, 50, 0), 250u) << int(type);
    EXPECT_EQ(frame.Out(50, 50, 0), type == 0 ? 52u : 134u) << int(type);  // 0.7 or 0.25 inside
    EXPECT_NEAR(frame.Out(50 + 47, 50 + 1, 0), 255 * (1 - (std::hypot(47.0, 1.0) / 50 - 0.9) / 0.1), 2);
  }
}

TEST(GlintTest, ArcFactor) {
  PlainState();
  _AngleDirect = 10;
  _AngleComplete = 30;
  _AngleAlias = 5;
  TestFrame arc(101, 101, TestFrame::kDepth16);
  arc.Bind();
  DrawBlic(50, 50, 100, 255, 255, 255, 1, 30, 0.1f);
  _AngleAlias = 15;  // the core now covers 0 degrees
  TestFrame core(101, 101, TestFrame::kDepth16);
  core.Bind();
  DrawBlic(50, 50, 100, 255, 255, 255, 1, 30, 0.1f);
  const int x = 50 + 44, y = 50;  // direction 0 degrees, on the ring
  ASSERT_GT(core.Out(x, y, 0), 20000u);
  EXPECT_NEAR(double(arc.Out(x, y, 0)) / core.Out(x, y, 0), 0.8, 1e-3);
  EXPECT_EQ(arc.Out(50 - 44, 50, 0), 0u);  // 180 degrees: outside the arc
}

// a0 = a1 both for an arc of no extent and for the whole ring (complete
// 180): only the second draws.
TEST(GlintTest, ArcOfNoExtentDrawsNothingAndAHalfTurnEachWayTheWholeRing) {
  PlainState();
  _AngleDirect = 70;
  _AngleAlias = 0;
  _AngleComplete = 0;
  TestFrame none(101, 101, TestFrame::kDepth8);
  none.Bind();
  DrawBlic(50, 50, 100, 255, 255, 255, 1, 30, 0.1f);
  EXPECT_EQ(none.LitPixels(), 0);
  _AngleComplete = 180;
  _AngleAlias = 180;
  TestFrame whole(101, 101, TestFrame::kDepth8);
  whole.Bind();
  DrawBlic(50, 50, 100, 255, 255, 255, 1, 30, 0.1f);
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double a = degrees * 3.141592653589793 / 180;
    const int x = 50 + static_cast<int>(std::lround(44 * std::cos(a)));
    const int y = 50 + static_cast<int>(std::lround(44 * std::sin(a)));
    EXPECT_GT(whole.Out(x, y, 0), 0u) << degrees;
  }
}

TEST(StarTest, ProfileAlongAxesAndDiagonals) {
  PlainState();
  TestFrame frame(41, 41, TestFrame::kDepth8);
  frame.Bind();
  DrawHiLightStar(10, 20, 20, 0, 255, 255, 255, 1);
  EXPECT_EQ(frame.Out(20, 20, 0), 255u);  // centre
  EXPECT_EQ(frame.Out(25, 20, 0), 63u);   // on the axis at radius 0.5
  EXPECT_EQ(frame.Out(20, 25, 0), 63u);
  EXPECT_EQ(frame.Out(29, 20, 0), 2u);    // radius 0.9
  EXPECT_EQ(frame.Out(30, 20, 0), 0u);    // radius 1
  EXPECT_EQ(frame.Out(22, 22, 0), 71u);   // diagonal 0.2 each way
  EXPECT_EQ(frame.Out(23, 23, 0), 0u);    // beyond sqrt(2) - 1
  // Rotated by 45 degrees the points lie on the diagonals.
  TestFrame turned(41, 41, TestFrame::kDepth8);
  turned.Bind();
  DrawHiLightStar(10, 20, 20, 3.141592f / 4, 255, 255, 255, 1);
  EXPECT_GT(turned.Out(24, 24, 0), 0u);
  EXPECT_EQ(turned.Out(25, 20, 0), 0u);
  EXPECT_FLOAT_EQ(_Transparancy, 1);
  DrawHiLightStar(10, 20, 20, 0, 255, 255, 255, -3);
  EXPECT_FLOAT_EQ(_Transparancy, 0);
}

TEST(PatternTest, SpokeDistance) {
  _GaloMoireParam = 0.5f;  // 100 spokes: a step of 3 degrees
  _GaloPatternType = 2;
  EXPECT_NEAR(DistAng01(10, 1), 0.07042f, 1e-4);
  EXPECT_NEAR(DistAng01(10, 0.05f), 0.11352f, 1e-4);
  EXPECT_NEAR(DistAng(10, 1), 0.7042f, 1e-3);
  _GaloPatternType = 3;  // the spiral: the radius turns the spokes
  EXPECT_NEAR(DistAng01(10, 1), 0.17042f, 1e-4);
  _GaloMoireParam = 0.1f;  // 20 spokes is too few: the step is 7
  _GaloPatternType = 2;
  EXPECT_NEAR(DistAng01(3, 0), 0.3f, 1e-5);
}

TEST(PatternTest, RadialCharpetSamplesTheBoxOfThePattern) {
  const int n = 30;
  _Pattern01.data = reinterpret_cast<float*>(NewPtr(n * n * sizeof(float)));
  _Pattern01.width = _Pattern01.height = n;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) _Pattern01.data[row * n + col] = static_cast<float>(col + 100 * row);
  _GaloMoireParam = 0;
  EXPECT_FLOAT_EQ(RadialCharpet(0, 0), 22 + 100 * 1);  // columns 21..23, rows 0..2
  DisposePtr(reinterpret_cast<Ptr>(_Pattern01.data));
  _Pattern01.data = nullptr;
  EXPECT_FLOAT_EQ(RadialCharpet(3, 4), 0);  // an empty raster reads 0
}

}  // namespace
