// The engine's primitives drawn into in-memory frames, in pixels or bytes per
// second. The mixes also report their time as a multiple of a memcpy of the
// same frame ("x_memcpy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "HighLights.h"
#include "PixelSink.h"
#include "RenderState.h"
#include "Shapes.h"
#include "TestFrame.h"
#include "VectorRay.h"

namespace {

typedef std::chrono::steady_clock Clock;

TestFrame::Depth DepthOf(const benchmark::State& state) {
  return state.range(0) == 16 ? TestFrame::kDepth16 : TestFrame::kDepth8;
}

// A light layer at its worst for the mix: a quarter of its pixels
// transparent at random, the rest of any alpha and colour. An input layer
// opaque but for its lowest quarter of rows, of any alpha there.
void FillLayers(TestFrame& frame) {
  const unsigned M = frame.Max();
  uint32_t seed = 12345;
  auto next = [&]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      unsigned la = (next() & 3) == 0 ? 0 : next() % (M + 1);
      frame.SetOutPixel(x, y, la, next() % (M + 1), next() % (M + 1), next() % (M + 1));
      unsigned ia = y >= frame.Height() * 3 / 4 ? next() % (M + 1) : M;
      frame.SetInPixel(x, y, ia, next() % (M + 1), next() % (M + 1), next() % (M + 1));
    }
}

void DrawingState() {
  _MixMode = 0;
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _Transparancy = 1;
  _Quality = 1;
  _CutAlpha = 0;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
  pR = 230;
  pG = 150;
  pB = 60;
}

// ---- SetPixel per mode --------------------------------------------------------

void BM_SetPixel(benchmark::State& state) {
  const int W = 512, H = 256;
  TestFrame frame(W, H, DepthOf(state));
  FillLayers(frame);
  frame.Bind();
  DrawingState();
  _MixMode = static_cast<unsigned char>(state.range(1));
  _CutAlpha = _MixMode == 10 || _MixMode == 20 || _MixMode == 31;
  const float scale = frame.Max() / 255.0f;
  for (auto _ : state) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) SetPixel(x, y, static_cast<float>(1 + ((x + y) & 255)) * scale);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
  state.SetLabel("pixels");
}
BENCHMARK(BM_SetPixel)
    ->ArgNames({"depth", "mode"})
    ->ArgsProduct({{8, 16}, {0, 1, 2, 3, 5, 7, 10, 21}});

// ---- MixWithOriginal beside memcpy ----------------------------------------------

void BM_Memcpy(benchmark::State& state) {
  TestFrame frame(1920, 1080, DepthOf(state));
  std::vector<uint8_t> to(frame.Bytes());
  for (auto _ : state) {
    memcpy(to.data(), frame.InputData(), frame.Bytes());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * frame.Bytes());
}
BENCHMARK(BM_Memcpy)->ArgName("depth")->Arg(8)->Arg(16);

// Each iteration also times a memcpy of the same frame, just before the mix,
// so that the ratio compares the two under the same conditions.
void BM_MixWithOriginal(benchmark::State& state) {
  TestFrame frame(1920, 1080, DepthOf(state));
  FillLayers(frame);
  frame.Bind();
  const unsigned char mode = static_cast<unsigned char>(state.range(1));
  std::vector<uint8_t> light(frame.Bytes()), scratch(frame.Bytes());
  memcpy(light.data(), frame.OutputData(), frame.Bytes());
  double mixSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    memcpy(frame.OutputData(), light.data(), frame.Bytes());  // the same light layer every time
    auto t0 = Clock::now();
    memcpy(scratch.data(), frame.InputData(), frame.Bytes());
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    MixWithOriginal(mode);
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    double seconds = std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(seconds);
    mixSeconds += seconds;
    copySeconds += std::chrono::duration<double>(t1 - t0).count();
  }
  state.SetBytesProcessed(state.iterations() * frame.Bytes());
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
  state.counters["x_memcpy"] = mixSeconds / copySeconds;
  state.SetLabel(mode == 2 ? "Normal" : "Add");
}
BENCHMARK(BM_MixWithOriginal)
    ->ArgNames({"depth", "mode"})
    ->ArgsProduct({{8, 16}, {2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Primitives -------------------------------------------------------------------

void BM_DrawGalo01(benchmark::State& state) {
  TestFrame frame(1920, 1080, DepthOf(state));
  frame.Bind();
  DrawingState();
  _MixMode = 2;
  const bool textured = state.range(1) != 0;
  if (textured) {
    _Rainbow = 80;
    _moire = 0.5f;
    _GaloMoireParam = 0.5f;
  }
  for (auto _ : state) {
    DrawGalo01(960.3f, 540.6f, 1000, 230, 150, 60, 0.9f, textured ? 3 : 1, 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 785398);  // pixels of a disc of diameter 1000
  state.SetLabel(textured ? "spiral spokes, rainbow" : "plain");
}
BENCHMARK(BM_DrawGalo01)->ArgNames({"depth", "textured"})->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_VectorRay(benchmark::State& state) {
  TestFrame frame(1920, 1080, DepthOf(state));
  frame.Bind();
  DrawingState();
  _MixMode = 21;
  _RayMode = 2;
  _UseRainbow = state.range(1) != 0;
  _Rainbow = _UseRainbow ? 300 : 0;
  VectorRay ray;
  ray.Construct4(800, 20, 20, 35, 1200, 150);
  for (auto _ : state) {
    ray.Draw(230, 150, 60);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * 40);
  state.SetLabel(_UseRainbow ? "high quality, rainbow" : "high quality");
}
BENCHMARK(BM_VectorRay)->ArgNames({"depth", "rainbow"})->ArgsProduct({{8, 16}, {0, 1}});

void BM_HighLighStar(benchmark::State& state) {
  TestFrame frame(1920, 1080, DepthOf(state));
  frame.Bind();
  DrawingState();
  _MixMode = 21;
  _UseRainbow = 1;
  _Rainbow = 200;
  for (auto _ : state) {
    HighLighStar(2, 960, 540, 300, 24, 10, 12, 230, 150, 60, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 12 * 300 * 12);  // 12 quads of 300 x 12
  state.SetLabel("12 rays, high quality, rainbow");
}
BENCHMARK(BM_HighLighStar)->ArgName("depth")->Arg(8)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
