// What every triangle mesh of the geometry must satisfy, checked from the
// outside: shared by the triangulation, pipeline and oracle suites.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Triangulation.h"

namespace testing_geometry {

// The error text that run throws, or "" when it throws none.
std::string Thrown(const std::function<void()>& run);

// The live triangles of a mesh, as Go hands them out or as a triangulation
// holds them.
std::vector<CTriangle*> LiveTriangles(CTriangulation& mesh);

// Counter-clockwise triangles (y up), links that are mutual across the same
// side, restriction flags that agree on both sides, and point lists that
// hold exactly the triangles using the point.
::testing::AssertionResult IsSoundMesh(const std::vector<CTriangle*>& triangles);

// The triangles tile the rectangle [0, width] x [0, height]: their areas add
// up to it and sample points away from every side lie in exactly one.
::testing::AssertionResult TilesTheFrame(const std::vector<CTriangle*>& triangles, double width, double height);

// Every side as a pair of point objects, the lower address first.
typedef std::pair<const CMyPoint*, const CMyPoint*> TSide;
std::set<TSide> SidesOf(const std::vector<CTriangle*>& triangles, bool restrictedOnly = false);

// The sides as coordinate pairs, to compare meshes over two stores.
typedef std::set<std::pair<std::pair<float, float>, std::pair<float, float>>> TSideGeometry;
TSideGeometry SideGeometry(const std::vector<CTriangle*>& triangles);

// A point store with the frame's corners, in the corners' order, and points
// added by the test.
struct TFramePoints {
  CPointsStorage storage;
  std::vector<PMyPoint> corners;
  TFramePoints(float width, float height);
  PMyPoint Add(float x, float y);
};

// Random points strictly inside the frame, in general position (float
// coordinates), or on the integer grid (many cocircular quadruples).
std::vector<std::pair<float, float>> RandomPoints(unsigned seed, int count, float width, float height, bool grid);

}  // namespace testing_geometry
