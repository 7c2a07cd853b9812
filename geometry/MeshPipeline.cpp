// The mask mesh pipeline: a mask becomes a constrained Delaunay mesh of the
// frame whose vertices are its outline, level lines of its distance map and
// ridge points, coloured by the mask's sides and lifted by depth.
#include <cmath>
#include <deque>
#include <vector>

#include "MeshBuilder.h"
#include "Utils.h"

namespace {

const char* const kLoadError = "Error! CMeshBuilder::LoadMask: Cannot load input mask!";
const char* const kMemoryError = "Error! CMeshBuilder::Go: Out of memory.";

const unsigned char kOutside = 121;

// The level lines of one run, deleted however the run ends.
class TOwnedLines : public TCStorage<CBorderLine*, 100> {
 public:
  ~TOwnedLines() {
    for (CBorderLine* line : items) delete line;
  }
};

}  // namespace

double Round(double x) {
  double below = std::floor(x);
  return x - below <= 0.5 ? below : std::ceil(x);
}

void FSetZCoord::operator()(const TCAutoPtr<CMyPoint>& p) const {
  if (p->flags & kPointRibEnd) {
    p->z = 0;
    return;
  }
  // Points beyond every raster read the outside values.
  auto pixel = [](float v) {
    double r = Round(v);
    return r >= -1e9 && r <= 1e9 ? static_cast<int>(r) : -1;
  };
  int column = pixel(p->x), row = pixel(p->y);
  int b = B->At(column, row);
  if (b <= 0) b = 1;
  int a = A->At(column, row);
  p->z = 30 * std::sqrt(static_cast<float>(a) / static_cast<float>(b));
}

void CMeshBuilder::DetachRibs(bool keepMarks) {
  std::vector<CMyPoint*> ends;
  if (keepMarks)
    for (const PMyPoint& p : points.points)
      if (!p->ribs.empty()) ends.push_back(p.p);
  // Allocates nothing: also the clean-up of a failed run.
  for (const PMyPoint& p : points.points)
    while (!p->ribs.empty()) {
      PRib rib = p->ribs.front();
      rib->DetachFromPoints();
    }
  for (CMyPoint* p : ends) p->flags |= kPointRibEnd;
}

bool CMeshBuilder::Go(int width, int height, int rowbytes, unsigned char* source, float tolerance, int step,
                      CTriangle*** outTriangles, int* outCount) {
  try {
    TOwnedLines levelLines;
    // A run starts afresh: nothing of an earlier mask stays in the store.
    DetachRibs(false);
    delete triangulation;
    triangulation = nullptr;
    DeleteLines();
    points.points.clear();

    if (!(tolerance > 0)) tolerance = 1;
    if (tolerance > 10) tolerance = 10;
    if (step < 2) step = 2;
    if (step > 30) step = 30;
    const unsigned int levelStep = 3 * static_cast<unsigned int>(step);

    if (!mask.LoadFromMemory(height, width, rowbytes, source)) throw kLoadError;
    TCRaster<int> distance(-1, -1, 0), maxima(-1, -1, 0);
    FindChamferDistance(mask, &distance);
    FindSkeletonPoints(distance, points, step / 2);
    FindAreasMaxs(distance, maxima);

    FindBorderLines(mask, lines);
    for (CBorderLine* line : lines) line->Approximate(points, tolerance, step);
    for (CBorderLine*& line : lines) {
      if (line->closed && line->pointList.size() <= 3) {
        line->MarkAllPoints(kPointDeleted | kPointShortClosed);
        delete line;
        line = nullptr;
      }
    }
    auto keepOutlines = [this]() {
      for (CBorderLine* line : lines) {
        if (!line) continue;
        line->MarkAllPoints(kPointNode);
        line->UnMarkAllPoints(kPointDeleted);
      }
    };
    keepOutlines();
    points.DeleteByFlag(kPointDeleted);
    points.DeleteByFlagNot(kPointNode);

    FindLevelLines(distance, levelStep, levelLines);
    for (CBorderLine* line : levelLines) {
      if (!line) continue;
      line->Approximate(points, tolerance + 2, step);
      line->MarkAllPoints(kPointNode | kPointMeshMark8);
      line->UnMarkAllPoints(kPointDeleted);
    }
    keepOutlines();
    points.DeleteByFlagNot(kPointNode);
    points.DeleteByFlag(kPointDeleted);

    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float frame[4][2] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    std::vector<PMyPoint> corners;
    for (const auto& corner : frame) corners.push_back(points.Add(PMyPoint(new CMyPoint(corner[0], corner[1], -10))));

    triangulation = new CTriangulation(points);
    triangulation->BuildDelone2(corners);

    // The mask's values on the line's left and right become the colours of
    // the triangles on either side (y up mirrors the image's sides).
    std::deque<PRib> ribs;
    for (CBorderLine* line : lines) {
      if (!line) continue;
      PMyPoint a = line->GetFirst();
      for (PMyPoint b = line->GetNext(); a && b; a = b, b = line->GetNext())
        ribs.push_back(PRib(new CRib(a, b, line->leftValue, line->rightValue)));
    }
    if (ribs.empty())
      for (int i = 0; i < 4; ++i) ribs.push_back(PRib(new CRib(corners[i], corners[(i + 1) % 4], kOutside, 0)));
    triangulation->AddRestrictionRibs(ribs, points);
    ribs.clear();
    triangulation->ColorTriangles();
    triangulation->Improve4Lens();

    FSetZCoord lift(&distance, &maxima);
    for (const PMyPoint& p : points.points) lift(p);

    DeleteLines(levelLines);
    DeleteLines();
    DetachRibs(true);
    *outTriangles = triangulation->triangles.data();
    *outCount = triangulation->triangleCount;
    return true;
  } catch (...) {
    DetachRibs(false);
    return LogCurrentError(kMemoryError);
  }
}
