// The flare's elements drawn straight into in-memory frames: where each
// one falls, its shape and its random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChromaHoop.h"
#include "FlareRays.h"
#include "LensFlare.h"
#include "LensSpread.h"
#include "Patterns.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "platform/MemoryManager.h"

namespace {

// Every element off, the light at (60, 50), the centre point at (140, 90).
void FlareOff() {
  _GaloType = 1;
  _FasciaType = 1;
  _ShadeType = 1;
  _ApertureGleam = 0;
  _RingType = 0;
  _SpreadType = 1;
  _SpreadCount = 0;
  _CrownUse = 0;
  _CRayType = 1;
  _RRayType = 1;
  _ChromaHoopType = 1;
  _Left = 60;
  _Top = 50;
  _Left_Center = 140;
  _Top_Center = 90;
  _CommonSize = 100;
  _CommonAngle = 0;
  _Quality = 1;
  _moire = 0;
  _SpreadParam = 0;
}

struct Box {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool Empty() const { return maxX < 0; }
};

Box LitBox(const TestFrame& frame) {
  Box box;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      if (frame.Out(x, y, 0)) {
        box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
      }
  return box;
}

double Centre(int a, int b) { return (a + b) / 2.0; }

// The rand() calls made since srand(seed).
int CallsSince(int seed) {
  const int next = rand();
  srand(seed);
  for (int n = 0; n < 100000; ++n)
    if (rand() == next) return n;
  return -1;
}

// A raster of side n with every sample grey, in place of what the raster
// held, which comes back when the test is done.
class FilledRaster {
 public:
  FilledRaster(TBmpRaster& raster, int n, float grey)
      : raster_(raster), data_(raster.data), width_(raster.width), height_(raster.height) {
    raster_.data = reinterpret_cast<float*>(NewPtr(static_cast<Size>(n * n * sizeof(float))));
    raster_.width = raster_.height = n;
    std::fill(raster_.data, raster_.data + n * n, grey);
  }
  ~FilledRaster() {
    DisposePtr(reinterpret_cast<Ptr>(raster_.data));
    raster_.data = data_;
    raster_.width = width_;
    raster_.height = height_;
  }

 private:
  TBmpRaster& raster_;
  float* data_;
  int32_t width_, height_;
};

TEST(FlareComposer, EverythingOffDrawsNothing) {
  FlareOff();
  TestFrame frame(200, 150, TestFrame::kDepth8);
  frame.Bind();
  DrawFlare();
  EXPECT_EQ(frame.LitPixels(), 0);
}

TEST(FlareComposer, TheAxisPlacesRingSunshadeAndApertureGleam) {
  // Offset 0: the ring and the sunshade on the light, the aperture gleam on
  // the centre point; offset 1 the other way round.
  for (float offset : {0.0f, 1.0f}) {
    SCOPED_TRACE(offset);
    const double lightX = 60, lightY = 50, centreX = 140, centreY = 90;
    const double atX = offset == 0 ? lightX : centreX, atY = offset == 0 ? lightY : centreY;
    const double gleamX = offset == 0 ? centreX : lightX, gleamY = offset == 0 ? centreY : lightY;
    {
      FlareOff();
      _RingType = 1;
      _RingOffset = offset;
      _RingSize = 20;
      _RingValue = 1;
      _RingWidth = 5;
      _RingR = _RingG = _RingB = 255;
      _RingRainbow = 0;
      _RingMoire = 0;
      TestFrame frame(200, 150, TestFrame::kDepth8);
      frame.Bind();
      DrawFlare();
      Box box = LitBox(frame);
      ASSERT_FALSE(box.Empty());
      EXPECT_NEAR(Centre(box.minX, box.maxX), atX, 1.5);
      EXPECT_NEAR(Centre(box.minY, box.maxY), atY, 1.5);
      EXPECT_LE(box.maxX - box.minX, 41);  // diameter 2 x _RingSize
      EXPECT_EQ(frame.Out(static_cast<int>(atX), static_cast<int>(atY), 0), 0u);  // a ring, hollow
    }
    for (unsigned char type : {2, 3}) {
      FlareOff();
      _ShadeType = type;
      _ShadeOffset = offset;
      _ShadeSize = 40;
      _ShadeValue = 1;
      _ShadeMixMode = 1;
      TestFrame frame(200, 150, TestFrame::kDepth8);
      frame.Bind();
      DrawFlare();
      Box box = LitBox(frame);
      ASSERT_FALSE(box.Empty());
      EXPECT_NEAR(Centre(box.minY, box.maxY), atY, 1.5);
      // "Blind" is 1.5 times the size of "Shade".
      EXPECT_NEAR(box.maxY - box.minY + 1, type == 3 ? 60 : 40, 2);
    }
    {
      FlareOff();
      _ApertureGleam = 1;
      _ApertureGleamOffset = offset;
      _ApertureGleamSize = 30;
      _ApertureGleamValue = 1;
      TestFrame frame(200, 150, TestFrame::kDepth8);
      frame.Bind();
      DrawFlare();
      Box box = LitBox(frame);
      ASSERT_FALSE(box.Empty());
      EXPECT_NEAR(Centre(box.minX, box.maxX), gleamX, 1.5);
      EXPECT_NEAR(Centre(box.minY, box.maxY), gleamY, 1.5);
    }
  }
}

TEST(FlareComposer, TheElectricArcsAreBluish) {
  for (unsigned char type : {2, 4}) {
    FlareOff();
    _ShadeType = type;
    _ShadeOffset = 0;
    _ShadeSize = 60;
    _ShadeValue = 1;
    _ShadeMixMode = 1;
    TestFrame frame(200, 150, TestFrame::kDepth8);
    frame.Bind();
    DrawFlare();
    long red = 0, blue = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) red += frame.Out(x, y, 1), blue += frame.Out(x, y, 3);
    if (type == 4)
      EXPECT_GT(blue, red);
    else
      EXPECT_GT(red, blue);
  }
}

TEST(FlareComposer, TheHaloAroundTheLightAndItsStar) {
  FlareOff();
  _GaloType = 2;
  _GaloSize = 0.5f;  // 50 across
  _GaloValue = 1;
  _GaloR = _GaloG = _GaloB = 255;
  _GaloRainbow = 0;
  _GaloMoire = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
  TestFrame disc(200, 150, TestFrame::kDepth8);
  disc.Bind();
  DrawFlare();
  Box box = LitBox(disc);
  EXPECT_NEAR(Centre(box.minX, box.maxX), 60, 1);
  EXPECT_LE(box.maxX - box.minX + 1, 50);
  // Type 5, the four-point star, turned by _FlashAngle: its points move off
  // the axes.
  _GaloType = 5;
  _GaloSize = 0.4f;
  for (float angle : {0.0f, 45.0f}) {
    _FlashAngle = angle;
    TestFrame star(200, 150, TestFrame::kDepth8);
    star.Bind();
    DrawFlare();
    const bool onAxes = star.Out(60 + 30, 50, 0) > 0;
    const bool onDiagonal = star.Out(60 + 21, 50 + 21, 0) > 0;
    EXPECT_EQ(onAxes, angle == 0) << angle;
    EXPECT_EQ(onDiagonal, angle == 45) << angle;
  }
}

TEST(FlareComposer, TheFasciaCrossesTheLight) {
  for (unsigned char type : {2, 3}) {
    FlareOff();
    _FasciaType = type;
    _FasciaSize = 50;
    _FasciaWidth = 3;
    _FasciaValue = 1;
    _FasciaAngle = 90;  // a ray at 90 degrees runs to the left, its partner to the right
    _FasciaR = 255, _FasciaG = _FasciaB = 0;
    _FasciaRainbow = 0;
    TestFrame frame(200, 150, TestFrame::kDepth8);
    frame.Bind();
    DrawFlare();
    Box box = LitBox(frame);
    EXPECT_GE(box.minX, 60 - 52);
    EXPECT_LE(box.maxX, 60 + 52);
    EXPECT_GE(box.minY, 50 - 4);
    EXPECT_LE(box.maxY, 50 + 4);
    EXPECT_GT(frame.Out(60 - 40, 50, 0), 0u);
    EXPECT_GT(frame.Out(60 + 40, 50, 0), 0u);
    EXPECT_EQ(frame.Out(60 - 40, 50, 2), 0u);  // red alone
  }
}

// ---- Rays ----------------------------------------------------------------------------------

void RegularRaysAlone(unsigned char type, int count) {
  FlareOff();
  _RRayType = type;
  _RRayCount = count;
  _RRayValue = 1;
  _RRaySize = 40;
  _RRayWidth = 4;
  _RRayWidth1 = 2;
  _RRayAngle = 0;
  _RRayR = _RRayG = _RRayB = 255;
  _RRayRainbow = 0;
  _RRaySeed = 11;
  _RRayDispersion1 = 0.25f;
  _RRayDispersion2 = 0.2f;
}

TEST(FlareRays, RegularRaysStayWithinTheirDispersedLength) {
  for (unsigned char type : {2, 3, 4, 5, 6}) {
    SCOPED_TRACE(static_cast<int>(type));
    RegularRaysAlone(type, 6);
    TestFrame frame(200, 150, TestFrame::kDepth8);
    frame.Bind();
    RegularRays();
    ASSERT_GT(frame.LitPixels(), 50);
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x)
        if (frame.Out(x, y, 0)) {
          // Length at most 40 (1 + 0.25), the bundle's origins up to 4 / 3 off,
          // and the anti-aliased edge.
          EXPECT_LE(std::hypot(x - 60.0, y - 50.0), 50 * 1.25 + 4) << x << "," << y;
        }
  }
  // No count, no rays, whatever the type.
  for (unsigned char type : {2, 6}) {
    RegularRaysAlone(type, 0);
    TestFrame frame(200, 150, TestFrame::kDepth8);
    frame.Bind();
    RegularRays();
    EXPECT_EQ(frame.LitPixels(), 0);
  }
  RegularRaysAlone(7, 6);  // a type that draws no ray
  TestFrame none(200, 150, TestFrame::kDepth8);
  none.Bind();
  RegularRays();
  EXPECT_EQ(none.LitPixels(), 0);
}

TEST(FlareRays, RegularRaysDrawTheirNumbersInOrder) {
  TestFrame frame(200, 150, TestFrame::kDepth8);
  frame.Bind();
  // Four numbers a ray; the bundle twelve more; "Type 4" one more to pick the
  // type, and one for the edge of a quad of profile 3.
  RegularRaysAlone(2, 5);
  RegularRays();
  EXPECT_EQ(CallsSince(11), 20);
  RegularRaysAlone(6, 5);
  RegularRays();
  EXPECT_EQ(CallsSince(11), 80);
  RegularRaysAlone(5, 5);
  RegularRays();
  int expected = 0;
  srand(11);
  for (int ray = 0; ray < 5; ++ray) {
    for (int k = 0; k < 4; ++k) rand();
    const int t = rand() % 3 + 2;
    expected += 5;
    if (t == 4) rand(), ++expected;
  }
  EXPECT_EQ(CallsSince(11), expected);
}

TEST(FlareRays, ChromaRaysWithoutRadiusCrossTheLight) {
  FlareOff();
  _CRayType = 2;
  _CRayCount = 4;
  _CRayValue = 1;
  _CRaySize = 60;
  _CRayDistance = 0;
  _CRayWidth = 3;
  _CRayAngle = 45;
  _CRayR = _CRayG = _CRayB = 255;
  _CRayRainbow = 0;
  TestFrame frame(200, 150, TestFrame::kDepth8);
  frame.Bind();
  DrawChromaRays();
  EXPECT_GT(frame.Out(60 + 14, 50 + 14, 0), 0u);
  EXPECT_GT(frame.Out(60 - 14, 50 - 14, 0), 0u);
  EXPECT_GT(frame.Out(60 + 14, 50 - 14, 0), 0u);
  EXPECT_EQ(frame.Out(60 + 20, 50, 0), 0u);
  // With a radius the pairs sit on its circle along its tangents, the light
  // left dark.
  _CRayDistance = 40;
  _CRaySize = 20;
  TestFrame ring(200, 150, TestFrame::kDepth8);
  ring.Bind();
  DrawChromaRays();
  EXPECT_EQ(ring.Out(60, 50, 0), 0u);
  EXPECT_GT(ring.Out(60 + 28, 50 + 28, 0), 0u);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (ring.Out(x, y, 0)) {
        EXPECT_GE(std::hypot(x - 60.0, y - 50.0), 40 - 5) << x << "," << y;
      }
  _CRayAngle = 0;
  TestFrame square(200, 150, TestFrame::kDepth8);
  square.Bind();
  DrawChromaRays();
  EXPECT_GT(square.Out(100, 50 + 5, 0), 0u);
  EXPECT_GT(square.Out(100, 50 - 5, 0), 0u);
  EXPECT_EQ(square.Out(100 + 5, 50, 0), 0u);
  EXPECT_EQ(square.Out(100 - 5, 50, 0), 0u);
}

TEST(FlareRays, ACrownOfLowDensityStillHasFiveSpikes) {
  FlareOff();
  _CrownUse = 1;
  _CrownDensity = 0.3f;
  _CrownValue = 1;
  _CrownSize = 50;
  _CrownSharpen = 1;
  _CrownR = _CrownG = _CrownB = 255;
  _CrownRainbow = 0;
  _CrownSeed = 3;
  _CrownDispersion1 = 0;
  _CrownDispersion2 = 0;
  _Scalei = 1;
  _Left = 100;
  _Top = 75;
  TestFrame frame(200, 150, TestFrame::kDepth8);
  frame.Bind();
  DrawCrown();
  // Around a circle inside the spikes' length, five lit arcs.
  int arcs = 0;
  bool previous = false;
  for (int k = 0; k <= 720; ++k) {
    const double a = k * 3.141592653589793 / 360;
    const bool lit = frame.Out(static_cast<int>(100 + 20 * std::cos(a)), static_cast<int>(75 + 20 * std::sin(a)), 0) > 0;
    if (lit && !previous && k > 0) ++arcs;
    previous = lit;
  }
  EXPECT_EQ(arcs, 5);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (frame.Out(x, y, 0)) {
        EXPECT_LE(std::hypot(x - 100.0, y - 75.0), 52) << x << "," << y;
      }
}

// ---- Lens spread -----------------------------------------------------------------------------

void SpreadAlone(unsigned char type) {
  FlareOff();
  _SpreadType = type;
  _SpreadCount = 6;
  _SpreadScale = 1;
  _SpreadValue = 0.8f;
  _SpreadSize = 10;
  _SpreadSeed = 5;
  _SpreadDispersion = 0.2f;
  _SpreadR = _SpreadG = _SpreadB = 255;
  _SpreadColorDispersion = 0;
  _SpreadRainbow = 0;
}

TEST(LensSpread, TheGhostsLieAlongTheAxis) {
  FilledRaster romb(_RombSpread01, 100, 200), round(_RoundSpread01, 100, 200), five(_5Spread01, 200, 200);
  for (unsigned char type = 2; type <= 13; ++type) {
    SCOPED_TRACE(static_cast<int>(type));
    SpreadAlone(type);
    TestFrame frame(220, 160, TestFrame::kDepth8);
    frame.Bind();
    DrawLensesSpread();
    ASSERT_GT(frame.LitPixels(), 0);
    // Over the axis from one step (a sixth of it) to at most 2.3 steps a
    // ghost further, each ghost at most 1.3 x 1.1 x the size across.
    const double reach = 1.3 * 1.1 * 10 + 2, last = (1 + 5 * 2.3) / 6;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 220; ++x) {
        if (!frame.Out(x, y, 0)) continue;
        // Distance from the axis line, and the position along it.
        const double dx = 80, dy = 40, len = std::hypot(dx, dy);
        const double along = ((x - 60) * dx + (y - 50) * dy) / len;
        const double across = std::fabs((x - 60) * dy - (y - 50) * dx) / len;
        EXPECT_LE(across, reach) << x << "," << y;
        EXPECT_GE(along, -reach) << x << "," << y;
        EXPECT_LE(along, len * last + reach) << x << "," << y;
      }
    // With no colour dispersion and no rainbow every ghost is white.
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 220; ++x)
        if (frame.Out(x, y, 0)) {
          EXPECT_EQ(frame.Out(x, y, 1), frame.Out(x, y, 3)) << x << "," << y;
        }
  }
}

TEST(LensSpread, CountZeroOrNoTypeDrawNothing) {
  SpreadAlone(4);
  _SpreadCount = 0;
  _SpreadRainbow = 30;
  _Rainbow = 0;
  TestFrame frame(220, 160, TestFrame::kDepth8);
  frame.Bind();
  DrawLensesSpread();
  EXPECT_EQ(frame.LitPixels(), 0);
  EXPECT_EQ(_Rainbow, 0);  // nothing set at all
  _SpreadCount = 6;
  _SpreadType = 1;
  srand(77);
  DrawLensesSpread();
  EXPECT_EQ(frame.LitPixels(), 0);
  EXPECT_EQ(_Rainbow, 30);  // "None" still sets the rainbow
  EXPECT_EQ(_UseRainbow, 1);
  EXPECT_EQ(CallsSince(77), 0);  // and neither reseeds nor draws a number
}

TEST(LensSpread, TheSameSeedTheSameSpread) {
  SpreadAlone(4);
  _SpreadColorDispersion = 60;
  _SpreadRainbow = 20;
  TestFrame first(220, 160, TestFrame::kDepth16), second(220, 160, TestFrame::kDepth16);
  first.Bind();
  DrawLensesSpread();
  srand(99);
  second.Bind();
  DrawLensesSpread();
  EXPECT_EQ(first.OutputElements(), second.OutputElements());
  // Five numbers a ghost: spacing, then red, green, blue.
  EXPECT_EQ(CallsSince(5), 6 * 4);
}

TEST(LensSpread, TheBitmapShapesIntensity) {
  // A sample g of grey 128 with contrast parameter p: I = g |(g - 0.5)
  // |0.75 + p| + 0.5|, written as 255 x value x I.
  FlareOff();
  _MixMode = 3;
  _UseRainbow = 0;
  for (float p : {0.0f, 0.5f, -2.0f}) {
    _SpreadParam = p;
    FilledRaster romb(_RombSpread01, 100, 128);
    TestFrame frame(60, 60, TestFrame::kDepth8);
    frame.Bind();
    DrawRomb(30, 30, 8, 255, 255, 255, 0.7f);
    const double g = 128 / 255.0, I = g * std::fabs((g - 0.5) * std::fabs(0.75 + p) + 0.5);
    EXPECT_EQ(frame.Out(30, 30, 0), static_cast<unsigned>(static_cast<float>(255.0 * 0.7f * I))) << p;
    // The quadrant is mirrored around (x, y): 8 either way, 15 across.
    Box box = LitBox(frame);
    EXPECT_EQ(box.minX, 23);
    EXPECT_EQ(box.maxX, 37);
    EXPECT_EQ(box.minY, 23);
    EXPECT_EQ(box.maxY, 37);
  }
}

TEST(LensSpread, BitmapShapeFootprints) {
  FlareOff();
  _MixMode = 3;
  _UseRainbow = 0;
  FilledRaster romb(_RombSpread01, 100, 200), round(_RoundSpread01, 100, 200), five(_5Spread01, 200, 200);
  auto box = [](auto draw) {
    TestFrame frame(80, 80, TestFrame::kDepth8);
    frame.Bind();
    draw();
    return std::pair<Box, int>{LitBox(frame), frame.LitPixels()};
  };
  // The round ghost has radius size / 1.25: 1.2 draws nothing, 10 reaches 7.
  EXPECT_EQ(box([] { DrawRound(40, 40, 1.2f, 255, 255, 255, 1); }).second, 0);
  auto r = box([] { DrawRound(40, 40, 10, 255, 255, 255, 1); });
  EXPECT_EQ(r.first.minX, 40 - 7);
  EXPECT_EQ(r.first.maxX, 40 + 7);
  // The rhomb of size 1.2: one sample at (x, y).
  auto one = box([] { DrawRomb(40.5f, 40.5f, 1.2f, 255, 255, 255, 1); });
  EXPECT_EQ(one.second, 1);
  EXPECT_EQ(one.first.minX, 40);
  // Draw5: 2 x size across, starting half of it before (x, y).
  auto f = box([] { Draw5(40, 40, 10, 255, 255, 255, 1); });
  EXPECT_EQ(f.first.minX, 30);
  EXPECT_EQ(f.first.maxX, 49);
  EXPECT_EQ(f.second, 400);
  // No value, nothing; a shape far outside the frame, nothing either.
  EXPECT_EQ(box([] { Draw5(40, 40, 10, 255, 255, 255, 0); }).second, 0);
  EXPECT_EQ(box([] { DrawRomb(-1e6f, 40, 1e5f, 255, 255, 255, 1); }).second, 0);
  // A huge shape is cut to the frame: every pixel lit once, and quickly.
  EXPECT_EQ(box([] { DrawRomb(40, 40, 1e7f, 255, 255, 255, 1); }).second, 80 * 80);
  EXPECT_EQ(box([] { Draw5(40, 40, 1e7f, 255, 255, 255, 1); }).second, 80 * 80);
}

}  // namespace
