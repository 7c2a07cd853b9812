#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EmitterPath.h"
#include "MeshBuilder.h"
#include "FrameState.h"
#include "platform/MemoryManager.h"

namespace {

typedef std::vector<std::pair<float, float>> Polyline;

struct Mask {
  int width, height;
  std::vector<unsigned char> bytes;
  Mask(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h, 0) {}
  void Set(int x, int y, unsigned char v = 255) { bytes[static_cast<size_t>(y) * width + x] = v; }
  void Rect(int x0, int y0, int x1, int y1, unsigned char v = 255) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, v);
  }
  void Disc(float cx, float cy, float r, unsigned char v = 255) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) Set(x, y, v);
  }
};

// The lines the tracer finds, before approximation.
struct RawTrace {
  CMeshBuilder builder;
  explicit RawTrace(Mask& m) {
    EXPECT_TRUE(builder.mask.LoadFromMemory(m.height, m.width, m.width, m.bytes.data()));
    builder.FindBorderLines(builder.mask, builder.lines);
  }
  const CBorderLine* WithRight(unsigned char value) {
    for (CBorderLine* line : builder.lines)
      if (line->rightValue == value) return line;
    return nullptr;
  }
};

Polyline PointsOf(const CBaseLine& line) {
  Polyline out;
  for (const PMyPoint& p : line.pointList) out.emplace_back(p->x, p->y);
  return out;
}

// The output of GoBorder split into its lines (a rib joins consecutive
// points of one line).
struct Traced {
  bool ok = false;
  std::vector<Polyline> lines;
};

Traced GoBorder(Mask& m, int step = 30) {
  CMeshBuilder builder;
  int nPoints = 0, nRibs = 0;
  TPointSimple* points = nullptr;
  TRibSimple* ribs = nullptr;
  Traced result;
  result.ok = builder.GoBorder(m.width, m.height, m.width, m.bytes.data(), 1.0f, step, nPoints, nRibs, points, ribs);
  for (int r = 0; r < nRibs; ++r) {
    int a = ribs[r].p1, b = ribs[r].p2;
    EXPECT_EQ(b, a + 1);
    if (r == 0 || ribs[r - 1].p2 != a) result.lines.push_back({{points[a].x, points[a].y}});
    result.lines.back().emplace_back(points[b].x, points[b].y);
  }
  DisposePtr(reinterpret_cast<Ptr>(points));
  DisposePtr(reinterpret_cast<Ptr>(ribs));
  return result;
}

double Area(const Polyline& loop) {
  double twice = 0;
  for (size_t i = 0; i + 1 < loop.size(); ++i)
    twice += double(loop[i].first) * loop[i + 1].second - double(loop[i + 1].first) * loop[i].second;
  return std::fabs(twice) / 2;
}

bool Closed(const Polyline& line) { return line.size() > 2 && line.front() == line.back(); }

std::string LastLogLine() {
  const char* file = std::getenv("QUORELITE_LOG");
  if (!file) return "";
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

void FreeContour() {
  DisposePtr(reinterpret_cast<Ptr>(ipPoint));
  DisposePtr(reinterpret_cast<Ptr>(ipRib));
  ipPoint = nullptr;
  ipRib = nullptr;
}

class ContourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pathPP = nullptr;
    _ShapeType = 8;
    _PerpendRot = 0;
    _EmCompleteness = 1;
    _EmCompletenessM = 1;
    _EmShift = 0;
  }
  void TearDown() override { FreeContour(); }

  // The driver's order: the frame size is set, then the contour is built.
  void Prepare(Mask& m, float scale = 1) {
    _width = m.width;
    _height = m.height;
    PrepareMeshBuilder(m.width, m.height, m.bytes.data(), scale);
  }
};

// ---- Tracing ----------------------------------------------------------------------

TEST_F(ContourTest, SinglePixelIsOneLoopAroundIt) {
  Mask m(10, 10);
  m.Set(5, 5);
  RawTrace trace(m);
  EXPECT_EQ(trace.builder.lines.size(), 2u);  // the pixel and the frame edge
  const CBorderLine* line = trace.WithRight(255);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->closed);
  EXPECT_EQ(line->leftValue, 0);
  EXPECT_EQ(PointsOf(*line), (Polyline{{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}}));
  const CBorderLine* edge = trace.WithRight(0);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->leftValue, 121);
  EXPECT_EQ(PointsOf(*edge), (Polyline{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
}

TEST_F(ContourTest, PixelsTouchingAtACornerMakeOneLoop) {
  Mask m(6, 6);
  m.Set(1, 1);
  m.Set(2, 2);
  RawTrace trace(m);
  const CBorderLine* line = trace.WithRight(255);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(PointsOf(*line),
            (Polyline{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 1}}));
  // Both visits of the shared corner are the one stored point.
  auto it = line->pointList.begin();
  PMyPoint firstVisit = *std::next(it, 2), secondVisit = *std::next(it, 6);
  EXPECT_EQ(firstVisit, secondVisit);
}

// A loop keeps its first point and the one before its end as anchors of
// the split; on a square the latter is the midpoint of its last side.
TEST_F(ContourTest, SquareIsItsCornersAndOneAnchor) {
  Mask m(40, 40);
  m.Rect(10, 10, 30, 30);
  Traced t = GoBorder(m);
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.lines.size(), 1u);
  const Polyline& loop = t.lines[0];
  EXPECT_TRUE(Closed(loop));
  EXPECT_EQ(loop, (Polyline{{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 20}, {10, 10}}));
  EXPECT_DOUBLE_EQ(Area(loop), 400);
}

// Straight edges are cut below the step, measured as |dx| + |dy|.
TEST_F(ContourTest, StepFollowsTheScale) {
  struct Case {
    float scale;
    int points;
  } cases[] = {{1, 17}, {2, 30}, {0.5f, 17}, {1.0f / 16, 17}, {100, 206}};
  for (const Case& c : cases) {
    Mask m(120, 120);
    m.Rect(10, 10, 110, 110);
    Prepare(m, c.scale);
    EXPECT_EQ(NipPoint, c.points) << "scale " << c.scale;
    EXPECT_EQ(NipRib, c.points - 1) << "scale " << c.scale;
    EXPECT_NEAR(PathLength, 400, 1e-3);
    FreeContour();
  }
}

TEST_F(ContourTest, RingHasAnOuterAndAnInnerLoop) {
  Mask m(40, 40);
  m.Disc(20, 20, 15);
  m.Disc(20, 20, 7, 0);
  Traced t = GoBorder(m);
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_TRUE(Closed(t.lines[0]));
  EXPECT_TRUE(Closed(t.lines[1]));
  double outer = std::max(Area(t.lines[0]), Area(t.lines[1]));
  double inner = std::min(Area(t.lines[0]), Area(t.lines[1]));
  const double pi = 3.14159265358979;
  EXPECT_NEAR(outer, pi * 15 * 15, 0.04 * pi * 15 * 15);
  EXPECT_NEAR(inner, pi * 7 * 7, 0.08 * pi * 7 * 7);
  // Every point lies on one of the two circles, within the staircase.
  for (const Polyline& line : t.lines)
    for (auto [x, y] : line) {
      double r = std::hypot(x - 20, y - 20);
      EXPECT_TRUE(std::fabs(r - 15) < 1.2 || std::fabs(r - 7) < 1.2) << x << "," << y;
    }
}

// Both loops keep their first-found region on the right, so the emitter's
// normals point away from the ring's middle on the outer edge and away
// from the hole on the inner one.
TEST_F(ContourTest, RingNormalsPointAwayFromTheFirstFoundRegion) {
  Mask m(40, 40);
  m.Disc(20, 20, 15);
  m.Disc(20, 20, 7, 0);
  Prepare(m);
  ASSERT_NE(ipPoint, nullptr);
  ASSERT_GT(NipPoint, 8);
  for (int i = 0; i < NipPoint; ++i) {
    const IPPoint& p = ipPoint[i];
    EXPECT_EQ(p.hasNormal, 1);
    EXPECT_GT((p.x - 20) * p.nx + (p.y - 20) * p.ny, 0) << p.x << "," << p.y;
  }
  double sum = 0;
  for (int i = 0; i < NipRib; ++i) {
    const IPRib& rib = ipRib[i];
    EXPECT_NEAR(std::hypot(rib.nx, rib.ny), 1, 1e-5);
    EXPECT_EQ(rib.valid, 1);
    sum += rib.length;
  }
  EXPECT_NEAR(PathLength, sum, 1e-3);
}

TEST_F(ContourTest, ShapeTouchingTheFrameEdgeIsOneOpenLine) {
  Mask m(30, 20);
  m.Rect(0, 5, 10, 15);
  // Where 0, 255 and the outside meet, the cells are junctions: the inner
  // boundary is an open line between two of them, its ends nodes.
  {
    RawTrace trace(m);
    int inner = 0;
    for (const CBorderLine* line : trace.builder.lines) {
      if (line->rightValue == 121 || line->leftValue == 121) continue;
      ++inner;
      EXPECT_FALSE(line->closed);
      EXPECT_TRUE(line->pointList.front()->flags & kPointNode);
      EXPECT_TRUE(line->pointList.back()->flags & kPointNode);
    }
    EXPECT_EQ(inner, 1);
  }
  Traced t = GoBorder(m);
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.lines.size(), 1u);
  const Polyline& line = t.lines[0];
  EXPECT_FALSE(Closed(line));
  Polyline ends = {line.front(), line.back()};
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (Polyline{{0, 5}, {0, 15}}));
  // The part along the frame edge is not output.
  for (size_t i = 1; i + 1 < line.size(); ++i) EXPECT_GT(line[i].first, 0);
  EXPECT_EQ(line.size(), 4u);
}

TEST_F(ContourTest, ShapeInTheCornerOfTheFrame) {
  Mask m(16, 16);
  m.Rect(0, 0, 6, 6);
  Traced t = GoBorder(m);
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.lines.size(), 1u);
  Polyline ends = {t.lines[0].front(), t.lines[0].back()};
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (Polyline{{0, 6}, {6, 0}}));
}

// No boundary between 0 and 255 inside the frame: the emitter is the
// frame's rectangle.
TEST_F(ContourTest, MaskWithoutInnerBoundaryGivesTheFrame) {
  struct Case {
    const char* name;
    int fill;      // -1: a band across the whole frame
  } cases[] = {{"empty", 0}, {"opaque", 255}, {"band", -1}};
  for (const Case& c : cases) {
    Mask m(24, 10);
    if (c.fill >= 0)
      m.Rect(0, 0, 24, 10, static_cast<unsigned char>(c.fill));
    else
      m.Rect(0, 0, 24, 4);
    if (c.fill < 0) {
      // A band reaching both sides has an inner boundary: not the frame.
      Prepare(m);
      EXPECT_EQ(NipRib, 1) << c.name;  // a straight 24 pixels, below the step of 30
      FreeContour();
      continue;
    }
    Prepare(m);
    ASSERT_NE(ipRib, nullptr) << c.name;
    EXPECT_EQ(NipPoint, 4);
    EXPECT_EQ(NipRib, 4);
    EXPECT_EQ(PathLength, 2 * (24 + 10));
    EXPECT_EQ(ipPoint[2].x, 23);
    EXPECT_EQ(ipPoint[2].y, 9);
    EXPECT_EQ(ipRib[1].length, 10);
    EXPECT_EQ(ipRib[3].nx, -1);
    FreeContour();
  }
}

TEST_F(ContourTest, UnloadableMaskIsLoggedAndLeavesNoContour) {
  unsigned char byte = 255;
  CMeshBuilder builder;
  int nPoints = 0, nRibs = 0;
  TPointSimple* points = nullptr;
  TRibSimple* ribs = nullptr;
  EXPECT_FALSE(builder.GoBorder(5, 0, 5, &byte, 1.0f, 30, nPoints, nRibs, points, ribs));
  EXPECT_EQ(LastLogLine(), "Error! CMeshBuilder::LoadMask: Cannot load input mask!");
  EXPECT_EQ(points, nullptr);

  _width = 5;
  _height = 0;
  PrepareMeshBuilder(5, 0, &byte, 1);
  EXPECT_EQ(ipRib, nullptr);
  float x = 1, y = 1, dx = 1, dy = 1, a = 1;
  GetPathPoint_t(0.5f, x, y, dx, dy, a);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(a, 0);
}

TEST_F(ContourTest, NullMaskIsNeverTraced) {
  _width = 64;
  _height = 64;
  ipPoint = reinterpret_cast<IPPoint*>(1);  // last frame's, already freed by the driver
  PrepareMeshBuilder(64, 64, nullptr, 1);
  EXPECT_EQ(ipPoint, nullptr);
  EXPECT_EQ(ipRib, nullptr);
  EXPECT_EQ(NipRib, 0);
}

TEST_F(ContourTest, HostPathTakesPrecedence) {
  Mask m(10, 10);
  m.Set(4, 4);
  int fakeOutline = 0;
  pathPP = reinterpret_cast<PF_PathOutlinePtr>(&fakeOutline);
  Prepare(m);
  pathPP = nullptr;
  EXPECT_EQ(ipRib, nullptr);
}

// Every allocation of the builder and of the conversion may fail: the
// frame then has no contour or a complete one, and nothing leaks.
TEST_F(ContourTest, FailedAllocationsLeaveNoContourAndNoLeak) {
  Mask m(48, 32);
  m.Disc(20, 16, 9);
  m.Rect(36, 4, 44, 28);
  long baseline = platform::LiveAllocationCount();
  bool sawFailure = false;
  for (int n = 1; n <= 12; ++n) {
    platform::FailNthAllocation(n);
    Prepare(m);
    platform::FailNthAllocation(0);
    if (ipRib) {
      ASSERT_NE(ipPoint, nullptr);
      EXPECT_GT(NipRib, 0);
    } else {
      sawFailure = true;
      EXPECT_EQ(ipPoint, nullptr);
      EXPECT_EQ(NipRib, 0);
    }
    FreeContour();
    EXPECT_EQ(platform::LiveAllocationCount(), baseline) << "failing allocation " << n;
  }
  EXPECT_TRUE(sawFailure);
}

// ---- The contour sampler -------------------------------------------------------------

TEST_F(ContourTest, SamplerWalksTheContourByLength) {
  Mask m(40, 40);
  m.Rect(10, 10, 30, 30);
  Prepare(m);
  ASSERT_EQ(NipRib, 5);  // four sides, the last one halved
  EXPECT_FLOAT_EQ(PathLength, 80);
  float x, y, dx, dy, a;
  GetPathIP(0, x, y, dx, dy, a);
  EXPECT_EQ(x, ipPoint[ipRib[0].p2].x);
  EXPECT_EQ(y, ipPoint[ipRib[0].p2].y);
  GetPathIP(1, x, y, dx, dy, a);
  EXPECT_EQ(x, ipPoint[ipRib[NipRib - 1].p2].x);
  EXPECT_EQ(y, ipPoint[ipRib[NipRib - 1].p2].y);
  // Halfway round the square is its opposite corner; an eighth is the
  // middle of the first side.
  GetPathIP(0.5f, x, y, dx, dy, a);
  EXPECT_FLOAT_EQ(x, 30);
  EXPECT_FLOAT_EQ(y, 30);
  GetPathIP(0.125f, x, y, dx, dy, a);
  EXPECT_FLOAT_EQ(x, 20);
  EXPECT_FLOAT_EQ(y, 10);
  // The direction is a quarter turn from the normal interpolated between
  // the point normals. Midway down the right side the corner normals
  // (0.5, -0.5) and (0.5, 0.5) average to the side's own.
  GetPathIP(0.375f, x, y, dx, dy, a);
  EXPECT_FLOAT_EQ(x, 30);
  EXPECT_FLOAT_EQ(y, 20);
  EXPECT_NEAR(a, 3.141592f / 2, 1e-6);
  EXPECT_NEAR(dx, 0, 1e-5);
  EXPECT_NEAR(dy, 1, 1e-5);
  // The loop's first point is a record of its own, whose normal is its
  // first rib's alone, so the first side's directions lean inwards a little.
  GetPathIP(0.125f, x, y, dx, dy, a);
  EXPECT_GT(dx, 0.9f);
  EXPECT_GT(dy, 0);
}

TEST_F(ContourTest, FrameSamplerRunsAgainstTheRibOrder) {
  Mask m(20, 10);
  Prepare(m);
  float x, y, dx, dy, a;
  // Halfway along the top rib (its length is the width, 20, its corners 19
  // apart) the two corner normals average to (0, 0.5), into the frame, so
  // the direction runs to the left while the ribs run to the right.
  GetPathIP(10.0f / 60, x, y, dx, dy, a);
  EXPECT_NEAR(x, 9.5f, 1e-4);
  EXPECT_FLOAT_EQ(y, 0);
  EXPECT_NEAR(dx, -1, 1e-3);
  EXPECT_NEAR(dy, 0, 1e-3);
  EXPECT_EQ(ipRib[0].ny, -1);
}

}  // namespace
