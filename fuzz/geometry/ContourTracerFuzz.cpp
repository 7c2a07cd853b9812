// The contour tracer on arbitrary masks: the builder with any byte values,
// strides and parameters, and the contour emitter on 0/255 masks, with the
// output checked for sense.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "EmitterPath.h"
#include "MeshBuilder.h"
#include "FrameState.h"
#include "platform/MemoryManager.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The last argument of 0 leaves a log path that is already set in the environment in force.
  setenv("QUORELITE_LOG", "/dev/null", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first six bytes choose the parameters and the rest fill the mask; with nothing left over
  // the mask stays all zero.
  if (size < 6) return 0;
  const int width = data[0] % 48;  // 0 is a legal, unloadable size
  const int height = data[1] % 48;
  const int padding = data[2] % 4;
  const uint8_t mode = data[3];
  // The signed byte counts eighths from -16 to 15.875, so negative tolerances occur too: byte 248
  // reads as -8 and gives -1.
  const float tolerance = static_cast<float>(static_cast<int8_t>(data[4])) / 8;
  const int step = static_cast<int8_t>(data[5]);
  data += 6;
  size -= 6;

  // Mode bit 0: the raw bytes, 121 and all; otherwise the driver's 0 and 255.
  const int rowbytes = width + padding;
  // The extra byte keeps the vector from being empty, and its data pointer usable, when width or
  // height is 0.
  std::vector<unsigned char> mask(static_cast<size_t>(rowbytes) * height + 1, 0);
  for (size_t i = 0; i < mask.size() && size > 0; ++i) {
    uint8_t byte = data[i % size];
    mask[i] = (mode & 1) ? byte : (byte & 1 ? 255 : 0);
  }

  {
    CMeshBuilder builder;
    int nPoints = 0, nRibs = 0;
    TPointSimple* points = nullptr;
    TRibSimple* ribs = nullptr;
    bool ok = builder.GoBorder(width, height, rowbytes, mask.data(), tolerance, step, nPoints, nRibs, points, ribs);
    if (ok && nPoints > 0) {
      Check(points && ribs && nRibs > 0 && nRibs < nPoints);
      for (int i = 0; i < nPoints; ++i) {
        Check(points[i].x >= 0 && points[i].x <= width);
        Check(points[i].y >= 0 && points[i].y <= height);
      }
      for (int i = 0; i < nRibs; ++i) Check(ribs[i].p1 >= 0 && ribs[i].p2 == ribs[i].p1 + 1 && ribs[i].p2 < nPoints);
    } else {
      Check(nPoints == 0 && nRibs == 0 && !points && !ribs);
    }
    DisposePtr(reinterpret_cast<Ptr>(points));
    DisposePtr(reinterpret_cast<Ptr>(ribs));
  }

  if (width > 0 && height > 0 && !(mode & 1)) {
    std::vector<unsigned char> frame(static_cast<size_t>(width) * height);
    // Drops the row padding, so that rows follow each other directly: with width 5 and padding 3,
    // pixel (1, 2) moves from mask[17] to frame[11].
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) frame[static_cast<size_t>(y) * width + x] = mask[static_cast<size_t>(y) * rowbytes + x];
    // These globals outlive one input, so they are set afresh before each run of the emitter.
    _width = width;
    _height = height;
    _ShapeType = 8;
    pathPP = nullptr;
    _EmCompleteness = 1;
    _EmCompletenessM = 1;
    _EmShift = 0;
    // The high four bits of mode give 0.25 to 15.25 in whole steps; mode 48 gives 3.25.
    PrepareMeshBuilder(width, height, frame.data(), 0.25f + (mode >> 4));
    Check(ipRib && ipPoint && NipRib > 0 && Finite(PathLength) && PathLength > 0);
    // Seventeen samples, 1/16 apart, take in both ends of the path, t = 0 and t = 1.
    for (int k = 0; k <= 16; ++k) {
      float x, y, dx, dy, angle;
      GetPathPoint_t(k / 16.0f, x, y, dx, dy, angle);
      Check(Finite(x) && Finite(y) && Finite(dx) && Finite(dy) && Finite(angle));
      Check(x >= 0 && x <= width && y >= 0 && y <= height);
    }
    DisposePtr(reinterpret_cast<Ptr>(ipPoint));
    DisposePtr(reinterpret_cast<Ptr>(ipRib));
    // The pointers are globals, so they are cleared lest the next input find released memory
    // behind them.
    ipPoint = nullptr;
    ipRib = nullptr;
  }
  return 0;
}
