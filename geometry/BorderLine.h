// Traced boundary lines and their approximation by a short polyline.
#pragma once

#include <list>
#include <utility>

#include "Points.h"

class CBaseLine {
 public:
  typedef std::list<PMyPoint> TPointList;
  typedef TPointList::iterator TPosition;

  TPointList pointList;
  TPosition cursor;
  unsigned char forward = 1;
  unsigned char closed = 0;

  CBaseLine() : cursor(pointList.end()) {}
  ~CBaseLine() { pointList.clear(); }
  CBaseLine(const CBaseLine&) = delete;
  CBaseLine& operator=(const CBaseLine&) = delete;

  PMyPoint GetFirst();
  PMyPoint GetLast();
  PMyPoint GetNext();

  void PushBack(PMyPoint p);
  void PushFront(PMyPoint p);

  void MarkAllPoints(uint32_t mask);
  void UnMarkAllPoints(uint32_t mask);

  double FindMaxDeviation(TPosition first, TPosition last, TPosition* where);
  // The sum of |dx| + |dy| over consecutive points.
  float ApproxLength();
};

class CBorderLine : public CBaseLine {
 public:
  // The mask values on the right-hand and left-hand side of the line in its
  // point order; 121 is outside the mask.
  unsigned char rightValue = 0;
  unsigned char leftValue = 0;

  struct IterPair {
    TPosition first{};
    TPosition second{};
    IterPair() = default;
    IterPair(TPosition first, TPosition second) : first(first), second(second) {}
  };

  void MarkAllPointsAsNodes() { MarkAllPoints(kPointNode); }
  void Approximate(CPointsStorage& points, float tolerance, int step);
  int PrepareLineToTrace(CPointsStorage& points);
  bool PrepareCheckAngle(TPosition it, CPointsStorage& points);
  bool PrepareCheckMinmax(TPosition it, CPointsStorage& points);
  void InsertPoints(int step, CPointsStorage& points);

 private:
  // Clears mask on every point of a closed line, on all but the two ends of
  // an open one (whose ends stay nodes).
  void ClearInnerFlags(uint32_t mask);
};
