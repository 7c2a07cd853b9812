// The tracing of a mask's boundaries into polylines (marching squares over a
// raster of cell codes), and the contour emitter built from them.
#pragma once

#include <cstdint>

#include "BorderLine.h"
#include "PathGlobals.h"
#include "Raster.h"
#include "Storage.h"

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

 private:
  void DeleteLines();
};

// Converts the builder's output into the contour arrays, or makes the
// frame's rectangle when there is no point. Frees points and ribs.
void ConvertTPointSimple_2_IP(int& nPoints, int& nRibs, TPointSimple* points, TRibSimple* ribs, IPPoint*& ipPoints,
                              IPRib*& ipRibs, float offsetX, float offsetY);

// The contour emitter of the frame into ipPoint, ipRib, NipPoint, NipRib and
// PathLength; mask is width x height bytes, 0 or 255.
void PrepareMeshBuilder(int width, int height, unsigned char* mask, float scale);
