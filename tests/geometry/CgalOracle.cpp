/*
 * Builds triangulations with CGAL and returns their edges as pairs of input indices, so tests can
 * compare sets without knowing CGAL's types. Each vertex carries the index of its input point, and
 * one shared helper walks the finite edges and keeps those a predicate accepts.
 */
#include "CgalOracle.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace testing_geometry {

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
// The int is the point's place in the input. A repeated point returns the existing vertex, whose
// index is then overwritten by the later one.
typedef CGAL::Triangulation_vertex_base_with_info_2<int, K> Vb;

template <class Triangulation, class Keep>
std::set<TOracleEdge> EdgesOf(const Triangulation& t, Keep keep) {
  std::set<TOracleEdge> edges;
  for (auto e = t.finite_edges_begin(); e != t.finite_edges_end(); ++e) {
    if (!keep(*e)) continue;
    // CGAL names an edge by a face and the vertex opposite, so the ends are that vertex's two
    // neighbours in the face.
    int a = e->first->vertex(t.cw(e->second))->info();
    int b = e->first->vertex(t.ccw(e->second))->info();
    edges.emplace(std::min(a, b), std::max(a, b));
  }
  return edges;
}

}  // namespace

std::set<TOracleEdge> CgalDelaunayEdges(const std::vector<TOraclePoint>& points) {
  typedef CGAL::Delaunay_triangulation_2<K, CGAL::Triangulation_data_structure_2<Vb>> Delaunay;
  Delaunay t;
  for (size_t i = 0; i < points.size(); ++i) t.insert(K::Point_2(points[i].x, points[i].y))->info() = static_cast<int>(i);
  return EdgesOf(t, [](const Delaunay::Edge&) { return true; });
}

std::set<TOracleEdge> CgalConstrainedEdges(const std::vector<TOraclePoint>& points,
                                           const std::vector<TOracleEdge>& segments) {
  typedef CGAL::Constrained_triangulation_face_base_2<K> Fb;
  typedef CGAL::Triangulation_data_structure_2<Vb, Fb> Tds;
  typedef CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::No_constraint_intersection_tag> Cdt;
  Cdt t;
  // Segments refer to points by index, so the handles are kept in input order.
  std::vector<Cdt::Vertex_handle> handles;
  for (size_t i = 0; i < points.size(); ++i) {
    handles.push_back(t.insert(K::Point_2(points[i].x, points[i].y)));
    handles.back()->info() = static_cast<int>(i);
  }
  for (const TOracleEdge& s : segments) t.insert_constraint(handles[s.first], handles[s.second]);
  return EdgesOf(t, [&t](const Cdt::Edge& e) { return t.is_constrained(e); });
}

}  // namespace testing_geometry
