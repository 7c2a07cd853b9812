// Restriction ribs, region colouring, lens improvement, the sweep build and
// vertex removal on small meshes whose answer can be worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "MeshChecks.h"
#include "Triangulation.h"

using namespace testing_geometry;

namespace {

// The direction matters: seen from (x1,y1) to (x2,y2) with y up, tagB belongs to the left and tagA
// to the right. Swapping the ends swaps the sides.
struct TRibSpec {
  float x1, y1, x2, y2;
  unsigned char tagA, tagB;
};

// A frame with the given points, triangulated, and the ribs made between
// the stored points at their ends.
struct TMesh {
  // Must stay declared before mesh. Members are initialised in declaration order, and the mesh
  // initialiser already fills this frame.
  TFramePoints frame;
  CTriangulation mesh;
  std::deque<PRib> ribs;
  // Every point, rib ends included, is stored before the triangulation is built. The ribs are only
  // created here; a test puts them into the mesh with AddRestrictionRibs. The build is checked
  // with EXPECT because a fatal assertion cannot return from a constructor.
  TMesh(float w, float h, const std::vector<std::pair<float, float>>& extra, const std::vector<TRibSpec>& ribSpecs)
      : frame(w, h), mesh(Fill(frame, extra, ribSpecs)) {
    EXPECT_TRUE(mesh.BuildDelone2(frame.corners));
    for (const TRibSpec& r : ribSpecs)
      ribs.push_back(PRib(new CRib(frame.Add(r.x1, r.y1), frame.Add(r.x2, r.y2), r.tagA, r.tagB)));
  }
  ~TMesh() {
    // Ribs and points hold each other; let them go with the test.
    for (const PMyPoint& p : frame.storage.points)
      while (!p->ribs.empty()) {
        // Detaching removes the rib from the list that front() refers to, so a handle of its own
        // keeps the rib alive through the call. The removal is also what ends the loop.
        PRib rib = p->ribs.front();
        rib->DetachFromPoints();
      }
  }
  // Returns the storage so that filling it can happen inside the constructor's initialiser list. A
  // rib end shared by several ribs is passed to Add() more than once and is expected to stay one
  // point.
  static CPointsStorage& Fill(TFramePoints& frame, const std::vector<std::pair<float, float>>& extra,
                              const std::vector<TRibSpec>& ribSpecs) {
    for (auto xy : extra) frame.Add(xy.first, xy.second);
    for (const TRibSpec& r : ribSpecs) {
      frame.Add(r.x1, r.y1);
      frame.Add(r.x2, r.y2);
    }
    return frame.storage;
  }
  // Looks a point up through Add(), so coordinates not yet stored would create a point that is in
  // no triangle. Ask only for points known to be there.
  CMyPoint* At(float x, float y) { return frame.Add(x, y).p; }
  std::vector<CTriangle*> Triangles() { return LiveTriangles(mesh); }
};

// Twice the signed area of the triangle a, b, p: positive when p is left of a->b with y up, zero
// on the line. For (0,0)->(10,10) and p = (0,10) it is 10*10 - 10*0 = 100, so p is on the left.
double Side(float ax, float ay, float bx, float by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Measures to the endless line through the rib, not to the segment, and needs two distinct ends,
// since it divides by the rib's length.
double Distance(const TRibSpec& r, double px, double py) {
  return std::fabs(Side(r.x1, r.y1, r.x2, r.y2, px, py)) / std::hypot(r.x2 - r.x1, r.y2 - r.y1);
}

// The colour each triangle must have after the ribs are in, worked out from
// the input ribs alone: every restricted side lies on one of them, and the
// rib's tag for the triangle's side of it (B on the left, y up) is merged.
::testing::AssertionResult ColoursFollowTheRibs(const std::vector<CTriangle*>& triangles,
                                                const std::vector<TRibSpec>& ribs) {
  for (const CTriangle* t : triangles) {
    // The centroid lies strictly inside the triangle, so it tells clearly which side of a rib the
    // triangle is on, which a vertex lying on the rib could not.
    double cx = 0, cy = 0;
    for (int v = 0; v < 3; ++v) {
      cx += t->vertices[v]->x / 3.0;
      cy += t->vertices[v]->y / 3.0;
    }
    // A triangle with no restricted side keeps this value and must therefore still be uncoloured.
    int expected = kUncoloured;
    for (int s = 0; s < 3; ++s) {
      if (!t->restricted[s]) continue;
      const CMyPoint& a = *t->vertices[s];
      const CMyPoint& b = *t->vertices[(s + 1) % 3];
      const TRibSpec* on = nullptr;
      for (const TRibSpec& r : ribs)
        if (Distance(r, a.x, a.y) < 0.01 && Distance(r, b.x, b.y) < 0.01) on = &r;
      if (!on) return ::testing::AssertionFailure() << "a restricted side on no rib";
      int candidate = Side(on->x1, on->y1, on->x2, on->y2, cx, cy) > 0 ? on->tagB : on->tagA;
      // The first tag is taken as it is, an equal one changes nothing, and a different one gives
      // 0. Tags 20 and 20 give 20, while 20 and 40 give 0.
      expected = expected == kUncoloured ? candidate : (expected == candidate ? expected : 0);
    }
    if (t->color != expected)
      return ::testing::AssertionFailure() << "colour " << int(t->color) << " where the ribs give " << expected
                                           << " at (" << cx << "," << cy << ")";
  }
  return ::testing::AssertionSuccess();
}

bool Joined(CTriangulation& mesh, CMyPoint* a, CMyPoint* b) { return mesh.FindTriangle(a, b) != nullptr; }

// Reads the flag in the one triangle that FindTriangle returns; the flag of the triangle across
// the side is not looked at. A missing side counts as not restricted.
bool Restricted(CTriangulation& mesh, CMyPoint* a, CMyPoint* b) {
  int s = 0;
  CTriangle* t = mesh.FindTriangle(a, b, &s);
  return t && t->restricted[s];
}

// ---- Restriction ribs -------------------------------------------------------------

TEST(RestrictionRibsTest, RibsBecomeRestrictedChainsColouredByTheirTags) {
  // The bare square is split along (0,0)-(10,10), so the first rib finds its side ready and the
  // second has to replace the diagonal. (5,3) is the midpoint of (0,0)-(10,6), which splits that
  // rib in two. The cloud's path is not known beforehand, so its chain is empty and only
  // soundness, tiling and colours are checked.
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> extra;
    std::vector<TRibSpec> ribs;
    std::vector<std::pair<float, float>> chain;  // the restricted path the last rib must become
  } cases[] = {
      {"along an existing side", {}, {{0, 0, 10, 10, 10, 20}}, {{0, 0}, {10, 10}}},
      {"across a diagonal", {}, {{0, 10, 10, 0, 3, 4}}, {{0, 10}, {10, 0}}},
      {"through a vertex", {{5, 3}, {2, 8}, {8, 1}}, {{0, 0, 10, 6, 50, 60}}, {{0, 0}, {5, 3}, {10, 6}}},
      {"across a cloud", RandomPoints(5, 40, 10, 10, false), {{0.5f, 0.5f, 9.5f, 8.5f, 1, 2}}, {}},
      {"crossing ribs", {}, {{1, 1, 9, 9, 10, 20}, {1, 9, 9, 1, 30, 40}}, {{1, 9}, {5, 5}, {9, 1}}},
      // Within 0.01 of the first rib's end: that end joins the chain.
      {"crossing at an end", {}, {{1, 5, 5, 5, 10, 20}, {4.996f, 1, 4.996f, 9, 30, 40}},
       {{4.996f, 1}, {5, 5}, {4.996f, 9}}},
  };
  for (const Case& c : cases) {
    TMesh m(10, 10, c.extra, c.ribs);
    ASSERT_TRUE(m.mesh.AddRestrictionRibs(m.ribs, m.frame.storage)) << c.what;
    std::vector<CTriangle*> triangles = m.Triangles();
    ASSERT_TRUE(IsSoundMesh(triangles)) << c.what;
    EXPECT_TRUE(TilesTheFrame(triangles, 10, 10)) << c.what;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge value for the empty
    // chain.
    for (size_t i = 0; i + 1 < c.chain.size(); ++i) {
      CMyPoint* a = m.At(c.chain[i].first, c.chain[i].second);
      CMyPoint* b = m.At(c.chain[i + 1].first, c.chain[i + 1].second);
      EXPECT_TRUE(Restricted(m.mesh, a, b)) << c.what << " piece " << i;
      // This covers inner points of the chain too: (5,3), where the rib merely passes through a
      // vertex, must be marked like a real end.
      EXPECT_TRUE(a->flags & kPointRibEnd) << c.what;
    }
    // The cut mark belongs to work in progress, so no live triangle may still carry it afterwards.
    for (CTriangle* t : triangles) EXPECT_FALSE(t->flags & kTriangleCut) << c.what;
    EXPECT_TRUE(ColoursFollowTheRibs(triangles, c.ribs)) << c.what;
  }
}

TEST(RestrictionRibsTest, ACrossingPointJoinsTheStoreAndFourPiecesMeetThere) {
  TMesh m(10, 10, {}, {{1, 1, 9, 9, 10, 20}, {1, 9, 9, 1, 30, 40}});
  const size_t before = m.frame.storage.size();
  ASSERT_TRUE(m.mesh.AddRestrictionRibs(m.ribs, m.frame.storage));
  // Checked before At(5, 5), which would itself store the point if the crossing had not, and so
  // hide the failure.
  EXPECT_EQ(m.frame.storage.size(), before + 1);
  CMyPoint* x = m.At(5, 5);
  EXPECT_FLOAT_EQ(x->z, -10);
  int restricted = 0;
  for (CTriangle* t : x->triangles) {
    int v = t->IndexOf(x);
    // Side s runs from vertex s to vertex s + 1, so the two sides meeting at vertex v are v and v
    // + 2, modulo 3.
    restricted += t->restricted[v] + t->restricted[(v + 2) % 3];
  }
  EXPECT_EQ(restricted, 8);  // four sides, each seen from both triangles
}

TEST(RestrictionRibsTest, InsertRRibRefusesToCrossARibAndChangesNothing) {
  // The rib stands on x = 5 from y = 2 to 8, and the insertion tried below runs along y = 5, so
  // they would cross at (5,5). AddRestrictionRibs splits ribs at such a point, whereas InsertRRib
  // has to refuse.
  TMesh m(10, 10, {{0, 5}, {10, 5}}, {{5, 2, 5, 8, 1, 2}});
  ASSERT_TRUE(m.mesh.AddRestrictionRibs(m.ribs, m.frame.storage));
  // Two snapshots are needed: a half-done insertion could flip sides, or leave the sides alone and
  // change only their restricted flags.
  const std::set<TSide> sides = SidesOf(m.Triangles());
  const std::set<TSide> restricted = SidesOf(m.Triangles(), true);
  EXPECT_FALSE(m.mesh.InsertRRib(m.At(0, 5), m.At(10, 5)));
  EXPECT_EQ(SidesOf(m.Triangles()), sides);
  EXPECT_EQ(SidesOf(m.Triangles(), true), restricted);
  EXPECT_TRUE(IsSoundMesh(m.Triangles()));
}

TEST(RestrictionRibsTest, SetRestrRibInfoNeedsASide) {
  TMesh m(10, 10, {}, {});
  CMyPoint* a = m.At(0, 0);
  CMyPoint* c = m.At(10, 10);
  CMyPoint* b = m.At(10, 0);
  CMyPoint* d = m.At(0, 10);
  // The square's diagonal joins a and c, so b and d share no side. The call must fail without
  // marking either point as a rib end.
  EXPECT_FALSE(m.mesh.SetRestrRibInfo(b, d, 5, 6));
  EXPECT_FALSE(b->flags & kPointRibEnd);
  EXPECT_FALSE(d->flags & kPointRibEnd);
  ASSERT_TRUE(m.mesh.SetRestrRibInfo(a, c, 5, 6));
  // (0,0)->(10,10): (0,10) is on its left, where tag B goes.
  for (CTriangle* t : m.Triangles()) EXPECT_EQ(t->color, t->HasVertex(d) ? 6 : 5);
}

// ---- Region colouring and lens improvement -----------------------------------------

TEST(ColouringTest, RegionsTakeTheirSeedsAndMixedSeedsMakeZero) {
  const std::vector<std::pair<float, float>> cloud = RandomPoints(11, 60, 20, 20, false);
  // lastInside replaces the left tag of the fourth rib alone, which is how one region gets two
  // conflicting seeds.
  auto square = [](unsigned char inside, unsigned char outside, unsigned char lastInside) {
    // Counter-clockwise (y up): the inside is on every rib's left.
    return std::vector<TRibSpec>{{5, 5, 15, 5, outside, inside},
                                 {15, 5, 15, 15, outside, inside},
                                 {15, 15, 5, 15, outside, inside},
                                 {5, 15, 5, 5, outside, lastInside}};
  };
  // With 255 on three ribs and 0 on the fourth, the whole inside must turn 0, not just the
  // triangles by the fourth rib. In the frame case the 121 tags face outwards, where there is no
  // triangle, so only the 0 tags count.
  struct Case {
    const char* what;
    std::vector<TRibSpec> ribs;
    int inside, outside;
  } cases[] = {
      {"a shape", square(255, 0, 255), 255, 0},
      {"mixed seeds inside", square(255, 0, 0), 0, 0},
      {"no seed", square(121, 121, 121), 121, 121},
      {"frame ribs", {{0, 0, 20, 0, 121, 0}, {20, 0, 20, 20, 121, 0}, {20, 20, 0, 20, 121, 0}, {0, 20, 0, 0, 121, 0}},
       0, 0},
  };
  for (const Case& c : cases) {
    TMesh m(20, 20, cloud, c.ribs);
    ASSERT_TRUE(m.mesh.AddRestrictionRibs(m.ribs, m.frame.storage)) << c.what;
    // The ribs have coloured only triangles with a restricted side. The rest, inside the cloud,
    // get their colour from this pass.
    m.mesh.ColorTriangles();
    for (CTriangle* t : m.Triangles()) {
      double cx = (t->vertices[0]->x + t->vertices[1]->x + t->vertices[2]->x) / 3;
      double cy = (t->vertices[0]->y + t->vertices[1]->y + t->vertices[2]->y) / 3;
      // Restricted sides separate the two regions, so no triangle straddles the square and its
      // centroid is enough to place it.
      bool in = cx > 5 && cx < 15 && cy > 5 && cy < 15;
      EXPECT_EQ(t->color, in ? c.inside : c.outside) << c.what << " at " << cx << "," << cy;
    }
    // The visited marks stay: a second pass changes nothing.
    std::vector<unsigned char> colours;
    for (CTriangle* t : m.Triangles()) colours.push_back(t->color);
    m.mesh.ColorTriangles();
    // Compares by position, relying on both listings giving the triangles in the same order.
    for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(m.Triangles()[i]->color, colours[i]);
  }
}

TEST(ColouringTest, Improve4LensJoinsMarkedPointsAcrossFreeSides) {
  // a and b lie across the short side c-d of a thin rhombus.
  struct Case {
    const char* what;
    // Bits to set on both a and b, and on both c and d. The first pair of cases differs from the
    // second in the marks; within each pair, restricting c-d must stop the join.
    uint32_t marksAB, marksCD;
    bool restrictCD;
    bool joined;
  } cases[] = {
      {"two ridge points", kPointMeshMark64, 0, false, true},
      {"ridge points across a rib", kPointMeshMark64, kPointRibEnd, true, false},
      {"inner point between rib ends", kPointMeshMark8, kPointRibEnd, false, true},
      {"inner point behind a rib piece", kPointMeshMark8, kPointRibEnd, true, false},
      {"unmarked", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    // The rhombus is 8 wide and 1 high, so Delaunay picks the short side c-d. Replacing it with
    // a-b is a change only the marks can justify.
    TMesh m(20, 20, {{6, 10}, {14, 10}, {10, 9.5f}, {10, 10.5f}}, {});
    CMyPoint* a = m.At(6, 10);
    CMyPoint* b = m.At(14, 10);
    CMyPoint* cc = m.At(10, 9.5f);
    CMyPoint* d = m.At(10, 10.5f);
    // Without c-d as the starting side, the cases that expect no join would prove nothing about
    // the lens step.
    ASSERT_TRUE(Joined(m.mesh, cc, d));
    a->flags |= c.marksAB;
    b->flags |= c.marksAB;
    cc->flags |= c.marksCD;
    d->flags |= c.marksCD;
    if (c.restrictCD) {
      int s = 0;
      CTriangle* t = m.mesh.FindTriangle(cc, d, &s);
      // Each of the two triangles at a side keeps its own restricted flag, so both are set;
      // marking one would leave the mesh inconsistent.
      t->restricted[s] = 1;
      int across = 0;
      t->FindTriangle(cc, d, &across)->restricted[across] = 1;
    }
    m.mesh.Improve4Lens();
    // a-b and c-d cross at (10,10), so a sound mesh can hold only one of them. Finding a-b thus
    // means c-d was replaced.
    EXPECT_EQ(Joined(m.mesh, a, b), c.joined) << c.what;
    EXPECT_TRUE(IsSoundMesh(m.Triangles())) << c.what;
  }
}

// ---- Sweep build and vertex removal -----------------------------------------------


TEST(SweepBuildTest, SmallSets) {
  CPointsStorage three;
  const float corners[3][2] = {{0, 0}, {4, 1}, {1, 5}};
  for (const auto& xy : corners) three.Add(PMyPoint(new CMyPoint(xy[0], xy[1], 0)));
  CTriangulation one(three);
  one.FindBorder();
  EXPECT_TRUE(one.border.empty());  // not built yet
  // Three points make the single triangle directly. This step does not fill the border, which
  // stays empty.
  ASSERT_TRUE(one.BuildPrimitive());
  EXPECT_EQ(one.triangleCount, 1);
  EXPECT_TRUE(one.border.empty());
  EXPECT_TRUE(IsSoundMesh(LiveTriangles(one)));

  TFramePoints square(10, 10);
  CTriangulation two(square.storage);
  ASSERT_TRUE(two.BuildDelone());
  EXPECT_EQ(two.triangleCount, 2);
  EXPECT_TRUE(IsSoundMesh(LiveTriangles(two)));
  // The border is a closed chain: four corners and the first one again at the end.
  ASSERT_EQ(two.border.size(), 5u);
  EXPECT_EQ(two.border.front(), two.border.back());

  CPointsStorage two_points;
  // With a single point in the store no triangle is possible, and the build reports that by
  // returning false.
  two_points.Add(PMyPoint(new CMyPoint(1, 1, 0)));
  CTriangulation none(two_points);
  EXPECT_FALSE(none.BuildDelone());
}

TEST(SweepBuildTest, SweepAndFlipsGiveTheIncrementalMesh) {
  for (unsigned seed : {21u, 22u, 23u, 24u}) {
    const auto cloud = RandomPoints(seed, 120, 50, 40, false);
    // Points carry the list of their triangles, so two meshes over the same points would mix their
    // lists. Each build gets its own copy, and the results are compared by coordinates.
    TFramePoints a(50, 40), b(50, 40);
    for (auto xy : cloud) {
      a.Add(xy.first, xy.second);
      b.Add(xy.first, xy.second);
    }
    CTriangulation incremental(a.storage), sweep(b.storage);
    ASSERT_TRUE(incremental.BuildDelone2(a.corners));
    ASSERT_TRUE(sweep.BuildDelone()) << seed;
    ASSERT_TRUE(IsSoundMesh(LiveTriangles(sweep))) << seed;
    EXPECT_TRUE(TilesTheFrame(LiveTriangles(sweep), 50, 40)) << seed;
    EXPECT_EQ(SideGeometry(LiveTriangles(sweep)), SideGeometry(LiveTriangles(incremental))) << seed;
    // The border runs counter-clockwise round the hull: the frame.
    std::vector<std::pair<float, float>> border;
    for (const PMyPoint& p : sweep.border) border.emplace_back(p->x, p->y);
    // The comparison is exact, so the starting corner, the direction and the closing repeat all
    // matter, and no inner point may appear.
    EXPECT_EQ(border, (std::vector<std::pair<float, float>>{{0, 0}, {50, 0}, {50, 40}, {0, 40}, {0, 0}})) << seed;
  }
}

TEST(VertexRemovalTest, AnInnerVertexLeavesItsDegreeLessTwoTriangles) {
  TFramePoints frame(40, 40);
  for (auto xy : RandomPoints(31, 50, 40, 40, false)) frame.Add(xy.first, xy.second);
  CMyPoint* p = frame.Add(20, 20).p;
  CTriangulation mesh(frame.storage);
  ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
  // Read before the removal, which empties the point's triangle list.
  const int degree = static_cast<int>(p->triangles.size());
  const int before = mesh.triangleCount;
  ASSERT_TRUE(mesh.DeleteTriangulationVertex(p));
  // A ring of n points is refilled with n - 2 triangles where n stood, so the count drops by two
  // whatever the degree. With degree 6, six go and four come.
  EXPECT_EQ(mesh.triangleCount, before - 2);
  EXPECT_EQ(static_cast<int>(mesh.triangles.size()), mesh.triangleCount);
  // The point object itself outlives the removal because the frame's storage still holds it, so
  // its list and flags can be read.
  EXPECT_TRUE(p->triangles.empty());
  EXPECT_TRUE(p->flags & kPointDeleted);
  EXPECT_GE(degree, 3);
  std::vector<CTriangle*> triangles = LiveTriangles(mesh);
  EXPECT_TRUE(IsSoundMesh(triangles));
  EXPECT_TRUE(TilesTheFrame(triangles, 40, 40));
  for (CTriangle* t : triangles) EXPECT_FALSE(t->flags & kTriangleCut);
}

TEST(VertexRemovalTest, AVertexBesideTheFramesSideCanGo) {
  // (9,5) sees the frame's right side as one side of its ring.
  TFramePoints frame(10, 10);
  CMyPoint* p = frame.Add(9, 5).p;
  // With this point the ring of (9,5) is (10,0), (10,10), (5,5): three triangles become one, whose
  // side on the frame has no neighbour to link to.
  frame.Add(5, 5);
  CTriangulation mesh(frame.storage);
  ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
  // Checked separately because the next line dereferences the same result.
  ASSERT_TRUE(mesh.FindTriangle(frame.corners[1].p, frame.corners[2].p));
  ASSERT_TRUE(mesh.FindTriangle(frame.corners[1].p, frame.corners[2].p)->HasVertex(p));
  ASSERT_TRUE(mesh.DeleteTriangulationVertex(p));
  EXPECT_TRUE(IsSoundMesh(LiveTriangles(mesh)));
  EXPECT_TRUE(TilesTheFrame(LiveTriangles(mesh), 10, 10));
}

TEST(VertexRemovalTest, RibEndsFewTrianglesAndTheBorderAreRefused) {
  TFramePoints frame(10, 10);
  CMyPoint* end = frame.Add(3, 3).p;
  CMyPoint* other = frame.Add(7, 6).p;
  CMyPoint* onSide = frame.Add(5, 0).p;
  CTriangulation mesh(frame.storage);
  ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
  // Creating the rib is enough to attach it to its two points. It is not inserted in the mesh, so
  // the refusal below comes from the attachment alone.
  PRib rib(new CRib(end, other, 1, 2));
  EXPECT_FALSE(mesh.DeleteTriangulationVertex(end));
  rib->DetachFromPoints();
  EXPECT_FALSE(mesh.DeleteTriangulationVertex(frame.corners[0].p));  // two triangles
  // Refusal takes two forms: rib ends and points with too few triangles return false, but a point
  // on the border, whose fan does not close, throws.
  EXPECT_EQ(Thrown([&] { mesh.DeleteTriangulationVertex(onSide); }),
            "Error! CTriangulation::DeleteTriangulationVertex: (0)");
}

TEST(VertexRemovalTest, NoEarHoldsAnotherRingPoint) {
  // Round p: (10,-5) (0,10) (-10,-5) (0,-1), counter-clockwise. The first
  // window (10,-5) (0,10) (-10,-5) turns the right way but holds (0,-1).
  const float px = 50, py = 50;
  // (0,-1) is the inward corner, so the only valid split of this ring is (0,10)-(0,-1). Cutting
  // the first window would lay a triangle over that corner.
  const float ring[4][2] = {{10, -5}, {0, 10}, {-10, -5}, {0, -1}};
  TFramePoints frame(100, 100);
  CMyPoint* p = frame.Add(px, py).p;
  std::vector<CMyPoint*> around;
  for (const auto& r : ring) around.push_back(frame.Add(px + r[0], py + r[1]).p);
  CTriangulation mesh(frame.storage);
  ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
  // If Delaunay had joined p to any other point, the ring would not be the one worked out above.
  ASSERT_EQ(p->triangles.size(), 4u);
  // Start the fan at the triangle (p, ring 0, ring 1).
  auto first = std::find_if(p->triangles.begin(), p->triangles.end(), [&](CTriangle* t) {
    int j = t->IndexOf(p);
    return t->vertices[(j + 1) % 3].p == around[0];
  });
  ASSERT_NE(first, p->triangles.end());
  // The order of the list decides which window is tried first. Splicing within the list moves the
  // one node and leaves the pointers and the other entries as they are.
  p->triangles.splice(p->triangles.begin(), p->triangles, first);
  ASSERT_TRUE(mesh.DeleteTriangulationVertex(p));
  std::vector<CTriangle*> triangles = LiveTriangles(mesh);
  EXPECT_TRUE(IsSoundMesh(triangles));
  EXPECT_TRUE(TilesTheFrame(triangles, 100, 100));
}

TEST(VertexRemovalTest, AStalledClippingFailsBeforeItDeletes) {
  // A hand-made fan whose ring turns clockwise: no window is an ear.
  CPointsStorage storage;
  auto add = [&](float x, float y) { return storage.Add(PMyPoint(new CMyPoint(x, y, 0))).p; };
  CMyPoint* p = add(0, 0);
  // From (10,0) to (0,-10) the turn about p is 10*(-10) - 0*0 = -100, negative and so clockwise;
  // the other three steps turn the same way.
  CMyPoint* ring[4] = {add(10, 0), add(0, -10), add(-10, 0), add(0, 10)};
  CMyPoint* outside = add(20, -20);
  CTriangulation mesh(storage);
  CTriangle* fan[4];
  for (int i = 0; i < 4; ++i) {
    fan[i] = mesh.AddTriangle();
    fan[i]->SetVertices(p, ring[i], ring[(i + 1) % 4]);
    // Enters the triangle in the lists of its three points, which is where the removal finds the
    // fan. No build runs here, so the test does it by hand.
    fan[i]->AttachToPoints();
  }
  // One triangle beyond the ring, linked to the fan.
  CTriangle* beyond = mesh.AddTriangle();
  beyond->SetVertices(ring[1], ring[0], outside);
  beyond->AttachToPoints();
  // Neighbours are indexed by the opposite vertex, unlike restricted flags, which go by the side's
  // first vertex. The shared side ring[0]-ring[1] is opposite vertex 2 here and opposite p, vertex
  // 0, in fan[0].
  beyond->neighbours[2] = fan[0];
  fan[0]->neighbours[0] = beyond;
  EXPECT_EQ(Thrown([&] { mesh.DeleteTriangulationVertex(p); }),
            "Error! CTriangulation::DeleteTriangulationVertex: (5)");
  // Four fan triangles and the one beyond: the failed removal has neither deleted any nor left new
  // ones behind.
  EXPECT_EQ(mesh.triangleCount, 5);
  // The outer triangle must still point at the old fan, so relinking may not begin until the
  // clipping has succeeded.
  EXPECT_EQ(beyond->neighbours[2], fan[0]);
  EXPECT_EQ(fan[0]->flags & kTriangleCut, kTriangleCut);  // still there to be read
}

}  // namespace
