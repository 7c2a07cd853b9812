// The tracing of a mask's boundaries into polylines (marching squares over a
// raster of cell codes), and the contour emitter built from them.
#pragma once

#include <cstdint>

#include "BorderLine.h"
#include "PathGlobals.h"
#include "Raster.h"
#include "Storage.h"
#include "Triangulation.h"

struct TPointSimple {
  float x, y;
};

struct TRibSimple {
  int32_t p1, p2;  // indices into the TPointSimple array
};

class CMeshBuilder {
 public:
  TCRaster<unsigned char> mask;
  TCStorage<CBorderLine*, 100> lines;
  CPointsStorage points;
  CTriangulation* triangulation = nullptr;

  CMeshBuilder();
  ~CMeshBuilder();
  CMeshBuilder(const CMeshBuilder&) = delete;
  CMeshBuilder& operator=(const CMeshBuilder&) = delete;

  // The mask's inner boundaries as points and ribs (arrays from NewPtr).
  // False, with the reason in the log, when the mask cannot be traced.
  bool GoBorder(int width, int height, int rowbytes, unsigned char* mask, float tolerance, int step, int& nPoints,
                int& nRibs, TPointSimple*& points, TRibSimple*& ribs);
  void FindBorderLines(TCRaster<unsigned char>& mask, TCStorage<CBorderLine*, 100>& lines);
  bool TraceDirection(bool forward, unsigned char value, int row, int column, TCRaster<unsigned char>& mask,
                      TCRaster<unsigned char>& cells, CBorderLine* line);

  // The mask (255 inside the shape) as a coloured triangle mesh with heights.
  // The triangles belong to the builder and stay valid until its next Go or
  // its end. False, with the reason in the log, when no mesh can be made;
  // the outputs are then untouched.
  bool Go(int width, int height, int rowbytes, unsigned char* mask, float tolerance, int step,
          CTriangle*** triangles, int* count);

  // The distance map stages of Go.
  bool FindChamferDistance(TCRaster<unsigned char>& mask, TCRaster<int>* distance);
  void FindAreasMaxs(TCRaster<int>& distance, TCRaster<int>& maxima);
  void FindSkeletonPoints(TCRaster<int>& distance, CPointsStorage& storage, int spacing);
  void FindLevelLines(TCRaster<int>& distance, unsigned int levelStep, TCStorage<CBorderLine*, 100>& levelLines);
  static int Min5(int a, int b, int c, int d, int e);

 private:
  void DeleteLines();
  static void DeleteLines(TCStorage<CBorderLine*, 100>& lines);
  // Ribs and their end points hold each other: detaching every rib of the
  // store frees them. keepMarks leaves the rib-end mark on the points.
  void DetachRibs(bool keepMarks);
};

// Gives a point its height: 0 on a rib end, else 30 * sqrt(depth / the
// depth of its area's deepest pixel).
struct FSetZCoord {
  TCRaster<int>* A;  // distance map
  TCRaster<int>* B;  // area maxima
  FSetZCoord(TCRaster<int>* distance, TCRaster<int>* maxima) : A(distance), B(maxima) {}
  void operator()(const TCAutoPtr<CMyPoint>& p) const;
};

// For a catch (...) of the geometry's entry functions: logs an error text as
// it stands and any other exception (a failed allocation) as memoryError.
// Always false.
bool LogCurrentError(const char* memoryError);

// Converts the builder's output into the contour arrays, or makes the
// frame's rectangle when there is no point. Frees points and ribs.
void ConvertTPointSimple_2_IP(int& nPoints, int& nRibs, TPointSimple* points, TRibSimple* ribs, IPPoint*& ipPoints,
                              IPRib*& ipRibs, float offsetX, float offsetY);

// The contour emitter of the frame into ipPoint, ipRib, NipPoint, NipRib and
// PathLength; mask is width x height bytes, 0 or 255.
void PrepareMeshBuilder(int width, int height, unsigned char* mask, float scale);
