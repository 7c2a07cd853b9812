/*
 * Tests the basic containers of the geometry code: the raster, the counted point and its store,
 * and the signed distance to a line. The raster tests follow one object through sizing, loading
 * and failure, and check that a read outside it gives the default value. The point tests watch the
 * reference count directly as pointers and the store take and drop shares.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Points.h"
#include "Raster.h"
#include "platform/MemoryManager.h"

namespace {

TEST(RasterTest, EmptyRasterReadsOutsideAndSizesLater) {
  TCRaster<unsigned char> raster(-1, -1, 7);
  EXPECT_EQ(raster.rows, nullptr);
  EXPECT_EQ(raster.At(0, 0), 7);
  raster.Put(0, 0, 1);  // skipped
  // SetSize takes the height first, while At and Put take the column first.
  ASSERT_TRUE(raster.SetSize(3, 5));
  EXPECT_EQ(raster.width, 5);
  EXPECT_EQ(raster.height, 3);
  raster.Put(4, 2, 9);
  EXPECT_EQ(raster.At(4, 2), 9);
  // Two rows of five elements apart: the rows lie in one block without gaps.
  EXPECT_EQ(raster.rows[2] - raster.rows[0], 10);
  EXPECT_EQ(raster.At(5, 2), 7);
  EXPECT_EQ(raster.At(4, 3), 7);
  EXPECT_EQ(raster.At(-1, 0), 7);
}

TEST(RasterTest, ZeroSizeFreesAndFails) {
  TCRaster<int> raster(4, 4, -1);
  ASSERT_NE(raster.rows, nullptr);
  // The failed call still drops the old block and records the size asked for, so reads fall back
  // to the default.
  EXPECT_FALSE(raster.SetSize(0, 5));
  EXPECT_EQ(raster.rows, nullptr);
  EXPECT_EQ(raster.width, 5);
  EXPECT_EQ(raster.height, 0);
  EXPECT_EQ(raster.At(0, 0), -1);
}

TEST(RasterTest, LoadFromMemoryKeepsTheRowStride) {
  unsigned char src[8] = {1, 2, 3, 99, 4, 5, 6, 98};
  TCRaster<unsigned char> raster(-1, -1, 121);
  ASSERT_TRUE(raster.LoadFromMemory(2, 3, 4, src));
  EXPECT_EQ(raster.At(2, 0), 3);
  EXPECT_EQ(raster.At(0, 1), 4);
  EXPECT_EQ(raster.rows[0][3], 99);  // the padding byte is copied, never read as a pixel
  EXPECT_EQ(raster.At(3, 0), 121);
}

TEST(RasterTest, LoadRefusesWhatWouldReadPastTheSource) {
  unsigned char src[6] = {};
  TCRaster<unsigned char> raster(-1, -1, 121);
  EXPECT_FALSE(raster.LoadFromMemory(2, 3, 2, src));  // rows narrower than the width
  EXPECT_FALSE(raster.LoadFromMemory(2, 3, 3, nullptr));
  EXPECT_FALSE(raster.LoadFromMemory(0, 3, 3, src));
  EXPECT_EQ(raster.At(0, 0), 121);
}

TEST(RasterTest, FailedAllocationReturnsFalse) {
  TCRaster<bool> raster(-1, -1, false);
  // The count picks which coming allocation fails, and 0 turns this off again. The failed raster
  // must stay usable, as the last SetSize checks.
  platform::FailNthAllocation(2);  // the block after the row table
  EXPECT_FALSE(raster.SetSize(10, 10));
  platform::FailNthAllocation(0);
  EXPECT_EQ(raster.rows, nullptr);
  EXPECT_FALSE(raster.At(1, 1));
  EXPECT_TRUE(raster.SetSize(10, 10));
}

// Reads a name and a number from each line and skips the unit. Returns 0 when the file or the
// entry is not there, which makes the large test skip itself.
long long AvailableMemoryKb() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long value;
  while (in >> key >> value) {
    if (key == "MemAvailable:") return value;
    in.ignore(64, '\n');
  }
  return 0;
}

// A frame of 65536 x 32769 bytes has more elements than an int counts:
// the block and the row starts are reckoned in size_t. Only two pages of
// the 2 GB are touched.
TEST(RasterTest, SizesBeyondIntAreFormedInSizeT) {
  if (AvailableMemoryKb() < 6LL * 1024 * 1024) GTEST_SKIP() << "needs room to reserve 2 GB";
  TCRaster<unsigned char> raster(-1, -1, 0);
  if (!raster.SetSize(32769, 65536)) GTEST_SKIP() << "cannot reserve 2 GB";
  // The distance is 2147483648, one more than the largest 32-bit int.
  EXPECT_EQ(raster.rows[32768] - raster.rows[0], static_cast<ptrdiff_t>(32768) * 65536);
  raster.Put(65535, 32768, 7);
  raster.Put(0, 0, 3);
  EXPECT_EQ(raster.At(65535, 32768), 7);
  EXPECT_EQ(raster.At(0, 0), 3);
}

TEST(RasterTest, LoadImageIsNotSupported) {
  TCRaster<unsigned char> raster(2, 2, 0);
  EXPECT_FALSE(raster.LoadImage(nullptr));
}

TEST(PointTest, CountedPointerOwnsThePoint) {
  CMyPoint* raw = new CMyPoint(1, 2, 3);
  {
    PMyPoint a(raw);
    EXPECT_EQ(raw->refs, 1);
    PMyPoint b = a;
    EXPECT_EQ(raw->refs, 2);
    b = a;  // the same point: no change
    EXPECT_EQ(raw->refs, 2);
    // The count sits in the point itself, so assigning the bare pointer of a point already held
    // changes nothing.
    b = raw;
    EXPECT_EQ(raw->refs, 2);
    b = PMyPoint();
    EXPECT_EQ(raw->refs, 1);
  }
  // Release at refs 1 destroyed it; ASan would report a leak otherwise.
}

// A difference of 0.004 counts as equal and 0.02 does not. With equal x the order goes by y, then
// by z.
TEST(PointTest, OrderTreatsNearPointsAsEqual) {
  CMyPoint a(10, 20, -10), near(10.004f, 20, -10), far(10.02f, 20, -10);
  EXPECT_FALSE(a < near);
  EXPECT_FALSE(near < a);
  EXPECT_TRUE(a < far);
  EXPECT_FALSE(far < a);
  CMyPoint p(5, 1, 0), q(5, 2, 0);
  EXPECT_TRUE(p < q);
  EXPECT_FALSE(q < p);
  CMyPoint r(5, 1, 1);
  EXPECT_TRUE(p < r);
}

TEST(PointTest, StoreKeepsTheFirstOfNearlyEqualPoints) {
  CPointsStorage store;
  PMyPoint first = store.Add(PMyPoint(new CMyPoint(10, 20, -10)));
  PMyPoint again = store.Add(PMyPoint(new CMyPoint(10.004f, 20, -10)));
  EXPECT_EQ(first, again);
  EXPECT_EQ(store.size(), 1u);
  PMyPoint other = store.Add(PMyPoint(new CMyPoint(10.02f, 20, -10)));
  EXPECT_NE(first, other);
  EXPECT_EQ(store.size(), 2u);
  // The second Add returned the stored point, so its own new point was dropped and both variables
  // share the first.
  EXPECT_EQ(first->refs, 3);  // the store and the two holders here
}

TEST(PointTest, DeleteByFlag) {
  CPointsStorage store;
  auto add = [&store](float x, uint32_t flags) {
    PMyPoint p = store.Add(PMyPoint(new CMyPoint(x, 0, 0)));
    p->flags = flags;
  };
  add(0, 4);
  add(1, 260);
  add(2, 1);
  add(3, 5);
  add(4, 0);
  // Tests the bit, not the whole value: 4, 260 and 5 all contain it and go, leaving flags 1 and 0.
  // The next call removes what lacks bit 1, so only the point at x = 2 stays.
  store.DeleteByFlag(4);
  ASSERT_EQ(store.size(), 2u);
  store.DeleteByFlagNot(1);
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ((*store.points.begin())->x, 2);
}

TEST(PointTest, DistancesAndMiddle) {
  PMyPoint a(new CMyPoint(1, 2, 0)), b(new CMyPoint(4, -2, 0));
  EXPECT_FLOAT_EQ(ManhattanDistance(a, b), 7);
  PMyPoint m = MiddlePoint(a, b);
  EXPECT_FLOAT_EQ(m->x, 2.5f);
  EXPECT_FLOAT_EQ(m->y, 0);
  // The middle gets z -10 although both ends have 0, and it is a new point held by this pointer
  // alone.
  EXPECT_EQ(m->z, -10);
  EXPECT_EQ(m->refs, 1);
}

TEST(MathLineTest, SignedDistance) {
  PMyPoint o(new CMyPoint(0, 0, 0)), e(new CMyPoint(1, 0, 0));
  CMathLine line(o, e, 0.01f);
  // For a line running in +x, points with larger y are on the negative side.
  EXPECT_DOUBLE_EQ(line.CalcDistance(PMyPoint(new CMyPoint(0, 1, 0))), -1);
  EXPECT_DOUBLE_EQ(line.CalcDistance(PMyPoint(new CMyPoint(0, -1, 0))), 1);
  // A chord shorter than the tolerance defines no direction.
  CMathLine tiny(o, PMyPoint(new CMyPoint(0.005f, 0, 0)), 0.01f);
  EXPECT_EQ(tiny.CalcDistance(PMyPoint(new CMyPoint(3, 7, 0))), 0);
  // A missing end point is treated like a chord that is too short: the norm is 0, and so is every
  // distance.
  CMathLine none(o, PMyPoint(), 0.01f);
  EXPECT_EQ(none.norm, 0);
  EXPECT_EQ(none.CalcDistance(e), 0);
}

}  // namespace
