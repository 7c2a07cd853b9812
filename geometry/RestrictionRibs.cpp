/*
 * Forces given segments, the restriction ribs, into a finished triangulation as sides that later
 * flips leave alone, and passes their two tags on as colours. AddRestrictionRibs walks the mesh
 * along a rib, gathers the points where the rib must be cut, splits earlier ribs it crosses, and
 * has InsertRRib carve in the legs. InsertRRib takes out the crossed triangles and fills the gap
 * with the same objects. Colours come last, through SetRestrRibInfo. A mesh state that does not
 * fit is reported by throwing a string constant.
 */
#include <iterator>

#include "Triangulation.h"

namespace {

const char* const kInsertError = "Error! CTriangulation::InsertRRib: Cannot insert restriction rib.";
const char* const kInsertError1 = "Error! CTriangulation::InsertRRib() (1)";
const char* const kInsertError2 = "Error! CTriangulation::InsertRRib() (2)";
const char* const kAddError[9] = {
    "Error! CTriangulation::AddRestrictionRibs: (0)", "Error! CTriangulation::AddRestrictionRibs: (1)",
    "Error! CTriangulation::AddRestrictionRibs: (2)", "Error! CTriangulation::AddRestrictionRibs: (3)",
    "Error! CTriangulation::AddRestrictionRibs: (4)", "Error! CTriangulation::AddRestrictionRibs: (5)",
    "Error! CTriangulation::AddRestrictionRibs: (6)", nullptr,
    "Error! CTriangulation::AddRestrictionRibs: (8)"};

// A triangle that holds no colour takes the candidate; two different
// colours meeting on one triangle make 0.
void MergeColor(CTriangle* t, unsigned char candidate) {
  if (t->color == kUncoloured)
    t->color = candidate;
  else if (t->color != candidate)
    t->color = 0;
}

// Marks side s of t and the same side of the triangle across it.
void MarkSide(CTriangle* t, int s) {
  // Both triangles at a side carry their own mark, and RebuildTriangles refuses a flip when either
  // is set.
  t->restricted[s] = 1;
  int across = -1;
  CMyPoint* a = t->vertices[s].p;
  CMyPoint* b = t->vertices[Mod3(s + 1)].p;
  if (CTriangle* u = t->FindTriangle(a, b, &across))
    if (across >= 0) u->restricted[across] = 1;
}

// The side k of t that the segment a->b leaves through: its first end on
// the right or on the line, its second on the left or on the line.
struct Crossing {
  int side = -1;
  int s1 = 0, s2 = 0;
};

// Triangles run counter-clockwise, so the side the segment leaves by runs from its right to its
// left. For a (0, 0) and b (4, 0), the side (2, -1) to (2, 1) gives s1 = -1 and s2 = 1 and
// matches; the side (-2, 1) to (-2, -1) of a triangle behind a gives 1 and -1 and does not.
Crossing CrossedSide(CTriangle* t, const CMyPoint* a, const CMyPoint* b, int k, bool strict) {
  Crossing c;
  c.s1 = ConvexTest(a, b, t->vertices[k].p);
  c.s2 = ConvexTest(a, b, t->vertices[Mod3(k + 1)].p);
  if (c.s1 <= 0 && c.s2 >= 0 && !(strict && c.s1 == 0 && c.s2 == 0)) c.side = k;
  return c;
}

}  // namespace

// Fails when p1-p2 is not a side of the mesh, so the rib has to be inserted first. The left
// triangle takes tagB and the right one tagA; the order of the ends therefore matters. The
// kPointRibEnd mark makes DeleteTriangulationVertex refuse both points.
bool CTriangulation::SetRestrRibInfo(CMyPoint* p1, CMyPoint* p2, unsigned char tagA, unsigned char tagB) {
  int s = 0;
  CTriangle* t = FindTriangle(p1, p2, &s);
  if (!t) return false;
  int su = -1;
  CTriangle* u = t->FindTriangle(p1, p2, &su);
  t->restricted[s] = 1;
  if (u && su >= 0) u->restricted[su] = 1;
  // t lies on the left of p1->p2 when its side runs from p1.
  bool leftOf = t->vertices[s].p == p1;
  MergeColor(t, leftOf ? tagB : tagA);
  if (u) MergeColor(u, leftOf ? tagA : tagB);
  p1->flags |= kPointRibEnd;
  p2->flags |= kPointRibEnd;
  return true;
}

// A point on the outline of the ear counts as inside, because a zero turn passes the tests.
// Multiplying by turn lets the same tests serve clockwise chains, where turn is -1. Corners are
// skipped by identity, which also covers a ring that holds its first point twice.
bool CTriangulation::EarIsEmpty(const TChain& chain, const CMyPoint* a, const CMyPoint* b, const CMyPoint* c,
                                int turn) {
  for (const PMyPoint& q : chain) {
    if (q.p == a || q.p == b || q.p == c) continue;
    if (turn * ::ConvexTest(a, b, q.p) >= 0 && turn * ::ConvexTest(b, c, q.p) >= 0 && turn * ::ConvexTest(c, a, q.p) >= 0)
      return false;
  }
  return true;
}

// When the walk meets a vertex or a restricted side, the result is false with the mesh unchanged,
// since no triangle is detached before the walk has ended.
bool CTriangulation::InsertRRib(CMyPoint* a, CMyPoint* b) {
  int s = 0;
  if (CTriangle* t = FindTriangle(a, b, &s)) {
    MarkSide(t, s);
    return true;
  }

  // The triangle at a whose far side the segment crosses.
  CTriangle* t = nullptr;
  Crossing first;
  for (CTriangle* candidate : a->triangles) {
    for (int k = 0; k < 3 && !t; ++k) {
      if (candidate->vertices[k].p == a || candidate->vertices[Mod3(k + 1)].p == a) continue;
      Crossing c = CrossedSide(candidate, a, b, k, true);
      if (c.side >= 0) {
        t = candidate;
        first = c;
      }
    }
    if (t) break;
  }
  if (!t) return false;
  if (first.s1 == 0 || first.s2 == 0) return false;  // through a vertex

  // Walk to b, collecting the crossed triangles and the two chains.
  std::vector<CTriangle*> cavity;
  TChain right, left;
  for (int steps = 0; !t->HasVertex(b); ++steps) {
    Crossing exit;
    for (int k = 0; k < 3 && exit.side < 0; ++k) exit = CrossedSide(t, a, b, k, true);
    if (exit.side < 0 || steps > triangleCount) throw kInsertError;
    if (exit.s1 == 0 || exit.s2 == 0 || t->restricted[exit.side]) return false;
    cavity.push_back(t);
    CMyPoint* r = t->vertices[exit.side].p;
    CMyPoint* l = t->vertices[Mod3(exit.side + 1)].p;
    // Successive crossed sides share one end, which would otherwise enter its chain twice.
    if (right.empty() || right.back().p != r) right.push_back(r);
    if (left.empty() || left.back().p != l) left.push_back(l);
    // Neighbours are indexed by the vertex opposite the side, so the triangle across side 1 stands
    // in slot 0.
    t = t->neighbours[Mod3(exit.side + 2)];
    if (!t) throw kInsertError;
  }
  cavity.push_back(t);

  TSideList saved;
  // Once detached, these triangles are out of reach of FindTriangle, which then returns only
  // triangles outside the cavity or already rebuilt. Restricted sides are kept as point pairs
  // because side numbers change with the vertices.
  for (CTriangle* x : cavity) {
    x->DetachFromPoints();
    x->flags |= kTriangleCut;
    SaveRestrictedSides(x, saved);
  }
  right.push_front(a);
  right.push_back(b);
  left.push_front(a);
  left.push_back(b);

  // Ear clipping of each polygon, reusing the cavity's triangles in order.
  size_t reuse = 0;
  // Each chain point between a and b costs one ear: two crossed triangles leave one such point on
  // each side and are used up by two ears. The right chain is convex where it turns left (1), the
  // left chain where it turns right (-1). A chain is finished when two points remain; a pass
  // without a cut gives up.
  auto clip = [&](TChain& chain, int turn) {
    for (;;) {
      bool cut = false;
      TChain::iterator w0 = chain.begin();
      for (;;) {
        if (chain.size() < 3) return true;
        TChain::iterator w1 = std::next(w0);
        if (w1 == chain.end() || std::next(w1) == chain.end()) break;
        TChain::iterator w2 = std::next(w1);
        CMyPoint* p0 = w0->p;
        CMyPoint* p1 = w1->p;
        CMyPoint* p2 = w2->p;
        if (ConvexTest(p0, p1, p2) != turn || !EarIsEmpty(chain, p0, p1, p2, turn)) {
          ++w0;
          continue;
        }
        if (reuse >= cavity.size()) return false;
        CTriangle* x = cavity[reuse++];
        x->SetNeighbours(nullptr, nullptr, nullptr);
        PMyPoint tip = *w1;  // alive until x holds it
        chain.erase(w1);
        int side = 0;
        // x is not attached yet, so the search cannot return x itself. The new diagonal p0-p2 gets
        // its link when a later ear is built on it.
        if (CTriangle* y = FindTriangle(p0, p1, &side)) {
          if (y->flags & kTriangleCut) return false;
          y->neighbours[Mod3(side + 2)] = x;
          x->neighbours[turn > 0 ? 2 : 1] = y;
        }
        if (CTriangle* z = FindTriangle(p1, p2, &side)) {
          if (z->flags & kTriangleCut) return false;
          z->neighbours[Mod3(side + 2)] = x;
          x->neighbours[0] = z;
        }
        if (turn > 0)
          x->SetVertices(p0, p1, p2);
        else
          x->SetVertices(p0, p2, p1);
        x->AttachToPoints();
        x->flags &= ~kTriangleCut;
        cut = true;
      }
      if (!cut) return false;
    }
  };
  if (!clip(right, 1) || !clip(left, -1)) return false;

  // Join the two polygons along a-b.
  CTriangle* t1 = FindTriangle(a, b, &s);
  CTriangle* t2 = nullptr;
  for (CTriangle* other : a->triangles)
    if (other != t1 && other->HasVertex(b)) {
      t2 = other;
      break;
    }
  if (!t1 || !t2) return false;
  // The last ear of either chain has p0 = a and p2 = b, so a is vertex 0 in both triangles. The
  // side a-b is then side 0 on the left and side 2 on the right, with its neighbour in slot 2 or
  // 1.
  if (t1->vertices[s].p == a) {
    t1->neighbours[2] = t2;
    t2->neighbours[1] = t1;
  } else {
    t1->neighbours[1] = t2;
    t2->neighbours[2] = t1;
  }
  t1->restricted[s] = 1;
  int s3 = -1;
  CTriangle* t3 = t1->FindTriangle(a, b, &s3);
  if (!t3 || s3 < 0) throw kInsertError1;
  t3->restricted[s3] = 1;
  RestoreSides(saved, kInsertError2);
  return true;
}

// The order for a rib is fixed: walk, break the crossed sides, reinsert the pieces of earlier
// ribs, insert the legs of the chain. Failures throw, so the return value is always true.
bool CTriangulation::AddRestrictionRibs(std::deque<PRib> ribs, CPointsStorage& storage) {
  std::deque<PRib> done, pieces;
  TChain chain;
  struct PendingBreak {
    PMyPoint ip, e0, e1;
  };
  std::vector<PendingBreak> breaks;

  while (!ribs.empty()) {
    PRib R = ribs.front();
    ribs.pop_front();
    CMyPoint* a0 = R->p1.p;
    CMyPoint* b = R->p2.p;
    PMyPoint A = R->p1;
    chain.clear();
    pieces.clear();
    breaks.clear();

    int s = 0;
    if (CTriangle* t = FindTriangle(a0, b, &s)) {
      MarkSide(t, s);
      done.push_back(R);
      continue;
    }

    chain.push_back(A);
    bool reached = false;
    for (int searches = 0; !reached; ++searches) {
      if (searches > triangleCount) throw kAddError[0];
      // The side around A that the rib leaves through.
      CTriangle* T = nullptr;
      Crossing side;
      for (CTriangle* candidate : A->triangles) {
        for (int k = 0; k < 3 && !T; ++k) {
          if (candidate->vertices[k] == A || candidate->vertices[Mod3(k + 1)] == A) continue;
          // The test keeps to the whole line a0-b even after A has moved on.
          Crossing c = CrossedSide(candidate, a0, b, k, false);
          if (c.side >= 0) {
            T = candidate;
            side = c;
          }
        }
        if (T) break;
      }
      if (!T) throw kAddError[0];

      for (int steps = 0;; ++steps) {
        int k = side.side;
        if (side.s1 == 0 || side.s2 == 0) {
          // Through a vertex: the search starts again from it.
          A = T->vertices[side.s1 == 0 ? k : Mod3(k + 1)];
          if (T->HasVertex(b)) {
            reached = true;
          } else {
            chain.push_back(A);
          }
          break;
        }
        if (T->restricted[k]) {
          // Through an earlier rib: both are split at the crossing.
          PMyPoint e0 = T->vertices[k], e1 = T->vertices[Mod3(k + 1)];
          PRib r0 = e0->FindRRib(e1.p);
          if (!r0) throw kAddError[1];
          PMyPoint ip = R->Intersection(r0.p);
          if (!ip) throw kAddError[2];
          ip = storage.Add(ip);
          PRib r1 = r0->Break(ip);
          if (r0->IsCorrect()) pieces.push_back(r0);
          if (r1->IsCorrect()) pieces.push_back(r1);
          // The break waits for the end of the walk, because BreakRib rewrites the triangle the
          // walk stands in. When the store returns e0 or e1 for the crossing, there is no side to
          // split.
          if (ip != e0 && ip != e1) breaks.push_back({ip, e0, e1});
          if (chain.back() != ip) chain.push_back(ip);
          T->restricted[k] = 0;
          int across = -1;
          if (CTriangle* u = T->FindTriangle(e0.p, e1.p, &across))
            if (across >= 0) u->restricted[across] = 0;
        }
        int entry = -1;
        CTriangle* T2 = T->FindTriangle(T->vertices[k].p, T->vertices[Mod3(k + 1)].p, &entry);
        if (!T2 || entry < 0) throw kAddError[3];
        Crossing next;
        for (int j = 1; j <= 2 && next.side < 0; ++j) next = CrossedSide(T2, a0, b, Mod3(entry + j), false);
        if (next.side < 0 || steps > triangleCount) throw kAddError[4];
        T = T2;
        side = next;
        if (T->HasVertex(b)) {
          reached = true;
          break;
        }
      }
    }

    for (const PendingBreak& pending : breaks)
      if (!BreakRib(pending.ip.p, pending.e0.p, pending.e1.p)) throw kAddError[5];
    for (const PRib& r : pieces) {
      if (r->IsCorrect() && !InsertRRib(r->p1.p, r->p2.p)) throw kAddError[6];
      done.push_back(r);
    }
    // b is added here and not in the walk, so it enters the chain once whichever way the walk
    // ended.
    chain.push_back(R->p2);
    for (TChain::iterator x = chain.begin(), y = std::next(x); y != chain.end(); x = y++) {
      if (!InsertRRib(x->p, y->p)) throw kAddError[8];
      done.push_back(PRib(new CRib(*x, *y, R->tagA, R->tagB)));
    }
  }

  // InsertRRib reshapes triangles without touching their colour, so colouring has to wait until
  // the last leg is in.
  for (const PRib& r : done)
    if (r->IsCorrect()) SetRestrRibInfo(r->p1.p, r->p2.p, r->tagA, r->tagB);
  return true;
}
