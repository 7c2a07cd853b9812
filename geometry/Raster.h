// A two-dimensional raster with an outside value: every position outside
// the raster reads `outside`, and writes there are skipped.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>

#include "LowMemory.h"
#include "platform/MemoryManager.h"

template <class T>
class TCRaster {
 public:
  T** rows = nullptr;       // one pointer per row, null without storage
  void* auxiliary = nullptr;  // unused; freed when set
  T outside;
  int width;
  int height;

  TCRaster(int width, int height, T outside) : outside(outside), width(width), height(height) {
    if (width > 0 && height > 0) Allocate(sizeof(T) * static_cast<size_t>(width));
  }

  virtual ~TCRaster() {
    Free();
    if (auxiliary) DisposePtr(static_cast<Ptr>(auxiliary));
  }

  TCRaster(const TCRaster&) = delete;
  TCRaster& operator=(const TCRaster&) = delete;

  virtual bool LoadImage(void*) { return false; }

  bool SetSize(int height, int width) { return Resize(height, width, sizeof(T) * static_cast<size_t>(width)); }

  // Rows rowbytes bytes apart; only for byte rasters.
  bool SetSize(int height, int width, int rowbytes) {
    static_assert(sizeof(T) == 1, "a row-byte stride needs byte elements");
    if (rowbytes < width) {
      // Rows would overlap and the last one would run past the block.
      Resize(0, 0, 0);
      return false;
    }
    return Resize(height, width, static_cast<size_t>(rowbytes));
  }

  bool LoadFromMemory(int height, int width, int rowbytes, unsigned char* src) {
    static_assert(sizeof(T) == 1, "only byte rasters load from memory");
    if (!src) return false;
    if (!SetSize(height, width, rowbytes)) return false;
    std::memcpy(rows[0], src, static_cast<size_t>(height) * static_cast<size_t>(rowbytes));
    return true;
  }

  bool HasStorage() const { return rows != nullptr && width >= 1 && height >= 1; }

  // The access rule of every user: inside the raster its element, outside
  // the outside value.
  T At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !rows) return outside;
    return rows[y][x];
  }
  void Put(int x, int y, T value) {
    if (x < 0 || y < 0 || x >= width || y >= height || !rows) return;
    rows[y][x] = value;
  }

 private:
  bool Resize(int newHeight, int newWidth, size_t stride) {
    Free();
    width = newWidth;
    height = newHeight;
    rows = nullptr;
    if (newWidth < 1 || newHeight < 1) return false;
    return Allocate(stride);
  }

  bool Allocate(size_t stride) {
    // Sizes are formed in size_t: a frame's width times height overflows int.
    size_t count = static_cast<size_t>(height);
    size_t limit = static_cast<size_t>(std::numeric_limits<Size>::max());
    if (stride == 0 || count > limit / stride || count > limit / sizeof(T*)) return false;
    Ptr table = NewPtr(static_cast<Size>(count * sizeof(T*)));
    if (!table) {
      NoteLowMemory();
      return false;
    }
    Ptr block = NewPtr(static_cast<Size>(count * stride));
    if (!block) {
      NoteLowMemory();
      DisposePtr(table);
      return false;
    }
    rows = reinterpret_cast<T**>(table);
    for (size_t y = 0; y < count; ++y) rows[y] = reinterpret_cast<T*>(block + y * stride);
    return true;
  }

  void Free() {
    if (rows) {
      if (height >= 1 && width >= 1) DisposePtr(reinterpret_cast<Ptr>(rows[0]));
      DisposePtr(reinterpret_cast<Ptr>(rows));
    }
    rows = nullptr;
  }
};
