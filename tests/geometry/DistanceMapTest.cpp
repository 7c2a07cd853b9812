// The distance-map stages against brute-force and literal re-readings of
// what they compute.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "MeshBuilder.h"

namespace {

// Pixels are row-major, one byte each without padding, which is why the width is also handed on as
// the row length. at() makes no range check, so callers must stay inside the frame.
struct Mask {
  int width, height;
  std::vector<unsigned char> bytes;
  Mask(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h, 0) {}
  unsigned char& at(int x, int y) { return bytes[static_cast<size_t>(y) * width + x]; }
  void Rect(int x0, int y0, int x1, int y1, unsigned char v = 255) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) at(x, y) = v;
  }
};

// Blobs of random discs and rectangles, some touching the frame.
Mask RandomMask(unsigned seed, int w, int h) {
  // The generator is seeded from the argument alone, so the seed printed by a failed assertion is
  // enough to build the same mask again.
  std::mt19937 random(seed);
  Mask m(w, h);
  std::uniform_int_distribution<int> ux(0, w - 1), uy(0, h - 1), size(1, std::max(w, h) / 3);
  // Even i draws a disc by comparing the squared distance with r * r, odd i a square by comparing
  // the larger offset with r. The last shape, i = 5, is therefore a square of zeros written over
  // whatever the earlier ones left there. A shape may reach past the frame, since only pixels
  // inside it are visited.
  for (int i = 0; i < 6; ++i) {
    int cx = ux(random), cy = uy(random), r = size(random);
    unsigned char v = i == 5 ? 0 : 255;  // the last one cuts a hole
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((i % 2 ? std::max(std::abs(x - cx), std::abs(y - cy)) : (x - cx) * (x - cx) + (y - cy) * (y - cy)) <=
            (i % 2 ? r : r * r))
          m.at(x, y) = v;
  }
  return m;
}

// Runs the steps the later stages start from, in their required order: the mask goes into the
// builder, then its chamfer distance into the raster. Reads beyond the raster's frame give its
// outside value, 0, and the reference functions below depend on that when they look one pixel past
// an edge.
struct Loaded {
  CMeshBuilder builder;
  TCRaster<int> distance{-1, -1, 0};
  explicit Loaded(Mask& m) {
    EXPECT_TRUE(builder.mask.LoadFromMemory(m.height, m.width, m.width, m.bytes.data()));
    EXPECT_TRUE(builder.FindChamferDistance(builder.mask, &distance));
  }
};

// The 3-4 distance to the nearest outside pixel, the frame's surround
// included, by trying them all.
int BruteChamfer(Mask& m, int x, int y) {
  // A pixel in column 0 is x + 1 = 1 straight step from the surround and so costs 3. Diagonal
  // steps cannot shorten the way to an edge, as they cost 4 and come no nearer.
  int best = 3 * std::min({x + 1, m.width - x, y + 1, m.height - y});
  for (int qy = 0; qy < m.height; ++qy)
    for (int qx = 0; qx < m.width; ++qx) {
      if (m.at(qx, qy) != 0) continue;
      int dx = std::abs(qx - x), dy = std::abs(qy - y);
      // A straight step costs 3 and a diagonal one 4. For dx = 2, dy = 1 that is one of each, 7,
      // and the formula gives 3 * 2 + 1 = 7.
      best = std::min(best, 3 * std::max(dx, dy) + std::min(dx, dy));
    }
  return best;
}

TEST(ChamferTest, MatchesTheBruteForceDistanceOnRandomMasks) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    Mask m = RandomMask(seed, 37, 23);
    Loaded l(m);
    ASSERT_EQ(l.distance.width, 37);
    ASSERT_EQ(l.distance.outside, 0);
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        ASSERT_EQ(l.distance.At(x, y), m.at(x, y) == 0 ? 0 : BruteChamfer(m, x, y)) << seed << " " << x << "," << y;
  }
}

TEST(ChamferTest, SmallCases) {
  Mask empty(6, 4);
  Loaded none(empty);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(none.distance.At(x, y), 0);

  Mask square(9, 9);
  square.Rect(3, 3, 6, 6);
  square.at(0, 8) = 255;  // on the frame edge
  Loaded l(square);
  // The centre of the 3 x 3 square is two straight steps from the background, 2 * 3 = 6, which
  // beats two diagonal steps at 8.
  EXPECT_EQ(l.distance.At(4, 4), 6);
  EXPECT_EQ(l.distance.At(3, 3), 3);
  EXPECT_EQ(l.distance.At(5, 4), 3);
  EXPECT_EQ(l.distance.At(0, 8), 3);

  // A value other than 0 and 255 keeps its start value w * h * value.
  Mask odd(5, 4);
  odd.Rect(0, 0, 5, 4);
  odd.at(2, 1) = 100;
  Loaded k(odd);
  EXPECT_EQ(k.distance.At(2, 1), 5 * 4 * 100);
  // This pixel lies directly below the odd one, yet it gets the plain 6 for two rows to the
  // surround. A value such as 100 neither counts as background nor raises the distances around it.
  EXPECT_EQ(k.distance.At(2, 2), 6);
}

TEST(ChamferTest, StartValuesOfLargeMasksDoNotOverflow) {
  // 8.7 million pixels: w * h * 255 is beyond a 32-bit int.
  Mask big(3000, 2900);
  big.Rect(0, 0, 3000, 2900);
  big.at(1500, 1450) = 250;
  Loaded l(big);
  // The start value would be 8,700,000 * 250 = 2,175,000,000, above the int limit of
  // 2,147,483,647. At INT_MAX - 4 even the dearest step, 4, can still be added without overflow.
  EXPECT_EQ(l.distance.At(1500, 1450), INT_MAX - 4);  // above every distance
  // Row 1449 is 1450 steps from the surround above and 1451 from the one below, so the upper edge
  // decides although the huge value is right next to it.
  EXPECT_EQ(l.distance.At(1500, 1449), 3 * 1450);
  EXPECT_EQ(l.distance.At(0, 0), 3);
  EXPECT_EQ(l.distance.At(1500, 10), 33);
}

// Areas joined through 8 neighbours, each pixel holding its area's largest
// distance.
std::vector<int> BruteMaxima(const TCRaster<int>& d) {
  // A label of -1 means not reached yet; any other value is an index into best, which gains one
  // entry for each area found.
  std::vector<int> label(static_cast<size_t>(d.width) * d.height, -1), best;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      if (d.At(x, y) == 0 || label[y * d.width + x] >= 0) continue;
      int id = static_cast<int>(best.size());
      best.push_back(0);
      std::deque<std::pair<int, int>> queue{{x, y}};
      // Pixels are labelled when queued, not when taken out, so none enters the queue twice.
      label[y * d.width + x] = id;
      while (!queue.empty()) {
        auto [px, py] = queue.front();
        queue.pop_front();
        best[id] = std::max(best[id], d.At(px, py));
        // The distance is tested before the label is indexed. Beyond the frame it reads 0, which
        // ends the test there and keeps the index inside the vector.
        for (int ny = py - 1; ny <= py + 1; ++ny)
          for (int nx = px - 1; nx <= px + 1; ++nx)
            if (d.At(nx, ny) != 0 && label[ny * d.width + nx] < 0) {
              label[ny * d.width + nx] = id;
              queue.emplace_back(nx, ny);
            }
      }
    }
  // An area's maximum is settled only once its flood fill has ended, so the values are handed out
  // in a second pass.
  std::vector<int> out(label.size(), 0);
  for (size_t i = 0; i < label.size(); ++i)
    if (label[i] >= 0) out[i] = best[label[i]];
  return out;
}

TEST(AreaMaximaTest, EveryAreaCarriesItsDeepestDistance) {
  for (unsigned seed = 11; seed <= 18; ++seed) {
    Mask m = RandomMask(seed, 41, 29);
    Loaded l(m);
    TCRaster<int> maxima(-1, -1, 0);
    l.builder.FindAreasMaxs(l.distance, maxima);
    ASSERT_EQ(maxima.width, 41);
    ASSERT_EQ(maxima.height, 29);
    EXPECT_EQ(maxima.At(-1, 0), 0);
    std::vector<int> expected = BruteMaxima(l.distance);
    for (int y = 0; y < 29; ++y)
      for (int x = 0; x < 41; ++x) ASSERT_EQ(maxima.At(x, y), expected[y * 41 + x]) << seed << " " << x << "," << y;
  }
  // Two squares meeting at a corner are one area; a third apart keeps its own.
  Mask m(30, 12);
  m.Rect(1, 1, 6, 6);
  m.Rect(6, 6, 9, 9);
  m.Rect(15, 1, 28, 11);
  Loaded l(m);
  TCRaster<int> maxima(-1, -1, 0);
  l.builder.FindAreasMaxs(l.distance, maxima);
  // The 5 x 5 square is 9 deep and the 3 x 3 one only 6. They touch at (5, 5) and (6, 6), so the
  // smaller one's centre reports 9.
  EXPECT_EQ(maxima.At(7, 7), 9);
  EXPECT_EQ(maxima.At(1, 1), 9);
  // The third block is 13 x 10, and its middle rows are five steps from the background: 5 * 3 =
  // 15.
  EXPECT_EQ(maxima.At(20, 5), 15);
  EXPECT_EQ(maxima.At(10, 5), 0);
}

// The ridge stage read word for word: a queue that takes every non-zero
// neighbour, visited or not, and the thinning over every pair.
std::set<std::pair<int, int>> LiteralSkeleton(const TCRaster<int>& d, int spacing) {
  std::set<std::pair<int, int>> out;
  std::vector<char> visited(static_cast<size_t>(d.width) * d.height, 0);
  for (int y0 = 0; y0 < d.height; ++y0)
    for (int x0 = 0; x0 < d.width; ++x0) {
      if (d.At(x0, y0) == 0 || visited[y0 * d.width + x0]) continue;
      std::deque<std::pair<int, int>> queue{{x0, y0}};
      std::vector<std::pair<int, int>> candidates;
      while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        // A pixel can be queued by several neighbours. Only its first turn counts, so candidates
        // are listed in order of first arrival.
        if (visited[y * d.width + x]) continue;
        visited[y * d.width + x] = 1;
        int v = d.At(x, y);
        bool ridge = true;
        // The order up, right, down, left fixes the queue order, and with it which of two close
        // candidates comes first and survives the thinning.
        const int around[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (const auto& o : around) {
          int n = d.At(x + o[0], y + o[1]);
          if (n == 0) continue;
          queue.emplace_back(x + o[0], y + o[1]);
          if (n > v) ridge = false;
        }
        // Equal neighbours do not disqualify a pixel, so a plateau yields several candidates. The
        // limit of 5 rules out pixels touching the background, which have 3 by a side or 4 by a
        // corner.
        if (ridge && v >= 5) candidates.emplace_back(x, y);
      }
      // Thinning stays within one area, and a removed candidate removes nobody. With spacing 5 and
      // candidates at 0, 3 and 6 on a row, 0 removes 3, and 6 stays because it is 6 away from 0.
      std::vector<bool> removed(candidates.size(), false);
      for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j)
          if (!removed[i] && !removed[j] &&
              std::abs(candidates[i].first - candidates[j].first) + std::abs(candidates[i].second - candidates[j].second) <
                  spacing)
            removed[j] = true;
      for (size_t i = 0; i < candidates.size(); ++i)
        if (!removed[i]) out.insert(candidates[i]);
    }
  return out;
}

TEST(SkeletonTest, RidgePointsAreTheLiteralStagesPoints) {
  for (unsigned seed = 21; seed <= 28; ++seed)
    for (int spacing : {1, 2, 5, 15}) {
      Mask m = RandomMask(seed, 60, 44);
      Loaded l(m);
      l.distance.outside = 77;  // the stage reads the frame's surround as 0 and puts this back
      CPointsStorage storage;
      l.builder.FindSkeletonPoints(l.distance, storage, spacing);
      EXPECT_EQ(l.distance.outside, 77);
      // The reference needs a surround of 0. With 77 it would take the outside for a higher
      // neighbour and queue pixels that have no entry in its visited list.
      l.distance.outside = 0;
      std::set<std::pair<int, int>> found;
      for (const PMyPoint& p : storage.points) {
        found.emplace(static_cast<int>(p->x), static_cast<int>(p->y));
        EXPECT_EQ(p->flags, kPointNode | kPointMeshMark8 | kPointMeshMark64);
        EXPECT_FLOAT_EQ(p->z, -10);
      }
      EXPECT_EQ(found, LiteralSkeleton(l.distance, spacing)) << seed << " spacing " << spacing;
    }
}

TEST(SkeletonTest, ShallowAreasHaveNoRidgeAndCloseTwinsThin) {
  Mask shallow(20, 9);
  shallow.Rect(2, 2, 18, 4);  // two rows: every distance is 3
  Loaded s(shallow);
  CPointsStorage none;
  s.builder.FindSkeletonPoints(s.distance, none, 2);
  EXPECT_EQ(none.size(), 0u);

  // A 4 x 3 block: its two middle pixels share the largest distance 6.
  Mask twins(10, 9);
  twins.Rect(3, 3, 7, 6);
  Loaded t(twins);
  CPointsStorage one, two;
  // The twins are 1 apart. Spacing 2 removes the second as 1 < 2, while spacing 1 keeps both as
  // the comparison is strict.
  t.builder.FindSkeletonPoints(t.distance, one, 2);
  t.builder.FindSkeletonPoints(t.distance, two, 1);
  EXPECT_EQ(one.size(), 1u);
  EXPECT_EQ(two.size(), 2u);
}

TEST(LevelLinesTest, LinesRunBetweenBandsAndShortOnesLeaveTheStore) {
  Mask disc(80, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      if ((x - 40) * (x - 40) + (y - 30) * (y - 30) <= 25 * 25) disc.at(x, y) = 255;
  // By this metric the background nearest to the centre lies 18 diagonal steps away, 18 * 4 = 72,
  // ahead of 25 across and 1 down at 76. 72 / 15 puts the centre in band 4.
  Loaded l(disc);
  TCStorage<CBorderLine*, 100> lines;
  const unsigned int step = 15;
  l.builder.FindLevelLines(l.distance, step, lines);
  EXPECT_EQ(l.distance.outside, 0);
  int kept = 0;
  // A line dropped for its length leaves a null entry in the storage, so readers must test each
  // entry.
  for (CBorderLine* line : lines) {
    if (!line) continue;
    ++kept;
    EXPECT_GE(line->ApproxLength(), 5);
    // Every corner point sits where two bands of the distance meet.
    for (const PMyPoint& p : line->pointList) {
      // Points are pixel corners: the corner (x, y) is shared by the pixels in columns x - 1 and x
      // and rows y - 1 and y.
      int x = static_cast<int>(p->x), y = static_cast<int>(p->y);
      std::set<unsigned> bands;
      for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) bands.insert(static_cast<unsigned>(l.distance.At(x + dx, y + dy)) / step);
      EXPECT_GE(bands.size(), 2u) << x << "," << y;
      EXPECT_EQ(l.builder.points.Add(p), p);  // it is in the builder's store
    }
  }
  // The disc's depth reaches 72: bands 1 to 4 give four nested loops.
  EXPECT_EQ(kept, 4);
  // The caller owns the lines and frees them here; deleting the null entries does nothing.
  for (CBorderLine* line : lines) delete line;

  Mask empty(10, 10);
  Loaded e(empty);
  TCStorage<CBorderLine*, 100> none;
  e.builder.FindLevelLines(e.distance, 6, none);
  EXPECT_EQ(none.size(), 0u);

  // A single deep pixel's contour is 4 long: dropped, and only its first
  // point stays in the store.
  Mask peak(9, 9);
  peak.Rect(1, 1, 8, 8);  // the centre alone reaches 12
  Loaded k(peak);
  TCStorage<CBorderLine*, 100> shortLines;
  k.builder.FindLevelLines(k.distance, 12, shortLines);
  // The contour around one pixel has length 4, below the limit of 5. Its slot remains in the list,
  // but as null.
  ASSERT_EQ(shortLines.size(), 1u);
  EXPECT_EQ(shortLines[0], nullptr);
  ASSERT_EQ(k.builder.points.size(), 1u);
  EXPECT_EQ((*k.builder.points.points.begin())->flags & kPointShortLevel, kPointShortLevel);
}

TEST(ApproxLengthTest, ManhattanLengthOfThePointList) {
  struct Case {
    std::vector<std::pair<float, float>> points;
    float length;
  } cases[] = {{{}, 0}, {{{3, 4}}, 0}, {{{0, 0}, {3, 4}}, 7}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 4}};
  for (const Case& c : cases) {
    // The length is the sum of |dx| + |dy| between consecutive points, 3 + 4 = 7 for the third
    // case. No closing side is added: the square reaches 4 because its first point is repeated at
    // the end.
    CBaseLine line;
    for (auto xy : c.points) line.pointList.push_back(PMyPoint(new CMyPoint(xy.first, xy.second, -10)));
    EXPECT_FLOAT_EQ(line.ApproxLength(), c.length);
  }
  EXPECT_EQ(CMeshBuilder::Min5(4, -2, 9, 0, 3), -2);
}

}  // namespace
