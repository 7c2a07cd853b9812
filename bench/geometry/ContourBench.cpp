// The contour emitter on full-HD alpha masks: the cost the render driver
// pays once per frame for "Contour alpha channel".
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "MeshBuilder.h"
#include "FrameState.h"
#include "platform/MemoryManager.h"

namespace {

const int kWidth = 1920;
const int kHeight = 1080;

struct Mask {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(static_cast<size_t>(kWidth) * kHeight, 0);
  void Ellipse(float cx, float cy, float rx, float ry, unsigned char v) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        float u = (x + 0.5f - cx) / rx, w = (y + 0.5f - cy) / ry;
        if (u * u + w * w <= 1) bytes[static_cast<size_t>(y) * kWidth + x] = v;
      }
  }
};

// An alpha-cut subject: a figure of overlapping round shapes with a gap
// between arm and body, a hole, and a base cut by the frame's bottom edge.
Mask Subject() {
  Mask m;
  m.Ellipse(960, 300, 150, 170, 255);   // head
  m.Ellipse(960, 700, 330, 420, 255);   // body, cut by the bottom edge
  m.Ellipse(560, 640, 90, 300, 255);    // arm
  m.Ellipse(1380, 560, 110, 260, 255);  // other arm
  m.Ellipse(960, 640, 70, 90, 0);       // hole
  m.Ellipse(560, 640, 30, 120, 0);      // gap in the arm
  return m;
}

// Many small shapes: a few hundred discs of assorted sizes.
Mask Scatter() {
  Mask m;
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 300; ++i) {
    float r = 4 + 36 * next();
    float cx = next() * kWidth, cy = next() * kHeight;
    int x0 = std::max(0, int(cx - r)), x1 = std::min(kWidth, int(cx + r) + 1);
    int y0 = std::max(0, int(cy - r)), y1 = std::min(kHeight, int(cy + r) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) m.bytes[static_cast<size_t>(y) * kWidth + x] = 255;
  }
  return m;
}

void Run(benchmark::State& state, Mask mask) {
  _width = kWidth;
  _height = kHeight;
  for (auto _ : state) {
    PrepareMeshBuilder(kWidth, kHeight, mask.bytes.data(), 1.0f);
    benchmark::DoNotOptimize(ipRib);
    DisposePtr(reinterpret_cast<Ptr>(ipPoint));
    DisposePtr(reinterpret_cast<Ptr>(ipRib));
    ipPoint = nullptr;
    ipRib = nullptr;
  }
  state.counters["ribs"] = NipRib;
}

void BM_ContourSubject(benchmark::State& state) { Run(state, Subject()); }
void BM_ContourScatter(benchmark::State& state) { Run(state, Scatter()); }
void BM_ContourEmpty(benchmark::State& state) { Run(state, Mask()); }

}  // namespace

BENCHMARK(BM_ContourSubject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourScatter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourEmpty)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
