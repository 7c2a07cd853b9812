// Whole frames of rays, hashed: every profile in both depths, with and
// without quality and rainbow, through the composite modes the plug-ins use.
// The rays cross the frame's edges, so that the clipped rows and columns and
// the colour left after the fill are part of what is hashed. Any change to
// the fill or the shading that moves one bit of output changes a hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "PixelSink.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

struct TRayCase {
  unsigned char profile;
  unsigned char mixMode;
  unsigned char cutAlpha;
  uint64_t hash;  // over depth x quality x rainbow, see RenderCase
};

uint64_t Fold(uint64_t h, unsigned v) {
  for (int k = 0; k < 4; ++k) {
    h ^= (v >> (8 * k)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

// An input layer with alpha and colour varying over the frame, for the
// modes that cut by the input's alpha, and a light layer already lit in
// stripes, for the modes that blend with what is there.
void FillFrames(TestFrame& frame) {
  const unsigned scale = frame.Deep() ? 128 : 1;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      unsigned a = static_cast<unsigned>((x * 7 + y * 3) % 256) * scale + (frame.Deep() ? (x & 1) : 0);
      frame.SetInPixel(x, y, a, x % frame.Max(), y % frame.Max(), (x + y) % frame.Max());
      if ((x / 5 + y / 3) % 3 == 0) {
        unsigned v = static_cast<unsigned>((x * 5 + y * 11) % 200) * scale;
        frame.SetOutPixel(x, y, v + 20 * scale, v / 2, v, v / 3);
      }
    }
}

// With smallerInput the input layer covers only part of the frame; beyond it
// it is transparent, which the cut by its alpha must see.
uint64_t RenderCase(const TRayCase& c, bool smallerInput = false) {
  const bool quad = c.profile >= 2;
  const float rainbows[] = {0.0f, 750.0f, -300.0f};
  uint64_t h = 14695981039346656037ull;
  for (TestFrame::Depth depth : {TestFrame::kDepth8, TestFrame::kDepth16})
    for (unsigned char quality : {0, 1})
      for (float rainbow : rainbows) {
        TestFrame frame(97, 61, depth, 2);
        FillFrames(frame);
        frame.Bind();
        if (smallerInput) {
          _widthIn = 61;
          _heightIn = 37;
        }
        _Quality = quality;
        _MixMode = c.mixMode;
        _CutAlpha = c.cutAlpha;
        _RayMode = c.profile;
        _Rainbow = rainbow;
        _UseRainbow = rainbow != 0;
        _Transparancy = 0.8f;
        _Rand = 0.7f;
        _x_0 = 40.5f;
        _y_0 = 30.25f;
        VectorRay ray;
        // Two rays from a centre inside the frame, both running out of it,
        // from alternate edges; their colours differ so that the second
        // shows the colour state the first left behind.
        const float angles[] = {15.0f, 195.0f + 37.0f};
        for (int k = 0; k < 2; ++k) {
          ray.side = static_cast<unsigned char>(k);
          if (quad)
            ray.Construct4(90.0f, 12.5f, 9.0f, angles[k], _x_0, _y_0);
          else
            ray.Construct(90.0f, 12.5f, angles[k], _x_0, _y_0);
          if (k == 0)
            ray.Draw(255, 180, 90);
          else
            ray.Draw(40, 200, 255);
        }
        for (unsigned v : frame.OutputElements()) h = Fold(h, v);
        h = Fold(Fold(Fold(h, static_cast<unsigned>(pR)), static_cast<unsigned>(pG)), static_cast<unsigned>(pB));
        EXPECT_TRUE(frame.PaddingUntouched());
      }
  return h;
}

TEST(RayOutputTest, EveryProfileBitForBit) {
  const TRayCase cases[] = {
      // profile, _MixMode, _CutAlpha, hash
      {0, 20, 1, 0x0ec8276965ed9a40ull},  {1, 20, 1, 0x73bc795691e59b0aull},  {2, 20, 1, 0x3bbce2ecbeb1fa39ull},
      {3, 20, 1, 0x3f7899252ad32970ull},  {4, 20, 1, 0x49c8901821df08e2ull},  {20, 20, 1, 0x3e9a65c47085e30aull},
      {21, 20, 1, 0x9a0e94bae01bc9d8ull}, {21, 20, 0, 0x76cdc5744485f475ull}, {21, 0, 1, 0x443af34b4837cae9ull},
      {21, 1, 1, 0x41c5bf092cc1942full},  {21, 2, 1, 0x76cdc5744485f475ull},  {21, 3, 1, 0xaf621015ddff4de2ull},
      {21, 5, 1, 0x16e977bf87f5f049ull},  {21, 10, 1, 0xccda4592e6f86253ull}, {21, 10, 0, 0x443af34b4837cae9ull},
      {21, 21, 1, 0xe79c0d1714123ed7ull}, {21, 31, 1, 0xa170733e8e2c57f4ull}, {21, 31, 0, 0xe79c0d1714123ed7ull},
      {0, 10, 1, 0x1dc3324ffa82f52full},  {0, 31, 1, 0x98efc8765e12205aull},  {2, 31, 1, 0x1b442f5a1c6c32cfull},
      {3, 0, 0, 0x6f8d4264780e4825ull},
      // A mode that draws nothing still leaves the last pixel's colour.
      {21, 7, 1, 0x700ee902e380673dull}, {0, 7, 0, 0xef2b69f685278d45ull},
  };
  for (const TRayCase& c : cases) {
    uint64_t h = RenderCase(c);
    char hex[32];
    snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, c.hash) << "profile " << int(c.profile) << ", mode " << int(c.mixMode) << ", cut " << int(c.cutAlpha)
                         << ": " << hex;
  }
}

TEST(RayOutputTest, SmallerInputLayerBitForBit) {
  const TRayCase cases[] = {
      // profile, _MixMode, _CutAlpha, hash
      {21, 10, 1, 0x3510f1959b996148ull},
      {21, 20, 1, 0x036b3815e84f6183ull},
      {21, 31, 1, 0x34ee5ee96e44c817ull},
      {0, 20, 1, 0x18ff24d61e750865ull},
  };
  for (const TRayCase& c : cases) {
    uint64_t h = RenderCase(c, true);
    char hex[32];
    snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, c.hash) << "profile " << int(c.profile) << ", mode " << int(c.mixMode) << ", cut " << int(c.cutAlpha)
                         << ": " << hex;
  }
}

}  // namespace
