// The triangulation's classes as the points and the mesh builder see them.
#pragma once

// PLACEHOLDER: the triangulation elements and the constrained Delaunay
// construction arrive with the mask mesh pipeline. Until then a point's rib
// list is always empty and the mesh builder never creates a triangulation;
// these declarations only give those fields their types.
class CTriangle;

class CRib {
 public:
  int refs = 0;
  void Release() {
    if (--refs == 0) delete this;
  }
};

class CTriangulation {
 public:
  virtual ~CTriangulation() = default;
};
