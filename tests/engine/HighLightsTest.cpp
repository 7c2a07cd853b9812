// Highlight stars, their seed-derived extras and the Sheenlace spreading,
// whose rand() calls are replayed after srand rather than kept as images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "HighLights.h"
#include "RenderState.h"
#include "TestFrame.h"

// rand() is drawn before the expected value reseeds the generator.
#define EXPECT_NEXT_RAND(expected)  \
  do {                              \
    int next = rand();              \
    EXPECT_EQ(next, (expected));    \
  } while (0)

namespace {

void PlainState() {
  _MixMode = 0;
  _Quality = 0;
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _Transparancy = 1;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
}

// The value rand() gives after srand(seed) and n calls.
int RandAfter(unsigned seed, int n) {
  srand(seed);
  for (int k = 0; k < n; ++k) rand();
  return rand();
}

TEST(HighLighStarTest, FractionalCountAddsOneRay) {
  PlainState();
  TestFrame frame(100, 100, TestFrame::kDepth8);
  frame.Bind();
  HighLighStar(1, 50, 50, 30, 4, 0, 4.5f, 255, 255, 255, 1);
  EXPECT_EQ(_RRayType, 2);
  auto litAt = [&](double degrees) {
    double a = degrees * 3.141592653589793 / 180;  // angle 0 points down, 90 left
    return frame.Out(int(std::lround(50 - 12 * std::sin(a))), int(std::lround(50 + 12 * std::cos(a))), 0) != 0;
  };
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(litAt(80.0 * k)) << k;
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(litAt(80.0 * k + 40)) << k;
  EXPECT_FALSE(litAt(340));  // between the fifth ray and the first
}

TEST(HighLighStarTest, UnknownTypesDrawNoRays) {
  PlainState();
  TestFrame frame(60, 60, TestFrame::kDepth8);
  frame.Bind();
  for (unsigned char type : {0, 6, 11}) HighLighStar(type, 30, 30, 20, 4, 0, 6, 255, 255, 255, 1);
  HighLighStar(2, 30, 30, 20, 4, 0, 0, 255, 255, 255, 1);
  HighLighStar(2, 30, 30, 0, 4, 0, 6, 255, 255, 255, 1);
  EXPECT_EQ(frame.LitPixels(), 0);
}

TEST(AddElementsTest, SeedHashWrapsIn32Bits) {
  struct Case {
    int seed, k, h;
  } cases[] = {
      {131, 34334, 754},
      {-5, 1234, -1170},
      {2000000, 45134, -216},    // 9.0e10 wraps to 73686784
      {2000000, 1234, -2296},    // wraps negative: the remainder keeps the sign
      {123456789, 343457, -2835},
  };
  for (const Case& c : cases) EXPECT_EQ(SeedHash(c.seed, c.k), c.h) << c.seed << " x " << c.k;
}

TEST(AddElementsTest, RandomRingTypeFromTheSeed) {
  PlainState();
  _AddGaloType = 1;
  _AddRingType = 5;
  _AddRingSize = 1;
  _AddRingValue = 1;
  _AddVolumeDisp = _AddSizeDisp = _AddColorDisp = 0;
  _HLAddMode = 1;
  // 6259 x 343457 wraps negative, remainder -2 by 3: type 0, no ring.
  TestFrame none(60, 60, TestFrame::kDepth8);
  none.Bind();
  AddElements(30, 30, 40, 0, 0, 255, 255, 255, 1, 6259);
  EXPECT_EQ(none.LitPixels(), 0);
  TestFrame ring(60, 60, TestFrame::kDepth8);
  ring.Bind();
  AddElements(30, 30, 40, 0, 0, 255, 255, 255, 1, 1);  // type 4, the rainbow blink
  EXPECT_GT(ring.LitPixels(), 100);
  EXPECT_FLOAT_EQ(_Rainbow, -250);
  EXPECT_EQ(_MixMode, 0);
}

TEST(AddElementsTest, HaloColourFromTheSeedClamped) {
  PlainState();
  _AddGaloType = 2;
  _AddGaloSize = 1;
  _AddGaloValue = 1;
  _AddRingType = 1;
  _AddColorDisp = 1;
  _AddVolumeDisp = _AddSizeDisp = 0;
  _HLColorRainbow = 0;
  _HLAddMode = 1;  // over: the pixel takes the colour
  TestFrame frame(60, 60, TestFrame::kDepth8);
  frame.Bind();
  const int seed = 2000000;
  AddElements(30, 30, 20, 0, 0, 100, 100, 100, 1, seed);
  auto expected = [&](int k) {
    float c = SeedHash(seed, k) * 0.255f * 1 + 100;
    return unsigned(c < 0 ? 0 : (c > 255 ? 255 : c));
  };
  EXPECT_EQ(frame.Out(30, 30, 1), 0u);  // -2296 x 0.255 + 100 clamps at 0
  EXPECT_EQ(frame.Out(30, 30, 1), expected(1234));
  EXPECT_EQ(frame.Out(30, 30, 2), expected(3234));
  EXPECT_EQ(frame.Out(30, 30, 3), expected(12234));
  EXPECT_EQ(_GaloType, 2);
}

class SpreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlainState();
    _HLDensity = 0.5f;  // four cells, one in each quadrant
    _HLType = 0;        // no rays: the count below is the spreading's own
    _HLSize = 4;
    _HLWidth = 1;
    _HLCount = 4;
    _HLValue = 1;
    _HLSizeDepend = 0;
    _HLSizeDispersion = _HLCountDispersion = _HLAngleDispersion = 0;
    _HLColorType = 1;
    _HLR = _HLG = _HLB = 255;
    _HLColorDispersion = _HLColorRainbow = _HLColorBright = 0;
    _HLColorColority = 1;
    _HLColorColority1 = 0;
    _HLAddMode = 1;
    _AddGaloType = _AddRingType = 1;
    _PlaceJitterType = 1;
    _PlaceJitterAmp = 0;
    _SizeJitterAmp = _AngleJitterAmp = _ValueJitterAmp = _ColorJitterAmp = 0;
    _AngleJitterType = 1;
    _time = 0;
    mask_.assign(static_cast<size_t>(frame_.Width()) * frame_.Height(), 1.0f);
    _bytemask = mask_.data();
    frame_.Bind();
  }
  void TearDown() override { _bytemask = nullptr; }

  // Mask value m in the quadrant (qx, qy) of the frame, 0 elsewhere.
  void MaskOnlyQuadrant(int qx, int qy, float m) {
    for (int y = 0; y < frame_.Height(); ++y)
      for (int x = 0; x < frame_.Width(); ++x)
        mask_[y * frame_.Width() + x] = (x / 10 == qx && y / 10 == qy) ? m : 0.0f;
  }

  TestFrame frame_{20, 20, TestFrame::kDepth8};
  std::vector<float> mask_;
};

// Per cell: two jitters, then two offsets without place jitter; per drawn
// cell: size, count, angle, three colours, value and the extras' seed.
TEST_F(SpreadTest, RandCallsPerCell) {
  srand(17);
  SpreadHighLights();
  EXPECT_NEXT_RAND(RandAfter(17, 4 * 12));

  MaskOnlyQuadrant(0, 0, 1);
  srand(17);
  SpreadHighLights();
  EXPECT_NEXT_RAND(RandAfter(17, 12 + 3 * 4));

  MaskOnlyQuadrant(5, 5, 1);  // nowhere
  srand(17);
  SpreadHighLights();
  EXPECT_NEXT_RAND(RandAfter(17, 4 * 4));
  EXPECT_EQ(frame_.LitPixels(), 0);

  _PlaceJitterType = 2;  // with place jitter only the two jitters
  _PlaceJitterAmp = 0.01f;
  srand(17);
  SpreadHighLights();
  EXPECT_NEXT_RAND(RandAfter(17, 4 * 2));
}

TEST_F(SpreadTest, RandomShapeSpendsOneMore) {
  _HLType = 11;
  srand(5);
  SpreadHighLights();
  EXPECT_NEXT_RAND(RandAfter(5, 4 * 13));
  EXPECT_GT(frame_.LitPixels(), 0);
}

TEST_F(SpreadTest, PlacedByTheCellsOwnOffsets) {
  _HLDensity = 1;  // one cell at (0, 0)
  _HLType = 8;     // a chromatic halo of diameter 4 at the highlight's point
  _GaloSize = 1;
  TestFrame big(100, 100, TestFrame::kDepth8);
  mask_.assign(100 * 100, 1.0f);
  _bytemask = mask_.data();
  big.Bind();
  srand(23);
  int r[4];
  for (int& v : r) v = rand();
  const double px = (0.5 + (r[2] % 1000) / 2000.0) * 100, py = (0.5 + (r[3] % 1000) / 2000.0) * 100;
  srand(23);
  SpreadHighLights();
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (big.Out(x, y, 0)) sx += x, sy += y, ++n;
  ASSERT_GT(n, 0);
  EXPECT_NEAR(sx / n, px - 0.5, 1.0);
  EXPECT_NEAR(sy / n, py - 0.5, 1.0);
}

TEST_F(SpreadTest, DensityIsFlooredInPlaceAndNoMaskDrawsNothing) {
  _HLDensity = 0.001f;
  _HLColorRainbow = 40;
  _bytemask = nullptr;
  srand(2);
  SpreadHighLights();
  EXPECT_FLOAT_EQ(_HLDensity, 0.005f);
  EXPECT_FLOAT_EQ(_Rainbow, 40);
  EXPECT_EQ(_UseRainbow, 1);
  EXPECT_NEXT_RAND(RandAfter(2, 0));
  EXPECT_EQ(frame_.LitPixels(), 0);
}

TEST_F(SpreadTest, SizeAndWidthFollowTheMask) {
  // A mask of 0.25 gives a quarter of the size: a star of size 2 instead of 8.
  _HLDensity = 1;
  _HLType = 6;
  _HLSize = 8;
  _HLSizeDepend = 1;
  TestFrame big(100, 100, TestFrame::kDepth8);
  mask_.assign(100 * 100, 0.25f);
  _bytemask = mask_.data();
  big.Bind();
  srand(9);
  SpreadHighLights();
  int quarter = big.LitPixels();
  TestFrame full(100, 100, TestFrame::kDepth8);
  mask_.assign(100 * 100, 1.0f);
  full.Bind();
  srand(9);
  SpreadHighLights();
  EXPECT_GT(quarter, 0);
  EXPECT_LT(quarter * 8, full.LitPixels());
}

}  // namespace
