// Beamcaster over the full-HD demo scene, mix included: the default look (a
// circle of 100 rays, "Mix with original" Replace) and the contour look
// (the rays of "Contour alpha channel", traced every frame, added to the
// scene), in both depths.
#include <benchmark/benchmark.h>

#include "BeamcasterParams.h"
#include "FakeHost.h"
#include "SceneWorld.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

void BM_Beamcaster(benchmark::State& state, bool contour) {
  platform::SetAlertEcho(false);
  platform::RegisterBundle("com.adobe.Glimmerforge.Beamcaster", "/nonexistent/Beamcaster.plugin");
  const bool deep = state.range(0) == 16;
  FakeWorld input = SceneWorld(QUORELITE_BENCH_SCENE, deep);
  FakeWorld output(input.def.width, input.def.height, deep);
  FakeHost host;
  host.SetUp(input.def.width, input.def.height);
  if (contour) {
    host.SetPopup(kBeamcasterStandardPath, 8);
    host.defs[kBeamcasterDensity].u.sd.value = 260;
    host.SetFixed(kBeamcasterSize, 12);
    host.SetPopup(kBeamcasterMixWithOriginal, 3);
  }
  int frame = 0;
  for (auto _ : state) {
    host.RenderFrame(frame++ % 48, output, input);
    benchmark::DoNotOptimize(output.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * input.def.width * input.def.height);
}
BENCHMARK_CAPTURE(BM_Beamcaster, Defaults, false)->ArgName("depth")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Beamcaster, Contour, true)->ArgName("depth")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
