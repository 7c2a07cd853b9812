// Memory Manager pointers and handles.
//
// A handle is a pointer to a master pointer; the block it refers to stays
// where it is, so locking only records the state.
#pragma once

#include "platform/MacTypes.h"

QUORELITE_PLATFORM_API Ptr NewPtr(Size byteCount);
QUORELITE_PLATFORM_API Ptr NewPtrClear(Size byteCount);
QUORELITE_PLATFORM_API void DisposePtr(Ptr p);
QUORELITE_PLATFORM_API Handle NewHandle(Size byteCount);
QUORELITE_PLATFORM_API void HLock(Handle h);
QUORELITE_PLATFORM_API void HUnlock(Handle h);
QUORELITE_PLATFORM_API void DisposeHandle(Handle h);
QUORELITE_PLATFORM_API Size GetHandleSize(Handle h);
QUORELITE_PLATFORM_API OSErr MemError();

namespace platform {

// Test hook: the n-th allocation from now on fails (1 is the next one); 0
// turns failure off. NewPtr, NewPtrClear and NewHandle count, and in a build
// with the allocation interposer (platform/fault/) so do the plug-ins' own
// malloc, calloc, realloc and new.
QUORELITE_PLATFORM_API void FailNthAllocation(long n);
// The allocations still to come before the armed failure: 0 once it has
// happened (or when none is armed).
QUORELITE_PLATFORM_API long PendingAllocationFailure();
// Counts one allocation made elsewhere (the interposer's): false for the
// one that is to fail.
QUORELITE_PLATFORM_API bool CountAllocation();

// Number of blocks and handles currently allocated, for leak checks.
QUORELITE_PLATFORM_API long LiveAllocationCount();

// True while HLock has been called more often than HUnlock on h.
QUORELITE_PLATFORM_API bool IsHandleLocked(Handle h);

}  // namespace platform
