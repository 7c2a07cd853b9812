// The thread counts of the effects' benchmarks: each runs in both depths on
// 1, 2, 4 and 8 threads and on one per core, through the plug-in's render
// pool; tools/bench-threads.sh tabulates them with the speed-up over one
// thread.
#pragma once

#include <benchmark/benchmark.h>

#include <thread>

#include "RenderPool.h"

// depth (8 or 16) and threads (0: one per core) as arguments 0 and 1.
inline void DepthsAndThreads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"depth", "threads"});
  for (int depth : {8, 16})
    for (int threads : {1, 2, 4, 8, 0}) b->Args({depth, threads});
}

// The plug-in renders on the thread count of argument 1 from here on.
inline void UseRenderThreads(benchmark::State& state) {
  int threads = static_cast<int>(state.range(1));
  if (threads == 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  SetRenderThreads(threads);
  state.counters["threads"] = threads;
}
