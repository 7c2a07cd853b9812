// The triangulation's elements and its incremental Delaunay build, checked
// through the structure they must have and an exact in-circle test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "MeshChecks.h"
#include "Triangulation.h"

using namespace testing_geometry;

namespace {

// Points default to z = -10, so a result that drops or zeroes z shows up, as RibTest checks on a
// crossing.
PMyPoint P(float x, float y, float z = -10) { return PMyPoint(new CMyPoint(x, y, z)); }

// Exact for points on the integer grid: d strictly inside the circle
// through the counter-clockwise a, b, c.
bool InCircle(const CMyPoint& a, const CMyPoint& b, const CMyPoint& c, const CMyPoint& d) {
  // Moving d to the origin leaves a 3 x 3 determinant whose sign decides. Rounding loses nothing
  // for grid points, and the wide type keeps the products exact. Four cocircular points give 0:
  // for (0,0), (10,0), (10,10) and d = (0,10) the terms are 10000 - 20000 + 10000, so a tie does
  // not count as inside. A clockwise a, b, c would flip the sign.
  long long ax = std::llround(a.x - d.x), ay = std::llround(a.y - d.y);
  long long bx = std::llround(b.x - d.x), by = std::llround(b.y - d.y);
  long long cx = std::llround(c.x - d.x), cy = std::llround(c.y - d.y);
  __int128 det = static_cast<__int128>(ax * ax + ay * ay) * (bx * cy - cx * by) -
                 static_cast<__int128>(bx * bx + by * by) * (ax * cy - cx * ay) +
                 static_cast<__int128>(cx * cx + cy * cy) * (ax * by - bx * ay);
  return det > 0;
}

// ---- Elements --------------------------------------------------------------------

TEST(ConvexTestTest, SignsAndDegenerateCases) {
  struct Case {
    float ax, ay, bx, by, cx, cy;
    int expected;
  } cases[] = {
      {0, 0, 10, 0, 0, 10, 1},    {0, 0, 0, 10, 10, 0, -1},    {0, 0, 5, 5, 10, 10, 0},
      {3, 4, 3, 4, 9, 1, 0},      // two equal points
      // On the line y = 30 the single-precision expression leaves zero.
      {40, 30, 3.63636f, 30, 7.27272415f, 30, 0},
      {1920, 1080, 17.5f, 1080, 1234.567f, 1080, 0},
  };
  for (const Case& c : cases) {
    CMyPoint a(c.ax, c.ay, 0), b(c.bx, c.by, 0), d(c.cx, c.cy, 0);
    EXPECT_EQ(ConvexTest(&a, &b, &d), c.expected) << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    // Reversing the three points must flip the sign exactly, and a zero must stay zero, so the
    // tolerance cannot depend on the order of the arguments.
    EXPECT_EQ(ConvexTest(&d, &b, &a), -c.expected);
  }
}

TEST(RibTest, IntersectionAtSharedEndsCrossingsAndMisses) {
  PMyPoint a = P(0, 0), b = P(10, 0), c = P(10, 10), d = P(0, 10), e = P(5, 0);
  PRib ab(new CRib(a, b, 1, 2)), ae(new CRib(a, e, 1, 2)), ac(new CRib(a, c, 1, 2)), bd(new CRib(b, d, 1, 2));
  EXPECT_EQ(ab->Intersection(ae.p), a);  // collinear and overlapping, but sharing a
  EXPECT_EQ(ab->Intersection(ab.p), PMyPoint());
  // The diagonals of the square meet in the middle at (5, 5), and z stays at the -10 that all four
  // ends share.
  PMyPoint x = ac->Intersection(bd.p);
  ASSERT_TRUE(x);
  EXPECT_FLOAT_EQ(x->x, 5);
  EXPECT_FLOAT_EQ(x->y, 5);
  EXPECT_FLOAT_EQ(x->z, -10);
  PRib dc(new CRib(d, c, 1, 2));
  EXPECT_FALSE(ab->Intersection(dc.p));  // parallel
  // The line x = 20 meets y = 0 at (20, 0), inside fg but past ab, which stops at x = 10. A
  // crossing must lie within both ribs.
  PMyPoint f = P(20, -5), g = P(20, 5);
  PRib fg(new CRib(f, g, 1, 2));
  EXPECT_FALSE(ab->Intersection(fg.p));  // the lines cross beyond ab's end
  for (PRib* rib : {&ab, &ae, &ac, &bd, &dc, &fg}) (*rib)->DetachFromPoints();
}

TEST(RibTest, BreakAndDetachKeepTheRibListsAndMarks) {
  PMyPoint a = P(0, 0), b = P(10, 0), m = P(5, 0), c = P(10, 10);
  // The two tags differ so that a swap while breaking the rib would be seen.
  PRib ab(new CRib(a, b, 7, 9));
  // Breaking at a null point returns null and must leave the rib and the lists of its ends as they
  // were.
  EXPECT_FALSE(ab->Break(PMyPoint()));
  EXPECT_EQ(a->ribs.size(), 1u);
  EXPECT_EQ(ab->p2, b);

  // Break shortens ab in place to a-m and returns a new rib for m-b. So a keeps one rib, m gains
  // two, and b trades the long rib for the new one and still has one.
  PRib mb = ab->Break(m);
  ASSERT_TRUE(mb);
  EXPECT_EQ(ab->p2, m);
  EXPECT_EQ(mb->p1, m);
  EXPECT_EQ(mb->p2, b);
  EXPECT_EQ(mb->tagA, 7);
  EXPECT_EQ(mb->tagB, 9);
  EXPECT_EQ(a->ribs.size(), 1u);
  EXPECT_EQ(m->ribs.size(), 2u);
  EXPECT_EQ(b->ribs.size(), 1u);
  EXPECT_EQ(a->FindRRib(m.p), ab);
  EXPECT_EQ(m->FindRRib(b.p), mb);
  // The old a-b connection must be gone from a's list, or a search would still find an edge that
  // skips m.
  EXPECT_FALSE(a->FindRRib(b.p));
  EXPECT_TRUE(a->flags & kPointRibEnd);
  EXPECT_TRUE(m->flags & kPointRibEnd);
  EXPECT_FALSE(b->flags & kPointRibEnd);  // detaching the long rib cleared it

  // Detaching one of two ribs at a point clears its mark.
  PRib bc(new CRib(b, c, 1, 1));
  // b still lists bc after this, so a clear kPointRibEnd does not prove that a point has no ribs.
  mb->DetachFromPoints();
  EXPECT_FALSE(b->flags & kPointRibEnd);
  EXPECT_EQ(b->ribs.size(), 1u);
  ab->DetachFromPoints();
  bc->DetachFromPoints();
  EXPECT_TRUE(a->ribs.empty());
  // Once the rib handles are dropped, the local handle is the one reference each point should have
  // left; a higher count means that a link was not undone.
  for (PRib* rib : {&ab, &mb, &bc}) *rib = static_cast<CRib*>(nullptr);
  for (PMyPoint* p : {&a, &b, &m, &c}) EXPECT_EQ((*p)->refs, 1);  // detached ribs let their points go
}

TEST(RibTest, IsCorrectNeedsDistinctEndsApart) {
  // near is off by 0.005 on each axis and is refused, while high differs by 0.02 in z alone and
  // passes. The tolerance lies between these, and z counts as much as x and y.
  PMyPoint a = P(1, 1, 0), near = P(1.005f, 1.005f, 0.005f), high = P(1, 1, 0.02f), far = P(2, 1, 0);
  struct Case {
    PMyPoint end;
    bool correct;
  } cases[] = {{a, false}, {near, false}, {high, true}, {far, true}};
  for (const Case& c : cases) {
    PRib rib(new CRib(a, c.end, 0, 0));
    EXPECT_EQ(rib->IsCorrect(), c.correct) << c.end->x << " " << c.end->z;
    // The point a is shared by all the cases, so each rib is detached before the next one is made.
    rib->DetachFromPoints();
  }
}

// n is the number of cells along one side. It grows more slowly than the square root of the point
// count: 100 points get 16 cells, 10000 get 484.
TEST(CacheTest, GridSizeAndCells) {
  struct Case {
    int points;
    float width, height;
    int n;
  } cases[] = {{4, 640, 480, 1}, {16, 640, 480, 2}, {100, 640, 480, 4}, {1000, 640, 480, 9}, {10000, 1920, 1080, 22}};
  for (const Case& c : cases) EXPECT_EQ(CTriangulationStaticCache(c.points, c.width, c.height).n, c.n) << c.points;

  CTriangulationStaticCache grid(100, 640, 480);  // 4 x 4 cells of 160 x 120
  // The index is column + row * 4, each rounded up and then clamped to 0..3. For (700, 10) the
  // column 4.375 becomes 5, then 3; for (-5, 490) the column is 0 and the row 4.08 becomes 5, then
  // 3.
  CMyPoint origin(0, 0, 0), inside(161, 119, 0), beyond(700, 10, 0), before(-5, 490, 0);
  int index = -7;
  // A null index must be tolerated; the -7 set above shows that the next call really writes.
  grid.GetCellIndex(&origin, nullptr);
  grid.GetCellIndex(&origin, &index);
  EXPECT_EQ(index, 0);
  grid.GetCellIndex(&inside, &index);
  EXPECT_EQ(index, 2 + 1 * 4);  // ceil: (160, 320] is cell 2
  grid.GetCellIndex(&beyond, &index);
  EXPECT_EQ(index, 3 + 1 * 4);
  grid.GetCellIndex(&before, &index);
  EXPECT_EQ(index, 0 + 3 * 4);

  for (float width : {0.8f, 1.0f, 0.0f})
    EXPECT_EQ(Thrown([&] { CTriangulationStaticCache(1000, width, 480); }),
              "CTriangulationStaticCache::CTriangulationStaticCache(): Error (0)")
        << width;
}

TEST(RoundTest, HalvesRoundDown) {
  // 2.5 giving 2 rules out rounding away from zero, 1.5 giving 1 rules out half to even, and -2.5
  // giving -3 rules out rounding towards zero.
  const double cases[][2] = {{2.5, 2}, {-2.5, -3}, {2.51, 3}, {0.5, 0}, {1.5, 1}, {-0.2, 0}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(Round(c[0]), c[1]) << c[0];
}

// ---- Incremental build -----------------------------------------------------------

TEST(BuildDeloneTest, RefusesTooFewPointsAndAFlatFrame) {
  TFramePoints three(10, 10);
  // Only the storage loses a point; the corner list passed below still has four, so the refusal
  // comes from the storage count.
  three.storage.points.erase(three.storage.points.begin());
  CTriangulation few(three.storage);
  EXPECT_FALSE(few.BuildDelone2(three.corners));
  EXPECT_EQ(few.triangleCount, 0);

  TFramePoints frame(10, 10);
  CTriangulation mesh(frame.storage);
  // Here the storage is complete and the corner list is one short.
  EXPECT_FALSE(mesh.BuildDelone2({frame.corners[0], frame.corners[1], frame.corners[2]}));

  TFramePoints flat(10, 10);
  // Corner 0 stands in for corner 1, which leaves the frame no width. Unlike too few points, this
  // throws instead of returning false.
  std::vector<PMyPoint> corners = {flat.corners[0], flat.corners[0], flat.corners[2], flat.corners[3]};
  CTriangulation zeroWidth(flat.storage);
  EXPECT_EQ(Thrown([&] { zeroWidth.BuildDelone2(corners); }), "Error! CTriangulation::BuildDelone2: (0)");
}

TEST(BuildDeloneTest, CornersAloneAndPointsOnSides) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> extra;
    // With n points and h of them on the border there are 2n - h - 2 triangles: 8 - 4 - 2 = 2 for
    // the corners, 10 - 4 - 2 = 4 with a point inside, 10 - 5 - 2 = 3 with one on a side.
    int triangles;
  } cases[] = {
      {"corners only", {}, 2},
      {"on the diagonal", {{5, 5}}, 4},
      {"on a frame side", {{10, 4}}, 3},
      {"on the far frame side", {{3.63636f, 10}}, 3},
      {"inside", {{2, 7}}, 4},
  };
  for (const Case& c : cases) {
    TFramePoints frame(10, 10);
    for (auto xy : c.extra) frame.Add(xy.first, xy.second);
    CTriangulation mesh(frame.storage);
    ASSERT_TRUE(mesh.BuildDelone2(frame.corners)) << c.what;
    EXPECT_EQ(mesh.triangleCount, c.triangles) << c.what;
    EXPECT_TRUE(IsSoundMesh(LiveTriangles(mesh))) << c.what;
    EXPECT_TRUE(TilesTheFrame(LiveTriangles(mesh), 10, 10)) << c.what;
  }
}

TEST(BuildDeloneTest, TiesKeepTheDiagonalAndFlipsAreRefusedAcrossRibsAndConcaveCorners) {
  TFramePoints frame(10, 10);
  CTriangulation mesh(frame.storage);
  ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
  CTriangle* t0 = mesh.triangles[0];
  CTriangle* t1 = mesh.triangles[1];
  // Both diagonals of a rectangle satisfy the circle test. Accepting the present one on a tie
  // keeps two triangles from flipping back and forth.
  EXPECT_TRUE(mesh.IsDelone(t0, t1));  // four cocircular corners
  int side = -1;
  ASSERT_TRUE(t0->HasRib(frame.corners[0].p, frame.corners[2].p, &side));
  // Each triangle numbers its sides for itself, so the shared side is looked up and marked in
  // both.
  t0->restricted[side] = 1;
  ASSERT_TRUE(t1->HasRib(frame.corners[0].p, frame.corners[2].p, &side));
  t1->restricted[side] = 1;
  EXPECT_FALSE(mesh.RebuildTriangles(t0, t1));
  EXPECT_TRUE(t0->HasRib(frame.corners[0].p, frame.corners[2].p));

  // (0,0) (10,0) (10,10) (-5,-1): reflex at (0,0), so the diagonal stays.
  CPointsStorage storage;
  std::vector<PMyPoint> q;
  for (auto xy : {std::make_pair(0.0f, 0.0f), std::make_pair(10.0f, 0.0f), std::make_pair(10.0f, 10.0f),
                  std::make_pair(-5.0f, -1.0f)})
    q.push_back(storage.Add(P(xy.first, xy.second)));
  CTriangulation dart(storage);
  ASSERT_TRUE(dart.BuildInitialTriangulation(q));
  ASSERT_TRUE(IsSoundMesh(LiveTriangles(dart)));
  // The other diagonal, from (10, 0) to (-5, -1), passes x = 0 at y = -0.67, below the corner (0,
  // 0). Flipping would put a triangle outside the quadrilateral.
  EXPECT_FALSE(dart.RebuildTriangles(dart.triangles[0], dart.triangles[1]));
  EXPECT_TRUE(dart.triangles[0]->HasRib(q[0].p, q[2].p));
  EXPECT_TRUE(IsSoundMesh(LiveTriangles(dart)));
}

TEST(BuildDeloneTest, RandomPointsGiveASoundDelaunayTiling) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TFramePoints frame(64, 48);
    for (auto xy : RandomPoints(seed, 300, 64, 48, true)) frame.Add(xy.first, xy.second);
    CTriangulation mesh(frame.storage);
    ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
    std::vector<CTriangle*> triangles = LiveTriangles(mesh);
    ASSERT_TRUE(IsSoundMesh(triangles)) << seed;
    ASSERT_TRUE(TilesTheFrame(triangles, 64, 48)) << seed;
    // Euler: a triangulated rectangle of n points with h on its border has
    // 2n - h - 2 triangles; every stored point is a vertex.
    int border = 0;
    for (const PMyPoint& p : frame.storage.points) {
      EXPECT_FALSE(p->triangles.empty());
      // Exact comparison works because the points are on the integer grid, and a corner is counted
      // once although it meets two conditions.
      if (p->x == 0 || p->y == 0 || p->x == 64 || p->y == 48) ++border;
    }
    EXPECT_EQ(mesh.triangleCount, 2 * static_cast<int>(frame.storage.size()) - border - 2);
    // Empty circles, decided exactly on the grid.
    int violations = 0;
    // Every triangle is tried against every stored point, not just its neighbours' vertices, so
    // the check does not rely on the links the build itself maintains.
    for (const CTriangle* t : triangles)
      for (const PMyPoint& p : frame.storage.points)
        if (!t->HasVertex(p.p) && InCircle(*t->vertices[0], *t->vertices[1], *t->vertices[2], *p)) ++violations;
    EXPECT_EQ(violations, 0) << seed;
  }
}

TEST(BuildDeloneTest, APointOutsideTheFrameIsAnErrorNotACrash) {
  TFramePoints frame(10, 10);
  frame.Add(12, 5);
  CTriangulation mesh(frame.storage);
  // The (1) tells this failure from the (0) thrown for a frame without width.
  EXPECT_EQ(Thrown([&] { mesh.BuildDelone2(frame.corners); }), "Error! CTriangulation::BuildDelone2: (1)");
}

TEST(BuildDeloneTest, FindCosRefusesDegenerateAngles) {
  TFramePoints frame(10, 10);
  CTriangulation mesh(frame.storage);
  PMyPoint a = P(1, 1), twin = P(1, 1, 5), b = P(4, 5);
  // The angle is at the middle argument: from (1, 1) the sides are (3, 4) and (4, 0), so the
  // cosine is 12 / (5 * 4) = 0.6.
  EXPECT_NEAR(mesh.FindCos(b.p, a.p, P(5, 1).p), 0.6, 1e-12);
  EXPECT_EQ(Thrown([&] { mesh.FindCos(a.p, a.p, b.p); }), "Error: FindCos: Wrong triangle - consilient vertixes.");
  // twin is another object at the same x and y, and its different z does not help: the side's
  // length is measured in the plane and comes out 0.
  EXPECT_EQ(Thrown([&] { mesh.FindCos(twin.p, a.p, b.p); }), "Error: FindCos: Division by zero.");
}

TEST(BuildDeloneTest, BoundarySideHasNoTriangleAcross) {
  TFramePoints frame(10, 10);
  CTriangulation mesh(frame.storage);
  ASSERT_TRUE(mesh.BuildDelone2(frame.corners));
  int side = 42;
  CTriangle* t = mesh.FindTriangle(frame.corners[0].p, frame.corners[1].p, &side);
  ASSERT_NE(t, nullptr);
  int across = 42;
  EXPECT_EQ(t->FindTriangle(frame.corners[0].p, frame.corners[1].p, &across), nullptr);
  // When nothing lies across, the side index is left untouched, so callers must test the returned
  // pointer before using it.
  EXPECT_EQ(across, 42);
  EXPECT_EQ(mesh.FindTriangle(frame.corners[1].p, frame.corners[3].p), nullptr);  // not a side

  CTriangle* t0 = mesh.triangles[0];
  CTriangle* t1 = mesh.triangles[1];
  EXPECT_TRUE(mesh.IsNeighbours(t0, t1));
  CTriangle lone;
  EXPECT_FALSE(mesh.IsNeighbours(t0, &lone));
  // t0 does not point back at lone. Neighbour links must be mutual, and a one-sided link is
  // reported as an error, while no link at all just gives false.
  lone.neighbours[2] = t0;  // a link one way only
  EXPECT_EQ(Thrown([&] { mesh.IsNeighbours(t0, &lone); }), "Error: IsNeighbours: Wrong neighbours info in CTriangles!");
}

}  // namespace
