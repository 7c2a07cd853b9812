/*
 * Holds the core of the mesh: creating and finding triangles, the flip test, the flip, splitting a
 * triangle or a side, and the build by inserting points one at a time. BuildDelone2 starts from
 * two triangles over a frame, walks to the triangle holding each point, splits it there and flips
 * sides until the flip test is satisfied or a flip is refused. Changes rewrite triangles in place,
 * so neighbour slots, the points' triangle lists and the restricted marks have to be updated
 * together. Triangles are counter-clockwise; side k runs from vertex k to k + 1, and neighbours[k]
 * lies opposite vertex k.
 */
#include "Triangulation.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char* const kFindTriangleError = "Error! CTriangulation::FindTriangle(): (0)";
const char* const kNeighboursError = "Error: IsNeighbours: Wrong neighbours info in CTriangles!";
const char* const kConsilientError = "Error: FindCos: Wrong triangle - consilient vertixes.";
const char* const kDivisionError = "Error: FindCos: Division by zero.";
const char* const kDeloneSideError = "Error: IsDelone: Wrong pair of triangles - no common side!";
const char* const kRebuildSideError = "Error: RebuildTriangles: Wrong pair of triangles - no common side!";
const char* const kRebuildLinkError1 = "Error: RebuildTriangles: Wrong neighbours info in CTriangles!";
const char* const kRebuildLinkError2 = "Error:  RebuildTriangles: Wrong neighbours info in CTriangles!";
const char* const kRebuildRestoreError = "Error! RebuildTriangles : cannot restore restriction ribs info!";
const char* const kBreakDamagedError = "Error! BreakRib: Triangulation structure is damaged!";
const char* const kBreakRestoreError = "Error! BreakRib : cannot restore restriction ribs info!";
const char* const kBuildError0 = "Error! CTriangulation::BuildDelone2: (0)";
const char* const kBuildError1 = "Error! CTriangulation::BuildDelone2: (1)";
const char* const kBuildError2 = "Error! CTriangulation::BuildDelone2: (2)";

// The largest of 0 and the cosines of the three angles of (a, b, c).
double LargestCos(CTriangulation& mesh, const CMyPoint* a, const CMyPoint* b, const CMyPoint* c, double largest) {
  largest = std::max(largest, mesh.FindCos(c, a, b));
  largest = std::max(largest, mesh.FindCos(a, b, c));
  return std::max(largest, mesh.FindCos(b, c, a));
}

// Points outer's side a-b at replacement; false when outer has no such side.
bool LinkAcross(CTriangle* outer, CMyPoint* a, CMyPoint* b, CTriangle* replacement) {
  int side = 0;
  if (!outer->HasRib(a, b, &side)) return false;
  outer->neighbours[Mod3(side + 2)] = replacement;
  return true;
}

}  // namespace

// pointCount and capacity are taken from the store once and do not follow points added later. The
// store is held by reference and has to outlive the mesh, whose destructor still goes through its
// points.
CTriangulation::CTriangulation(CPointsStorage& storage)
    : points(storage), pointCount(static_cast<int>(storage.size())), capacity(6 * pointCount) {
  triangles.reserve(static_cast<size_t>(capacity));
}

CTriangulation::~CTriangulation() {
  DiscardTriangles();
  // A build that failed half-way may have left a triangle in the list of a
  // point it no longer has as a vertex.
  for (const PMyPoint& p : points.points) p->triangles.clear();
  delete cache;
  cache = nullptr;
  border.clear();
}

// Covers the spare slots as well as the live ones, and skips slots that were emptied. Detaching
// first keeps the points from holding pointers to destroyed triangles.
void CTriangulation::DiscardTriangles() {
  FCallDelete<CTriangle*> destroy;
  for (CTriangle* t : triangles) {
    if (!t) continue;
    t->DetachFromPoints();
    destroy(t);
  }
  triangles.clear();
  triangleCount = 0;
}

// Returns null at capacity; callers that need two triangles check the room beforehand, so that
// they never stop half-way. The unique_ptr frees the triangle if push_back throws.
CTriangle* CTriangulation::AddTriangle() {
  if (triangleCount >= capacity) return nullptr;
  std::unique_ptr<CTriangle> t(new CTriangle);
  if (triangles.size() <= static_cast<size_t>(triangleCount)) {
    triangles.push_back(t.get());
  } else {
    // A spare slot of the sweep build.
    FCallDelete<CTriangle*>()(triangles[static_cast<size_t>(triangleCount)]);
    triangles[static_cast<size_t>(triangleCount)] = t.get();
  }
  ++triangleCount;
  return t.release();
}

// Returns the first triangle in a's list that also has b, or null; a side inside the mesh has a
// second one. The side number is that of the vertex the side starts from: in a triangle (b, c, a)
// b has index 0 and a is vertex 2, so side 2 is reported, running from a to b.
CTriangle* CTriangulation::FindTriangle(CMyPoint* a, CMyPoint* b, int* side) {
  for (CTriangle* t : a->triangles) {
    int j = t->IndexOf(b);
    if (j < 0) continue;
    if (side) {
      if (t->vertices[Mod3(j + 1)].p == a)
        *side = j;
      else if (t->vertices[Mod3(j + 2)].p == a)
        *side = Mod3(j + 2);
      else
        throw kFindTriangleError;
    }
    return t;
  }
  return nullptr;
}

// Neighbour links must be mutual; a link in one direction only means a damaged mesh and throws.
bool CTriangulation::IsNeighbours(CTriangle* t1, CTriangle* t2) {
  bool one = t1->NeighbourIndex(t2) >= 0;
  bool two = t2->NeighbourIndex(t1) >= 0;
  if (one != two) throw kNeighboursError;
  return one;
}

// The cosine of the angle at b, using x and y alone. An arm shorter than 0.01 throws, which keeps
// the division away from zero.
double CTriangulation::FindCos(const CMyPoint* a, const CMyPoint* b, const CMyPoint* c) {
  if (a == b || b == c || a == c) throw kConsilientError;
  double ux = a->x - b->x, uy = a->y - b->y;
  double wx = c->x - b->x, wy = c->y - b->y;
  double lu = std::sqrt(ux * ux + uy * uy), lw = std::sqrt(wx * wx + wy * wy);
  if (lu < 0.01 || lw < 0.01) throw kDivisionError;
  return (ux * wx + uy * wy) / (lu * lw);
}

// The largest cosine belongs to the smallest angle, so the test prefers the diagonal whose
// smallest angle is larger, without computing an angle. If the smallest angle is 20 degrees now
// (0.94) and would be 30 after a flip (0.87), 0.94 <= 0.87 fails and the result is false.
bool CTriangulation::IsDelone(CTriangle* t1, CTriangle* t2) {
  const PMyPoint* v1 = t1->vertices;
  const PMyPoint* v2 = t2->vertices;
  double before = LargestCos(*this, v1[0].p, v1[1].p, v1[2].p, 0);
  before = LargestCos(*this, v2[0].p, v2[1].p, v2[2].p, before);
  int i1 = t1->NeighbourIndex(t2), i2 = t2->NeighbourIndex(t1);
  if (i1 < 0 || i2 < 0) throw kDeloneSideError;
  double after = LargestCos(*this, v1[i1].p, v1[Mod3(i1 + 1)].p, v2[i2].p, 0);
  after = LargestCos(*this, v2[i2].p, v2[Mod3(i2 + 1)].p, v1[i1].p, after);
  // A tie keeps the side.
  return before <= after;
}

// Replaces the common side s-e by apex1-apex2, reusing both triangles. Returns false with nothing
// changed when the side is restricted or the four points do not form a strictly convex
// quadrilateral; callers then simply keep the side. Pairs that are not linked both ways throw.
bool CTriangulation::RebuildTriangles(CTriangle* t1, CTriangle* t2) {
  int i1 = t1->NeighbourIndex(t2), i2 = t2->NeighbourIndex(t1);
  if (i1 < 0 || i2 < 0) throw kRebuildSideError;
  CMyPoint* apex1 = t1->vertices[i1].p;
  CMyPoint* s = t1->vertices[Mod3(i1 + 1)].p;
  CMyPoint* e = t1->vertices[Mod3(i1 + 2)].p;
  CMyPoint* apex2 = t2->vertices[i2].p;
  if (t1->restricted[Mod3(i1 + 1)] || t2->restricted[Mod3(i2 + 1)]) return false;
  // A straight corner would leave a triangle without area.
  if (ConvexTest(apex1, s, apex2) <= 0 || ConvexTest(apex1, e, apex2) >= 0) return false;

  // The marks belong to side numbers, which the flip reassigns, so they are carried over as point
  // pairs.
  TSideList saved;
  for (int k = 0; k < 3; ++k) {
    if (t1->restricted[k]) saved.emplace_back(t1->vertices[k], t1->vertices[Mod3(k + 1)]);
    if (t2->restricted[k]) saved.emplace_back(t2->vertices[k], t2->vertices[Mod3(k + 1)]);
  }
  std::fill(t1->restricted, t1->restricted + 3, 0);
  std::fill(t2->restricted, t2->restricted + 3, 0);

  // The copies keep the points alive while the triangles are rewritten.
  const CTriangle c1(*t1), c2(*t2);
  t1->SetVertices(apex1, s, apex2);
  t1->SetNeighbours(c2.neighbours[Mod3(i2 + 1)], t2, c1.neighbours[Mod3(i1 + 2)]);
  t2->SetVertices(apex2, c2.vertices[Mod3(i2 + 1)].p, apex1);
  t2->SetNeighbours(c1.neighbours[Mod3(i1 + 1)], t1, c2.neighbours[Mod3(i2 + 2)]);

  // Each end of the old side loses one triangle, and each apex gains one.
  s->triangles.remove(t2);
  apex2->triangles.push_back(t1);
  apex1->triangles.push_back(t2);
  e->triangles.remove(t1);

  // Two of the four outer sides change owner: the one now opposite apex1 in t1 came from t2, and
  // the one opposite apex2 in t2 came from t1. Their outer triangles still point at the former
  // owner; the other two links stay valid.
  if (CTriangle* outer = t1->neighbours[0]) {
    int k = outer->NeighbourIndex(t2);
    if (k < 0) throw kRebuildLinkError1;
    outer->neighbours[k] = t1;
  }
  if (CTriangle* outer = t2->neighbours[0]) {
    int k = outer->NeighbourIndex(t1);
    if (k < 0) throw kRebuildLinkError2;
    outer->neighbours[k] = t2;
  }
  RestoreSides(saved, kRebuildRestoreError);
  return true;
}

// Sets the mark on both triangles at the side, or on one at the outer border. The side must exist
// again by now, otherwise error is thrown.
void CTriangulation::RestoreSide(CMyPoint* x, CMyPoint* y, const char* error) {
  int side = 0;
  CTriangle* t = FindTriangle(x, y, &side);
  if (!t) throw error;
  t->restricted[side] = 1;
  int across = -1;
  if (CTriangle* u = t->FindTriangle(x, y, &across))
    if (across >= 0) u->restricted[across] = 1;
}

void CTriangulation::RestoreSides(const TSideList& sides, const char* error) {
  for (const auto& side : sides) RestoreSide(side.first.p, side.second.p, error);
}

// Also clears the marks, so a triangle can be reused without carrying them to other sides.
void CTriangulation::SaveRestrictedSides(CTriangle* t, TSideList& sides) {
  for (int k = 0; k < 3; ++k) {
    if (!t->restricted[k]) continue;
    sides.emplace_back(t->vertices[k], t->vertices[Mod3(k + 1)]);
    t->restricted[k] = 0;
  }
}

// Expects the four corners in counter-clockwise order. The triangles share the diagonal q[2]-q[0],
// which is side 2 in both and therefore uses slot 1.
bool CTriangulation::BuildInitialTriangulation(const std::vector<PMyPoint>& q) {
  if (q.size() != 4) return false;
  if (triangleCount + 2 > capacity) return false;
  CTriangle* t0 = AddTriangle();
  CTriangle* t1 = AddTriangle();
  t0->SetVertices(q[0].p, q[1].p, q[2].p);
  t0->AttachToPoints();
  t0->SetNeighbours(nullptr, t1, nullptr);
  t1->SetVertices(q[2].p, q[3].p, q[0].p);
  t1->AttachToPoints();
  t1->SetNeighbours(nullptr, t0, nullptr);
  return true;
}

// A point strictly inside splits t into three, adding two triangles. Otherwise p is taken to lie
// on a side, and BreakRib splits that side instead. The caller has to have found the triangle that
// holds p.
bool CTriangulation::InsertTriangulationVertex(CTriangle* t, CMyPoint* p) {
  int s[3];
  for (int k = 0; k < 3; ++k) s[k] = ConvexTest(t->vertices[k].p, t->vertices[Mod3(k + 1)].p, p);
  if (s[0] == 1 && s[1] == 1 && s[2] == 1) {
    if (triangleCount + 2 > capacity) return false;
    CTriangle* n = AddTriangle();
    CTriangle* m = AddTriangle();
    // The copy keeps the old corners and links readable, because t itself becomes one of the three
    // parts.
    const CTriangle T(*t);
    CMyPoint* T0 = T.vertices[0].p;
    CMyPoint* T1 = T.vertices[1].p;
    CMyPoint* T2 = T.vertices[2].p;
    t->DetachFromPoints();
    t->SetVertices(p, T0, T1);
    t->AttachToPoints();
    n->SetVertices(p, T1, T2);
    n->AttachToPoints();
    m->SetVertices(p, T2, T0);
    m->AttachToPoints();
    t->SetNeighbours(T.neighbours[2], n, m);
    n->SetNeighbours(T.neighbours[0], m, t);
    m->SetNeighbours(T.neighbours[1], t, n);
    const std::pair<CMyPoint*, CMyPoint*> sides[3] = {{T0, T1}, {T1, T2}, {T2, T0}};
    CTriangle* const inner[3] = {t, n, m};
    for (int k = 0; k < 3; ++k) {
      int side = 0;
      if (CTriangle* outer = T.FindTriangle(sides[k].first, sides[k].second, &side))
        outer->neighbours[Mod3(side + 2)] = inner[k];
    }
    return true;
  }
  // Picks the first side that does not have p strictly on its left; if sides 0 and 1 both do, it
  // is side 2.
  int k = 0;
  while (k < 2 && s[k] == 1) ++k;
  return BreakRib(p, t->vertices[k].p, t->vertices[Mod3(k + 1)].p);
}

// Splits side a-b at p, turning each adjoining triangle into two: one more triangle on the outer
// border, two more inside. Returns false before any change when a-b is not a side or there is no
// room. The new triangles inherit the colour of the one they were cut from.
bool CTriangulation::BreakRib(CMyPoint* p, CMyPoint* a, CMyPoint* b) {
  int s = 0;
  CTriangle* t = FindTriangle(a, b, &s);
  if (!t) return false;
  int su = 0;
  CTriangle* u = t->FindTriangle(a, b, &su);
  CMyPoint* a1 = t->vertices[s].p;
  CMyPoint* b1 = t->vertices[Mod3(s + 1)].p;
  CMyPoint* c = t->vertices[Mod3(s + 2)].p;
  CMyPoint* d = u ? u->vertices[Mod3(su + 2)].p : nullptr;
  if (triangleCount + (u ? 2 : 1) > capacity) return false;

  TSideList saved;
  // A restricted side stays restricted as its two halves, a1-p and p-b1.
  if (t->restricted[s]) {
    saved.emplace_back(a1, p);
    saved.emplace_back(b1, p);
  }
  for (int j = 1; j <= 2; ++j) {
    if (t->restricted[Mod3(s + j)]) saved.emplace_back(t->vertices[Mod3(s + j)], t->vertices[Mod3(s + j + 1)]);
    if (u && u->restricted[Mod3(su + j)])
      saved.emplace_back(u->vertices[Mod3(su + j)], u->vertices[Mod3(su + j + 1)]);
  }

  const CTriangle T(*t);
  if (!u) {
    CTriangle* n = AddTriangle();
    std::fill(t->restricted, t->restricted + 3, 0);
    t->DetachFromPoints();
    t->SetVertices(p, b1, c);
    n->SetVertices(p, c, a1);
    t->AttachToPoints();
    n->AttachToPoints();
    t->SetNeighbours(T.neighbours[s], n, nullptr);
    n->SetNeighbours(T.neighbours[Mod3(s + 1)], nullptr, t);
    if (CTriangle* outer = T.neighbours[s]) LinkAcross(outer, b1, c, t);
    if (CTriangle* outer = T.neighbours[Mod3(s + 1)]) LinkAcross(outer, a1, c, n);
    n->color = T.color;
  } else {
    CTriangle* n = AddTriangle();
    CTriangle* m = AddTriangle();
    const CTriangle U(*u);
    std::fill(t->restricted, t->restricted + 3, 0);
    std::fill(u->restricted, u->restricted + 3, 0);
    t->DetachFromPoints();
    u->DetachFromPoints();
    t->SetVertices(p, b1, c);
    u->SetVertices(p, d, b1);
    n->SetVertices(p, c, a1);
    m->SetVertices(p, a1, d);
    t->AttachToPoints();
    u->AttachToPoints();
    n->AttachToPoints();
    m->AttachToPoints();
    t->SetNeighbours(T.neighbours[s], n, u);
    u->SetNeighbours(U.neighbours[Mod3(su + 1)], t, m);
    n->SetNeighbours(T.neighbours[Mod3(s + 1)], m, t);
    m->SetNeighbours(U.neighbours[su], u, n);
    struct Link {
      CTriangle* outer;
      CMyPoint *x, *y;
      CTriangle* replacement;
    };
    // The outer triangles are found by the end points of their sides, since their own side numbers
    // are unrelated to s and su.
    const Link links[4] = {{T.neighbours[s], b1, c, t},
                           {T.neighbours[Mod3(s + 1)], a1, c, n},
                           {U.neighbours[su], a1, d, m},
                           {U.neighbours[Mod3(su + 1)], b1, d, u}};
    for (const Link& link : links)
      if (link.outer && !LinkAcross(link.outer, link.x, link.y, link.replacement)) throw kBreakDamagedError;
    n->color = T.color;
    m->color = U.color;
  }
  RestoreSides(saved, kBreakRestoreError);
  return true;
}

// Only pairs that were really flipped are queued. A refused flip adds nothing, so restricted sides
// do not keep the queue alive.
void CTriangulation::LegaliseAround(CTriangle* x, TFlipQueue& queue) {
  for (int k = 0; k < 3; ++k) {
    CTriangle* y = x->neighbours[k];
    if (y && !IsDelone(x, y) && RebuildTriangles(x, y)) queue.emplace_back(x, y);
  }
}

// A flip can spoil the outer sides of its two triangles, so those are tested next. The side
// between a and b is skipped because the flip has just settled it.
void CTriangulation::PropagateFlips(TFlipQueue& queue) {
  while (!queue.empty()) {
    CTriangle* a = queue.front().first;
    CTriangle* b = queue.front().second;
    queue.pop_front();
    for (int k = 0; k < 3; ++k) {
      CTriangle* n = a->neighbours[k];
      if (n && n != b && !IsDelone(a, n) && RebuildTriangles(a, n)) queue.emplace_back(a, n);
    }
    for (int k = 0; k < 3; ++k) {
      CTriangle* n = b->neighbours[k];
      if (n && n != a && !IsDelone(b, n) && RebuildTriangles(b, n)) queue.emplace_back(b, n);
    }
  }
}

// q holds the corners of a frame around the points, counter-clockwise from the one with the
// smallest x and y. Any earlier mesh and cache are dropped first. Returns false for three points
// or fewer or an unusable frame list; later failures throw.
bool CTriangulation::BuildDelone2(const std::vector<PMyPoint>& q) {
  if (pointCount <= 3) return false;
  sorted = 1;
  if (!triangles.empty()) DiscardTriangles();
  delete cache;
  cache = nullptr;
  if (!BuildInitialTriangulation(q)) return false;
  float w = q[1]->x - q[0]->x;
  float h = q[3]->y - q[0]->y;
  // Written as a negation so that a NaN size is refused too.
  if (!(w > 0 && h > 0)) throw kBuildError0;
  cache = new CTriangulationStaticCache(pointCount, w, h);
  cache->FillCache(triangles[0]);

  std::vector<CTriangle*> around;
  TFlipQueue queue;
  for (const PMyPoint& point : points.points) {
    CMyPoint* p = point.p;
    CTriangle* t = cache->Find(p);
    if (!t) throw kBuildError1;
    // A straight walk towards p; a point outside the frame walks off the
    // mesh, and a walk longer than the mesh has triangles goes round in a
    // circle.
    for (int steps = 0;; ++steps) {
      // Looks for a side with p on its right and steps across it; p on a side line does not count
      // as outside. When no such side is left, t holds p.
      int k = 0;
      while (k < 3 && ConvexTest(t->vertices[k].p, t->vertices[Mod3(k + 1)].p, p) != -1) ++k;
      if (k == 3) break;
      t = t->neighbours[Mod3(k + 2)];
      if (!t || steps > triangleCount) throw kBuildError1;
    }
    // During this build triangles are rewritten but not destroyed, so the pointer kept in the cell
    // stays usable.
    if (cache->lastCell != -1) cache->cells[static_cast<size_t>(cache->lastCell)] = t;
    // A point that is already a corner of the mesh needs no insertion.
    if (t->HasVertex(p)) continue;
    if (!InsertTriangulationVertex(t, p)) throw kBuildError2;

    // Flips may take a triangle out of p's list while it is walked: walk a
    // copy, extended by the triangles that join the list on the way.
    around.assign(p->triangles.begin(), p->triangles.end());
    for (size_t i = 0; i < around.size(); ++i) {
      LegaliseAround(around[i], queue);
      for (CTriangle* joined : p->triangles)
        if (std::find(around.begin(), around.end(), joined) == around.end()) around.push_back(joined);
    }
    PropagateFlips(queue);
  }
  return true;
}
