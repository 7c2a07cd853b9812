// The constrained Delaunay triangulation of a point store: the incremental
// build, restriction ribs, region colouring, the sweep build and vertex
// removal. Errors are thrown as their constant text.
#pragma once

#include <deque>
#include <list>
#include <utility>
#include <vector>

#include "TriangulationElements.h"

class CTriangulation {
 public:
  typedef std::list<PMyPoint> TChain;
  typedef std::deque<std::pair<CTriangle*, CTriangle*>> TFlipQueue;
  typedef std::vector<std::pair<PMyPoint, PMyPoint>> TSideList;

  std::vector<CTriangle*> triangles;  // owned; the first triangleCount are live
  CPointsStorage& points;             // not owned
  std::list<PMyPoint> border;         // outer border, counter-clockwise, closed
  int pointCount;
  int triangleCount = 0;
  int capacity;
  unsigned char sorted = 0;
  CTriangulationStaticCache* cache = nullptr;  // owned

  explicit CTriangulation(CPointsStorage& storage);
  virtual ~CTriangulation();
  CTriangulation(const CTriangulation&) = delete;
  CTriangulation& operator=(const CTriangulation&) = delete;

  // ---- construction
  CTriangle* AddTriangle();
  CTriangle* FindTriangle(CMyPoint* a, CMyPoint* b, int* side = nullptr);
  bool IsNeighbours(CTriangle* t1, CTriangle* t2);
  void SortVertices() { sorted = 1; }
  int ConvexTest(const CMyPoint* a, const CMyPoint* b, const CMyPoint* c) { return ::ConvexTest(a, b, c); }
  double FindCos(const CMyPoint* a, const CMyPoint* b, const CMyPoint* c);
  bool IsDelone(CTriangle* t1, CTriangle* t2);
  bool RebuildTriangles(CTriangle* t1, CTriangle* t2);
  bool BuildInitialTriangulation(const std::vector<PMyPoint>& q);
  bool InsertTriangulationVertex(CTriangle* t, CMyPoint* p);
  bool BreakRib(CMyPoint* p, CMyPoint* a, CMyPoint* b);
  bool BuildDelone2(const std::vector<PMyPoint>& q);

  // ---- restriction ribs
  bool SetRestrRibInfo(CMyPoint* p1, CMyPoint* p2, unsigned char tagA, unsigned char tagB);
  bool InsertRRib(CMyPoint* a, CMyPoint* b);
  bool AddRestrictionRibs(std::deque<PRib> ribs, CPointsStorage& storage);

  // ---- region colouring and lens improvement
  void ColorTriangles();
  void Improve4Lens();

  // ---- sweep build and vertex removal
  void FindBorder();
  bool BuildPrimitive();
  bool BuildDelone();
  bool DeleteTriangulationVertex(CMyPoint* p);

 protected:
  // Deletes every triangle of the vector, detached from its points.
  void DiscardTriangles();
  // Flips the queued pairs' other sides until they pass the Delaunay test.
  void PropagateFlips(TFlipQueue& queue);
  // Queues (t, each neighbour) whose common side fails the test and flips.
  void LegaliseAround(CTriangle* t, TFlipQueue& queue);
  // Marks the side x-y restricted in both triangles on it; error when the
  // side is gone.
  void RestoreSide(CMyPoint* x, CMyPoint* y, const char* error);
  void RestoreSides(const TSideList& sides, const char* error);
  // Queues the restricted sides of t as point pairs and clears their flags.
  static void SaveRestrictedSides(CTriangle* t, TSideList& sides);
  // An ear of a chain is cut only when no other chain point lies in or on it.
  static bool EarIsEmpty(const TChain& chain, const CMyPoint* a, const CMyPoint* b, const CMyPoint* c, int turn);
};
