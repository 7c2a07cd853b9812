// Beamcaster's render through a fake host, and its own ray shading beside
// the engine's: frames that depend on nothing rendered before them, the mix,
// the masks, and the faults the driver guards against.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Beamcaster.h"
#include "BeamcasterParams.h"
#include "BeamcasterSource.h"
#include "FakeHost.h"
#include "PathGlobals.h"
#include "RayShading.h"
#include "RenderState.h"
#include "TestFiles.h"
#include "VectorRay.h"
#include "VectorRayFill.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

class Render : public ::testing::Test {
 protected:
  static constexpr int kW = 160, kH = 120;
  FakeHost host;
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Beamcaster",
                             (ScratchFolder("beamcaster-render") / "Beamcaster.plugin").c_str());
    host.SetUp(kW, kH);
  }
  void TearDown() override {
    platform::FailNthAllocation(0);
    platform::UnregisterAllBundles();
  }
  // An opaque grey layer, or an opaque disc of radius 30 in the middle of a
  // transparent one.
  static FakeWorld Layer(bool disc, bool deep = false) {
    FakeWorld world(kW, kH, deep);
    const int top = deep ? 32768 : 255;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool in = (x - 80) * (x - 80) + (y - 60) * (y - 60) < 30 * 30;
        if (!disc || in) world.SetPixel(x, y, top, top / 2, top / 2, top / 2);
      }
    return world;
  }
  FakeWorld Frame(int frame, FakeWorld& input) {
    FakeWorld output(input.def.width, input.def.height, input.def.world_flags != 0);
    EXPECT_EQ(host.RenderFrame(frame, output, input), PF_Err_NONE);
    return output;
  }
  static int Lit(const FakeWorld& world) {
    int n = 0;
    for (int y = 0; y < world.def.height; ++y)
      for (int x = 0; x < world.def.width; ++x) n += world.Channel(x, y, 0) != 0;
    return n;
  }
};

TEST_F(Render, AFrameDependsOnNothingRenderedBeforeIt) {
  host.SetFixed(kBeamcasterMotionSpeed, 30);
  host.SetFixed(kBeamcasterAngleJittering, 20);
  host.SetFixed(kBeamcasterJittering, 40);
  host.SetPopup(kBeamcasterAngleOscillation, 2);
  host.SetFixed(kBeamcasterAngleAmplitude, 30);
  FakeWorld input = Layer(false);
  std::vector<FakeWorld> forward;
  for (int f = 0; f < 8; ++f) forward.push_back(Frame(f, input));
  for (int f = 7; f >= 0; --f) EXPECT_TRUE(Frame(f, input) == forward[f]) << "frame " << f << " in reverse";
  EXPECT_TRUE(Frame(3, input) == forward[3]);  // twice in a row
  EXPECT_FALSE(forward[2] == forward[3]);      // the motion moves the rays
  host.defs[kBeamcasterRandomSeed].u.sd.value = 5;
  EXPECT_FALSE(Frame(3, input) == forward[3]);  // another seed, other rays
}

TEST_F(Render, ReplaceLeavesTheRaysAloneNormalAndAddBringTheSourceBack) {
  FakeWorld input = Layer(false);
  FakeWorld replaced = Frame(0, input);
  EXPECT_GT(Lit(replaced), 0);
  EXPECT_LT(Lit(replaced), kW * kH);  // transparent where no ray fell
  for (int mix : {2, 3}) {
    host.SetPopup(kBeamcasterMixWithOriginal, mix);
    EXPECT_EQ(Lit(Frame(0, input)), kW * kH) << mix;  // the opaque source everywhere
  }
}

TEST_F(Render, DensityZeroAndATransparentRasterMaskDrawNothing) {
  FakeWorld input = Layer(false);
  host.defs[kBeamcasterDensity].u.sd.value = 0;
  EXPECT_EQ(Lit(Frame(0, input)), 0);
  host.defs[kBeamcasterDensity].u.sd.value = 100;
  host.SetPopup(kBeamcasterStandardPath, 6);
  FakeWorld transparent(kW, kH, false);
  EXPECT_EQ(Lit(Frame(0, transparent)), 0);
  EXPECT_GT(Lit(Frame(0, input)), 0);
}

TEST_F(Render, TheContourOfASmallMaskCarriesTheRays) {
  FakeWorld input = Layer(true);
  host.SetPopup(kBeamcasterStandardPath, 8);
  host.SetFixed(kBeamcasterSize, 10);  // 8-pixel rays
  host.SetFixed(kBeamcasterSizeDispersion, 0);
  host.SetFixed(kBeamcasterSizeJittering, 0);
  host.SetPopup(kBeamcasterSizeOscillationType, 1);
  FakeWorld output = Frame(0, input);
  int near = 0, inside = 0, far = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (output.Channel(x, y, 0) == 0) continue;
      const double r = std::hypot(x - 80, y - 60);
      if (r < 18) ++inside;
      else if (r > 42) ++far;
      else ++near;
    }
  EXPECT_GT(near, 200);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(far, 0);
}

TEST_F(Render, AMaskThatCannotBeAllocatedDrawsNoRaysThatFrame) {
  FakeWorld disc = Layer(true);
  // The frame drawn without its mask is answered with the memory error.
  auto Short = [&] {
    FakeWorld output(disc.def.width, disc.def.height, false);
    EXPECT_EQ(host.RenderFrame(0, output, disc), PF_Err_OUT_OF_MEMORY);
    return output;
  };
  for (int shape : {6, 8}) {
    SCOPED_TRACE(shape);
    host.SetPopup(kBeamcasterStandardPath, shape);
    host.SetPopup(kBeamcasterMixWithOriginal, 1);
    const long live = platform::LiveAllocationCount();
    platform::FailNthAllocation(1);  // the mask is the frame's first block
    EXPECT_EQ(Lit(Short()), 0);
    platform::FailNthAllocation(0);
    EXPECT_EQ(platform::LiveAllocationCount(), live);
    EXPECT_GT(Lit(Frame(0, disc)), 0);
    host.SetPopup(kBeamcasterMixWithOriginal, 2);  // the source still mixed in
    platform::FailNthAllocation(1);
    EXPECT_GT(Lit(Short()), 0);
    platform::FailNthAllocation(0);
  }
}

TEST_F(Render, AFrameWithoutPixelsDrawsNothingAndReturns) {
  host.SetPopup(kBeamcasterStandardPath, 7);
  FakeWorld input = Layer(false);
  for (auto [w, h] : {std::pair<int, int>{0, kH}, {kW, 0}, {0, 0}}) {
    FakeWorld output(w, h, false);
    EXPECT_EQ(host.RenderFrame(0, output, input), PF_Err_NONE);
  }
}

TEST_F(Render, FrameIndexFarOnStillRenders) {
  // Past frame 17,700 the position jitter's sum no longer fits 32 bits, and
  // the field wraps from far away.
  host.SetPopup(kBeamcasterStandardPath, 5);
  host.SetFixed(kBeamcasterJittering, 50);
  host.SetFixed(kBeamcasterMotionSpeed, 100);
  FakeWorld input = Layer(false);
  EXPECT_GT(Lit(Frame(20000, input)), 0);
  host.SetPopup(kBeamcasterStandardPath, 7);
  EXPECT_GT(Lit(Frame(1000000, input)), 0);
}

TEST_F(Render, ParametersReachTheGlobalsInTheirScalings) {
  host.SetFixed(kBeamcasterCompleteness, 150);
  host.SetFixed(kBeamcasterMotionDirection, 90);
  host.SetFixed(kBeamcasterColority, 40);
  host.SetFixed(kBeamcasterFading, 100);
  FakeWorld input = Layer(false);
  Frame(12, input);
  EXPECT_FLOAT_EQ(_EmCompletenessM, 0.5f);
  EXPECT_EQ(_EmCompleteness2, 1);
  EXPECT_FLOAT_EQ(_EmOffsetDirection, static_cast<float>(180 * 3.141592 / 180));
  EXPECT_FLOAT_EQ(_HLSize, static_cast<float>(25 / 200.0) * kW);
  EXPECT_FLOAT_EQ(_HLWidth, static_cast<float>(150 / 1000.0) * _HLSize);
  EXPECT_FLOAT_EQ(_HLColorColority1, 1.0f - 0.4f);
  EXPECT_FLOAT_EQ(_Rainbow, 125);
  EXPECT_FLOAT_EQ(_RaysFade, 1.0f);
  EXPECT_FLOAT_EQ(_EmOffsetOscilAmp, static_cast<float>(15 / 200000.0));  // a circle: not scaled by 100
  EXPECT_EQ(_t1, 12);
  EXPECT_EQ(_MixMode, 1);  // "Add mode" Mode#2
  EXPECT_EQ(c_x_c, 80);
}

TEST(SourcePixel, SixteenBitColoursComeOnTheEightBitScale) {
  FakeWorld eight(4, 4, false), deep(4, 4, true);
  eight.SetPixel(1, 2, 255, 200, 100, 7);
  deep.SetPixel(1, 2, 32768, 200 * 32768 / 255, 100 * 32768 / 255, 7 * 32768 / 255);
  _width = _widthIn = 4;
  _height = _heightIn = 4;
  _planes = 4;
  for (FakeWorld* world : {&eight, &deep}) {
    _Deep = world == &deep;
    _rowbytesIn = world->def.rowbytes / (_Deep ? 2 : 1);
    _byte0 = static_cast<unsigned char*>(world->def.data);
    _B1 = reinterpret_cast<uint16_t*>(world->def.data);
    const TSourcePixel p = SourceAt(1.7f, 2.2f);
    EXPECT_NEAR(p.r, 200, 1);
    EXPECT_NEAR(p.g, 100, 1);
    EXPECT_NEAR(p.b, 7, 1);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    // Off the frame the edge pixel; off the input layer nothing.
    EXPECT_EQ(SourceAt(-1e30f, 3.5f).alpha, 0);
    _widthIn = 1;
    EXPECT_EQ(SourceAt(1.0f, 2.0f).alpha, 0);
    _widthIn = 4;
  }
  _Deep = 0;
}

// ---- The rays' own shading beside the engine's ---------------------------------

class Shading : public ::testing::Test {
 protected:
  static constexpr int kSize = 128;
  std::vector<uint8_t> frame = std::vector<uint8_t>(kSize * kSize * 4);
  void SetUp() override {
    _width = _height = kSize;
    _rowbytes = kSize * 4;
    _byte = frame.data();
    _Deep = 0;
    _planes = 4;
    _Quality = 1;
    _MixMode = 1;
    _Transparancy = 1;
    _UseRainbow = 0;
    _Rainbow = 0;
    _x_0 = _y_0 = 0;
  }
  // Ray of profile mode drawn by Beamcaster's shading (own = true) or by the
  // engine's at the given factors.
  std::vector<uint8_t> Draw(unsigned char mode, bool own, float fade = 0.8f, float fade1 = 1.0f) {
    std::fill(frame.begin(), frame.end(), 0);
    _RayMode = mode;
    VectorRay ray;
    if (mode <= 1)
      ray.Construct(100, 10, 0, 64, 10);
    else
      ray.Construct4(100, 8, 4, 0, 64, 10);
    if (own) {
      ray.Draw(255, 200, 100);
    } else {
      pR = 255, pG = 200, pB = 100;
      FillColorSmoothWith(ray, ray_shading::TRayShading(ray, fade, fade1));
    }
    return frame;
  }
  int Alpha(int x, int y) const { return frame[(static_cast<size_t>(y) * kSize + x) * 4]; }
};

TEST_F(Shading, AtEightyPercentTheFadingProfilesAreTheEngines) {
  _RaysFade = 0.8f;
  for (unsigned char mode : {0, 2, 3, 4, 20, 21}) EXPECT_EQ(Draw(mode, true), Draw(mode, false)) << int(mode);
  // Profile 1 weighs the along-ray distance by the fading itself.
  EXPECT_NE(Draw(1, true), Draw(1, false));
  EXPECT_EQ(Draw(1, true), Draw(1, false, 0.8f, 0.8f));
}

TEST_F(Shading, AlongTheAxisTheFalloffIsOneLessFadeTimesDistanceSquared) {
  for (float fade : {0.8f, 1.0f, 0.5f}) {
    _RaysFade = fade;
    Draw(0, true);
    for (int k : {0, 10, 50, 90, 99}) {
      const float g = 1 - fade * (k / 100.0f);
      EXPECT_NEAR(Alpha(64, 10 + k), static_cast<int>(g * g * 255), 1) << "fade " << fade << " at " << k;
    }
  }
  // At 100 % the ray has died away at its far end; at 80 % it has not.
  _RaysFade = 1.0f;
  Draw(0, true);
  EXPECT_EQ(Alpha(64, 109), 0);
  _RaysFade = 0.8f;
  Draw(0, true);
  EXPECT_GT(Alpha(64, 109), 5);
}

}  // namespace
