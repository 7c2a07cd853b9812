#include "FrameWriter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "HostError.h"
#include "platform/OutputFile.h"
#include "platform/PngImage.h"

namespace host {
namespace {

// Compressing a frame takes several times as long as rendering it, so it
// takes several threads to keep up with the render; more would only take
// cores from the render's own threads.
constexpr size_t kMostThreads = 8;
// The buffers of all frames in flight together: a frame's copy and its
// compressed file (which may grow to about twice the frame).
constexpr size_t kBufferBudget = size_t{1} << 30;
constexpr size_t kSlotCostPerFrameByte = 3;

size_t FrameBytes(const World& frame) {
  return static_cast<size_t>(frame.Layer().rowbytes) * static_cast<size_t>(frame.Height());
}

}  // namespace

size_t FrameWriter::ThreadsFor(int width, int height, bool deep, size_t frames) {
  if (frames <= 1) return 0;
  size_t cores = std::max(1u, std::thread::hardware_concurrency());
  size_t wanted = std::min({kMostThreads, std::max<size_t>(1, cores / 2), frames - 1});
  // One buffer more than threads, so that a frame can be handed over while
  // every thread is busy.
  size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * (deep ? 8 : 4);
  size_t slots = kBufferBudget / std::max<size_t>(1, frameBytes * kSlotCostPerFrameByte);
  if (slots < 2) return 0;
  return std::min(wanted, slots - 1);
}

FrameWriter::FrameWriter(int width, int height, bool deep, int level, size_t threads, std::function<void()> written)
    : width_(width), height_(height), deep_(deep), level_(level), written_(std::move(written)) {
  if (threads == 0) return;
  for (size_t k = 0; k < threads + 1; ++k) {
    slots_.push_back(std::make_unique<Slot>(width, height, deep));
    free_.push_back(slots_.back().get());
  }
  threads_.reserve(threads);
  try {
    for (size_t k = 0; k < threads; ++k) threads_.emplace_back(&FrameWriter::Work, this);
  } catch (...) {
    // Fewer threads than asked for, or none: then every frame is written
    // on the caller's thread.
    if (threads_.empty()) {
      free_.clear();
      slots_.clear();
    }
  }
}

FrameWriter::~FrameWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool FrameWriter::WriteNow(const World& frame, const std::string& file, std::string& error) const {
  return platform::WritePngRows(file, PngFormatOf(frame), PngRowsOf(frame), level_, error);
}

void FrameWriter::Write(const World& frame, const std::string& file) {
  if (frame.Width() != width_ || frame.Height() != height_ || frame.Deep() != deep_)
    throw std::logic_error("FrameWriter: a frame of another size or depth");
  if (threads_.empty()) {
    std::string error;
    if (!WriteNow(frame, file, error)) throw HostError("cannot write output: " + error);
    if (written_) written_();
    return;
  }
  Slot* slot;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty() || error_; });
    if (error_) std::rethrow_exception(error_);
    slot = free_.back();
    free_.pop_back();
  }
  try {
    std::memcpy(slot->world.Layer().data, frame.Layer().data, FrameBytes(frame));
    slot->file = file;
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(slot);
    throw;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slot->index = handedOver_++;
    queue_.push_back(slot);
  }
  changed_.notify_all();
}

void FrameWriter::Check() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (error_) std::rethrow_exception(error_);
}

void FrameWriter::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return nextToWrite_ == handedOver_; });
  if (error_) std::rethrow_exception(error_);
}

void FrameWriter::Fail(std::exception_ptr error) {
  if (!error_) error_ = std::move(error);
}

void FrameWriter::Work() {
  for (;;) {
    Slot* slot;
    bool dropped;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) return;
      slot = queue_.front();
      queue_.pop_front();
      // Nothing more is written after a failure: the frame only takes its
      // turn.
      dropped = static_cast<bool>(error_);
    }
    // Compressed here, alongside the other threads; written in its turn.
    std::string error;
    std::exception_ptr failure;
    bool encoded = false;
    if (!dropped) {
      try {
        const World& frame = slot->world;
        encoded = platform::EncodePng(PngFormatOf(frame), PngRowsOf(frame), level_, slot->bytes, error);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    bool write;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this, slot] { return nextToWrite_ == slot->index; });
      write = !error_ && !failure;
    }
    // Only the thread whose turn it is writes, so this needs no lock.
    if (write) {
      try {
        platform::OutputFile output;
        if (!encoded) {
          error = slot->file + ": " + (error.empty() ? std::string("cannot write PNG") : error);
        } else if (output.Open(slot->file, error)) {
          if (output.Write(slot->bytes.data(), slot->bytes.size()))
            output.Commit(error);
          else
            error = output.WriteError();
        }
        if (!error.empty()) throw HostError("cannot write output: " + error);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (failure) Fail(failure);
      if (write && !failure && written_) written_();
      ++nextToWrite_;
      free_.push_back(slot);
    }
    changed_.notify_all();
  }
}

}  // namespace host
