// The star particles' rules, computed here from the rules themselves: motion
// with wind, gravity and the five oscillations, every orientation, and a
// whole birth replayed from the random stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "EmitterPath.h"
#include "FakePathHost.h"
#include "Particles.h"
#include "PathGlobals.h"
#include "RenderState.h"
#include "SequenceData.h"
#include "TestFrame.h"

namespace {

// The first n values of the generator after srand(seed); the generator is
// left seeded again, ready to give them once more.
std::vector<int> Draws(unsigned seed, int n) {
  srand(seed);
  std::vector<int> r(static_cast<size_t>(n));
  for (int& v : r) v = rand();
  srand(seed);
  return r;
}
// U spreads a draw over -1 to 0.999 in steps of 0.001: 2500 leaves 500, so -0.5. P covers 0 to
// 0.999 in the same steps.
float U(int r) { return static_cast<float>(r % 2000 - 1000) / 1000; }
float P(int r) { return static_cast<float>(r % 1000) / 1000; }

// ---- Motion ---------------------------------------------------------------------

struct MotionCase {
  const char* name;
  unsigned char oscillation;
  // Scales and signs the offset of types 2 and 4. Types 3 and 5 take the amplitude as it is, so a
  // negative value must change nothing there.
  float rnd;
  double windX, windY;
  float gravity;
};

// x = W x0 + (vx + wind x) age, y = H y0 + (vy + wind y) age + age^2 gravity,
// then the oscillation's offset, perpendicular to the velocity.
TEST(ParticleMotionTest, WindGravityAndTheFiveOscillations) {
  const MotionCase cases[] = {
      {"none, wind and gravity", 1, 0.5f, 0.25, -0.75, 0.02f},
      {"swing", 2, 0.5f, 0, 0, 0},
      {"swing, negative rnd", 2, -0.75f, 0.1, 0.2, 0},
      {"swing synchronous", 3, -0.75f, 0, 0, 0},
      {"round", 4, 0.5f, 0, 0, 0},
      {"round, negative rnd turns the other way", 4, -0.75f, 0, 0, 0},
      {"round synchronous", 5, -0.75f, 0, 0, 0.01f},
  };
  const float A = 2.5f, F = 0.3f;
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    _width = 200;
    _height = 100;
    _WindX = c.windX;
    _WindY = c.windY;
    _EmGravility = c.gravity;
    _OscillType = c.oscillation;
    _OscillAmp = A;
    _OscillFreq = F;
    _t1 = 9.5f;
    TParticle p{};
    // The start is a fraction of the frame, here pixel (60, 60), while the velocity is in pixels
    // per unit of time.
    p.x0 = 0.3f;
    p.y0 = 0.6f;
    p.vx = 1.5f;
    p.vy = -0.5f;
    p.birth = 2;
    p.rnd = c.rnd;
    p.MoveOnePart();

    const float age = 9.5f - 2;
    // Gravity enters without the usual half. In the first case x = 60 + 1.75 x 7.5 = 73.125 and y
    // = 60 - 1.25 x 7.5 + 56.25 x 0.02 = 51.75.
    float x = static_cast<float>(200 * p.x0 + (p.vx + c.windX) * age);
    float y = static_cast<float>(100 * p.y0 + (p.vy + c.windY) * age + age * age * c.gravity);
    float dx = 0, dy = 0;
    switch (c.oscillation) {
      case 2:
      case 3: {
        // The offset is a multiple of (vy, -vx), built from the particle's own velocity alone: the
        // wind moves the path but does not turn the swing.
        const float k = c.oscillation == 2 ? c.rnd * A : A;
        dx = k * p.vy * std::cos(age * F);
        dy = -p.vx * k * std::cos(age * F);
        break;
      }
      case 4: {
        // This is a circle of radius |k| whose centre lies k (vy, -vx) off the path. A negative
        // rnd reverses the angle and, through k, also puts the centre on the other side.
        const float a = c.rnd < 0 ? -(age * F) : age * F, k = c.rnd * A;
        dx = (std::cos(a) + p.vy) * k;
        dy = (std::sin(a) - p.vx) * k;
        break;
      }
      case 5: {
        const float a = age * F;
        dx = (std::cos(a) + p.vy) * A;
        dy = (std::sin(a) - p.vx) * A;
        break;
      }
    }
    EXPECT_FLOAT_EQ(p.age, age);
    EXPECT_FLOAT_EQ(p.x, x + dx);
    EXPECT_FLOAT_EQ(p.y, y + dy);
  }
  // These globals outlive the test and Birth::SetUp does not set them, so they are put back to no
  // wind, no gravity and no oscillation.
  _WindX = _WindY = 0;
  _EmGravility = 0;
  _OscillType = 1;
}

// ---- Birth ----------------------------------------------------------------------

// Births on a point or a line emitter in a 200 x 100 frame, over an input
// whose pixels carry their own coordinates.
class Birth : public ::testing::Test {
 protected:
  TestFrame frame{200, 100, TestFrame::kDepth8};
  testing_geometry::FakePathHost host;

  void SetUp() override {
    frame.Bind();
    // The four values are alpha, red, green and blue. Pixel (40, 80) holds 200, 120, 160, 210, so
    // a colour read from the wrong column or row shows up in the result.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) frame.SetInPixel(x, y, 200, (3 * x) % 256, 2 * y, 250 - x);
    path = 0;
    _ShapeType = 1;
    // The point emitter starts from the first of these points; the line runs from the first to the
    // second.
    px[0] = 40, py[0] = 80;
    px[3] = 160, py[3] = 20;
    _Direction = 0.5f;
    // This vector has length 1, so with speed 2 the velocity for orientation 1 is (1.2, 1.6).
    _Emvx = 0.6f;
    _Emvy = 0.8f;
    _PerpendRot = 0;
    _EmCompleteness = 1;
    _EmCompletenessM = 1;
    _EmShift = 0;
    _EmVelosity = 2;
    // At zero these three spend no rand() call, which is why the replay in EveryOrientation goes
    // straight from t to rnd.
    _EmSpeedDispersion = _EmDirDispersion = _EmTimeDispersion = 0;
    _EmTimeLife = 20;
    // With the birth time 3.5 that Born passes, the new particle is 0.5 old.
    _t1 = 4;
    _HLType = 1;
    _HLValue = 0.5f;
    _HLSize = 10;
    _HLWidth = 2;
    _HLCount = 4;
    _HLAngle = 30;
    _HLSizeDepend = 0;
    // Unlike the speed, direction and time dispersions, these still spend their rand() calls at
    // zero, and the replays must count them.
    _HLSizeDispersion = _HLCountDispersion = _HLAngleDispersion = 0;
    _HLColorType = 1;
    _HLColorDispersion = _HLColorBright = 0;
    _HLR = 90, _HLG = 120, _HLB = 150;
    _HLColorColority = 1;
    _HLColorColority1 = 0;
    _FadeColorType = 1;
    _TerminateType = 3;
    _bytemask = nullptr;
  }
  void TearDown() override { TestFrame::Unbind(); }

  // Where the point emitter puts t, and its direction (sin D, -cos D).
  void PointAt(float t, float& x, float& y, float& vx, float& vy) const {
    // The point spreads along (cos D, sin D) by t, less than one pixel, and the velocity is at
    // right angles to that. For t = 0.5 the start is about (40.44, 80.24).
    x = static_cast<float>(px[0] + std::cos(static_cast<double>(_Direction)) * t);
    y = static_cast<float>(py[0] + t * std::sin(static_cast<double>(_Direction)));
    vx = std::sin(_Direction);
    vy = -std::cos(_Direction);
  }
  // A birth needs the path prepared first and released afterwards. The stream must be seeded
  // before the call, as Draws does, and the replays rely on the first value going to the birth
  // itself.
  TParticle Born(unsigned char shape) {
    _ShapeType = shape;
    PreparePath(&host.inData);
    TParticle p{};
    p.InitOneParticle(3.5f);
    FinishPath(&host.inData);
    return p;
  }
};

TEST_F(Birth, EveryOrientation) {
  // Orientation 5 is listed twice because a draw decides which way it turns, and each entry gets a
  // seed of its own. Orientations 3, 4 and 8 also run on the line.
  struct Case {
    unsigned char orientation;
    unsigned char shape;  // 1 point, 3 line
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 1}, {6, 1}, {7, 1},
               {8, 1}, {8, 3}, {9, 1}, {10, 1}, {3, 3}, {4, 3}};
  unsigned seed = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << int(c.orientation) << " shape " << int(c.shape));
    _Orientation = c.orientation;
    const std::vector<int> r = Draws(++seed, 16);
    // The emitter's point and direction at t.
    const float t = P(r[0]);
    float x, y, vx, vy;
    if (c.shape == 1) {
      PointAt(t, x, y, vx, vy);
    } else {
      // The line from P0 (40, 80) to P3 (160, 20), at a fraction t of its length.
      const float length = static_cast<float>(std::sqrt(120.0 * 120.0 + 60.0 * 60.0));
      // The same t is now a fraction of the whole segment: t = 0.5 gives the middle, (100, 50).
      x = 40 + t * 120;
      y = 80 - t * 60;
      vx = 120 / length;
      vy = -60 / length;
    }
    const float x0 = x / 200, y0 = y / 100;
    int next = 1;
    // A random direction replaces the emitter's before rnd is drawn, so rnd moves from the second
    // call to the fourth. It is not brought to length 1.
    if (c.orientation == 9) {
      vx = U(r[1]);
      vy = U(r[2]);
      next = 3;
    }
    ++next;  // rnd
    // Orientations 6 and 10 have no case: they keep the emitter's direction, and 9 keeps the one
    // drawn above.
    switch (c.orientation) {
      case 1: vx = 0.6f, vy = 0.8f; break;
      case 2: {
        // The direction away from the centre is measured in fractions of the frame, not in pixels.
        // From (40, 80) it is (-0.3, 0.3), hence (-0.707, 0.707), although the pixel offset is
        // (-60, 30).
        const float ex = x0 - 0.5f, ey = y0 - 0.5f, length = std::sqrt(ex * ex + ey * ey);
        vx = ex / length, vy = ey / length;
        break;
      }
      case 3: std::swap(vx, vy), vy = -vy; break;   // (vy, -vx)
      case 4: std::swap(vx, vy), vx = -vx; break;   // (-vy, vx)
      case 5:
        std::swap(vx, vy);
        (r[next++] % 2 ? vy : vx) *= -1;  // odd (vy, -vx), even (-vy, vx)
        break;
      case 7: vx = -vx, vy = -vy; break;
      case 8:
        // On a line the angle is its slope plus _Direction: atan(-0.5) + 0.5 = 0.036, almost
        // level. A point has no slope and keeps its own direction.
        if (c.shape != 1) {
          const double a = std::atan(-60.0 / 120.0) + 0.5f;
          vx = static_cast<float>(std::cos(a)), vy = static_cast<float>(std::sin(a));
        }
        break;
    }
    TParticle p = Born(c.shape);
    EXPECT_NEAR(p.x0, x0, 1e-6);
    EXPECT_NEAR(p.y0, y0, 1e-6);
    EXPECT_NEAR(p.vx, vx * 2, 1e-5);
    EXPECT_NEAR(p.vy, vy * 2, 1e-5);
    // The next value of the stream matches only if the birth spent exactly next + 7 calls. A call
    // added or dropped anywhere fails here even when every field agrees.
    EXPECT_EQ(rand(), r[next + 7]) << "the calls after the direction: size, rays, angle, colours, value";
  }
}

// One birth with every dispersion, a random type, source colours, random
// terminate colours and "Mixt", replayed call by call from the stream.
TEST_F(Birth, EveryFieldInTheOrderOfItsRandomCalls) {
  for (bool deep : {false, true}) {
    TestFrame deepFrame(200, 100, TestFrame::kDepth16);
    if (deep) {
      // This takes the place of the frame bound in SetUp, so the same births read 16-bit pixels.
      deepFrame.Bind();
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) deepFrame.SetInPixel(x, y, 24000, 100 * x, 32767, 32768 - 150 * x);
    }
    for (unsigned seed : {3u, 4u, 5u, 6u, 7u}) {
      SCOPED_TRACE(testing::Message() << "deep " << deep << " seed " << seed);
      _HLType = 11;
      _EmTimeDispersion = 0.3f;
      _EmSpeedDispersion = 0.2f;
      _EmDirDispersion = 0.1f;
      _Orientation = 5;
      _HLSizeDispersion = 0.4f;
      _HLCountDispersion = 0.2f;
      _HLAngleDispersion = 0.5f;
      _HLSizeDepend = 1;
      _HLColorType = 2;
      _HLColorColority = 0.6f;
      _HLColorColority1 = 1 - 0.6f;
      _HLColorDispersion = 0.3f;
      _HLColorBright = 0.4f;
      _FadeColorType = 3;
      _TerminateType = 9;
      const std::vector<int> r = Draws(seed, 20);

      const unsigned char type = static_cast<unsigned char>(r[0] % 10 + 1);
      // The life falls between 14 and just under 26: 20 plus or minus 30 percent.
      float life = 0.3f * 20 * U(r[1]) + 20;
      float x, y, vx, vy;
      PointAt(P(r[2]), x, y, vx, vy);
      const float x0 = x / 200, y0 = y / 100;
      const float rnd = U(r[3]);
      const float s = (U(r[4]) * 0.2f + 1) * 2;
      std::swap(vx, vy);
      (r[5] % 2 ? vy : vx) *= -1;
      // The draw is an angle in radians from -10 to 9.99. The 0.1 long push is added before the
      // speed factor, so it grows with the speed too.
      const float a = static_cast<float>(r[6] % 2000 - 1000) / 100;
      vx = static_cast<float>((0.1f * std::cos(static_cast<double>(a)) + vx) * s);
      vy = static_cast<float>((0.1f * std::sin(static_cast<double>(a)) + vy) * s);
      // The source under the start point.
      const int ix = static_cast<int>(200 * x0), iy = static_cast<int>(100 * y0);
      float sa;
      int sr, sg, sb;
      if (deep) {
        sa = 24000 / 32768.0f;
        // A full 16-bit channel is 32768 and the division truncates: red 4000 in column 40 gives
        // 31, and green 32767 gives 254, not 255.
        sr = 100 * ix * 255 / 32768, sg = 32767 * 255 / 32768, sb = (32768 - 150 * ix) * 255 / 32768;
      } else {
        sa = 200 / 255.0f;
        sr = (3 * ix) % 256, sg = 2 * iy, sb = 250 - ix;
      }
      // One draw from -0.5 to 1.499 serves both size and width, so their 5 to 1 ratio holds and
      // the spread leans upwards. The size runs from 8 to just under 16 pixels, stored as a
      // fraction of the frame's width.
      const float q = static_cast<float>(r[7] % 2000 - 500) / 1000;
      float size = std::max(0.0f, q * 10 * 0.4f + 10) / 200;
      float width = std::max(0.0f, q * 2 * 0.4f + 2) / 200;
      // The spread is truncated towards zero before 4 is added, giving 1 to 6, and anything below
      // 3 is raised to 3.
      int rays = static_cast<int>(U(r[8]) * 15 * 0.2f) + 4;
      if (rays <= 2) rays = 3;
      const float angle = 30 + static_cast<float>(r[9] % 2000 - 1000) * 36 / 1000 * 0.5f;
      // _HLSizeDepend 1 scales by the strongest source channel times alpha. The 8-bit pixel (40,
      // 80) gives 210 / 255 x 200 / 255, about 0.65.
      const float f = static_cast<float>(std::max({sr, sg, sb})) / 255 * sa;
      size *= f;
      width *= f;
      // The source colour weighs 0.6 and the set colour the rest. The result is cut to an integer
      // before the dispersion is added, and that order affects rounding.
      int colour[3] = {static_cast<int>(0.6f * sr + 90 * (1 - 0.6f)), static_cast<int>(0.6f * sg + 120 * (1 - 0.6f)),
                       static_cast<int>(0.6f * sb + 150 * (1 - 0.6f))};
      for (int k = 0; k < 3; ++k)
        colour[k] = std::clamp(
            static_cast<int>(colour[k] + static_cast<float>(r[10 + k] % 2000 - 1000) * 255 / 1000 * 0.3f), 0, 255);
      // The draw runs from -0.7 to 1.299, so the value lies between 0.22 and about 1.02; the top
      // is not cut to 1.
      const float value = std::max(0.0f, static_cast<float>(r[13] % 2000 - 700) / 1000 * 0.4f + 0.5f);
      int fade[3];
      // The range is 0 to 253, so no clamp is needed.
      for (int k = 0; k < 3; ++k)
        fade[k] = static_cast<int>(static_cast<float>(r[14 + k] % 2000 - 1000) * 127 / 1000 + 127);
      // "Mixt" picks one of the kinds 2 to 8, so kind 1 does not come up.
      const unsigned char term = static_cast<unsigned char>(r[17] % 7 + 2);

      TParticle p = Born(1);
      EXPECT_EQ(p.starType, type);
      EXPECT_FLOAT_EQ(p.life, life);
      EXPECT_FLOAT_EQ(p.birth, 3.5f);
      EXPECT_FLOAT_EQ(p.age, 0.5f);
      EXPECT_FLOAT_EQ(p.rnd, rnd);
      EXPECT_NEAR(p.vx, vx, 1e-5);
      EXPECT_NEAR(p.vy, vy, 1e-5);
      EXPECT_FLOAT_EQ(p.size, size);
      EXPECT_FLOAT_EQ(p.width, width);
      EXPECT_EQ(p.rays, rays);
      EXPECT_FLOAT_EQ(p.angle, angle);
      EXPECT_EQ(p.r, colour[0]);
      EXPECT_EQ(p.g, colour[1]);
      EXPECT_EQ(p.b, colour[2]);
      EXPECT_FLOAT_EQ(p.value, value);
      EXPECT_EQ(p.fadeR, fade[0]);
      EXPECT_EQ(p.fadeG, fade[1]);
      EXPECT_EQ(p.fadeB, fade[2]);
      EXPECT_EQ(p.termType, term);
      EXPECT_EQ(rand(), r[18]);
    }
    // deepFrame ends with this pass, so the fixture's frame is bound again before that.
    frame.Bind();
  }
}

// "Initial" and "Custom" terminate colours, and "Solid" or pure "Source"
// colours, spend no call of their own.
TEST_F(Birth, TerminateColoursAndPlainColours) {
  // This orientation spends no call, which keeps the count below at nine.
  _Orientation = 6;
  _FadeR = 7, _FadeG = 8, _FadeB = 9;
  struct Case {
    unsigned char fadeType, colourType;
  } cases[] = {{1, 1}, {2, 1}, {1, 2}};
  for (const Case& c : cases) {
    _FadeColorType = c.fadeType;
    _HLColorType = c.colourType;
    const std::vector<int> r = Draws(21, 12);
    float x, y, vx, vy;
    PointAt(P(r[0]), x, y, vx, vy);
    // Dividing and multiplying back repeats the float rounding of the stored fraction, so the
    // truncated pixel is the one the birth reads.
    const int ix = static_cast<int>(200 * (x / 200)), iy = static_cast<int>(100 * (y / 100));
    const int colour[3] = {c.colourType == 1 ? 90 : (3 * ix) % 256, c.colourType == 1 ? 120 : 2 * iy,
                           c.colourType == 1 ? 150 : 250 - ix};
    TParticle p = Born(1);
    EXPECT_EQ(p.r, colour[0]);
    EXPECT_EQ(p.g, colour[1]);
    EXPECT_EQ(p.b, colour[2]);
    // The initial fade colour is the particle's finished colour, whether solid or taken from the
    // source.
    EXPECT_EQ(p.fadeR, c.fadeType == 1 ? colour[0] : 7);
    EXPECT_EQ(p.fadeG, c.fadeType == 1 ? colour[1] : 8);
    EXPECT_EQ(p.fadeB, c.fadeType == 1 ? colour[2] : 9);
    EXPECT_EQ(p.termType, 3);
    // t, rnd, size, rays, angle, three colours, value.
    EXPECT_EQ(rand(), r[9]);
  }
}

}  // namespace
