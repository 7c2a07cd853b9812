// The highlight spreading against its rules: the grid and its row offsets,
// the place, size, angle, value and colour jitters, the colour pipeline and
// the compositing mode of every shape. The steps are written out here, call
// by call, and what they describe is drawn with the engine's primitives; the
// spreading must give the same frame and leave the generator at the same
// place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "HighLights.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"

namespace {

float Wrap(float v) {
  if (v >= 1) return v - std::trunc(v);
  if (v < 0) return v - std::trunc(v) + 1;
  return v;
}

// Add mode 1 takes the first mode, 2 the second, and any other value gives 21 whatever the shape.
unsigned char ModeFor(unsigned char first, unsigned char second) {
  return _HLAddMode == 1 ? first : (_HLAddMode == 2 ? second : 21);
}

// The spreading as its steps describe it.
void SpreadByTheRules(const std::vector<float>& mask, const TestFrame& frame) {
  const int W = frame.Width(), H = frame.Height();
  // The density is the step of both loops, so the floor of 0.005 keeps a zero or negative setting
  // from looping forever.
  const float d = std::max(_HLDensity, 0.005f);
  _Rainbow = _HLColorRainbow;
  _UseRainbow = _Rainbow != 0;
  unsigned char t = _HLType;
  const float A = _PlaceJitterAmp, f = _PlaceJitterFreq;
  // The colour lives outside the loops because a colour type other than 1 or 2 sets none: each
  // shape then starts from what dispersion and jitter left of the previous one, beginning with
  // black.
  int red = 0, green = 0, blue = 0;
  // Counts grid cells, not shapes: a skipped cell also advances it, so the phases and the odd/even
  // directions below do not depend on the mask.
  int n = 0;
  float uEnd = 1;
  for (float v = 0; v < 1; v += d) {
    // A row starts half of the previous row's overshoot before 0. With a step of 0.3 the first row
    // runs 0, 0.3, 0.6, 0.9 and stops at 1.2, so the second starts at -0.1, stops at 1.1, and the
    // third starts at -0.05.
    float u = (1 - uEnd) / 2;
    for (; u < 1; u += d, ++n) {
      // Each offset is 0.5 to 0.9995 of a step. Both are drawn even where the still branch ignores
      // them and draws two more, so a still cell costs four draws here and a moving one two.
      const float jx = (0.5f + (rand() % 1000) / 2000.0f) * d;
      const float jy = (0.5f + (rand() % 1000) / 2000.0f) * d;
      float px, py;
      if (_PlaceJitterType <= 1 || A == 0) {
        const float jx2 = (0.5f + (rand() % 1000) / 2000.0f) * d;
        const float jy2 = (0.5f + (rand() % 1000) / 2000.0f) * d;
        px = u + jx2, py = v + jy2;
      } else if (_PlaceJitterType == 2) {
        const float turn = f * 3.141592f;
        // A straight drift whose direction is given in half turns: frequency 0.3 is 54 degrees,
        // and amplitude 0.17 at time 3 shifts by about 0.30 across and 0.41 down.
        px = Wrap(jx + std::cos(turn) * _time * A + u), py = Wrap(std::sin(turn) * _time * A + v + jy);
      } else if (_PlaceJitterType == 3) {
        // The angle is itself a sine, so it stays within one radian either way and the point
        // swings along an arc instead of going round.
        const float w = std::sin(_time * f + u + v);
        px = jx + std::cos(w) * A + u, py = std::sin(w) * A + v + jy;
      } else if (_PlaceJitterType == 4) {
        const float w = std::sin(_time * f + n);
        px = Wrap(jx + std::cos(w) * A + u), py = Wrap(std::sin(w) * A + v + jy);
      } else {
        float w = _time * f + n;
        if (n % 2) w = -w;
        px = jx + std::cos(w) * A + u, py = std::sin(w) * A + v + jy;
      }
      const float x = px * W, y = py * H;
      // The cast cuts towards zero, so a place less than one pixel before the edge counts as pixel
      // 0. The bounds must be checked before the mask is indexed.
      const int X = static_cast<int>(x), Y = static_cast<int>(y);
      if (X < 0 || Y < 0 || X >= W || Y >= H) continue;
      const float m = mask[static_cast<size_t>(X + W * Y)];
      // A cell without mask stops before the draws below, so the mask decides how far the
      // generator has moved by the next shape.
      if (m == 0) continue;

      float s = _HLSizeDepend == 0 ? _HLSize : m * _HLSize;
      const float w = _HLSizeDepend == 0 ? _HLWidth : (0.5f + 0.5f * m) * _HLWidth;
      // The spread is lopsided, -0.5 to 1.499, and scales with the full size even when the mask
      // shrinks s. Size 9 with dispersion 0.4 gives 7.2 to about 14.4.
      s += ((rand() % 2000 - 500) / 1000.0f) * _HLSize * _HLSizeDispersion;
      if (_SizeJitterAmp != 0) s *= _SizeJitterAmp * std::sin(_time * _SizeJitterFreq + n) + 1;
      s = std::max(0.0f, s);

      int c = _HLCount + static_cast<int>(((rand() % 2000 - 1000) / 1000.0f) * 15 * _HLCountDispersion);
      // Dispersion may not push a count below 3, unless the setting is already lower, and then the
      // setting is the floor. Count 2 with dispersion 0.2 moves by -3 to 2 and ends between 2 and
      // 4.
      if (c < 3) c = _HLCount >= 3 ? 3 : std::max(c, _HLCount);

      float a = _HLAngle + (rand() % 2000 - 1000) * 36 / 1000.0f * _HLAngleDispersion;
      if (_AngleJitterType == 2 && _AngleJitterAmp != 0) a += _AngleJitterAmp * std::sin(_time * _AngleJitterFreq + n);
      // The turn grows with both the cell number and time, and odd cells go backwards: at time 3
      // and amplitude 35, cell 10 turns 3.5 degrees and cell 11 turns -3.85.
      if (_AngleJitterType == 3 && _AngleJitterAmp != 0)
        a += (n % 2 ? -1 : 1) * (n * _time * _AngleJitterAmp / 300);

      if (_HLColorType == 1) {
        red = _HLR, green = _HLG, blue = _HLB;
      } else if (_HLColorType == 2) {
        // A deep source is first brought to the 8-bit scale and cut to a whole number: 32640
        // becomes 254. Channel 0 is left out, hence k + 1.
        const unsigned scale = frame.Deep() ? 1 : 0;
        int source[3];
        for (int k = 0; k < 3; ++k)
          source[k] = scale ? static_cast<int>(frame.In(X, Y, k + 1) / 128.50197f) : int(frame.In(X, Y, k + 1));
        red = source[0], green = source[1], blue = source[2];
        if (_HLColorColority != 1) {
          red = static_cast<int>(source[0] * _HLColorColority + _HLR * _HLColorColority1);
          green = static_cast<int>(source[1] * _HLColorColority + _HLG * _HLColorColority1);
          blue = static_cast<int>(source[2] * _HLColorColority + _HLB * _HLColorColority1);
        }
      }
      // Red, green and blue each take a draw, in this order, even when the dispersion is zero.
      for (int* channel : {&red, &green, &blue})
        *channel = std::clamp(
            static_cast<int>(*channel + (rand() % 2000 - 1000) * 255 / 1000.0f * _HLColorDispersion), 0, 255);

      // Mask 0.4 with value 0.9 gives 0.36; a brightness spread of 0.3 then moves it by -0.21 to
      // about 0.39. Negative results are raised to zero.
      float value = std::max(0.0f, m * _HLValue + ((rand() % 2000 - 700) / 1000.0f) * _HLColorBright);
      if (_ValueJitterAmp != 0)
        value = std::max(0.0f, _ValueJitterAmp * std::sin(_time * _ValueJitterFreq + n) + value);

      if (_ColorJitterAmp != 0) {
        const float J = _ColorJitterAmp, F = _ColorJitterFreq;
        // The channels swing at different rates and phases, so the hue drifts as well as the
        // brightness. No random number is drawn here.
        red = std::clamp(static_cast<int>(std::sin(_time * F + n) * J + red), 0, 255);
        green = std::clamp(static_cast<int>(std::cos(_time * 1.532f * F + n) * J + green), 0, 255);
        blue = std::clamp(static_cast<int>(J * std::sin(n - F * _time * 0.7532f) + blue), 0, 255);
      }

      // The extra draw is made before the call whatever the add types are. The mode and rainbow
      // are set after it, so a change the call makes to them cannot reach the shape itself.
      AddElements(x, y, s, w, a, float(red), float(green), float(blue), value, rand());

      _Rainbow = _HLColorRainbow;
      _UseRainbow = _Rainbow != 0;
      // One type from 1 to 10 for each shape, drawn after everything above; moving this draw would
      // change all later values.
      if (_HLType == 11) t = static_cast<unsigned char>(rand() % 10 + 1);
      if (t <= 5) {
        _MixMode = ModeFor(0, 4);
        HighLighStar(t, x, y, s, w, a, float(c), red, green, blue, value);
        continue;
      }
      _MixMode = ModeFor(1, 4);
      _Rainbow = _HLColorRainbow;
      // Set for every type past the rays, so that a patterned type 7 does not leave its pattern to
      // the next shape when types are random.
      _GaloPatternType = t == 7 ? 3 : 1;
      _GaloMoireParam = t == 7 ? -0.5f : 0.0f;
      _moire = t == 7 ? 0.75f : 0.0f;
      if (t == 6 || t == 7) {
        // This call takes the angle in radians, while the ray star above gets degrees; halos and
        // glints take none.
        DrawHiLightStar(s, x, y, a * 3.141592f / 180, red, green, blue, value);
      } else if (t == 8 || t == 9) {
        _GaloSize = t == 8 ? 1.25f : 0.75f;
        DrawGalo01(x, y, s, red, green, blue, value, 1, 4);
      } else {
        _SpreadParam = 0;
        DrawBlic(x, y, s, red, green, blue, value, 0, 0.1f);
      }
    }
    uEnd = u;
  }
}

// Puts the shared settings back before each of the two runs, since cases change them and drawing
// itself overwrites the mode, the rainbow and the pattern.
void Defaults() {
  _MixMode = 0;
  _Quality = 0;
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
  _Rand = 0.3f;
  _HLDensity = 0.3f;  // rows after the first start half a step before 0
  _HLType = 1;
  _HLSize = 9;
  _HLWidth = 2;
  _HLCount = 4;
  _HLAngle = 20;
  _HLValue = 0.9f;
  _HLSizeDepend = 0;
  _HLSizeDispersion = _HLCountDispersion = _HLAngleDispersion = 0;
  _HLColorType = 1;
  _HLR = 230, _HLG = 140, _HLB = 70;
  _HLColorDispersion = _HLColorRainbow = _HLColorBright = 0;
  _HLColorColority = 1;
  _HLColorColority1 = 0;
  _HLAddMode = 1;
  _AddGaloType = _AddRingType = 1;
  _PlaceJitterType = 1;
  _PlaceJitterAmp = 0;
  _PlaceJitterFreq = 0.3f;
  _SizeJitterAmp = _AngleJitterAmp = _ValueJitterAmp = _ColorJitterAmp = 0;
  _SizeJitterFreq = 0.4f;
  _AngleJitterFreq = 0.5f;
  _ValueJitterFreq = 0.6f;
  _ColorJitterFreq = 0.7f;
  _AngleJitterType = 1;
  // Must not be zero: the drift and the angle rotation are multiplied by time and would vanish.
  _time = 3;
}

// The configure function runs twice, after the defaults each time, so it must set the same values
// on both calls.
struct SpreadCase {
  const char* name;
  std::function<void()> configure;
  bool deep = false;
};

TEST(SpreadRulesTest, EveryRuleDrawsWhatItsStepsDescribe) {
  const SpreadCase cases[] = {
      {"rays, add mode 1", [] {}},
      {"type 2, add mode 2", [] { _HLType = 2, _HLAddMode = 2; }},
      {"type 3, add mode 3", [] { _HLType = 3, _HLAddMode = 3; }},
      {"type 4 with every dispersion",
       [] {
         _HLType = 4;
         _HLSizeDispersion = 0.4f, _HLCountDispersion = 0.3f, _HLAngleDispersion = 0.5f;
         _HLColorDispersion = 0.3f, _HLColorBright = 0.3f;
       }},
      {"type 5 with few rays", [] { _HLType = 5, _HLCount = 2, _HLCountDispersion = 0.2f; }},
      {"star, add mode 1", [] { _HLType = 6; }},
      {"patterned star with rainbow, add mode 2", [] { _HLType = 7, _HLColorRainbow = 50, _HLAddMode = 2; }},
      {"halo 1", [] { _HLType = 8, _HLSize = 14; }},
      {"halo 2, add mode 3", [] { _HLType = 9, _HLSize = 14, _HLAddMode = 3; }},
      {"glint, add mode 2", [] { _HLType = 10, _HLSize = 14, _HLAddMode = 2; }},
      {"random types", [] { _HLType = 11, _HLSize = 12; }},
      {"moving", [] { _HLType = 2, _PlaceJitterType = 2, _PlaceJitterAmp = 0.17f; }},
      {"swing 1", [] { _HLType = 2, _PlaceJitterType = 3, _PlaceJitterAmp = 0.12f; }},
      {"swing 2", [] { _HLType = 2, _PlaceJitterType = 4, _PlaceJitterAmp = 0.12f; }},
      {"rotate", [] { _HLType = 2, _PlaceJitterType = 5, _PlaceJitterAmp = 0.12f; }},
      {"size jitter", [] { _HLType = 6, _SizeJitterAmp = 0.6f; }},
      {"angle swing", [] { _HLType = 2, _AngleJitterType = 2, _AngleJitterAmp = 35; }},
      {"angle rotate", [] { _HLType = 2, _AngleJitterType = 3, _AngleJitterAmp = 35; }},
      {"value jitter", [] { _HLType = 10, _HLSize = 14, _ValueJitterAmp = 0.5f; }},
      {"colour jitter", [] { _HLType = 10, _HLSize = 14, _ColorJitterAmp = 60, _HLAddMode = 2; }},
      {"source colour with colority",
       [] { _HLType = 10, _HLSize = 14, _HLColorType = 2, _HLColorColority = 0.6f, _HLColorColority1 = 1 - 0.6f; }},
      {"source colour, 16 bits", [] { _HLType = 10, _HLSize = 14, _HLColorType = 2; }, true},
      {"unknown schema keeps the last colour",
       [] { _HLType = 10, _HLSize = 14, _HLColorType = 3, _HLColorDispersion = 0.2f, _HLAddMode = 2; }},
      {"size and value follow the mask", [] { _HLType = 2, _HLSizeDepend = 1; }},
      {"with halo and random blink",
       [] {
         _HLType = 2, _AddGaloType = 2, _AddRingType = 5;
         _AddGaloSize = _AddRingSize = 1.2f, _AddGaloValue = _AddRingValue = 0.7f;
         _AddVolumeDisp = _AddSizeDisp = _AddColorDisp = 0.3f;
       }},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TestFrame::Depth depth = c.deep ? TestFrame::kDepth16 : TestFrame::kDepth8;
    TestFrame spread(64, 48, depth), expected(64, 48, depth);
    std::vector<float> mask(64 * 48);
    for (TestFrame* frame : {&spread, &expected})
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          // Tiles of 8 by 8 pixels with mask 0, 0.4 or 0.8, so skipped, weak and strong cells all
          // occur.
          mask[static_cast<size_t>(x + 64 * y)] = static_cast<float>((x / 8 + y / 8) % 3) * 0.4f;
          const unsigned k = c.deep ? 128 : 1;
          frame->SetInPixel(x, y, 255 * k, (4 * x) * k, (5 * y) * k, (255 - 3 * x) * k);
        }
    _bytemask = mask.data();

    Defaults();
    c.configure();
    spread.Bind();
    srand(77);
    SpreadHighLights();
    // The next number shows whether the spreading made as many draws as the rules. The mode is
    // saved too, because the defaults below reset it.
    const int after = rand();
    const unsigned char modeAfter = _MixMode;

    Defaults();
    c.configure();
    expected.Bind();
    srand(77);
    SpreadByTheRules(mask, expected);
    EXPECT_EQ(after, rand());
    EXPECT_EQ(modeAfter, _MixMode);
    // Without this, two empty frames would pass as equal.
    EXPECT_GT(expected.LitPixels(), 0);
    EXPECT_EQ(std::memcmp(spread.OutputData(), expected.OutputData(), spread.Bytes()), 0);
    // The mask dies with this pass of the loop, so the global pointer must not outlive it.
    _bytemask = nullptr;
  }
}

}  // namespace
