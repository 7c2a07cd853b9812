#include <vector>

#include "Triangulation.h"

void CTriangle::ColorNghs() {
  // An explicit stack: a region may hold most of the mesh.
  std::vector<CTriangle*> pending(1, this);
  flags |= kTriangleVisited;
  while (!pending.empty()) {
    CTriangle* t = pending.back();
    pending.pop_back();
    for (int k = 0; k < 3; ++k) {
      CTriangle* n = t->neighbours[k];
      if (t->restricted[Mod3(k + 1)] || !n || (n->flags & kTriangleVisited)) continue;
      n->color = t->color;
      n->flags |= kTriangleVisited;
      pending.push_back(n);
    }
  }
}

void CTriangulation::ColorTriangles() {
  // Regions seeded with 0 are flooded before those seeded with 255.
  for (unsigned char seed : {0, 255})
    for (int i = 0; i < triangleCount; ++i) {
      CTriangle* t = triangles[static_cast<size_t>(i)];
      if (!(t->flags & kTriangleVisited) && t->color == seed) t->ColorNghs();
    }
}

void CTriangulation::Improve4Lens() {
  for (int i = 0; i < triangleCount; ++i) {
    CTriangle* t = triangles[static_cast<size_t>(i)];
    int ribEnds = 0, inner = 0, ridge = 0;
    int firstInner = -1, firstRidge = -1;
    for (int v = 0; v < 3; ++v) {
      uint32_t flags = t->vertices[v]->flags;
      if (firstInner < 0 && (flags & kPointMeshMark8)) firstInner = v;
      if (firstRidge < 0 && (flags & kPointMeshMark64)) firstRidge = v;
      if (flags & kPointRibEnd) {
        ++ribEnds;
      } else {
        if (flags & kPointMeshMark8) ++inner;
        if (flags & kPointMeshMark64) ++ridge;
      }
    }
    if (ridge == 1) {
      // Join two ridge points across the side between them.
      int j = firstRidge;
      if (t->restricted[Mod3(j + 1)] || !t->neighbours[j]) continue;
      int s = -1;
      CTriangle* u = t->FindTriangle(t->vertices[Mod3(j + 1)].p, t->vertices[Mod3(j + 2)].p, &s);
      if (u && s >= 0 && (u->vertices[Mod3(s + 2)]->flags & kPointMeshMark64)) RebuildTriangles(t, u);
    } else if (inner == 1 && ribEnds == 2) {
      // Join the inner point to the point beyond the side between two rib ends.
      int j = firstInner;
      if (!t->restricted[Mod3(j + 1)] && t->neighbours[j]) RebuildTriangles(t, t->neighbours[j]);
    }
  }
}
