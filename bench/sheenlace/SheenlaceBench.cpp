// Sheenlace's defaults over the full-HD demo scene, and the source masks
// alone for each mask type, in both depths.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FakeHost.h"
#include "RenderThreads.h"
#include "SceneWorld.h"
#include "Masks.h"
#include "RenderState.h"
#include "SheenlaceParams.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"
#include "platform/PngImage.h"

namespace {

FakeWorld SceneWorld(bool deep) { return ::SceneWorld(QUORELITE_BENCH_SCENE, deep); }

// The defaults' colour mask (white) finds nothing in the dusky scene; the
// second run masks the whole scene by brightness, as the demo does, so that
// highlights are drawn too.
void BM_Sheenlace(benchmark::State& state, bool whole) {
  platform::SetAlertEcho(false);
  const bool deep = state.range(0) == 16;
  FakeWorld input = SceneWorld(deep);
  FakeWorld output(input.def.width, input.def.height, deep);
  FakeHost host;
  host.SetUp(input.def.width, input.def.height);
  UseRenderThreads(state);
  if (whole) {
    host.SetPopup(kSheenlaceMaskType, 1);
    host.SetFixed(kSheenlaceMaskFade, 150);
  }
  host.Send(PF_Cmd_UPDATE_PARAMS_UI);
  int frame = 0;
  for (auto _ : state) {
    host.RenderFrame(frame++ % 48, output, input);
    benchmark::DoNotOptimize(output.bytes.data());
  }
}
BENCHMARK_CAPTURE(BM_Sheenlace, Defaults, false)->Apply(DepthsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Sheenlace, WholeMask, true)->Apply(DepthsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mask type with the parameters' defaults, straight from the scene.
void BM_CreateMask(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const bool deep = state.range(1) == 16;
  FakeWorld input = SceneWorld(deep);
  _width = _widthIn = input.def.width;
  _height = _heightIn = input.def.height;
  _planes = 4;
  _Deep = deep ? 1 : 0;
  _rowbytesIn = deep ? input.def.rowbytes / 2 : input.def.rowbytes;
  _byte0 = static_cast<unsigned char*>(input.def.data);
  _B1 = reinterpret_cast<uint16_t*>(input.def.data);
  _MaskType = static_cast<unsigned char>(type);
  _MaskR = _MaskG = _MaskB = 255;
  _MaskTension = _MaskHue = _MaskLight = _MaskSaturation = 0.25f;
  _MaskHmin = _MaskLmin = _MaskSmin = 192;
  _MaskHmax = _MaskLmax = _MaskSmax = 240;
  _MaskFade = 0.25f;
  if (type == 2 || type == 3) _MaskR = 120, _MaskG = 180, _MaskB = 240;  // the crystal's blue passes
  if (type == 4) _MaskHmin = 120, _MaskLmin = 96, _MaskSmin = 48;          // so does the crystal's range
  for (auto _ : state) {
    CreateMask();
    benchmark::DoNotOptimize(_bytemask);
    DisposePtr(reinterpret_cast<Ptr>(_bytemask));
    _bytemask = nullptr;
  }
  state.SetLabel(std::string("type ") + std::to_string(type) + (deep ? ", 16-bit" : ", 8-bit"));
}
BENCHMARK(BM_CreateMask)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {8, 16}})
    ->ArgNames({"type", "depth"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
