/*
 * Replaces the global operator new and delete with malloc and free, plus a countdown that makes
 * one chosen allocation throw.
 */
#include "FailingNew.h"

#include <cstdlib>
#include <new>

namespace {

long countdown = 0;
bool failed = false;

}  // namespace

namespace testing_geometry {

void FailNthNew(long n) {
  countdown = n;
  failed = false;
}

bool NewHasFailed() { return failed; }

}  // namespace testing_geometry

void* operator new(std::size_t size) {
  // Once at 0 the countdown stays there, so one arming fails one allocation.
  if (countdown > 0 && --countdown == 0) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
