// Every primitive drawn in a frame recorded for the bands and shaded on a
// pool, against the same drawn at once without one: the same bytes at 1, 2,
// 3, 7 and 64 bands, and the same drawing state left for the composer as the
// recording ends, before any band is shaded.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FrameBands.h"
#include "HighLights.h"
#include "LensSpread.h"
#include "Masks.h"
#include "Patterns.h"
#include "PixelSink.h"
#include "Primitives.h"
#include "RenderPool.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"
#include "VectorRay.h"
#include "platform/MemoryManager.h"

namespace {

// The frame drawn below is 80 rows high, so 3, 7 and 64 don't divide it evenly, and 64 leaves
// little more than one row to a band.
constexpr int kBandCounts[] = {1, 2, 3, 7, 64};

// Field by field, floats by their bits.
std::string DrawingStateDifference(const TDrawingState& a, const TDrawingState& b) {
  // An empty result means the states agree. Otherwise it lists the differing fields, each with a
  // space before it, for the failure message.
  std::string d;
// Expanded once for each entry of QUORELITE_DRAWING_STATE, so a field added to that list is
// compared without a change here. Comparing bits makes 0.0 and -0.0 differ, while a NaN equals a
// NaN of the same bits.
#define QUORELITE_COMPARE_FIELD(type, name, initial) \
  if (std::memcmp(&a.name, &b.name, sizeof(type)) != 0) d += std::string(" ") + #name;
  QUORELITE_DRAWING_STATE(QUORELITE_COMPARE_FIELD)
#undef QUORELITE_COMPARE_FIELD
  return d;
}

// A light layer lit in stripes and an input of varying alpha, so that every
// mode blends with something and the cut modes cut.
void FillFrames(TestFrame& frame) {
  // Brings 8-bit sample values to the 16-bit range: the largest, 255, becomes 32640.
  const unsigned scale = frame.Deep() ? 128 : 1;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      frame.SetInPixel(x, y, static_cast<unsigned>((x * 7 + y * 3) % 256) * scale, (x * 3) % 256 * scale, 90 * scale,
                       (y * 5) % 256 * scale);
      // v stays below 200 before scaling, so the 20 added to a lit pixel gives at most 219. Lit
      // blocks are 4 wide and 3 high, one in three, stepping diagonally: (0, 0) is lit, (4, 0) is
      // not, (4, 6) is again.
      unsigned v = static_cast<unsigned>((x * 5 + y * 11) % 200) * scale;
      if ((x / 4 + y / 3) % 3 == 0)
        frame.SetOutPixel(x, y, v + 20 * scale, v / 2, v, v / 3);
      else
        frame.SetOutPixel(x, y, 0, 0, 0, 0);
    }
}

// Where two frames of `frame`'s layout first differ, or "" when they agree.
std::string FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                            const TestFrame& frame) {
  // The stride is turned into bytes because the buffers are compared byte by byte. At 16 bits,
  // byte 18 of a row is sample 9, which is reported as column 2, channel 1.
  const size_t unit = frame.Deep() ? 2 : 1, stride = static_cast<size_t>(frame.Stride()) * unit;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i])
      return "row " + std::to_string(i / stride) + ", column " + std::to_string(i % stride / unit / 4) + ", channel " +
             std::to_string(i % stride / unit % 4) + ": " + std::to_string(a[i]) + " for " + std::to_string(b[i]);
  // Reached only when the shared length agrees, so a difference in content is reported before one
  // in size.
  return a.size() == b.size() ? "" : "sizes";
}

// Returns a copy, because every render of a test draws into the same frame and would overwrite the
// reference.
std::vector<unsigned char> Bytes(TestFrame& frame) {
  const auto* p = static_cast<const unsigned char*>(frame.OutputData());
  return std::vector<unsigned char>(p, p + frame.Bytes());
}

// A pattern raster with every sample different, for the bitmap patterns and
// the lens spread's shapes.
class Rasters {
 public:
  Rasters() {
    Fill(_Pattern01, 30, 37);
    Fill(_5Spread01, 200, 53);
    Fill(_RoundSpread01, 100, 29);
    Fill(_RombSpread01, 100, 41);
  }
  // The rasters are globals that outlive the test, so their memory is given back and the pointers
  // and sizes are cleared.
  ~Rasters() {
    for (TBmpRaster* r : {&_Pattern01, &_5Spread01, &_RoundSpread01, &_RombSpread01}) {
      DisposePtr(reinterpret_cast<Ptr>(r->data));
      r->data = nullptr;
      r->width = r->height = 0;
    }
  }

 private:
  static void Fill(TBmpRaster& raster, int side, int k) {
    raster.data = reinterpret_cast<float*>(NewPtr(static_cast<Size>(side * side * sizeof(float))));
    raster.width = raster.height = side;
    // Each k passed in is odd, so i x k runs through all 256 values before one repeats. With k =
    // 37, sample 7 is 259 % 256 = 3. A sample fetched from the wrong place therefore tends to
    // show.
    for (int i = 0; i < side * side; ++i) raster.data[i] = static_cast<float>((i * k) % 256);
  }
};

// One picture to compare. draw takes no arguments: it sets the globals it needs and calls the
// primitives, and it must do the same each time, since it runs once for the reference and again
// for every band setting.
struct TCase {
  const char* name;
  std::function<void()> draw;
};

void Ray(float length, float width, float angle, float x, float y, unsigned char profile, bool quad, int r, int g,
         int b) {
  // The profile reaches the ray through this global, not through an argument of Construct or Draw.
  _RayMode = profile;
  VectorRay ray;
  if (quad)
    ray.Construct4(length, width, width / 3, angle, x, y);
  else
    ray.Construct(length, width, angle, x, y);
  ray.Draw(r, g, b);
}

// Sets the amount and its switch together, so an amount of 0 also turns off a rainbow left on by
// an earlier draw.
void Rainbow(float amount) {
  _Rainbow = amount;
  _UseRainbow = amount != 0;
}

// Built on the first call and then shared. The test's first parameter is an index into this list,
// so the range in INSTANTIATE_TEST_SUITE_P has to follow its length.
const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"triangles of every profile, rainbow, over", [] {
         _MixMode = 0;
         Rainbow(-90);
         _Transparancy = 0.8f;
         _x_0 = 20, _y_0 = 30;
         for (unsigned char p : {0, 1, 2, 3, 4, 20, 21}) Ray(70, 6, p * 17.0f, 40, 30, p, false, 250, 180, 90);
       }},
      {"quads crossing every edge, add and lighten", [] {
         Rainbow(40);
         _Transparancy = 1;
         unsigned char modes[] = {1, 2, 3, 21, 5};
         // Odd k starts at x = -5 and even k at 95. y is 70 when k is a multiple of 3 and -8
         // otherwise. So k = 0 sits at (95, 70) with mode 1, and k = 1 at (-5, -8), outside the
         // frame, with mode 2.
         for (int k = 0; k < 10; ++k) {
           _MixMode = modes[k % 5];
           Ray(90, 9, k * 36.0f + 5, k % 2 ? -5.0f : 95.0f, k % 3 ? -8.0f : 70.0f, k % 2 ? 21 : 2, true, 255, 90 + k,
               40);
         }
       }},
      {"a long quad of profile 21 cut by the input's alpha", [] {
         _MixMode = 20;
         _CutAlpha = 1;
         Rainbow(150);
         // Built by hand instead of through Ray(), which has no way to set side and always makes
         // the second width a third of the first. The length of 200 exceeds the frame's diagonal
         // of about 125.
         VectorRay ray;
         _RayMode = 21;
         ray.side = 1;
         ray.Construct4(200, 14, 14, 80, 45, 5);
         ray.Draw(255, 210, 120);
         _CutAlpha = 0;
       }},
      {"halos of every shape and pattern", [] {
         _moire = 0.6f;
         _GaloMoireParam = 0.3f;
         _GaloSize = 1.3f;
         // Counts the 18 halos across both loops and varies mode, rainbow, place, size and colour.
         // The remainder applies to the product: at k = 13, 7 * k % 90 is 1, so x is 11.5.
         int k = 0;
         for (unsigned char type : {1, 3, 4})
           for (int pattern : {1, 2, 3, 4, 5, 7}) {
             _MixMode = k % 2 ? 21 : 1;
             Rainbow(k % 3 ? 60.0f : 0.0f);
             DrawGalo01(10.5f + 7 * k % 90, 5.25f + 3 * k % 70, 26 + k % 7 * 9, 240, 120 + k, 60, 0.7f, pattern, type);
             ++k;
           }
       }},
      {"a chromatic halo with a rainbow across the top edge", [] {
         _MixMode = 3;
         Rainbow(-70);
         _GaloSize = 1.95f;
         _GaloMoireParam = 0;
         DrawGalo01(47.75f, 2.5f, 120, 90, 200, 255, 0.9f, 1, 4);
       }},
      {"glints of every type, moire and rainbow", [] {
         _AngleDirect = 80, _AngleComplete = 50, _AngleAlias = 20;
         _SpreadParam = 0.4f;
         int k = 0;
         for (unsigned char type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 30}) {
           _MixMode = k % 2 ? 4 : 21;
           _moire = k % 3 ? 0.5f : 0.0f;
           // Set directly, not through Rainbow(), so that even k has the switch off while the
           // amount is not 0, such as -22 at k = 2.
           _UseRainbow = k % 2;
           _Rainbow = -40 + 9 * k;
           DrawBlic(15.5f + 9 * k % 80, 60 - 5 * k % 55, 44, 255, 200 - k, 150, 0.8f, type, 0.12f);
           ++k;
         }
       }},
      {"four-point stars of every pattern", [] {
         _GaloMoireParam = 0.4f;
         _moire = 0.7f;
         for (int k = 0; k < 6; ++k) {
           _MixMode = k % 2 ? 1 : 0;
           _GaloPatternType = static_cast<unsigned char>(k);
           Rainbow(k % 2 ? 55.0f : 0.0f);
           // The centres move down by 16 rows a star. The last, at y = 90, lies below the frame's
           // bottom row, 79.
           DrawHiLightStar(14 + 3 * k, 10 + 16 * k, 8 + 11 * k, 0.3f * k, 255, 160, 80 + 20 * k, 0.9f);
         }
       }},
      {"highlights with their extra elements", [] {
         _HLAddMode = 3;
         _AddGaloType = 3;
         _AddGaloValue = 0.8f, _AddGaloSize = 1.2f;
         _AddRingType = 5;
         _AddRingValue = 0.7f, _AddRingSize = 1.5f;
         _AddVolumeDisp = 0.3f, _AddSizeDisp = 0.2f, _AddColorDisp = 0.4f;
         _HLColorRainbow = 30;
         for (unsigned char type = 1; type <= 5; ++type) {
           // Set again on each turn, so a mode changed by the two calls below can't carry over to
           // the next type.
           _MixMode = 21;
           AddElements(12.0f * type, 9.0f * type + 4, 22, 3, 15.0f * type, 250, 200, 140, 0.8f, 77 * type);
           HighLighStar(type, 12.0f * type, 9.0f * type + 4, 30, 4, 15.0f * type, 5.5f, 250, 200, 140, 0.8f);
         }
       }},
      {"the lens spread's shapes", [] {
         _MixMode = 1;
         _SpreadParam = 0.3f;
         Rainbow(35);
         Draw5(30.5f, 20.25f, 24, 230, 200, 255, 0.8f);
         DrawRound(70.5f, 55.5f, 30, 255, 190, 120, 0.7f);
         DrawRomb(50, 4, 26, 120, 255, 200, 0.6f);
       }},
      {"the further primitives", [] {
         _MixMode = 1;
         Rainbow(45);
         _moire = 30;
         DrawRing(50, 40, 30, 6, 255, 160, 90, 0.9f, 1);
         DrawRing(20, 70, 18, 3, 90, 160, 255, 0.9f, 0);
         DrawRay(30, 35, 50, 8, 40, 255, 230, 180);
         _moire = 0.4f;
         DrawGalo(30, 0.8f, 70, 20, 255, 200, 120);
         DrawRayRhiseSharpen(50, 40, 45, 4, 200, 255, 240, 200);
         TestRainbow(200, 120, 60);
         DrawCircleS(1, 80, 65, 11);
         DrawCircleS(0, 10, 10, 15);
         _Rand = 0.7f;
         DrawStar(45, 45, 30, 6, 20, 5, 255, 210, 140, 0.9f);
         _FlashUse = 1;
         _Left = 66, _Top = 12;
         _FlashSize = 20, _FlashAngle = 30, _FlashValue = 0.7f;
         _FlashR = 255, _FlashG = 230, _FlashB = 200;
         DrawFlash();
         DrawRayVect(0, 60, 60, 40, 3, 100);
         pR = 250, pG = 40, pB = 10;
         _MixMode = 0;
         // SetPixel takes its colour from pR, pG and pB. Rows advance by 7 and wrap at 80 (k = 11
         // gives 77, k = 12 gives 4), so the 90 pixels touch every row and neighbouring entries
         // are spread over the bands.
         for (int k = 0; k < 90; ++k) SetPixel(k, (k * 7) % 80, 200);
       }},
  };
  return cases;
}

class Bands : public ::testing::TestWithParam<std::tuple<size_t, bool, bool>> {
 protected:
  // Thread and band counts are global, so later tests would inherit them. This runs even when a
  // check has failed.
  void TearDown() override {
    SetRenderThreads(1);
    frame_bands::SetBandCount(0);
  }
};

TEST_P(Bands, ThePrimitivesShadeAsWhenDrawnAtOnce) {
  const TCase& c = Cases()[std::get<0>(GetParam())];
  const bool deep = std::get<1>(GetParam());
  // Set before the state is captured, so that restoring start in render can't bring back an older
  // value.
  _Quality = std::get<2>(GetParam()) ? 1 : 0;
  Rasters rasters;
  TestFrame frame(96, 80, deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 5);
  const TDrawingState start = CaptureDrawingState();
  auto render = [&](int threads, int bands, TDrawingState& after, int& next) {
    // The frame, the drawing state and the random sequence are all reset for each run, since any
    // leftover from the run before would look like a banding difference.
    FillFrames(frame);
    frame.Bind();
    RestoreDrawingState(start);
    SetRenderThreads(threads);
    frame_bands::SetBandCount(bands);
    srand(11);
    {
      // The recording lasts as long as this object. The state is captured inside the block, before
      // the bands are shaded, and the pixels are read only after it.
      TBandedFrame banded;
      c.draw();
      after = CaptureDrawingState();
    }
    // Serves as a probe: if it matches the serial run's value, the drawing took the same amount of
    // random numbers.
    next = rand();  // the bands draw no random number
    return Bytes(frame);
  };
  TDrawingState serialState;
  int serialNext = 0;
  // The reference: one thread and no band count, drawn at once.
  const std::vector<unsigned char> serial = render(1, 0, serialState, serialNext);
  EXPECT_TRUE(frame.PaddingUntouched());
  for (int bands : kBandCounts) {
    TDrawingState state;
    int next = 0;
    const std::vector<unsigned char> banded = render(3, bands, state, next);
    EXPECT_EQ(next, serialNext) << c.name << ", " << bands << " bands";
    EXPECT_EQ(FirstDifference(banded, serial, frame), "") << c.name << ", " << bands << " bands";
    EXPECT_EQ(DrawingStateDifference(state, serialState), "") << c.name << ", " << bands << " bands";
    EXPECT_TRUE(frame.PaddingUntouched());
  }
  // A tape of two entries is shaded mid-frame again and again, by the
  // render thread while it records.
  frame_bands::SetTapeRoom(2);
  TDrawingState state;
  int next = 0;
  const std::vector<unsigned char> banded = render(3, 5, state, next);
  // Put back before the checks, since the tape's size is global too.
  frame_bands::SetTapeRoom(0);
  EXPECT_EQ(next, serialNext) << c.name << ", a tape of two";
  EXPECT_EQ(FirstDifference(banded, serial, frame), "") << c.name << ", a tape of two";
  EXPECT_EQ(DrawingStateDifference(state, serialState), "") << c.name << ", a tape of two";
  // The frame is a local of this test, so the globals must stop referring to it before it goes.
  RestoreDrawingState(start);
  TestFrame::Unbind();
}

// The end of the range is exclusive: indices 0 to 9, times two depths and two qualities, make 40
// tests. A new case isn't run until the 10 is raised, and a larger end would index past the list.
INSTANTIATE_TEST_SUITE_P(EveryPrimitive, Bands,
                         ::testing::Combine(::testing::Range<size_t>(0, 10), ::testing::Bool(), ::testing::Bool()));

TEST(BandsSteps, ClearMixAndMaskRunByBands) {
  for (bool deep : {false, true}) {
    TestFrame frame(64, 50, deep ? TestFrame::kDepth16 : TestFrame::kDepth8, 3);
    const size_t rowBytes = static_cast<size_t>(frame.Stride()) * (deep ? 2 : 1);
    // The clear, a pixel, the mask preview and the mix: on a pool of
    // `threads` the clear is a step of the tape; serially it is the caller's,
    // as the drivers clear the frame.
    auto render = [&](int threads, unsigned char mode, bool mask) {
      FillFrames(frame);
      frame.Bind();
      SetRenderThreads(threads);
      frame_bands::SetBandCount(7);
      // Starts zeroed, and only every third entry is then written, with sixths from 0 to 1: entry
      // 3 gets 0.5, entry 6 gets 1, entry 9 gets 1/3.
      _bytemask = reinterpret_cast<float*>(NewPtrClear(64 * 50 * sizeof(float)));
      for (int i = 0; i < 64 * 50; i += 3) _bytemask[i] = static_cast<float>(i % 7) / 6;
      {
        TBandedFrame banded;
        if (threads > 1)
          EXPECT_TRUE(frame_bands::RecordClear(rowBytes));
        else
          std::memset(frame.OutputData(), 0, rowBytes * 50);
        _MixMode = 0;
        pR = 200, pG = 100, pB = 50;
        // Comes after the clear, so it would be lost if the bands ran the steps out of order.
        SetPixel(10, 10, 200);
        if (mask) RasterMask();
        MixWithOriginal(mode);
      }
      // Freed only after the block above has ended, because recorded steps may still read the mask
      // until then.
      DisposePtr(reinterpret_cast<Ptr>(_bytemask));
      _bytemask = nullptr;
      return Bytes(frame);
    };
    for (unsigned char mode : {2, 3})
      for (bool mask : {false, true}) {
        const std::vector<unsigned char> serial = render(1, mode, mask);
        // Compares whole buffers as one truth value, so a failure names the mode and mask but not
        // the differing byte.
        EXPECT_TRUE(render(4, mode, mask) == serial) << "mode " << int(mode) << (mask ? ", mask" : "");
      }
  }
  // This test has no fixture, so it resets the globals itself.
  SetRenderThreads(1);
  frame_bands::SetBandCount(0);
  TestFrame::Unbind();
}

}  // namespace
