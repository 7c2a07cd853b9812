// A run-time value turned into a compile-time one, so that a loop can be
// compiled once for each value it may take and the choice made once, before
// the loop.
#pragma once

#include <type_traits>

// Calls f(std::integral_constant<T, V>()) for the V of Values equal to v;
// false, without calling f, when none is.
template <typename T, T... Values, class F>
__attribute__((always_inline)) inline bool WithConstant(T v, F&& f) {
  return ((v == Values ? (f(std::integral_constant<T, Values>()), true) : false) || ...);
}

// Calls f(std::true_type()) or f(std::false_type()) as b is.
template <class F>
__attribute__((always_inline)) inline void WithBool(bool b, F&& f) {
  if (b)
    f(std::true_type());
  else
    f(std::false_type());
}
