// The ray rainbow of every profile, computed here from its table: the
// offsets o and o2 on either side of the amount 2500, S', L' and H' per
// profile with their clamps, and profile 1's dimming by the new colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ColorConvert.h"
#include "PluginVariant.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

// Every ray runs from (10, 10) straight down, 10 long, half width 4 (a
// triangle's base, or both ends of a quad), so that for a pixel (x, y):
// along d0 = |y - 10| / 10, across the axis |x - 10| / 4, from the edge of
// vertices 0 and 1 |x - 14| / 4 and from that of 2 and 3 |x - 6| / 4; the
// light centre (10, 15) gives d2 = |y - 15| / 10.
constexpr float kX = 10, kY = 10, kLength = 10, kHalf = 4, kCentreX = 10, kCentreY = 15;
constexpr int kH = 30, kL = 200, kS = 90;  // the HLS base of the ray's colour

struct Pixel {
  int x, y;
};

// The profile and the rainbow's colour of one pixel by the tables; without
// the rainbow the current colour (r, g, b) stays.
struct Expected {
  bool written;
  unsigned alpha;
  int r, g, b;
};

Expected Shade(unsigned char mode, bool rainbowOn, float rainbow, bool edgeOfVertices01, float transparency, Pixel at,
               int r = 0, int g = 0, int b = 0) {
  const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
  const float d0 = std::fabs(y - kY) / kLength;
  const float axis = std::fabs(x - kX) / kHalf;
  const float edge01 = std::fabs(x - (kX + kHalf)) / kHalf, edge23 = std::fabs(x - (kX - kHalf)) / kHalf;
  const float d1 = mode == 3 ? (edgeOfVertices01 ? edge01 : edge23) : axis;
  const float d2 = std::fabs(y - kCentreY) / kLength;
  const float e = edge01;  // profile 21 with side set
  const float f = (1 - 0.8f * d0) * (1 - 0.8f * d0);
  float p = 0;
  switch (mode) {
    case 0: {
      const float t = d1 * (0.9f * d0 + 1), q = t * t > 1 ? 0 : 1 - t * t;
      p = q * q * f;
      break;
    }
    case 1: p = 1 - 2 * (d0 * d0 + d1 * d1); break;
    case 2:
    case 4: p = std::sqrt(0.5f * d1 + f + 0.25f) * f; break;
    case 3: p = std::clamp((d1 * d1 + f * f - 0.1f) * f, 0.0f, 1.0f); break;
    case 20:
    case 21: p = std::sqrt(std::max(0.0f, 1 - d1)) * (f + 0.75f); break;
  }
  Expected out{false, 0, r, g, b};
  if (!rainbowOn) {
    const float w = std::clamp(p * transparency, 0.0f, 1.0f);
    out.written = w * 255 > 0;
    out.alpha = static_cast<unsigned>(w * 255.0f);
    return out;
  }
  const float A = std::fabs(rainbow), R = rainbow;
  const double o = A / 5000.0 > 0.5 ? 0 : 0.5 - A / 5000.0;
  const double o2 = A / 5000.0 > 0.5 ? 0.25 : 0.75 - A / 5000.0;
  const float along = std::max(0.0f, static_cast<float>(d0 - o));
  float S = 0, L = 0, H = 0;
  switch (mode) {
    case 0: S = kS + 2 * along * A, L = kL - 4 * along * along * A, H = kH + R * along * along; break;
    case 1:
    case 4: S = kS + 5 * d2 * A, L = kL - 0.5f * d2 * A, H = kH + R * d2; break;
    case 2: S = kS + 5 * along * A, L = kL - 0.5f * along * along * A, H = kH + R * along * along; break;
    case 3: S = kS + 2 * along * A, L = kL - 4 * along * A, H = kH + R * along; break;
    case 20:
    case 21: {
      const float s = std::max(0.0f, static_cast<float>(std::sqrt(mode == 20 ? d1 : e) - o2));
      S = kS + 0.5f * s * A, L = kL - 2.5f * s * s * A, H = kH + 0.5f * R * s * s;
      break;
    }
  }
  S = std::min(S, 240.0f);
  L = std::max(L, 120.0f);
  HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), out.r, out.g, out.b);
  if (mode == 1) {
    const int m = std::max(std::abs(out.r - out.b), out.g);
    p *= std::min(1.0f, (m / 255.0f + 1) * 0.5f);
  }
  const float w = std::clamp(p * transparency, 0.0f, 1.0f);
  out.written = w * 255 > 0;
  out.alpha = static_cast<unsigned>(w * 255.0f);
  return out;
}

TEST(RayRainbowTest, EveryProfileAtSeveralAmounts) {
  const unsigned char modes[] = {0, 1, 2, 3, 4, 20, 21};
  // Either side of 2500, where the offsets stop shrinking, and both signs.
  const float amounts[] = {40, -90, 250, -250, 1500, 2250, 2600, -4000};
  const Pixel pixels[] = {{11, 13}, {10, 16}, {11, 17}, {9, 19}, {12, 12}, {7, 15}, {13, 18}};
  int written = 0;
  for (unsigned char mode : modes)
    for (float amount : amounts) {
      SCOPED_TRACE(testing::Message() << "profile " << int(mode) << " amount " << amount);
      TestFrame frame(30, 30, TestFrame::kDepth8);
      frame.Bind();
      _MixMode = 0;  // over an empty pixel: the colour itself, alpha the intensity
      _Quality = 0;
      _UseRainbow = 1;
      _Rainbow = amount;
      _Transparancy = 0.8f;
      _RayMode = mode;
      _x_0 = kCentreX;
      _y_0 = kCentreY;
      VectorRay ray;
      ray.side = 1;
      // Profile 3 measures from the edge of vertices 0 and 1 when the
      // particle's random number is above 0.5 (Meteorine's form), or when the
      // next rand() is odd (the other plug-ins').
      _Rand = amount > 0 ? 0.7f : 0.2f;
      srand(static_cast<unsigned>(amount + 9000));
      const bool edge01 = _PluginVariant.quadEdgeByRand ? _Rand > 0.5f : rand() % 2 != 0;
      srand(static_cast<unsigned>(amount + 9000));
      if (mode <= 1)
        ray.Construct(kLength, kHalf, 0, kX, kY);
      else
        ray.Construct4(kLength, kHalf, kHalf, 0, kX, kY);
      for (const Pixel& at : pixels) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
        pH = kH, pL = kL, pS = kS;
        ray.SetGetPixel(at.x, at.y, 255);
        const Expected e = Shade(mode, true, amount, edge01, 0.8f, at);
        if (!e.written) {
          EXPECT_EQ(frame.Out(at.x, at.y, 0), 0u);
          continue;
        }
        ++written;
        EXPECT_EQ(frame.Out(at.x, at.y, 0), e.alpha);
        EXPECT_EQ(frame.Out(at.x, at.y, 1), unsigned(e.r));
        EXPECT_EQ(frame.Out(at.x, at.y, 2), unsigned(e.g));
        EXPECT_EQ(frame.Out(at.x, at.y, 3), unsigned(e.b));
        // The colour of the pixel is left as the current colour.
        EXPECT_EQ(pR, e.r);
        EXPECT_EQ(pB, e.b);
      }
    }
  EXPECT_GT(written, 200);
}

// Without the rainbow the colour stays and profile 1 is not dimmed by it.
TEST(RayRainbowTest, WithoutTheRainbowTheColourStays) {
  for (unsigned char mode : {0, 1, 2, 3, 4, 20, 21}) {
    SCOPED_TRACE(int(mode));
    TestFrame frame(30, 30, TestFrame::kDepth8);
    frame.Bind();
    _MixMode = 0;
    _Quality = 0;
    _UseRainbow = 0;
    _Rainbow = 900;
    _Transparancy = 0.8f;
    _RayMode = mode;
    _Rand = 0.7f;
    _x_0 = kCentreX;
    _y_0 = kCentreY;
    VectorRay ray;
    ray.side = 1;
    srand(1);
    const bool edge01 = _PluginVariant.quadEdgeByRand ? _Rand > 0.5f : rand() % 2 != 0;
    srand(1);
    if (mode <= 1)
      ray.Construct(kLength, kHalf, 0, kX, kY);
    else
      ray.Construct4(kLength, kHalf, kHalf, 0, kX, kY);
    pR = 200, pG = 40, pB = 180;
    ray.SetGetPixel(11, 13, 255);
    const Expected e = Shade(mode, false, 0, edge01, 0.8f, {11, 13}, 200, 40, 180);
    ASSERT_TRUE(e.written);
    EXPECT_EQ(frame.Out(11, 13, 0), e.alpha);
    EXPECT_EQ(frame.Out(11, 13, 1), 200u);
    EXPECT_EQ(frame.Out(11, 13, 2), 40u);
    EXPECT_EQ(frame.Out(11, 13, 3), 180u);
  }
}

// Draw converts the colour to the HLS base the rainbow shifts.
TEST(RayRainbowTest, DrawTakesItsHlsBaseFromTheColour) {
  TestFrame frame(30, 30, TestFrame::kDepth8);
  frame.Bind();
  _MixMode = 0;
  _Quality = 0;
  _UseRainbow = 1;
  _Rainbow = 700;
  _Transparancy = 1;
  _RayMode = 2;
  VectorRay ray;
  ray.Construct4(kLength, kHalf, kHalf, 0, kX, kY);
  ray.Draw(40, 160, 220);
  int h, l, s;
  RGB2HLS(40, 160, 220, h, l, s);
  EXPECT_EQ(pH, h);
  EXPECT_EQ(pL, l);
  EXPECT_EQ(pS, s);
  EXPECT_EQ(pR0, 40);
  EXPECT_EQ(pG0, 160);
  EXPECT_EQ(pB0, 220);
}

}  // namespace
