// Lensaura over the full-HD demo scene, mix included, in both depths: the
// default flare, the flare with all ten of its elements on at their default
// values, and the heaviest preset of the library (a dense crown of chaos).
#include <benchmark/benchmark.h>

#include <string>

#include "FakeHost.h"
#include "LensauraParams.h"
#include "ReadParams.h"
#include "SceneWorld.h"
#include "platform/Dialogs.h"

namespace {

enum TFlare { kDefaults, kAllElements, kHeaviestPreset };

void BM_Lensaura(benchmark::State& state, TFlare flare) {
  platform::SetAlertEcho(false);
  const bool deep = state.range(0) == 16;
  FakeWorld input = SceneWorld(QUORELITE_BENCH_SCENE, deep);
  FakeWorld output(input.def.width, input.def.height, deep);
  FakeHost host;
  host.SetUp(input.def.width, input.def.height);
  if (flare == kAllElements) {
    host.SetPopup(kLensauraTypeOfChromaRays, 2);
    host.SetPopup(kLensauraTypeOfChromaHoop, 2);
    host.SetPopup(kLensauraTypeOfFascia, 2);
    host.defs[kLensauraApertureGleamUse].u.bd.value = 1;
  } else if (flare == kHeaviestPreset) {
    std::string path = std::string(QUORELITE_LENSFLARE_PRESETS) + "rays-crown-of-chaos.txt";
    ReadParams(&path[0], kLensauraParamCount, &host.in_data, &host.out_data, host.ParamList());
  }
  int frame = 0;
  for (auto _ : state) {
    host.RenderFrame(frame++ % 48, output, input);
    benchmark::DoNotOptimize(output.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * input.def.width * input.def.height);
}
BENCHMARK_CAPTURE(BM_Lensaura, Defaults, kDefaults)->ArgName("depth")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lensaura, AllElements, kAllElements)
    ->ArgName("depth")
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lensaura, HeaviestPreset, kHeaviestPreset)
    ->ArgName("depth")
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
