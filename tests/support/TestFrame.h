// An in-memory output frame and input layer that the engine's render state
// points at, so that tests and benchmarks can draw primitives directly.
//
//   TestFrame frame(64, 48, TestFrame::kDepth16, /*padding=*/3);
//   frame.Bind();                 // _width, _height, _byte, _B, _byte0, ...
//   DrawGalo01(...);
//   frame.Out(10, 12, 0);         // alpha of the light layer at (10, 12)
//
// Rows carry `padding` extra channel elements, filled with a marker value so
// that PaddingUntouched() tells whether anything wrote between the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "RenderState.h"

class TestFrame {
 public:
  enum Depth { kDepth8, kDepth16 };
  static constexpr unsigned kPaddingMarker = 0xA5;

  TestFrame(int width, int height, Depth depth, int padding = 0)
      : width_(width), height_(height), deep_(depth == kDepth16), stride_(width * 4 + padding) {
    if (width < 0 || height < 0 || padding < 0) throw std::invalid_argument("TestFrame: negative size");
    size_t elements = static_cast<size_t>(stride_) * static_cast<size_t>(height);
    if (deep_) {
      output16_.resize(elements);
      input16_.resize(elements);
    } else {
      output8_.resize(elements);
      input8_.resize(elements);
    }
    Clear();
  }

  ~TestFrame() {
    if (bound_ == this) Unbind();
  }

  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  // Points the render state at this frame: output and input of the same
  // size, strides in channel elements as the render drivers leave them.
  void Bind() {
    _width = _widthIn = width_;
    _height = _heightIn = height_;
    _rowbytes = _rowbytesIn = stride_;
    _planes = 4;
    _Deep = deep_ ? 1 : 0;
    if (deep_) {
      _B = output16_.data();
      _B1 = input16_.data();
      _byte = reinterpret_cast<unsigned char*>(output16_.data());
      _byte0 = reinterpret_cast<unsigned char*>(input16_.data());
    } else {
      _byte = output8_.data();
      _byte0 = input8_.data();
      _B = nullptr;
      _B1 = nullptr;
    }
    bound_ = this;
  }

  // Leaves the render state pointing at nothing.
  static void Unbind() {
    _width = _height = _widthIn = _heightIn = 0;
    _rowbytes = _rowbytesIn = 0;
    _byte = _byte0 = nullptr;
    _B = _B1 = nullptr;
    bound_ = nullptr;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }
  bool Deep() const { return deep_; }
  unsigned Max() const { return deep_ ? 32768 : 255; }
  size_t Bytes() const { return deep_ ? output16_.size() * 2 : output8_.size(); }
  void* OutputData() { return deep_ ? static_cast<void*>(output16_.data()) : output8_.data(); }
  void* InputData() { return deep_ ? static_cast<void*>(input16_.data()) : input8_.data(); }

  // Channel c (0 alpha, 1 red, 2 green, 3 blue) of the output and the input.
  unsigned Out(int x, int y, int c) const { return Get(false, Index(x, y, c)); }
  unsigned In(int x, int y, int c) const { return Get(true, Index(x, y, c)); }
  void SetOut(int x, int y, int c, unsigned v) { Put(false, Index(x, y, c), v); }
  void SetIn(int x, int y, int c, unsigned v) { Put(true, Index(x, y, c), v); }
  void SetOutPixel(int x, int y, unsigned a, unsigned r, unsigned g, unsigned b) {
    SetOut(x, y, 0, a), SetOut(x, y, 1, r), SetOut(x, y, 2, g), SetOut(x, y, 3, b);
  }
  void SetInPixel(int x, int y, unsigned a, unsigned r, unsigned g, unsigned b) {
    SetIn(x, y, 0, a), SetIn(x, y, 1, r), SetIn(x, y, 2, g), SetIn(x, y, 3, b);
  }

  // Output and input to zero (the cleared light layer), padding to the marker.
  void Clear() {
    for (int y = 0; y < height_; ++y)
      for (int e = 0; e < stride_; ++e) {
        size_t i = static_cast<size_t>(y) * stride_ + e;
        unsigned v = e < width_ * 4 ? 0 : kPaddingMarker;
        Put(false, i, v);
        Put(true, i, v);
      }
  }

  bool PaddingUntouched() const {
    for (int y = 0; y < height_; ++y)
      for (int e = width_ * 4; e < stride_; ++e) {
        size_t i = static_cast<size_t>(y) * stride_ + e;
        if (Get(false, i) != kPaddingMarker || Get(true, i) != kPaddingMarker) return false;
      }
    return true;
  }

  // Output pixels whose alpha is not 0.
  int LitPixels() const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Out(x, y, 0) != 0;
    return n;
  }

  // Every output element, row by row with padding, for whole-frame comparisons.
  std::vector<unsigned> OutputElements() const {
    std::vector<unsigned> all(deep_ ? output16_.size() : output8_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = Get(false, i);
    return all;
  }

 private:
  size_t Index(int x, int y, int c) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c < 0 || c > 3)
      throw std::out_of_range("TestFrame: pixel outside the frame");
    return static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 4 + c;
  }
  unsigned Get(bool input, size_t i) const {
    if (deep_) return input ? input16_[i] : output16_[i];
    return input ? input8_[i] : output8_[i];
  }
  void Put(bool input, size_t i, unsigned v) {
    if (deep_)
      (input ? input16_ : output16_)[i] = static_cast<uint16_t>(v);
    else
      (input ? input8_ : output8_)[i] = static_cast<uint8_t>(v);
  }

  int width_, height_;
  bool deep_;
  int stride_;
  std::vector<uint8_t> output8_, input8_;
  std::vector<uint16_t> output16_, input16_;
  static inline TestFrame* bound_ = nullptr;
};
