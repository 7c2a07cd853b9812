/*
 * Builds the outline of a ray, the reference lines its shading measures from, and the right-hand
 * ends of its rows for the scanline fill. A ray is constructed first and drawn afterwards;
 * _RayMode, and side for profile 21, must be set before construction because they decide which
 * lines are built. Construction places the corners, then turns the ring of edges so that it starts
 * at the vertex with the greatest y, the order the fill walks in. Draw either hands the ray to the
 * band recorder or sets the shared colour and fills.
 */
#include "VectorRay.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ColorConvert.h"
#include "FrameBands.h"
#include "LowMemory.h"
#include "PluginVariant.h"
#include "RenderState.h"

namespace {

const unsigned char R4[4][3] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 0, 0}};
// Both tables go round the outline in the same sense. The triangle's order looks reversed only
// because its corners are stored left, tip, right, while the quad's start at the right of the
// base.
const unsigned char R0[3][3] = {{0, 2, 0}, {2, 1, 0}, {1, 0, 0}};

// The quad edge that profile 3 measures across from: vertices 0 and 1, or
// 2 and 3. Meteorine and Beamcaster take the particle's random number; the
// other plug-ins spend one rand() on it.
bool QuadEdgeZeroOne() {
  if (_PluginVariant.quadEdgeByRand) return _Rand > 0.5f;
  return (rand() & 1) != 0;
}

}  // namespace

VectorRay::VectorRay()
    : length(0), width1(0), width2(0), angle(0), x(0), y(0), minY(0), vertexCount(0), side(0) {
  vertices = static_cast<float*>(malloc(4 * 3 * sizeof(float)));
  edges = static_cast<unsigned char*>(malloc(4 * 3));
  lines = static_cast<float*>(malloc(4 * 4 * sizeof(float)));
  if (!vertices || !edges || !lines) {
    // Without its buffers the ray constructs and draws nothing.
    NoteLowMemory();
    // The three buffers exist together or not at all, which is why the other methods test only
    // vertices.
    free(vertices);
    free(edges);
    free(lines);
    vertices = nullptr;
    edges = nullptr;
    lines = nullptr;
    return;
  }
  // Lines a profile may read without the construction building them stay
  // flat (distance 0) rather than uninitialised.
  memset(vertices, 0, 4 * 3 * sizeof(float));
  memset(edges, 0, 4 * 3);
  for (int k = 0; k < 4; ++k) {
    lines[4 * k] = lines[4 * k + 1] = lines[4 * k + 2] = 0;
    lines[4 * k + 3] = 1.0f;
  }
}

VectorRay::~VectorRay() {
  free(vertices);
  free(edges);
  free(lines);
}

// Stores the line as a*x + b*y + c = 0 with the length of (a, b). From (0, 5) to (10, 5) this
// gives 0, -10, 50 and 10, so Distance puts (3, 8) at 30 / 10 = 3. Coincident points store length
// 1, which avoids a division by zero.
void VectorRay::SetLine(int k, float x1, float y1, float x2, float y2) {
  float a = y2 - y1;
  float b = x1 - x2;
  float* l = lines + 4 * k;
  l[0] = a;
  l[1] = b;
  l[2] = -a * x1 - b * y1;
  float len = std::sqrt(a * a + b * b);
  l[3] = len > 0 ? len : 1.0f;
}

namespace {

void Place(float* v, float vx, float vy, float c, float s, float x, float y) {
  v[0] = c * vx - s * vy + x;
  v[1] = s * vx + c * vy + y;
  v[2] = 0;
}

}  // namespace

void VectorRay::GenTriangle() {
  float c = cosf(angle), s = sinf(angle);
  Place(vertices + 0, -width1, 0, c, s, x, y);
  Place(vertices + 3, 0, length, c, s, x, y);
  Place(vertices + 6, width1, 0, c, s, x, y);
  SetLine(0, vertices[0], vertices[1], x, y);
  SetLine(1, x, y, vertices[3], vertices[4]);
  // Parallel to the base but through (_x_0, _y_0), so profile 1 can measure from that point and
  // not from the ray's own base.
  if (_RayMode == 1) SetLine(2, _x_0, _y_0, _x_0 + width1 * c, _y_0 + width1 * s);
}

void VectorRay::GenTrapecia() {
  float c = cosf(angle), s = sinf(angle);
  Place(vertices + 0, width1, 0, c, s, x, y);
  Place(vertices + 3, width2, length, c, s, x, y);
  Place(vertices + 6, -width2, length, c, s, x, y);
  Place(vertices + 9, -width1, 0, c, s, x, y);
  const float* v = vertices;
  SetLine(0, v[0], v[1], x, y);
  if (_RayMode == 3) {
    if (QuadEdgeZeroOne())
      SetLine(1, v[0], v[1], v[3], v[4]);
    else
      SetLine(1, v[6], v[7], v[9], v[10]);
    return;
  }
  // The axis; no caller builds a quad with a profile other than 2, 3, 4, 20
  // or 21, for which it is specified.
  SetLine(1, x, y, x - length * s, y + length * c);
  if (_RayMode == 4) {
    SetLine(2, _x_0, _y_0, _x_0 + length * c, _y_0 + length * s);
  } else if (_RayMode == 21) {
    if (side)
      SetLine(2, v[0], v[1], v[3], v[4]);
    else
      SetLine(2, v[6], v[7], v[9], v[10]);
  }
}

int VectorRay::FindLeftR() {
  int best = 1;
  float maxY = -99999997952.0f;
  minY = 1e6f;
  for (int k = 0; k < vertexCount; ++k) {
    float vy = Vertex(edges[3 * k])[1];
    // On a tie the later edge wins. For an upright quad at angle 0 that is the lower left corner,
    // from which the next edge climbs the left side. The result is a position in the ring, not a
    // vertex number.
    if (vy >= maxY) {
      maxY = vy;
      best = k;
    }
    if (vy < minY) minY = vy;
  }
  return best;
}

void VectorRay::Resort(int first) {
  unsigned char copy[4 * 3];
  memcpy(copy, edges, 3 * vertexCount);
  for (int k = 0; k < vertexCount; ++k) memcpy(edges + 3 * k, copy + 3 * ((k + first) % vertexCount), 3);
}

void VectorRay::Construct(float length_, float width, float angleDegrees, float x_, float y_) {
  length = length_;
  width1 = width > 0.0001f ? width : 0.0001f;
  angle = angleDegrees * 3.141592f / 180.0f;
  x = x_;
  y = y_;
  vertexCount = 3;
  if (!vertices) return;
  GenTriangle();
  // The table is copied afresh because Resort reorders it, and it must be in place before
  // FindLeftR, which reads the vertices through it.
  memcpy(edges, R0, sizeof R0);
  Resort(FindLeftR());
}

void VectorRay::Construct4(float length_, float w1, float w2, float angleDegrees, float x_, float y_) {
  length = length_;
  width1 = w1 > 0.0001f ? w1 : 0.0001f;
  width2 = w2 > 0.0001f ? w2 : 0.0001f;
  angle = angleDegrees * 3.141592f / 180.0f;
  x = x_;
  y = y_;
  vertexCount = 4;
  if (!vertices) return;
  GenTrapecia();
  // The corners are already placed, so the outline keeps its taper; doing this before GenTrapecia
  // would widen a narrow base to the width of the far end.
  if (width2 > width1) width1 = width2;
  memcpy(edges, R4, sizeof R4);
  Resort(FindLeftR());
}

// Takes the first edge from `first` on that spans the row, falling back on the closing edge n - 1.
// Without quality only x is filled in and the other fields stay 0.
VectorRay::TSpanEnd VectorRay::FindEndSmooth(int n, int first, int row) const {
  const float yf = static_cast<float>(row);
  auto spanning = [&](float ry, bool bothWays) {
    for (int k = first; k <= n - 2; ++k) {
      const float* from = Vertex(edges[3 * k]);
      const float* to = Vertex(edges[3 * k + 1]);
      if ((to[1] >= ry && ry >= from[1]) || (bothWays && from[1] > ry && ry >= to[1])) return k;
    }
    return n - 1;
  };
  auto xAt = [&](int k, float ry) {
    const float* from = Vertex(edges[3 * k]);
    const float* to = Vertex(edges[3 * k + 1]);
    float dy = to[1] - from[1];
    if (std::fabs(dy) >= 1) return (ry - from[1]) * (to[0] - from[0]) / dy + from[0];
    // An edge less than one pixel high is not divided by its height; its rightmost end serves as
    // the end of the span.
    return from[0] > to[0] ? from[0] : to[0];
  };
  TSpanEnd end{};
  const int k = spanning(yf, true);
  end.x = xAt(k, yf);
  if (!_Quality) return end;
  const float* from = Vertex(edges[3 * k]);
  const float* to = Vertex(edges[3 * k + 1]);
  end.a = to[1] - from[1];
  end.b = from[0] - to[0];
  end.c = from[0] * (-end.a) - from[1] * end.b;
  end.l2 = end.a * end.a + end.b * end.b;
  end.len = std::sqrt(end.l2);
  end.x1 = from[0];
  end.y1 = from[1];
  end.x2 = to[0];
  end.y2 = to[1];
  const float* upper = from[1] < to[1] ? from : to;
  const float* lower = upper == from ? to : from;
  // The neighbouring row is the one towards which the edge leans right. The band is twice the
  // shift between the two rows, but at least 7: a shift of 5 gives 10, a shift of 2 gives 7.
  const float neighbour = static_cast<float>(upper[0] > lower[0] ? row - 1 : row + 1);
  float gap = 2 * std::fabs(xAt(spanning(neighbour, false), neighbour) - end.x);
  end.ext = gap > 7.0f ? gap : 7.0f;
  return end;
}

void VectorRay::RenderPixelKonchik(float a, float b, float c, float l2, float L, float px, float py,
                                   float weight, float x1, float y1, float x2, float y2) {
  float coverage = EdgeCoverage(a, b, c, l2, L, px, py, weight, x1, y1, x2, y2);
  if (!(coverage > 0)) return;
  if (coverage > 1) coverage = 1;
  SetGetPixel(static_cast<int>(px), static_cast<int>(py), coverage * (_Deep ? 32768.0f : 255.0f));
}

void SetRayColour(int r, int g, int b) {
  pR = r;
  pG = g;
  pB = b;
  if (_UseRainbow) {
    pR0 = r;
    pG0 = g;
    pB0 = b;
    RGB2HLS(r, g, b, pH, pL, pS);
  }
}

void VectorRay::Draw(int r, int g, int b) {
  if (frame_bands::RecordRay(*this, r, g, b)) return;
  // Set before the length test, so a ray that draws nothing still leaves its colour in the shared
  // state.
  SetRayColour(r, g, b);
  // A ray of no length has no along-ray distance, and one of negative
  // length is flipped through its base: its span is empty, but its edge
  // bands would still be drawn at full strength. Neither draws anything.
  if (length <= 0 || !vertices) return;
  FillColorSmooth();
}
