// The ray fill with a shading of this test's own, linked in place of the
// engine's VectorRayShading object: the seam through which a plug-in shades
// rays its own way. The recorded calls show the fill itself: which pixels
// it visits, in which order, with which coverage.
#include <gtest/gtest.h>

#include <vector>

#include "RenderState.h"
#include "TestFrame.h"
#include "VectorRay.h"
#include "VectorRayFill.h"

namespace {

struct Call {
  int x, y;
  float value;
};
std::vector<Call> calls;

}  // namespace

void VectorRay::SetGetPixel(int x, int y, float value) { calls.push_back({x, y, value}); }

void VectorRay::FillColorSmooth() {
  FillColorSmoothWith(*this, [](int x, int y, float value) { calls.push_back({x, y, value}); });
}

namespace {

const Call* Find(int x, int y) {
  for (const Call& c : calls)
    if (c.x == x && c.y == y) return &c;
  return nullptr;
}

// A quad straight down from (10.5, 5), 8 long, half width 3: columns 7.5 to
// 13.5, rows 5 to 13.
void DrawBox(unsigned char quality) {
  _Quality = quality;
  _RayMode = 2;
  _UseRainbow = 0;
  VectorRay ray;
  ray.Construct4(8, 3, 3, 0, 10.5f, 5);
  calls.clear();
  ray.Draw(255, 255, 255);
}

TEST(RayFillTest, WithoutQualityOnlyTheSpan) {
  TestFrame frame(30, 30, TestFrame::kDepth8);
  frame.Bind();
  DrawBox(0);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().y, 13);  // bottom row first
  for (const Call& c : calls) {
    EXPECT_EQ(c.value, 255.0f);
    EXPECT_GE(c.x, 7);   // from trunc(7.5)
    EXPECT_LE(c.x, 13);  // to 13.5
    EXPECT_GE(c.y, 5);
    EXPECT_LE(c.y, 13);
  }
  EXPECT_NE(Find(7, 9), nullptr);
  EXPECT_NE(Find(13, 9), nullptr);
  for (size_t k = 1; k < calls.size(); ++k) EXPECT_LE(calls[k].y, calls[k - 1].y);  // rows go up
}

TEST(RayFillTest, WithQualityAntiAliasedBands) {
  TestFrame frame(40, 30, TestFrame::kDepth16);
  frame.Bind();
  DrawBox(1);
  const float M = 32768;
  // The span starts one column right of trunc(left x).
  const Call* span = Find(8, 9);
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span->value, M);
  // Left of the left edge (x = 7.5): coverage 1 - distance / 2 over seven
  // columns or more.
  const Call* near = Find(7, 9);
  ASSERT_NE(near, nullptr);
  EXPECT_FLOAT_EQ(near->value, (1 - 0.5f / 2) * M);
  const Call* one = Find(6, 9);
  ASSERT_NE(one, nullptr);
  EXPECT_FLOAT_EQ(one->value, (1 - 1.5f / 2) * M);
  EXPECT_EQ(Find(5, 9), nullptr);  // 2.5 away: no coverage
  // Right of the right edge (x = 13.5).
  const Call* right = Find(14, 9);
  ASSERT_NE(right, nullptr);
  EXPECT_FLOAT_EQ(right->value, (1 - 0.5f / 2) * M);
  EXPECT_EQ(Find(16, 9), nullptr);
  for (const Call& c : calls) {
    EXPECT_GT(c.value, 0);
    EXPECT_LE(c.value, M);
    EXPECT_GE(c.x, 0);
    EXPECT_LE(c.x, 21);  // 13.5 + 7
  }
}

TEST(RayFillTest, OnlyFramePixelsAreShadedAndTheLastOneReplayed) {
  // The same ray in a frame that holds it and in one that cuts its bottom
  // rows and right columns: the shaded pixels are those inside, in the same
  // order, and the last pixel of the whole walk comes last in both.
  TestFrame big(40, 40, TestFrame::kDepth8);
  big.Bind();
  DrawBox(1);
  std::vector<Call> whole = calls;
  TestFrame cut(12, 9, TestFrame::kDepth8);
  cut.Bind();
  DrawBox(1);
  std::vector<Call> inside;
  for (const Call& c : whole)
    if (c.x < 12 && c.y < 9) inside.push_back(c);
  ASSERT_EQ(calls.size(), inside.size() + 1);
  for (size_t k = 0; k < inside.size(); ++k) {
    EXPECT_EQ(calls[k].x, inside[k].x);
    EXPECT_EQ(calls[k].y, inside[k].y);
    EXPECT_EQ(calls[k].value, inside[k].value);
  }
  EXPECT_EQ(calls.back().x, whole.back().x);
  EXPECT_EQ(calls.back().y, whole.back().y);
  EXPECT_EQ(calls.back().value, whole.back().value);
}

TEST(RayFillTest, RowsFarOutsideAreNotWalked) {
  TestFrame frame(20, 20, TestFrame::kDepth8);
  frame.Bind();
  _Quality = 1;
  _RayMode = 2;
  VectorRay ray;
  ray.Construct4(5e6f, 4, 4, 0, 10, -2.5e6f);  // through the frame, millions of rows each way
  calls.clear();
  ray.Draw(255, 255, 255);
  EXPECT_GT(calls.size(), 20u * 8);
  EXPECT_LT(calls.size(), 20u * 40);
}

}  // namespace
