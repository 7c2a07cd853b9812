// The primitives shade only the pixels inside the frame. Drawn into a small
// frame that cuts a shape on every side, they must give the pixels of the
// same shape drawn whole into a big frame, and leave the same colour (and
// glint rainbow) behind.
#include <gtest/gtest.h>

#include <functional>

#include "PixelSink.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

struct After {
  int r, g, b;
  float rainbow;
};

// draw(dx, dy) draws the shape moved by (dx, dy); moves are by whole pixels
// on coordinates that stay exact, so both draws compute the same values.
// The small frame shows the big one from (ox, oy) on.
void ExpectClippedMatchesWhole(const char* what, TestFrame::Depth depth, const std::function<void(float, float)>& draw,
                               int ox = 78, int oy = 80) {
  TestFrame whole(200, 200, depth);
  whole.Bind();
  draw(0, 0);
  const After big{pR, pG, pB, _Rainbow};
  ASSERT_GT(whole.LitPixels(), 0) << what;

  TestFrame part(24, 30, depth, 3);
  part.Bind();
  draw(-ox, -oy);
  const After small{pR, pG, pB, _Rainbow};
  // Column 0 and row 0 are left out: truncation toward zero sends the
  // pixels from -1 to 1 there, twice the share of any other pixel.
  int lit = 0, mismatches = 0;
  for (int y = 1; y < part.Height(); ++y)
    for (int x = 1; x < part.Width(); ++x)
      for (int c = 0; c < 4; ++c) {
        lit += c == 0 && part.Out(x, y, 0) != 0;
        mismatches += part.Out(x, y, c) != whole.Out(x + ox, y + oy, c);
      }
  EXPECT_GT(lit, 0) << what;
  EXPECT_EQ(mismatches, 0) << what;
  EXPECT_TRUE(part.PaddingUntouched()) << what;
  EXPECT_EQ(small.r, big.r) << what;
  EXPECT_EQ(small.g, big.g) << what;
  EXPECT_EQ(small.b, big.b) << what;
  EXPECT_EQ(small.rainbow, big.rainbow) << what;
}

void RainbowState(float rainbow) {
  _MixMode = 21;
  _UseRainbow = 1;
  _Rainbow = rainbow;
  _Transparancy = 1;
  _moire = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
  _SpreadParam = 0.3f;
}

TEST(ClippingTest, RaysAboveBelowAndBesideTheFrame) {
  for (auto depth : {TestFrame::kDepth8, TestFrame::kDepth16})
    for (unsigned char quality : {0, 1})
      for (unsigned char mode : {0, 1, 2, 3, 20, 21}) {
        RainbowState(300);
        _Quality = quality;
        _RayMode = mode;
        _Rand = 0.2f;
        ExpectClippedMatchesWhole("ray", depth, [&](float dx, float dy) {
          // Straight down, its edges moving by 1/4 or 1/2 per row: exact
          // arithmetic. The small frame cuts it above, below, left and right.
          _x_0 = 60 + dx;
          _y_0 = 70 + dy;
          VectorRay ray;
          ray.side = 1;
          if (mode == 0 || mode == 1)
            ray.Construct(48, 24, 0, 90 + dx, 64 + dy);
          else
            ray.Construct4(48, 6, 18, 0, 90 + dx, 64 + dy);
          ray.Draw(250, 120, 30);
        });
      }
}

TEST(ClippingTest, RadialShapes) {
  for (auto depth : {TestFrame::kDepth8, TestFrame::kDepth16}) {
    for (unsigned char galoType : {2, 3, 4})
      for (int pattern : {1, 2, 5}) {
        RainbowState(-120);
        _GaloMoireParam = pattern == 1 ? 0 : 0.5f;
        _GaloPatternType = static_cast<unsigned char>(pattern);
        _moire = 0.5f;
        _GaloSize = 1.3f;
        ExpectClippedMatchesWhole("halo", depth, [&](float dx, float dy) {
          DrawGalo01(91.25f + dx, 93.5f + dy, 70, 200, 90, 40, 0.9f, pattern, galoType);
        });
      }
    for (unsigned char type : {0, 2, 4, 5, 6, 7, 8, 30}) {
      RainbowState(-80);
      _moire = type == 4 ? 0.4f : 0;
      _AngleDirect = 200;
      _AngleComplete = 120;
      _AngleAlias = 40;
      ExpectClippedMatchesWhole("glint", depth, [&](float dx, float dy) {
        DrawBlic(92.5f + dx, 95.75f + dy, 64, 60, 200, 120, 0.95f, type, 0.2f);
      });
    }
    for (int pattern : {1, 3}) {
      RainbowState(150);
      _GaloPatternType = static_cast<unsigned char>(pattern);
      _GaloMoireParam = -0.5f;
      _moire = 0.75f;
      // The star's square must not start left of or above the frame: its
      // fraction of a negative corner is negative and shifts the star. So
      // it is cut on the right and below.
      ExpectClippedMatchesWhole(
          "star", depth,
          [&](float dx, float dy) { DrawHiLightStar(30, 86.5f + dx, 92.25f + dy, 0.3f, 255, 200, 100, 1); }, 56,
          62);
    }
  }
}

}  // namespace
