// The chroma hoop: where its spikes fall for each layout, the squeezed
// ellipse, and its random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ChromaHoop.h"
#include "RenderState.h"
#include "TestFrame.h"

namespace {

constexpr float kCx = 100, kCy = 100;

// A hoop of radius 60 around the centre of a 200 x 200 frame, short thin
// spikes, no rainbow, no dispersion.
void PlainHoop(unsigned char type) {
  _ChromaHoopType = type;
  _Left = kCx;
  _Top = kCy;
  _ChromaHoopDensity = 60;  // 180 spikes
  _ChromaHoopValue = 1;
  _ChromaHoopDistance = 60;
  _ChromaHoopWidth = 0.5f;
  _ChromaHoopSize = 10;
  _ChromaHoopCaliber = 1.5f;
  _ChromaHoopProportion = 0;
  _ChromaHoopRotate = 0;
  _CHHoopR = _CHHoopG = _CHHoopB = 255;
  _ChromaHoopRainbow = 0;
  _ChromaSeed = 7;
  _ChromaHoopDispersion = 0;
  _ChromaHoopDispersion1 = 0;
  _Quality = 0;
}

// Light near the point at radius 60 in the direction degrees.
bool LitAt(const TestFrame& frame, float degrees, float radiusScaleY = 1) {
  const float a = degrees * 3.141592f / 180;
  const int x = static_cast<int>(kCx + 60 * std::cos(a)), y = static_cast<int>(kCy + 60 * radiusScaleY * std::sin(a));
  unsigned best = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) best = std::max(best, frame.Out(x + dx, y + dy, 0));
  return best > 40;
}

TEST(ChromaHoopTest, CompletenessSetsTheArc) {
  // 0.5 a whole circle, faded over the last quarter at each end (behind the
  // rotation); 0.3 three quarters centred on it; 0 nothing at all.
  struct {
    float completeness;
    bool at0, at90, at135, at180;
  } cases[] = {{0.5f, true, true, true, false}, {0.3f, true, true, false, false}, {0, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.completeness);
    PlainHoop(2);
    _ChromaHoopWidth = c.completeness;
    TestFrame frame(200, 200, TestFrame::kDepth8);
    frame.Bind();
    DrawChromaHoop();
    EXPECT_EQ(LitAt(frame, 0), c.at0);
    EXPECT_EQ(LitAt(frame, 90), c.at90);
    EXPECT_EQ(LitAt(frame, -90), c.at90);
    EXPECT_EQ(LitAt(frame, 135), c.at135);
    EXPECT_EQ(LitAt(frame, 180), c.at180);
    if (c.completeness == 0) {
      EXPECT_EQ(frame.LitPixels(), 0);
    }
  }
  // Rotated by 90 degrees the open side turns with it.
  PlainHoop(2);
  _ChromaHoopWidth = 0.3f;
  _ChromaHoopRotate = 90;
  TestFrame frame(200, 200, TestFrame::kDepth8);
  frame.Bind();
  DrawChromaHoop();
  EXPECT_TRUE(LitAt(frame, 90));
  EXPECT_FALSE(LitAt(frame, -90));
}

TEST(ChromaHoopTest, ProportionSqueezesTheVerticalRadius) {
  PlainHoop(2);
  _ChromaHoopProportion = 0.5f;
  TestFrame half(200, 200, TestFrame::kDepth8);
  half.Bind();
  DrawChromaHoop();
  EXPECT_TRUE(LitAt(half, 90, 0.5f));
  EXPECT_FALSE(LitAt(half, 90));
  EXPECT_TRUE(LitAt(half, 0));

  // 1 or more: every spike on the horizontal line through the light.
  PlainHoop(2);
  _ChromaHoopProportion = 1.5f;
  TestFrame flat(200, 200, TestFrame::kDepth8);
  flat.Bind();
  DrawChromaHoop();
  ASSERT_GT(flat.LitPixels(), 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (flat.Out(x, y, 0)) {
        EXPECT_LE(std::fabs(y - kCy), 6) << x << "," << y;
      }

  // A negative proportion stretches it.
  PlainHoop(2);
  _ChromaHoopDistance = 40;
  _ChromaHoopProportion = -0.5f;
  TestFrame tall(200, 200, TestFrame::kDepth8);
  tall.Bind();
  DrawChromaHoop();
  unsigned below = 0;
  for (int dy = -2; dy <= 2; ++dy) below = std::max(below, tall.Out(100, 160 + dy, 0));
  EXPECT_GT(below, 40u);  // 40 x 1.5 below the light
}

// The brightest alpha within 2 pixels of (x, y).
unsigned Near(const TestFrame& frame, int x, int y) {
  unsigned best = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) best = std::max(best, frame.Out(x + dx, y + dy, 0));
  return best;
}

TEST(ChromaHoopTest, HookTypesPlaceTheirCircle) {
  // A hoop of radius 30 around (100, 100), rotation 0. Type 2 keeps its
  // circle on the light; 3 and 6 move it by its radius along the rotation,
  // so that it runs through the light, 3 with its spikes shortest there, 6
  // longest; 7 and 6 add their reflection through the light; 5 shrinks the
  // radius towards the middle of the arc.
  struct Point {
    int x, y;
  };
  struct {
    unsigned char type;
    std::vector<Point> lit, dark;
  } cases[] = {
      {2, {{130, 100}, {100, 70}, {79, 121}}, {{160, 100}, {130, 70}}},
      {3, {{130, 70}, {130, 130}}, {{70, 100}, {70, 130}}},
      {7, {{130, 70}, {70, 130}}, {}},
      {6, {{100, 100}, {130, 130}, {70, 130}}, {{100, 140}, {100, 60}}},
      {5, {{100, 125}}, {{160, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    PlainHoop(c.type);
    _ChromaHoopDistance = 30;
    TestFrame frame(200, 200, TestFrame::kDepth8);
    frame.Bind();
    DrawChromaHoop();
    for (Point p : c.lit) EXPECT_GT(Near(frame, p.x, p.y), 40u) << p.x << "," << p.y;
    for (Point p : c.dark) EXPECT_LT(Near(frame, p.x, p.y), 20u) << p.x << "," << p.y;
  }
}

TEST(ChromaHoopTest, TheFanCrossesTheLight) {
  PlainHoop(8);
  _ChromaHoopDistance = 0;
  _ChromaHoopSize = 80;
  _ChromaHoopCaliber = 2;
  TestFrame frame(200, 200, TestFrame::kDepth8);
  frame.Bind();
  DrawChromaHoop();
  // Completeness 0.5: spikes through the light over half a turn from
  // rotate - 90 + 90, each drawn both ways, 40 out each way; the first and
  // last quarter fade in and out, so the horizontal is dark.
  EXPECT_GT(frame.Out(100, 100, 0), 0u);
  EXPECT_GT(Near(frame, 100, 75), 40u);
  EXPECT_GT(Near(frame, 100, 125), 40u);
  EXPECT_LT(frame.Out(125, 100, 0), 20u);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (frame.Out(x, y, 0)) {
        EXPECT_LE(std::hypot(x - 100.0, y - 100.0), 45) << x << "," << y;
      }
  // No completeness, no fan.
  PlainHoop(8);
  _ChromaHoopWidth = 0;
  TestFrame empty(200, 200, TestFrame::kDepth8);
  empty.Bind();
  DrawChromaHoop();
  EXPECT_EQ(empty.LitPixels(), 0);
}

// The rand() calls the hoop made after its reseed.
int CallsAfterSeed(int seed) {
  const int next = rand();
  srand(seed);
  for (int n = 0; n < 10000; ++n)
    if (rand() == next) return n;
  return -1;
}

TEST(ChromaHoopTest, CountAndRandomNumbers) {
  // The fan of completeness 1 draws one spike per count, each with its one
  // size dispersion number: trunc(3 x density), at least 50.
  for (auto [density, count] : {std::pair{10.0f, 50}, std::pair{40.0f, 120}, std::pair{16.9f, 50}}) {
    PlainHoop(8);
    _ChromaHoopWidth = 1;
    _ChromaHoopDensity = density;
    _ChromaHoopDispersion = 0.2f;
    TestFrame frame(200, 200, TestFrame::kDepth8);
    frame.Bind();
    DrawChromaHoop();
    EXPECT_EQ(CallsAfterSeed(7), count) << density;
  }
  // Both dispersions on: two numbers a spike.
  PlainHoop(8);
  _ChromaHoopWidth = 1;
  _ChromaHoopDensity = 10;
  _ChromaHoopDispersion = 0.2f;
  _ChromaHoopDispersion1 = 0.5f;
  {
    TestFrame frame(200, 200, TestFrame::kDepth8);
    frame.Bind();
    DrawChromaHoop();
    EXPECT_EQ(CallsAfterSeed(7), 100);
  }
  // Without dispersion none at all, and the same seed draws the same hoop.
  PlainHoop(4);
  TestFrame first(200, 200, TestFrame::kDepth16), second(200, 200, TestFrame::kDepth16);
  first.Bind();
  DrawChromaHoop();
  EXPECT_EQ(CallsAfterSeed(7), 0);
  _ChromaHoopDispersion = 0.3f;
  _ChromaHoopDispersion1 = 0.3f;
  first.Clear();
  DrawChromaHoop();
  srand(12345);
  rand();
  second.Bind();
  DrawChromaHoop();
  EXPECT_EQ(first.OutputElements(), second.OutputElements());
}

TEST(ChromaHoopTest, RayGaloDrawsOneSpikeAcrossItsPoint) {
  _ChromaHoopType = 1;
  _UseRainbow = 0;
  _MixMode = 3;
  _Quality = 0;
  TestFrame frame(120, 60, TestFrame::kDepth8);
  frame.Bind();
  // At 50 to the right of (20, 30): 20 long, 3 wide either side.
  RayGalo(20, 30, 20, 3, 0, 50, 255, 255, 255, 1, 1, 1);
  int minX = 999, maxX = -1, minY = 999, maxY = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x)
      if (frame.Out(x, y, 0)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_GE(minX, 59);
  EXPECT_LE(maxX, 81);
  EXPECT_GE(minY, 26);
  EXPECT_LE(maxY, 33);
  EXPECT_GT(frame.Out(70, 30, 0), 200u);
  // The rainbow is measured from the spike's inner end, except for the hook
  // type 2 and the fan, which measure from the light.
  EXPECT_NEAR(_x_0, 60, 1e-3);
  EXPECT_NEAR(_y_0, 30, 1e-3);
  EXPECT_EQ(_RayMode, 1);
  EXPECT_FLOAT_EQ(_Transparancy, 1);
  for (unsigned char type : {2, 8}) {
    _ChromaHoopType = type;
    RayGalo(20, 30, 20, 3, 0, 50, 255, 255, 255, 1, 1, 1);
    EXPECT_EQ(_x_0, 20);
    EXPECT_EQ(_y_0, 30);
  }
  _ChromaHoopType = 1;
}

}  // namespace
