/*
 * Judges a triangle mesh by its links, orientation and coverage, and supplies points to build
 * meshes from. The checks take plain lists of triangle pointers, so they serve a finished run and
 * a live triangulation alike. Side s runs from vertex s to vertex s + 1, while neighbour k lies
 * across from vertex k, and the checks convert between the two numberings. TilesTheFrame
 * dereferences vertices and sums signed areas, so IsSoundMesh, which rejects missing vertices and
 * clockwise triangles, belongs before it.
 */
#include "MeshChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace testing_geometry {

namespace {

// Twice the signed area in double; float inputs make every product exact.
double Cross(const CMyPoint& a, const CMyPoint& b, const CMyPoint& c) {
  // Positive when a, b, c turn counter-clockwise with y up: (0,0), (1,0), (0,1) gives 1.
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

std::string Describe(const CTriangle& t) {
  std::string s = "(";
  for (int v = 0; v < 3; ++v)
    s += (v ? " " : "") + std::to_string(t.vertices[v]->x) + "," + std::to_string(t.vertices[v]->y);
  return s + ")";
}

}  // namespace

// Catches thrown string literals alone; an exception of another type, such as std::bad_alloc,
// passes through to the caller.
std::string Thrown(const std::function<void()>& run) {
  try {
    run();
  } catch (const char* text) {
    return text;
  }
  return "";
}

// Entries of the vector from triangleCount on are not part of the mesh and are left out.
std::vector<CTriangle*> LiveTriangles(CTriangulation& mesh) {
  return std::vector<CTriangle*>(mesh.triangles.begin(), mesh.triangles.begin() + mesh.triangleCount);
}

::testing::AssertionResult IsSoundMesh(const std::vector<CTriangle*>& triangles) {
  std::set<const CTriangle*> live(triangles.begin(), triangles.end());
  // Multisets, so that a triangle entered twice in a point's list shows up as a mismatch.
  std::map<const CMyPoint*, std::multiset<const CTriangle*>> uses;
  for (const CTriangle* t : triangles) {
    for (int v = 0; v < 3; ++v)
      if (!t->vertices[v]) return ::testing::AssertionFailure() << "a triangle without vertex " << v;
    // A triangle of zero area fails here as well.
    if (Cross(*t->vertices[0], *t->vertices[1], *t->vertices[2]) <= 0)
      return ::testing::AssertionFailure() << "not counter-clockwise: " << Describe(*t);
    for (int v = 0; v < 3; ++v) uses[t->vertices[v].p].insert(t);
    for (int k = 0; k < 3; ++k) {
      const CTriangle* n = t->neighbours[k];
      // The side across from vertex k: for k = 0 it runs from vertex 1 to vertex 2.
      const CMyPoint* a = t->vertices[(k + 1) % 3].p;
      const CMyPoint* b = t->vertices[(k + 2) % 3].p;
      if (!n) continue;
      // Has to come before n is dereferenced, since a stale link may point to a triangle that is
      // gone.
      if (!live.count(n)) return ::testing::AssertionFailure() << "a neighbour outside the mesh of " << Describe(*t);
      int back = n->NeighbourIndex(t);
      if (back < 0) return ::testing::AssertionFailure() << "one-way link from " << Describe(*t);
      // The same side seen from the other triangle, run the other way.
      if (n->vertices[(back + 1) % 3].p != b || n->vertices[(back + 2) % 3].p != a)
        return ::testing::AssertionFailure() << "neighbours across different sides: " << Describe(*t) << " "
                                             << Describe(*n);
      // A restriction flag is stored at the vertex where its side starts, hence k + 1 for the side
      // across from vertex k.
      if (t->restricted[(k + 1) % 3] != n->restricted[(back + 1) % 3])
        return ::testing::AssertionFailure() << "restriction flags disagree on a side of " << Describe(*t);
    }
  }
  for (const auto& use : uses) {
    std::multiset<const CTriangle*> listed(use.first->triangles.begin(), use.first->triangles.end());
    if (listed != use.second)
      return ::testing::AssertionFailure() << "the triangle list of (" << use.first->x << "," << use.first->y
                                           << ") holds " << listed.size() << " entries for " << use.second.size()
                                           << " triangles";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TilesTheFrame(const std::vector<CTriangle*>& triangles, double width, double height) {
  double area = 0;
  for (const CTriangle* t : triangles) area += Cross(*t->vertices[0], *t->vertices[1], *t->vertices[2]) / 2;
  if (std::fabs(area - width * height) > 1e-6 * width * height)
    return ::testing::AssertionFailure() << "the areas add up to " << area << " for a frame of " << width * height;
  // The fixed seed repeats the same samples on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> ux(0, width), uy(0, height);
  for (int i = 0; i < 2000; ++i) {
    CMyPoint p(static_cast<float>(ux(random)), static_cast<float>(uy(random)), 0);
    int inside = 0;
    bool onSide = false;
    for (const CTriangle* t : triangles) {
      double c[3];
      for (int k = 0; k < 3; ++k) {
        const CMyPoint& a = *t->vertices[k];
        const CMyPoint& b = *t->vertices[(k + 1) % 3];
        double length = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
        // Dividing by the side's length turns the doubled area into the signed distance of p from
        // the side; the lower bound avoids a division by zero.
        c[k] = Cross(a, b, p) / std::max(length, 1e-12);
      }
      if (std::min({c[0], c[1], c[2]}) > 1e-4) ++inside;
      if (std::min({c[0], c[1], c[2]}) > -1e-4 && std::min({c[0], c[1], c[2]}) <= 1e-4) onSide = true;
    }
    // A count of 0 is a gap and 2 or more an overlap. Samples within 1e-4 of a triangle's border
    // are skipped, as rounding could put them on either side.
    if (!onSide && inside != 1)
      return ::testing::AssertionFailure() << "(" << p.x << "," << p.y << ") lies in " << inside << " triangles";
  }
  return ::testing::AssertionSuccess();
}

std::set<TSide> SidesOf(const std::vector<CTriangle*>& triangles, bool restrictedOnly) {
  std::set<TSide> sides;
  for (const CTriangle* t : triangles)
    for (int s = 0; s < 3; ++s) {
      if (restrictedOnly && !t->restricted[s]) continue;
      const CMyPoint* a = t->vertices[s].p;
      const CMyPoint* b = t->vertices[(s + 1) % 3].p;
      // Two triangles that share a side run it in opposite directions; ordering the ends makes
      // both give one entry.
      sides.insert(a < b ? TSide(a, b) : TSide(b, a));
    }
  return sides;
}

TSideGeometry SideGeometry(const std::vector<CTriangle*>& triangles) {
  TSideGeometry sides;
  for (const TSide& s : SidesOf(triangles)) {
    auto a = std::make_pair(s.first->x, s.first->y), b = std::make_pair(s.second->x, s.second->y);
    // Ordered anew by coordinates, because the address order in SidesOf differs from one store to
    // the next.
    sides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
  }
  return sides;
}

TFramePoints::TFramePoints(float width, float height) {
  const float frame[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  for (const auto& corner : frame) corners.push_back(Add(corner[0], corner[1]));
}

PMyPoint TFramePoints::Add(float x, float y) { return storage.Add(PMyPoint(new CMyPoint(x, y, -10))); }

std::vector<std::pair<float, float>> RandomPoints(unsigned seed, int count, float width, float height, bool grid) {
  std::mt19937 random(seed);
  std::vector<std::pair<float, float>> points;
  if (grid) {
    // Whole numbers from 1 to width - 1 keep off the frame, so width and height must be at least
    // 2. The same point can come up twice.
    std::uniform_int_distribution<int> ux(1, static_cast<int>(width) - 1), uy(1, static_cast<int>(height) - 1);
    for (int i = 0; i < count; ++i) points.emplace_back(static_cast<float>(ux(random)), static_cast<float>(uy(random)));
  } else {
    std::uniform_real_distribution<float> ux(0.5f, width - 0.5f), uy(0.5f, height - 0.5f);
    for (int i = 0; i < count; ++i) points.emplace_back(ux(random), uy(random));
  }
  return points;
}

}  // namespace testing_geometry
