// Beamcaster's short forms of the particle operations, as a library: a birth
// draws its numbers in the older order, Render draws the record as it
// stands, UpdateOnePart renews only what left the frame or its life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Beamcaster.h"
#include "EmitterPath.h"
#include "Particle.h"
#include "PathGlobals.h"
#include "RenderState.h"

namespace {

constexpr int kW = 64, kH = 48;

class ShortForms : public ::testing::Test {
 protected:
  std::vector<uint8_t> output = std::vector<uint8_t>(kW * kH * 4 * 2);
  std::vector<uint8_t> input = std::vector<uint8_t>(kW * kH * 4);
  TParticle p;

  void SetUp() override {
    p = TParticle();
    _width = _widthIn = kW;
    _height = _heightIn = kH;
    _planes = 4;
    _Deep = 0;
    _Quality = 1;
    _rowbytes = _rowbytesIn = kW * 4;
    _byte = output.data();
    _byte0 = input.data();
    for (size_t i = 0; i < input.size(); i += 4) {
      input[i] = 255;  // opaque
      input[i + 1] = 90, input[i + 2] = 180, input[i + 3] = 40;
    }
    _t1 = 10;
    _HLType = 1;
    _HLSize = 12, _HLWidth = 3, _HLSizeDispersion = 0.5f, _HLSizeDepend = 0;
    _HLCount = 5, _HLCountDispersion = 0.4f, _HLAngle = 30, _HLAngleDispersion = 0.5f;
    _HLValue = 0.8f, _HLColorBright = 0.2f, _HLColorDispersion = 0.3f;
    _HLColorType = 1, _HLR = 250, _HLG = 120, _HLB = 10, _HLColorColority = 1, _HLColorColority1 = 0;
    _AngleOscilAmp = 0, _AngleOscilJitter = 0, _SizeOscilAmp = 0, _SizeOscilJitter = 0;
    _ColorOscilAmp = 0, _ColorOscilJitter = 0;
    _AddGaloType = 1, _AddRingType = 1;
    _HLAddMode = 1;
    _bytemask = nullptr;
    path = 0, _ShapeType = 3;
    px[0] = 8, py[0] = 24, px[3] = 56, py[3] = 24;
    _EmCompleteness = 1, _EmCompletenessM = 1, _EmShift = 0;
    PF_InData in{};
    PreparePath(&in);
  }
  void TearDown() override {
    PF_InData in{};
    FinishPath(&in);
    _byte = nullptr;
    _byte0 = nullptr;
  }
  int Lit() const {
    int n = 0;
    for (size_t i = 0; i < static_cast<size_t>(kW) * kH * 4; i += 4) n += output[i] != 0;
    return n;
  }
};

TEST_F(ShortForms, ANewRecordStartsZeroed) {
  const TParticle fresh;
  EXPECT_EQ(fresh.x, 0);
  EXPECT_EQ(fresh.y, 0);
  EXPECT_EQ(fresh.life, 0);
  EXPECT_EQ(fresh.starType, 0);
  EXPECT_EQ(fresh.retries, 0);
}

// The numbers of one birth on a path, in the order of the text.
TEST_F(ShortForms, ABirthOnAPathDrawsItsNumbersInTheOlderOrder) {
  srand(4242);
  int r[10];
  for (int& v : r) v = rand();
  srand(4242);
  p.InitOneParticle(7.5f);

  EXPECT_EQ(p.birth, 7.5f);
  EXPECT_EQ(p.age, 2.5f);
  EXPECT_EQ(p.starType, 1);
  float x, y, dx, dy, a;
  GetPathPoint_t(static_cast<float>(r[0] % 1000) / 1000, x, y, dx, dy, a);
  EXPECT_EQ(p.x0, x);  // in pixels, not fractions of the frame
  EXPECT_EQ(p.y0, y);
  EXPECT_EQ(p.vx, dx);
  EXPECT_FLOAT_EQ(p.rnd, (r[1] % 2000 - 1000) / 1000.0f);
  const float d = (r[2] % 2000 - 500) / 1000.0f;
  EXPECT_FLOAT_EQ(p.size, std::max(0.0f, 12 + d * 12 * 0.5f));
  EXPECT_FLOAT_EQ(p.width, std::max(0.0f, 3 + d * 3 * 0.5f));
  int rays = 5 + static_cast<int>((r[3] % 2000 - 1000) / 1000.0f * 15 * 0.4f);
  if (rays < 3) rays = 3;
  EXPECT_EQ(p.rays, rays);
  EXPECT_FLOAT_EQ(p.angle, 30 + (r[4] % 2000 - 1000) * 36 / 1000.0f * 0.5f);
  auto dispersed = [](int c, int rv) {
    return std::clamp(static_cast<int>(c + (rv % 2000 - 1000) * 255 / 1000.0f * 0.3f), 0, 255);
  };
  EXPECT_EQ(p.r, dispersed(250, r[5]));
  EXPECT_EQ(p.g, dispersed(120, r[6]));
  EXPECT_EQ(p.b, dispersed(10, r[7]));
  // The value starts from the opacity of the source under the record: the
  // zeroed record stands on the opaque first pixel.
  EXPECT_FLOAT_EQ(p.value, std::max(0.0f, 1.0f * 0.8f + (r[8] % 2000 - 700) / 1000.0f * 0.2f));
  EXPECT_EQ(rand(), r[9]);  // nine calls, no more
}

TEST_F(ShortForms, RandomTypeAndTheFieldAddTheirCalls) {
  _HLType = 11;
  _ShapeType = 7;
  srand(9);
  int r[6];
  for (int& v : r) v = rand();
  srand(9);
  p.InitOneParticle(_t1);
  EXPECT_EQ(p.starType, r[0] % 10 + 1);
  EXPECT_FLOAT_EQ(p.vx, (r[1] % 2000 - 1000) / 1000.0f);
  EXPECT_FLOAT_EQ(p.vy, (r[2] % 2000 - 1000) / 1000.0f);
  EXPECT_EQ(p.x0, r[3] % kW);
  EXPECT_EQ(p.y0, r[4] % kH);
  EXPECT_FLOAT_EQ(p.rnd, (r[5] % 2000 - 1000) / 1000.0f);
}

TEST_F(ShortForms, AZeroMaskUnderAFieldBirthEndsItsLifeAndNothingIsDrawn) {
  std::vector<float> mask(static_cast<size_t>(kW) * kH, 0.0f);
  _bytemask = mask.data();
  _ShapeType = 6;
  p.InitOneParticle(_t1);
  EXPECT_EQ(p.life, -1);
  p.Render();
  EXPECT_EQ(Lit(), 0);
  // "Whole field" never asks the mask.
  p = TParticle();
  _ShapeType = 7;
  p.InitOneParticle(_t1);
  EXPECT_EQ(p.life, 0);
  _bytemask = nullptr;
}

TEST_F(ShortForms, AFrameWithoutPixelsPlacesNothing) {
  _ShapeType = 7;
  _width = 0;
  p.InitOneParticle(_t1);  // no remainder by a width of 0
  EXPECT_EQ(p.life, -1);
  _width = kW;
}

TEST_F(ShortForms, RenderDrawsTheRecordAsItStandsWithinItsLife) {
  p.x = 32, p.y = 24;
  p.starType = 1, p.size = 10, p.width = 4, p.rays = 4, p.value = 1;
  p.r = p.g = p.b = 255;
  p.age = 5, p.life = 4;
  p.Render();
  EXPECT_EQ(Lit(), 0);  // past its life
  p.life = 5;
  p.Render();
  EXPECT_GT(Lit(), 0);
  EXPECT_EQ(_MixMode, 1);  // a ray star in "Mode#1"
  _HLAddMode = 2;
  p.starType = 8;
  p.Render();
  EXPECT_EQ(_MixMode, 5);  // a glow in another mode
}

TEST_F(ShortForms, RenderTestWritesAWhitePixelOfValue255InBothDepths) {
  p.x = 3.9f, p.y = 2.2f;
  p.RenderTest();
  EXPECT_EQ(output[(2 * kW + 3) * 4], 255);
  std::fill(output.begin(), output.end(), 0);
  _Deep = 1;
  _rowbytes = kW * 4;
  _B = reinterpret_cast<uint16_t*>(output.data());
  p.RenderTest();
  EXPECT_EQ(_B[(2 * kW + 3) * 4], 255);  // not the full 32768
  _Deep = 0;
}

TEST_F(ShortForms, UpdateRenewsOnlyWhatLeftTheFrameOrItsLife) {
  p.x = 30, p.y = 20, p.age = 1, p.life = 5, p.termType = 3, p.birth = 9;
  srand(17);
  const int next = rand();
  srand(17);
  p.UpdateOnePart();
  EXPECT_EQ(p.birth, 9);
  EXPECT_EQ(rand(), next);  // no number drawn

  p.x = -51;  // more than 50 pixels out
  srand(17);
  const int offset = rand();
  srand(17);
  p.UpdateOnePart();
  EXPECT_FLOAT_EQ(p.birth, _t1 + (offset % 1000) / 1100.0f);

  p.x = 30, p.age = 6, p.life = 5, p.termType = 1;  // past its life, but infinite
  p.birth = 9;
  p.UpdateOnePart();
  EXPECT_EQ(p.birth, 9);
  p.termType = 2;
  p.UpdateOnePart();
  EXPECT_NE(p.birth, 9);
}

}  // namespace
