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

// Test hook: the n-th NewPtr/NewPtrClear/NewHandle call from now on fails
// (1 is the next call); 0 turns failure off.
QUORELITE_PLATFORM_API void FailNthAllocation(long n);

// Number of blocks and handles currently allocated, for leak checks.
QUORELITE_PLATFORM_API long LiveAllocationCount();

// True while HLock has been called more often than HUnlock on h.
QUORELITE_PLATFORM_API bool IsHandleLocked(Handle h);

}  // namespace platform
