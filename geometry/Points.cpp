/*
 * Gives points shared, counted ownership and an order in which points closer than 0.01 on every
 * axis count as equal, and measures distances between points and to a line.
 */
#include "Points.h"

#include <cmath>

#include "TriangulationElements.h"

namespace {

bool Near(float a, float b) { return std::fabs(a - b) < 0.01; }

}  // namespace

CMyPoint::CMyPoint(float x, float y, float z) : x(x), y(y), z(z) {}

CMyPoint::~CMyPoint() {
  ribs.clear();
  triangles.clear();
}

void CMyPoint::Release() {
  if (--refs == 0) delete this;
}

bool SamePlace(const CMyPoint& a, const CMyPoint& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

bool CMyPoint::operator<(const CMyPoint& other) const {
  if (SamePlace(*this, other)) return false;
  if (other.x > x) return true;
  if (other.x < x || std::isnan(x) || std::isnan(other.x)) return false;
  if (other.y > y) return true;
  if (other.y < y || std::isnan(y) || std::isnan(other.y)) return false;
  return other.z > z;
}

// If an equal point is already stored, that one is returned and p is not inserted, so callers must
// go on with the result.
PMyPoint CPointsStorage::Add(PMyPoint p) { return *points.insert(p).first; }

void CPointsStorage::DeleteByFlag(unsigned char mask) {
  for (auto it = points.begin(); it != points.end();) {
    // Taken before the erase, which invalidates it.
    auto next = std::next(it);
    // Every bit of mask must be set, not just one.
    if (((*it)->flags & mask) == mask) points.erase(it);
    it = next;
  }
}

void CPointsStorage::DeleteByFlagNot(unsigned char mask) {
  for (auto it = points.begin(); it != points.end();) {
    auto next = std::next(it);
    if (((*it)->flags & mask) != mask) points.erase(it);
    it = next;
  }
}

float ManhattanDistance(PMyPoint a, PMyPoint b) { return std::fabs(a->x - b->x) + std::fabs(a->y - b->y); }

PMyPoint MiddlePoint(PMyPoint a, PMyPoint b) {
  // Traced points also carry z -10, and SamePlace compares z too.
  return PMyPoint(new CMyPoint((b->x - a->x) * 0.5f + a->x, (b->y - a->y) * 0.5f + a->y, -10));
}

CMathLine::CMathLine(PMyPoint p1, PMyPoint p2, float tolerance) : tolerance(tolerance) {
  if (!p1 || !p2) return;
  A = p2->y - p1->y;
  B = p1->x - p2->x;
  D = -(p1->x * A + p1->y * B);
  norm = std::sqrt(A * A + B * B);
}

double CMathLine::CalcDistance(PMyPoint p) const {
  if (tolerance > std::fabs(norm)) return 0;
  // Signed by side: for a line from (0, 0) to (10, 0), A is 0, B -10 and norm 10, so (5, 3) gives
  // -3.
  return (p->x * A + p->y * B + D) / norm;
}
