// The elements of the constrained triangulation: triangles, restriction
// ribs (counted segments that carry the colours of their two sides), the
// point-location grid, and the orientation test they share.
//
// Numbering, modulo 3: side s runs from vertex s to vertex s+1; neighbour k
// lies across the side opposite vertex k (side k+1). Triangles turn
// counter-clockwise with the y axis up.
#pragma once

#include <cstdint>
#include <vector>

#include "Points.h"

// The colour of a triangle no rib has reached, and the value of "outside".
const unsigned char kUncoloured = 121;

// Triangle flag word.
enum : uint32_t {
  kTriangleCut = 1,      // cut out of the mesh, waiting to be reused
  kTriangleVisited = 2,  // reached by the colour flood
};

inline int Mod3(int i) { return i % 3; }

// +1 when a, b, c turn counter-clockwise (y up), -1 clockwise, 0 when the
// single-precision expression is exactly zero.
int ConvexTest(const CMyPoint* a, const CMyPoint* b, const CMyPoint* c);

// floor(x), or ceil(x) when the fraction is above one half.
double Round(double x);

class CTriangle {
 public:
  uint32_t flags = 0;
  PMyPoint vertices[3];
  CTriangle* neighbours[3] = {nullptr, nullptr, nullptr};  // not owned
  unsigned char restricted[3] = {0, 0, 0};                 // side s lies on a rib
  unsigned char color = kUncoloured;

  CTriangle() = default;
  CTriangle(const CTriangle&) = default;
  CTriangle& operator=(const CTriangle&) = default;

  // The number of the vertex that is p, or -1.
  int IndexOf(const CMyPoint* p) const {
    for (int i = 0; i < 3; ++i)
      if (vertices[i].p == p) return i;
    return -1;
  }

  bool HasVertex(const CMyPoint* p, int* index = nullptr) const;
  // Both a and b are vertices; side is then the side joining them.
  bool HasRib(const CMyPoint* a, const CMyPoint* b, int* side = nullptr) const;
  // The neighbour across the side a-b; side becomes that side's number in it.
  CTriangle* FindTriangle(const CMyPoint* a, const CMyPoint* b, int* side = nullptr) const;

  void SetVertices(CMyPoint* a, CMyPoint* b, CMyPoint* c) {
    vertices[0] = a;
    vertices[1] = b;
    vertices[2] = c;
  }
  void SetNeighbours(CTriangle* n0, CTriangle* n1, CTriangle* n2) {
    neighbours[0] = n0;
    neighbours[1] = n1;
    neighbours[2] = n2;
  }
  // The neighbour slot that holds t, or -1.
  int NeighbourIndex(const CTriangle* t) const {
    for (int k = 0; k < 3; ++k)
      if (neighbours[k] == t) return k;
    return -1;
  }

  void AttachToPoints();
  void DetachFromPoints();
  void ClearPoints();
  // Floods this triangle's colour over its region.
  void ColorNghs();
};

class CRib {
 public:
  PMyPoint p1, p2;
  unsigned char tagA;  // colour of the triangles on the right of p1->p2
  unsigned char tagB;  // and on the left
  int32_t refs = 0;

  // Attached to its end points from the start.
  CRib(const PMyPoint& p1, const PMyPoint& p2, unsigned char tagA, unsigned char tagB);
  ~CRib();
  CRib(const CRib&) = delete;
  CRib& operator=(const CRib&) = delete;

  void Release() {
    if (--refs <= 0) delete this;
  }

  void Attach2Points();
  void DetachFromPoints();
  bool IsCorrect() const;
  PMyPoint Intersection(CRib* other);
  // Splits at p: this rib runs p1->p, the returned one p->old p2.
  TCAutoPtr<CRib> Break(const PMyPoint& p);

 private:
  void Unlink();
};

typedef TCAutoPtr<CRib> PRib;

// A uniform grid over the frame whose cells remember a triangle near them,
// where point location starts its walk.
class CTriangulationStaticCache {
 public:
  std::vector<CTriangle*> cells;  // n * n, by cell row; not owned
  float cellWidth = 0;
  float cellHeight = 0;
  int n = 0;
  int lastCell = -1;

  CTriangulationStaticCache(int points, float width, float height);

  void GetCellIndex(const CMyPoint* p, int* index) const;
  void FillCache(CTriangle* t);
  CTriangle* Find(const CMyPoint* p);
};

// Deletes a triangle of the triangulation's vector (its vertices are
// released, vertex 2 first); a null entry is skipped.
template <class T>
struct FCallDelete {
  void operator()(T item) const { delete item; }
};
