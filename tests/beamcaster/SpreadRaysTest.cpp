// SpreadRays and Beamcaster's path sampler, with the star primitive replaced
// by a recorder and rand() by a script: every ray's place, size, angle,
// colour and value come out of the numbers handed to it, in the order of
// the calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "Beamcaster.h"
#include "EmitterPath.h"
#include "PathGlobals.h"
#include "RenderState.h"

// ---- The stand-ins this binary links in place of the engine's star and libc's
// generator --------------------------------------------------------------------

namespace {

struct TStar {
  unsigned char type;
  float x, y, size, width, angle, count;
  int r, g, b;
  float value;
};

std::vector<TStar> stars;
std::deque<int> script;  // the next results of rand(); a fixed one when empty
long randCalls = 0;

}  // namespace

void HighLighStar(unsigned char type, float x, float y, float size, float width, float angle, float count, int r,
                  int g, int b, float value) {
  stars.push_back({type, x, y, size, width, angle, count, r, g, b, value});
}

extern "C" int rand() {
  ++randCalls;
  if (script.empty()) return 1000;
  int r = script.front();
  script.pop_front();
  return r;
}
extern "C" void srand(unsigned) {}

namespace {

constexpr int kW = 200, kH = 100;

class SpreadRaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stars.clear();
    script.clear();
    randCalls = 0;
    input.assign(static_cast<size_t>(kW) * kH * 4, 0);
    _width = kW, _height = kH, _planes = 4, _Deep = 0;
    _byte0 = input.data(), _rowbytesIn = kW * 4, _widthIn = kW, _heightIn = kH;
    _EmDensity = 1;
    _t1 = 0;
    _EmOffsetSpeed = 0, _EmOffsetDirection = 0, _EmOffsetType = 1;
    _EmOffsetOscilAmp = 0, _EmOffsetOscilFreq = 0, _EmOffsetOscilJitter = 0;
    _Orientation = 1, c_x_c = 0, c_y_c = 0;
    _HLAngle = 10, _HLAngleDispersion = 1;
    _AngleOscilType = 1, _AngleOscilAmp = 0, _AngleOscilFreq = 0, _AngleOscilJitter = 0;
    _HLType = 1, _HLSize = 40, _HLWidth = 6, _HLSizeDepend = 0, _HLSizeDispersion = 0.5f;
    _SizeType = 1, _SizeOscilAmp = 0, _SizeOscilFreq = 0, _SizeOscilJitter = 0;
    _HLValue = 0.5f, _HLColorBright = 0.1f, _ValueOscilAmp = 0, _ValueOscilFreq = 0;
    _HLColorType = 1, _HLR = 200, _HLG = 100, _HLB = 50, _HLColorColority = 1, _HLColorColority1 = 0;
    _HLColorDispersion = 0.2f, _ColorOscilAmp = 0, _ColorOscilFreq = 0, _HLAddMode = 2;
    _bytemask = nullptr;
    // A horizontal Line from (40, 50) to (160, 50).
    path = 0, _ShapeType = 3;
    px[0] = 40, py[0] = 50, px[3] = 160, py[3] = 50;
    _EmCompleteness = 1, _EmCompletenessM = 1, _EmCompleteness2 = 0, _EmShift = 0;
    PF_InData in{};
    PreparePath(&in);
  }
  void TearDown() override {
    PF_InData in{};
    FinishPath(&in);
  }
  std::vector<uint8_t> input;
};

// The numbers of the common part (calls 4 and 6 to 17) and what they give
// with the fixture's settings, worked from the formulas of each step.
const std::vector<int> kCommon = {1500, 1500, 1100, 900, 1000, 1700, 1500, 1200, 1400, 1600, 1500, 500, 1900};
void ExpectCommon(const TStar& star, float baseAngle) {
  EXPECT_FLOAT_EQ(star.size, 60);             // d = (1500 - 500) / 1000 = 1: 40 + 1 x 40 x 0.5
  EXPECT_FLOAT_EQ(star.width, 9);             // 6 + 1 x 6 x 0.5
  EXPECT_FLOAT_EQ(star.angle, baseAngle + 10 + 18);  // (1500 - 1000) x 36 / 1000 x 1
  EXPECT_EQ(star.r, 205);                     // 200 + 100 x 255 / 1000 x 0.2 = 205.1
  EXPECT_EQ(star.g, 94);                      // 100 - 5.1
  EXPECT_EQ(star.b, 50);
  EXPECT_FLOAT_EQ(star.value, 0.6f);          // 0.5 + (1700 - 700) / 1000 x 0.1
  EXPECT_EQ(star.count, 1.0f);
}

void Script(const std::vector<int>& numbers) { script.assign(numbers.begin(), numbers.end()); }

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SpreadRaysTest, APathPassDrawsItsPositionThenTheCommonPart) {
  Script(Concat({250}, kCommon));
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(randCalls, 14);  // 1 for the place, 13 common: no oscillation, no jitter
  EXPECT_FLOAT_EQ(stars[0].x, 40 + 120 * 0.25f);
  EXPECT_FLOAT_EQ(stars[0].y, 50);
  ExpectCommon(stars[0], 0);  // Custom: base angle 0
  EXPECT_EQ(stars[0].type, 1);
}

TEST_F(SpreadRaysTest, ThePathOscillationAndJitterCallsComeBeforeTheCommonPart) {
  _t1 = 3;
  _EmOffsetSpeed = 0.01f;
  _EmOffsetType = 2;
  _EmOffsetOscilAmp = 0.0001f, _EmOffsetOscilFreq = 0.5f, _EmOffsetOscilJitter = 0.01f;
  Script(Concat({250, 1500, 1234}, kCommon));
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(randCalls, 16);
  float t = 0.25f + 3 * 0.01f;
  t += 500 * 0.0001f * std::cos(3 * t * 0.5f);
  const int n = static_cast<int>(1234 + 3 * 121341.1233423);
  t += static_cast<float>(n % 2000 - 1000) / 2000 * 0.01f;
  EXPECT_FLOAT_EQ(stars[0].x, 40 + 120 * t);
  ExpectCommon(stars[0], 0);
}

// The position calls of the field shapes, by motion type: the rest of the
// pass is the same common part.
struct TFieldCase {
  const char* name;
  unsigned char motion;
  std::vector<int> place;  // the position calls
  float x, y;              // the place they give, worked by hand below
};

TEST_F(SpreadRaysTest, FieldPassesByMotionType) {
  // Motion direction 0 radians: mx = W, my = 0; amplitude 0.001 x 100 = 0.1.
  // Swing at t1 = 0: q = 0.25 + 0.25, c = 1: x += 0, y -= 1 x 0.5 x 200 x 0.1.
  // Rotation: rho = ((1500 - 1000) / 1000 + 0.25) x W x 0.1 = 15, phi = 0.
  const std::vector<TFieldCase> cases = {
      {"none", 1, {500, 250}, 100, 25},
      {"swing", 2, {500, 250, 250}, 100, 15},
      {"swing 1", 3, {500, 250, 250}, 100, 15},
      {"rotation", 4, {500, 250, 1500}, 115, 25},
      {"the undeclared fifth choice", 5, {500, 250}, 100, 25},
  };
  for (const TFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    _ShapeType = 7;
    _EmOffsetType = c.motion;
    _EmOffsetOscilAmp = 0.001f;
    Script(Concat(c.place, kCommon));
    SpreadRays();
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(randCalls, static_cast<long>(c.place.size() + kCommon.size()));
    EXPECT_NEAR(stars[0].x, c.x, 1e-4);
    EXPECT_NEAR(stars[0].y, c.y, 1e-4);
    ExpectCommon(stars[0], 0);
    EXPECT_FLOAT_EQ(_EmOffsetOscilAmp, 0.1f);  // the field's amplitude, a hundred times the path's
  }
}

TEST_F(SpreadRaysTest, AMaskedOutFieldPlaceEndsItsPassAfterThePositionCalls) {
  std::vector<float> mask(static_cast<size_t>(kW) * kH, 1.0f);
  mask[25 * kW + 100] = 0;  // the place of (500, 250)
  _bytemask = mask.data();
  _ShapeType = 6;
  _EmDensity = 2;
  Script(Concat({500, 250, 750, 500}, kCommon));
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(randCalls, 2 + 2 + 13);
  EXPECT_FLOAT_EQ(stars[0].x, 150);
  EXPECT_FLOAT_EQ(stars[0].y, 50);
  ExpectCommon(stars[0], 0);
  _bytemask = nullptr;
}

// Calls that only some settings make: each adds one number at its place.
struct TExtraCase {
  const char* name;
  unsigned char orientation, type;
  std::vector<int> numbers;
  float baseAngle;
  unsigned char drawnType;
  size_t count;
};

TEST_F(SpreadRaysTest, OrientationsAndRandomTypeDrawTheirOwnCalls) {
  // The path's angle at t = 0.25, in degrees.
  float x, y, dx, dy, radians;
  GetPathPoint_t(0.25f, x, y, dx, dy, radians);
  const float a = static_cast<float>(radians * 57.29579143313326);
  // The orientation's call comes after the size's (call 4) and before the
  // angle's (call 6).
  auto withOrientation = [](int extra) {
    std::vector<int> numbers = Concat({250}, kCommon);
    numbers.insert(numbers.begin() + 2, extra);
    return numbers;
  };
  std::vector<int> typed = kCommon;
  typed.push_back(13);  // 13 % 5 + 1 = 4
  const std::vector<TExtraCase> cases = {
      {"Perpendicularly random, odd", 5, 1, withOrientation(7), a + 180, 1, 1},
      {"Perpendicularly random, even", 5, 1, withOrientation(8), a, 1, 1},
      {"Random", 9, 1, withOrientation(725), a + 5, 1, 1},  // 725 % 360
      {"Type Random", 1, 6, Concat({250}, typed), 0, 4, 1},
  };
  for (const TExtraCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    _Orientation = c.orientation;
    _HLType = c.type;
    script.assign(c.numbers.begin(), c.numbers.end());
    SpreadRays();
    ASSERT_EQ(stars.size(), c.count);
    EXPECT_EQ(randCalls, static_cast<long>(c.numbers.size()));
    EXPECT_EQ(stars[0].type, c.drawnType);
    ExpectCommon(stars[0], c.baseAngle);
  }
}

TEST_F(SpreadRaysTest, SymmetricOrientationsDrawASecondSpikeTheOtherWay) {
  for (unsigned char orientation : {2, 6, 8}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    SetUp();
    _Orientation = orientation;
    _EmDensity = 3;
    SpreadRays();
    ASSERT_EQ(stars.size(), 6u);
    for (size_t k = 0; k < 6; k += 2) {
      EXPECT_FLOAT_EQ(stars[k + 1].angle, stars[k].angle + 180);
      EXPECT_EQ(stars[k + 1].x, stars[k].x);
      EXPECT_EQ(stars[k + 1].size, stars[k].size);
    }
  }
}

TEST_F(SpreadRaysTest, CentripetalRaysPointAwayFromTheCentreMinusAQuarterTurn) {
  _Orientation = 10;
  _ShapeType = 7;
  _HLAngle = 0;
  _HLAngleDispersion = 0;
  struct TPlace {
    std::vector<int> numbers;
    float cx, cy, angle;
  };
  // Places (100, 25) from centres to the left, right, above and below.
  const std::vector<TPlace> places = {
      {{500, 250}, 50, 25, -90},
      {{500, 250}, 150, 25, static_cast<float>(static_cast<float>(std::atan(-0.0f) + 3.141592) * 57.29579143313326 - 90)},
      {{500, 250}, 100, 0, static_cast<float>(1.570796f * 57.29579143313326 - 90)},
      {{500, 250}, 100, 80, static_cast<float>(-1.570796f * 57.29579143313326 - 90)},
  };
  for (const TPlace& p : places) {
    stars.clear();
    c_x_c = p.cx, c_y_c = p.cy;
    script.assign(p.numbers.begin(), p.numbers.end());
    SpreadRays();
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_FLOAT_EQ(stars[0].angle, p.angle) << p.cx << "," << p.cy;
  }
}

TEST_F(SpreadRaysTest, OscillationsOfTheCommonPartFollowTheFrameIndex) {
  _t1 = 2;
  _AngleOscilType = 2, _AngleOscilAmp = 30, _AngleOscilFreq = 0.4f, _AngleOscilJitter = 10;
  _SizeType = 2, _SizeOscilAmp = 0.5f, _SizeOscilFreq = 0.3f, _SizeOscilJitter = 1;
  _ValueOscilAmp = 0.5f, _ValueOscilFreq = 0.2f;
  _ColorOscilAmp = 40, _ColorOscilFreq = 0.7f;
  Script(Concat({250}, kCommon));
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  const float T = 2, mu = 0.5f, psi = T * mu;  // call 11: 1500
  const float angle = 0 + 10 + 18 + 30 * mu * std::cos(T * mu * 0.4f) + 0.1f * 10;  // call 12: 1200
  EXPECT_FLOAT_EQ(stars[0].angle, angle);
  float s = 60 * (1 + std::cos(psi * 0.3f) * mu * 0.5f);
  const float j = 0.2f * 1 + 1;  // call 13: 1400
  EXPECT_FLOAT_EQ(stars[0].size, s * j);
  EXPECT_FLOAT_EQ(stars[0].value, 0.6f * (1 + 600 * (0.5f / 2000) * std::cos(psi * 0.2f)));  // call 14: 1600
  // Calls 15 to 17: sigma 0.5, -0.5 and 0.9.
  EXPECT_EQ(stars[0].r, static_cast<int>(205 + 0.5f * 40 * std::cos(T * 0.5f * 0.7f)));
  EXPECT_EQ(stars[0].g, static_cast<int>(94 - -0.5f * 40 * std::sin(T * -0.5f * 0.7f)));
  EXPECT_EQ(stars[0].b, static_cast<int>(50 + 0.9f * 40 * std::sin(T * 0.9f * 0.7f)));
}

TEST_F(SpreadRaysTest, DensityZeroDrawsNothingAndCallsRandNever) {
  _EmDensity = 0;
  SpreadRays();
  EXPECT_TRUE(stars.empty());
  EXPECT_EQ(randCalls, 0);
  _EmDensity = 2.5f;  // passes while (float) i < density: 0, 1, 2
  SpreadRays();
  EXPECT_EQ(stars.size(), 3u);
}

TEST_F(SpreadRaysTest, AddModeSetsTheCompositingMode) {
  const std::vector<std::pair<unsigned char, unsigned char>> modes = {{1, 0}, {2, 1}, {3, 21}};
  for (auto [add, mix] : modes) {
    _HLAddMode = add;
    SpreadRays();
    EXPECT_EQ(_MixMode, mix);
  }
  _MixMode = 7;
  _HLAddMode = 9;  // no such mode: left as it was
  SpreadRays();
  EXPECT_EQ(_MixMode, 7);
}

TEST_F(SpreadRaysTest, WholeFieldMotionShiftsEveryRayAndWrapsAroundTheFrame) {
  _ShapeType = 7;
  _EmOffsetDirection = 0;  // mx = W, my = 0
  _EmOffsetSpeed = 0.1f;
  _t1 = 7;  // ox = 200 x 0.7 = 140
  Script(Concat({500, 250}, kCommon));
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_NEAR(stars[0].x, 100 + 140 - kW, 1e-3);
  EXPECT_FLOAT_EQ(stars[0].y, 25);
  // Many frames on, the wrap still ends in the frame.
  stars.clear();
  _t1 = 1e6f;
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_GE(stars[0].x, 0);
  EXPECT_LT(stars[0].x, kW);
}

TEST_F(SpreadRaysTest, APathPositionFarAlongStillWrapsIntoThePath) {
  // 2^24 frames of motion: a step of 1 no longer moves the float; the
  // position still lands on the path.
  _EmOffsetSpeed = 1;
  _t1 = 33554432.0f;
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_GE(stars[0].x, 40);
  EXPECT_LE(stars[0].x, 160);
}

// ---- The completeness weight of Beamcaster's sampler ---------------------------

struct TWeightCase {
  float completeness;
  float t;
  float weight;
};

TEST_F(SpreadRaysTest, CompletenessWeightsTheRaysInsteadOfMovingThem) {
  const std::vector<TWeightCase> cases = {
      {1.0f, 0.7f, 1},
      {0.5f, 0.25f, (0.5f + 2) * (0.5f - 0.25f) + 0.3f},
      {0.5f, 0.5f, 0.3f},    // the cut end
      {0.5f, 0.51f, 0},      // beyond it
      {-0.5f, 0.49f, 0},
      {-0.5f, 0.5f, 0.3f},
      {-1.0f, 0.9f, 3 * (1 - 0.9f) + 0.3f},
      {-1.0f, 0.2f, 1},      // min(1, 3 x 0.8 + 0.3)
      {1.5f, 0.4f, 0},       // the second lap: from M = 0.5 on
      {1.5f, 0.6f, (3 - 0.5f) * (0.6f - 0.5f) + 0.3f},
  };
  for (const TWeightCase& c : cases) {
    _EmCompleteness = c.completeness;
    _EmCompleteness2 = 0;
    SplitCompleteness();
    float x, y, dx, dy, a;
    EXPECT_FLOAT_EQ(GetPathPoint_t(c.t, x, y, dx, dy, a), c.weight) << c.completeness << " at " << c.t;
    // The place is where the whole path has t, not squeezed into the stretch.
    EXPECT_FLOAT_EQ(x, 40 + 120 * c.t);
  }
}

TEST_F(SpreadRaysTest, ARayOutsideTheCompletePartHasNoSize) {
  _EmCompleteness = 0.5f;
  SplitCompleteness();
  Script(Concat({750}, kCommon));  // t = 0.75
  SpreadRays();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0].size, 0);  // drawn with size 0: the star draws nothing
}

TEST(CompletenessSplit, FractionAndParityOfTheIntegerPart) {
  struct TSplit {
    float completeness, fraction;
    int flag;
  };
  const std::vector<TSplit> splits = {{0.5f, 0.5f, 0}, {-1.0f, 0, -1}, {1.5f, 0.5f, 1}, {-0.25f, -0.25f, 0},
                                      {2.5f, 0.5f, 0}, {-2.25f, -0.25f, 0}, {-3.5f, -0.5f, -1}};
  for (const TSplit& s : splits) {
    _EmCompleteness2 = 7;
    _EmCompleteness = s.completeness;
    SplitCompleteness();
    EXPECT_FLOAT_EQ(_EmCompletenessM, s.fraction) << s.completeness;
    EXPECT_EQ(_EmCompleteness2, s.flag) << s.completeness;
  }
  _EmCompleteness2 = 1;
  _EmCompleteness = 1.0f;  // exactly 100 %: the flag stays as it was
  SplitCompleteness();
  EXPECT_EQ(_EmCompletenessM, 1.0f);
  EXPECT_EQ(_EmCompleteness2, 1);
}

TEST(JitterBase, TruncatesWhatFitsAndGivesTheLowestValueElsewhere) {
  EXPECT_EQ(JitterBase(1234.9), 1234);
  EXPECT_EQ(JitterBase(-1234.9), -1234);
  EXPECT_EQ(JitterBase(2147483647.0), 2147483647);
  // From about frame 17,700 on, r + t1 x 121341.12 passes 2^31.
  EXPECT_EQ(JitterBase(1000 + 17700 * 121341.1233423), INT32_MIN);
  EXPECT_EQ(JitterBase(2147483648.0), INT32_MIN);
  EXPECT_EQ(JitterBase(-3e9), INT32_MIN);
  EXPECT_EQ(JitterBase(std::nan("")), INT32_MIN);
}

}  // namespace
