// The scanline fill of a VectorRay, written once for every shading: the
// shading is a callable shade(x, y, value) inlined into the pixel loops.
//
// Rows run from the bottom vertex up the left side of the polygon. Only rows
// and columns inside the output frame, and of the rows those the thread
// draws into (RowsBegin .. RowsEnd: a band, or none while a banded frame is
// recorded), are shaded; the pixels outside would be dropped by SetPixel
// anyway. Shading also leaves the last pixel's colour in pR, pG, pB (the
// rainbow rewrites it per pixel), so the last pixel the full walk would shade
// is found and, when it was not drawn, shaded once more at the end: the state
// after the fill is the same as if every pixel had been shaded.
#pragma once

#include <climits>
#include <cmath>

#include "RenderState.h"
#include "Truncate.h"
#include "VectorRay.h"

namespace vector_ray_fill {

struct TCall {
  int x = 0, y = 0;
  float value = 0;
  bool any = false;
};

struct TEdgeWalk {
  int edge;
  const float* P;
  const float* Q;
  float slope;
  float a, b, c, l2, L;  // the edge's line, with quality
  int firstRow, lastRow;  // rows firstRow down to lastRow; none when lastRow > firstRow
};

// Columns first to last of row y at one value: by the shading's Span when it
// has one (it shades them exactly as one call each would), else pixel by
// pixel.
template <class TShade>
inline auto ShadeSpan(TShade& shade, int first, int last, int y, float value, int)
    -> decltype(shade.Span(first, last, y, value), void()) {
  if (first <= last) shade.Span(first, last, y, value);
}
template <class TShade>
inline void ShadeSpan(TShade& shade, int first, int last, int y, float value, long) {
  for (int i = first; i <= last; ++i) shade(i, y, value);
}

// One row of the fill, in the order of the walk: the left anti-aliased band,
// the span, the right anti-aliased band. With Write only the columns inside
// the frame are shaded; every call, shaded or not, is recorded in `last`.
template <bool Write, class TShade>
inline void FillRow(const VectorRay& ray, const TEdgeWalk& e, int y, float M, TShade& shade, TCall& last) {
  const float yf = static_cast<float>(y);
  const bool quality = _Quality != 0;
  const int width = _width;
  const float* P = e.P;
  const float* Q = e.Q;
  float x = e.slope != 0 ? (yf - P[1]) * e.slope + P[0] : (P[0] < Q[0] ? P[0] : Q[0]);
  const VectorRay::TSpanEnd end = ray.FindEndSmooth(ray.vertexCount, e.edge + 1, y);

  auto band = [&](int from, float to, float a, float b, float c, float l2, float L, float x1, float y1, float x2,
                  float y2) {
    const int stop = FloorInt(to);
    for (int i = from; i <= stop; ++i) {
      float coverage = VectorRay::EdgeCoverage(a, b, c, l2, L, static_cast<float>(i), yf, 1.0f, x1, y1, x2, y2);
      if (!(coverage > 0)) continue;
      if (coverage > 1) coverage = 1;
      float value = coverage * M;
      last.x = i;
      last.y = y;
      last.value = value;
      last.any = true;
      if (Write && i >= 0 && i < width) shade(i, y, value);
    }
  };

  if (quality) {
    float above = (static_cast<float>(y - 1) - P[1]) * e.slope + P[0];
    float w = 2 * std::fabs(x - above);
    if (w < 7.0f) w = 7.0f;
    band(TruncInt(x - w), x, e.a, e.b, e.c, e.l2, e.L, P[0], P[1], Q[0], Q[1]);
  }
  const int spanFirst = TruncInt(x + static_cast<float>(_Quality));
  if (static_cast<float>(spanFirst) <= end.x) {
    const int spanLast = FloorInt(end.x);
    if (Write) {
      int i = spanFirst < 0 ? 0 : spanFirst;
      int stop = spanLast < width - 1 ? spanLast : width - 1;
      ShadeSpan(shade, i, stop, y, M, 0);
    }
    last.x = spanLast;
    last.y = y;
    last.value = M;
    last.any = true;
  }
  if (quality)
    band(TruncInt(end.x + 1), end.x + end.ext, end.a, end.b, end.c, end.l2, 2 * end.len, end.x1, end.y1, end.x2,
         end.y2);
}

}  // namespace vector_ray_fill

// FillColorSmooth with the given shading.
template <class TShade>
void FillColorSmoothWith(VectorRay& ray, TShade&& shade) {
  using namespace vector_ray_fill;
  const int n = ray.vertexCount;
  const float M = _Deep ? 32768.0f : 255.0f;
  const int top = RowsBegin(), bottom = RowsEnd();

  // The walk: which rows each edge fills, and where it stops.
  TEdgeWalk walk[3];
  int walks = 0;
  for (int k = 0; k < n - 1; ++k) {
    TEdgeWalk& e = walk[walks++];
    e.edge = k;
    e.P = ray.Vertex(ray.edges[3 * k]);
    e.Q = ray.Vertex(ray.edges[3 * k + 1]);
    float dy = e.Q[1] - e.P[1];
    e.slope = std::fabs(dy) >= 1 ? (e.Q[0] - e.P[0]) / dy : 0;
    e.a = dy;
    e.b = e.P[0] - e.Q[0];
    e.c = e.P[0] * (-e.a) - e.P[1] * e.b;
    e.l2 = e.a * e.a + e.b * e.b;
    e.L = 2 * std::sqrt(e.l2);
    e.firstRow = TruncInt(e.P[1]);
    // Rows go down while row >= Q.y; the first row that fails is the last
    // row tested.
    int top = TruncInt(std::ceil(e.Q[1]));
    while (static_cast<float>(top) < e.Q[1]) ++top;
    while (static_cast<float>(top - 1) >= e.Q[1]) --top;
    e.lastRow = top;
    int tested = e.firstRow >= top ? top - 1 : e.firstRow;
    if (!(static_cast<float>(tested) > ray.minY)) break;
  }

  // The rows drawn, in the order of the walk.
  TCall last;
  for (int w = 0; w < walks; ++w) {
    const TEdgeWalk& e = walk[w];
    int from = e.firstRow < bottom - 1 ? e.firstRow : bottom - 1;
    int to = e.lastRow > top ? e.lastRow : top;
    for (int y = from; y >= to; --y) FillRow<true>(ray, e, y, M, shade, last);
  }

  // The last pixel of the full walk: in the rows above those drawn, walked
  // last; else the last one found among them; else in the rows below.
  TCall after;
  for (int w = walks - 1; w >= 0 && !after.any; --w) {
    const TEdgeWalk& e = walk[w];
    int from = e.firstRow < top - 1 ? e.firstRow : top - 1;
    for (int y = e.lastRow; y <= from && !after.any; ++y) FillRow<false>(ray, e, y, M, shade, after);
  }
  if (!after.any) after = last;
  for (int w = walks - 1; w >= 0 && !after.any; --w) {
    const TEdgeWalk& e = walk[w];
    int to = e.lastRow > bottom ? e.lastRow : bottom;
    for (int y = to; y <= e.firstRow && !after.any; ++y) FillRow<false>(ray, e, y, M, shade, after);
  }
  if (after.any && (after.x < 0 || after.x >= _width || after.y < top || after.y >= bottom))
    shade(after.x, after.y, after.value);
}
