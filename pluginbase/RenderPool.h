// The plug-in's render pool: worker threads that draw parts of one frame
// beside the render thread.
//
// A plug-in takes one call at a time from its host and otherwise starts no
// thread. The pool departs from that for rendering alone, on purpose: it is
// created at global setup with QUORELITE_THREADS threads in all (the render
// thread among them; default one per core) and joined at global setdown. Its
// workers run only inside Run, which the render thread calls and which
// returns when every task has run; so each call of the host still begins and
// ends on the host's thread with every worker idle. With one thread, or when
// the threads could not be started, there is no pool and the plug-in renders
// on the host's thread alone, as it always did.
#pragma once

#include <memory>

class TRenderPool {
 public:
  // task(context, index, worker) runs once for every index; worker numbers
  // the thread running it, 0 .. Threads() - 1 (0 is the caller of Run).
  typedef void (*TTask)(void* context, int index, int worker);

  // A pool of `threads` in all, or null for fewer than 2 or when not even one
  // worker could be started (it may start fewer than asked).
  static std::unique_ptr<TRenderPool> Create(int threads);
  ~TRenderPool();
  TRenderPool(const TRenderPool&) = delete;
  TRenderPool& operator=(const TRenderPool&) = delete;

  int Threads() const;

  // Runs the tasks 0 .. count - 1, handed out in that order as threads free
  // up, on the workers and the calling thread; returns when all have run.
  // The workers run them in the caller's floating-point environment
  // (rounding, flush-to-zero). Not reentrant: a task must not call Run.
  void Run(int count, TTask task, void* context);

  // The same with f(index, worker).
  template <class F>
  void Run(int count, F& f) {
    Run(count, [](void* context, int index, int worker) { (*static_cast<F*>(context))(index, worker); }, &f);
  }

 private:
  struct TState;
  explicit TRenderPool(std::unique_ptr<TState> state);
  std::unique_ptr<TState> state_;
};

// This plug-in's pool, or null: render on the calling thread alone.
TRenderPool* RenderPool();
// Global setup: the pool of the QUORELITE_THREADS setting. Global setdown:
// joins it. Both may be called again.
void StartRenderPool();
void StopRenderPool();
// A pool of `threads` in all in place of the setting's (1: none), for tests
// and benchmarks.
void SetRenderThreads(int threads);

// The thread count a setting's text asks for: a whole number from 1 to 256,
// or `cores` (at least 1) for an empty or unreadable text.
int RenderThreadsFromSetting(const char* text, int cores);
