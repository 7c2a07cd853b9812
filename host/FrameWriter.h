// The PNG files of a render, converted, compressed and written on a few
// threads of their own while the next frame renders.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FrameIo.h"

namespace host {

// Each frame handed over is copied into one of a few buffers, so that the
// caller may render the next into the same world at once. The files are
// written strictly in the order the frames were handed over, one at a time:
// a file named twice ends with the later frame, and after the first write
// error no later file is written. Only the caller's thread ever sees an
// exception, and the plug-in is never called from the writer's threads.
class FrameWriter {
 public:
  // Frames of width x height at the given depth, compressed at level (zlib,
  // 0..9). With threads 0, Write converts and writes on the caller's thread
  // before it returns. written is called once per file written, in order
  // (on a writer thread, never two at once).
  FrameWriter(int width, int height, bool deep, int level, size_t threads, std::function<void()> written = {});
  // Writes what was handed over (unless a write failed), then joins.
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Hands over a copy of frame (of the writer's size and depth) for file;
  // waits while every buffer is taken. Throws the first error of an earlier
  // frame: HostError("cannot write output: ...") for a file that could not
  // be written, std::bad_alloc when memory ran out.
  void Write(const World& frame, const std::string& file);
  // Throws the first error of a frame handed over, if there was one yet:
  // called before a frame is rendered, so that a failed write stops the
  // render at once.
  void Check();
  // Waits until every frame handed over is written; throws the first error.
  void Finish();

  // Writer threads for a render of frames frames of this size: none for a
  // single frame, or for frames so large that their buffers would take too
  // much memory.
  static size_t ThreadsFor(int width, int height, bool deep, size_t frames);
  size_t Threads() const { return threads_.size(); }

 private:
  struct Slot {
    Slot(int width, int height, bool deep) : world(width, height, deep) {}
    World world;
    std::string file;
    size_t index = 0;  // the order it was handed over in
    std::vector<unsigned char> bytes;
  };

  void Work();
  // Converts, compresses and writes frame to file on this thread; false with
  // the reason in error.
  bool WriteNow(const World& frame, const std::string& file, std::string& error) const;
  void Fail(std::exception_ptr error);  // under mutex_

  const int width_, height_;
  const bool deep_;
  const int level_;
  const std::function<void()> written_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot*> free_;
  std::deque<Slot*> queue_;
  size_t handedOver_ = 0;
  size_t nextToWrite_ = 0;
  std::exception_ptr error_;
  bool stopping_ = false;
};

}  // namespace host
