// The distance-map stages of the mesh pipeline: the 3-4 chamfer distance to
// the outside, each area's deepest distance, ridge points and level lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

#include "MeshBuilder.h"

namespace {

const char* const kDistanceError = "Error! CMeshBuilder::Go: Out of memory.";

// Inside pixels start above every distance the passes can reach. The
// product w * h * value is formed in 64 bits and capped where adding a
// diagonal step still fits an int: below 8,421,504 pixels the cap is never
// reached.
const int64_t kStartCap = std::numeric_limits<int>::max() - 4;

// Restores a raster's outside value when a stage ends, however it ends.
class TOutsideAs {
 public:
  TOutsideAs(TCRaster<int>& raster, int value) : raster(raster), saved(raster.outside) { raster.outside = value; }
  ~TOutsideAs() { raster.outside = saved; }
  TOutsideAs(const TOutsideAs&) = delete;
  TOutsideAs& operator=(const TOutsideAs&) = delete;

 private:
  TCRaster<int>& raster;
  int saved;
};

}  // namespace

int CMeshBuilder::Min5(int a, int b, int c, int d, int e) { return std::min({a, b, c, d, e}); }

float CBaseLine::ApproxLength() {
  float length = 0;
  for (TPosition it = pointList.begin(), next; it != pointList.end() && (next = std::next(it)) != pointList.end();
       it = next)
    length += std::fabs((*next)->x - (*it)->x) + std::fabs((*next)->y - (*it)->y);
  return length;
}

bool CMeshBuilder::FindChamferDistance(TCRaster<unsigned char>& mask, TCRaster<int>* distance) {
  const int w = mask.width, h = mask.height;
  distance->SetSize(h, w);
  distance->outside = 0;
  if (!distance->HasStorage()) throw kDistanceError;
  const int64_t area = static_cast<int64_t>(w) * h;
  for (int y = 0; y < h; ++y) {
    const unsigned char* m = mask.rows[y];
    int* d = distance->rows[y];
    for (int x = 0; x < w; ++x) d[x] = static_cast<int>(std::min(area * m[x], kStartCap));
  }

  // Reads beyond the frame give 0: the frame edge is outside.
  const std::vector<int> none(static_cast<size_t>(w) + 2, 0);
  auto at = [&](const int* row, int x) { return x < 0 || x >= w ? 0 : row[x]; };
  for (int y = 0; y < h; ++y) {
    const unsigned char* m = mask.rows[y];
    int* d = distance->rows[y];
    const int* up = y > 0 ? distance->rows[y - 1] : none.data() + 1;
    for (int x = 0; x < w; ++x) {
      if (m[x] != 255) continue;
      d[x] = std::min({at(d, x - 1) + 3, at(up, x - 1) + 4, up[x] + 3, at(up, x + 1) + 4});
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    const unsigned char* m = mask.rows[y];
    int* d = distance->rows[y];
    const int* down = y + 1 < h ? distance->rows[y + 1] : none.data() + 1;
    for (int x = w - 1; x >= 0; --x) {
      if (m[x] != 255) continue;
      d[x] = Min5(d[x], at(d, x + 1) + 3, at(down, x + 1) + 4, down[x] + 3, at(down, x - 1) + 4);
    }
  }
  return true;
}

void CMeshBuilder::FindAreasMaxs(TCRaster<int>& distance, TCRaster<int>& maxima) {
  const int w = distance.width, h = distance.height;
  maxima.SetSize(h, w);
  maxima.outside = 0;
  if (!maxima.HasStorage()) throw kDistanceError;
  if (!distance.HasStorage()) return;

  // An area: pixels of non-zero distance joined through their 8 neighbours.
  // Found as runs of such pixels along the rows, a run joining the runs of
  // the row above that it touches, straight or diagonally.
  struct Run {
    int x0, x1, y;
    int parent;
    int largest;
  };
  std::vector<Run> runs;
  auto root = [&runs](int i) {
    while (runs[i].parent != i) i = runs[i].parent = runs[runs[i].parent].parent;
    return i;
  };
  size_t above = 0;  // the first run of the row above
  for (int y = 0; y < h; ++y) {
    const int* d = distance.rows[y];
    const size_t first = runs.size();
    size_t touch = above;
    for (int x = 0; x < w;) {
      if (d[x] == 0) {
        ++x;
        continue;
      }
      Run run{x, x, y, static_cast<int>(runs.size()), d[x]};
      while (x < w && d[x] != 0) run.largest = std::max(run.largest, d[x++]);
      run.x1 = x - 1;
      runs.push_back(run);
      const int self = run.parent;
      while (touch < first && runs[touch].x1 < run.x0 - 1) ++touch;
      for (size_t k = touch; k < first && runs[k].x0 <= run.x1 + 1; ++k) {
        int a = root(self), b = root(static_cast<int>(k));
        if (a == b) continue;
        runs[b].parent = a;
        runs[a].largest = std::max(runs[a].largest, runs[b].largest);
      }
    }
    above = first;
  }
  for (int y = 0; y < h; ++y) std::fill(maxima.rows[y], maxima.rows[y] + w, 0);
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    std::fill(maxima.rows[run.y] + run.x0, maxima.rows[run.y] + run.x1 + 1, runs[root(static_cast<int>(i))].largest);
  }
}

void CMeshBuilder::FindSkeletonPoints(TCRaster<int>& distance, CPointsStorage& storage, int spacing) {
  TOutsideAs zeroOutside(distance, 0);
  const int w = distance.width, h = distance.height;
  if (!distance.HasStorage()) return;

  // The map inside a border of outside pixels, so that a neighbour is an
  // index away; a pixel is marked once it is queued.
  const size_t stride = static_cast<size_t>(w) + 2;
  std::vector<int> padded(stride * (static_cast<size_t>(h) + 2), 0);
  for (int y = 0; y < h; ++y) std::copy(distance.rows[y], distance.rows[y] + w, &padded[(y + 1) * stride + 1]);
  std::vector<unsigned char> queued(padded.size(), 0);
  std::vector<size_t> queue;
  const ptrdiff_t around[4] = {-static_cast<ptrdiff_t>(stride), 1, static_cast<ptrdiff_t>(stride), -1};

  struct Candidate {
    int x, y;
  };
  std::vector<Candidate> candidates, kept;
  // Kept candidates by grid cell of the spacing's size: every kept point
  // closer than the spacing lies in one of the nine cells around.
  std::unordered_map<int64_t, std::vector<int>> cells;
  const int cell = std::max(spacing, 1);
  auto key = [](int cx, int cy) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy));
  };

  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      const size_t start = (y0 + 1) * stride + x0 + 1;
      if (padded[start] == 0 || queued[start]) continue;
      // A component through 4 neighbours (up, right, down, left), first in
      // first out; a pixel is queued once, where it is first met.
      queue.clear();
      queue.push_back(start);
      queued[start] = 1;
      candidates.clear();
      for (size_t head = 0; head < queue.size(); ++head) {
        const size_t at = queue[head];
        const int v = padded[at];
        bool ridge = true;
        for (ptrdiff_t offset : around) {
          const size_t n = at + offset;
          if (padded[n] == 0) continue;
          if (padded[n] > v) ridge = false;
          if (queued[n]) continue;
          queued[n] = 1;
          queue.push_back(n);
        }
        if (ridge && v >= 5) candidates.push_back({static_cast<int>(at % stride) - 1, static_cast<int>(at / stride) - 1});
      }

      // Thinning in flood order: a candidate is dropped when an earlier kept
      // one lies closer than the spacing (|dx| + |dy|).
      kept.clear();
      cells.clear();
      for (const Candidate& c : candidates) {
        int cx = c.x / cell, cy = c.y / cell;
        bool close = false;
        for (int gy = cy - 1; gy <= cy + 1 && !close; ++gy)
          for (int gx = cx - 1; gx <= cx + 1 && !close; ++gx) {
            auto found = cells.find(key(gx, gy));
            if (found == cells.end()) continue;
            for (int i : found->second)
              if (std::abs(kept[i].x - c.x) + std::abs(kept[i].y - c.y) < spacing) {
                close = true;
                break;
              }
          }
        if (close) continue;
        cells[key(cx, cy)].push_back(static_cast<int>(kept.size()));
        kept.push_back(c);
      }
      for (const Candidate& c : kept) {
        PMyPoint stored = storage.Add(PMyPoint(new CMyPoint(static_cast<float>(c.x), static_cast<float>(c.y), -10)));
        stored->flags |= kPointNode | kPointMeshMark8 | kPointMeshMark64;
      }
    }
}

void CMeshBuilder::FindLevelLines(TCRaster<int>& distance, unsigned int levelStep,
                                  TCStorage<CBorderLine*, 100>& levelLines) {
  TOutsideAs zeroOutside(distance, 0);
  const int w = distance.width, h = distance.height;
  if (levelStep == 0) levelStep = 1;
  TCRaster<unsigned char> bands(-1, -1, 0);
  if (!bands.SetSize(h, w)) throw kDistanceError;
  // Band k holds the distances k * step to (k + 1) * step - 1; the outline
  // lies inside band 0.
  for (int y = 0; y < h; ++y) {
    const int* d = distance.rows[y];
    unsigned char* b = bands.rows[y];
    for (int x = 0; x < w; ++x)
      b[x] = d[x] != 0 ? static_cast<unsigned char>((static_cast<unsigned int>(d[x]) / levelStep) % 256) : 0;
  }
  const size_t first = levelLines.size();
  FindBorderLines(bands, levelLines);
  for (size_t i = first; i < levelLines.size(); ++i) {
    CBorderLine*& line = levelLines[i];
    if (!line || line->ApproxLength() >= 5) continue;
    line->MarkAllPoints(kPointDeleted | kPointShortLevel);
    if (!line->pointList.empty()) line->pointList.front()->flags &= ~kPointDeleted;
    delete line;
    line = nullptr;
  }
  points.DeleteByFlag(kPointDeleted);
}
