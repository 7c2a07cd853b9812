// A growable pointer store and an intrusive counted pointer.
#pragma once

#include <cstddef>
#include <vector>

template <class T, int N>
class TCStorage {
 public:
  std::vector<T> items;

  TCStorage() { items.reserve(N); }
  ~TCStorage() { items.clear(); }

  void Add(T item) {
    items.push_back(item);
    CheckReserves();
  }
  void CheckReserves() {
    if (items.size() == items.capacity()) items.reserve(items.size() * 2);
  }

  size_t size() const { return items.size(); }
  T& operator[](size_t i) { return items[i]; }
  void clear() { items.clear(); }
  typename std::vector<T>::iterator begin() { return items.begin(); }
  typename std::vector<T>::iterator end() { return items.end(); }
};

// The count lives in the pointee: `refs`, released through its Release().
template <class T>
class TCAutoPtr {
 public:
  T* p = nullptr;

  TCAutoPtr() = default;
  TCAutoPtr(T* pointee) : p(pointee) { Take(); }
  TCAutoPtr(const TCAutoPtr& other) : p(other.p) { Take(); }
  ~TCAutoPtr() {
    if (p) p->Release();
  }

  TCAutoPtr& operator=(const TCAutoPtr& other) {
    if (this == &other) return *this;
    // Take the new pointee first so that assigning a holder of the same
    // point never drops it to zero on the way.
    T* old = p;
    p = other.p;
    Take();
    if (old) old->Release();
    return *this;
  }
  TCAutoPtr& operator=(T* pointee) {
    if (pointee == p) return *this;
    T* old = p;
    p = pointee;
    Take();
    if (old) old->Release();
    return *this;
  }

  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
  bool operator==(const TCAutoPtr& other) const { return p == other.p; }
  bool operator!=(const TCAutoPtr& other) const { return p != other.p; }

 private:
  void Take() {
    if (p) ++p->refs;
  }
};
