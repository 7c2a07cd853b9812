// Glintora over the full-HD demo scene: the default glint, and "Custom 3"
// with 24 rays, in both depths, mix included.
#include <benchmark/benchmark.h>

#include "FakeHost.h"
#include "GlintoraParams.h"
#include "RenderThreads.h"
#include "SceneWorld.h"
#include "platform/Dialogs.h"

namespace {

// Registered below as the stock glint with custom24 false and as the 24-ray one with true; only
// the true case changes parameters after SetUp.
void BM_Glintora(benchmark::State& state, bool custom24) {
  platform::SetAlertEcho(false);
  const bool deep = state.range(0) == 16;
  FakeWorld input = SceneWorld(QUORELITE_BENCH_SCENE, deep);
  FakeWorld output(input.def.width, input.def.height, deep);
  FakeHost host;
  host.SetUp(input.def.width, input.def.height);
  // Reads argument 1, which DepthsAndThreads registers, and must come before the first
  // RenderFrame.
  UseRenderThreads(state);
  if (custom24) {
    host.SetPopup(kGlintoraTypeOfBlink, 9);
    host.defs[kGlintoraCustomRaysCount].u.sd.value = 24;
  }
  int frame = 0;
  for (auto _ : state) {
    // Frames run from 0 to 47 and wrap, so iteration 49 renders frame 0 again.
    host.RenderFrame(frame++ % 48, output, input);
    benchmark::DoNotOptimize(output.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * input.def.width * input.def.height);
}
// Wall-clock time is used because CPU time of the calling thread would miss work done on others.
BENCHMARK_CAPTURE(BM_Glintora, Defaults, false)->Apply(DepthsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Glintora, Custom3Rays24, true)->Apply(DepthsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
