// The reference-counted point of the geometry, its ordered store, a few
// point functions and the straight line through two points.
#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "Storage.h"

class CTriangle;
class CRib;

// Point marks, one vocabulary for the whole geometry.
enum : uint32_t {
  kPointNode = 1,          // kept by the approximation
  kPointExtreme = 2,       // midpoint inserted at a local extreme
  kPointDeleted = 4,
  kPointMeshMark8 = 8,
  kPointRibEnd = 16,
  kPointInserted = 32,     // temporary mark of InsertPoints
  kPointMeshMark64 = 64,
  kPointShortClosed = 256, // with 4: point of a dropped short closed line
  kPointShortLevel = 512,  // with 4: point of a dropped short level line
};

class CMyPoint {
 public:
  uint32_t flags = 0;
  float x, y, z;
  std::list<CTriangle*> triangles;
  std::list<TCAutoPtr<CRib>> ribs;
  int32_t refs = 0;

  // Out of line: the rib list needs the complete rib class.
  CMyPoint(float x, float y, float z);
  ~CMyPoint();
  CMyPoint(const CMyPoint&) = delete;
  CMyPoint& operator=(const CMyPoint&) = delete;

  void Release();

  bool operator<(const CMyPoint& other) const;

  // The first of this point's ribs that also ends at q.
  TCAutoPtr<CRib> FindRRib(CMyPoint* q);
};

typedef TCAutoPtr<CMyPoint> PMyPoint;

// True when two points lie within 0.01 of each other on x, y and z.
bool SamePlace(const CMyPoint& a, const CMyPoint& b);

struct PPointLess {
  bool operator()(const PMyPoint& a, const PMyPoint& b) const { return *a.p < *b.p; }
};

class CPointsStorage {
 public:
  std::set<PMyPoint, PPointLess> points;

  CPointsStorage() = default;
  ~CPointsStorage() { points.clear(); }
  CPointsStorage(const CPointsStorage&) = delete;
  CPointsStorage& operator=(const CPointsStorage&) = delete;

  // The stored point: p itself, or the point already stored at its place.
  PMyPoint Add(PMyPoint p);
  void DeleteByFlag(unsigned char mask);
  void DeleteByFlagNot(unsigned char mask);
  size_t size() const { return points.size(); }
};

float ManhattanDistance(PMyPoint a, PMyPoint b);
PMyPoint MiddlePoint(PMyPoint a, PMyPoint b);

struct PIsPointDeleted {
  bool operator()(const PMyPoint& p) const { return (p->flags & kPointDeleted) != 0; }
};

// A·x + B·y + D = 0 through two points.
class CMathLine {
 public:
  double A = 0, B = 0, D = 0, norm = 0;
  float tolerance;

  CMathLine(PMyPoint p1, PMyPoint p2, float tolerance);
  // Signed distance, positive on the side the normal (A, B) points to.
  double CalcDistance(PMyPoint p) const;
  // The crossing point (z = -10), null for lines parallel within tolerance.
  PMyPoint Intersection(CMathLine& other);
};
