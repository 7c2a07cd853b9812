// The render pool: every task once, on its own worker number, in the
// caller's floating-point environment; and the thread count of the setting.
#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <vector>

#include "RenderPool.h"

namespace {

TEST(RenderPool, OneThreadIsNoPool) {
  EXPECT_EQ(TRenderPool::Create(1), nullptr);
  EXPECT_EQ(TRenderPool::Create(0), nullptr);
  auto pool = TRenderPool::Create(3);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Threads(), 3);
}

TEST(RenderPool, EveryTaskRunsOnceOnAWorkerOfItsOwn) {
  auto pool = TRenderPool::Create(4);
  ASSERT_NE(pool, nullptr);
  // The counts lie below, at and above the four threads: with 3 tasks at least one worker number
  // gets none, with 1000 the numbers must be used again.
  for (int count : {1, 3, 4, 5, 64, 1000}) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    std::vector<std::atomic<int>> busy(4);
    std::atomic<bool> shared{false};
    auto task = [&](int index, int worker) {
      ASSERT_GE(worker, 0);
      ASSERT_LT(worker, 4);
      // fetch_add returns the count from before, so anything but 0 means another task is between
      // its add and its subtract under the same worker number.
      if (busy[static_cast<size_t>(worker)].fetch_add(1) != 0) shared = true;
      runs[static_cast<size_t>(index)].fetch_add(1);
      busy[static_cast<size_t>(worker)].fetch_sub(1);
    };
    pool->Run(count, task);
    // Reading the counters here relies on Run returning after the last task has ended.
    for (int i = 0; i < count; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << count << " tasks, task " << i;
    EXPECT_FALSE(shared) << "two tasks at once on one worker number";
  }
}

TEST(RenderPool, WorkersRunInTheCallersRoundingMode) {
  auto pool = TRenderPool::Create(4);
  ASSERT_NE(pool, nullptr);
  const int saved = std::fegetround();
  // The pool is older than the modes set here, so its workers must take the mode over at each Run,
  // not once when their threads start.
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    // Rounding modes are not negative, so an element left at -1 shows a task that did not run.
    // Each task writes an int of its own, which needs no lock.
    std::vector<int> seen(32, -1);
    auto task = [&](int index, int) { seen[static_cast<size_t>(index)] = std::fegetround(); };
    pool->Run(32, task);
    for (int m : seen) EXPECT_EQ(m, mode);
  }
  std::fesetround(saved);
}

TEST(RenderPool, ThreadsOfTheSetting) {
  // The fallback passed below is 6, so a row expecting 6 is a refused setting: 256 is still taken,
  // 257 is not, and a leading blank is allowed where a trailing letter is not.
  const struct {
    const char* text;
    int threads;
  } cases[] = {{nullptr, 6}, {"", 6}, {"1", 1}, {"8", 8}, {"256", 256}, {"257", 6},
               {"0", 6},     {"-3", 6}, {"4x", 6}, {"x", 6}, {" 4", 4}};
  for (const auto& c : cases) EXPECT_EQ(RenderThreadsFromSetting(c.text, 6), c.threads) << (c.text ? c.text : "null");
  EXPECT_EQ(RenderThreadsFromSetting(nullptr, 0), 1);
}

TEST(RenderPool, SetRenderThreadsReplacesThePool) {
  SetRenderThreads(3);
  ASSERT_NE(RenderPool(), nullptr);
  EXPECT_EQ(RenderPool()->Threads(), 3);
  SetRenderThreads(1);
  EXPECT_EQ(RenderPool(), nullptr);
  StopRenderPool();
  EXPECT_EQ(RenderPool(), nullptr);
}

}  // namespace
