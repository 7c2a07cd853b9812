// The allocation fault hook inside a plug-in of the test build: the linker
// sends the plug-in's own calls of malloc, calloc, realloc and new here
// (--wrap), and each one counts against the Memory Manager's armed failure
// (FailNthAllocation), so that a test can make any single allocation of a
// whole command fail.
#include <cstddef>
#include <new>

#include "platform/MemoryManager.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);
void* __real__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag);
void* __real__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag);

void* __wrap_malloc(size_t size) { return platform::CountAllocation() ? __real_malloc(size) : nullptr; }

void* __wrap_calloc(size_t count, size_t size) {
  return platform::CountAllocation() ? __real_calloc(count, size) : nullptr;
}

void* __wrap_realloc(void* block, size_t size) {
  return platform::CountAllocation() ? __real_realloc(block, size) : nullptr;
}

void* __wrap__Znwm(size_t size) {
  if (!platform::CountAllocation()) throw std::bad_alloc();
  return __real__Znwm(size);
}

void* __wrap__Znam(size_t size) {
  if (!platform::CountAllocation()) throw std::bad_alloc();
  return __real__Znam(size);
}

void* __wrap__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) {
  return platform::CountAllocation() ? __real__ZnwmRKSt9nothrow_t(size, tag) : nullptr;
}

void* __wrap__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) {
  return platform::CountAllocation() ? __real__ZnamRKSt9nothrow_t(size, tag) : nullptr;
}
}
