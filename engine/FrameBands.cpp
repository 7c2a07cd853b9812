#include "FrameBands.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "PixelSink.h"
#include "RenderPool.h"
#include "VectorRay.h"

namespace frame_bands {

thread_local bool _Recording = false;

namespace {

// The cost of a pixel of the frame's own steps, in shaded pixels.
constexpr float kClearCost = 0.005f;
constexpr float kMixCost = 0.03f;
constexpr float kRowsCost = 0.02f;

struct TEntry {
  TReplay replay;
  const void* payload;
  int top, bottom;  // inside the frame
  float cost;       // per row
  TDrawingState state;
};

// Payloads live in chunks that never move, reused from frame to frame.
class TArena {
 public:
  void* Allocate(size_t size, size_t alignment) {
    while (true) {
      if (chunk_ < chunks_.size()) {
        const size_t at = (used_ + alignment - 1) / alignment * alignment;
        if (at + size <= kChunk) {
          used_ = at + size;
          return chunks_[chunk_].get() + at;
        }
        ++chunk_;
        used_ = 0;
        continue;
      }
      if (size > kChunk) return nullptr;
      std::unique_ptr<unsigned char[]> fresh(new (std::nothrow) unsigned char[kChunk]);
      if (!fresh) return nullptr;
      chunks_.push_back(std::move(fresh));  // may throw: the caller catches
    }
  }
  void Reset() {
    chunk_ = 0;
    used_ = 0;
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;  // new[] aligns it for any payload
  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  size_t chunk_ = 0, used_ = 0;
};

struct TTape {
  std::vector<TEntry> entries;
  TArena arena;
  // Sized when a frame begins, so that shading it allocates nothing.
  std::vector<float> rowCost;  // changes of the cost per row, row by row
  std::vector<double> sums;    // the cost of the rows above each row's end
  std::vector<int> edges;      // of the bands
  // A ray for each thread of the pool to replay the recorded rays in.
  std::unique_ptr<VectorRay[]> rays;
  int threads = 0;
};

std::unique_ptr<TTape>& Tape() {
  static std::unique_ptr<TTape> tape;
  return tape;
}

int _BandCount = 0;
// Entries a tape holds before what it holds is shaded, to bound its memory
// in a frame of very many primitives.
constexpr size_t kTapeRoom = size_t(1) << 18;
size_t _TapeRoom = kTapeRoom;

// The tape for a pool of `threads`, made once; null when it could not be.
TTape* TapeFor(int threads) {
  std::unique_ptr<TTape>& tape = Tape();
  if (tape && tape->threads == threads) return tape.get();
  tape.reset(new (std::nothrow) TTape);
  if (!tape) return nullptr;
  tape->rays.reset(new (std::nothrow) VectorRay[threads]);
  bool ready = tape->rays != nullptr;
  for (int k = 0; ready && k < threads; ++k) {
    const VectorRay& ray = tape->rays[k];
    ready = ray.vertices && ray.edges && ray.lines;
  }
  if (!ready) {
    tape.reset();
    return nullptr;
  }
  tape->threads = threads;
  return tape.get();
}

// The frame's rows [top, bottom) cut into `bands` bands of about the same
// recorded cost, each of one row or more.
void CutBands(TTape& tape, int height, int bands) {
  std::vector<float>& cost = tape.rowCost;
  std::fill(cost.begin(), cost.end(), 0.0f);
  for (const TEntry& e : tape.entries) {
    if (e.top >= e.bottom) continue;
    cost[static_cast<size_t>(e.top)] += e.cost;
    cost[static_cast<size_t>(e.bottom)] -= e.cost;
  }
  double total = 0;
  std::vector<double>& sums = tape.sums;
  double running = 0;
  for (int y = 0; y < height; ++y) {
    running += cost[static_cast<size_t>(y)];
    total += running > 0 ? running : 0;
    sums[static_cast<size_t>(y)] = total;
  }
  tape.edges.assign(static_cast<size_t>(bands) + 1, height);
  tape.edges[0] = 0;
  int y = 0;
  for (int k = 1; k < bands; ++k) {
    const double target = total * k / bands;
    // At least one row for this band and each one after it.
    const int lowest = tape.edges[static_cast<size_t>(k) - 1] + 1;
    const int highest = height - (bands - k);
    y = std::max(y, lowest);
    while (y < highest && sums[static_cast<size_t>(y) - 1] < target) ++y;
    tape.edges[static_cast<size_t>(k)] = std::min(y, highest);
  }
}

struct TBandWork {
  TTape* tape;
};

int BandsWanted(const TRenderPool* pool) { return _BandCount > 0 ? _BandCount : 2 * (pool ? pool->Threads() : 1); }

// Band `index` of the tape: every entry in order, on its rows.
void ShadeBand(void* context, int index, int worker) {
  TTape& tape = *static_cast<TBandWork*>(context)->tape;
  const int top = tape.edges[static_cast<size_t>(index)], bottom = tape.edges[static_cast<size_t>(index) + 1];
  for (const TEntry& e : tape.entries) {
    const int from = std::max(top, e.top), to = std::min(bottom, e.bottom);
    if (from >= to) continue;
    _RowsTop = from;
    _RowsBottom = to;
    RestoreDrawingState(e.state);
    e.replay(e.payload, worker);
  }
  _RowsTop = 0;
  _RowsBottom = INT_MAX;
}

// Shades the tape by bands and empties it.
void Shade(TTape& tape) {
  TRenderPool* pool = RenderPool();
  if (!tape.entries.empty()) {
    const int height = _height;
    const int bands = std::max(1, std::min(BandsWanted(pool), height));
    CutBands(tape, height, bands);
    // The render thread shades bands too: its own drawing state and rows are
    // the main pass's and come back afterwards.
    const TDrawingState state = CaptureDrawingState();
    const int rowsTop = _RowsTop, rowsBottom = _RowsBottom;
    // A tape shaded mid-frame, to make room, is shaded by the render thread
    // while it records: its replays must draw, not record themselves again.
    const bool recording = _Recording;
    _Recording = false;
    TBandWork work{&tape};
    if (pool)
      pool->Run(bands, &ShadeBand, &work);
    else
      for (int k = 0; k < bands; ++k) ShadeBand(&work, k, 0);
    RestoreDrawingState(state);
    _RowsTop = rowsTop;
    _RowsBottom = rowsBottom;
    _Recording = recording;
  }
  tape.entries.clear();
  tape.arena.Reset();
}

// The tape of the frame being recorded.
TTape* Recorded() { return Tape().get(); }

bool Finite(float v) { return std::isfinite(v); }

int ClampRow(double y) {
  if (y < -1) return -1;
  if (y > static_cast<double>(INT_MAX) / 2) return INT_MAX / 2;
  return static_cast<int>(y);
}

}  // namespace

TExtent WholeFrame(float cost) { return TExtent{0, INT_MAX / 2, cost}; }

TExtent Around(float centre, float reach, float width) {
  if (!Finite(centre) || !Finite(reach) || !Finite(width)) return WholeFrame(static_cast<float>(_width));
  const double r = std::fabs(static_cast<double>(reach));
  const float w = std::min(std::fabs(width), static_cast<float>(_width));
  return TExtent{ClampRow(std::floor(centre - r) - 2), ClampRow(std::ceil(centre + r) + 3), w};
}

void* Reserve(size_t size, size_t alignment, TExtent extent, TReplay replay) {
  TTape* tape = Recorded();
  if (!tape) return nullptr;
  const int top = std::max(0, extent.top), bottom = std::min(_height, extent.bottom);
  if (tape->entries.size() >= _TapeRoom) Shade(*tape);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      void* at = tape->arena.Allocate(size, alignment);
      if (at) {
        tape->entries.push_back(TEntry{replay, at, top, bottom, extent.cost, CaptureDrawingState()});
        return at;
      }
    } catch (const std::bad_alloc&) {
    }
    // Out of room: what is recorded is shaded now, to make room.
    Shade(*tape);
  }
  return nullptr;
}

namespace {

// A ray as it was drawn: the fields of VectorRay that its fill reads.
struct TRayPayload {
  float length, width1, width2, angle, x, y, minY;
  int32_t vertexCount;
  unsigned char side;
  float vertices[4 * 3];
  unsigned char edges[4 * 3];
  float lines[4 * 4];
  int r, g, b;
};

// The ray's scalar fields, from the ray to its payload or back.
template <class TFrom, class TTo>
void CopyRayFields(const TFrom& from, TTo& to) {
  to.length = from.length;
  to.width1 = from.width1;
  to.width2 = from.width2;
  to.angle = from.angle;
  to.x = from.x;
  to.y = from.y;
  to.minY = from.minY;
  to.vertexCount = from.vertexCount;
  to.side = from.side;
}

void ReplayRay(const void* payload, int worker) {
  const TRayPayload& p = *static_cast<const TRayPayload*>(payload);
  VectorRay& ray = Recorded()->rays[worker];
  CopyRayFields(p, ray);
  std::memcpy(ray.vertices, p.vertices, sizeof p.vertices);
  std::memcpy(ray.edges, p.edges, sizeof p.edges);
  std::memcpy(ray.lines, p.lines, sizeof p.lines);
  ray.Draw(p.r, p.g, p.b);
}

// The rows and columns a ray's vertices span.
TExtent RayExtent(const VectorRay& ray) {
  const int n = ray.vertexCount < 0 ? 0 : (ray.vertexCount > 4 ? 4 : ray.vertexCount);
  if (n == 0) return TExtent{0, 0, 0};
  float top = ray.Vertex(0)[1], bottom = top, left = ray.Vertex(0)[0], right = left;
  for (int k = 1; k < n; ++k) {
    top = std::min(top, ray.Vertex(k)[1]);
    bottom = std::max(bottom, ray.Vertex(k)[1]);
    left = std::min(left, ray.Vertex(k)[0]);
    right = std::max(right, ray.Vertex(k)[0]);
  }
  for (int k = 0; k < n; ++k)
    if (!Finite(ray.Vertex(k)[0]) || !Finite(ray.Vertex(k)[1])) return WholeFrame(static_cast<float>(_width));
  const float width = std::min(right, static_cast<float>(_width)) - std::max(left, 0.0f);
  return TExtent{ClampRow(std::floor(top) - 2.0), ClampRow(std::ceil(bottom) + 3.0), std::max(width, 1.0f)};
}

}  // namespace

bool RecordRay(VectorRay& ray, int r, int g, int b) {
  if (!Recording()) return false;
  if (!ray.vertices || !ray.edges || !ray.lines) return false;
  auto* p = static_cast<TRayPayload*>(Reserve(sizeof(TRayPayload), alignof(TRayPayload), RayExtent(ray), &ReplayRay));
  if (!p) {
    RunNow([&] { ray.Draw(r, g, b); });
    return true;
  }
  CopyRayFields(ray, *p);
  std::memcpy(p->vertices, ray.vertices, sizeof p->vertices);
  std::memcpy(p->edges, ray.edges, sizeof p->edges);
  std::memcpy(p->lines, ray.lines, sizeof p->lines);
  p->r = r;
  p->g = g;
  p->b = b;
  RunOnNoRows([&] { ray.Draw(r, g, b); });
  return true;
}

namespace {

struct TClearPayload {
  unsigned char* frame;
  size_t rowBytes;
};

void ReplayClear(const void* payload, int) {
  const TClearPayload& p = *static_cast<const TClearPayload*>(payload);
  const int top = RowsBegin(), bottom = RowsEnd();
  std::memset(p.frame + static_cast<size_t>(top) * p.rowBytes, 0, static_cast<size_t>(bottom - top) * p.rowBytes);
}

void ReplayMix(const void* payload, int) {
  MixWithOriginalRows(*static_cast<const unsigned char*>(payload), RowsBegin(), RowsEnd());
}

typedef void (*TRowsFn)(int, int);

void ReplayRows(const void* payload, int) { (*static_cast<const TRowsFn*>(payload))(RowsBegin(), RowsEnd()); }

}  // namespace

bool RecordClear(size_t rowBytes) {
  if (!Recording()) return false;
  auto* p = static_cast<TClearPayload*>(
      Reserve(sizeof(TClearPayload), alignof(TClearPayload), WholeFrame(kClearCost * _width), &ReplayClear));
  if (!p) return false;
  p->frame = _byte;
  p->rowBytes = rowBytes;
  return true;
}

bool RecordMix(unsigned char mode) {
  if (!Recording()) return false;
  auto* p = static_cast<unsigned char*>(Reserve(1, 1, WholeFrame(kMixCost * _width), &ReplayMix));
  if (!p) return false;
  *p = mode;
  return true;
}

bool RecordRows(void (*rows)(int top, int bottom)) {
  if (!Recording()) return false;
  auto* p = static_cast<TRowsFn*>(Reserve(sizeof(TRowsFn), alignof(TRowsFn), WholeFrame(kRowsCost * _width), &ReplayRows));
  if (!p) return false;
  *p = rows;
  return true;
}

void ForRows(int height, void (*rows)(void* context, int top, int bottom), void* context) {
  TRenderPool* pool = RenderPool();
  if (!pool || height < 2) {
    rows(context, 0, height);
    return;
  }
  const int bands = std::min(height, 2 * pool->Threads());
  auto band = [&](int index, int) { rows(context, height * index / bands, height * (index + 1) / bands); };
  pool->Run(bands, band);
}

void SetBandCount(int bands) { _BandCount = bands > 0 ? bands : 0; }

void SetTapeRoom(size_t entries) { _TapeRoom = entries > 0 ? entries : kTapeRoom; }

void ReleaseTape() { Tape().reset(); }

}  // namespace frame_bands

TBandedFrame::TBandedFrame() {
  using namespace frame_bands;
  TRenderPool* pool = RenderPool();
  if (!pool || Recording() || _height <= 0) return;
  TTape* tape = TapeFor(pool->Threads());
  if (!tape) return;
  try {
    tape->rowCost.assign(static_cast<size_t>(_height) + 1, 0.0f);
    tape->sums.assign(static_cast<size_t>(_height), 0.0);
    tape->edges.reserve(static_cast<size_t>(BandsWanted(pool)) + 1);
  } catch (const std::bad_alloc&) {
    return;  // drawn serially
  }
  tape->entries.clear();
  tape->arena.Reset();
  _Recording = true;
  active_ = true;
}

TBandedFrame::~TBandedFrame() { Finish(); }

void TBandedFrame::Finish() {
  using namespace frame_bands;
  if (!active_) return;
  active_ = false;
  _Recording = false;
  if (TTape* tape = Recorded()) Shade(*tape);
}
