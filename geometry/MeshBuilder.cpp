#include "MeshBuilder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "Bezier.h"
#include "FrameState.h"
#include "LowMemory.h"
#include "Utils.h"
#include "platform/MemoryManager.h"

namespace {

const char* const kLoadError = "Error! CMeshBuilder::LoadMask: Cannot load input mask!";
const char* const kRasterError = "Error! CMeshBuilder::FindBorderLines: Cannot create raster of borders.";
const char* const kTraceError = "Error! CMeshBuilder::FindBorderLines: Cannot trace line.";
const char* const kMemoryError = "Error! CMeshBuilder::GoBorder: Out of memory.";

// The value of everything outside the mask, and of a side along the frame.
const unsigned char kOutside = 121;

// Cell sides: the bit, and the neighbour a walk through it moves to.
constexpr unsigned char kRight = 1, kBottom = 2, kLeft = 4, kTop = 8, kJunction = 16;
const unsigned char kSides[4] = {kRight, kBottom, kLeft, kTop};

unsigned char Opposite(unsigned char side) {
  switch (side) {
    case kRight: return kLeft;
    case kBottom: return kTop;
    case kLeft: return kRight;
    default: return kBottom;
  }
}

// The side before this one in the cyclic order right, bottom, left, top.
unsigned char Preceding(unsigned char side) {
  switch (side) {
    case kRight: return kTop;
    case kBottom: return kRight;
    case kLeft: return kBottom;
    default: return kLeft;
  }
}

// The pixel on the right-hand side of a walk leaving cell (column, row)
// through the side.
unsigned char Corner(const TCRaster<unsigned char>& mask, unsigned char side, int row, int column) {
  switch (side) {
    case kRight: return mask.At(column, row);
    case kBottom: return mask.At(column - 1, row);
    case kLeft: return mask.At(column - 1, row - 1);
    default: return mask.At(column, row - 1);
  }
}

void Step(unsigned char side, int& row, int& column) {
  switch (side) {
    case kRight: ++column; break;
    case kBottom: ++row; break;
    case kLeft: --column; break;
    default: --row; break;
  }
}

bool IsSingleSide(unsigned char code) { return code == kRight || code == kBottom || code == kLeft || code == kTop; }

// Cell (c, r) lies between the pixels TL (c-1, r-1), TR (c, r-1), BL (c-1, r)
// and BR (c, r); a bit for each side whose two pixels differ, and the
// junction bit where three or more regions meet.
void ComputeCellCodes(const TCRaster<unsigned char>& mask, TCRaster<unsigned char>& cells) {
  const int W = mask.width;
  const int H = mask.height;
  // Padded rows: entry i holds pixel column i - 1.
  std::vector<unsigned char> upper(static_cast<size_t>(W) + 2, mask.outside);
  std::vector<unsigned char> lower(static_cast<size_t>(W) + 2, mask.outside);
  // Codes with exactly three sides: 7, 11, 13, 14.
  const unsigned kThreeSides = (1u << 7) | (1u << 11) | (1u << 13) | (1u << 14);
  for (int r = 0; r <= H; ++r) {
    upper.swap(lower);
    if (r < H)
      std::memcpy(lower.data() + 1, mask.rows[r], static_cast<size_t>(W));
    else
      std::fill(lower.begin(), lower.end(), mask.outside);
    const unsigned char* up = upper.data();
    const unsigned char* lo = lower.data();
    unsigned char* out = cells.rows[r];
    for (int c = 0; c <= W;) {
      // Most of a mask is uniform: eight cells at once where the two rows
      // hold one value across.
      if (c + 8 <= W) {
        uint64_t a, b, d, e;
        std::memcpy(&a, up + c, 8);
        std::memcpy(&b, up + c + 1, 8);
        std::memcpy(&d, lo + c, 8);
        std::memcpy(&e, lo + c + 1, 8);
        if (a == b && a == d && a == e) {
          std::memset(out + c, 0, 8);
          c += 8;
          continue;
        }
      }
      const unsigned char TL = up[c], TR = up[c + 1], BL = lo[c], BR = lo[c + 1];
      unsigned code = (TR != BR ? 1u : 0u) | (BL != BR ? 2u : 0u) | (BL != TL ? 4u : 0u) | (TL != TR ? 8u : 0u);
      if (((kThreeSides >> code) & 1u) || (code == 15 && BL != TR && TL != BR)) code |= kJunction;
      out[c] = static_cast<unsigned char>(code);
      ++c;
    }
  }
}

int StepForScale(float scale) {
  // Truncated toward zero; the builder clamps it to 2..30. A scale of 0 or
  // NaN would not convert, so it is clamped first.
  float step = 30 / scale;
  if (std::isnan(step) || step > 1000) return 1000;
  if (step < -1000) return -1000;
  return static_cast<int>(step);
}

}  // namespace

CMeshBuilder::CMeshBuilder() : mask(-1, -1, 0) { mask.outside = kOutside; }

CMeshBuilder::~CMeshBuilder() {
  DeleteLines();
  DetachRibs(false);
  delete triangulation;
}

void CMeshBuilder::DeleteLines() { DeleteLines(lines); }

void CMeshBuilder::DeleteLines(TCStorage<CBorderLine*, 100>& lines) {
  for (CBorderLine*& line : lines) {
    delete line;
    line = nullptr;
  }
  lines.clear();
}

bool CMeshBuilder::TraceDirection(bool forward, unsigned char value, int row, int column,
                                  TCRaster<unsigned char>& mask, TCRaster<unsigned char>& cells, CBorderLine* line) {
  void (CBaseLine::*add)(PMyPoint) = forward ? &CBaseLine::PushBack : &CBaseLine::PushFront;

  // The start side: the first set side, or the first whose right-hand pixel
  // is the line's value.
  const unsigned char startCode = cells.At(column, row);
  unsigned char direction = 0;
  for (unsigned char side : kSides) {
    if (!(startCode & side)) continue;
    if (value == kOutside) {
      if (forward) {
        value = Corner(mask, side, row, column);
        line->rightValue = value;
        line->leftValue = Corner(mask, Preceding(side), row, column);
      }
      direction = side;
      break;
    }
    if (Corner(mask, side, row, column) == value) {
      direction = side;
      break;
    }
  }
  if (!direction) return false;

  auto addPoint = [&](int r, int c) {
    PMyPoint stored = points.Add(PMyPoint(new CMyPoint(static_cast<float>(c), static_cast<float>(r), -10)));
    (line->*add)(stored);
  };

  // Points are made at the start and at every turn.
  unsigned char previous = 15;
  int r = row, c = column;
  for (;;) {
    if (direction != previous) addPoint(r, c);
    cells.Put(c, r, static_cast<unsigned char>(cells.At(c, r) & ~direction));
    Step(direction, r, c);
    cells.Put(c, r, static_cast<unsigned char>(cells.At(c, r) & ~Opposite(direction)));

    const unsigned char code = cells.At(c, r);
    if ((code & kJunction) || (r == row && c == column)) {
      addPoint(r, c);
      return true;
    }
    if (code == 0) return false;
    unsigned char next = 0;
    if (IsSingleSide(code)) {
      next = code;
    } else {
      // Two lines cross a checkerboard cell: keep the line's value on the right.
      for (unsigned char side : kSides) {
        if ((code & side) && Corner(mask, side, r, c) == value) {
          next = side;
          break;
        }
      }
      if (!next) return false;
    }
    previous = direction;
    direction = next;
  }
}

void CMeshBuilder::FindBorderLines(TCRaster<unsigned char>& mask, TCStorage<CBorderLine*, 100>& lines) {
  if (!mask.HasStorage()) throw kRasterError;
  const int W = mask.width;
  const int H = mask.height;
  if (W >= std::numeric_limits<int>::max() || H >= std::numeric_limits<int>::max()) throw kRasterError;
  TCRaster<unsigned char> cells(-1, -1, 0);
  if (!cells.SetSize(H + 1, W + 1)) throw kRasterError;
  ComputeCellCodes(mask, cells);

  for (int r = 0; r <= H; ++r) {
    const unsigned char* row = cells.rows[r];
    for (int c = 0; c <= W; ++c) {
      // Skip empty cells eight at a time.
      if (c + 8 <= W + 1) {
        uint64_t word;
        std::memcpy(&word, row + c, 8);
        if (word == 0) {
          c += 7;
          continue;
        }
      }
      // Tracing clears the bits it passes, so the code is read as it is now.
      const unsigned char code = row[c];
      if (code == 0 || code == kJunction) continue;
      std::unique_ptr<CBorderLine> line(new CBorderLine);
      bool traced = TraceDirection(true, kOutside, r, c, mask, cells, line.get());
      // A junction is traced forward only; its other sides belong to lines
      // that end in it or start elsewhere.
      if (!(code & kJunction) && !line->closed) {
        if (!traced) throw kTraceError;
        traced = TraceDirection(false, line->leftValue, r, c, mask, cells, line.get());
      }
      if (!traced) throw kTraceError;
      if (!line->closed) {
        line->pointList.front()->flags |= kPointNode;
        line->pointList.back()->flags |= kPointNode;
      }
      lines.Add(line.get());
      line.release();
    }
  }
}

bool CMeshBuilder::GoBorder(int width, int height, int rowbytes, unsigned char* source, float tolerance, int step,
                            int& nPoints, int& nRibs, TPointSimple*& outPoints, TRibSimple*& outRibs) {
  try {
    if (tolerance > 0 || std::isnan(tolerance)) {
      if (!(tolerance <= 10)) tolerance = 10;
    } else {
      tolerance = 1.0f;
    }
    if (step < 2) step = 2;
    if (step > 30) step = 30;

    if (!mask.LoadFromMemory(height, width, rowbytes, source)) throw kLoadError;
    FindBorderLines(mask, lines);
    for (CBorderLine* line : lines) line->Approximate(points, tolerance, step);

    // A loop too short to enclose anything is dropped.
    for (CBorderLine*& line : lines) {
      if (line->closed && line->pointList.size() < 4) {
        line->MarkAllPoints(kPointDeleted | kPointShortClosed);
        delete line;
        line = nullptr;
      }
    }
    for (CBorderLine* line : lines) {
      if (!line) continue;
      line->MarkAllPoints(kPointNode);
      line->UnMarkAllPoints(kPointDeleted);
    }
    points.DeleteByFlag(kPointDeleted);
    points.DeleteByFlagNot(kPointNode);

    // Lines along the frame edge (one side outside) are not output.
    auto isOutput = [](const CBorderLine* line) {
      return line && line->rightValue != kOutside && line->leftValue != kOutside && line->pointList.size() >= 2;
    };
    int64_t pointCount = 0, ribCount = 0;
    for (CBorderLine* line : lines) {
      if (!isOutput(line)) continue;
      pointCount += static_cast<int64_t>(line->pointList.size());
      ribCount += static_cast<int64_t>(line->pointList.size()) - 1;
    }
    nPoints = 0;
    nRibs = 0;
    if (pointCount < 1 || ribCount < 1) {
      DeleteLines();
      return true;
    }
    if (pointCount > std::numeric_limits<int>::max()) throw kMemoryError;

    outPoints = reinterpret_cast<TPointSimple*>(NewPtr(static_cast<Size>(pointCount * sizeof(TPointSimple))));
    outRibs = reinterpret_cast<TRibSimple*>(NewPtr(static_cast<Size>(ribCount * sizeof(TRibSimple))));
    if (!outPoints || !outRibs) {
      NoteLowMemory();
      DisposePtr(reinterpret_cast<Ptr>(outPoints));
      DisposePtr(reinterpret_cast<Ptr>(outRibs));
      outPoints = nullptr;
      outRibs = nullptr;
      return false;
    }
    nPoints = static_cast<int>(pointCount);
    nRibs = static_cast<int>(ribCount);

    // Lines are not joined: a loop repeats its first point at its end.
    int k = 0, rib = 0;
    for (CBorderLine* line : lines) {
      if (!isOutput(line)) continue;
      const int first = k;
      for (PMyPoint p = line->GetFirst(); p; p = line->GetNext()) {
        outPoints[k].x = p->x;
        outPoints[k].y = p->y;
        ++k;
      }
      for (int i = first; i < k - 1; ++i) {
        outRibs[rib].p1 = i;
        outRibs[rib].p2 = i + 1;
        ++rib;
      }
    }
    DeleteLines();
    return true;
  } catch (...) {
    return LogCurrentError(kMemoryError);
  }
}

bool LogCurrentError(const char* memoryError) {
  try {
    throw;
  } catch (const char* text) {
    _Logf(text);
  } catch (...) {
    // The containers' allocations: no exception leaves the plug-in.
    NoteLowMemory();
    _Logf(memoryError);
  }
  return false;
}

void ConvertTPointSimple_2_IP(int& nPoints, int& nRibs, TPointSimple* points, TRibSimple* ribs, IPPoint*& ipPoints,
                              IPRib*& ipRibs, float offsetX, float offsetY) {
  const bool rectangle = nPoints <= 0;
  if (rectangle) {
    nPoints = nRibs = 4;
    NipPoint = NipRib = 4;
    PathLength = static_cast<float>(2 * (static_cast<int64_t>(_width) + _height));
  }
  ipRibs = reinterpret_cast<IPRib*>(NewPtr(static_cast<Size>(static_cast<size_t>(nRibs) * sizeof(IPRib))));
  ipPoints = reinterpret_cast<IPPoint*>(NewPtr(static_cast<Size>(static_cast<size_t>(nPoints) * sizeof(IPPoint))));
  if (!ipRibs || !ipPoints) {
    // Without both arrays there is no contour; the sampler then gives 0.
    NoteLowMemory();
    DisposePtr(reinterpret_cast<Ptr>(ipRibs));
    DisposePtr(reinterpret_cast<Ptr>(ipPoints));
    ipRibs = nullptr;
    ipPoints = nullptr;
    nPoints = nRibs = 0;
    NipPoint = NipRib = 0;
  } else if (rectangle) {
    const float W = static_cast<float>(_width);
    const float H = static_cast<float>(_height);
    // Point normals point into the frame, rib normals out of it.
    const IPPoint corners[4] = {{0, 0, 0, 0.5f, 0.5f, 0, 1},
                                {W - 1, 0, 0, -0.5f, 0.5f, 0, 1},
                                {W - 1, H - 1, 0, -0.5f, -0.5f, 0, 1},
                                {0, H - 1, 0, 0.5f, -0.5f, 0, 1}};
    const IPRib sides[4] = {{0, 1, 0, -1, 0, W, 1}, {1, 2, 1, 0, 0, H, 1}, {2, 3, 0, 1, 0, W, 1}, {3, 0, -1, 0, 0, H, 1}};
    std::memcpy(ipPoints, corners, sizeof corners);
    std::memcpy(ipRibs, sides, sizeof sides);
  } else {
    for (int i = 0; i < nPoints; ++i) {
      IPPoint& p = ipPoints[i];
      p.x = offsetX + points[i].x;
      p.y = offsetY + points[i].y;
      p.z = 0;
      p.nx = p.ny = p.nz = 0;
      p.hasNormal = 0;
    }
    PathLength = 0;
    for (int i = 0; i < nRibs; ++i) {
      IPRib& rib = ipRibs[i];
      rib.p1 = ribs[i].p1;
      rib.p2 = ribs[i].p2;
      IPPoint& A = ipPoints[rib.p1];
      IPPoint& B = ipPoints[rib.p2];
      float dx = B.x - A.x;
      float dy = B.y - A.y;
      rib.length = std::sqrt(dx * dx + dy * dy);
      PathLength += rib.length;
      CalcNormAB(A.x, A.y, B.x, B.y, &rib.nx, &rib.ny);
      rib.nz = 0;
      rib.valid = 1;
      for (IPPoint* p : {&A, &B}) {
        if (p->hasNormal) {
          p->nx = (p->nx + rib.nx) * 0.5f;
          p->ny = (p->ny + rib.ny) * 0.5f;
        } else {
          p->hasNormal = 1;
          p->nx = rib.nx;
          p->ny = rib.ny;
        }
        p->nz = 0;
      }
    }
  }
  if (points) DisposePtr(reinterpret_cast<Ptr>(points));
  if (ribs) DisposePtr(reinterpret_cast<Ptr>(ribs));
}

void PrepareMeshBuilder(int width, int height, unsigned char* mask, float scale) {
  ipPoint = nullptr;
  ipRib = nullptr;
  if (pathPP) return;  // the host path is the emitter
  if (!mask) {
    // The driver could not make the mask: nothing to trace this frame.
    NipPoint = NipRib = 0;
    return;
  }
  NipPoint = NipRib = 0;
  try {
    CMeshBuilder builder;
    int nPoints = 0, nRibs = 0;
    TPointSimple* points = nullptr;
    TRibSimple* ribs = nullptr;
    if (builder.GoBorder(width, height, width, mask, 1.0f, StepForScale(scale), nPoints, nRibs, points, ribs)) {
      NipPoint = nPoints;
      NipRib = nRibs;
      ConvertTPointSimple_2_IP(nPoints, nRibs, points, ribs, ipPoint, ipRib, 0, 0);
    }
  } catch (...) {
    // Making the builder itself can fail.
    LogCurrentError(kMemoryError);
  }
}
