/*
 * Builds a triangulation straight from the ordered point set, improves it by flips and takes
 * single points out again. BuildPrimitive lays a strip of triangles, one for each point after the
 * second, then fills the dents in the outline found by FindBorder; BuildDelone legalises the
 * result. DeleteTriangulationVertex removes the fan around a point and closes the hole by cutting
 * ears. The live triangles fill the first triangleCount slots of the vector, and spares may follow
 * them.
 */
#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "Triangulation.h"

namespace {

const char* const kBorderPointError = "Error: Find border: Wrong neighbours info in CMyPoint.";
const char* const kBorderError = "Error: FindBorder: Cannot find border!";
const char* const kPrimitiveError = "Error: Build primitive: cannot find border! (Neighbours search failed)";
const char* const kDeleteError[6] = {
    "Error! CTriangulation::DeleteTriangulationVertex: (0)", "Error! CTriangulation::DeleteTriangulationVertex: (1)",
    "Error! Error in CTriangulation::DeleteTriangulationVertex.(2)",
    "Error! Error in CTriangulation::DeleteTriangulationVertex.(3)",
    "Error! Error in CTriangulation::DeleteTriangulationVertex.(4)",
    "Error! CTriangulation::DeleteTriangulationVertex: (5)"};

}  // namespace

// Goes round the outline counter-clockwise: a triangle with no neighbour across the side that
// starts at the current point supplies the next one. The first point is repeated at the end, so a
// square outline gives five entries.
void CTriangulation::FindBorder() {
  if (!sorted || pointCount == 0 || points.points.empty()) return;
  border.clear();
  CMyPoint* start = points.points.begin()->p;
  CMyPoint* next = start;
  // A border longer than the point set never closes.
  for (int steps = 0;; ++steps) {
    if (steps > static_cast<int>(points.points.size())) throw kBorderError;
    CMyPoint* cur = next;
    next = nullptr;
    border.push_back(cur);
    for (CTriangle* t : cur->triangles) {
      int j = t->IndexOf(cur);
      if (j < 0) throw kBorderPointError;
      if (!t->neighbours[Mod3(j + 2)]) {
        next = t->vertices[Mod3(j + 1)].p;
        break;
      }
    }
    if (!next) throw kBorderError;
    if (next == start) break;
  }
  border.push_back(border.front());
}

bool CTriangulation::BuildPrimitive() {
  if (pointCount <= 2 || points.points.size() < 3) return false;
  sorted = 1;
  if (!triangles.empty()) DiscardTriangles();
  // The sweep uses the slots in order; the ones left over stay as spares.
  triangles.resize(static_cast<size_t>(2 * pointCount), nullptr);
  // A mesh of n points with h on the outline has 2n - 2 - h triangles, so 2n slots are enough: 5
  // points with 3 on the outline use 5 of 10.
  for (CTriangle*& t : triangles) t = new CTriangle;

  auto it = points.points.begin();
  CMyPoint* p0 = (it++)->p;
  CMyPoint* p1 = (it++)->p;
  CMyPoint* p2 = (it++)->p;
  CTriangle* first = triangles[0];
  // Either order is counter-clockwise and keeps p2 as vertex 2; the sweep below expects the newest
  // point there.
  if (ConvexTest(p2, p1, p0) == -1)
    first->SetVertices(p0, p1, p2);
  else
    first->SetVertices(p1, p0, p2);
  first->AttachToPoints();

  int i = 1;
  for (; it != points.points.end() && static_cast<size_t>(i) < triangles.size(); ++it, ++i) {
    CMyPoint* q = it->p;
    CTriangle* previous = triangles[static_cast<size_t>(i - 1)];
    CTriangle* t = triangles[static_cast<size_t>(i)];
    CMyPoint* a = previous->vertices[0].p;
    CMyPoint* b = previous->vertices[1].p;
    CMyPoint* c = previous->vertices[2].p;
    // The new triangle hangs on one of the two sides that meet at c: b-c when q is on or to the
    // right of a->c, otherwise c-a. The shared side becomes its side 0, which puts previous in
    // slot 2.
    if (ConvexTest(a, c, q) <= 0) {
      t->SetVertices(c, b, q);
      previous->neighbours[0] = t;
    } else {
      t->SetVertices(a, c, q);
      previous->neighbours[1] = t;
    }
    t->SetNeighbours(nullptr, nullptr, previous);
    t->AttachToPoints();
  }
  triangleCount = i;

  if (pointCount > 3) {
    FindBorder();
    // Close the reflex corners of the border with spare triangles.
    TChain::iterator w1 = border.begin();
    while (w1 != border.end()) {
      TChain::iterator w2 = std::next(w1);
      if (w2 == border.end()) break;
      TChain::iterator w3 = std::next(w2);
      if (w3 == border.end()) break;
      // On a counter-clockwise outline a right turn is a dent.
      if (ConvexTest(w1->p, w2->p, w3->p) != -1) {
        ++w1;
        continue;
      }
      if (static_cast<size_t>(triangleCount) >= triangles.size()) throw kPrimitiveError;
      CTriangle* x = triangles[static_cast<size_t>(triangleCount)];
      PMyPoint corner = *w2;
      x->SetVertices(w1->p, w3->p, corner.p);
      // Appending x lets FindTriangle meet the older triangle at each side first; with x at the
      // front it would be linked to itself.
      for (CMyPoint* p : {w1->p, corner.p, w3->p}) p->triangles.push_back(x);
      int s = 0, r = 0;
      CTriangle* y = FindTriangle(w1->p, corner.p, &s);
      CTriangle* z = FindTriangle(corner.p, w3->p, &r);
      if (!y || !z) throw kPrimitiveError;
      y->neighbours[Mod3(s + 2)] = x;
      z->neighbours[Mod3(r + 2)] = x;
      x->SetNeighbours(z, y, nullptr);
      ++triangleCount;
      border.remove(corner);
      // Removing the corner changes the turn at w1, so the corner there is tested again.
      if (w1 != border.begin()) --w1;
    }
  }
  return true;
}

// A mesh that is already built is kept and only legalised.
bool CTriangulation::BuildDelone() {
  if (!sorted && !BuildPrimitive()) return false;
  TFlipQueue queue;
  for (int i = 0; i < triangleCount; ++i) LegaliseAround(triangles[static_cast<size_t>(i)], queue);
  PropagateFlips(queue);
  return true;
}

// Refuses rib ends and points with two triangles or fewer. On success p is marked deleted but
// stays in the point store.
bool CTriangulation::DeleteTriangulationVertex(CMyPoint* p) {
  if ((p->flags & kPointRibEnd) || p->triangles.size() <= 2) return false;
  std::vector<CTriangle*> fan(p->triangles.begin(), p->triangles.end());

  // The ring of p's neighbours, counter-clockwise, closed by its first point.
  TChain ring;
  // fan[0] is the first match for its own starting point, which sets the walk going forward.
  // Marking used triangles as cut leaves the next one round p as the match. If the triangles do
  // not close a circle around p, the search runs out and throws.
  int j = fan[0]->IndexOf(p);
  PMyPoint cur = fan[0]->vertices[Mod3(j + 1)];
  for (;;) {
    if (!ring.empty() && ring.front() == cur) {
      ring.push_back(cur);
      break;
    }
    ring.push_back(cur);
    CTriangle* owner = nullptr;
    int m = -1;
    for (CTriangle* t : fan)
      if (!(t->flags & kTriangleCut) && (m = t->IndexOf(cur.p)) >= 0) {
        owner = t;
        break;
      }
    if (!owner) throw kDeleteError[0];
    cur = owner->vertices[Mod3(m + 1)];
    owner->flags |= kTriangleCut;
  }

  // Ring sides on the mesh's outer boundary have no triangle beyond them.
  std::set<std::pair<const CMyPoint*, const CMyPoint*>> open;
  for (CTriangle* t : fan) {
    int k = t->IndexOf(p);
    if (!t->neighbours[k]) open.emplace(t->vertices[Mod3(k + 1)].p, t->vertices[Mod3(k + 2)].p);
  }
  // A side without an outer triangle is accepted when it was noted in open; the pair must be given
  // in ring order.
  auto beyond = [&](CMyPoint* x, CMyPoint* y, const char* error) {
    int side = 0;
    CTriangle* outer = FindTriangle(x, y, &side);
    if (!outer && !open.count({x, y})) throw error;
    return std::make_pair(outer, side);
  };

  TSideList saved;
  for (CTriangle* t : fan) {
    for (int s = 0; s < 3; ++s)
      if (t->restricted[s] && t->vertices[s].p == p) throw kDeleteError[1];
    SaveRestrictedSides(t, saved);
    t->DetachFromPoints();
    t->SetNeighbours(nullptr, nullptr, nullptr);
    t->ClearPoints();
  }
  std::sort(fan.begin(), fan.end());

  size_t reuse = 0;
  // The first point stands twice, so four entries are one triangle. Five fan triangles give a ring
  // of five points, which takes three ears and leaves two triangles over.
  while (ring.size() >= 4) {
    bool cut = false;
    TChain::iterator w1 = ring.begin();
    for (;;) {
      TChain::iterator w2 = std::next(w1);
      if (w2 == ring.end()) break;
      TChain::iterator w3 = std::next(w2);
      if (w3 == ring.end()) break;
      CMyPoint* a = w1->p;
      CMyPoint* b = w2->p;
      CMyPoint* c = w3->p;
      if (ConvexTest(a, b, c) == 1 && EarIsEmpty(ring, a, b, c, 1) && reuse < fan.size()) {
        CTriangle* t = fan[reuse++];
        t->SetVertices(a, b, c);
        auto u = beyond(a, b, kDeleteError[2]);
        t->neighbours[2] = u.first;
        if (u.first) u.first->neighbours[Mod3(u.second + 2)] = t;
        auto v = beyond(b, c, kDeleteError[3]);
        t->neighbours[0] = v.first;
        if (v.first) v.first->neighbours[Mod3(v.second + 2)] = t;
        int s = 0;
        // On the last ear a-c is itself a ring side and is linked here. An earlier diagonal is
        // linked when a later ear is built on it.
        if (CTriangle* w = FindTriangle(a, c, &s)) {
          t->neighbours[1] = w;
          w->neighbours[Mod3(s + 2)] = t;
        }
        t->AttachToPoints();
        t->flags &= ~kTriangleCut;
        ring.erase(w2);
        // This cancels the ++w1 below, so the same w1 is tried with its new successor.
        if (w1 != ring.begin()) --w1;
        cut = true;
      }
      ++w1;
    }
    if (!cut) break;
  }
  // A hole that no ear closes leaves triangles around it pointing at the
  // fan: fail before the unused fan triangles are deleted.
  if (ring.size() >= 4) throw kDeleteError[5];

  RestoreSides(saved, kDeleteError[4]);

  // The fan triangles left over leave the live part of the vector.
  for (size_t k = reuse; k < fan.size(); ++k) {
    auto slot = std::find(triangles.begin(), triangles.begin() + triangleCount, fan[k]);
    if (slot == triangles.begin() + triangleCount) continue;
    // Moving the last live triangle into the gap keeps the live part contiguous. Clearing last
    // after the copy also works when the gap is the last slot itself.
    CTriangle*& last = triangles[static_cast<size_t>(triangleCount - 1)];
    *slot = last;
    last = nullptr;
    --triangleCount;
    FCallDelete<CTriangle*>()(fan[k]);
  }
  for (size_t k = static_cast<size_t>(triangleCount); k < triangles.size(); ++k)
    FCallDelete<CTriangle*>()(triangles[k]);
  triangles.resize(static_cast<size_t>(triangleCount));
  p->flags |= kPointDeleted;
  return true;
}
