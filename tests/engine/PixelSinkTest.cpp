// SetPixel's compositing table in both depths, its bounds, and the final mix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "PixelSink.h"
#include "RenderState.h"
#include "TestFrame.h"

namespace {

// Drives SetPixel and MixWithOriginal with tables of pixels and compares the stored channels
// exactly, in 8-bit frames and in deep ones, where full is 32768. Both functions work on global
// render state: a test fills a TestFrame, binds it so that the globals refer to its layers, sets
// mode and colour, makes the call and reads the frame back. Changes to the bound sizes or pointers
// must therefore come after Bind. The globals outlive a test, so _CutAlpha is put back to 0 after
// use. Fractional results are truncated, and the expected numbers rely on that.
typedef std::array<unsigned, 4> Pixel;  // alpha, red, green, blue

Pixel Read(const TestFrame& f, int x, int y, bool input = false) {
  Pixel p;
  for (int c = 0; c < 4; ++c) p[c] = input ? f.In(x, y, c) : f.Out(x, y, c);
  return p;
}

void Write(TestFrame& f, int x, int y, const Pixel& p, bool input = false) {
  if (input)
    f.SetInPixel(x, y, p[0], p[1], p[2], p[3]);
  else
    f.SetOutPixel(x, y, p[0], p[1], p[2], p[3]);
}

// The colour is on the 0 to 255 scale in both depths, while value and the stored channels use the
// depth's own scale, up to 255 or 32768.
struct SinkCase {
  const char* what;
  unsigned char mode;
  bool deep;
  Pixel before;
  std::array<int, 3> colour;
  float value;
  unsigned char cutAlpha;
  unsigned inputAlpha;
  Pixel after;
};

// Blending takes value / full as its fraction: 254.9 over red 10 gives 10 + 190 x 0.9996 = 199.9,
// stored as 199. In a deep frame the colour is scaled up, so 128 becomes 128 x 32768 / 255 =
// 16448. With an input alpha of 0, cut mode 10 leaves the pixel alone, while 20 and 31 still set
// its alpha to the brightest channel.
const SinkCase kSinkCases[] = {
    {"over onto empty clamps the value", 0, false, {0, 0, 0, 0}, {200, 100, 50}, 300, 0, 0, {255, 200, 100, 50}},
    {"over onto empty truncates alpha", 0, false, {0, 0, 0, 0}, {200, 100, 50}, 100.7f, 0, 0, {100, 200, 100, 50}},
    {"over with full value replaces", 0, false, {100, 10, 20, 30}, {200, 100, 50}, 255, 0, 0, {255, 200, 100, 50}},
    {"over just below full blends", 0, false, {100, 10, 20, 30}, {200, 100, 50}, 254.9f, 0, 0, {254, 199, 99, 49}},
    {"deep over with full value", 0, true, {16384, 1000, 2000, 3000}, {255, 0, 128}, 32768, 0, 0,
     {32768, 32768, 0, 16448}},
    {"deep over blends from the 8-bit colour", 0, true, {16384, 1000, 2000, 3000}, {255, 0, 128}, 16384, 0, 0,
     {16384, 16884, 1000, 9724}},
    {"weighted add", 1, false, {10, 10, 10, 10}, {200, 100, 50}, 127.5f, 0, 0, {137, 110, 60, 35}},
    {"weighted add clamps", 1, false, {250, 250, 250, 250}, {200, 100, 50}, 400, 0, 0, {255, 255, 255, 255}},
    {"deep weighted add", 1, true, {0, 0, 0, 0}, {255, 0, 0}, 16384, 0, 0, {16384, 16384, 0, 0}},
    {"lighten keeps brighter channels, alpha from colour", 2, false, {255, 250, 240, 230}, {100, 100, 100}, 255, 0,
     0, {250, 250, 240, 230}},
    {"lighten caps the fraction at 1", 2, false, {0, 0, 0, 0}, {200, 100, 50}, 500, 0, 0, {200, 200, 100, 50}},
    {"add adds the full colour", 3, false, {5, 10, 20, 30}, {200, 100, 50}, 1, 0, 0, {6, 210, 120, 80}},
    {"add clamps", 3, false, {5, 100, 200, 230}, {200, 100, 50}, 1, 0, 0, {6, 255, 255, 255}},
    {"deep add of 255 reaches 32768", 3, true, {0, 30000, 0, 0}, {255, 255, 255}, 100, 0, 0,
     {100, 32768, 32768, 32768}},
    {"add, value clamped first", 4, false, {5, 10, 20, 30}, {200, 100, 50}, 1000, 0, 0, {255, 210, 120, 80}},
    {"add, alpha from the brightest channel", 5, false, {200, 10, 20, 30}, {200, 100, 50}, 0.01f, 0, 0,
     {210, 210, 120, 80}},
    {"add, a higher alpha stays", 5, false, {250, 10, 20, 30}, {200, 100, 50}, 0.01f, 0, 0, {250, 210, 120, 80}},
    {"lighten with alpha maximum", 21, false, {50, 100, 10, 10}, {200, 100, 50}, 127.5f, 0, 0, {127, 100, 50, 25}},
    {"deep lighten with alpha maximum", 21, true, {0, 0, 0, 0}, {255, 0, 0}, 40000, 0, 0, {32768, 32768, 0, 0}},
    {"mode 7 writes nothing", 7, false, {1, 2, 3, 4}, {200, 100, 50}, 100, 0, 0, {1, 2, 3, 4}},
    {"mode 15 writes nothing", 15, false, {1, 2, 3, 4}, {200, 100, 50}, 100, 0, 0, {1, 2, 3, 4}},
    {"mode 40 writes nothing", 40, true, {1, 2, 3, 4}, {200, 100, 50}, 100, 0, 0, {1, 2, 3, 4}},
    {"cut over transparent input writes nothing", 10, false, {0, 0, 0, 0}, {200, 100, 50}, 255, 1, 0,
     {0, 0, 0, 0}},
    {"cut over scales by the input alpha", 10, false, {0, 0, 0, 0}, {200, 100, 50}, 255, 1, 51,
     {51, 200, 100, 50}},
    {"no cut without _CutAlpha", 10, false, {0, 0, 0, 0}, {200, 100, 50}, 255, 0, 0, {255, 200, 100, 50}},
    {"deep cut over", 10, true, {0, 0, 0, 0}, {255, 255, 255}, 32768, 1, 16384, {16384, 32768, 32768, 32768}},
    {"cut lighten over transparent input rewrites alpha", 20, false, {40, 100, 50, 200}, {255, 255, 255}, 255, 1,
     0, {200, 100, 50, 200}},
    {"cut lighten-maximum over transparent input", 31, false, {40, 100, 50, 20}, {255, 255, 255}, 255, 1, 0,
     {100, 100, 50, 20}},
};

class SinkTableTest : public ::testing::TestWithParam<SinkCase> {};

TEST_P(SinkTableTest, CompositesOnePixel) {
  const SinkCase& c = GetParam();
  TestFrame frame(3, 3, c.deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 2);
  // Column and row differ, so swapping them anywhere in the addressing would miss the expected
  // pixel.
  Write(frame, 1, 2, c.before);
  frame.SetIn(1, 2, 0, c.inputAlpha);
  frame.Bind();
  _MixMode = c.mode;
  _CutAlpha = c.cutAlpha;
  pR = c.colour[0];
  pG = c.colour[1];
  pB = c.colour[2];
  SetPixel(1, 2, c.value);
  _CutAlpha = 0;
  EXPECT_EQ(Read(frame, 1, 2), c.after) << c.what;
  EXPECT_TRUE(frame.PaddingUntouched());
  // The one lit pixel can only be the target, so a stray write to a neighbour fails here.
  EXPECT_EQ(frame.LitPixels(), (c.after[0] != 0) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SinkTableTest, ::testing::ValuesIn(kSinkCases));

TEST(SetPixelTest, IgnoresPixelsOutsideAndNoIntensity) {
  for (auto depth : {TestFrame::kDepth8, TestFrame::kDepth16}) {
    TestFrame frame(4, 3, depth, 3);
    frame.Bind();
    pR = pG = pB = 255;
    for (unsigned char mode : {0, 1, 2, 3, 5, 21}) {
      _MixMode = mode;
      SetPixel(-1, 0, 100);
      SetPixel(0, -1, 100);
      // In a frame of 4 x 3 these are the first column and the first row past the end.
      SetPixel(4, 0, 100);
      SetPixel(0, 3, 100);
      // Modes 3 and 5 add the full colour however small the value is, so a value of 0 has to be
      // turned away before compositing or it would show.
      SetPixel(1, 1, 0);
      SetPixel(1, 1, -5);
      // Every ordered comparison with NaN is false, so a check written as value <= 0 would let it
      // through.
      SetPixel(1, 1, std::numeric_limits<float>::quiet_NaN());
    }
    EXPECT_EQ(frame.LitPixels(), 0);
    EXPECT_TRUE(frame.PaddingUntouched());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Read(frame, x, y), (Pixel{0, 0, 0, 0}));
  }
}

TEST(SetPixelTest, CutReadsNothingBeyondTheInputLayer) {
  TestFrame frame(4, 4, TestFrame::kDepth8);
  frame.Bind();
  // The whole input buffer is opaque, also beyond the 2 x 2 size set below. A read past that size
  // would find 255 and draw, instead of treating the input as transparent.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) frame.SetIn(x, y, 0, 255);
  _widthIn = 2;  // a smaller input layer: transparent beyond its size
  _heightIn = 2;
  _MixMode = 10;
  _CutAlpha = 1;
  pR = pG = pB = 255;
  SetPixel(1, 1, 255);
  // This pixel is beyond the input's width only, the next beyond its height only, so each bound is
  // tested by itself.
  SetPixel(2, 1, 255);
  SetPixel(1, 3, 255);
  _CutAlpha = 0;
  EXPECT_EQ(frame.Out(1, 1, 0), 255u);
  EXPECT_EQ(frame.Out(2, 1, 0), 0u);
  EXPECT_EQ(frame.Out(1, 3, 0), 0u);
}

// Here mode is the argument of MixWithOriginal, numbered apart from _MixMode: 2 is Normal and 3 is
// Add. The light is what the output layer holds before the mix, and after is what it holds then.
struct MixCase {
  const char* what;
  unsigned char mode;
  bool deep;
  Pixel light;
  Pixel input;
  Pixel after;
};

// A light alpha of 51 weighs 51 / 255 = 0.2. Normal gives red 100 + (201 - 100) x 0.2 = 120 and
// keeps the larger alpha. Add weighs the input by its own alpha too: with 102 / 255 = 0.4, red is
// 100 x 0.4 + 201 x 0.2 = 80, and the alphas sum to 153.
const MixCase kMixCases[] = {
    {"transparent light gives the input (Normal)", 2, false, {0, 50, 60, 70}, {128, 1, 2, 3}, {128, 1, 2, 3}},
    {"transparent light gives the input (Add)", 3, false, {0, 50, 60, 70}, {128, 1, 2, 3}, {128, 1, 2, 3}},
    {"transparent light gives the input (other mode)", 1, true, {0, 50, 60, 70}, {30000, 1, 2, 3},
     {30000, 1, 2, 3}},
    {"opaque light over", 2, false, {255, 200, 100, 50}, {255, 0, 0, 0}, {255, 200, 100, 50}},
    {"normal blends by the light alpha", 2, false, {51, 201, 101, 51}, {255, 100, 100, 100}, {255, 120, 100, 90}},
    {"normal alpha is the larger", 2, false, {200, 0, 0, 0}, {100, 0, 0, 0}, {200, 0, 0, 0}},
    {"add onto an opaque input", 3, false, {51, 201, 101, 51}, {255, 100, 100, 100}, {255, 140, 120, 110}},
    {"add premultiplies a translucent input", 3, false, {51, 201, 101, 51}, {102, 100, 200, 250},
     {153, 80, 100, 110}},
    {"add clamps", 3, false, {255, 255, 255, 255}, {255, 250, 250, 250}, {255, 255, 255, 255}},
    {"other modes leave the light as drawn", 1, false, {10, 20, 30, 40}, {255, 1, 2, 3}, {10, 20, 30, 40}},
    {"deep normal", 2, true, {16384, 32768, 0, 10000}, {32768, 0, 32768, 10001}, {32768, 16384, 16384, 10000}},
    {"deep add onto an opaque input", 3, true, {16384, 32768, 100, 0}, {32768, 30000, 0, 0},
     {32768, 32768, 50, 0}},
};

class MixTableTest : public ::testing::TestWithParam<MixCase> {};

// Row 1 holds the case in every pixel, so that both the vector forms (8
// pixels at a time or 4) and the one-pixel form of the row's end mix it.
TEST_P(MixTableTest, MixesOnePixel) {
  const MixCase& c = GetParam();
  // 19 is 2 x 8 + 3 and also 4 x 4 + 3, so either vector width leaves three pixels for the
  // one-pixel form.
  const int width = 19;
  TestFrame frame(width, 2, c.deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 5);
  for (int x = 0; x < width; ++x) {
    Write(frame, x, 1, c.light);
    Write(frame, x, 1, c.input, true);
  }
  // A fully transparent light that still has colour: in each mode the input must replace it, with
  // no trace of the 9s.
  Write(frame, 0, 0, {0, 9, 9, 9});
  Write(frame, 0, 0, {7, 6, 5, 4}, true);
  frame.Bind();
  MixWithOriginal(c.mode);
  for (int x = 0; x < width; ++x) {
    EXPECT_EQ(Read(frame, x, 1), c.after) << c.what << " at column " << x;
    EXPECT_EQ(Read(frame, x, 1, true), c.input);
  }
  EXPECT_EQ(Read(frame, 0, 0), (Pixel{7, 6, 5, 4}));
  EXPECT_TRUE(frame.PaddingUntouched());
}

INSTANTIATE_TEST_SUITE_P(BothModes, MixTableTest, ::testing::ValuesIn(kMixCases));

// Whole rows of varied pixels mixed at once give what the one-pixel form
// gives each pixel alone (a frame one pixel wide, moved along the row).
TEST(MixWithOriginalTest, VectorFormsMatchThePixelByPixelMix) {
  for (auto depth : {TestFrame::kDepth8, TestFrame::kDepth16})
    for (unsigned char mode : {2, 3, 1}) {
      // 37 is a multiple of neither 8 nor 4, so the rows have a tail to mix as well.
      const int W = 37, H = 5;
      TestFrame whole(W, H, depth, 2), single(W, H, depth, 2);
      const unsigned M = whole.Max();
      unsigned seed = 99;
      auto next = [&](unsigned range) {
        // A generator of its own gives the same pixels on each run and platform; unsigned overflow
        // simply wraps. The shift drops the lowest bits, which repeat after very few steps.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
      };
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // Transparent, opaque and in-between alphas, full and empty channels.
          auto value = [&]() {
            // One draw in six is 0 and one in six is full. Evenly spread values would hardly ever
            // hit the transparent and opaque cases, least of all in a deep frame.
            unsigned k = next(6);
            return k == 0 ? 0u : (k == 1 ? M : next(M + 1));
          };
          // Braces evaluate their elements from left to right, so the channels take the random
          // values in a fixed order.
          Pixel light{value(), value(), value(), value()}, input{value(), value(), value(), value()};
          Write(whole, x, y, light), Write(single, x, y, light);
          Write(whole, x, y, input, true), Write(single, x, y, input, true);
        }
      whole.Bind();
      MixWithOriginal(mode);
      single.Bind();
      const int elementBytes = single.Deep() ? 2 : 1;
      // The loop moves the global pointers, so the start of each layer is kept here to count from.
      unsigned char* out = _byte;
      unsigned char* in = _byte0;
      for (int x = 0; x < W; ++x) {
        // With a width of 1 each call mixes a single column over all H rows, too narrow for a
        // vector form.
        _width = _widthIn = 1;
        _byte = out + 4 * x * elementBytes;
        _byte0 = in + 4 * x * elementBytes;
        // The 16-bit pointers must follow the byte pointers, so that both views refer to the same
        // column. In a deep frame column 3 starts 4 x 3 x 2 = 24 bytes in.
        _B = reinterpret_cast<uint16_t*>(_byte);
        _B1 = reinterpret_cast<uint16_t*>(_byte0);
        MixWithOriginal(mode);
      }
      EXPECT_EQ(whole.OutputElements(), single.OutputElements()) << "mode " << int(mode);
    }
}

TEST(MixWithOriginalTest, InputLayerSmallerThanTheOutputIsTransparentBeyond) {
  TestFrame frame(4, 3, TestFrame::kDepth8, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // Opaque input is stored over the full 4 x 3, so reading outside the 3 x 2 set below would
      // show up as colour in the output.
      frame.SetInPixel(x, y, 255, 10, 20, 30);
      frame.SetOutPixel(x, y, 0, 0, 0, 0);
    }
  frame.SetOutPixel(3, 2, 255, 100, 100, 100);
  frame.Bind();
  _widthIn = 3;
  _heightIn = 2;
  MixWithOriginal(3);
  EXPECT_EQ(Read(frame, 2, 1), (Pixel{255, 10, 20, 30}));
  EXPECT_EQ(Read(frame, 3, 1), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(Read(frame, 0, 2), (Pixel{0, 0, 0, 0}));
  // Beyond the input there is nothing to add, so the opaque light keeps its own values.
  EXPECT_EQ(Read(frame, 3, 2), (Pixel{255, 100, 100, 100}));
  EXPECT_TRUE(frame.PaddingUntouched());
}

}  // namespace
