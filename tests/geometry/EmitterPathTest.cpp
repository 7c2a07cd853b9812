/*
 * Checks how a position from 0 to 1 along an emitter becomes a point, a direction and an angle,
 * for built-in shapes and for paths fetched from a fake host. The settings, control points and
 * prepared path are globals, so order matters: shape and points are set first, PreparePath derives
 * lengths and fetches a host path, GetPathPoint_t samples, and FinishPath gives everything back.
 * Completeness, shift and the perpendicular switch take effect at sampling and may change between
 * samples. The fixture resets these globals before a test and afterwards checks that allocations,
 * suites and checkouts balance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EmitterPath.h"
#include "FakePathHost.h"
#include "platform/MemoryManager.h"

namespace {

using testing_geometry::Corner;
using testing_geometry::FakePath;
using testing_geometry::FakePathHost;

// Cut to six decimals; the expected circumference 314.1592 below is 2 * 50 times this value.
const float kPi = 3.141592f;

struct Sample {
  float x = 0, y = 0, dx = 0, dy = 0, angle = 0;
};

// The sampler reports through reference arguments, and its return value is expected to be 1 for
// any position.
Sample At(float t) {
  Sample s;
  EXPECT_EQ(GetPathPoint_t(t, s.x, s.y, s.dx, s.dy, s.angle), 1.0f);
  return s;
}

// The render driver's completeness factor.
void SetCompleteness(float c) {
  _EmCompleteness = c;
  if (c != 1.0f) {
    // The conversion truncates toward zero and % keeps the sign. So -0.5 gives n = 0 and a
    // fraction of -0.5, while -1 gives n = -1 and a fraction of 0, leaving the sign of the whole
    // part to mark the reversed run.
    int n = static_cast<int>(c);
    _EmCompleteness2 = n % 2;
    _EmCompletenessM = c - n;
  } else {
    _EmCompletenessM = 1.0f;
  }
}

// Only the points given are written; the others keep their earlier values, which are zero at the
// start of a test.
void SetPoints(std::initializer_list<std::pair<float, float>> points) {
  int k = 0;
  for (auto [x, y] : points) {
    px[k] = x;
    py[k] = y;
    ++k;
  }
}

class EmitterPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = 0;
    pathPP = nullptr;
    _ShapeType = 2;
    _Direction = 0;
    _PerpendRot = 0;
    SetCompleteness(1.0f);
    // SetCompleteness(1) does not touch this one, so a value left by an earlier test has to be
    // cleared separately.
    _EmCompleteness2 = 0;
    _EmShift = 0;
    for (int k = 0; k < 4; ++k) px[k] = py[k] = 0;
    baseline_ = platform::LiveAllocationCount();
  }
  // Some tests have already called FinishPath themselves. This second call must then be harmless,
  // and must not check the path in again, or the counts below would differ.
  void TearDown() override {
    FinishPath(&host.inData);
    EXPECT_EQ(pathVertices, nullptr);
    EXPECT_EQ(platform::LiveAllocationCount(), baseline_);
    EXPECT_EQ(host.OutstandingSuites(), 0);
    EXPECT_EQ(host.checkouts, host.checkins);
  }

  void Prepare(unsigned char shape) {
    _ShapeType = shape;
    PreparePath(&host.inData);
  }
  // A host path chosen in the PATH parameter, as the driver sets it up.
  void PrepareHostPath(const FakePath& p) {
    host.paths[7] = p;
    path = 7;
    _ShapeType = 5;  // whatever the popup says
    PreparePath(&host.inData);
    // The shape is 5 only while preparing. Sampling runs with 2, so when no host path could be set
    // up, the control points are read as a Bezier curve.
    _ShapeType = 2;
  }

  FakePathHost host;
  long baseline_ = 0;
};

// ---- Built-in shapes -------------------------------------------------------------------

TEST_F(EmitterPathTest, CircleStartsOnP1) {
  // Dt is the place of P1 in turns, counted from straight below the centre: 0.25 is to the right,
  // 0.5 above and -0.25 to the left.
  struct Case {
    float x1, y1, dt;
  } cases[] = {{100, 150, 0}, {150, 100, 0.25f}, {135.36f, 135.36f, 0.125f}, {100, 50, 0.5f}, {50, 100, -0.25f}};
  for (const Case& c : cases) {
    SetPoints({{100, 100}, {c.x1, c.y1}});
    Prepare(5);
    EXPECT_NEAR(Dt, c.dt, 1e-5) << c.x1 << "," << c.y1;
    Sample s = At(0);
    EXPECT_NEAR(s.x, c.x1, 1e-3);
    EXPECT_NEAR(s.y, c.y1, 1e-3);
  }
  SetPoints({{100, 100}, {100, 150}});
  Prepare(5);
  EXPECT_FLOAT_EQ(Radius, 50);
  EXPECT_FLOAT_EQ(PathLength, 314.1592f);
  Sample s = At(0);
  // The walk leaves the lowest point heading left, hence an angle of pi.
  EXPECT_FLOAT_EQ(s.angle, kPi);
  // A quarter of the way round, at the circle's left.
  s = At(0.25f);
  EXPECT_NEAR(s.x, 50, 1e-3);
  EXPECT_NEAR(s.y, 100, 1e-3);
}

TEST_F(EmitterPathTest, OpenCircleContinuesAlongItsTangent) {
  SetPoints({{0, 0}, {0, 10}});
  // At the start the circle runs left. A tenth of a turn before it therefore lies 10 * 0.1 * 2 *
  // pi, about 6.28, to the right on the tangent, and a tenth past the end as far to the left.
  Prepare(9);
  Sample before = At(-0.1f);
  EXPECT_NEAR(before.x, 10 * 0.1f * 2 * kPi, 1e-4);
  EXPECT_FLOAT_EQ(before.y, 10);
  EXPECT_FLOAT_EQ(before.angle, 0.5f * 2 * kPi);
  Sample after = At(1.1f);
  EXPECT_NEAR(after.x, -10 * 0.1f * 2 * kPi, 1e-4);
  Sample inside = At(0.25f);
  EXPECT_NEAR(inside.x, -10, 1e-4);
  EXPECT_NEAR(inside.y, 0, 1e-4);
}

TEST_F(EmitterPathTest, PolylineSectionsByLength) {
  SetPoints({{0, 0}, {30, 0}, {30, 40}, {60, 40}});
  Prepare(4);
  EXPECT_FLOAT_EQ(PathLength, 100);
  // For the polyline these globals hold each section's share of the total: 30, 40 and 30 out of
  // 100. Position 0.5 is 0.2 into the second share of 0.4, so it falls on that section's middle,
  // (30, 20).
  EXPECT_FLOAT_EQ(PathLength1, 0.3f);
  EXPECT_FLOAT_EQ(PathLength2, 0.4f);
  EXPECT_FLOAT_EQ(PathLength3, 0.3f);
  Sample s = At(0.5f);
  EXPECT_FLOAT_EQ(s.x, 30);
  EXPECT_FLOAT_EQ(s.y, 20);
  EXPECT_FLOAT_EQ(s.angle, kPi / 2);
  EXPECT_FLOAT_EQ(s.dx, 0);
  EXPECT_FLOAT_EQ(s.dy, 1);
  s = At(0.15f);
  EXPECT_FLOAT_EQ(s.x, 15);
  EXPECT_FLOAT_EQ(s.angle, 0);
  s = At(0.85f);
  EXPECT_FLOAT_EQ(s.x, 45);
  EXPECT_FLOAT_EQ(s.y, 40);
}

// Coinciding control points have no length; the sampler stays on them
// rather than producing NaN.
TEST_F(EmitterPathTest, CollapsedPolylineAndLineStayOnTheirPoint) {
  for (unsigned char shape : {3, 4}) {
    SetPoints({{7, 8}, {7, 8}, {7, 8}, {7, 8}});
    Prepare(shape);
    for (float t : {0.0f, 0.5f, 1.0f}) {
      Sample s = At(t);
      EXPECT_EQ(s.x, 7);
      EXPECT_EQ(s.y, 8);
      EXPECT_FALSE(std::isnan(s.dx) || std::isnan(s.dy) || std::isnan(s.angle));
    }
  }
  // A polyline whose last section is empty, sampled at its very end.
  SetPoints({{0, 0}, {10, 0}, {10, 10}, {10, 10}});
  Prepare(4);
  // Completeness -1 turns position 0 into 1, which lands on the end of the empty third section.
  SetCompleteness(-1);
  Sample s = At(0);
  EXPECT_FLOAT_EQ(s.x, 10);
  EXPECT_FLOAT_EQ(s.y, 10);
}

TEST_F(EmitterPathTest, LineAndPerpendicularDirection) {
  // The line runs from the first control point to the fourth; the two between them play no part.
  // The offsets 30 and 40 give the length 50 and the unit direction (0.6, 0.8).
  SetPoints({{0, 0}, {0, 0}, {0, 0}, {30, 40}});
  Prepare(3);
  EXPECT_FLOAT_EQ(PathLength, 50);
  Sample s = At(0.5f);
  EXPECT_FLOAT_EQ(s.x, 15);
  EXPECT_FLOAT_EQ(s.y, 20);
  EXPECT_FLOAT_EQ(s.dx, 0.6f);
  EXPECT_FLOAT_EQ(s.dy, 0.8f);
  EXPECT_NEAR(s.angle, std::atan2(40.0, 30.0), 1e-6);
  // The switch turns the direction a quarter turn, (dx, dy) becoming (-dy, dx).
  _PerpendRot = 1;
  s = At(0.5f);
  EXPECT_FLOAT_EQ(s.dx, -0.8f);
  EXPECT_FLOAT_EQ(s.dy, 0.6f);
  // Running left: the angle comes round by pi.
  SetPoints({{30, 0}, {0, 0}, {0, 0}, {0, 0}});
  Prepare(3);
  EXPECT_NEAR(At(0.2f).angle, kPi, 1e-6);
}

TEST_F(EmitterPathTest, BezierShapeAndItsContinuations) {
  SetPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  Prepare(2);
  EXPECT_FLOAT_EQ(PathLength, 30);
  // For a curve these globals are the curve length divided by the handle length, here 30 / 10.
  // Multiplying the handle by that ratio makes a step of 0.1 beyond an end cover a tenth of the
  // curve length.
  EXPECT_FLOAT_EQ(PathLength1, 3);
  EXPECT_FLOAT_EQ(PathLength2, 3);
  Sample s = At(0.5f);
  // With evenly spaced control points x grows in proportion to the curve parameter, so this value
  // shows the parameter coming out as 511/1024, one step below a half.
  EXPECT_FLOAT_EQ(s.x, 30.0f * 511 / 1024);
  EXPECT_EQ(s.angle, 0);
  EXPECT_FLOAT_EQ(s.dx, 1);
  // Beyond the ends the curve goes straight on at its speed.
  EXPECT_FLOAT_EQ(At(-0.1f).x, -3);
  EXPECT_FLOAT_EQ(At(1.1f).x, 33);
  // A curve bending down has its tangent angle.
  SetPoints({{0, 0}, {0, 10}, {10, 20}, {20, 20}});
  Prepare(2);
  EXPECT_FLOAT_EQ(At(0).angle, kPi / 2);
  EXPECT_NEAR(At(0.999f).angle, 0, 0.01);
}

TEST_F(EmitterPathTest, ZeroHandleKeepsTheContinuationOnItsEnd) {
  SetPoints({{5, 5}, {5, 5}, {20, 0}, {20, 0}});
  Prepare(2);
  // A handle of zero length gives the ratio 0 instead of a division by zero, so positions beyond
  // the ends stay on the end points.
  EXPECT_EQ(PathLength1, 0);
  EXPECT_EQ(PathLength2, 0);
  EXPECT_FLOAT_EQ(At(-0.5f).x, 5);
  EXPECT_FLOAT_EQ(At(1.5f).x, 20);
}

TEST_F(EmitterPathTest, PointShapeAndShapesWithoutAPath) {
  SetPoints({{10, 20}});
  _Direction = kPi / 2;
  Prepare(1);
  EXPECT_EQ(PathLength, 1);
  Sample s = At(0.5f);
  EXPECT_NEAR(s.x, 10, 1e-6);
  // The sample moves from the point by the position itself along the direction angle: 0.5 straight
  // down takes y from 20 to 20.5.
  EXPECT_FLOAT_EQ(s.y, 20.5f);
  EXPECT_FLOAT_EQ(s.angle, kPi / 2);
  EXPECT_FLOAT_EQ(s.dx, 1);  // (sin, -cos) of the direction
  EXPECT_NEAR(s.dy, 0, 1e-6);
  // A shape number without a path of its own yields the first control point and angle 0.
  Prepare(7);
  s = At(0.5f);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.angle, 0);
}

// ---- Completeness and shift ---------------------------------------------------------------

TEST_F(EmitterPathTest, CompletenessAndShiftRemapThePosition) {
  struct Case {
    float completeness, shift, t, expected;
  } cases[] = {
      {1, 0, 0.3f, 0.3f},          {0.5f, 0, 0.999f, 0.4995f}, {0.5f, 0, 0, 0},
      {-0.5f, 0, 0, 1},            {-0.5f, 0, 0.999f, 0.5005f}, {-1, 0, 0.25f, 0.75f},
      {-1, 0, 0, 1},               {0, 0, 0.7f, 0},             {1, 0.25f, 0.9f, 0.15f},
      {1, -1.25f, 0.1f, 0.85f},    {1, -0.25f, 0.1f, 0.85f},    {1, 1, 0.3f, 0.3f},
      {0.5f, 0.75f, 0.5f, 1}, {0.5f, 0.75f, 0.6f, 0.05f},   {-0.5f, 0.5f, 0, 0.5f},
  };
  SetPoints({{0, 0}, {0, 0}, {0, 0}, {1000, 0}});
  Prepare(3);
  for (const Case& c : cases) {
    SetCompleteness(c.completeness);
    _EmShift = c.shift;
    EXPECT_NEAR(At(c.t).x / 1000, c.expected, 2e-6)
        << "completeness " << c.completeness << " shift " << c.shift << " t " << c.t;
  }
}

// ---- Host paths ---------------------------------------------------------------------------

FakePath Square(bool open = false) {
  FakePath p;
  p.vertices = {Corner(0, 0), Corner(100, 0), Corner(100, 100), Corner(0, 100)};
  p.open = open;
  return p;
}

TEST_F(EmitterPathTest, ClosedSquareHasFourEqualSegments) {
  PrepareHostPath(Square());
  ASSERT_NE(pathPP, nullptr);
  EXPECT_EQ(pathNumSeg, 4);
  EXPECT_FALSE(pathIsOpen);
  float sum = 0;
  for (int i = 0; i < 4; ++i) {
    // Segment lengths are stored as shares of the whole path, so they add up to 1.
    EXPECT_FLOAT_EQ(pathLengths[i], 0.25f);
    sum += pathLengths[i];
  }
  EXPECT_FLOAT_EQ(sum, 1);
  // Just before V0, on the fourth segment, running up.
  Sample s = At(0.999f);
  EXPECT_NEAR(s.x, 0, 1e-4);
  EXPECT_GT(s.y, 0);
  EXPECT_LT(s.y, 2);
  EXPECT_FLOAT_EQ(s.angle, -kPi / 2);
  // Down the second segment.
  s = At(0.375f);
  EXPECT_NEAR(s.x, 100, 1e-4);
  EXPECT_NEAR(s.y, 50, 0.5);
  EXPECT_FLOAT_EQ(s.angle, kPi / 2);
  EXPECT_NEAR(s.dy, 1, 1e-6);
  // A closed path wraps: 1 is V0 again.
  s = At(1);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
}

TEST_F(EmitterPathTest, OpenPathEndsWithItsTangents) {
  FakePath p;
  p.open = true;
  // A vertex lists its position, then its in-handle, then its out-handle. The open path has as
  // many segments as vertices, the last one being of length 0.
  p.vertices = {{0, 0, -10, 0, 10, 0}, {50, 0, 40, 0, 60, 0}, {100, 50, 100, 30, 100, 70}};
  PrepareHostPath(p);
  ASSERT_NE(pathPP, nullptr);
  EXPECT_EQ(pathNumSeg, 3);
  EXPECT_EQ(pathLengths[2], 0);
  EXPECT_FLOAT_EQ(pathLengths[0] + pathLengths[1], 1);
  // The control points become the ends and their outer handles.
  EXPECT_EQ(px[0], -10);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 100);
  EXPECT_EQ(py[2], 50);
  EXPECT_EQ(py[3], 70);
  // As for the built-in curve, these are ratios of path length to handle length; the outer handles
  // are 10 and 20 long.
  EXPECT_FLOAT_EQ(PathLength1, PathLength / 10);
  EXPECT_FLOAT_EQ(PathLength2, PathLength / 20);
  // Completeness -1 walks it backwards: 0 lands on the last vertex, which
  // runs down as its in-tangent says.
  SetCompleteness(-1);
  Sample s = At(0);
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.y, 50);
  EXPECT_FLOAT_EQ(s.angle, kPi / 2);
  s = At(1);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.angle, 0);
}

TEST_F(EmitterPathTest, ClosedPathOfOneSegmentIsAnEmptyPoint) {
  FakePath p;
  p.vertices = {{40, 30, 40, 30, 40, 30}};
  // The count is reported as 1 for a closed path. It is then handled as open and empty, with a
  // length of 0.01 in place of 0.
  p.reportedSegments = 1;
  PrepareHostPath(p);
  ASSERT_NE(pathPP, nullptr);
  EXPECT_TRUE(pathIsOpen);
  EXPECT_EQ(pathNumSeg, 1);
  EXPECT_TRUE(pathIsEmpty);
  EXPECT_FLOAT_EQ(PathLength, 0.01f);
  for (float t : {0.0f, 0.4f, 1.0f}) {
    Sample s = At(t);
    EXPECT_EQ(s.x, 40);
    EXPECT_EQ(s.y, 30);
  }
}

TEST_F(EmitterPathTest, InvertedPathsRunTheOtherWay) {
  FakePath p;
  p.inverted = true;
  p.vertices = {{0, 0, 1, 2, 3, 4}, {10, 0, 11, 12, 13, 14}, {10, 10, 21, 22, 23, 24}};
  PrepareHostPath(p);
  ASSERT_NE(pathPP, nullptr);
  EXPECT_TRUE(pathIsInverted);
  // Reversing a closed path keeps V0 as its start and swaps the rest, so the order is V0, V2, V1.
  // Each vertex also exchanges its in- and out-handles.
  const double expectX[3] = {0, 10, 10}, expectY[3] = {0, 10, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pathVertices[i].x, expectX[i]);
    EXPECT_EQ(pathVertices[i].y, expectY[i]);
  }
  EXPECT_EQ(pathVertices[1].tan_in_x, 23);  // V2's out-tangent
  EXPECT_EQ(pathVertices[1].tan_out_x, 21);
  FinishPath(&host.inData);

  // An open path is reversed from end to end, so it starts at V2 and finishes at V0.
  p.open = true;
  PrepareHostPath(p);
  ASSERT_NE(pathPP, nullptr);
  EXPECT_EQ(pathVertices[0].x, 10);
  EXPECT_EQ(pathVertices[0].y, 10);
  EXPECT_EQ(pathVertices[2].x, 0);
}

TEST_F(EmitterPathTest, FinishChecksInAndReleasesBothSuites) {
  PrepareHostPath(Square());
  EXPECT_EQ(host.acquired[kPFPathQuerySuite], 1);
  EXPECT_EQ(host.acquired[kPFPathDataSuite], 1);
  FinishPath(&host.inData);
  EXPECT_EQ(pathPP, nullptr);
  EXPECT_EQ(pathLengths, nullptr);
  EXPECT_EQ(host.checkins, 1);
  EXPECT_EQ(host.lastCheckinId, 7);
  EXPECT_EQ(host.OutstandingSuites(), 0);
}

TEST_F(EmitterPathTest, WithoutSuiteOrPathTheControlPointsEmit) {
  SetPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  // Without the data suite the path must not even be checked out, which the checkout count of 0
  // confirms.
  host.offerDataSuite = false;
  PrepareHostPath(Square());
  EXPECT_EQ(pathPP, nullptr);
  EXPECT_EQ(host.checkouts, 0);
  EXPECT_FLOAT_EQ(At(1).x, 30);  // shape 5 was prepared, the driver samples the Bezier
  FinishPath(&host.inData);

  host.offerDataSuite = true;
  host.paths.clear();
  path = 3;  // no such path
  PreparePath(&host.inData);
  EXPECT_EQ(pathPP, nullptr);
}

// A closed path that reports no segment has no vertex: there is no path
// emitter (the control points emit), and nothing divides by zero or writes
// before the arrays.
TEST_F(EmitterPathTest, ClosedPathWithoutSegmentsGivesNoPathEmitter) {
  for (A_long reported : {0, -3}) {
    SetPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    FakePath p = Square();
    // This overrides the count the host reports, while the path itself still has its four
    // vertices.
    p.reportedSegments = reported;
    PrepareHostPath(p);
    EXPECT_EQ(pathPP, nullptr);
    EXPECT_EQ(pathVertices, nullptr);
    EXPECT_EQ(host.checkins, host.checkouts);  // given back at once
    Sample s = At(0.5f);
    EXPECT_FLOAT_EQ(s.x, 30.0f * 511 / 1024);
    FinishPath(&host.inData);
  }
}

TEST_F(EmitterPathTest, FailedVertexAllocationGivesNoPathEmitter) {
  SetPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  // Failing either the first or the second allocation must leave both arrays null and the path
  // checked in again.
  for (long n : {1, 2}) {
    platform::FailNthAllocation(n);
    PrepareHostPath(Square());
    platform::FailNthAllocation(0);
    EXPECT_EQ(pathPP, nullptr) << "failing allocation " << n;
    EXPECT_EQ(pathVertices, nullptr);
    EXPECT_EQ(pathLengths, nullptr);
    EXPECT_EQ(host.checkins, host.checkouts);
    EXPECT_FLOAT_EQ(At(1).x, 30);
    FinishPath(&host.inData);
  }
}

TEST_F(EmitterPathTest, SegmentAddressedSampler) {
  PrepareHostPath(Square());
  float x, y, dx, dy, a;
  // Segments count from 0, and 1 of 2 is half of the segment: the middle of the right side.
  // Segment 4 is one past the last and yields 0.
  GetPathPoint(1, 1, 2, 0, x, y, dx, dy, a);
  EXPECT_NEAR(x, 100, 1e-4);
  EXPECT_NEAR(y, 50, 0.5);
  EXPECT_NEAR(dx, 0, 1e-4);
  EXPECT_GT(dy, 0);  // the raw derivative
  EXPECT_FLOAT_EQ(a, kPi / 2);
  GetPathPoint(4, 1, 2, 0, x, y, dx, dy, a);  // no such segment
  EXPECT_EQ(x, 0);
  FinishPath(&host.inData);

  SetPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  // The built-in curve is prepared only after FinishPath has released the host path.
  path = 0;
  Prepare(2);
  // The value 99 marks the direction outputs, so it shows whether the sampler wrote to them.
  dx = dy = 99;
  GetPathPoint(0, 0, 1, 1.5f, x, y, dx, dy, a);
  EXPECT_FLOAT_EQ(x, 45);
  EXPECT_EQ(dx, 99);  // only the curve itself gives a direction
  GetPathPoint(0, 0, 1, 0.5f, x, y, dx, dy, a);
  // The derivative is not scaled to unit length: this straight curve covers 30 over its whole
  // parameter range.
  EXPECT_FLOAT_EQ(dx, 30);
}

}  // namespace
