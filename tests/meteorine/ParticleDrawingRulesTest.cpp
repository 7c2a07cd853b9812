// How a particle is drawn over its life: each terminate kind against the life
// fraction, "Grow up", "Add mode", and the drawing-time oscillations and
// jitters with their rand() calls. The expected picture is drawn with the
// engine's shapes from values worked out here by the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HighLights.h"
#include "Particles.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"

namespace {

// One star as the particle should hand it to the engine.
struct Star {
  unsigned char type;
  float x, y, size, width, angle;
  int rays, r, g, b;
  float value;
  unsigned char mode;
};

void PlainDrawingState() {
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _Quality = 0;
  _AddGaloType = _AddRingType = 1;
  _AngleOscilType = 1;
  _AngleOscilAmp = _AngleOscilJitter = 0;
  _SizeOscilAmp = _SizeOscilJitter = 0;
  _ColorOscilAmp = _ColorOscilJitter = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
}

// The two frames every case draws into, cleared for each case.
TestFrame& Frame(int k) {
  static TestFrame frames[2] = {{200, 100, TestFrame::kDepth8}, {200, 100, TestFrame::kDepth8}};
  std::memset(frames[k].OutputData(), 0, frames[k].Bytes());
  return frames[k];
}

bool SameOutput(TestFrame& a, TestFrame& b) {
  return a.Bytes() == b.Bytes() && std::memcmp(a.OutputData(), b.OutputData(), a.Bytes()) == 0;
}

void DrawExpected(const std::vector<Star>& stars) {
  for (const Star& s : stars) {
    _MixMode = s.mode;
    if (s.type >= 1 && s.type <= 5) {
      HighLighStar(s.type, s.x, s.y, s.size, s.width, s.angle, static_cast<float>(s.rays), s.r, s.g, s.b, s.value);
    } else if (s.type == 8 || s.type == 9) {
      _GaloSize = s.type == 8 ? 1.25f : 0.75f;
      DrawGalo01(s.x, s.y, s.size, s.r, s.g, s.b, s.value, 1, 4);
    } else {
      FAIL() << "no reference for star type " << int(s.type);
    }
  }
}

// The particle: at (100, 50) in a 200 x 100 frame, size 25 and width 3.125
// pixels, value 0.75, four rays at 10 degrees, living 20 steps.
TParticle BaseParticle() {
  TParticle p{};
  p.x = 100, p.y = 50;
  p.size = 0.125f;
  p.width = 1.0f / 64;
  p.angle = 10;
  p.value = 0.75f;
  p.rays = 4;
  p.r = 200, p.g = 100, p.b = 50;
  p.fadeR = 10, p.fadeG = 220, p.fadeB = 30;
  p.rnd = 0.5f;
  p.starType = 2;
  p.life = 20;
  return p;
}

struct LifeCase {
  const char* name;
  unsigned char term;
  float age, life;
  float timeFade, timeOfExplode, growUp;
  unsigned char addMode, starType;
  std::vector<Star> expected;
  unsigned char starTypeAfter;
  float rnd = 0.5f;
};

std::vector<LifeCase> LifeCases() {
  const float S = 25, W = 3.125f, V = 0.75f;
  // Mode 1: "Add mode" 2 for a ray star.
  auto once = [&](float size, float width, float value, unsigned char mode = 1, unsigned char type = 2) {
    return std::vector<Star>{{type, 100, 50, size, width, 10, 4, 200, 100, 50, value, mode}};
  };
  // Past the threshold h = |TX| x 0.5 + 0.25 = 0.5 at p = 0.75: e = 0.5.
  const float e = 0.5f;
  const float burstValue = static_cast<float>(V * (1.1 - e) * 1.5);
  const float burstSize = static_cast<float>(S * (1.75 - e) * 0.35);
  const float d = e * 2 * 8;  // _ExVelosity 8
  // The copies at distance d in the direction rnd: the offset, its mirror in
  // x, and the offset turned by -90 and by 180 degrees, in this order.
  auto burst = [&](unsigned char type, float size, float value, int rays, float rnd = 0.5f) {
    const float dx = d * std::cos(rnd), dy = d * std::sin(rnd);
    const float at[4][2] = {{dx, dy}, {-dx, dy}, {dy, -dx}, {-dx, -dy}};
    std::vector<Star> stars;
    for (const auto& o : at) stars.push_back({type, 100 + o[0], 50 + o[1], size, W, 10, rays, 10, 220, 30, value, 3});
    return stars;
  };
  // The fade factor ff = min(1, q + (1 - |TF|)), q = (life - age) / life, or
  // p = age / life for a negative TF.
  const float ffHalf = static_cast<float>(std::min(1.0, (20 - 17) / 20.0f + (1.0 - 0.5)));
  return {
      {"Infinity is drawn past its life", 1, 35, 20, 1, 0.5f, 0, 2, 2, once(S, W, V), 2},
      {"Infinity without a position is not drawn", 1, 3, -1, 1, 0.5f, 0, 2, 2, {}, 2},
      {"Time limited at the end of its life", 2, 20, 20, 1, 0.5f, 0, 2, 2, once(S, W, V), 2},
      {"Time limited past its life", 2, 21, 20, 1, 0.5f, 0, 2, 2, {}, 2},
      {"Fade, time fade 100", 3, 5, 20, 1, 0.5f, 0, 2, 2, once(S, W, V * 0.75f), 2},
      {"Fade, time fade -100 rises", 3, 5, 20, -1, 0.5f, 0, 2, 2, once(S, W, V * 0.25f), 2},
      {"Fade, time fade -50", 3, 5, 20, -0.5f, 0.5f, 0, 2, 2, once(S, W, V * 0.75f), 2},
      {"Fade, time fade 50", 3, 17, 20, 0.5f, 0.5f, 0, 2, 2, once(S, W, V * ffHalf), 2},
      {"Flash before the threshold fades", 7, 5, 20, 1, 0.5f, 0, 2, 2, once(S, W, V * 0.75f), 2},
      {"Flash",
       7,
       15,
       20,
       1,
       0.5f,
       0,
       2,
       2,
       {{2, 100, 50, S * 0.75f, W * (2 - e), 10, 4, 10, 220, 30, V * (2 - e), 3}},
       2},
      {"Flash glow becomes a glow star",
       8,
       15,
       20,
       1,
       0.5f,
       0,
       2,
       2,
       {{8, 100, 50, S * 0.75f * 1.5f, W * (2 - e), 10, 4, 10, 220, 30, V * (2 - e) * 0.5f + 0.25f, 3}},
       8},
      {"Flash threshold from a negative time of explode",
       7,
       15,
       20,
       1,
       -0.5f,
       0,
       2,
       2,
       {{2, 100, 50, S * 0.75f, W * (2 - e), 10, 4, 10, 220, 30, V * (2 - e), 3}},
       2},
      {"Explode before the threshold fades", 4, 5, 20, 1, 0.5f, 0, 2, 2, once(S, W, V * 0.75f), 2},
      {"Explode", 4, 15, 20, 1, 0.5f, 0, 2, 2, burst(2, burstSize, burstValue, 4), 2},
      {"Explode glow", 5, 15, 20, 1, 0.5f, 0, 2, 2, burst(8, burstSize * 1.5f, burstValue * 0.5f + 0.25f, 4), 8},
      {"Explode sparks", 6, 15, 20, 1, 0.5f, 0, 2, 2, burst(1, burstSize * 0.9f, burstValue / 1.5f, 6), 1},
      {"Explode sparks, negative rnd", 6, 15, 20, 1, 0.5f, 0, 2, 2,
       burst(1, burstSize * 0.9f, burstValue / 1.5f, 6, -0.5f), 1, -0.5f},
      // "Grow up" G: g = p |G|; size x (1 + g), width x (1 + g / 2); shrinking
      // for a negative G, never below 0.
      {"Grow up 50", 2, 10, 20, 1, 0.5f, 0.5f, 2, 2, once(S * 1.25f, W * 1.125f, V), 2},
      {"Grow up -250", 2, 5, 20, 1, 0.5f, -2.5f, 2, 2, once(S * 0.375f, W * 0.6875f, V), 2},
      {"Grow up -250 past 40 % of the life", 2, 10, 20, 1, 0.5f, -2.5f, 2, 2, once(0, W * 0.375f, V), 2},
      // "Add mode": 1, 2, 3 give 0, 1, 21 for ray stars and 5, 3, 21 for glows.
      {"Add mode 1", 2, 5, 20, 1, 0.5f, 0, 1, 2, once(S, W, V, 0), 2},
      {"Add mode 3", 2, 5, 20, 1, 0.5f, 0, 3, 2, once(S, W, V, 21), 2},
      {"Add mode 1, glow", 2, 5, 20, 1, 0.5f, 0, 1, 8, once(S, W, V, 5, 8), 8},
      {"Add mode 2, glow 2", 2, 5, 20, 1, 0.5f, 0, 2, 9, once(S, W, V, 3, 9), 9},
      {"Add mode 3, glow", 2, 5, 20, 1, 0.5f, 0, 3, 8, once(S, W, V, 21, 8), 8},
  };
}

TEST(ParticleDrawingTest, EachTerminateKindAgainstItsLifeFraction) {
  for (const LifeCase& c : LifeCases()) {
    SCOPED_TRACE(c.name);
    PlainDrawingState();
    _EmTimeFade = c.timeFade;
    _EmTimeFadeEx = c.timeOfExplode;
    _EmGrowUp = c.growUp;
    _HLAddMode = c.addMode;
    _ExVelosity = 8;
    TParticle p = BaseParticle();
    p.termType = c.term;
    p.age = c.age;
    p.life = c.life;
    p.starType = c.starType;
    p.rnd = c.rnd;

    TestFrame &drawn = Frame(0), &expected = Frame(1);
    drawn.Bind();
    srand(1);
    p.Render();
    expected.Bind();
    PlainDrawingState();
    DrawExpected(c.expected);
    EXPECT_TRUE(SameOutput(drawn, expected));
    if (!c.expected.empty() && c.expected[0].size > 0) {
      EXPECT_GT(drawn.LitPixels(), 0);
    }
    EXPECT_EQ(p.starType, c.starTypeAfter);
    EXPECT_EQ(p.x, 100);  // a burst puts the position back
    EXPECT_EQ(p.y, 50);
  }
}

// The drawing-time changes of DrawOneStar, in this order: angle oscillation,
// angle jitter [rand], size oscillation, size jitter [rand], colour
// oscillation, colour jitter [rand x 3].
struct JitterCase {
  const char* name;
  unsigned char angleType;
  float angleAmp, angleJitter, sizeAmp, sizeJitter, colourAmp, colourJitter;
  float rnd;
};

TEST(ParticleDrawingTest, DrawingTimeOscillationsAndJitters) {
  const JitterCase cases[] = {
      {"angle swing", 2, 40, 0, 0, 0, 0, 0, 0.5f},
      {"angle swing, negative rnd", 2, 40, 0, 0, 0, 0, 0, -0.75f},
      {"angle swing synchronous", 3, 40, 0, 0, 0, 0, 0, -0.75f},
      {"angle round", 4, 40, 0, 0, 0, 0, 0, -0.75f},
      {"angle round synchronous", 5, 40, 0, 0, 0, 0, 0, -0.75f},
      {"no angle oscillation for type 1", 1, 40, 0, 0, 0, 0, 0, 0.5f},
      {"angle jitter", 1, 0, 18, 0, 0, 0, 0, 0.5f},
      {"size oscillation", 1, 0, 0, 0.5f, 0, 0, 0, -0.75f},
      {"size jitter", 1, 0, 0, 0, 0.8f, 0, 0, 0.5f},
      {"size jitter floored at 0.1", 1, 0, 0, 0, 4, 0, 0, 0.5f},
      {"colour oscillation", 1, 0, 0, 0, 0, 120, 0, -0.75f},
      {"colour jitter", 1, 0, 0, 0, 0, 0, 150, 0.5f},
      {"everything at once", 3, 40, 18, 0.5f, 0.8f, 120, 150, -0.75f},
  };
  const float age = 7.5f, angleFreq = 0.4f, sizeFreq = 0.3f, colourFreq = 0.2f;
  for (const JitterCase& c : cases) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      PlainDrawingState();
      _AngleOscilType = c.angleType;
      _AngleOscilAmp = c.angleAmp;
      _AngleOscilFreq = angleFreq;
      _AngleOscilJitter = c.angleJitter;
      _SizeOscilAmp = c.sizeAmp;
      _SizeOscilFreq = sizeFreq;
      _SizeOscilJitter = c.sizeJitter;
      _ColorOscilAmp = c.colourAmp;
      _ColorOscilFreq = colourFreq;
      _ColorOscilJitter = c.colourJitter;

      srand(seed);
      int draws[6];
      for (int& v : draws) v = rand();
      int next = 0;
      float angle = 10, size = 25;
      int colour[3] = {200, 100, 50};
      const float a = age * angleFreq, rnd = c.rnd;
      if (c.angleAmp != 0 && c.angleType != 1) {
        const float Aa = c.angleAmp;
        if (c.angleType == 2) angle += Aa * rnd * std::cos(a);
        if (c.angleType == 3) angle += Aa * std::cos(a);
        if (c.angleType == 4) angle += a * Aa * rnd;
        if (c.angleType == 5) angle += Aa * a;
      }
      if (c.angleJitter != 0) angle += static_cast<float>(draws[next++] % 2000 - 1000) / 2000 * c.angleJitter;
      if (c.sizeAmp != 0) size *= std::cos(age * sizeFreq) * c.sizeAmp * rnd + 1;
      if (c.sizeJitter != 0) {
        const float j = static_cast<float>(draws[next++] % 2000 - 1000) / 2000 * c.sizeJitter + 1;
        size *= j > 0.1f ? j : 0.1f;
      }
      if (c.colourAmp != 0) {
        const float k = c.colourAmp * rnd, F = colourFreq;
        colour[0] = std::clamp(static_cast<int>(colour[0] + std::cos(age * F) * k), 0, 255);
        colour[1] = std::clamp(static_cast<int>(colour[1] - std::sin(age * 1.5f * F) * k), 0, 255);
        colour[2] = std::clamp(static_cast<int>(colour[2] + std::sin(-(F * age * 0.75f)) * k), 0, 255);
      }
      if (c.colourJitter != 0)
        for (int& channel : colour)
          channel = std::clamp(
              static_cast<int>(static_cast<float>(draws[next++] % 2000 - 1000) / 2000 * c.colourJitter + channel), 0,
              255);

      TestFrame &drawn = Frame(0), &expected = Frame(1);
      drawn.Bind();
      TParticle p = BaseParticle();
      p.age = age;
      p.rnd = rnd;
      _MixMode = 1;
      srand(seed);
      p.DrawOneStar(2, 25, 3.125f, 10, 4, 200, 100, 50, 0.75f);
      EXPECT_EQ(rand(), draws[next]) << next << " calls";
      EXPECT_FLOAT_EQ(_Rand, rnd);
      expected.Bind();
      DrawExpected({{2, 100, 50, size, 3.125f, angle, 4, colour[0], colour[1], colour[2], 0.75f, 1}});
      EXPECT_TRUE(SameOutput(drawn, expected));
    }
  }
}

// The extra halo takes the particle's own seed, trunc(131.131 x rnd), and the
// star is drawn in the mode that was current before it.
TEST(ParticleDrawingTest, ExtrasTakeTheParticlesSeed) {
  for (float rnd : {0.5f, -0.3f, -0.9f, 0.99f}) {
    SCOPED_TRACE(rnd);
    PlainDrawingState();
    _AddGaloType = 2;
    _AddGaloSize = 1.5f;
    _AddGaloValue = 0.6f;
    _AddColorDisp = 0.5f;
    _AddSizeDisp = 0.3f;
    _AddVolumeDisp = 0.4f;
    _HLColorRainbow = 0;
    _HLAddMode = 3;
    TestFrame &drawn = Frame(0), &expected = Frame(1);
    drawn.Bind();
    TParticle p = BaseParticle();
    p.rnd = rnd;
    _MixMode = 1;
    p.DrawOneStar(2, 25, 3.125f, 10, 4, 200, 100, 50, 0.75f);
    EXPECT_EQ(_MixMode, 1);
    expected.Bind();
    AddElements(100, 50, 25, 3.125f, 10, 200, 100, 50, 0.75f, static_cast<int>(131.131 * rnd));
    DrawExpected({{2, 100, 50, 25, 3.125f, 10, 4, 200, 100, 50, 0.75f, 1}});
    EXPECT_TRUE(SameOutput(drawn, expected));
  }
}

}  // namespace
