// The quad edge that ray profile 3 measures across from: by the particle's
// _Rand in Meteorine and Beamcaster, by the parity of one rand() in the other
// plug-ins. Built into one test program per choice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "HighLights.h"
#include "PixelSink.h"
#include "PluginVariant.h"
#include "RenderState.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

// A quad from (10, 10) straight down, 10 long, half width 4: its edge through
// vertices 0 and 1 runs along x = 14, the one through 2 and 3 along x = 6.
// At (13, 12) the profile is 82 / 255 from the near edge and full from the
// far one.
const unsigned kNearEdge = 82, kFarEdge = 255;

unsigned ProfileAt13x12(VectorRay& ray) {
  TestFrame frame(30, 30, TestFrame::kDepth8);
  frame.Bind();
  _MixMode = 3;
  _UseRainbow = 0;
  _Transparancy = 1;
  pR = pG = pB = 255;
  ray.SetGetPixel(13, 12, 255);
  return frame.Out(13, 12, 0);
}

TEST(QuadEdgeTest, ProfileThreeChoosesItsEdgeAsThePluginDoes) {
  _RayMode = 3;
  VectorRay ray;
  if (_PluginVariant.quadEdgeByRand) {
    for (float rnd : {0.7f, 0.3f, 0.5f}) {
      _Rand = rnd;
      srand(11);
      ray.Construct4(10, 4, 4, 0, 10, 10);
      int next = rand();
      srand(11);
      EXPECT_EQ(next, rand()) << "no rand() is spent";
      EXPECT_EQ(ProfileAt13x12(ray), rnd > 0.5f ? kNearEdge : kFarEdge) << rnd;
    }
    return;
  }
  _Rand = 0.9f;  // not read by these plug-ins
  bool seen[2] = {false, false};
  for (unsigned seed = 1; seed < 20; ++seed) {
    srand(seed);
    int first = rand();
    int second = rand();
    srand(seed);
    ray.Construct4(10, 4, 4, 0, 10, 10);
    EXPECT_EQ(rand(), second) << "one rand() per construction";
    EXPECT_EQ(ProfileAt13x12(ray), (first & 1) ? kNearEdge : kFarEdge) << seed;
    seen[first & 1] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(QuadEdgeTest, HighlightTypeFiveSpendsOneRandPerRayOnlyWithParity) {
  TestFrame frame(60, 60, TestFrame::kDepth8);
  frame.Bind();
  _MixMode = 0;
  _Quality = 0;
  _Rainbow = 0;
  _UseRainbow = 0;
  srand(3);
  HighLighStar(5, 30, 30, 20, 3, 0, 6, 255, 255, 255, 1);
  int after = rand();
  srand(3);
  int spent = _PluginVariant.quadEdgeByRand ? 0 : 6;
  for (int k = 0; k < spent; ++k) rand();
  EXPECT_EQ(after, rand());
  EXPECT_GT(frame.LitPixels(), 0);
}

}  // namespace
