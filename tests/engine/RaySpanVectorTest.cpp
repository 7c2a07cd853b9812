// The vector path of long ray spans against the pixel-by-pixel shading: the
// colour conversion over the whole range it takes, and whole frames of rays
// of every profile, rainbow, composite mode and depth, the path on and off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "RaySpanVector.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

class VectorPath : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ray_span_vector::Enabled()) GTEST_SKIP() << "no AVX2 here: the vector path is not used";
  }
  void TearDown() override { ray_span_vector::SetEnabled(true); }
};

// The conversion of n triples by both paths; the first few that differ.
void ExpectSameColours(const std::vector<int>& h, const std::vector<int>& l, const std::vector<int>& s) {
  const int n = static_cast<int>(h.size());
  std::vector<int> r(n), g(n), b(n);
  ray_span_vector::HlsToRgb(h.data(), l.data(), s.data(), n, r.data(), g.data(), b.data());
  int wrong = 0;
  for (int i = 0; i < n && wrong < 5; ++i) {
    int er, eg, eb;
    HLS2RGB(h[i], l[i], s[i], er, eg, eb);
    if (er != r[i] || eg != g[i] || eb != b[i]) {
      ++wrong;
      ADD_FAILURE() << "HLS " << h[i] << "," << l[i] << "," << s[i] << ": " << r[i] << "," << g[i] << "," << b[i]
                    << " for " << er << "," << eg << "," << eb;
    }
  }
}

TEST_F(VectorPath, HlsToRgbAsTheScalarConversion) {
  // Every lightness and saturation of 0..240 with the hues around every
  // branch and wrap of the conversion and a hue every 7 from -480 to 720;
  // every third of them with every hue of that range.
  const int edges[] = {-481, -480, -479, -241, -240, -239, -1, 0, 1, 39, 40, 41, 119, 120, 121,
                       159, 160, 161, 239, 240, 241, 319, 320, 479, 480, 481, 719, 720, 721};
  for (int L = 0; L <= 240; ++L) {
    std::vector<int> h, l, s;
    for (int S = 0; S <= 240; ++S) {
      for (int H : edges) h.push_back(H), l.push_back(L), s.push_back(S);
      const int step = L % 3 == 0 && S % 3 == 0 ? 1 : 7;
      for (int H = -480; H <= 720; H += step) h.push_back(H), l.push_back(L), s.push_back(S);
    }
    ExpectSameColours(h, l, s);
  }
  // Hues out to the edge of the vector range and past it, and triples
  // outside 0..240, which go pixel by pixel.
  std::vector<int> h, l, s;
  uint32_t seed = 7;
  for (int k = 0; k < 200000; ++k) {
    seed = seed * 1664525u + 1013904223u;
    const int range = k % 4 == 0 ? (1 << 20) + 100 : (1 << 20);
    h.push_back(static_cast<int>(seed % (2u * range + 1)) - range);
    l.push_back(k % 97 == 0 ? 241 + k % 5 : static_cast<int>((seed >> 8) % 241));
    s.push_back(k % 89 == 0 ? -1 - k % 3 : static_cast<int>((seed >> 16) % 241));
  }
  for (int H : {(1 << 20) - 1, 1 << 20, (1 << 20) + 1, -(1 << 20) + 1, -(1 << 20), -(1 << 20) - 1})
    h.push_back(H), l.push_back(180), s.push_back(200);
  ExpectSameColours(h, l, s);
}

// Rays long and wide enough for their spans to take the vector path, over a
// lit frame and an input of varying alpha.
std::vector<unsigned char> Rays(bool deep, unsigned char profile, bool rainbow, unsigned char mode, bool cut,
                                bool vector, int& r, int& g, int& b) {
  ray_span_vector::SetEnabled(vector);
  TestFrame frame(300, 160, deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 4);
  const unsigned scale = deep ? 128 : 1;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 300; ++x) {
      frame.SetInPixel(x, y, (x * 3 + y * 5) % 256 * scale, 0, 0, 0);
      if ((x / 7 + y / 5) % 3 == 0) frame.SetOutPixel(x, y, (x + y) % 200 * scale, x % 250 * scale, 60 * scale, y % 250 * scale);
    }
  frame.Bind();
  _MixMode = mode;
  _CutAlpha = cut;
  _RayMode = profile;
  _Rainbow = rainbow ? -130.0f : 0.0f;
  _UseRainbow = rainbow;
  _Transparancy = 0.85f;
  _x_0 = 40, _y_0 = 70;
  srand(3);
  for (int k = 0; k < 9; ++k) {
    VectorRay ray;
    ray.side = k & 1;
    const float angle = 17.0f + 40 * k, x = 40.0f + 25 * k, y = 30.0f + 11 * k;
    if (profile == 0 || profile == 1)
      ray.Construct(220, 70 + 5 * k, angle, x, y);
    else
      ray.Construct4(220, 60 + 4 * k, 35, angle, x, y);
    ray.Draw(255 - 9 * k, 120 + 5 * k, 40 + 20 * k);
  }
  r = pR, g = pG, b = pB;
  std::vector<unsigned char> bytes(static_cast<const unsigned char*>(frame.OutputData()),
                                   static_cast<const unsigned char*>(frame.OutputData()) + frame.Bytes());
  TestFrame::Unbind();
  _CutAlpha = 0;
  return bytes;
}

TEST_F(VectorPath, RaysAsThePixelByPixelShading) {
  _Quality = 1;
  for (bool deep : {false, true})
    for (unsigned char profile : {0, 1, 2, 3, 4, 20, 21})
      for (bool rainbow : {false, true})
        for (unsigned char mode : {0, 1, 2, 3, 5, 10, 20, 21, 31, 7}) {
          const bool cut = mode == 10 || mode == 20 || mode == 31;
          int sr, sg, sb, vr, vg, vb;
          const std::vector<unsigned char> scalar = Rays(deep, profile, rainbow, mode, cut, false, sr, sg, sb);
          const std::vector<unsigned char> vector = Rays(deep, profile, rainbow, mode, cut, true, vr, vg, vb);
          const std::string what = std::string(deep ? "16" : "8") + "-bit, profile " + std::to_string(profile) +
                                   (rainbow ? ", rainbow" : "") + ", mode " + std::to_string(mode);
          EXPECT_TRUE(vector == scalar) << what;
          EXPECT_EQ(vr, sr) << what;
          EXPECT_EQ(vg, sg) << what;
          EXPECT_EQ(vb, sb) << what;
        }
}

TEST_F(VectorPath, CompositeAsSetPixel) {
  // Rows of every kind of pixel and value: empty and lit (16-bit alphas above
  // the full value too), values at and
  // above the full one, none and NaN, colours inside 0..255 and beyond, the
  // input's alpha of every level and none past the input's width.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (bool deep : {false, true})
    for (bool solid : {false, true})
      for (unsigned char mode : {0, 1, 2, 3, 4, 5, 10, 20, 21, 31})
        for (bool cut : {false, true}) {
          const int W = 70, H = 24;
          TestFrame vector(W, H, deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 2);
          TestFrame scalar(W, H, deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 2);
          const unsigned M = deep ? 32768 : 255;
          uint32_t seed = 99 + mode;
          auto next = [&]() {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
          };
          for (TestFrame* f : {&vector, &scalar}) {
            uint32_t keep = seed;
            for (int y = 0; y < H; ++y)
              for (int x = 0; x < W; ++x) {
                // A 16-bit channel may hold more than the full value.
                const unsigned a = next() % 4 == 0 ? 0 : (deep && next() % 13 == 0 ? 65535 : next() % (M + 1));
                f->SetOutPixel(x, y, a, next() % (M + 1), next() % (M + 1), next() % (M + 1));
                f->SetInPixel(x, y, next() % 5 == 0 ? M : next() % (M + 1), 0, 0, 0);
              }
            if (f == &vector) seed = keep;
          }
          _CutAlpha = cut;
          for (int y = 0; y < H; ++y) {
            float v[64];
            int r[64], g[64], b[64];
            for (int j = 0; j < 64; ++j) {
              const unsigned pick = next() % 12;
              v[j] = pick == 0 ? static_cast<float>(M) : pick == 1 ? 1.5f * M : pick == 2 ? 0.0f : pick == 3 ? nan
                     : pick == 4 ? -3.0f : static_cast<float>(next() % (M * 100)) / 100;
              r[j] = next() % 9 == 0 ? 300 : static_cast<int>(next() % 256);
              g[j] = static_cast<int>(next() % 256);
              b[j] = next() % 11 == 0 ? -4 : static_cast<int>(next() % 256);
            }
            const int rgb[3] = {r[0], g[1], b[2]};
            const int x0 = y % 5, n = 61 - y % 7;
            vector.Bind();
            _widthIn = W - 9;
            ray_span_vector::Composite(mode, x0, n, y, v, solid ? nullptr : r, g, b, rgb);
            scalar.Bind();
            _widthIn = W - 9;
            for (int j = 0; j < n; ++j) {
              if (!(v[j] > 0)) continue;
              const pixel_sink::TColour k = solid ? pixel_sink::TColour{rgb[0], rgb[1], rgb[2]}
                                                  : pixel_sink::TColour{r[j], g[j], b[j]};
              pixel_sink::WithMixMode(mode, [&](auto m) {
                if (deep)
                  pixel_sink::CompositeMode<true, decltype(m)::value>(x0 + j, y, v[j], k);
                else
                  pixel_sink::CompositeMode<false, decltype(m)::value>(x0 + j, y, v[j], k);
              });
            }
          }
          bool same = true;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
              for (int c = 0; c < 4; ++c) same = same && vector.Out(x, y, c) == scalar.Out(x, y, c);
          EXPECT_TRUE(same) << (deep ? "16" : "8") << "-bit, mode " << int(mode) << (solid ? ", solid" : "")
                            << (cut ? ", cut" : "");
          EXPECT_TRUE(vector.PaddingUntouched());
          TestFrame::Unbind();
          _CutAlpha = 0;
        }
}

}  // namespace
