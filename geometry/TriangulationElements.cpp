#include "TriangulationElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const kCacheError = "CTriangulationStaticCache::CTriangulationStaticCache(): Error (0)";

// A point beyond an end of the segment p1-p2 by more than a hair is off it:
// inside, the two projections have opposite signs.
bool WithinSegment(const CMyPoint& ip, const CMyPoint& p1, const CMyPoint& p2) {
  double dx = static_cast<double>(p2.x) - p1.x, dy = static_cast<double>(p2.y) - p1.y;
  double from1 = (static_cast<double>(ip.x) - p1.x) * dx + (static_cast<double>(ip.y) - p1.y) * dy;
  double from2 = (static_cast<double>(ip.x) - p2.x) * dx + (static_cast<double>(ip.y) - p2.y) * dy;
  return from1 * from2 < 0.01;
}

void RemoveRibFrom(CMyPoint* point, const CRib* rib) {
  if (!point) return;
  point->ribs.remove_if([rib](const PRib& r) { return r.p == rib; });
  point->flags &= ~kPointRibEnd;
}

}  // namespace

int ConvexTest(const CMyPoint* a, const CMyPoint* b, const CMyPoint* c) {
  // The sign of the exact value: rounded in single precision, points on one
  // line at y = 30 came out on either side of it. A product of two floats
  // is exact in double; the sum is exact where the filter cannot decide.
  const double terms[6] = {static_cast<double>(a->x) * b->y,  static_cast<double>(c->x) * a->y,
                           static_cast<double>(b->x) * c->y,  -static_cast<double>(c->x) * b->y,
                           -static_cast<double>(a->x) * c->y, -static_cast<double>(b->x) * a->y};
  double sum = 0, magnitude = 0;
  for (double t : terms) {
    sum += t;
    magnitude += std::fabs(t);
  }
  const double bound = 8 * std::numeric_limits<double>::epsilon() * magnitude;
  if (sum > bound) return 1;
  if (sum < -bound) return -1;
  // An error-free expansion of the sum; its largest part carries the sign.
  double expansion[6];
  int size = 0;
  for (double t : terms) {
    double q = t;
    for (int i = 0; i < size; ++i) {
      double s = q + expansion[i];
      double bv = s - q;
      double av = s - bv;
      expansion[i] = (q - av) + (expansion[i] - bv);
      q = s;
    }
    expansion[size++] = q;
  }
  for (int i = size - 1; i >= 0; --i)
    if (expansion[i] != 0) return expansion[i] > 0 ? 1 : -1;
  return 0;
}

// ---- CTriangle -----------------------------------------------------------------

bool CTriangle::HasVertex(const CMyPoint* p, int* index) const {
  int i = IndexOf(p);
  if (index) *index = i;
  return i >= 0;
}

bool CTriangle::HasRib(const CMyPoint* a, const CMyPoint* b, int* side) const {
  int i = IndexOf(a), j = IndexOf(b);
  if (i < 0 || j < 0) return false;
  if (side) *side = j == Mod3(i + 1) ? i : j;
  return true;
}

CTriangle* CTriangle::FindTriangle(const CMyPoint* a, const CMyPoint* b, int* side) const {
  int i = IndexOf(a);
  if (i < 0) return nullptr;
  CTriangle* result = nullptr;
  if (vertices[Mod3(i + 1)].p == b)
    result = neighbours[Mod3(i + 2)];
  else if (vertices[Mod3(i + 2)].p == b)
    result = neighbours[Mod3(i + 1)];
  if (result && side) {
    int j = result->IndexOf(a);
    if (j >= 0) {
      if (result->vertices[Mod3(j + 1)].p == b)
        *side = j;
      else if (result->vertices[Mod3(j + 2)].p == b)
        *side = Mod3(j + 2);
    }
  }
  return result;
}

void CTriangle::AttachToPoints() {
  for (PMyPoint& v : vertices)
    if (v) v->triangles.push_back(this);
}

void CTriangle::DetachFromPoints() {
  for (PMyPoint& v : vertices)
    if (v) v->triangles.remove(this);
}

void CTriangle::ClearPoints() {
  for (PMyPoint& v : vertices) v = nullptr;
}

// ---- CRib ----------------------------------------------------------------------

CRib::CRib(const PMyPoint& p1, const PMyPoint& p2, unsigned char tagA, unsigned char tagB)
    : p1(p1), p2(p2), tagA(tagA), tagB(tagB) {
  Attach2Points();
}

// Only reached at count 0, when no point holds the rib any more.
CRib::~CRib() { Unlink(); }

void CRib::Attach2Points() {
  // Held while attaching: a failed push would otherwise release the rib
  // from inside its own constructor.
  ++refs;
  try {
    for (CMyPoint* end : {p1.p, p2.p}) {
      if (!end) continue;
      end->ribs.push_back(PRib(this));
      end->flags |= kPointRibEnd;
    }
  } catch (...) {
    Unlink();
    --refs;
    throw;
  }
  --refs;
}

void CRib::Unlink() {
  RemoveRibFrom(p1.p, this);
  RemoveRibFrom(p2.p, this);
}

void CRib::DetachFromPoints() {
  PRib keep(this);  // the points' lists may hold the last references
  Unlink();
}

bool CRib::IsCorrect() const {
  if (!p1 || !p2 || p1 == p2) return false;
  return std::fabs(p2->x - p1->x) >= 0.01 || std::fabs(p2->y - p1->y) >= 0.01 || std::fabs(p2->z - p1->z) >= 0.01;
}

PMyPoint CRib::Intersection(CRib* other) {
  if (!other || other == this) return PMyPoint();
  if (p1 == other->p1 || p1 == other->p2) return p1;
  if (p2 == other->p1 || p2 == other->p2) return p2;
  CMathLine mine(p1, p2, 0.01f);
  CMathLine theirs(other->p1, other->p2, 0.01f);
  PMyPoint ip = mine.Intersection(theirs);
  if (!ip) return ip;
  if (!WithinSegment(*ip, *p1, *p2) || !WithinSegment(*ip, *other->p1, *other->p2)) return PMyPoint();
  return ip;
}

PRib CRib::Break(const PMyPoint& p) {
  if (!p) return PRib();
  PRib keep(this);
  PRib tail(new CRib(p, p2, tagA, tagB));
  DetachFromPoints();
  p2 = p;
  Attach2Points();
  return tail;
}

PRib CMyPoint::FindRRib(CMyPoint* q) {
  if (!q) return PRib();
  for (const PRib& mine : ribs)
    for (const PRib& theirs : q->ribs)
      if (mine == theirs) return mine;
  return PRib();
}

PMyPoint CMathLine::Intersection(CMathLine& other) {
  double det = A * other.B - other.A * B;
  if (std::fabs(det) <= tolerance) return PMyPoint();
  float x = static_cast<float>((other.D * B - D * other.B) / det);
  float y = static_cast<float>((D * other.A - other.D * A) / det);
  return PMyPoint(new CMyPoint(x, y, -10));
}

// ---- CTriangulationStaticCache -------------------------------------------------

CTriangulationStaticCache::CTriangulationStaticCache(int points, float width, float height) {
  double v = std::max(1.0, 0.7 * std::pow(static_cast<double>(points), 0.375));
  if (v > width) v = width * 0.5;
  if (v > height) v = height * 0.5;
  double rounded = Round(v);
  // NaN and frames of no size give no cell at all.
  n = rounded >= 1 && rounded <= 65536 ? static_cast<int>(rounded) : 0;
  if (n <= 0) throw kCacheError;
  cellWidth = width / n;
  cellHeight = height / n;
  if (!(cellWidth > 0.01f && cellHeight > 0.01f)) throw kCacheError;
  cells.assign(static_cast<size_t>(n) * n, nullptr);
}

void CTriangulationStaticCache::GetCellIndex(const CMyPoint* p, int* index) const {
  if (!index) return;
  auto cell = [this](float coordinate, float size) {
    float c = std::ceil(coordinate / size);
    if (!(c < n)) return n - 1;  // beyond the frame, or not a number
    if (c < 0) return 0;
    return static_cast<int>(c);
  };
  *index = cell(p->x, cellWidth) + cell(p->y, cellHeight) * n;
}

void CTriangulationStaticCache::FillCache(CTriangle* t) { std::fill(cells.begin(), cells.end(), t); }

CTriangle* CTriangulationStaticCache::Find(const CMyPoint* p) {
  GetCellIndex(p, &lastCell);
  return cells[static_cast<size_t>(lastCell)];
}
