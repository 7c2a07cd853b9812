#include <gtest/gtest.h>

#include <cmath>

#include "Bezier.h"

namespace {

struct Curve {
  const char* name;
  float bx[4];
  float by[4];
};

// Arc length and arc-length positions by composite Simpson integration of
// the speed in double, fine enough to be exact for these tests.
double Speed(const Curve& c, double u) {
  auto der = [u](const float* b) {
    double s = 1 - u;
    return 3 * (s * s * (b[1] - b[0]) + 2 * s * u * (b[2] - b[1]) + u * u * (b[3] - b[2]));
  };
  double gx = der(c.bx), gy = der(c.by);
  return std::sqrt(gx * gx + gy * gy);
}

double ReferenceLength(const Curve& c, double u1 = 1.0) {
  const int n = 20000;
  double h = u1 / n, sum = Speed(c, 0) + Speed(c, u1);
  for (int i = 1; i < n; ++i) sum += Speed(c, i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3;
}

void ReferencePoint(const Curve& c, double t, double& x, double& y) {
  double target = t * ReferenceLength(c);
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    double mid = (lo + hi) / 2;
    (ReferenceLength(c, mid) < target ? lo : hi) = mid;
  }
  double u = (lo + hi) / 2, s = 1 - u;
  auto value = [u, s](const float* b) {
    return s * s * s * b[0] + 3 * s * s * u * b[1] + 3 * s * u * u * b[2] + u * u * u * b[3];
  };
  x = value(c.bx);
  y = value(c.by);
}

const Curve kCurves[] = {
    {"straight", {0, 10, 20, 30}, {0, 0, 0, 0}},
    {"uneven straight", {0, 2, 5, 40}, {0, 1, 2.5f, 20}},
    {"quarter arc", {100, 100, 155.23f, 200}, {0, 55.23f, 100, 100}},
    {"s curve", {0, 120, -20, 100}, {0, 30, 70, 100}},
    {"wide bow", {10, 60, 260, 310}, {200, -50, -50, 200}},
};

class BezierCurveTest : public ::testing::TestWithParam<Curve> {};

// Ten midpoint samples of the speed measure gentle curves to within a
// percent of their length (the S curve is the worst here, 0.75 %).
TEST_P(BezierCurveTest, LengthMatchesNumericReference) {
  Curve c = GetParam();
  double reference = ReferenceLength(c);
  EXPECT_NEAR(BezierLength(c.bx, c.by), reference, 0.01 * reference);
}

// The bisection ends on a multiple of 1/1024: the point at arc fraction t
// lies within a small fraction of the length of the true one.
TEST_P(BezierCurveTest, PartPositionsFollowArcLength) {
  Curve c = GetParam();
  double length = ReferenceLength(c);
  for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
    float x, y;
    BezierPartPos(t, c.bx, c.by, &x, &y);
    double rx, ry;
    ReferencePoint(c, t, rx, ry);
    EXPECT_LT(std::hypot(x - rx, y - ry), 0.01 * length) << "t = " << t;
  }
}

// The part up to t ends where the position at t is, and is that long.
TEST_P(BezierCurveTest, PartCutEndsAtPartPosition) {
  Curve c = GetParam();
  float outx[4], outy[4], x, y;
  BezierPartCut(0.4f, c.bx, c.by, outx, outy);
  BezierPartPos(0.4f, c.bx, c.by, &x, &y);
  EXPECT_EQ(outx[0], c.bx[0]);
  EXPECT_EQ(outy[0], c.by[0]);
  EXPECT_NEAR(outx[3], x, 1e-3);
  EXPECT_NEAR(outy[3], y, 1e-3);
  EXPECT_NEAR(BezierLength(outx, outy), 0.4 * BezierLength(c.bx, c.by), 0.01 * BezierLength(c.bx, c.by));
}

INSTANTIATE_TEST_SUITE_P(Curves, BezierCurveTest, ::testing::ValuesIn(kCurves),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(BezierTest, StraightCurveSearchEndsOnFixedSteps) {
  float bx[4] = {0, 10, 20, 30}, by[4] = {0, 0, 0, 0};
  EXPECT_FLOAT_EQ(BezierVel(0.37f, bx, by), 30);
  EXPECT_FLOAT_EQ(BezierLength(bx, by), 30);
  // A part exactly as long as the target moves u down, so t = 0.5 ends
  // just below the middle.
  float x, y;
  BezierPartPos(0.5f, bx, by, &x, &y);
  EXPECT_FLOAT_EQ(x, 30.0f * 511 / 1024);
  BezierPartPos(0.3f, bx, by, &x, &y);
  EXPECT_FLOAT_EQ(x, 30.0f * 307 / 1024);
  EXPECT_EQ(y, 0);
}

TEST(BezierTest, PointCurveHasNoLength) {
  float bx[4] = {7, 7, 7, 7}, by[4] = {-3, -3, -3, -3};
  EXPECT_EQ(BezierLength(bx, by), 0);
  float x, y;
  BezierPartPos(0.5f, bx, by, &x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, -3);
}

TEST(BezierTest, PartPosDerAtTheEndsGivesEndTangents) {
  float bx[4] = {1, 4, 9, 10}, by[4] = {2, 8, 3, -1};
  float x, y, dx, dy;
  BezierPartPosDer(0, bx, by, &x, &y, &dx, &dy);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_FLOAT_EQ(dx, 3 * (4 - 1));
  EXPECT_FLOAT_EQ(dy, 3 * (8 - 2));
  BezierPartPosDer(1, bx, by, &x, &y, &dx, &dy);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, -1);
  EXPECT_FLOAT_EQ(dx, 3 * (10 - 9));
  EXPECT_FLOAT_EQ(dy, 3 * (-1 - 3));
}

TEST(BezierTest, CutAtTheEnds) {
  float b[4] = {2, 5, -4, 9}, out[4];
  BezierCut(1, b, out);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], b[i]);
  BezierCut(0, b, out);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 2);
  // The cut ends at the curve's value, and its inner values follow de
  // Casteljau's construction.
  BezierCut(0.3f, b, out);
  EXPECT_FLOAT_EQ(out[3], Bezier(0.3f, b));
  EXPECT_FLOAT_EQ(out[1], 2 + 0.3f * (5 - 2));
}

TEST(BezierTest, PartCutAtTheEnds) {
  float bx[4] = {0, 1, 2, 6}, by[4] = {0, 3, 3, 0}, outx[4], outy[4];
  BezierPartCut(0, bx, by, outx, outy);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outx[i], 0);
  BezierPartCut(1, bx, by, outx, outy);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(outx[i], bx[i]);
    EXPECT_FLOAT_EQ(outy[i], by[i]);
  }
}

TEST(BezierTest, SegmentNormal) {
  float a, b;
  CalcNormAB(0, 0, 3, 4, &a, &b);
  EXPECT_FLOAT_EQ(a, 0.8f);
  EXPECT_FLOAT_EQ(b, -0.6f);
  CalcNormAB(0, 0, 1, 0, &a, &b);  // running in +x: up, in image coordinates
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, -1);
  CalcNormAB(1, 1, 1, 1, &a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

}  // namespace
