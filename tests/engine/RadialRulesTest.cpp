// The radial primitives pixel by pixel from their rules: the halo's and the
// star's patterns (spokes, bitmap, bands), moire and rainbow, their 16-bit
// levels K, and the glint's profiles and rainbows of types 1, 2, 5, 6, 7, 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ColorConvert.h"
#include "Patterns.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"
#include "platform/MemoryManager.h"

namespace {

// The direction of a pixel offset: asin of dy / dist, mirrored for dx < 0,
// in 0 .. 2 pi.
float Theta(float dx, float dy, float dist) {
  if (dist == 0) return 0;
  if (dy == 0) return dx < 0 ? 3.141592f : 0.0f;
  float t = std::asin(dy / dist);
  if (dx < 0) t = 3.141592f - t;
  if (t < 0) t += 6.283184f;
  return t;
}

// The pattern value P of a halo or star pixel (pattern 1 gives 255).
float Pattern(int pattern, float dist, float theta, float cx, float cy) {
  switch (pattern) {
    case 2:
    case 3: {
      const float d = DistAng(dist, theta);
      return d < 10 ? (15 - d) * 25.5f : 5 * 25.5f;
    }
    case 4:
      return RadialCharpet(cx, cy);
    case 5: {
      const float t = dist * 100000 * _GaloMoireParam;
      return t - std::trunc(t / 255) * 255;
    }
    default:
      return 255;
  }
}

// The rainbow of a halo or star pixel at the radial term q.
void HaloRainbow(int r, int g, int b, float q, float P, float moire, float rainbow, int& nr, int& ng, int& nb) {
  int h, l, s;
  RGB2HLS(r, g, b, h, l, s);
  const float A = std::fabs(rainbow), q4 = q / 4;
  const float S = std::min(240.0f, s + 2 * q * A);
  const float L = std::clamp(l - A * (q4 * q4), 120.0f, 240.0f);
  const float H = h + rainbow * (q4 * q4 + q * P * moire / 1000);
  HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), nr, ng, nb);
}

// A pixel painted once in mode 0 over the cleared layer holds the colour in
// the frame's units and the intensity, cut to the channel maximum, as alpha.
void ExpectPixel(const TestFrame& frame, int x, int y, float value, int r, int g, int b) {
  if (!(value > 0)) {
    EXPECT_EQ(frame.Out(x, y, 0), 0u) << x << "," << y;
    return;
  }
  const float M = static_cast<float>(frame.Max());
  auto units = [&](int c) { return frame.Deep() ? static_cast<unsigned>(c * 32768.0f / 255.0f) : unsigned(c); };
  EXPECT_EQ(frame.Out(x, y, 0), static_cast<unsigned>(std::min(value, M))) << x << "," << y;
  EXPECT_EQ(frame.Out(x, y, 1), units(r)) << x << "," << y;
  EXPECT_EQ(frame.Out(x, y, 2), units(g)) << x << "," << y;
  EXPECT_EQ(frame.Out(x, y, 3), units(b)) << x << "," << y;
}

// A 30 x 30 pattern that differs along both axes, so that swapped or moved
// coordinates show.
class Radial : public ::testing::Test {
 protected:
  void SetUp() override {
    _Pattern01.data = reinterpret_cast<float*>(NewPtr(30 * 30 * sizeof(float)));
    _Pattern01.width = _Pattern01.height = 30;
    for (int row = 0; row < 30; ++row)
      for (int col = 0; col < 30; ++col)
        _Pattern01.data[row * 30 + col] = static_cast<float>((7 * col + 3 * row) % 256);
    _MixMode = 0;
    _UseRainbow = 0;
    _Rainbow = 0;
  }
  void TearDown() override {
    DisposePtr(reinterpret_cast<Ptr>(_Pattern01.data));
    _Pattern01.data = nullptr;
    _Pattern01.width = _Pattern01.height = 0;
  }
};

struct HaloCase {
  const char* name;
  unsigned char galoType;
  int pattern;
  float moire, moireParam, rainbow;
  bool deep;
};

TEST_F(Radial, HaloPatternsMoireRainbowAndLevels) {
  const HaloCase cases[] = {
      {"soft disc", 2, 1, 0, 0, 0, false},
      {"soft disc, rainbow", 2, 1, 0, 0, 120, false},
      {"ring, negative rainbow", 3, 1, 0, 0, -300, false},
      {"spokes", 2, 2, 0.6f, 0.5f, 0, false},
      {"wide spokes", 2, 2, 0.6f, 0.1f, 0, false},
      {"spiral spokes with rainbow", 2, 3, 0.6f, 0.5f, 90, false},
      {"bitmap pattern", 2, 4, 0.7f, 0.3f, 0, false},
      {"bitmap pattern, 16 bits", 2, 4, 0.7f, 0.3f, 0, true},
      {"bands", 2, 5, 0.8f, 0.0123f, 0, false},
      {"bands with rainbow, 16 bits", 3, 5, 0.8f, 0.0123f, 60, true},
      {"no moire parameter: plain", 2, 5, 0.8f, 0, 0, true},
  };
  for (const HaloCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame frame(64, 64, c.deep ? TestFrame::kDepth16 : TestFrame::kDepth8);
    frame.Bind();
    _moire = c.moire;
    _GaloMoireParam = c.moireParam;
    _GaloPatternType = static_cast<unsigned char>(c.pattern);
    _Rainbow = c.rainbow;
    DrawGalo01(32, 32, 60, 200, 120, 60, 0.9f, c.pattern, c.galoType);  // R 30
    EXPECT_EQ(_UseRainbow, c.rainbow != 0 ? 1 : 0);
    const int pattern = c.moireParam == 0 ? 1 : c.pattern;
    for (int j = -30; j < 30; ++j)
      for (int i = -30; i < 30; ++i) {
        const float dist = std::sqrt(static_cast<float>(i * i + j * j)), rho = dist / 30;
        if (!(dist <= 30)) {
          EXPECT_EQ(frame.Out(32 + i, 32 + j, 0), 0u) << i << "," << j;
          continue;
        }
        const float q = c.galoType == 3 ? (2 * std::fabs(0.5f - rho)) * (2 * std::fabs(0.5f - rho)) : rho * rho;
        const float P = Pattern(pattern, dist, Theta(float(i), float(j), dist), float(i), float(j));
        float K;
        if (pattern == 1)
          K = c.deep ? 32768.0f : 255.0f;
        else if (c.deep)
          K = P * 32768 / 255 * c.moire + (1 - c.moire) * 32768;
        else
          K = c.moire * P + (1 - c.moire) * 255;
        int r = 200, g = 120, b = 60;
        if (c.rainbow != 0) HaloRainbow(200, 120, 60, q, P, c.moire, c.rainbow, r, g, b);
        ExpectPixel(frame, 32 + i, 32 + j, K * std::clamp((1 - q) * 0.9f, 0.0f, 1.0f), r, g, b);
      }
  }
}

struct StarCase {
  const char* name;
  unsigned char pattern;
  float moire, moireParam, rainbow;
  bool deep;
  float angle = 0.3f;
};

// The star: (u, v) = (-1 + i / size, -1 + j / size) from the square's corner,
// turned by the angle; profile (|ru| - 1)^2 + (|rv| - 1)^2 - 1 inside the
// unit circle; pattern and rainbow on the doubled offsets 2 size (u, v).
TEST_F(Radial, StarPatternsMoireRainbowAndLevels) {
  const StarCase cases[] = {
      {"plain", 1, 0, 0, 0, false},
      {"rainbow", 1, 0, 0, 150, false},
      {"spokes", 2, 0.5f, 0.5f, 0, false},
      {"wide spokes, straight", 2, 0.5f, 0.1f, 0, false, 0},
      {"spiral spokes, 16 bits", 3, 0.75f, -0.5f, 0, true},
      {"bitmap pattern", 4, 0.7f, 0.3f, 0, false},
      {"bitmap pattern with rainbow, 16 bits", 4, 0.7f, 0.3f, -80, true},
      {"bands", 5, 0.6f, 0.0077f, 0, false},
      {"bands, 16 bits", 5, 0.6f, 0.0077f, 0, true},
  };
  const float size = 20;
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const float angle = c.angle;
    TestFrame frame(64, 64, c.deep ? TestFrame::kDepth16 : TestFrame::kDepth8);
    frame.Bind();
    _moire = c.moire;
    _GaloMoireParam = c.moireParam;
    _GaloPatternType = c.pattern;
    _Rainbow = c.rainbow;
    DrawHiLightStar(size, 32, 32, angle, 200, 120, 60, 0.9f);
    int lit = 0;
    for (int j = 0; j < 40; ++j)
      for (int i = 0; i < 40; ++i) {
        const float u = -1 + i / size, v = -1 + j / size;
        const float ru = u * std::cos(angle) - v * std::sin(angle), rv = u * std::sin(angle) + v * std::cos(angle);
        const float k =
            ru * ru + rv * rv > 1
                ? 0.0f
                : std::clamp((std::fabs(ru) - 1) * (std::fabs(ru) - 1) + (std::fabs(rv) - 1) * (std::fabs(rv) - 1) - 1,
                             0.0f, 1.0f);
        const float U = 2 * size * u, V = 2 * size * v, dist = std::sqrt(U * U + V * V);
        const float P = Pattern(c.pattern, dist, Theta(U, V, dist), U, V);
        float K;
        if (c.pattern == 1)
          K = c.deep ? 32768.0f : 255.0f;
        else if (c.deep)
          K = (c.moire * P + (1 - c.moire) * 255) * 128.50197f;
        else
          K = c.moire * P + (1 - c.moire) * 255;
        int r = 200, g = 120, b = 60;
        if (c.rainbow != 0) HaloRainbow(200, 120, 60, dist / size, P, c.moire, c.rainbow, r, g, b);
        const float value = K * std::clamp(k * 0.9f, 0.0f, 1.0f);
        lit += value > 0;
        ExpectPixel(frame, 32 - 20 + i, 32 - 20 + j, value, r, g, b);
      }
    EXPECT_GE(lit, 100);
  }
}

struct GlintCase {
  const char* name;
  unsigned char type;
  float moire, rainbow;  // the caller's rainbow; types 5 to 8 set their own per pixel
  bool deep;
};

// The glint's radial profiles with R = 30: e = max(2, R / 10) / R = 0.1 and
// c0 = 1 - e. Types 5 to 8 set the rainbow amount per pixel; the colour is
// then shifted with u = 5 rho. A pale colour, so that the floor of S' at 100
// shows.
TEST_F(Radial, GlintProfilesAndRainbows) {
  const GlintCase cases[] = {
      {"type 1", 1, 0, 40, false},
      {"type 2", 2, 0, 40, false},
      {"type 2 with moire, 16 bits", 2, 0.5f, 40, true},
      {"type 5", 5, 0, 0, false},
      {"type 6", 6, 0, 0, false},
      {"type 7", 7, 0, 0, true},
      {"type 8", 8, 0, 0, false},
      {"type 8 with moire", 8, 0.4f, 0, false},
  };
  const float R = 30, e = 3 / R, c0 = 1 - e;
  for (const GlintCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrame frame(64, 64, c.deep ? TestFrame::kDepth16 : TestFrame::kDepth8);
    frame.Bind();
    _moire = c.moire;
    _GaloMoireParam = 0.1f;
    _UseRainbow = 1;
    _Rainbow = c.rainbow;
    DrawBlic(32, 32, 60, 200, 180, 160, 0.9f, c.type, 0.1f);
    int h, l, s;
    RGB2HLS(200, 180, 160, h, l, s);
    for (int j = -30; j < 30; ++j)
      for (int i = -30; i < 30; ++i) {
        const float dist = std::sqrt(static_cast<float>(i * i + j * j)), rho = dist / R;
        if (!(dist < R)) {
          EXPECT_EQ(frame.Out(32 + i, 32 + j, 0), 0u) << i << "," << j;
          continue;
        }
        float t = 0, p, rainbow = c.rainbow;
        switch (c.type) {
          case 1:
            t = rho;
            p = 1 - t;
            break;
          case 2:
            t = std::sqrt(rho);
            p = 1 - t;
            break;
          case 5:
          case 7:
            if (rho < c0) {
              rainbow = 0;
              t = std::sqrt(std::min(1.0f, (c0 - rho) / 4));
            } else {
              t = (rho - c0) / e;
              rainbow = (c.type == 5 ? -30 : 30) * std::sqrt(t);
            }
            p = 1 - t;
            break;
          default:  // 6 and 8
            if (rho < 0.5f) {
              rainbow = c.type == 6 ? -10.0f : 10.0f;
              t = 10 * (0.5f - rho);
            } else {
              rainbow = c.type == 6 ? -3.0f : 3.0f;
              t = 2 * (rho - 0.5f);
            }
            p = 1 - t;
            break;
        }
        if (c.moire != 0) {
          _GaloPatternType = 3;
          const float d = DistAng(dist, Theta(float(i), float(j), dist));
          p *= (d < 10 ? 15 - d : 5.0f) * 0.1f * c.moire + 1 - c.moire;
        }
        const float A = std::fabs(rainbow), u = 5 * rho, u4 = u / 4;
        const float S = std::clamp(s + 2 * u * A, 100.0f, 240.0f);
        const float L = std::max(120.0f, l - A * (u4 * u4));
        const float H = h + rainbow * (u4 * u4);
        int r, g, b;
        HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), r, g, b);
        ExpectPixel(frame, 32 + i, 32 + j, std::clamp(p * 0.9f, 0.0f, 1.0f) * static_cast<float>(frame.Max()), r, g, b);
      }
  }
}

}  // namespace
