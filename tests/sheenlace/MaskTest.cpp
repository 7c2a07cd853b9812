// The source masks on small hand-made layers, in both depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "ColorConvert.h"
#include "Masks.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

// Checks CreateMask, which turns the bound input layer into one float per pixel in _bytemask, and
// RasterMask, which draws that buffer to the output. They work on shared globals, so a test fills
// the pixels and the _Mask settings, binds its frame, calls CreateMask and only then reads the
// result with At. Expected values are worked by hand at first; later they come from Reference, a
// plain per-pixel form of the rules that the masks must equal exactly.
class Mask : public ::testing::TestWithParam<TestFrame::Depth> {
 protected:
  // The settings are globals and outlive a test, so they are all set again here and a test changes
  // only those it is about.
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::ClearRecordedAlerts();
    _MaskType = 1;
    _MaskR = _MaskG = _MaskB = 255;
    _MaskTension = _MaskHue = _MaskLight = _MaskSaturation = 0.25f;
    _MaskHmin = _MaskLmin = _MaskSmin = 192;
    _MaskHmax = _MaskLmax = _MaskSmax = 240;
    _MaskFade = 1;
  }
  // Runs even when a failed ASSERT has left the test early. The pointer must go back to null: a
  // later test may create no mask, and its TearDown would then free the same block twice.
  void TearDown() override {
    if (_bytemask) DisposePtr(reinterpret_cast<Ptr>(_bytemask));
    _bytemask = nullptr;
    platform::FailNthAllocation(0);
    TestFrame::Unbind();
  }
  bool Deep() const { return GetParam() == TestFrame::kDepth16; }
  // An 8-bit channel value as the frame's depth holds it.
  unsigned C(unsigned v) const { return Deep() ? v * 32768 / 255 : v; }
  // The alpha fraction the mask gives that stored alpha.
  float Fraction(unsigned stored) const {
    // White is 32768 at 16 bits, so the factor is 1 / 32768: C(128) is 16448 and gives 0.50195,
    // against 128 / 255 = 0.50196 at 8 bits.
    return static_cast<float>(Deep() ? stored * 3.0517578e-05 : stored / 255.0);
  }
  float At(int x, int y) const { return _bytemask[x + _width * y]; }
};

INSTANTIATE_TEST_SUITE_P(Depths, Mask, ::testing::Values(TestFrame::kDepth8, TestFrame::kDepth16),
                         [](const auto& info) { return info.param == TestFrame::kDepth8 ? "8bit" : "16bit"; });

// A fade of 0 makes the brightness term (top / 255 - 1) * fade + 1 equal to 1 for every colour, so
// only alpha is left.
TEST_P(Mask, BrightnessWithoutFadeIsTheAlphaFraction) {
  TestFrame frame(4, 1, GetParam(), 2);
  frame.SetInPixel(0, 0, C(255), 0, 0, 0);
  frame.SetInPixel(1, 0, C(128), C(10), C(200), C(30));
  frame.SetInPixel(2, 0, 0, C(255), C(255), C(255));  // transparent white counts for nothing
  frame.SetInPixel(3, 0, C(1), C(90), 0, 0);
  frame.Bind();
  _MaskFade = 0;
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  EXPECT_FLOAT_EQ(At(0, 0), Fraction(C(255)));
  EXPECT_FLOAT_EQ(At(1, 0), Fraction(C(128)));
  EXPECT_EQ(At(2, 0), 0);
  EXPECT_FLOAT_EQ(At(3, 0), Fraction(C(1)));
}

// A fade of 1 reduces the brightness term to top / 255. The last pixel's largest channel is 102,
// and 102 / 255 = 0.4.
TEST_P(Mask, BrightnessWithFullFadeRunsFromBlackToWhite) {
  TestFrame frame(4, 1, GetParam());
  frame.SetInPixel(0, 0, C(255), 0, 0, 0);
  frame.SetInPixel(1, 0, C(255), C(255), C(255), C(255));
  frame.SetInPixel(2, 0, C(128), C(255), C(255), C(255));
  frame.SetInPixel(3, 0, C(255), C(51), C(0), C(102));  // the brightest channel counts
  frame.Bind();
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_NEAR(At(1, 0), 1, 1e-6);
  EXPECT_NEAR(At(2, 0), 128 / 255.0, 1e-4);
  EXPECT_NEAR(At(3, 0), 0.4, 1e-3);
}

// The near misses are 2 steps away, not 1, because differences are cut to whole numbers. At 16
// bits C(201) is 25828, which reads as 200.993; less 200 that truncates to 0 and would pass as
// exact. C(202) reads as 201.997 and still leaves 1.
TEST_P(Mask, ColourWithoutTensionPassesTheExactColourAlone) {
  TestFrame frame(3, 1, GetParam());
  _MaskType = 2;
  _MaskR = 40, _MaskG = 120, _MaskB = 200;
  _MaskTension = 0;
  frame.SetInPixel(0, 0, C(255), C(40), C(120), C(200));
  frame.SetInPixel(1, 0, C(255), C(40), C(120), C(202));
  frame.SetInPixel(2, 0, C(255), C(38), C(120), C(200));
  frame.Bind();
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  EXPECT_NEAR(At(0, 0), 1, 1e-6);
  EXPECT_EQ(At(1, 0), 0);
  EXPECT_EQ(At(2, 0), 0);
}

TEST_P(Mask, ColourFadesWithTheDistanceWithinTheTension) {
  TestFrame frame(3, 1, GetParam());
  _MaskType = 2;
  _MaskR = _MaskG = _MaskB = 100;
  _MaskTension = 0.5f;
  _MaskFade = 1;
  frame.SetInPixel(0, 0, C(255), C(100 + 51), C(100), C(100));  // d = 0.2
  frame.SetInPixel(1, 0, C(255), C(100 + 153), C(100), C(100));  // d = 0.6: beyond the tension
  frame.SetInPixel(2, 0, C(128), C(100 - 51), C(100), C(100));
  frame.Bind();
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  // A 16-bit channel reads a little below its 8-bit value and truncates
  // toward zero: the distance can be one step short.
  const double tolerance = Deep() ? 2 / 255.0 / 0.5 : 1e-6;
  // At 16 bits C(151) reads as 150.994, so the difference is 50 instead of 51 and the result is
  // 0.608 instead of 0.6, well inside the tolerance of about 0.016.
  EXPECT_NEAR(At(0, 0), 1 - 0.2 / 0.5, tolerance);
  EXPECT_EQ(At(1, 0), 0);
  EXPECT_NEAR(At(2, 0), (1 - 0.2 / 0.5) * 128 / 255.0, tolerance);
}

TEST_P(Mask, HueDistanceDoesNotWrapAround) {
  // Two colours of equal lightness and saturation, hues 5 and 235.
  int h5[3] = {-1}, h235[3] = {-1};
  // Only element 0 starts at -1, which marks a colour as not found yet. With one channel at 255
  // and another at 0, varying the third moves the hue alone.
  for (int g = 0; g < 256 && (h5[0] < 0 || h235[0] < 0); ++g) {
    int h, l, s;
    RGB2HLS(255, g, 0, h, l, s);
    if (h == 5) h5[0] = 255, h5[1] = g, h5[2] = 0;
    RGB2HLS(255, 0, g, h, l, s);
    if (h == 235) h235[0] = 255, h235[1] = 0, h235[2] = g;
  }
  ASSERT_GE(h5[0], 0);
  ASSERT_GE(h235[0], 0);
  TestFrame frame(2, 1, GetParam());
  _MaskType = 3;
  _MaskR = h5[0], _MaskG = h5[1], _MaskB = h5[2];
  _MaskLight = _MaskSaturation = 1;
  _MaskFade = 1;
  // 16-bit channels truncate below their 8-bit value: pick the 16-bit
  // values that read back as the same bytes.
  auto Exact = [&](int v) { return Deep() ? static_cast<unsigned>(std::ceil(v * 128.50197)) : v; };
  // C would not do here: C(255) is 32768, which reads back as 254, while Exact(255) is 32769 and
  // reads back as 255.
  frame.SetInPixel(0, 0, C(255), Exact(h235[0]), Exact(h235[1]), Exact(h235[2]));
  frame.SetInPixel(1, 0, C(255), Exact(h5[0]), Exact(h5[1]), Exact(h5[2]));
  frame.Bind();

  _MaskHue = 0.5f;  // a wrapped distance of 10 would pass, 230 does not
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_NEAR(At(1, 0), 1, 1e-6);
  DisposePtr(reinterpret_cast<Ptr>(_bytemask));

  _MaskHue = 1;
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  // Hue is one of three equally weighted terms and the other two are 0, so the result is 1 -
  // 0.9583 / 3, about 0.681.
  EXPECT_NEAR(At(0, 0), 1 - (230 / 240.0) / 3, 1e-5);
}

TEST_P(Mask, HlsRangesGiveOneAtTheBottomOfEveryRange) {
  TestFrame frame(2, 1, GetParam());
  _MaskType = 4;
  _MaskHmin = 0, _MaskHmax = 240;
  _MaskLmin = 0, _MaskLmax = 240;
  _MaskSmin = 0, _MaskSmax = 240;
  _MaskFade = 1;
  frame.SetInPixel(0, 0, C(255), 0, 0, 0);  // h 160, l 0, s 0
  frame.SetInPixel(1, 0, C(255), C(255), C(255), C(255));  // l 240
  frame.Bind();
  // Raises the lower limit to black's own hue, so that black lies at the bottom of all three
  // ranges and loses nothing.
  _MaskHmin = 160;
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  EXPECT_NEAR(At(0, 0), 1, 1e-6);
  // White sits at the top of the lightness range: a third of the fade.
  EXPECT_NEAR(At(1, 0), Deep() ? 1 - (239 / 240.0) / 3 : 1 - 1 / 3.0, 1e-5);
  DisposePtr(reinterpret_cast<Ptr>(_bytemask));

  _MaskHmin = 161;  // black's undefined hue 160 falls out of the range
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  EXPECT_EQ(At(0, 0), 0);
}

TEST_P(Mask, ContourOfAHardEdgedShapeKeepsOnlyTheFrameBorder) {
  TestFrame frame(6, 4, GetParam(), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) frame.SetInPixel(x, y, C(255), C(10), C(20), C(30));
  frame.SetInPixel(3, 3, C(128), 0, 0, 0);  // a soft edge pixel stays
  frame.Bind();
  _MaskType = 5;
  CreateMask();
  ASSERT_NE(_bytemask, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // Row 2 touches the empty row 3, yet its inner pixels are expected to be 0: a hard step from
      // opaque to clear does not count as contour. Only opaque pixels on the frame's own edge give
      // 1.
      const bool border = y < 3 && (y == 0 || x == 0 || x == 5);
      if (x == 3 && y == 3)
        EXPECT_FLOAT_EQ(At(x, y), Fraction(C(128)));
      else
        EXPECT_EQ(At(x, y), border ? 1.0f : 0.0f);
    }
}

// The input is read only inside its own size; a larger frame is 0 beyond it.
TEST_P(Mask, InputSmallerThanTheFrameIsReadOnlyInsideItself) {
  const int inW = 3, inH = 2;
  TestFrame frame(5, 4, GetParam());
  frame.Bind();
  std::vector<uint8_t> input8(static_cast<size_t>(inW) * inH * 4, 255);
  std::vector<uint16_t> input16(static_cast<size_t>(inW) * inH * 4, 32768);
  // These follow Bind so that the small input replaces the frame's own. The vectors must outlive
  // the CreateMask calls, which reach them through raw pointers.
  _widthIn = inW, _heightIn = inH;
  // This is 12 at both depths: it counts the channel values in a row, even where each takes two
  // bytes.
  _rowbytesIn = inW * 4;
  _byte0 = Deep() ? reinterpret_cast<unsigned char*>(input16.data()) : input8.data();
  _B1 = Deep() ? input16.data() : nullptr;
  for (unsigned char type = 1; type <= 5; ++type) {
    SCOPED_TRACE(static_cast<int>(type));
    _MaskType = type;
    _MaskTension = _MaskHue = _MaskLight = _MaskSaturation = 1;
    CreateMask();
    ASSERT_NE(_bytemask, nullptr);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        if (x >= inW || y >= inH) {
          EXPECT_EQ(At(x, y), 0) << x << "," << y;
        }
    if (type == 1) {
      // Shows that the input was read at all; a mask of nothing but zeros would pass the check
      // above.
      EXPECT_NEAR(At(1, 1), 1, 1e-6);
    }
    DisposePtr(reinterpret_cast<Ptr>(_bytemask));
    _bytemask = nullptr;
  }
}

TEST_P(Mask, AFailedAllocationSaysLowMemoryAndLeavesNoMask) {
  TestFrame frame(4, 4, GetParam());
  frame.Bind();
  // Set after the frame is built and bound, so that the failure falls on the mask's buffer.
  platform::FailNthAllocation(1);
  CreateMask();
  EXPECT_EQ(_bytemask, nullptr);
  ASSERT_EQ(platform::RecordedAlerts().size(), 1u);
  EXPECT_EQ(platform::RecordedAlerts()[0].message, "Low memory!");
  RasterMask();  // draws nothing without a mask
  EXPECT_EQ(frame.LitPixels(), 0);
}

TEST_P(Mask, TheMaskViewIsWhiteWithTheMaskAsAlpha) {
  TestFrame frame(3, 1, GetParam(), 3);
  frame.Bind();
  // Filling the output with 7 first shows that RasterMask also writes the pixels where the mask is
  // 0.
  for (int x = 0; x < 3; ++x) frame.SetOutPixel(x, 0, 7, 7, 7, 7);
  // Made by hand, but with NewPtr, because TearDown releases it with DisposePtr.
  _bytemask = reinterpret_cast<float*>(NewPtr(3 * sizeof(float)));
  _bytemask[0] = 0.5f;
  _bytemask[1] = 0;
  _bytemask[2] = -0.25f;  // the HLS rules can go below 0 with a strong fade
  RasterMask();
  const unsigned top = frame.Max();
  // Half of 255 is 127.5, which is cut to 127 and not rounded up.
  EXPECT_EQ(frame.Out(0, 0, 0), Deep() ? 16384u : 127u);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(frame.Out(0, 0, c), top);
  // Pixels with a mask of 0 or less are cleared in all four channels, not left white, and a
  // negative value must not wrap round to a large alpha.
  for (int x = 1; x < 3; ++x)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(frame.Out(x, 0, c), 0u);
  EXPECT_TRUE(frame.PaddingUntouched());
}

// The masks work from tables; on random colours and settings they give what
// the rules' arithmetic gives pixel by pixel.
float Reference(bool deep, unsigned A, unsigned r, unsigned g, unsigned b) {
  if (A == 0) return 0;
  const double a = deep ? A * 3.0517578e-05 : A / 255.0;
  const float k = 128.50197f;
  // The 16-bit channels keep their fractions here; each rule below truncates at its own point, and
  // an exact match depends on that.
  const float R = deep ? r / k : r, G = deep ? g / k : g, B = deep ? b / k : b;
  auto clamp = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  // A tolerance of 0 would divide by zero. Callers have already rejected d > t, so in that case d
  // is 0 and the term is 0.
  auto over = [](float d, float t) { return t != 0 ? d / t : (d < 1 ? d : 1.0f); };
  float m = 0;
  if (_MaskType == 2) {
    const float dR = std::abs(static_cast<int>(R - _MaskR)) / 255.0f;
    const float dG = std::abs(static_cast<int>(G - _MaskG)) / 255.0f;
    const float dB = std::abs(static_cast<int>(B - _MaskB)) / 255.0f;
    const float d = std::sqrt(dR * dR + dG * dG + dB * dB);
    // The clamp matters once the fade exceeds 1: d / tension = 0.8 with a fade of 2 gives -0.6,
    // which becomes 0.
    m = d <= _MaskTension ? clamp(1 - over(d, _MaskTension) * _MaskFade) : 0;
  } else if (_MaskType == 3 || _MaskType == 4) {
    int h, l, s, mH, mL, mS;
    RGB2HLS(static_cast<int>(R), static_cast<int>(G), static_cast<int>(B), h, l, s);
    if (_MaskType == 3) {
      RGB2HLS(_MaskR, _MaskG, _MaskB, mH, mL, mS);
      float dH = std::abs(h - mH) / 240.0f, dL = std::abs(l - mL) / 240.0f, dS = std::abs(s - mS) / 240.0f;
      if (dH > _MaskHue || dL > _MaskLight || dS > _MaskSaturation) return 0;
      // There is no clamp here or in the range rule: with all three terms at 1 and a fade of 3,
      // the result is -2.
      m = 1 - (over(dH, _MaskHue) + over(dS, _MaskSaturation) + over(dL, _MaskLight)) / 3 * _MaskFade;
    } else {
      if (!(_MaskHmin <= h && h <= _MaskHmax && _MaskLmin <= l && l <= _MaskLmax && _MaskSmin <= s &&
            s <= _MaskSmax))
        return 0;
      // For an empty range any factor will do, since a value that passed the test equals the limit
      // and its distance is 0.
      auto k = [](float lo, float hi) { return hi > lo ? 1 / (hi - lo) : 1.0f; };
      // The distance is truncated after the subtraction, which shows when limits are fractional: h
      // = 12 with a minimum of 10.5 counts as 1, not 1.5.
      m = 1 - (std::abs(static_cast<int>(h - _MaskHmin)) * k(_MaskHmin, _MaskHmax) +
               std::abs(static_cast<int>(l - _MaskLmin)) * k(_MaskLmin, _MaskLmax) +
               std::abs(static_cast<int>(s - _MaskSmin)) * k(_MaskSmin, _MaskSmax)) /
                  3 * _MaskFade;
    }
  } else {
    const float top = std::max(R, std::max(G, B));
    m = clamp((top / 255 - 1) * _MaskFade + 1);
  }
  // The product is taken in double and rounded to float once; rounding alpha earlier could change
  // the last bit.
  return static_cast<float>(m * a);
}

TEST_P(Mask, TablesGiveTheRulesOwnNumbers) {
  std::mt19937 random(7);
  const int W = 64, H = 16;
  TestFrame frame(W, H, GetParam());
  const unsigned top = Deep() ? 32768 : 255;
  // Counts nonzero results, indexed by mask type from 1 to 4; element 0 stays unused.
  int passed[5] = {0};
  for (int round = 0; round < 16; ++round) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // Mostly nearby colours, so that the HLS rules pass often enough.
        unsigned base = random() % (top + 1), spread = random() % 4 == 0 ? top : top / 8;
        auto near = [&] { return std::min<unsigned>(top, base + random() % (spread + 1)); };
        frame.SetInPixel(x, y, random() % 5 == 0 ? 0 : random() % (top + 1), near(), near(), near());
      }
    frame.Bind();
    _MaskType = static_cast<unsigned char>(1 + round % 4);
    // Around the colour of one of the pixels, so that the rules pass often.
    const int px = random() % W, py = random() % H;
    // The chosen pixel may have been given alpha 0, which would hide whether its colour passes.
    frame.SetIn(px, py, 0, top);
    auto Byte = [&](int c) { return static_cast<int>(Deep() ? frame.In(px, py, c) / 128.50197f : frame.In(px, py, c)); };
    _MaskR = Byte(1), _MaskG = Byte(2), _MaskB = Byte(3);
    int h, l, s;
    RGB2HLS(_MaskR, _MaskG, _MaskB, h, l, s);
    _MaskTension = (random() % 60) / 100.0f;
    _MaskHue = (random() % 60) / 100.0f, _MaskLight = (random() % 60) / 100.0f;
    // Round 6 uses type 3 and is divisible by 3, so the zero-tolerance path is exercised.
    _MaskSaturation = round % 3 == 0 ? 0 : (random() % 60) / 100.0f;
    _MaskHmin = std::max(0, h - static_cast<int>(random() % 30)), _MaskHmax = _MaskHmin + random() % 80;
    _MaskLmin = std::max(0, l - static_cast<int>(random() % 30)), _MaskLmax = _MaskLmin + random() % 80;
    _MaskSmin = std::max(0, s - static_cast<int>(random() % 30));
    // Round 15 uses type 4 and is divisible by 5, which covers a range of zero width.
    _MaskSmax = round % 5 == 0 ? _MaskSmin : _MaskSmin + random() % 80;
    // Type 4 falls on odd rounds only, so all its ranges have fractional limits.
    if (round % 2) _MaskHmin += 0.5f, _MaskLmax += 0.25f;  // limits between the integers
    _MaskFade = (random() % 400) / 100.0f;
    CreateMask();
    ASSERT_NE(_bytemask, nullptr);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const float expected = Reference(Deep(), frame.In(x, y, 0), frame.In(x, y, 1), frame.In(x, y, 2),
                                         frame.In(x, y, 3));
        // Exact equality is intended: the tables must reproduce the arithmetic to the last bit,
        // not just come close.
        ASSERT_EQ(At(x, y), expected) << "type " << int(_MaskType) << " at " << x << "," << y;
        passed[_MaskType] += expected != 0;
      }
    DisposePtr(reinterpret_cast<Ptr>(_bytemask));
    _bytemask = nullptr;
  }
  // Guards against an empty success, where every pixel is rejected and zeros merely match zeros.
  for (int type = 1; type <= 4; ++type) EXPECT_GT(passed[type], 0) << "type " << type;
}

TEST(HlsTables, AgreeWithTheConversionOnEveryColour) {
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        int h, l, s, th, tl, ts;
        RGB2HLS(r, g, b, h, l, s);
        TableRGB2HLS(r, g, b, th, tl, ts);
        // Compares first and fails once, so the 16.7 million colours cost no assertion each and
        // the loop stops at the first mismatch.
        if (h != th || l != tl || s != ts) FAIL() << r << "," << g << "," << b;
      }
}

}  // namespace
