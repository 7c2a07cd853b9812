// An independent geometry library as the oracle of the triangulation tests.
// Its headers stay in CgalOracle.cpp alone: they are slow to compile.
#pragma once

#include <set>
#include <utility>
#include <vector>

namespace testing_geometry {

struct TOraclePoint {
  double x, y;
};

typedef std::pair<int, int> TOracleEdge;  // point indices, the lower first

// The Delaunay triangulation's edges, with exact predicates.
std::set<TOracleEdge> CgalDelaunayEdges(const std::vector<TOraclePoint>& points);

// The constrained edges of the constrained Delaunay triangulation of the
// points under segments that do not cross: each segment appears split at
// the points that lie exactly on it.
std::set<TOracleEdge> CgalConstrainedEdges(const std::vector<TOraclePoint>& points,
                                           const std::vector<TOracleEdge>& segments);

}  // namespace testing_geometry
