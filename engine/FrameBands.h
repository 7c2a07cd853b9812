// A frame drawn by horizontal bands on the render pool, bit for bit as the
// serial render draws it.
//
// The render thread runs the render driver and the composers as always: it
// makes every rand() call in its place and leaves every global as a serial
// render would. But each primitive, instead of shading, is recorded on a
// tape with its arguments and the drawing state it began with, then run once
// on no rows at all: that run leaves behind what the primitive's shading
// would have left in the drawing state (the last pixel's colour of a
// rainbow, a glint's rainbow, the pattern type a moire sets), so the
// composers read exactly what they read serially. Shading that a global
// changes is thus ordered explicitly by that run, never by the workers.
//
// When the driver's TBandedFrame ends, the pool shades the tape: each task
// owns a band of rows and runs every recorded primitive in the recorded
// order, clipped to its rows, from that primitive's own copy of the drawing
// state. A pixel is written only by the task owning its row, and sees the
// same writes in the same order as in the serial render; the only pixels a
// primitive reads are the one it composites and the input's alpha there.
// The clear and the final mix are steps of the tape as well, run by bands.
//
// The exported SetPixel keeps its contract: called while a frame is being
// recorded, its pixel is recorded in its place among the primitives and
// written with the drawing state of the call; at any other time it writes
// at once. Without a pool nothing is recorded and every call draws at once,
// as it always did.
#pragma once

#include <cmath>
#include <cstddef>
#include <new>
#include <tuple>
#include <utility>

#include "RenderState.h"

class VectorRay;

namespace frame_bands {

// True on the render thread between the start of a banded frame and its
// shading, but for the runs on no rows.
extern thread_local bool _Recording;
inline bool Recording() { return _Recording; }

// The rows a primitive may write, top to bottom - 1 (any values: they are
// clipped to the frame), and the pixels it shades per row, for the weights
// of the bands.
struct TExtent {
  int top, bottom;
  float cost;
};
// Every row, cost pixels a row.
TExtent WholeFrame(float cost);
// Rows centre - reach - 2 to centre + reach + 2, and width pixels a row;
// the whole frame when either is not finite.
TExtent Around(float centre, float reach, float width);

typedef void (*TReplay)(const void* payload, int worker);

// Space for a payload of `size` bytes on the tape, recorded as a primitive
// of `extent` that replay shades, with the calling thread's drawing state.
// Null when the tape could not grow: what was recorded has been shaded, and
// the caller draws at once.
void* Reserve(size_t size, size_t alignment, TExtent extent, TReplay replay);

// Runs draw() on no rows, not recording: the drawing state moves on as the
// serial shading would move it, and nothing is written.
template <class F>
void RunOnNoRows(F&& draw) {
  const int top = _RowsTop, bottom = _RowsBottom;
  _Recording = false;
  _RowsTop = _RowsBottom = 0;
  draw();
  _RowsTop = top;
  _RowsBottom = bottom;
  _Recording = true;
}

// Runs draw() at once, not recording (a primitive the tape had no room for).
template <class F>
void RunNow(F&& draw) {
  _Recording = false;
  draw();
  _Recording = true;
}

template <class T>
struct TIdentity {
  typedef T type;
};

template <class... P>
struct TCall {
  void (*fn)(P...);
  std::tuple<P...> args;
  static void Replay(const void* payload, int) {
    const TCall& call = *static_cast<const TCall*>(payload);
    std::apply(call.fn, call.args);
  }
};

// While a frame is recorded: fn(args...) recorded for the bands and run on
// no rows, and true; the primitive returns at once. Else false: it draws.
// A primitive calls it first thing, with its own arguments.
template <class... P>
bool Record(void (*fn)(P...), TExtent extent, typename TIdentity<P>::type... args) {
  if (!Recording()) return false;
  typedef TCall<P...> TPayload;
  void* at = Reserve(sizeof(TPayload), alignof(TPayload), extent, &TPayload::Replay);
  if (!at) {
    RunNow([&] { fn(args...); });
    return true;
  }
  new (at) TPayload{fn, std::tuple<P...>(args...)};
  RunOnNoRows([&] { fn(args...); });
  return true;
}

// The same for VectorRay::Draw: the ray's geometry is copied onto the tape
// and shaded by the plug-in's own VectorRay::FillColorSmooth.
bool RecordRay(VectorRay& ray, int r, int g, int b);

// The steps of the frame itself: true when recorded, else the caller does it
// now. The clear of rowBytes bytes a row from _byte; the mix; the mask.
bool RecordClear(size_t rowBytes);
bool RecordMix(unsigned char mode);
bool RecordRows(void (*rows)(int top, int bottom));

// Runs rows(top, bottom) over the frame's rows 0 .. height - 1 in bands on
// the pool (of cost pixels a row), or at once without one; returns when all
// are done. For work that must be complete before the main pass goes on,
// such as a mask the composer reads.
void ForRows(int height, void (*rows)(void* context, int top, int bottom), void* context);
template <class F>
void ForRows(int height, F& f) {
  ForRows(height, [](void* context, int top, int bottom) { (*static_cast<F*>(context))(top, bottom); }, &f);
}

// The number of bands of every frame from now on; 0 (the default) chooses
// about two per thread, weighted by the recorded work per row. For tests.
void SetBandCount(int bands);

// The entries a tape holds before it is shaded mid-frame; 0 restores the
// default. For tests.
void SetTapeRoom(size_t entries);

// Frees the tape (global setdown).
void ReleaseTape();

}  // namespace frame_bands

// One frame of a render driver: from its construction the frame is recorded
// when the plug-in has a render pool, and when it ends (Finish, or the end of
// its scope) the tape is shaded by bands. Without a pool it does nothing.
class TBandedFrame {
 public:
  TBandedFrame();
  ~TBandedFrame();
  TBandedFrame(const TBandedFrame&) = delete;
  TBandedFrame& operator=(const TBandedFrame&) = delete;
  // Shades what was recorded and stops recording.
  void Finish();

 private:
  bool active_ = false;
};
