// Meteorine's default look at 1920x1080: frame 30 of a sequence, the fixed
// cost of clearing and mixing included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FakeHost.h"
#include "MeshBuilder.h"
#include "MeteorineParams.h"
#include "Particles.h"
#include "RenderThreads.h"
#include "SequenceData.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace {

// Frames 0 to 29 are played once, untimed, to build up the particle store; the loop then puts that
// store back before each timed frame 30, so the iterations start alike.
void DefaultLookFrame30(benchmark::State& state) {
  const bool deep = state.range(0) == 16;
  const int width = 1920, height = 1080;
  platform::SetAlertEcho(false);
  platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine", "/nonexistent/Meteorine.plugin");
  FakeHost host;
  host.SetUp(width, height);
  UseRenderThreads(state);
  FakeWorld input(width, height, deep), output(width, height, deep);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 7) input.SetPixel(x, y, deep ? 32768 : 255, x & 255, y & 255, 90);
  // Must come before sequence_data is read below, in rising frame order.
  for (int f = 0; f < 30; ++f) host.RenderFrame(f, output, input);

  // Each run starts frame 30 from the same store.
  auto* record = reinterpret_cast<TParticleSeqData*>(*host.in_data.sequence_data);
  TParticleStore saved = record->store;
  // Copies all capacity slots, not just the live ones, so the restore covers the whole array.
  std::vector<TParticle> particles(record->store.particles, record->store.particles + saved.capacity);
  int live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Done with the clock paused. record was fetched once before the loop, so this relies on the
    // sequence data keeping its place and capacity.
    std::memcpy(record->store.particles, particles.data(), particles.size() * sizeof(TParticle));
    record->store.liveCount = saved.liveCount;
    record->store.step = saved.step;
    record->store.carry = saved.carry;
    // Restarts the C library's random sequence at the same point for each iteration.
    srand(30);
    state.ResumeTiming();
    host.RenderFrame(30, output, input);
    // Read after the frame, so the counter shows the stars left by the last run.
    live = record->store.liveCount;
  }
  state.counters["stars"] = live;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(DefaultLookFrame30)->Apply(DepthsAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void ContourEmitterFrame(benchmark::State& state) {
  // "Contour alpha channel" over a disc: tracing and emission along it.
  const int width = 1920, height = 1080;
  platform::SetAlertEcho(false);
  platform::RegisterBundle("com.adobe.Glimmerforge.Meteorine", "/nonexistent/Meteorine.plugin");
  FakeHost host;
  host.SetUp(width, height);
  host.SetPopup(kMeteorineStandardPath, 8);
  FakeWorld input(width, height, false), output(width, height, false);
  // The test is strict: (1359, 540) is inside, as 399 squared is below 160000, while (1360, 540)
  // is not.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x - 960) * (x - 960) + (y - 540) * (y - 540) < 400 * 400) input.SetPixel(x, y, 255, 200, 200, 255);
  int frame = 0;
  // Unlike the benchmark above, nothing is restored between iterations; frames 0 to 29 simply
  // repeat.
  for (auto _ : state) host.RenderFrame(frame++ % 30, output, input);
}
BENCHMARK(ContourEmitterFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
