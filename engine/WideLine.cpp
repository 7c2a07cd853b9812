// Rays walked pixel by pixel: the mirrored ray, and the wide anti-aliased
// line that fades with the squared distance from its start, with its
// rainbow test strip.
#include <cmath>

#include "ColorConvert.h"
#include "PixelSink.h"
#include "Primitives.h"
#include "RenderState.h"
#include "Truncate.h"

// Squared length of the current wide line. It divides the squared distance in
// SetGetPixelRastrRhise, so it must be set, along with _x_0 and _y_0, before the line is walked.
float _fulldist = 0;

namespace {

// The current colour from its HLS base, turned by _Rainbow at the fraction f
// of the way along a ray.
void AlongRayRainbow(float f) {
  // Only the hue follows the sign of _Rainbow; saturation and lightness use its size. With
  // _Rainbow = 40 and f = 1, q is 0.25, so saturation rises by 80, lightness falls by 40 and hue
  // moves by 10, before the limits. The floor of 120 also lifts a darker base colour at f = 0.
  const float A = std::fabs(_Rainbow);
  const float q = (f / 2) * (f / 2);
  float S = pS + 2 * f * A;
  if (S > 240) S = 240;
  float L = pL - 4 * q * A;
  if (L < 120) L = 120;
  const float H = pH + q * _Rainbow;
  HLS2RGB(static_cast<int>(H), static_cast<int>(L), static_cast<int>(S), pR, pG, pB);
}

// (1 - d / w)^2 for widths above 1, else w - d; at most 1.
float Coverage(float d, float w) {
  float c;
  // The test d < w is needed because the square would grow again beyond the width. The narrow form
  // can go negative, which the callers drop.
  if (w > 1)
    c = d < w ? (1 - d / w) * (1 - d / w) : 0.0f;
  else
    c = w - d;
  return c < 1 ? c : 1.0f;
}

}  // namespace

void DrawRay(int x, int y, float length, float width, float angle, int r, int g, int b) {
  if (width <= 0 || length == 0) return;
  SetRayColour(r, g, b);
  const bool rainbow = _UseRainbow != 0;
  const float M = _Deep ? 32768.0f : 255.0f;
  const float a = angle * 3.141592f / 180;
  const float c = std::cos(a), s = std::sin(a);
  // The width is a percentage of the length: 5 on a length of 200 gives 10 pixels each side. A
  // negative length passes the first test but makes this negative, so it stops here.
  const float across = width * length / 100;  // the half width in pixels
  if (!(across > 0)) return;
  for (float t = -3; t <= length; t += 1) {
    const float f = t / length;
    // In over three pixels before the start, down to half towards the end,
    // and tapering to nothing over the last 15 %.
    float along = t < 0 ? 1 + t / 3 : 1 - 0.5f * f;
    // Halfway along, the strength is 0.75; at f = 0.925 it is 0.5375 * 0.5, about 0.27, and at the
    // tip it is 0.
    if (f > 0.85f) along *= (1 - f) / 0.15f;
    if (!(along > 0)) continue;
    // In the lead-in before the start f is negative, which would lower the saturation, so the
    // rainbow is held at its starting colour there.
    if (rainbow) AlongRayRainbow(f > 0 ? f : 0.0f);
    for (float u = 0; u <= across; u += 1) {
      const float q = u / across;
      const float v = along * (1 - q * q) * M;
      if (!(v > 0)) continue;
      const float bx = x + t * c, by = y + t * s;
      SetPixelInline(TruncInt(bx - u * s), TruncInt(by + u * c), v);
      // The axis pixel at u = 0 has no mirror image, so it is sent once.
      if (u > 0) SetPixelInline(TruncInt(bx + u * s), TruncInt(by - u * c), v);
    }
  }
}

// Stores the start point and squared length that the pixel shading reads, then walks the line.
// Angle 0 points towards +x here, and widths above 5 are drawn as 5.
void DrawRayRhiseSharpen(float x, float y, float length, float width, float angle, int r, int g, int b) {
  if (length <= 0 || width <= 0) return;
  _x_0 = x;
  _y_0 = y;
  _fulldist = length * length;
  const float a = angle * 0.017453289f;
  const float ex = angle == 0 ? x + length : x + length * std::cos(a);
  const float ey = angle == 0 ? y : y + length * std::sin(a);
  SetRayColour(r, g, b);
  LineWireRastrRhiseSharpen(x, y, ex, ey, width < 5 ? width : 5.0f, 0);
}

// Returns true when the point lies beyond either end of the segment. The point is expected to be
// on the line already, so comparing along the longer axis is enough; eps absorbs rounding at the
// ends.
bool checkKonchik(float px, float py, float x1, float y1, float x2, float y2) {
  const float eps = 0.0001f;
  const bool alongX = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
  const float p = alongX ? px : py;
  const float lo = alongX ? (x1 < x2 ? x1 : x2) : (y1 < y2 ? y1 : y2);
  const float hi = alongX ? (x1 < x2 ? x2 : x1) : (y1 < y2 ? y2 : y1);
  return p < lo - eps || p > hi + eps;
}

void LineWireRastrRhiseSharpen(float x0, float y0, float x1, float y1, float width, float) {
  const float a = y1 - y0, b = x0 - x1;
  const float c = -a * x0 - b * y0;
  const float l2 = a * a + b * b;
  const float L = std::sqrt(l2);
  if (!(L > 0) || !std::isfinite(L)) return;
  const float w = width / 2;
  // The extra pixel covers slanted lines: at 45 degrees a half width of 2.5 reaches about 3.54
  // pixels along a column, more than its rounded-up 3.
  const int reach = TruncInt(std::ceil(w)) + 1;
  // One pixel column (or row) per step of the major axis, from one end to
  // the other and a reach beyond, each across the line's width.
  const bool alongX = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
  const float from = alongX ? (x0 < x1 ? x0 : x1) : (y0 < y1 ? y0 : y1);
  const float to = alongX ? (x0 < x1 ? x1 : x0) : (y0 < y1 ? y1 : y0);
  const float slope = alongX ? (y1 - y0) / (x1 - x0) : (x1 - x0) / (y1 - y0);
  const int first = TruncInt(std::floor(from)) - reach, last = TruncInt(std::ceil(to)) + reach;
  const int limit = alongX ? _width : _height;
  for (int major = first < 0 ? 0 : first; major <= last && major < limit; ++major) {
    float m = static_cast<float>(major);
    // Past an end the centre is held at the endpoint, so the extra columns surround the cap
    // instead of following the line onwards.
    m = m < from ? from : (m > to ? to : m);
    const float minorCentre = alongX ? y0 + (m - x0) * slope : x0 + (m - y0) * slope;
    const int centre = TruncInt(std::floor(minorCentre + 0.5f));
    for (int minor = centre - reach; minor <= centre + reach; ++minor) {
      const float px = static_cast<float>(alongX ? major : minor);
      const float py = static_cast<float>(alongX ? minor : major);
      if (_Quality) {
        RenderPixelKonchikNormRastrRhise(a, b, c, l2, L, px, py, w, x0, y0, x1, y1);
      } else if (std::fabs(a * px + b * py + c) / L <= w) {
        SetGetPixelRastrRhise(static_cast<int>(px), static_cast<int>(py), 1.0f);
      }
    }
  }
}

void RenderPixelKonchikNormRastrRhise(float a, float b, float c, float l2, float L, float px, float py, float w,
                                      float x1, float y1, float x2, float y2) {
  const float t = (a * px + b * py + c) / l2;
  const float fx = px - a * t, fy = py - b * t;
  if (!checkKonchik(fx, fy, x1, y1, x2, y2)) {
    RenderPixelNormRastrRhise(a, b, c, L, px, py, w);
    return;
  }
  // The foot and both ends lie on one line, so the sum of the x and y differences picks the same
  // nearer end as the true distance would, without a square root.
  const float m1 = std::fabs(fx - x1) + std::fabs(fy - y1);
  const float m2 = std::fabs(fx - x2) + std::fabs(fy - y2);
  const float ex = m1 < m2 ? x1 : x2, ey = m1 < m2 ? y1 : y2;
  const float d = std::sqrt((px - ex) * (px - ex) + (py - ey) * (py - ey));
  const float coverage = Coverage(d, w);
  if (!(coverage > 0)) return;
  SetGetPixelRastrRhise(static_cast<int>(px), static_cast<int>(py), coverage);
}

void RenderPixelNormRastrRhise(float a, float b, float c, float L, float px, float py, float w) {
  const float d = std::fabs(a * px + b * py + c) / L;
  const float coverage = Coverage(d, w);
  if (!(coverage > 0)) return;
  SetGetPixelRastrRhise(static_cast<int>(px), static_cast<int>(py), coverage);
}

// Brightness falls with the squared distance, so halfway along f is 0.25 and 0.75 of the value
// remains. The rainbow gets this same squared fraction, where DrawRay passes the plain one.
void SetGetPixelRastrRhise(int x, int y, float value) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  const float dx = x - _x_0, dy = y - _y_0;
  const float f = (dx * dx + dy * dy) / _fulldist;
  if (_UseRainbow) AlongRayRainbow(f);
  SetPixelInline(x, y, value * (1 - f) * 255);
}

void TestRainbow(int r, int g, int b) {
  pR = r;
  pG = g;
  pB = b;
  // The HLS base is set directly because SetRayColour does so only with _UseRainbow on. The loop
  // then runs f from 0 to 2.99, well past the end of a ray at 1.
  RGB2HLS(r, g, b, pH, pL, pS);
  for (int i = 0; i < 300; ++i) {
    AlongRayRainbow(i / 100.0f);
    SetPixelInline(i, 100, 255);
  }
}
