// The plain primitives: a white quad ray, a square halo, a disc of midpoint
// circles and the pixel helpers that write nothing.
#include <cmath>
#include <cstdlib>

#include "FlareElements.h"
#include "PixelSink.h"
#include "Primitives.h"
#include "RenderState.h"
#include "Truncate.h"

void DrawRayVect(unsigned int, int x, int y, float length, float width, float angle) {
  if (length <= 0 || width <= 0) return;
  _RayMode = 2;
  VectorRay ray;
  if (!RayAllocated(ray)) return;
  ray.Construct4(length, width, 1.25f * width, angle, static_cast<float>(x), static_cast<float>(y));
  ray.Draw(255, 255, 255);
}

void DrawGalo(float size, float value, float x, float y, int r, int g, int b) {
  if (size <= 0) return;
  const int n = TruncInt(size);
  if (n < 1) return;
  const float M = _Deep ? 32768.0f : 255.0f;
  const float half = size / 2;
  const float mix = std::fabs(_moire) < 1 ? std::fabs(_moire) : 1.0f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float u = (i - half) / half, v = (j - half) / half;
      float w = (1 - std::fabs(u)) * (1 - std::fabs(v));
      w = w < 0 ? 0 : (w > 1 ? 1 : w);
      pR = r, pG = g, pB = b;
      if (_moire != 0) {
        // Bands of grey from the squared radius, folded into 0 .. 255.
        const int k = static_cast<int>(100000 * (u * u + v * v)) % 512;
        const int band = k > 255 ? 511 - k : k;
        pR = static_cast<int>(r * (1 - mix) + band * mix);
        pG = static_cast<int>(g * (1 - mix) + band * mix);
        pB = static_cast<int>(b * (1 - mix) + band * mix);
      }
      SetPixelInline(TruncInt(x - half + i), TruncInt(y - half + j), w * value * M);
    }
}

void DrawPixelForCircle(int x, int y) { SetPixel(x, y, 255); }

namespace {

// The eight points of (dx, dy) around (x, y); points that coincide on an
// axis or a diagonal are written once.
void EightWays(int x, int y, int dx, int dy) {
  const int points[8][2] = {{dx, dy}, {dy, dx}, {-dx, dy}, {-dy, dx}, {dx, -dy}, {dy, -dx}, {-dx, -dy}, {-dy, -dx}};
  for (int k = 0; k < 8; ++k) {
    bool seen = false;
    for (int m = 0; m < k && !seen; ++m) seen = points[m][0] == points[k][0] && points[m][1] == points[k][1];
    if (!seen) DrawPixelForCircle(x + points[k][0], y + points[k][1]);
  }
}

// The midpoint circle of radius R around (x, y).
void MidpointCircle(int x, int y, int R) {
  int dx = 0, dy = R, d = 1 - R;
  while (dx <= dy) {
    EightWays(x, y, dx, dy);
    if (d < 0) {
      d += 2 * dx + 3;
    } else {
      d += 2 * (dx - dy) + 5;
      --dy;
    }
    ++dx;
  }
}

}  // namespace

void DrawCircleS(unsigned char filled, int x, int y, float size) {
  if (!(size >= 0.3f)) return;
  if (size <= 2) {
    DrawPixelForCircle(x, y);
    return;
  }
  const int R = TruncInt(size / 2 + 0.5f);
  if (!filled) {
    MidpointCircle(x, y, R);
    return;
  }
  for (int radius = R; radius >= 0; --radius) MidpointCircle(x, y, radius);
}

void DrawRaySimple(unsigned int, int, int, float, float, float) {}
void DrawPixel(unsigned int, int, int, float) {}
void SetPixelByteInBufBin(int, int, unsigned char*, int, int) {}
