// CMeshBuilder::Go from mask to coloured, lifted mesh, judged by what the
// mesh must be: a tiling of the frame, coloured by the mask, lifted by depth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FailingNew.h"
#include "FrameState.h"
#include "MeshBuilder.h"
#include "MeshChecks.h"
#include "platform/MemoryManager.h"

using namespace testing_geometry;

namespace {

// A byte mask with rows packed without padding, so the width also serves as the row stride.
struct Mask {
  int width, height;
  std::vector<unsigned char> bytes;
  Mask(int w, int h, unsigned char fill = 0) : width(w), height(h), bytes(static_cast<size_t>(w) * h, fill) {}
  unsigned char at(int x, int y) const {
    // Outside the mask reads as 121, a value the scenes drawn with 0 and 255 do not contain, so
    // callers can tell it from a pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 121;
    return bytes[static_cast<size_t>(y) * width + x];
  }
  // Makes no bounds check. Disc visits just the pixels of the mask, but Rect and direct callers
  // must pass coordinates inside it.
  void Set(int x, int y, unsigned char v) { bytes[static_cast<size_t>(y) * width + x] = v; }
  // Distances are taken from pixel centres: pixel (5, 4) belongs to the disc if (5.5, 4.5) is
  // within r of the centre.
  void Disc(float cx, float cy, float r, unsigned char v = 255) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) Set(x, y, v);
  }
  void Rect(int x0, int y0, int x1, int y1, unsigned char v = 255) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, v);
  }
};

// A crystal on a rock, as the demo scene has it, in miniature: a ridge cut
// by the frame's sides and bottom, two spires, a hole.
Mask Scene(int w, int h) {
  Mask m(w, h);
  // The ridge's upper edge waves between 0.65 h and 0.75 h: for h = 90 it starts between rows 58
  // and 67.
  for (int x = 0; x < w; ++x)
    for (int y = static_cast<int>(h * (0.7 - 0.05 * std::sin(x * 0.2))); y < h; ++y) m.Set(x, y, 255);
  // The spire widens by a pixel on each side every 4 rows. For h = 90 the half width is 2 at row
  // 18 and 19 at row 89, so w must leave room for it around the middle.
  for (int y = h / 5; y < h; ++y) {
    int half = (y - h / 5) / 4 + 2;
    for (int x = w / 2 - half; x <= w / 2 + half; ++x) m.Set(x, y, 255);
  }
  m.Rect(w / 5, h / 3, w / 5 + 6, h);
  // Drawn last, as it clears pixels that the ridge and the spire have set.
  m.Disc(w * 0.5f, h * 0.82f, 3, 0);
  return m;
}

Mask Blobs(unsigned seed, int w, int h) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> ux(0, static_cast<float>(w)), uy(0, static_cast<float>(h)), ur(2, 12);
  Mask m(w, h);
  // The seventh disc writes 0 and so cuts into whatever the first six have drawn.
  for (int i = 0; i < 7; ++i) m.Disc(ux(random), uy(random), ur(random), i == 6 ? 0 : 255);
  return m;
}

// QUORELITE_LOG must be set to the log's path. A log that cannot be opened, or has no filled line,
// gives an empty string.
std::string LastLogLine() {
  std::ifstream in(std::getenv("QUORELITE_LOG"));
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// Runs Go once on construction and keeps the builder next to the result, so that tests can also
// read the builder's points. Check ok before using the triangles.
struct Meshed {
  CMeshBuilder builder;
  CTriangle** triangles = nullptr;
  int count = 0;
  bool ok = false;
  Meshed(Mask& m, float tolerance = 1, int step = 8) {
    ok = builder.Go(m.width, m.height, m.width, m.bytes.data(), tolerance, step, &triangles, &count);
  }
  std::vector<CTriangle*> Triangles() const { return std::vector<CTriangle*>(triangles, triangles + count); }
};

// The mesh as coordinates, colours and heights, to compare two runs.
std::multiset<std::vector<float>> Shape(const std::vector<CTriangle*>& triangles) {
  // Each entry holds 10 numbers: the colour, then x, y, z of three vertices. The order of the
  // triangles and their addresses do not matter, but the values must match exactly, as must the
  // vertex each triangle starts with.
  std::multiset<std::vector<float>> shape;
  for (CTriangle* t : triangles) {
    std::vector<float> v{static_cast<float>(t->color)};
    for (int i = 0; i < 3; ++i) v.insert(v.end(), {t->vertices[i]->x, t->vertices[i]->y, t->vertices[i]->z});
    shape.insert(v);
  }
  return shape;
}

class MeshPipelineTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves a test early; without this an armed failure would strike in the next
  // test.
  void TearDown() override {
    platform::FailNthAllocation(0);
    FailNthNew(0);
  }
};

TEST_F(MeshPipelineTest, MeshesTileTheFrameAndFollowTheMask) {
  struct Case {
    const char* what;
    Mask mask;
    int step;
  } cases[] = {
      {"scene", Scene(160, 90), 8},   {"scene, long steps", Scene(160, 90), 30},
      {"blobs 1", Blobs(1, 90, 70), 6}, {"blobs 2", Blobs(2, 90, 70), 12},
      {"blobs 3", Blobs(3, 64, 64), 2}, {"one pixel", Mask(12, 9), 8},
      {"empty", Mask(30, 20), 8},      {"full", Mask(30, 20, 255), 8},
  };
  // Index 5 is the "one pixel" case, so this must follow a change in the table's order.
  cases[5].mask.Set(5, 4, 255);
  for (Case& c : cases) {
    Meshed m(c.mask, 1, c.step);
    ASSERT_TRUE(m.ok) << c.what << ": " << LastLogLine();
    std::vector<CTriangle*> triangles = m.Triangles();
    ASSERT_TRUE(IsSoundMesh(triangles)) << c.what;
    ASSERT_TRUE(TilesTheFrame(triangles, c.mask.width, c.mask.height)) << c.what;
    for (CTriangle* t : triangles) {
      // Away from the outline (which the approximation may move by a pixel
      // or so) a triangle carries the mask's value at its centroid.
      double cx = 0, cy = 0;
      for (int v = 0; v < 3; ++v) {
        cx += t->vertices[v]->x / 3;
        cy += t->vertices[v]->y / 3;
      }
      // The centroid's pixel: vertices (0,0), (3,0), (0,3) give (1,1) and thus pixel (1,1).
      int px = static_cast<int>(std::floor(cx)), py = static_cast<int>(std::floor(cy));
      unsigned char value = c.mask.at(px, py);
      // Clear means that the 5 x 5 pixels around the centroid agree. Those beyond the frame read
      // as 121 and are passed over, so triangles near the frame are still tested.
      bool clear = true;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          if (c.mask.at(px + dx, py + dy) != value && c.mask.at(px + dx, py + dy) != 121) clear = false;
      if (clear) {
        EXPECT_EQ(t->color, value) << c.what << " at " << cx << "," << cy;
      }
      // 121 (outside) only in the corners that the approximated frame
      // lines cut off.
      bool atFrame = false;
      for (int v = 0; v < 3; ++v)
        atFrame = atFrame || t->vertices[v]->x == 0 || t->vertices[v]->y == 0 ||
                  t->vertices[v]->x == c.mask.width || t->vertices[v]->y == c.mask.height;
      // Checked for triangles near the outline too, where the exact value is left open: there may
      // be no colour that the mask does not hold, apart from 121 with at least one vertex on the
      // frame.
      EXPECT_TRUE(t->color == 0 || t->color == 255 || (t->color == 121 && atFrame))
          << c.what << " colour " << int(t->color) << " at " << cx << "," << cy;
      // The outline's ribs part the two sides of the mask.
      for (int k = 0; k < 3; ++k)
        if (t->neighbours[k] && t->restricted[(k + 1) % 3]) {
          // Neighbour k lies across the side that starts at vertex (k + 1) % 3, hence the shifted
          // index of the flag.
          EXPECT_NE(t->color, t->neighbours[k]->color) << c.what;
        }
    }
  }
}

TEST_F(MeshPipelineTest, HeightsRiseWithTheSquareRootOfDepth) {
  Mask cases[] = {Scene(160, 90), Blobs(4, 90, 70), Mask(40, 30)};
  cases[2].Disc(20, 15, 12);
  for (Mask& mask : cases) {
    Meshed m(mask, 1, 6);
    ASSERT_TRUE(m.ok) << LastLogLine();
    // The depth and area maxima, from the stages on their own.
    CMeshBuilder stages;
    ASSERT_TRUE(stages.mask.LoadFromMemory(mask.height, mask.width, mask.width, mask.bytes.data()));
    TCRaster<int> distance(-1, -1, 0), maxima(-1, -1, 0);
    // The order matters: FindAreasMaxs works on the distances found here.
    stages.FindChamferDistance(stages.mask, &distance);
    stages.FindAreasMaxs(distance, maxima);
    float highest = 0;
    for (const PMyPoint& p : m.builder.points.points) {
      EXPECT_TRUE(p->ribs.empty());  // detached at the end of the run
      ASSERT_GE(p->z, 0);
      ASSERT_LE(p->z, 30);
      highest = std::max(highest, p->z);
      if (p->flags & kPointRibEnd) {
        // Points on the outline stay at height 0 whatever their pixel's depth, so the formula
        // below is not applied to them.
        EXPECT_EQ(p->z, 0) << p->x << "," << p->y;
        continue;
      }
      int x = static_cast<int>(Round(p->x)), y = static_cast<int>(Round(p->y));
      // The maximum is raised to at least 1, so that a point in an area of depth 0 does not divide
      // by zero.
      float depth = static_cast<float>(distance.At(x, y)), deepest = static_cast<float>(std::max(maxima.At(x, y), 1));
      // A quarter of the deepest depth gives half the height: 30 * sqrt(0.25) = 15.
      EXPECT_FLOAT_EQ(p->z, 30 * std::sqrt(depth / deepest)) << p->x << "," << p->y;
      if ((p->flags & kPointMeshMark64) && distance.At(x, y) == maxima.At(x, y)) {
        EXPECT_EQ(p->z, 30);
      }
    }
    // The loop caps each height at 30; this shows that the cap is reached.
    EXPECT_EQ(highest, 30);  // a ridge point at an area's deepest pixel
    // Every rib end is a vertex on the outline: each has a restricted side.
    for (CTriangle* t : m.Triangles())
      for (int v = 0; v < 3; ++v)
        if (t->vertices[v]->flags & kPointRibEnd) {
          bool onRib = false;
          for (CTriangle* u : t->vertices[v]->triangles) {
            // Two sides of u meet at vertex j: side j starts there and side j + 2 ends there. For
            // j = 0 these are sides 0 and 2.
            int j = u->IndexOf(t->vertices[v].p);
            onRib = onRib || u->restricted[j] || u->restricted[(j + 2) % 3];
          }
          EXPECT_TRUE(onRib);
        }
  }
}

TEST_F(MeshPipelineTest, ParametersAreClamped) {
  Mask mask = Blobs(9, 70, 50);
  struct Case {
    // Each row pairs the values passed with those they must act like: tolerances 0, -3 and NAN
    // mesh as 1 and 25 as 10, steps 1 and 100 as 2 and 30.
    float tolerance;
    int step;
    float sameTolerance;
    int sameStep;
  } cases[] = {{0, 8, 1, 8}, {-3, 8, 1, 8}, {25, 8, 10, 8}, {NAN, 8, 1, 8}, {1, 1, 1, 2}, {1, 100, 1, 30}};
  for (const Case& c : cases) {
    Meshed a(mask, c.tolerance, c.step), b(mask, c.sameTolerance, c.sameStep);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(Shape(a.Triangles()), Shape(b.Triangles())) << c.tolerance << " " << c.step;
  }
}

TEST_F(MeshPipelineTest, MasksThatCannotBeLoadedAreLoggedAndLeaveTheOutputs) {
  Mask mask(10, 10);
  struct Case {
    int width, height;
    unsigned char* data;
  } cases[] = {{0, 10, mask.bytes.data()}, {10, 0, mask.bytes.data()}, {-5, 10, mask.bytes.data()}, {10, 10, nullptr}};
  for (const Case& c : cases) {
    CMeshBuilder builder;
    // A marker that is compared but never dereferenced; with the -7 it shows whether a failed Go
    // has written to its outputs.
    CTriangle** triangles = reinterpret_cast<CTriangle**>(&builder);
    int count = -7;
    EXPECT_FALSE(builder.Go(c.width, c.height, c.width, c.data, 1, 8, &triangles, &count));
    EXPECT_EQ(LastLogLine(), "Error! CMeshBuilder::LoadMask: Cannot load input mask!");
    EXPECT_EQ(triangles, reinterpret_cast<CTriangle**>(&builder));
    EXPECT_EQ(count, -7);
  }
}

TEST_F(MeshPipelineTest, AMaskWithoutOutlinesGetsTheFrameRibs) {
  // Nothing differs from the outside value: not even the frame is traced.
  Mask mask(16, 12, 121);
  Meshed m(mask);
  ASSERT_TRUE(m.ok);
  EXPECT_TRUE(TilesTheFrame(m.Triangles(), 16, 12));
  for (CTriangle* t : m.Triangles()) EXPECT_EQ(t->color, 0);
  const std::set<TSide> ribs = SidesOf(m.Triangles(), true);
  // One rib for each side of the frame is the least; a side may be split into more.
  EXPECT_GE(ribs.size(), 4u);
  for (const TSide& side : ribs) {
    // A rib must lie on the frame, not merely run parallel to it: horizontal at y 0 or 12, or
    // vertical at x 0 or 16.
    bool alongX = side.first->y == side.second->y && (side.first->y == 0 || side.first->y == 12);
    bool alongY = side.first->x == side.second->x && (side.first->x == 0 || side.first->x == 16);
    EXPECT_TRUE(alongX || alongY) << side.first->x << "," << side.first->y;
  }
}

TEST_F(MeshPipelineTest, ASecondRunStartsAfresh) {
  Mask large = Scene(120, 80), small = Blobs(5, 30, 20);
  CMeshBuilder builder;
  CTriangle** triangles = nullptr;
  int count = 0;
  ASSERT_TRUE(builder.Go(large.width, large.height, large.width, large.bytes.data(), 1, 8, &triangles, &count));
  // The second mask is smaller, so that points left over from the first can show up beyond x = 30
  // or y = 20.
  ASSERT_TRUE(builder.Go(small.width, small.height, small.width, small.bytes.data(), 1, 8, &triangles, &count));
  for (const PMyPoint& p : builder.points.points) {
    EXPECT_LE(p->x, 30) << "a point of the first mask";
    EXPECT_LE(p->y, 20) << "a point of the first mask";
    EXPECT_TRUE(p->ribs.empty());
  }
  std::vector<CTriangle*> mesh(triangles, triangles + count);
  EXPECT_TRUE(IsSoundMesh(mesh));
  EXPECT_TRUE(TilesTheFrame(mesh, 30, 20));
  Meshed fresh(small);
  // Equality with a new builder's mesh also catches leftovers that lie inside the small frame.
  EXPECT_EQ(Shape(mesh), Shape(fresh.Triangles()));
}

TEST_F(MeshPipelineTest, FailedAllocationsAreLoggedAndLeakNothing) {
  Mask mask = Blobs(6, 40, 30);
  Meshed reference(mask);
  ASSERT_TRUE(reference.ok);
  // Every buffer of the Memory Manager in turn, then every operator new.
  for (int kind = 0; kind < 2; ++kind) {
    bool succeeded = false;
    // The failure moves further back until a run succeeds. Memory Manager calls are tried one by
    // one; for operator new the step grows with n, from 1 below n = 40 to 11 at n = 400, to keep
    // the number of runs down.
    for (long n = 1; !succeeded && n < 200000; n += (kind == 0 ? 1 : 1 + n / 40)) {
      CMeshBuilder builder;
      CTriangle** triangles = nullptr;
      int count = 0;
      if (kind == 0)
        platform::FailNthAllocation(n);
      else
        FailNthNew(n);
      bool ok = builder.Go(mask.width, mask.height, mask.width, mask.bytes.data(), 1, 8, &triangles, &count);
      // Read before FailNthNew(0), which resets the flag.
      bool failedNew = NewHasFailed();
      // Both are disarmed before the log is read and the expectations run, since strings and
      // streams allocate too.
      platform::FailNthAllocation(0);
      FailNthNew(0);
      if (ok) {
        succeeded = true;
        EXPECT_EQ(count, reference.count);
      } else {
        std::string line = LastLogLine();
        EXPECT_TRUE(line.rfind("Error", 0) == 0) << line;
        if (failedNew) {
          EXPECT_EQ(line, "Error! CMeshBuilder::Go: Out of memory.") << n;
        }
        // A run that breaks off must also detach the ribs from its points, as a complete one does.
        for (const PMyPoint& p : builder.points.points) EXPECT_TRUE(p->ribs.empty()) << n;
      }
    }
    EXPECT_TRUE(succeeded) << kind;
  }
}

TEST_F(MeshPipelineTest, NoExceptionLeavesTheContourEntries) {
  Mask mask = Blobs(7, 40, 30);
  _width = mask.width;
  _height = mask.height;
  pathPP = nullptr;
  // Tries each seventh allocation: 1, 8, 15 and so on.
  for (long n = 1; n < 4000; n += 7) {
    CMeshBuilder builder;
    FailNthNew(n);
    int nPoints = 0, nRibs = 0;
    TPointSimple* points = nullptr;
    TRibSimple* ribs = nullptr;
    bool ok = false;
    EXPECT_NO_THROW(ok = builder.GoBorder(mask.width, mask.height, mask.width, mask.bytes.data(), 1, 8, nPoints,
                                          nRibs, points, ribs));
    FailNthNew(0);
    // After a success the caller owns both buffers and has to dispose of them.
    if (ok) {
      DisposePtr(reinterpret_cast<Ptr>(points));
      DisposePtr(reinterpret_cast<Ptr>(ribs));
    }
    // Arming again restarts the count, so the n-th allocation is now that of PrepareMeshBuilder
    // alone.
    FailNthNew(n);
    EXPECT_NO_THROW(PrepareMeshBuilder(mask.width, mask.height, mask.bytes.data(), 1));
    FailNthNew(0);
    DisposePtr(reinterpret_cast<Ptr>(ipPoint));
    DisposePtr(reinterpret_cast<Ptr>(ipRib));
    // Cleared for the next round: if its call failed before setting them, the same buffers would
    // be disposed of twice.
    ipPoint = nullptr;
    ipRib = nullptr;
  }
}

}  // namespace
