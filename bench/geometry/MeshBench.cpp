// The mask mesh of the demo scene's alpha at full HD: CMeshBuilder::Go
// with the contour emitter's settings (tolerance 1, step 30).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MeshBuilder.h"
#include "platform/PngImage.h"

namespace {

struct SceneMask {
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
};

// 255 where the scene's alpha is not 0, as the render drivers make it.
SceneMask LoadSceneMask() {
  platform::PngImage scene;
  std::string error;
  if (!platform::ReadPng(QUORELITE_BENCH_SCENE, scene, error)) {
    std::fprintf(stderr, "mesh-bench: %s\n", error.c_str());
    std::exit(1);
  }
  SceneMask mask;
  mask.width = scene.width;
  mask.height = scene.height;
  mask.bytes.resize(static_cast<size_t>(scene.width) * scene.height);
  for (size_t i = 0; i < mask.bytes.size(); ++i) mask.bytes[i] = scene.samples[i * 4 + 3] != 0 ? 255 : 0;
  return mask;
}

void BM_MeshOfTheScene(benchmark::State& state) {
  static const SceneMask mask = LoadSceneMask();
  std::vector<unsigned char> bytes = mask.bytes;
  CMeshBuilder builder;
  int count = 0;
  for (auto _ : state) {
    CTriangle** triangles = nullptr;
    if (!builder.Go(mask.width, mask.height, mask.width, bytes.data(), 1.0f, 30, &triangles, &count)) {
      state.SkipWithError("Go failed");
      break;
    }
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = count;
}

}  // namespace

BENCHMARK(BM_MeshOfTheScene)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
