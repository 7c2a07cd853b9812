// The further primitives, each against what its row fixes: when it draws
// nothing, what it hands to the main primitives, and the shape of what it
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ColorConvert.h"
#include "Primitives.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"

namespace {

// "Over" with the rainbow and patterns off: on a cleared frame a pixel's
// alpha reads the largest intensity written to it.
void PlainState() {
  _MixMode = 0;
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
  _Quality = 1;
  _Transparancy = 1;
}

std::vector<unsigned> Pixels(const TestFrame& frame) { return frame.OutputElements(); }

TEST(StarTest, NothingWithoutCountSizeOrWidth) {
  PlainState();
  TestFrame frame(96, 96, TestFrame::kDepth8);
  frame.Bind();
  DrawStar(48, 48, 30, 6, 0, 0, 255, 255, 255, 1);
  DrawStar(48, 48, 0, 6, 0, 4, 255, 255, 255, 1);
  DrawStar(48, 48, 30, 0, 0, 4, 255, 255, 255, 1);
  Star star;
  star.Construct(30, 6, 0, 48, 48, -1);
  star.Draw(255, 255, 255, 1);
  EXPECT_EQ(frame.LitPixels(), 0);
}

TEST(StarTest, ConstructStoresItsValuesAndDrawStarIsOneOnTheStack) {
  Star star;
  star.Construct(30, 6, 15, 40.5f, 41.5f, 5);
  EXPECT_EQ(star.size, 30);
  EXPECT_EQ(star.width, 6);
  EXPECT_EQ(star.angle, 15);
  EXPECT_EQ(star.x, 40.5f);
  EXPECT_EQ(star.y, 41.5f);
  EXPECT_EQ(star.count, 5);

  PlainState();
  TestFrame a(128, 128, TestFrame::kDepth8), b(128, 128, TestFrame::kDepth8);
  a.Bind();
  DrawStar(64, 60, 30, 6, 15, 5, 250, 200, 120, 0.8f);
  EXPECT_EQ(_MixMode, 1);  // the halo comes last, added
  PlainState();
  b.Bind();
  Star own;
  own.Construct(30, 6, 15, 64, 60, 5);
  own.Draw(250, 200, 120, 0.8f);
  EXPECT_EQ(Pixels(a), Pixels(b));
  // Spikes, rays, a star and a halo round the centre.
  int beyond = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) beyond += std::hypot(x - 64, y - 60) > 20 && a.Out(x, y, 0) > 0;
  EXPECT_GT(beyond, 200);
  EXPECT_GT(a.Out(64, 60, 0), 200u);
}

TEST(FlashTest, DrawsTheFourPointedStarOfItsGlobalsAtTheLightWhenSet) {
  PlainState();
  TestFrame a(96, 96, TestFrame::kDepth8), b(96, 96, TestFrame::kDepth8);
  a.Bind();
  _Left = 40, _Top = 50;
  _FlashSize = 30, _FlashAngle = 45, _FlashValue = 0.9f;
  _FlashR = 255, _FlashG = 180, _FlashB = 60;
  _FlashUse = 0;
  DrawFlash();
  EXPECT_EQ(a.LitPixels(), 0);
  _FlashUse = 1;
  DrawFlash();
  EXPECT_EQ(_MixMode, 1);
  b.Bind();
  DrawHiLightStar(30, 40, 50, 45 * 3.141592f / 180, 255, 180, 60, 0.9f);
  EXPECT_GT(a.LitPixels(), 0);
  EXPECT_EQ(Pixels(a), Pixels(b));
  _FlashUse = 0;
}

TEST(RingTest, ACircleOfFullCoverageBetweenItsEdgesFadingOverTwoPixels) {
  PlainState();
  TestFrame frame(128, 128, TestFrame::kDepth8);
  frame.Bind();
  DrawRing(64, 64, 0, 5, 255, 255, 255, 1, 1);
  EXPECT_EQ(frame.LitPixels(), 0);
  DrawRing(64, 64, 40, 10, 255, 255, 255, 0.5f, 1);
  EXPECT_EQ(_UseRainbow, 0);  // no rainbow asked
  EXPECT_EQ(_GaloMoireParam, 0.5f);
  EXPECT_EQ(_Transparancy, 0.5f);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const double d = std::hypot(x - 64, y - 64);
      const unsigned a = frame.Out(x, y, 0);
      if (d < 30 - 2.5 || d > 40 + 2.5) {
        ASSERT_EQ(a, 0u) << x << "," << y;
      }
      if (d > 31.5 && d < 39) {
        ASSERT_EQ(a, 127u) << x << "," << y;  // 255 x 0.5
      }
    }
  // Past the outer edge the coverage is 1 - (d - radius) / 2.
  EXPECT_NEAR(frame.Out(64 + 41, 64, 0), 255 * 0.5 * 0.5, 1);
  _Rainbow = 40;
  DrawRing(64, 64, 20, 4, 200, 100, 50, 1, 0);
  EXPECT_EQ(_UseRainbow, 1);
  _Rainbow = 0;
  _UseRainbow = 0;
}

TEST(SimpleRayTest, DrawRayVectIsAWhiteQuadOfProfileTwo) {
  PlainState();
  TestFrame a(96, 96, TestFrame::kDepth8), b(96, 96, TestFrame::kDepth8);
  a.Bind();
  DrawRayVect(7, 48, 10, 0, 4, 30);
  DrawRayVect(7, 48, 10, 60, 0, 30);
  EXPECT_EQ(a.LitPixels(), 0);
  DrawRayVect(7, 48, 10, 60, 4, 30);
  EXPECT_EQ(_RayMode, 2);
  b.Bind();
  _RayMode = 2;
  VectorRay ray;
  ray.Construct4(60, 4, 5, 30, 48, 10);
  ray.Draw(255, 255, 255);
  EXPECT_GT(a.LitPixels(), 50);
  EXPECT_EQ(Pixels(a), Pixels(b));
}

TEST(SimpleRayTest, DrawRayIsMirroredAboutItsAxisAndTapersAtItsEnd) {
  PlainState();
  TestFrame frame(128, 64, TestFrame::kDepth8);
  frame.Bind();
  DrawRay(10, 32, 100, 0, 0, 255, 255, 255);
  DrawRay(10, 32, 0, 10, 0, 255, 255, 255);
  EXPECT_EQ(frame.LitPixels(), 0);
  DrawRay(10, 32, 100, 8, 0, 255, 255, 255);  // half width 8 pixels
  for (int x = 10; x <= 110; ++x)
    for (int u = 1; u <= 10; ++u) ASSERT_EQ(frame.Out(x, 32 + u, 0), frame.Out(x, 32 - u, 0)) << x << "," << u;
  EXPECT_GT(frame.Out(60, 32, 0), frame.Out(105, 32, 0));  // the last 15 % taper
  EXPECT_GT(frame.Out(60, 32, 0), frame.Out(60, 38, 0));   // and across
  EXPECT_EQ(frame.Out(60, 32 + 9, 0), 0u);                 // nothing past the width
  EXPECT_GT(frame.Out(8, 32, 0), 0u);                      // it starts three pixels early
  EXPECT_EQ(frame.Out(6, 32, 0), 0u);
}

TEST(SimpleRayTest, DrawGaloIsASquareOfTheProductOfItsTwoFalloffs) {
  PlainState();
  TestFrame frame(64, 64, TestFrame::kDepth8);
  frame.Bind();
  DrawGalo(0, 1, 32, 32, 255, 255, 255);
  EXPECT_EQ(frame.LitPixels(), 0);
  DrawGalo(20, 0.8f, 32, 32, 255, 255, 255);
  // Pixel (22 + i, 22 + j) has u = (i - 10) / 10, v = (j - 10) / 10.
  EXPECT_EQ(frame.Out(32, 32, 0), static_cast<unsigned>(0.8f * 255));
  EXPECT_EQ(frame.Out(37, 32, 0), static_cast<unsigned>(0.5f * 0.8f * 255));
  EXPECT_EQ(frame.Out(37, 37, 0), static_cast<unsigned>(0.25f * 0.8f * 255));
  EXPECT_EQ(frame.Out(21, 32, 0), 0u);  // outside the square
  EXPECT_EQ(frame.Out(42, 32, 0), 0u);
}

TEST(SimpleRayTest, DrawCircleSDrawsAPixelADiscOrACircleAtValue255) {
  PlainState();
  TestFrame frame(64, 64, TestFrame::kDepth8);
  frame.Bind();
  DrawCircleS(1, 10, 10, 0.2f);
  EXPECT_EQ(frame.LitPixels(), 0);
  DrawCircleS(1, 10, 10, 1.5f);
  EXPECT_EQ(frame.LitPixels(), 1);
  EXPECT_EQ(frame.Out(10, 10, 0), 255u);
  frame.Clear();
  DrawCircleS(1, 32, 32, 9);  // radius trunc(4.5 + 0.5) = 5
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double d = std::hypot(x - 32, y - 32);
      if (d > 5.5) {
        EXPECT_EQ(frame.Out(x, y, 0), 0u) << x << "," << y;
      }
      // Eight-fold symmetric.
      EXPECT_EQ(frame.Out(x, y, 0), frame.Out(y, x, 0));
      if (x > 0) {
        EXPECT_EQ(frame.Out(x, y, 0), frame.Out(64 - x, y, 0));
      }
    }
  for (int k = 0; k <= 5; ++k) {
    EXPECT_EQ(frame.Out(32 + k, 32, 0), 255u) << k;  // every radius down to 0
    EXPECT_EQ(frame.Out(32, 32 - k, 0), 255u) << k;
  }
  frame.Clear();
  DrawCircleS(0, 32, 32, 9);  // the outline alone
  EXPECT_EQ(frame.Out(32, 32, 0), 0u);
  EXPECT_EQ(frame.Out(37, 32, 0), 255u);
}

TEST(SimpleRayTest, TheEmptyHelpersWriteNothing) {
  PlainState();
  TestFrame frame(16, 16, TestFrame::kDepth8);
  frame.Bind();
  unsigned char buffer[4] = {1, 2, 3, 4};
  DrawRaySimple(1, 8, 8, 10, 3, 0);
  DrawPixel(1, 8, 8, 255);
  SetPixelByteInBufBin(1, 1, buffer, 2, 2);
  EXPECT_EQ(frame.LitPixels(), 0);
  EXPECT_EQ(buffer[0] + buffer[1] + buffer[2] + buffer[3], 10);
  DrawPixelForCircle(3, 4);
  EXPECT_EQ(frame.Out(3, 4, 0), 255u);
  EXPECT_EQ(frame.LitPixels(), 1);
}

TEST(WideLineTest, FadesWithTheSquaredDistanceFromItsStart) {
  PlainState();
  TestFrame frame(96, 48, TestFrame::kDepth8);
  frame.Bind();
  DrawRayRhiseSharpen(10, 20, 0, 4, 0, 255, 255, 255);
  DrawRayRhiseSharpen(10, 20, 40, 0, 0, 255, 255, 255);
  EXPECT_EQ(frame.LitPixels(), 0);
  DrawRayRhiseSharpen(10, 20, 40, 4, 0, 255, 255, 255);
  EXPECT_EQ(_x_0, 10);
  EXPECT_EQ(_y_0, 20);
  EXPECT_EQ(_fulldist, 1600);
  // On the axis the coverage is 1: the value is 1 - f, f = dx^2 / 40^2.
  for (int dx : {0, 10, 20, 30}) {
    const float f = dx * dx / 1600.0f;
    EXPECT_EQ(frame.Out(10 + dx, 20, 0), static_cast<unsigned>((1 - f) * 255)) << dx;
  }
  EXPECT_EQ(frame.Out(10, 20 + 3, 0), 0u);  // half width 2
  EXPECT_EQ(frame.Out(60, 20, 0), 0u);
}

TEST(WideLineTest, TheWidthStopsAtFive) {
  PlainState();
  TestFrame a(96, 96, TestFrame::kDepth8), b(96, 96, TestFrame::kDepth8);
  a.Bind();
  DrawRayRhiseSharpen(20, 30, 50, 5, 35, 255, 255, 255);
  b.Bind();
  DrawRayRhiseSharpen(20, 30, 50, 40, 35, 255, 255, 255);
  EXPECT_GT(a.LitPixels(), 100);
  EXPECT_EQ(Pixels(a), Pixels(b));
}

TEST(WideLineTest, BeyondTheEndsTheNearerEndGivesTheCoverage) {
  struct TCase {
    float px, py;
    bool beyond;
  };
  // A segment from (10, 10) to (30, 14): x is its dominant axis.
  for (const TCase& c : {TCase{20, 40, false}, TCase{9.5f, 12, true}, TCase{30.5f, 0, true}, TCase{10, 0, false}}) {
    EXPECT_EQ(checkKonchik(c.px, c.py, 10, 10, 30, 14), c.beyond) << c.px << "," << c.py;
  }
  EXPECT_TRUE(checkKonchik(0, 35, 5, 0, 7, 30));  // y dominant
  PlainState();
  TestFrame frame(64, 64, TestFrame::kDepth8);
  frame.Bind();
  _x_0 = 10, _y_0 = 10, _fulldist = 1e6f;  // no fade to speak of
  const float a = 0, b = -20, c = 200;       // the line y = 10 from x = 10 to 30
  RenderPixelKonchikNormRastrRhise(a, b, c, 400, 20, 8, 10, 2, 10, 10, 30, 10);
  EXPECT_EQ(frame.Out(8, 10, 0), 0u);  // 2 pixels from the end, half width 2
  RenderPixelKonchikNormRastrRhise(a, b, c, 400, 20, 9, 10, 2, 10, 10, 30, 10);
  EXPECT_NEAR(frame.Out(9, 10, 0), 0.25 * 255, 1);  // (1 - 1 / 2)^2
  RenderPixelKonchikNormRastrRhise(a, b, c, 400, 20, 20, 11, 2, 10, 10, 30, 10);
  EXPECT_NEAR(frame.Out(20, 11, 0), 0.25 * 255, 1);  // beside the segment, by the line
  RenderPixelNormRastrRhise(a, b, c, 20, 25, 10.2f, 0.5f);  // a thin line: w - d
  EXPECT_NEAR(frame.Out(25, 10, 0), 0.3 * 255, 1);
  SetGetPixelRastrRhise(-1, 3, 1);  // outside: ignored
  SetGetPixelRastrRhise(64, 3, 1);
}

TEST(WideLineTest, TestRainbowWritesThreeHundredPixelsTurnedAlongTheStrip) {
  PlainState();
  TestFrame frame(320, 120, TestFrame::kDepth8);
  frame.Bind();
  _UseRainbow = 1;
  _Rainbow = 100;
  TestRainbow(200, 60, 40);
  EXPECT_EQ(frame.LitPixels(), 300);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(frame.Out(i, 100, 0), 255u) << i;
  EXPECT_EQ(frame.Out(300, 100, 0), 0u);
  // At f = 0 the colour is the base's, lit to a lightness of at least 120;
  // further on its hue has turned.
  int h, l, s, r, g, b;
  RGB2HLS(200, 60, 40, h, l, s);
  HLS2RGB(h, std::max(120, l), s, r, g, b);
  EXPECT_EQ(static_cast<int>(frame.Out(0, 100, 1)), r);
  EXPECT_EQ(static_cast<int>(frame.Out(0, 100, 2)), g);
  const float q = (2.5f / 2) * (2.5f / 2);  // f = 2.5
  int r2, g2, b2;
  HLS2RGB(static_cast<int>(h + q * 100), std::max(120, static_cast<int>(l - 4 * q * 100)),
          std::min(240, static_cast<int>(s + 2 * 2.5f * 100)), r2, g2, b2);
  EXPECT_EQ(static_cast<int>(frame.Out(250, 100, 1)), r2);
  EXPECT_EQ(static_cast<int>(frame.Out(250, 100, 3)), b2);
  _UseRainbow = 0;
  _Rainbow = 0;
}

}  // namespace
