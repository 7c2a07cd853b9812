/*
 * Checks how a traced border line is built, walked, cut and simplified. Points pass through a
 * store, which hands back the point it already holds for a near repeat, and are then pushed onto
 * the line, which closes when its first point comes again. The fixture builds a line from
 * coordinates and reads it back through the line's own iteration, so most results are compared as
 * plain lists of places.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BorderLine.h"

namespace {

typedef std::vector<std::pair<float, float>> Polyline;

// A line built as the tracer builds one: every point through the store.
class LineFixture : public ::testing::Test {
 protected:
  CPointsStorage store;
  CBorderLine line;

  PMyPoint Point(float x, float y) { return store.Add(PMyPoint(new CMyPoint(x, y, -10))); }
  void Build(const Polyline& points) {
    for (auto [x, y] : points) line.PushBack(Point(x, y));
  }
  // Reads through the cursor inside the line, so it must not be called in the middle of another
  // walk.
  Polyline Points() {
    Polyline out;
    for (PMyPoint p = line.GetFirst(); p; p = line.GetNext()) out.emplace_back(p->x, p->y);
    return out;
  }
};

// The closed result starts and ends at 5.5, the middle of the first side, and the corner (6, 5) is
// gone.
TEST_F(LineFixture, SinglePixelBecomesItsDiagonalCut) {
  Build({{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}});
  ASSERT_TRUE(line.closed);
  line.Approximate(store, 1.0f, 30);
  EXPECT_EQ(Points(), (Polyline{{5.5f, 5}, {6, 6}, {5, 6}, {5, 5}, {5.5f, 5}}));
}

TEST_F(LineFixture, OpenCornerKeepsItsThreePoints) {
  Build({{0, 0}, {10, 0}, {10, 10}});
  line.pointList.front()->flags |= kPointNode;  // the tracer's ends
  line.pointList.back()->flags |= kPointNode;
  line.Approximate(store, 1.0f, 30);
  EXPECT_EQ(Points(), (Polyline{{0, 0}, {10, 0}, {10, 10}}));
}

// A one-pixel staircase is a straight diagonal within half a pixel.
TEST_F(LineFixture, StaircaseBecomesStraight) {
  Polyline stairs;
  for (int i = 0; i < 8; ++i) {
    stairs.emplace_back(i, i);
    stairs.emplace_back(i + 1, i);
  }
  stairs.emplace_back(8, 8);
  Build(stairs);
  line.pointList.front()->flags |= kPointNode;
  line.pointList.back()->flags |= kPointNode;
  // The outer corners (i + 1, i) lie about 0.71 from the line joining the ends, under the 1.0
  // passed here, so only the two ends remain.
  line.Approximate(store, 1.0f, 30);
  Polyline result = Points();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result.front(), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(result.back(), std::make_pair(8.0f, 8.0f));
}

TEST_F(LineFixture, InsertPointsCutsLongSegmentsEvenly) {
  Build({{0, 0}, {95, 0}, {95, 10}});
  // Three parts of 95 would be 31.7 long, over the limit of 30, so it takes four of 23.75. The
  // side of length 10 stays whole.
  line.InsertPoints(30, store);
  EXPECT_EQ(Points(), (Polyline{{0, 0}, {23.75f, 0}, {47.5f, 0}, {71.25f, 0}, {95, 0}, {95, 10}}));
  for (const PMyPoint& p : line.pointList) EXPECT_EQ(p->flags & kPointInserted, 0u);
}

TEST_F(LineFixture, PushKeepsOutNearRepeatsAndCloses) {
  line.PushBack(Point(0, 0));
  line.PushBack(Point(3, 0));
  // This point bypasses the store, so the line itself has to recognise the near repeat.
  line.PushBack(PMyPoint(new CMyPoint(3.005f, 0, -10)));
  EXPECT_EQ(line.pointList.size(), 2u);
  EXPECT_FALSE(line.closed);
  line.PushBack(Point(0, 0));
  EXPECT_TRUE(line.closed);
  EXPECT_EQ(line.pointList.size(), 3u);

  CBorderLine front;
  front.PushFront(Point(0, 0));
  front.PushFront(Point(0, 4));
  front.PushFront(Point(0, 4));
  EXPECT_EQ(front.pointList.size(), 2u);
  front.PushFront(Point(0, 0));
  EXPECT_TRUE(front.closed);
  EXPECT_EQ(front.pointList.front()->y, 0);
}

TEST_F(LineFixture, IterationBothWays) {
  Build({{1, 0}, {2, 0}, {3, 0}});
  Polyline backwards;
  // GetNext follows the direction chosen by the last start, so after GetLast it walks backwards.
  for (PMyPoint p = line.GetLast(); p; p = line.GetNext()) backwards.emplace_back(p->x, p->y);
  EXPECT_EQ(backwards, (Polyline{{3, 0}, {2, 0}, {1, 0}}));
  CBorderLine empty;
  EXPECT_FALSE(empty.GetFirst());
  EXPECT_FALSE(empty.GetLast());
  EXPECT_FALSE(empty.GetNext());
}

TEST_F(LineFixture, MaxDeviation) {
  Build({{0, 0}, {1, 2}, {2, -3}, {3, 0}});
  auto first = line.pointList.begin();
  auto last = std::prev(line.pointList.end());
  CBaseLine::TPosition where = line.pointList.end();
  // The chord lies on the x axis, so the deviation is the absolute y: 3 at the third point beats 2
  // at the second.
  EXPECT_DOUBLE_EQ(line.FindMaxDeviation(first, last, &where), 3);
  EXPECT_EQ((*where)->x, 2);
  where = last;
  EXPECT_EQ(line.FindMaxDeviation(first, first, &where), 0);
  EXPECT_EQ(where, last);  // left alone
}

TEST_F(LineFixture, ShortLineIsLeftUnchanged) {
  Build({{0, 0}, {4, 0}});
  // The last argument is half the segment's length, yet a line of two points gets no cut.
  line.Approximate(store, 1.0f, 2);
  EXPECT_EQ(Points(), (Polyline{{0, 0}, {4, 0}}));
}

}  // namespace
