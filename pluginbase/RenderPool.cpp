#include "RenderPool.h"

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/Settings.h"

namespace {

// How long a thread looks for new work, or for the end of a job, before it
// sleeps: a frame runs its jobs a fraction of a millisecond apart, and
// waking a sleeping thread costs about as much as a job's share of rows.
constexpr int kSpins = 4000;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

struct TRenderPool::TState {
  std::mutex lock;
  std::condition_variable wake;  // a new job, or stop
  std::condition_variable done;  // the last worker left the job
  std::vector<std::thread> workers;
  bool stop = false;                          // under the lock
  std::atomic<unsigned long> generation{0};  // of the job the workers are to run
  std::atomic<int> pending{0};               // workers still in the current job

  // The current job; written before the generation moves, read after a
  // worker sees it move.
  TTask task = nullptr;
  void* context = nullptr;
  int count = 0;
  std::fenv_t environment{};
  std::atomic<int> next{0};

  void Work(int worker) {
    while (true) {
      const int index = next.fetch_add(1, std::memory_order_relaxed);
      if (index >= count) return;
      task(context, index, worker);
    }
  }

  // Waits for a generation other than seen; false when the pool stops.
  bool AwaitJob(unsigned long seen) {
    for (int k = 0; k < kSpins; ++k) {
      if (generation.load(std::memory_order_acquire) != seen) return true;
      Pause();
    }
    std::unique_lock<std::mutex> hold(lock);
    wake.wait(hold, [&] { return stop || generation.load(std::memory_order_acquire) != seen; });
    return !stop;
  }

  void Loop(int worker) {
    unsigned long seen = 0;
    while (AwaitJob(seen)) {
      seen = generation.load(std::memory_order_acquire);
      std::fesetenv(&environment);
      Work(worker);
      if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> hold(lock);
        done.notify_one();
      }
    }
  }
};

TRenderPool::TRenderPool(std::unique_ptr<TState> state) : state_(std::move(state)) {}

std::unique_ptr<TRenderPool> TRenderPool::Create(int threads) {
  if (threads < 2) return nullptr;
  std::unique_ptr<TState> state(new (std::nothrow) TState);
  if (!state) return nullptr;
  std::unique_ptr<TRenderPool> pool(new (std::nothrow) TRenderPool(std::move(state)));
  if (!pool) return nullptr;
  TState* shared = pool->state_.get();
  try {
    shared->workers.reserve(static_cast<size_t>(threads - 1));
    for (int k = 1; k < threads; ++k) shared->workers.emplace_back([shared, k] { shared->Loop(k); });
  } catch (const std::exception&) {
    // As many workers as the system gave.
  }
  if (shared->workers.empty()) return nullptr;
  return pool;
}

TRenderPool::~TRenderPool() {
  {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->stop = true;
  }
  state_->wake.notify_all();
  for (std::thread& t : state_->workers) t.join();
}

int TRenderPool::Threads() const { return static_cast<int>(state_->workers.size()) + 1; }

void TRenderPool::Run(int count, TTask task, void* context) {
  if (count <= 0) return;
  TState& s = *state_;
  s.task = task;
  s.context = context;
  s.count = count;
  s.next.store(0, std::memory_order_relaxed);
  std::fegetenv(&s.environment);
  s.pending.store(static_cast<int>(s.workers.size()), std::memory_order_relaxed);
  {
    // Under the lock, so that a worker about to sleep sees it.
    std::lock_guard<std::mutex> hold(s.lock);
    s.generation.fetch_add(1, std::memory_order_release);
  }
  s.wake.notify_all();
  s.Work(0);
  for (int k = 0; k < kSpins; ++k) {
    if (s.pending.load(std::memory_order_acquire) == 0) return;
    Pause();
  }
  std::unique_lock<std::mutex> hold(s.lock);
  s.done.wait(hold, [&] { return s.pending.load(std::memory_order_acquire) == 0; });
}

namespace {

std::unique_ptr<TRenderPool>& ThePool() {
  static std::unique_ptr<TRenderPool> pool;
  return pool;
}

}  // namespace

TRenderPool* RenderPool() { return ThePool().get(); }

int RenderThreadsFromSetting(const char* text, int cores) {
  const int fallback = cores > 0 ? cores : 1;
  if (!text || !*text) return fallback;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < 1 || n > 256) return fallback;
  return static_cast<int>(n);
}

void SetRenderThreads(int threads) {
  ThePool().reset();
  ThePool() = TRenderPool::Create(threads);
}

void StartRenderPool() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  SetRenderThreads(RenderThreadsFromSetting(GetSetting(platform::kRenderThreads), cores));
}

void StopRenderPool() { ThePool().reset(); }
