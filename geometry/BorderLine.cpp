/*
 * Reduces a traced pixel outline to a few nodes and, if asked, puts evenly spaced points between
 * them. Approximate drives the work: it has corners and extremes marked, replaces the staircase by
 * midpoints, splits spans where they stray furthest from their chord, and drops whatever is not a
 * node. The steps communicate through flag bits on the points, which list entries share by
 * pointer, so the order of marking, clearing and removing matters. A closed line normally holds
 * its starting place twice, at the front and at the back, and many steps treat it separately for
 * that reason.
 */
#include "BorderLine.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {

bool IsNode(const PMyPoint& p) { return (p->flags & kPointNode) != 0; }
bool IsExtreme(const PMyPoint& p) { return (p->flags & kPointExtreme) != 0; }

// Zero stays 0, so the half-pixel shift in PrepareCheckAngle moves a node along its run and not
// sideways.
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

// ---- CBaseLine -----------------------------------------------------------------

PMyPoint CBaseLine::GetFirst() {
  forward = 1;
  if (pointList.empty()) return PMyPoint();
  cursor = pointList.begin();
  return *cursor;
}

// Starts a backward walk. Here cursor holds the point to be returned next, whereas after GetFirst
// it holds the one already returned; end() means nothing is left. GetNext depends on this
// difference.
PMyPoint CBaseLine::GetLast() {
  forward = 0;
  if (pointList.empty()) return PMyPoint();
  TPosition last = std::prev(pointList.end());
  cursor = last == pointList.begin() ? pointList.end() : std::prev(last);
  return *last;
}

PMyPoint CBaseLine::GetNext() {
  if (forward) {
    // Once at the end the cursor stays there, so further calls keep returning a null pointer.
    if (cursor == pointList.end()) return PMyPoint();
    ++cursor;
    if (cursor == pointList.end()) return PMyPoint();
    return *cursor;
  }
  if (cursor == pointList.end()) return PMyPoint();
  PMyPoint p = *cursor;
  cursor = cursor == pointList.begin() ? pointList.end() : std::prev(cursor);
  return p;
}

void CBaseLine::PushBack(PMyPoint p) {
  if (!pointList.empty()) {
    // Meeting the front closes the line, yet the point is still appended unless it also repeats
    // the back. That is how a loop comes to hold its starting place at both ends.
    if (SamePlace(*p, *pointList.front())) closed = 1;
    if (SamePlace(*p, *pointList.back())) return;
  }
  pointList.push_back(p);
}

void CBaseLine::PushFront(PMyPoint p) {
  if (!pointList.empty()) {
    if (SamePlace(*p, *pointList.back())) closed = 1;
    if (SamePlace(*p, *pointList.front())) return;
  }
  pointList.push_front(p);
}

void CBaseLine::MarkAllPoints(uint32_t mask) {
  for (PMyPoint& p : pointList) p->flags |= mask;
}

void CBaseLine::UnMarkAllPoints(uint32_t mask) {
  for (PMyPoint& p : pointList) p->flags &= ~mask;
}

// Measures the points from first up to, but not including, last against the chord between the two.
// Both must be real entries, since last is dereferenced. If nothing lies off the chord, where
// receives end(); if first equals last, where is not written, so callers preset it.
double CBaseLine::FindMaxDeviation(TPosition first, TPosition last, TPosition* where) {
  if (first == last) return 0;
  CMathLine chord(*first, *last, 0.01f);
  double largest = 0;
  TPosition result = pointList.end();  // no entry
  for (TPosition it = first; it != last; ++it) {
    double d = std::fabs(chord.CalcDistance(*it));
    if (d > largest) {
      largest = d;
      result = it;
    }
  }
  if (where) *where = result;
  return largest;
}

// ---- CBorderLine -----------------------------------------------------------------

void CBorderLine::ClearInnerFlags(uint32_t mask) {
  if (pointList.empty()) return;
  // On a loop the ends are ordinary points and lose the flags too; an open line keeps them on its
  // first and last point.
  if (closed) {
    UnMarkAllPoints(mask);
    return;
  }
  TPosition last = std::prev(pointList.end());
  for (TPosition it = pointList.begin(); it != pointList.end(); ++it)
    if (it != pointList.begin() && it != last) (*it)->flags &= ~mask;
}

// Judges the turn at the second of three successive points by the lengths of the runs on either
// side. Returns false when fewer than three points remain, which ends the caller's loop.
bool CBorderLine::PrepareCheckAngle(TPosition it, CPointsStorage& points) {
  if (it == pointList.end()) return false;
  TPosition i2 = std::next(it);
  if (i2 == pointList.end()) return false;
  TPosition i3 = std::next(i2);
  if (i3 == pointList.end()) return false;
  const CMyPoint& p1 = **it;
  CMyPoint& p2 = **i2;
  const CMyPoint& p3 = **i3;
  float d1x = p2.x - p1.x, d1y = p2.y - p1.y;
  float d2x = p3.x - p2.x, d2y = p3.y - p2.y;
  float ax1 = std::fabs(d1x), ay1 = std::fabs(d1y);
  float ax2 = std::fabs(d2x), ay2 = std::fabs(d2y);

  // A turn between two long runs, or between two runs of exactly 2, is a
  // corner; where a run of 2 meets a longer one the node goes half a pixel
  // onto the longer run; one-pixel staircases make no node.
  if (ax1 > 2 && ay2 > 2) {
    p2.flags |= kPointNode;
  } else if ((ay1 > 2 && ax2 > 2) || (ay1 == 2 && ax2 == 2)) {
    p2.flags |= kPointNode;
  } else if (ax1 == 2 && ay2 == 2) {
    p2.flags |= kPointNode;
  } else if ((ax2 == 2 && ay1 > 2) || (ay2 == 2 && ax1 > 2)) {
    // Goes in before the corner: for (0, 0), (5, 0), (5, 2) the node is (4.5, 0). The walk visits
    // it next, but a first run of half a pixel matches none of the cases.
    PMyPoint node(new CMyPoint(p2.x - 0.5f * Sign(d1x), p2.y - 0.5f * Sign(d1y), -10));
    node->flags |= kPointNode;
    pointList.insert(i2, points.Add(node));
  } else if ((ay1 == 2 && ax2 > 2) || (ax1 == 2 && ay2 > 2)) {
    // Goes in after the corner: for (0, 0), (0, 2), (5, 2) the node is (0.5, 2).
    PMyPoint node(new CMyPoint(p2.x + 0.5f * Sign(d2x), p2.y + 0.5f * Sign(d2y), -10));
    node->flags |= kPointNode;
    pointList.insert(i3, points.Add(node));
  }
  return true;
}

bool CBorderLine::PrepareCheckMinmax(TPosition it, CPointsStorage& points) {
  if (it == pointList.end()) return false;
  const CMyPoint& p1 = **it;
  if (IsExtreme(*it)) return true;
  TPosition b = std::next(it);
  if (b == pointList.end()) return false;
  // Steps over a midpoint inserted on the previous pass, so that the test still compares the
  // outline's own points.
  if (IsExtreme(*b)) {
    b = std::next(b);
    if (b == pointList.end()) return false;
  }
  TPosition c = std::next(b);
  if (c == pointList.end()) return false;
  TPosition d = std::next(c);
  if (d == pointList.end()) return false;
  const CMyPoint& p2 = **b;
  const CMyPoint& p3 = **c;
  // A run with corners at both ends is already held in place and gets no midpoint.
  if (IsNode(*b) && IsNode(*c)) return true;
  const CMyPoint& p4 = **d;

  // The run from P2 to P3 is a local extreme of the line in x or in y.
  if ((p2.x - p1.x) * (p3.x - p4.x) > 0 || (p2.y - p1.y) * (p3.y - p4.y) > 0) {
    PMyPoint middle;
    if (p3.x == p2.x) {
      // If P2 and P3 coincide there is no run, and middle stays null.
      if (p3.y != p2.y) middle = PMyPoint(new CMyPoint(p2.x, p2.y + (p3.y - p2.y) * 0.5f, -10));
    } else {
      middle = PMyPoint(new CMyPoint(p2.x + (p3.x - p2.x) * 0.5f, p2.y, -10));
    }
    if (middle) {
      middle->flags |= kPointNode | kPointExtreme;
      pointList.insert(c, points.Add(middle));
    }
  }
  return true;
}

int CBorderLine::PrepareLineToTrace(CPointsStorage& points) {
  if (pointList.size() < 3) return -1;
  ClearInnerFlags(kPointNode | kPointExtreme | kPointDeleted);

  // A closed line is extended by one neighbour on each side so that the
  // checks see across its closing point.
  if (closed) {
    // Both neighbours are fetched before either is pushed, because a push at the front would
    // change which entry is second. The extra entries point to the same points, so flags set
    // through them reach the line itself.
    PMyPoint secondToLast = *std::prev(pointList.end(), 2);
    PMyPoint second = *std::next(pointList.begin());
    pointList.push_front(secondToLast);
    pointList.push_back(second);
  }

  TPosition it = pointList.begin();
  // Skips the triple centred on the first point; the one centred on the last judges the same turn,
  // which would otherwise be handled twice.
  if (closed) ++it;
  while (PrepareCheckAngle(it, points)) ++it;

  for (it = pointList.begin(); it != pointList.end(); ++it)
    if (!PrepareCheckMinmax(it, points)) break;

  if (closed) {
    pointList.pop_front();
    pointList.pop_back();
  }

  TPosition from = pointList.begin();
  // The front and back of a loop share one place, so counting starts at the second entry to avoid
  // counting it twice.
  if (closed) ++from;
  int nodes = 0;
  for (it = from; it != pointList.end(); ++it)
    if (IsNode(*it)) ++nodes;
  if (!closed || nodes >= 2) return 0;

  // A loop without corners keeps its leftmost and rightmost points.
  TPosition largest = pointList.begin(), smallest = pointList.begin();
  for (it = pointList.begin(); it != pointList.end(); ++it) {
    // Strict comparisons keep the first of several points with equal x.
    if ((*it)->x > (*largest)->x) largest = it;
    if ((*it)->x < (*smallest)->x) smallest = it;
  }
  (*largest)->flags |= kPointNode;
  (*smallest)->flags |= kPointNode;
  return 0;
}

void CBorderLine::Approximate(CPointsStorage& points, float tolerance, int step) {
  if (pointList.size() < 3) return;
  PrepareLineToTrace(points);

  // Turn a loop so that it starts at a node and still ends with its first
  // point. PrepareLineToTrace leaves at least one node on a loop; the bound
  // only guards against a loop without any.
  if (closed) {
    for (size_t turns = pointList.size(); turns > 0 && !IsNode(pointList.front()); --turns) {
      // Drops the old closing duplicate's partner and repeats the new front at the back: A B C A
      // becomes B C A B.
      pointList.pop_front();
      pointList.push_back(pointList.front());
    }
  }

  // Replace the staircase by the midpoints of its steps.
  for (TPosition a = pointList.begin(); a != pointList.end();) {
    // b is taken before the insertion, so the walk goes on from the old neighbour and makes no
    // midpoints of midpoints.
    TPosition b = std::next(a);
    if (b == pointList.end()) break;
    if (!IsExtreme(*a) && !IsExtreme(*b)) {
      pointList.insert(b, points.Add(MiddlePoint(*a, *b)));
      // Marked rather than erased, because the same point is still needed for the midpoint with
      // its other neighbour.
      if (!IsNode(*a)) (*a)->flags |= kPointDeleted;
      if (!IsNode(*b)) (*b)->flags |= kPointDeleted;
    }
    a = b;
  }
  pointList.remove_if(PIsPointDeleted());
  if (pointList.empty()) return;

  // The corner marks have done their work of keeping points through the removal. From here on a
  // node means a point that the final line keeps.
  ClearInnerFlags(kPointNode | kPointExtreme | kPointDeleted);
  if (closed) {
    pointList.front()->flags |= kPointNode;
    // With its ends at one place a loop offers no chord to measure against; a node just before the
    // end gives the long span two separate ends.
    if (pointList.size() >= 2) (*std::prev(pointList.end(), 2))->flags |= kPointNode;
  }

  // Split at the point of largest deviation, with an explicit stack.
  std::vector<IterPair> stack;
  TPosition previous = pointList.begin();
  for (TPosition it = std::next(pointList.begin()); it != pointList.end(); ++it) {
    if (IsNode(*it)) {
      // Neighbouring spans share their node, so the kept points join up without gaps.
      stack.emplace_back(previous, it);
      previous = it;
    }
  }
  // Half a pixel is taken off the tolerance: 2 gives 1.5, and anything up to 0.5 gives 0.
  float threshold = tolerance - 0.5f;
  if (threshold < 0) threshold = 0;
  while (!stack.empty()) {
    IterPair span = stack.back();
    stack.pop_back();
    // Preset to end() because FindMaxDeviation may leave it alone. With a threshold of 0 even d =
    // 0 passes the comparison below, and end() is then what prevents a split at no point.
    TPosition w = pointList.end();
    double d = FindMaxDeviation(span.first, span.second, &w);
    if (d >= threshold && w != pointList.end()) {
      (*w)->flags |= kPointNode;
      stack.emplace_back(span.first, w);
      stack.emplace_back(w, span.second);
    }
  }
  pointList.remove_if([](const PMyPoint& p) { return !IsNode(p); });

  // A triangle takes four entries with its closing point, so smaller loops get no extra points.
  // Steps of 0 and below -1 pass here but are turned away by InsertPoints.
  if (step != -1 && (!closed || pointList.size() >= 4)) InsertPoints(step, points);
}

void CBorderLine::InsertPoints(int step, CPointsStorage& points) {
  if (step < 1) return;
  for (TPosition a = pointList.begin(); a != pointList.end();) {
    TPosition b = std::next(a);
    if (b == pointList.end()) break;
    // n new points make n + 1 equal pieces, each shorter than step: a horizontal run of 10 with
    // step 4 gives n = 2 and points at one and two thirds.
    float n = std::floor(ManhattanDistance(*a, *b) / step);
    if (n > 0) {
      const CMyPoint& pa = **a;
      const CMyPoint& pb = **b;
      float f = 1 / (n + 1);
      TPosition before = b;
      // Counting down and inserting each point before the previous one leaves them in order from a
      // to b.
      for (int i = static_cast<int>(n); i >= 1; --i) {
        PMyPoint p = points.Add(
            PMyPoint(new CMyPoint(pa.x + i * f * (pb.x - pa.x), pa.y + i * f * (pb.y - pa.y), -10)));
        p->flags |= kPointInserted;
        before = pointList.insert(before, p);
      }
    }
    // Moves on to the old neighbour, so the new points are not subdivided in turn.
    a = b;
  }
  UnMarkAllPoints(kPointInserted);
}
