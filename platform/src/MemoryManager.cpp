/*
 * Hands out raw and handle-based memory on top of malloc and calloc, counts the live data blocks
 * and lets a caller make a chosen allocation fail. NewPtr, NewPtrClear and NewHandle all go
 * through Allocate, which asks TakeTurn first and records the outcome for MemError in the calling
 * thread. The countdown and the live count are shared by all threads.
 */
#include "platform/MemoryManager.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The block behind a handle: the master pointer comes first so that the
// handle (its address) dereferences to the data.
struct HandleBlock {
  Ptr master;
  Size size;
  int locks;
};

std::atomic<long> gFailCountdown{0};
std::atomic<long> gLiveAllocations{0};
thread_local OSErr gLastError = noErr;

// One allocation counted against the armed failure: false for the one to fail.
bool TakeTurn() {
  // Arming with 3 lets two calls through (3 to 2, 2 to 1) and fails the third, which leaves 0, so
  // later calls pass again.
  long countdown = gFailCountdown.load();
  if (countdown <= 0) return true;
  gFailCountdown.store(countdown - 1);
  return countdown != 1;
}

// A negative size still uses up a turn, because TakeTurn runs first.
bool AllocationAllowed(Size byteCount) { return TakeTurn() && byteCount >= 0; }

Ptr Allocate(Size byteCount, bool clear) {
  if (!AllocationAllowed(byteCount)) {
    gLastError = memFullErr;
    return nullptr;
  }
  // A block of size 0 is still a distinct block.
  size_t bytes = byteCount > 0 ? static_cast<size_t>(byteCount) : 1;
  void* block = clear ? std::calloc(1, bytes) : std::malloc(bytes);
  if (!block) {
    gLastError = memFullErr;
    return nullptr;
  }
  ++gLiveAllocations;
  gLastError = noErr;
  return static_cast<Ptr>(block);
}

}  // namespace

Ptr NewPtr(Size byteCount) { return Allocate(byteCount, false); }

Ptr NewPtrClear(Size byteCount) { return Allocate(byteCount, true); }

void DisposePtr(Ptr p) {
  if (!p) return;
  --gLiveAllocations;
  std::free(p);
}

Handle NewHandle(Size byteCount) {
  Ptr data = Allocate(byteCount, false);
  if (!data) return nullptr;
  auto* block = new (std::nothrow) HandleBlock{data, byteCount, 0};
  if (!block) {
    // The data block was already counted, so it goes back through DisposePtr; the error is set
    // afterwards because Allocate had left noErr.
    DisposePtr(data);
    gLastError = memFullErr;
    return nullptr;
  }
  return &block->master;
}

void HLock(Handle h) {
  if (h) ++reinterpret_cast<HandleBlock*>(h)->locks;
}

void HUnlock(Handle h) {
  if (!h) return;
  auto* block = reinterpret_cast<HandleBlock*>(h);
  // Surplus unlocks stop at 0, so a later HLock still takes effect.
  if (block->locks > 0) --block->locks;
}

void DisposeHandle(Handle h) {
  if (!h) return;
  auto* block = reinterpret_cast<HandleBlock*>(h);
  DisposePtr(block->master);
  delete block;
}

Size GetHandleSize(Handle h) { return h ? reinterpret_cast<HandleBlock*>(h)->size : 0; }

OSErr MemError() { return gLastError; }

namespace platform {

void FailNthAllocation(long n) { gFailCountdown.store(n > 0 ? n : 0); }

long PendingAllocationFailure() { return gFailCountdown.load(); }

bool CountAllocation() { return TakeTurn(); }

long LiveAllocationCount() { return gLiveAllocations.load(); }

bool IsHandleLocked(Handle h) { return h && reinterpret_cast<HandleBlock*>(h)->locks > 0; }

}  // namespace platform
