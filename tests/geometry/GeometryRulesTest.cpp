// Rules of the emitter and the border line written out case by case: the
// circle's direction vector, and the corner rules of a traced staircase.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "BorderLine.h"
#include "EmitterPath.h"
#include "FakePathHost.h"

namespace {

// The circle's direction outputs are the unit vector of the position angle
// a = 2 pi (t - Dt), not of the returned travel angle (u + 0.5) 2 pi: they
// point against the travel. Turned by a quarter with _PerpendRot set.
TEST(CircleDirectionTest, VectorOfThePositionAngle) {
  testing_geometry::FakePathHost host;
  path = 0;
  _EmCompleteness = 1;
  _EmCompletenessM = 1;
  _EmShift = 0;
  // Centre (100, 100), P1 (100, 150): Dt 0. Centre (100, 100), P1 (150, 100): Dt 0.25.
  struct Case {
    float x1, y1, dt, t;
    unsigned char perpend;
  } cases[] = {
      {100, 150, 0, 0, 0},   {100, 150, 0, 0.25f, 0}, {100, 150, 0, 0.6f, 0},
      {150, 100, 0.25f, 0.1f, 0}, {100, 150, 0, 0.25f, 1}, {150, 100, 0.25f, 0.7f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " t " << c.t << " perpend " << int(c.perpend));
    px[0] = 100, py[0] = 100, px[1] = c.x1, py[1] = c.y1;
    _PerpendRot = c.perpend;
    _ShapeType = 5;
    PreparePath(&host.inData);
    float x, y, dx, dy, angle;
    GetPathPoint_t(c.t, x, y, dx, dy, angle);
    const float u = c.t - c.dt;
    const double a = 2 * 3.141592f * u;
    const double ex = c.perpend ? -std::sin(a) : std::cos(a);
    const double ey = c.perpend ? std::cos(a) : std::sin(a);
    EXPECT_NEAR(dx, ex, 1e-6);
    EXPECT_NEAR(dy, ey, 1e-6);
    EXPECT_NEAR(angle, (u + 0.5f) * 2 * 3.141592f, 1e-5);
    EXPECT_NEAR(x, 100 - 50 * std::sin(a), 1e-3);
    EXPECT_NEAR(y, 100 + 50 * std::cos(a), 1e-3);
    FinishPath(&host.inData);
  }
  _PerpendRot = 0;
}

typedef std::vector<std::pair<float, float>> Polyline;

// The corner rules at the second of three staircase points: P1, P2, P3 with
// d1 = P2 - P1 and d2 = P3 - P2 running along x or y.
struct AngleCase {
  const char* rule;
  Polyline in;
  Polyline out;          // the line after the check
  std::vector<int> nodes;  // indices into out of the points marked as nodes
};

const AngleCase kAngleCases[] = {
    // A turn between two runs longer than 2 pixels is kept.
    {"long x, long y", {{0, 0}, {5, 0}, {5, 5}}, {{0, 0}, {5, 0}, {5, 5}}, {1}},
    {"long y, long x", {{0, 0}, {0, 5}, {5, 5}}, {{0, 0}, {0, 5}, {5, 5}}, {1}},
    // Two runs of exactly 2 make a corner too.
    {"2 y, 2 x", {{0, 0}, {0, 2}, {2, 2}}, {{0, 0}, {0, 2}, {2, 2}}, {1}},
    {"2 x, 2 y", {{0, 0}, {2, 0}, {2, -2}}, {{0, 0}, {2, 0}, {2, -2}}, {1}},
    // A long run that meets a run of 2: a node half a pixel back on the long
    // run, between P1 and P2.
    {"long x, then 2 y", {{0, 0}, {5, 0}, {5, 2}}, {{0, 0}, {4.5f, 0}, {5, 0}, {5, 2}}, {1}},
    {"long -x, then 2 y", {{9, 3}, {4, 3}, {4, 1}}, {{9, 3}, {4.5f, 3}, {4, 3}, {4, 1}}, {1}},
    {"long -y, then 2 x", {{0, 0}, {0, -5}, {2, -5}}, {{0, 0}, {0, -4.5f}, {0, -5}, {2, -5}}, {1}},
    // A run of 2 that meets a long run: a node half a pixel on along the long
    // run, between P2 and P3.
    {"2 y, then long x", {{0, 0}, {0, 2}, {5, 2}}, {{0, 0}, {0, 2}, {0.5f, 2}, {5, 2}}, {2}},
    {"2 -x, then long -y", {{0, 0}, {-2, 0}, {-2, -5}}, {{0, 0}, {-2, 0}, {-2, -0.5f}, {-2, -5}}, {2}},
    {"2 x, then long y", {{3, 3}, {5, 3}, {5, 9}}, {{3, 3}, {5, 3}, {5, 3.5f}, {5, 9}}, {2}},
    // One-pixel steps (a diagonal staircase) and a run of 2 against one of 1
    // make no node.
    {"1 x, 1 y", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}, {}},
    {"2 x, 1 y", {{0, 0}, {2, 0}, {2, 1}}, {{0, 0}, {2, 0}, {2, 1}}, {}},
};

TEST(BorderLineRulesTest, CornerRulesOfThreePoints) {
  for (const AngleCase& c : kAngleCases) {
    SCOPED_TRACE(c.rule);
    CPointsStorage store;
    CBorderLine line;
    for (auto [x, y] : c.in) line.PushBack(store.Add(PMyPoint(new CMyPoint(x, y, -10))));
    EXPECT_TRUE(line.PrepareCheckAngle(line.pointList.begin(), store));
    Polyline out;
    std::vector<int> nodes;
    int k = 0;
    for (const PMyPoint& p : line.pointList) {
      out.emplace_back(p->x, p->y);
      if (p->flags & kPointNode) nodes.push_back(k);
      ++k;
    }
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(nodes, c.nodes);
  }
}

}  // namespace
