// The integer RGB/HLS conversions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ColorConvert.h"

namespace {

// Checks the conversions between RGB and HLS and the HueToRGB step on known colours, over a grid
// of the RGB cube and on hues outside one turn. Hue, lightness and saturation are integers from 0
// to 240, so red, green and blue lie 80 apart on the hue circle. The tests share no state.
struct HlsCase {
  int r, g, b;
  int h, l, s;
};

TEST(ColorConvertTest, KnownColours) {
  const HlsCase cases[] = {
      {0, 0, 0, 160, 0, 0},        // black: undefined hue
      {255, 255, 255, 160, 240, 0},  // white
      {255, 0, 0, 0, 120, 240},    // red
      {0, 255, 0, 80, 120, 240},   // green
      {0, 0, 255, 160, 120, 240},  // blue
      {255, 255, 0, 40, 120, 240},   // yellow
      {128, 128, 128, 160, 120, 0},  // grey
  };
  for (const HlsCase& c : cases) {
    int h, l, s;
    RGB2HLS(c.r, c.g, c.b, h, l, s);
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
  }
  int r, g, b;
  HLS2RGB(0, 120, 240, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  // With saturation 0 the hue must not matter: each of these gives the same grey, 100 x 255 / 240
  // = 106 in integer division.
  for (int h : {0, 77, 160, 239}) {
    HLS2RGB(h, 100, 0, r, g, b);
    EXPECT_EQ(r, 100 * 255 / 240);
    EXPECT_EQ(g, r);
    EXPECT_EQ(b, r);
  }
}

// The conversion pair loses at most a little to its integer rounding.
TEST(ColorConvertTest, RoundTripStaysClose) {
  int worst = 0;
  // Steps of 5 reach 255 exactly (51 x 5), so both ends of each channel are in the grid.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        int h, l, s, r2, g2, b2;
        RGB2HLS(r, g, b, h, l, s);
        ASSERT_GE(h, 0);
        ASSERT_LE(h, 240);
        ASSERT_GE(l, 0);
        ASSERT_LE(l, 240);
        ASSERT_GE(s, 0);
        ASSERT_LE(s, 240);
        HLS2RGB(h, l, s, r2, g2, b2);
        worst = std::max({worst, std::abs(r - r2), std::abs(g - g2), std::abs(b - b2)});
      }
  EXPECT_LE(worst, 4);
}

TEST(ColorConvertTest, HueWrapsFromAnySize) {
  const int m1 = 30, m2 = 200;
  EXPECT_EQ(HueToRGB(m1, m2, -10), HueToRGB(m1, m2, 230));
  EXPECT_EQ(HueToRGB(m1, m2, 250), HueToRGB(m1, m2, 10));
  EXPECT_EQ(HueToRGB(m1, m2, 490), HueToRGB(m1, m2, 10));
  EXPECT_EQ(HueToRGB(m1, m2, -240), HueToRGB(m1, m2, 240));  // the remainder keeps the dividend's sign
  // At 10 the channel is climbing from m1 to m2, and the 20 rounds the division: 30 + 1720 / 40 =
  // 73. At 140 it is falling, with 160 - 140 = 20 to go: 30 + 3420 / 40 = 115.
  EXPECT_EQ(HueToRGB(m1, m2, 10), m1 + ((m2 - m1) * 10 + 20) / 40);
  EXPECT_EQ(HueToRGB(m1, m2, 100), m2);
  EXPECT_EQ(HueToRGB(m1, m2, 140), m1 + ((m2 - m1) * 20 + 20) / 40);
  EXPECT_EQ(HueToRGB(m1, m2, 200), m1);
  // Hues far outside 0..240, as the rainbow shading makes them.
  int r, g, b, r2, g2, b2;
  HLS2RGB(7 + 240 * 40, 150, 200, r, g, b);
  HLS2RGB(7, 150, 200, r2, g2, b2);
  EXPECT_EQ(r, r2);
  EXPECT_EQ(g, g2);
  EXPECT_EQ(b, b2);
}

}  // namespace
