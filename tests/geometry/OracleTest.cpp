// The triangulation against an independent library: the Delaunay edges of
// points in general position, the constrained edges after the ribs are in,
// and vertex removal against a triangulation made afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "CgalOracle.h"
#include "MeshChecks.h"
#include "Triangulation.h"

using namespace testing_geometry;

namespace {

// A frame's corners and its points, indexed as the oracle sees them.
struct TCase {
  TFramePoints frame;
  std::vector<TOraclePoint> points;
  // The key is the point's address, so an id holds only while frame.storage keeps that point.
  std::map<const CMyPoint*, int> index;
  // Ids follow storage order, so points[i] is the i-th stored point. A point stored after the
  // constructor has no id, and Of() and Edges() then throw from at().
  TCase(float w, float h, const std::vector<std::pair<float, float>>& inner) : frame(w, h) {
    for (auto xy : inner) frame.Add(xy.first, xy.second);
    for (const PMyPoint& p : frame.storage.points) {
      index[p.p] = static_cast<int>(points.size());
      points.push_back({p->x, p->y});
    }
  }
  // Add() serves as the lookup here: for coordinates already stored it hands back the stored
  // point.
  int Of(float x, float y) { return index.at(frame.Add(x, y).p); }
  // Each side becomes an index pair with the smaller id first, so a side met from both its
  // triangles, in either direction, counts once and compares equal to the oracle's pair.
  std::set<TOracleEdge> Edges(CTriangulation& mesh, bool restrictedOnly = false) {
    std::set<TOracleEdge> edges;
    for (const TSide& s : SidesOf(LiveTriangles(mesh), restrictedOnly)) {
      int a = index.at(s.first), b = index.at(s.second);
      edges.emplace(std::min(a, b), std::max(a, b));
    }
    return edges;
  }
};


// The four frame corners lie on one circle, but any inner point is inside that circle, so the tie
// does not make the expected edges ambiguous.
TEST(OracleTest, IncrementalAndSweepBuildsGiveTheDelaunayEdges) {
  for (unsigned seed : {41u, 42u, 43u, 44u, 45u}) {
    TCase c(300, 200, RandomPoints(seed, 400, 300, 200, false));
    const std::set<TOracleEdge> expected = CgalDelaunayEdges(c.points);
    CTriangulation incremental(c.frame.storage);
    ASSERT_TRUE(incremental.BuildDelone2(c.frame.corners));
    EXPECT_EQ(c.Edges(incremental), expected) << seed;
  }
  for (unsigned seed : {46u, 47u}) {
    TCase c(300, 200, RandomPoints(seed, 300, 300, 200, false));
    // The sweep gets no corners. They are in the storage like the other points, so its hull is
    // still the frame.
    CTriangulation sweep(c.frame.storage);
    ASSERT_TRUE(sweep.BuildDelone());
    EXPECT_EQ(c.Edges(sweep), CgalDelaunayEdges(c.points)) << seed;
  }
}

TEST(OracleTest, RibsBecomeTheConstrainedEdges) {
  // A star-shaped polygon round the middle, and loose segments outside it
  // that it does not cross, through points of a general cloud.
  for (unsigned seed : {51u, 52u, 53u}) {
    std::mt19937 random(seed);
    // Radii of 30 to 70 round (150,100) keep the polygon within x 80 to 220 and y 30 to 170,
    // inside the frame.
    std::uniform_real_distribution<float> radius(30, 70);
    std::vector<std::pair<float, float>> inner = RandomPoints(seed, 150, 300, 200, false), outline;
    const int corners = 17;
    for (int i = 0; i < corners; ++i) {
      // The angle only grows and stops one step short of a full turn, so the outline does not
      // cross itself and no corner is repeated.
      float angle = 6.2831853f * i / corners, r = radius(random);
      outline.emplace_back(150 + r * std::cos(angle), 100 + r * std::sin(angle));
    }
    // Read in pairs. The segments stay at least 108 from the middle, beyond the largest radius of
    // 70.
    const std::vector<std::pair<float, float>> loose = {{10, 10}, {60, 40}, {250, 20}, {290, 180}, {20, 190}, {40, 120}};
    inner.insert(inner.end(), outline.begin(), outline.end());
    inner.insert(inner.end(), loose.begin(), loose.end());
    TCase c(300, 200, inner);
    std::vector<TOracleEdge> segments;
    std::deque<PRib> ribs;
    // Records each segment twice, as ids for the oracle and as a rib for the mesh. Both ends must
    // already be in the case.
    auto rib = [&](std::pair<float, float> a, std::pair<float, float> b) {
      segments.emplace_back(c.Of(a.first, a.second), c.Of(b.first, b.second));
      ribs.push_back(PRib(new CRib(c.frame.Add(a.first, a.second), c.frame.Add(b.first, b.second), 0, 255)));
    };
    // The modulo closes the polygon: the last rib joins outline[16] to outline[0].
    for (int i = 0; i < corners; ++i) rib(outline[i], outline[(i + 1) % corners]);
    for (size_t i = 0; i < loose.size(); i += 2) rib(loose[i], loose[i + 1]);

    CTriangulation mesh(c.frame.storage);
    ASSERT_TRUE(mesh.BuildDelone2(c.frame.corners));
    ASSERT_TRUE(mesh.AddRestrictionRibs(ribs, c.frame.storage));
    // A crossing would store a new point without an id, so this has to hold before Edges() is
    // called.
    ASSERT_EQ(c.frame.storage.size(), c.points.size()) << "no rib crosses another";
    EXPECT_TRUE(IsSoundMesh(LiveTriangles(mesh)));
    EXPECT_EQ(c.Edges(mesh, true), CgalConstrainedEdges(c.points, segments)) << seed;
    for (const PMyPoint& p : c.frame.storage.points)
      while (!p->ribs.empty()) {
        // The local handle keeps the rib alive while detaching takes it off the list being
        // emptied.
        PRib attached = p->ribs.front();
        attached->DetachFromPoints();
      }
  }
}

TEST(OracleTest, RemovingVerticesLeavesTheDelaunayMeshOfTheRest) {
  for (unsigned seed : {61u, 62u, 63u}) {
    const std::vector<std::pair<float, float>> cloud = RandomPoints(seed, 200, 300, 200, false);
    TCase all(300, 200, cloud);
    CTriangulation mesh(all.frame.storage);
    ASSERT_TRUE(mesh.BuildDelone2(all.frame.corners));
    std::vector<std::pair<float, float>> kept;
    for (size_t i = 0; i < cloud.size(); ++i) {
      // Drops indices 0, 3, ... 198: 67 points go and 133 stay.
      if (i % 3 == 0) {
        try {
          ASSERT_TRUE(mesh.DeleteTriangulationVertex(all.frame.Add(cloud[i].first, cloud[i].second).p)) << i;
          // The hole is clipped, not flipped: the sweep pass brings the mesh
          // back to Delaunay.
          ASSERT_TRUE(mesh.BuildDelone());
        } catch (const char* text) {
          FAIL() << text << " at " << i;
        }
      } else {
        kept.push_back(cloud[i]);
      }
    }
    ASSERT_TRUE(IsSoundMesh(LiveTriangles(mesh)));
    ASSERT_TRUE(TilesTheFrame(LiveTriangles(mesh), 300, 200));
    TCase rest(300, 200, kept);
    CTriangulation fresh(rest.frame.storage);
    ASSERT_TRUE(fresh.BuildDelone2(rest.frame.corners));
    // The two meshes have separate point objects, so they are compared by coordinates. The next
    // check ties the fresh mesh, and through it this one, to the oracle.
    EXPECT_EQ(SideGeometry(LiveTriangles(mesh)), SideGeometry(LiveTriangles(fresh))) << seed;
    EXPECT_EQ(rest.Edges(fresh), CgalDelaunayEdges(rest.points)) << seed;
  }
}

}  // namespace
