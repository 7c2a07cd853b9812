// Whole frames of halos, glints and stars, hashed: every type and pattern in
// both depths, with and without rainbow and moire, through the composite
// modes the plug-ins use, centred so that the shapes cross the frame's
// edges. The colour and drawing state each leaves behind are hashed too. Any
// change to the radial primitives that moves one bit of output changes a
// hash.
#include <gtest/gtest.h>

#include <cstdint>

#include "Patterns.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"
#include "platform/MemoryManager.h"

namespace {

uint64_t Fold(uint64_t h, unsigned v) {
  for (int k = 0; k < 4; ++k) {
    h ^= (v >> (8 * k)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

// A light layer already lit in stripes, for the modes that blend with what
// is there; an input whose alpha varies, for the modes that cut by it.
void FillFrames(TestFrame& frame) {
  const unsigned scale = frame.Deep() ? 128 : 1;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      frame.SetInPixel(x, y, static_cast<unsigned>((x * 7 + y * 3) % 256) * scale, 0, 0, 0);
      if ((x / 4 + y / 3) % 3 == 0) {
        unsigned v = static_cast<unsigned>((x * 5 + y * 11) % 200) * scale;
        frame.SetOutPixel(x, y, v + 20 * scale, v / 2, v, v / 3);
      }
    }
}

// A pattern raster with every sample different, as the halo patterns read it.
class PatternRaster {
 public:
  PatternRaster() : data_(_Pattern01.data), width_(_Pattern01.width), height_(_Pattern01.height) {
    _Pattern01.data = reinterpret_cast<float*>(NewPtr(30 * 30 * sizeof(float)));
    _Pattern01.width = _Pattern01.height = 30;
    for (int i = 0; i < 900; ++i) _Pattern01.data[i] = static_cast<float>((i * 37) % 256);
  }
  ~PatternRaster() {
    DisposePtr(reinterpret_cast<Ptr>(_Pattern01.data));
    _Pattern01.data = data_;
    _Pattern01.width = width_;
    _Pattern01.height = height_;
  }

 private:
  float* data_;
  int32_t width_, height_;
};

// Draws with draw() over both depths and the given modes, from the same
// state each time; hashes the frames and the state left behind.
template <class F>
uint64_t Render(std::initializer_list<unsigned char> modes, F draw) {
  uint64_t h = 14695981039346656037ull;
  for (TestFrame::Depth depth : {TestFrame::kDepth8, TestFrame::kDepth16})
    for (unsigned char mode : modes) {
      TestFrame frame(83, 59, depth, 2);
      FillFrames(frame);
      frame.Bind();
      _MixMode = mode;
      _CutAlpha = 1;
      draw();
      for (unsigned v : frame.OutputElements()) h = Fold(h, v);
      h = Fold(Fold(Fold(h, static_cast<unsigned>(pR)), static_cast<unsigned>(pG)), static_cast<unsigned>(pB));
      h = Fold(Fold(h, static_cast<unsigned>(static_cast<int>(_Rainbow * 1000))), _GaloPatternType);
      h = Fold(h, static_cast<unsigned>(static_cast<int>(_Transparancy * 1e6f)));
      EXPECT_TRUE(frame.PaddingUntouched());
    }
  return h;
}

struct THaloCase {
  unsigned char galoType;
  int pattern;
  float moire, rainbow, galoSize;
  uint64_t hash;
};

TEST(RadialOutputTest, HalosBitForBit) {
  PatternRaster raster;
  const THaloCase cases[] = {
      {2, 1, 0.0f, 0.0f, 0.0f, 0x38cd50935363b816ull},  {2, 1, 0.0f, 40.0f, 0.0f, 0x43b830ef58d73f97ull},
      {3, 1, 0.0f, 0.0f, 0.0f, 0x128202754cb065afull},  {3, 1, 0.0f, -25.0f, 0.0f, 0x8e1567629b204682ull},
      {4, 1, 0.0f, 0.0f, 1.05f, 0x386fd4def778fc32ull},  {4, 1, 0.0f, 30.0f, 1.3f, 0x8a8f01a388a0f303ull},
      {4, 1, 0.0f, 0.0f, 0.8f, 0xb207dd01891ab01bull},  {4, 2, 0.5f, 20.0f, 1.2f, 0xc1b41d0a3d562bfcull},
      {2, 2, 0.6f, 0.0f, 0.0f, 0xb57fd186a0b10c74ull},  {2, 3, 0.6f, 35.0f, 0.0f, 0xb3980b81b7c2fae8ull},
      {2, 4, 0.7f, 0.0f, 0.0f, 0x696e5457e897bac8ull},  {3, 5, 0.4f, 15.0f, 0.0f, 0x62d17ce48387b1dfull},
      {2, 7, 0.5f, 10.0f, 0.0f, 0x6c6e9a77b1cf20b5ull},  {9, 1, 0.0f, 0.0f, 0.0f, 0x38cd50935363b816ull},
      {3, 4, -0.3f, 0.0f, 0.0f, 0x4110e8209610bf9dull},
  };
  for (const THaloCase& c : cases) {
    const uint64_t h = Render({0, 1, 2, 3, 20, 21, 31}, [&] {
      _moire = c.moire;
      _Rainbow = c.rainbow;
      _GaloSize = c.galoSize;
      _GaloMoireParam = c.pattern == 1 ? 0.0f : 0.45f;
      _GaloPatternType = 1;
      DrawGalo01(20.3f, 41.7f, 70.6f, 230, 150, 60, 0.85f, c.pattern, c.galoType);
    });
    EXPECT_EQ(h, c.hash) << "type " << int(c.galoType) << " pattern " << c.pattern;
  }
}

struct TGlintCase {
  unsigned char type;
  float param, moire, rainbow;
  uint8_t useRainbow;
  uint64_t hash;
};

TEST(RadialOutputTest, GlintsBitForBit) {
  const TGlintCase cases[] = {
      {0, 0.1f, 0.0f, 45.0f, 1, 0x5dcfed5bfb83b205ull},  {0, 0.1f, 0.0f, 0.0f, 0, 0xf3d6d2af0d9a716dull},
      {1, 0.1f, 0.0f, 45.0f, 1, 0xe9357085db9680abull},  {2, 0.1f, 0.5f, 30.0f, 1, 0xdaf24d23570c0d93ull},
      {3, 0.025f, 0.0f, 0.0f, 0, 0x5942c66b3889ba64ull},  {3, 0.2f, 0.4f, 60.0f, 1, 0x6f577f2beda1c9baull},
      {4, 0.05f, 0.0f, -50.0f, 1, 0xd93656050556c000ull},  {5, 0.0f, 0.0f, 0.0f, 1, 0xd833f0ffd8b0785aull},
      {6, 0.0f, 0.0f, 0.0f, 1, 0x85a998c60df8ae39ull},  {7, 0.0f, 0.0f, 0.0f, 1, 0x6000744649bbac9bull},
      {8, 0.0f, 0.3f, 0.0f, 1, 0x9e7c4ef19afbdde4ull},  {5, 0.0f, 0.0f, 0.0f, 0, 0x6fb33729ca0c339cull},
      {30, 0.2f, 0.0f, 20.0f, 1, 0xe3594fc392711438ull},  {11, 0.1f, 0.0f, 10.0f, 1, 0xee810110a4216073ull},
      {4, 0.0f, 0.0f, 0.0f, 1, 0x9e95220cd033890eull},
  };
  for (const TGlintCase& c : cases) {
    const uint64_t h = Render({0, 1, 2, 10, 21}, [&] {
      _moire = c.moire;
      _Rainbow = c.rainbow;
      _UseRainbow = c.useRainbow;
      _SpreadParam = 0.3f;
      _GaloMoireParam = 0.45f;
      _GaloPatternType = 1;
      _AngleDirect = 100;
      _AngleComplete = 70;
      _AngleAlias = 30;
      DrawBlic(61.6f, 17.2f, 66.3f, 255, 240, 100, 0.9f, c.type, c.param);
    });
    EXPECT_EQ(h, c.hash) << "type " << int(c.type);
  }
}

TEST(RadialOutputTest, StarsBitForBit) {
  PatternRaster raster;
  const struct {
    unsigned char pattern;
    float moire, rainbow;
    uint64_t hash;
  } cases[] = {
      {1, 0.0f, 0.0f, 0xeb4f0084ffd83cf4ull},  {1, 0.0f, 50.0f, 0xed61a4f8e44df85bull},
      {2, 0.6f, 0.0f, 0xde3dd5ec9e033a91ull},  {4, 0.5f, -30.0f, 0xf6245e448d0d23f0ull},
      {5, 0.5f, 0.0f, 0x131103ad6ebaba6cull},
  };
  for (const auto& c : cases) {
    const uint64_t h = Render({0, 1, 2, 21}, [&] {
      _moire = c.moire;
      _Rainbow = c.rainbow;
      _GaloPatternType = c.pattern;
      _GaloMoireParam = 0.45f;
      DrawHiLightStar(31.4f, 70.2f, 50.5f, 0.4f, 200, 230, 255, 0.9f);
    });
    EXPECT_EQ(h, c.hash) << "pattern " << int(c.pattern);
  }
}

}  // namespace
