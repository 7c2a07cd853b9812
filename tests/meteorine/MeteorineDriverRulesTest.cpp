// Meteorine's render driver against its rules: how every parameter becomes
// its global, the completeness factor, the frame index, a host path beside
// the raster mask, and the parameter table as the user sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "EmitterPath.h"
#include "FakeHost.h"
#include "FakePathHost.h"
#include "MeteorineParams.h"
#include "ParamRows.h"
#include "Particles.h"
#include "PathGlobals.h"
#include "RenderState.h"
#include "SequenceData.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Renders through a fake host and then reads the globals that the render leaves behind, comparing
// them with values worked out by hand. The Driver fixture sets the star limit to 0, so most tests
// see pure parameter conversion; the path test raises the limit and follows real particles into
// the sequence data. The globals outlive each render and are shared between tests, so a test sets
// its parameters, renders, and only then reads. The last test renders nothing and inspects only
// what parameter setup registered.
constexpr double kPi = 3.141592;

class Driver : public ::testing::Test {
 protected:
  // The layer is 200 x 100; the output of a half-size render 100 x 50, so
  // that the scale factor is 0.5.
  static constexpr int kLayerW = 200, kLayerH = 100, kW = 100, kH = 50;
  // Must stay equal to kW / kLayerW and kH / kLayerH, here 100 / 200 and 50 / 100. The expected
  // values below multiply by it, so changing a size without it breaks them.
  static constexpr float kScale = 0.5f;
  FakeHost host;

  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine",
                             (ScratchFolder("meteorine-driver") / "Meteorine.plugin").c_str());
    host.SetUp(kLayerW, kLayerH);
    host.defs[kMeteorineMaxStars].u.sd.value = 0;  // nothing drawn: the globals stay as converted
  }
  void Set(int index, double value) { host.SetFixed(index, value); }
  // A failed ASSERT in here leaves only this helper, and the calling test goes on to its own
  // checks. The pixels are dropped on return; what callers look at is the globals.
  void RenderOnce(int frame = 3) {
    FakeWorld input(kW, kH, false), output(kW, kH, false);
    ASSERT_EQ(host.RenderFrame(frame, output, input), PF_Err_NONE);
  }
};

// The global is read through a callback because the table is built before any render. A plain
// number stored here would hold whatever the global was at that moment.
struct ConversionCase {
  int index;
  double value;  // as the user sets it
  std::function<double()> global;
  double expected;  // the table's formula with the scale factor 0.5 and the output width 100
};

TEST_F(Driver, EveryParameterBecomesItsGlobalByTheTable) {
  const double s = kScale, w = kW;
  // In output pixels: 30 / 200 x 100 = 15.
  const double size = 30.0 / 200 * w;  // "Size" 30
  // Speed 30 becomes 30 x 0.5 / 10 = 1.5, and gravity 4 becomes 4 x 0.5 / 100 = 0.02. A parameter
  // that feeds two globals has two rows: "Colority" 40 must give both 0.4 and its complement 0.6.
  const ConversionCase cases[] = {
      {kMeteorineInitialSpeed, 30, [] { return _EmVelosity; }, 30 * s / 10},
      {kMeteorineGravity, 4, [] { return _EmGravility; }, 4 * s / 100},
      {kMeteorineWind, 12, [] { return _EmWind; }, 12 * s / 30},
      {kMeteorineTimeLife, 42, [] { return _EmTimeLife; }, 42},
      {kMeteorineTimeFade, -40, [] { return _EmTimeFade; }, -0.4},
      {kMeteorineTimeOfExplode, 60, [] { return _EmTimeFadeEx; }, 0.6},
      {kMeteorineGrowUp, 150, [] { return _EmGrowUp; }, 1.5},
      {kMeteorineTimeLifeDispersion, 20, [] { return _EmTimeDispersion; }, 0.2},
      {kMeteorineDirectionDispersion, 30, [] { return _EmDirDispersion; }, 0.3},
      {kMeteorineSpeedDispersion, 40, [] { return _EmSpeedDispersion; }, 0.4},
      {kMeteorineShift, 90, [] { return _EmShift; }, 0.25},
      {kMeteorineOscillationAmplitude, 25, [] { return _OscillAmp; }, 2.5},
      {kMeteorineOscillationFrequency, 25, [] { return _OscillFreq; }, 0.25},
      {kMeteorineValue, 80, [] { return _HLValue; }, 0.8},
      {kMeteorineSize, 30, [] { return _HLSize; }, size},
      {kMeteorineSizeOscillationAmplitude, 50, [] { return _SizeOscilAmp; }, 0.5},
      {kMeteorineSizeOscillationFrequency, 30, [] { return _SizeOscilFreq; }, 0.5},
      {kMeteorineSizeJittering, 15, [] { return _SizeOscilJitter; }, 0.5},
      {kMeteorineAngle, 45, [] { return _HLAngle; }, 45},
      {kMeteorineAngleOscillationAmplitude, 20, [] { return _AngleOscilAmp; }, 20},
      {kMeteorineAngleOscillationFrequency, 30, [] { return _AngleOscilFreq; }, 0.5},
      {kMeteorineAngleJittering, 50, [] { return _AngleOscilJitter; }, 18},
      {kMeteorineSizeDispersion, 20, [] { return _HLSizeDispersion; }, 0.2},
      {kMeteorineRaysCountDispersion, 30, [] { return _HLCountDispersion; }, 0.3},
      {kMeteorineAngleDispersion, 40, [] { return _HLAngleDispersion; }, 0.4},
      {kMeteorineVolumeOfHalo, 60, [] { return _AddGaloValue; }, 0.6},
      {kMeteorineSizeOfHalo, 30, [] { return _AddGaloSize; }, 0.3},
      {kMeteorineVolumeOfBlink, 70, [] { return _AddRingValue; }, 0.7},
      {kMeteorineSizeOfBlink, 20, [] { return _AddRingSize; }, 0.2},
      {kMeteorineVolumeDispersionOfElements, 10, [] { return _AddVolumeDisp; }, 0.1},
      {kMeteorineSizeDispersionOfElements, 30, [] { return _AddSizeDisp; }, 0.3},
      {kMeteorineColorDispersionOfElements, 50, [] { return _AddColorDisp; }, 0.5},
      {kMeteorineColorDispersion, 20, [] { return _HLColorDispersion; }, 0.2},
      {kMeteorineColorRainbow, -30, [] { return _HLColorRainbow; }, -150},
      {kMeteorineColorRainbow, -30, [] { return _Rainbow; }, -150},
      {kMeteorineValueDispersion, 25, [] { return _HLColorBright; }, 0.25},
      {kMeteorineColority, 40, [] { return _HLColorColority; }, 0.4},
      {kMeteorineColority, 40, [] { return _HLColorColority1; }, 0.6},
      {kMeteorineColorOscillationAmplitude, 20, [] { return _ColorOscilAmp; }, 51},
      {kMeteorineColorOscillationFrequency, 30, [] { return _ColorOscilFreq; }, 0.5},
      {kMeteorineColorJittering, 40, [] { return _ColorOscilJitter; }, 102},
  };
  // The host is not reset between rows, so values set by earlier rows stay in force. The width
  // check after the loop relies on this: "Size" is still 30 there.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(host.defs[c.index].name);
    FakeHost::current = &host;
    Set(c.index, c.value);
    RenderOnce();
    // The expected value is computed in double, so it is rounded to float first; 0.1, for
    // instance, has different nearest values in the two types. The comparison then allows four
    // float steps.
    EXPECT_FLOAT_EQ(static_cast<float>(c.global()), static_cast<float>(c.expected));
  }
  // Derived from "Size" 30 and "Width" 40.
  Set(kMeteorineWidth, 40);
  // With the size at 15, _ExVelosity must be 0.5 x 15 = 7.5 and _HLWidth 40 / 1000 x 15 = 0.6.
  RenderOnce();
  EXPECT_FLOAT_EQ(_ExVelosity, static_cast<float>(0.5 * size));
  EXPECT_FLOAT_EQ(_HLWidth, static_cast<float>(40.0 / 1000 * size));
}

// Direction 30 turns to -60 degrees, a unit vector of about (0.5, -0.87). Wind direction 150 turns
// to 60 degrees, and the wind speed 12 x 0.5 / 30 = 0.2 stretches that vector to about (0.1,
// 0.17).
TEST_F(Driver, DirectionsTurnByMinusNinetyDegrees) {
  Set(kMeteorineDirection, 30);
  Set(kMeteorineDirectionOfWind, 150);
  Set(kMeteorineWind, 12);
  RenderOnce();
  const float direction = static_cast<float>((30 - 90) * kPi / 180);
  EXPECT_FLOAT_EQ(_Direction, direction);
  EXPECT_FLOAT_EQ(_Emvx, std::cos(direction));
  EXPECT_FLOAT_EQ(_Emvy, std::sin(direction));
  const float windDirection = static_cast<float>((150 - 90) * kPi / 180);
  // The speed is rounded to float before it is multiplied in double, so the expectation carries
  // the rounding of a float speed. The 1e-7 margin below takes up what remains.
  const double wind = static_cast<float>(12 * kScale / 30.0);
  EXPECT_FLOAT_EQ(_EmWindDirect, windDirection);
  EXPECT_NEAR(_WindX, wind * std::cos(static_cast<double>(windDirection)), 1e-7);
  EXPECT_NEAR(_WindY, wind * std::sin(static_cast<double>(windDirection)), 1e-7);
  EXPECT_EQ(_PerpendRot, 0);
}

TEST_F(Driver, PopupsSlidersPointsAndColours) {
  host.SetPopup(kMeteorineType, 4);  // "Type3"
  host.SetPopup(kMeteorineOrientation, 7);
  host.SetPopup(kMeteorineOscillation, 5);
  host.SetPopup(kMeteorineAddMode, 3);
  host.SetPopup(kMeteorineTerminateColorSchema, 2);
  host.defs[kMeteorineRaysCount].u.sd.value = 9;
  host.defs[kMeteorineSizeDependOnSource].u.bd.value = 1;
  // Points in layer pixels, cut to whole pixels.
  const int points[4] = {kMeteorineStart, kMeteorineEnd, kMeteorineControlStart, kMeteorineControlEnd};
  // Every coordinate is different, x from 10.75 to 13.75 and y from 20.25 to 23.25, so two swapped
  // points or axes would show. Multiplying by 65536 gives 16.16 fixed point.
  for (int k = 0; k < 4; ++k) {
    host.defs[points[k]].u.td.x_value = static_cast<PF_Fixed>((10 + k + 0.75) * 65536);
    host.defs[points[k]].u.td.y_value = static_cast<PF_Fixed>((20 + k + 0.25) * 65536);
  }
  host.defs[kMeteorineTerminateColor].u.cd.value = PF_Pixel{7, 11, 22, 233};
  host.defs[kMeteorineColorOfParticles].u.cd.value = PF_Pixel{9, 250, 1, 128};
  RenderOnce();
  // The type is the one popup here whose global is one less than the choice, 4 giving 3; the
  // others keep the 1-based choice.
  EXPECT_EQ(_HLType, 3);
  EXPECT_EQ(_Orientation, 7);
  EXPECT_EQ(_OscillType, 5);
  EXPECT_EQ(_HLAddMode, 3);
  EXPECT_EQ(_FadeColorType, 2);
  EXPECT_EQ(_HLCount, 9);
  EXPECT_EQ(_HLSizeDepend, 1.0f);
  // This is the star limit of 0 set by the fixture.
  EXPECT_EQ(_EmMaxStregth, 0);
  // P0 "Start", P1 "Control start", P2 "End", P3 "Control end".
  const float expectedX[4] = {10, 12, 11, 13}, expectedY[4] = {20, 22, 21, 23};
  // An x of 10.75 must give 10, where rounding would give 11. The points array lists "End" second,
  // so its 11 is expected at index 2 and the 12 of "Control start" at index 1. The half-size scale
  // is not applied to points.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(px[k], expectedX[k]) << k;
    EXPECT_EQ(py[k], expectedY[k]) << k;
  }
  // The first member of PF_Pixel is alpha, so the 7 and the 9 set above must not turn up in any
  // colour global.
  EXPECT_EQ(_FadeR, 11);
  EXPECT_EQ(_FadeG, 22);
  EXPECT_EQ(_FadeB, 233);
  EXPECT_EQ(_HLR, 250);
  EXPECT_EQ(_HLG, 1);
  EXPECT_EQ(_HLB, 128);
}

// Completeness c = n + m (n truncated): the intensity v x 0.5 is scaled by
// |m| when n is even and by |1 - m| when it is odd; c = 1 leaves it whole.
TEST_F(Driver, CompletenessScalesTheIntensity) {
  // At 130, n is 1 and m is 0.3, so the factor is 0.7 and the intensity 4 x 0.7 = 2.8. At -150, n
  // is -1 and m is -0.5, which gives a factor of 1.5 and raises the intensity to 6. The parity
  // keeps the sign of n. Fractions are written as subtractions, such as 1.3f - 1, to carry the
  // same float rounding as a computed one.
  struct Case {
    double completeness;
    int parity;
    float fraction, factor;
  } cases[] = {
      {100, -7, 1.0f, 1.0f},  // parity kept from before: marked -7
      {50, 0, 0.5f, 0.5f},
      {-25, 0, -0.25f, 0.25f},
      {130, 1, 1.3f - 1, 1 - (1.3f - 1)},
      {-150, -1, -1.5f + 1, 1 - (-1.5f + 1)},
      {200, 0, 0.0f, 0.0f},
  };
  Set(kMeteorineIntensity, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completeness);
    // The global survives from one case to the next, so the marker is put back each time.
    // Otherwise the case at 100 could not show that a whole completeness leaves the parity alone.
    _EmCompleteness2 = -7;
    Set(kMeteorineCompleteness, c.completeness);
    RenderOnce();
    EXPECT_EQ(_EmCompleteness2, c.parity);
    EXPECT_FLOAT_EQ(_EmCompletenessM, c.fraction);
    EXPECT_FLOAT_EQ(_EmIntensity, 8 * 0.5f * c.factor);
  }
}

TEST_F(Driver, FrameIndexFromTheLocalTimeStep) {
  // Both divisions drop the remainder: 57 / 10 gives frame 5 and 95 / 10 gives 9 frames. A
  // negative time keeps its sign, -30 / 10 being -3. A step of 0 must not be divided by and yields
  // frame 0 of 1.
  struct Case {
    int time, step, total;
    int current, count;
  } cases[] = {{57, 10, 480, 5, 48}, {-30, 10, 95, -3, 9}, {57, 0, 480, 0, 1}};
  for (const Case& c : cases) {
    FakeWorld input(kW, kH, false), output(kW, kH, false);
    host.in_data.current_time = c.time;
    host.in_data.local_time_step = c.step;
    host.in_data.time_step = c.step;
    host.in_data.total_time = c.total;
    // The command is sent directly so that time and step can be set raw, which leaves it to the
    // test to place the input layer in slot 0.
    host.defs[0].u.ld = input.def;
    ASSERT_EQ(host.Send(PF_Cmd_RENDER, nullptr, &output.def), PF_Err_NONE);
    EXPECT_EQ(current_time, c.current) << c.time << " / " << c.step;
    EXPECT_EQ(total_time, c.count) << c.total << " / " << c.step;
  }
}

// A host path chosen while "Standard path" says "Source as raster mask": the
// particles are born on the path, not on the mask.
const testing_geometry::FakePathHost* gPaths = nullptr;
// The suite entries are plain function pointers and cannot carry a captured object, so the saved
// originals and the path host sit in globals where the two wrappers can reach them.
SPErr (*gHostAcquire)(const char*, A_long, const void**) = nullptr;
SPErr (*gHostRelease)(const char*, A_long) = nullptr;

bool IsPathSuite(const char* name) {
  return std::strcmp(name, kPFPathQuerySuite) == 0 || std::strcmp(name, kPFPathDataSuite) == 0;
}
// Only the two path suites are answered by the path host; any other name goes on to the function
// the fake host had installed.
SPErr AcquireWithPaths(const char* name, A_long version, const void** suite) {
  return IsPathSuite(name) ? gPaths->inData.pica_basicP->AcquireSuite(name, version, suite)
                           : gHostAcquire(name, version, suite);
}
// Uses the same test as the acquire wrapper, so a suite is given back to the host that handed it
// out.
SPErr ReleaseWithPaths(const char* name, A_long version) {
  return IsPathSuite(name) ? gPaths->inData.pica_basicP->ReleaseSuite(name, version) : gHostRelease(name, version);
}

TEST_F(Driver, AHostPathWinsOverTheRasterMask) {
  testing_geometry::FakePathHost paths;
  testing_geometry::FakePath line;
  line.open = true;
  // A horizontal line keeps the check simple: wherever a particle is born along it, its y is 30
  // and its x lies between 20 and 80.
  line.vertices = {testing_geometry::Corner(20, 30), testing_geometry::Corner(80, 30)};
  paths.paths[5] = line;
  gPaths = &paths;
  // The originals must be saved before they are replaced. Saved afterwards, they would point at
  // the wrappers, which would then call themselves without end for every other suite.
  gHostAcquire = host.basic.AcquireSuite;
  gHostRelease = host.basic.ReleaseSuite;
  host.basic.AcquireSuite = AcquireWithPaths;
  host.basic.ReleaseSuite = ReleaseWithPaths;
  FakeHost::current = &host;

  // The id 5 is the key under which the line was stored above; choice 6 of the standard path is
  // the raster mask it has to override.
  host.SetPath(kMeteorinePath, 5);
  host.SetPopup(kMeteorineStandardPath, 6);
  // Choice 1 is "Infinity", so no particle runs out of life and the six frames leave exactly six.
  host.SetPopup(kMeteorineTerminateType, 1);
  host.SetPopup(kMeteorineOrientation, 6);
  // Lifts the fixture's limit of 0, without which no particle would be born.
  host.defs[kMeteorineMaxStars].u.sd.value = 100;
  Set(kMeteorineIntensity, 2);  // one particle per step, born at the step
  // The source is bright only in its top-left corner, far from the path.
  FakeWorld input(kW, kH, false);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) input.SetPixel(x, y, 255, 255, 255, 255);
  for (int frame = 0; frame < 6; ++frame) {
    FakeWorld output(kW, kH, false);
    ASSERT_EQ(host.RenderFrame(frame, output, input), PF_Err_NONE);
  }
  auto* record = reinterpret_cast<TParticleSeqData*>(*host.in_data.sequence_data);
  // This has to be an ASSERT, because the loop below indexes the first six particles.
  ASSERT_EQ(record->store.liveCount, 6);
  for (int i = 0; i < 6; ++i) {
    const TParticle& p = record->store.particles[i];
    // Birth positions are fractions of the frame, so row 30 of 50 is stored as 0.6 and has to be
    // multiplied back.
    EXPECT_FLOAT_EQ(p.y0 * kH, 30) << i;
    EXPECT_GE(p.x0 * kW, 20) << i;
    EXPECT_LE(p.x0 * kW, 80) << i;
  }
  EXPECT_EQ(_ShapeType, 2);
  EXPECT_EQ(_bytemask, nullptr);  // built for the frame, freed before the render returns
  // One checkout for each of the six frames, with a check-in for each.
  EXPECT_EQ(paths.checkouts, 6);
  EXPECT_EQ(paths.checkins, 6);
  // The fixture's host outlives the local path host. If the wrappers stayed installed, a later
  // suite call would go through gPaths to an object that no longer exists.
  host.basic.AcquireSuite = gHostAcquire;
  host.basic.ReleaseSuite = gHostRelease;
}

// A few rows of the parameter table, written from the table itself.
TEST_F(Driver, TheParameterTableAsTheUserSeesIt) {
  // After the name come the valid range, the slider range, the default, a second default that
  // points use for y, and the number of choices. "Maximum number of stars" thus accepts 0 to
  // 30000, shows 10 to 500 and starts at 300.
  const TExpectedParam rows[] = {
      {5, PF_Param_POPUP, "Standard path", 0, 0, 0, 0, 2, 0, 8,
       "Point|Bezier|Line|Polyline|Circle|Source as raster mask|Whole field|Contour alpha channel"},
      {7, PF_Param_POINT, "Start", 0, 0, 0, 0, 20, 50, 0, nullptr},
      {10, PF_Param_POINT, "Control end", 0, 0, 0, 0, 80, 50, 0, nullptr},
      {14, PF_Param_FIX_SLIDER, "Direction dispersion", 0, 10000, 1, 100, 5, 0, 0, nullptr},
      {18, PF_Param_SLIDER, "Maximum number of stars", 0, 30000, 10, 500, 300, 0, 0, nullptr},
      {21, PF_Param_FIX_SLIDER, "Grow up", -10000, 10000, -250, 250, 0, 0, 0, nullptr},
      {23, PF_Param_POPUP, "Terminate type", 0, 0, 0, 0, 3, 0, 9,
       "Infinity|Time limited|Fade|Explode|Explode glow|Explode sparks|Flash|Flash glow|Mixt"},
      {25, PF_Param_FIX_SLIDER, "Time life dispersion", 0, 100, 1, 100, 5, 0, 0, nullptr},
      {26, PF_Param_FIX_SLIDER, "Time fade", -200, 200, -100, 100, 100, 0, 0, nullptr},
      {33, PF_Param_ANGLE, "Direction of wind", 0, 0, 0, 0, 90, 0, 0, nullptr},
      {36, PF_Param_FIX_SLIDER, "Frequency of oscillation", -10000, 10000, 0, 100, 10, 0, 0, nullptr},
      {42, PF_Param_CHECKBOX, "Size depend on source", 0, 0, 0, 0, 0, 0, 0, nullptr},
      {48, PF_Param_SLIDER, "Rays count", 0, 1000, 0, 25, 4, 0, 0, nullptr},
      {50, PF_Param_ANGLE, "Angle", 0, 0, 0, 0, 30, 0, 0, nullptr},
      {60, PF_Param_POPUP, "Type of blink", 0, 0, 0, 0, 1, 0, 6, "None|Ring|Blink|Rainbow|Random"},
      {69, PF_Param_FIX_SLIDER, "Value", -1000, 1000, 0, 150, 50, 0, 0, nullptr},
      {72, PF_Param_FIX_SLIDER, "Colority", 0, 1000, 0, 250, 100, 0, 0, nullptr},
      {74, PF_Param_FIX_SLIDER, "Color rainbow", -10000, 10000, -100, 100, 25, 0, 0, nullptr},
      {80, PF_Param_POPUP, "Add mode", 0, 0, 0, 0, 2, 0, 3, "Mode#1|Mode#2|Mode#3"},
      {81, PF_Param_POPUP, "Mix with original", 0, 0, 0, 0, 1, 0, 3, "Replace|Normal|Add"},
  };
  // A new host is needed because the fixture has already changed the star limit on its own.
  FakeHost fresh;
  fresh.SetUp(kLayerW, kLayerH);
  // Slot 0 is the input layer, so 81 registered parameters make 82. Stopping here on a short list
  // keeps the row indexes, which reach 81, inside the vector.
  ASSERT_EQ(fresh.defs.size(), 82u);
  for (const TExpectedParam& row : rows) ExpectRegistered(fresh.defs[row.index], row);
  // Points the static at the fixture's host again before fresh is destroyed at the end of the
  // test.
  FakeHost::current = &host;
}

}  // namespace
