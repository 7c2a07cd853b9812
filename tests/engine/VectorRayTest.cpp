// The ray polygon: its placement, its shading profiles and rainbow, the
// anti-aliased edges and the degenerate ray.
#include <gtest/gtest.h>

#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

void PlainState() {
  _MixMode = 3;  // add: alpha grows by the intensity, so it reads the value back
  _UseRainbow = 0;
  _Rainbow = 0;
  _Transparancy = 1;
  _Quality = 0;
  _Rand = 0;
}

TEST(VectorRayTest, AngleZeroPointsDownAndNinetyPointsLeft) {
  PlainState();
  VectorRay ray;
  _RayMode = 0;
  ray.Construct(10, 2, 0, 20, 5);
  EXPECT_NEAR(ray.Vertex(1)[0], 20, 1e-4);
  EXPECT_NEAR(ray.Vertex(1)[1], 15, 1e-4);
  ray.Construct(10, 2, 90, 20, 5);
  EXPECT_NEAR(ray.Vertex(1)[0], 10, 1e-4);
  EXPECT_NEAR(ray.Vertex(1)[1], 5, 1e-4);

  for (float angle : {0.0f, 90.0f}) {
    TestFrame frame(40, 30, TestFrame::kDepth8);
    frame.Bind();
    ray.Construct(10, 2, angle, 20, 5);
    ray.Draw(255, 255, 255);
    ASSERT_GT(frame.LitPixels(), 5);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        if (frame.Out(x, y, 0) == 0) continue;
        if (angle == 0)
          EXPECT_GE(y, 5) << x << "," << y;
        else
          EXPECT_LE(x, 20) << x << "," << y;
      }
    if (angle == 0)
      EXPECT_GT(frame.Out(20, 9, 0), 0u);
    else
      EXPECT_GT(frame.Out(16, 5, 0), 0u);
  }
}

struct ProfileCase {
  unsigned char mode;
  bool quad;
  int x, y;
  float transparency;
  unsigned alpha;  // trunc(profile x 255)
};

// A ray from (10, 10) straight down, 10 long, half width 4: a pixel's d0 is
// (y - 10) / 10 and its d1 |x - 10| / 4.
TEST(VectorRayTest, ProfileValues) {
  const ProfileCase cases[] = {
      {0, false, 10, 15, 1, 91},   // d0 0.5: (1 - 0.4)^2
      {0, false, 12, 10, 1, 143},  // d1 0.5: (1 - 0.25)^2
      {0, false, 11, 15, 1, 69},
      {1, false, 10, 10, 1, 255},
      {1, false, 10, 15, 1, 127},  // 1 - 2 (0.25)
      {1, false, 12, 10, 1, 127},
      {1, false, 10, 10, 0.5f, 127},
      {2, true, 10, 15, 1, 71},    // sqrt(0.61) x 0.36
      {2, true, 12, 10, 1, 255},   // above 1, clamped
      {4, true, 10, 15, 1, 71},
      {20, true, 10, 15, 1, 255},  // 1.11, clamped
      {20, true, 13, 10, 1, 223},  // sqrt(0.25) x 1.75
      {21, true, 13, 10, 1, 223},
      {1, false, 10, 30, 1, 0},    // far beyond the tip: negative, nothing
  };
  for (const ProfileCase& c : cases) {
    PlainState();
    TestFrame frame(40, 40, TestFrame::kDepth8);
    frame.Bind();
    _RayMode = c.mode;
    _x_0 = 10;
    _y_0 = 10;
    VectorRay ray;
    ray.side = 1;
    if (c.quad)
      ray.Construct4(10, 4, 4, 0, 10, 10);
    else
      ray.Construct(10, 4, 0, 10, 10);
    pR = pG = pB = 255;
    _Transparancy = c.transparency;
    ray.SetGetPixel(c.x, c.y, 255);
    EXPECT_EQ(frame.Out(c.x, c.y, 0), c.alpha) << "mode " << int(c.mode) << " at " << c.x << "," << c.y;
  }
}

TEST(VectorRayTest, QuadAcrossProfileIsNormalisedByTheWiderEnd) {
  PlainState();
  _RayMode = 2;
  VectorRay ray;
  ray.Construct4(20, 2, 6, 0, 20, 5);
  EXPECT_FLOAT_EQ(ray.width1, 6);
  EXPECT_FLOAT_EQ(ray.width2, 6);
  // The drawn taper is still 2 at the base and 6 at the far end.
  TestFrame frame(40, 40, TestFrame::kDepth8);
  frame.Bind();
  ray.Draw(255, 255, 255);
  auto litWidth = [&](int y) {
    int n = 0;
    for (int x = 0; x < 40; ++x) n += frame.Out(x, y, 0) != 0;
    return n;
  };
  EXPECT_LE(litWidth(6), 6);  // 2.2 each side
  EXPECT_GE(litWidth(23), 10);
}

TEST(VectorRayTest, RainbowAtZeroStillRebuildsTheColourThroughHls) {
  PlainState();
  TestFrame frame(40, 40, TestFrame::kDepth8);
  frame.Bind();
  _MixMode = 0;  // over an empty pixel stores the colour itself
  _RayMode = 2;
  _UseRainbow = 1;
  _Rainbow = 0;
  VectorRay ray;
  ray.Construct4(10, 4, 4, 0, 10, 10);
  ray.Draw(100, 20, 20);
  int h, l, s, r, g, b;
  RGB2HLS(100, 20, 20, h, l, s);
  ASSERT_LT(l, 120);
  HLS2RGB(h, 120, s, r, g, b);  // the lightness is raised to 120 at least
  EXPECT_EQ(frame.Out(10, 12, 1), unsigned(r));
  EXPECT_EQ(frame.Out(10, 12, 2), unsigned(g));
  EXPECT_EQ(frame.Out(10, 12, 3), unsigned(b));
  EXPECT_EQ(pR0, 100);
  EXPECT_EQ(pG0, 20);
}

// A negative length flips the polygon through its base: its span is empty,
// and in high quality its edge bands alone would be drawn at full strength.
TEST(VectorRayTest, RayOfLengthZeroOrBelowDrawsNothing) {
  for (float length : {0.0f, -0.5f, -12.0f, -1e6f}) {
    for (int quality : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "length " << length << " quality " << quality);
      PlainState();
      _Quality = static_cast<unsigned char>(quality);
      TestFrame frame(30, 30, TestFrame::kDepth16);
      frame.Bind();
      VectorRay ray;
      for (unsigned char mode : {0, 1, 2, 3, 20, 21}) {
        _RayMode = mode;
        ray.Construct(length, 5, 30, 15, 15);
        ray.Draw(255, 255, 255);
        ray.Construct4(length, 5, 3, 30, 15, 15);
        ray.Draw(255, 255, 255);
      }
      EXPECT_EQ(frame.LitPixels(), 0);
    }
  }
  // The same ray with the length's sign turned draws.
  PlainState();
  _Quality = 1;
  TestFrame frame(30, 30, TestFrame::kDepth16);
  frame.Bind();
  VectorRay ray;
  _RayMode = 0;
  ray.Construct(12, 5, 30, 15, 15);
  ray.Draw(255, 255, 255);
  EXPECT_GT(frame.LitPixels(), 10);
}

TEST(VectorRayTest, EdgeCoverage) {
  // The segment from (0, 0) to (10, 0), its line prepared as the fill does.
  const float a = 0, b = 0 - 10, c = 0, l2 = a * a + b * b, L = 2 * std::sqrt(l2);
  auto coverage = [&](float px, float py) {
    return VectorRay::EdgeCoverage(a, b, c, l2, L, px, py, 1.0f, 0, 0, 10, 0);
  };
  EXPECT_FLOAT_EQ(coverage(5, 1), 0.5f);   // within two pixels of the line: 1 - d / 2
  EXPECT_FLOAT_EQ(coverage(5, 2), 0.0f);
  EXPECT_FLOAT_EQ(coverage(5, 0), 1.0f);
  EXPECT_FLOAT_EQ(coverage(10.5f, 0), 0.5f);  // beyond the end: 1 - distance to it
  EXPECT_FLOAT_EQ(coverage(-0.25f, 0), 0.75f);
  EXPECT_LT(coverage(12, 0), 0.0f);
}

TEST(VectorRayTest, QualityAddsAntiAliasedBandsOnly) {
  for (auto depth : {TestFrame::kDepth8, TestFrame::kDepth16}) {
    PlainState();
    _RayMode = 2;
    VectorRay ray;
    ray.Construct4(20, 5, 5, 30, 30, 10);
    TestFrame plain(60, 60, depth), smooth(60, 60, depth);
    plain.Bind();
    ray.Draw(200, 200, 200);
    _Quality = 1;
    smooth.Bind();
    ray.Draw(200, 200, 200);
    EXPECT_GT(smooth.LitPixels(), plain.LitPixels());
    // The bands reach at most a few pixels beyond the polygon.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        if (smooth.Out(x, y, 0) == 0) continue;
        bool nearPlain = false;
        for (int dy = -3; dy <= 3 && !nearPlain; ++dy)
          for (int dx = -3; dx <= 3 && !nearPlain; ++dx) {
            int u = x + dx, v = y + dy;
            nearPlain = u >= 0 && v >= 0 && u < 60 && v < 60 && plain.Out(u, v, 0) != 0;
          }
        EXPECT_TRUE(nearPlain) << x << "," << y;
      }
  }
}

}  // namespace
