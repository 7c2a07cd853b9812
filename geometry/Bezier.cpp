/*
 * Evaluates cubic curves and finds positions on them by the fraction of their length. Lengths are
 * estimated from sampled speeds, and a bisection over cuts of the curve turns a length fraction
 * into the curve parameter. The position, derivative and cut functions for a fraction all go
 * through that bisection and then evaluate the original control values. No state is kept between
 * calls; the callers supply all arrays, four floats per coordinate.
 */
#include "Bezier.h"

#include <cmath>

float Bezier(float u, float* b) {
  float s = 1 - u;
  // A nested form of s^3 b0 + 3 s^2 u b1 + 3 s u^2 b2 + u^3 b3. For b = 0, 0, 1, 1 and u = 0.5 it
  // gives 0.375 + 0.125 = 0.5.
  return s * ((s * b[0] + 3 * b[1] * u) * s + 3 * b[2] * (u * u)) + (u * u) * (u * b[3]);
}

float BezierDer(float u, float* b) {
  return 3 * ((u * u) * (b[3] - 3 * b[2] + 3 * b[1] - b[0]) + 2 * u * (b[2] - 2 * b[1] + b[0]) + (b[1] - b[0]));
}

void BezierCut(float u, float* b, float* out) {
  // Copying the inputs first lets out be the same array as b. The result describes the piece from
  // 0 to u, so out[3] is the curve's value at u.
  float b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3];
  out[0] = b0;
  out[1] = b0 + (b1 - b0) * u;
  out[2] = b0 + (b2 - 2 * b1 + b0) * (u * u) + 2 * (b1 - b0) * u;
  out[3] = b0 + (b3 - 3 * b2 + 3 * b1 - b0) * (u * u * u) + 3 * (b2 - 2 * b1 + b0) * (u * u) + 3 * (b1 - b0) * u;
}

float BezierVel(float u, float* bx, float* by) {
  float gx = BezierDer(u, bx);
  float gy = BezierDer(u, by);
  return std::sqrt(gx * gx + gy * gy);
}

float BezierLength(float* bx, float* by) {
  // The mean speed over [0, 1] is the length; ten midpoint samples.
  float sum = 0;
  for (int i = 0; i < 10; ++i) sum += BezierVel(static_cast<float>((i + 0.5) / 10), bx, by);
  return sum / 10;
}

namespace {

// The parameter u at arc-length fraction t: a bisection of ten halvings.
// cutx and cuty receive the cut of the last probe.
float ArcLengthParameter(float t, float* bx, float* by, float* cutx, float* cuty) {
  // The ends return early and leave cutx and cuty unwritten.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float target = t * BezierLength(bx, by);
  float u = 0.5f;
  float step = 0.5f;
  for (int i = 0; i < 10; ++i) {
    // Reads bx and by again on each pass, so the cut arrays must not overlap them.
    BezierCut(u, bx, cutx);
    BezierCut(u, by, cuty);
    if (target > BezierLength(cutx, cuty))
      u = u + step;
    else
      u = u - step;
    // The first move is 0.5 and the last 1/1024. On an evenly parameterised line with t = 0.3, u
    // goes 0.5, 0, 0.25, 0.375, 0.3125 and so on.
    step = step * 0.5f;
  }
  return u;
}

}  // namespace

void BezierPartPos(float t, float* bx, float* by, float* x, float* y) {
  float cutx[4], cuty[4];
  float u = ArcLengthParameter(t, bx, by, cutx, cuty);
  *x = Bezier(u, bx);
  *y = Bezier(u, by);
}

void BezierPartPosDer(float t, float* bx, float* by, float* x, float* y, float* dx, float* dy) {
  float cutx[4], cuty[4];
  float u = ArcLengthParameter(t, bx, by, cutx, cuty);
  *x = Bezier(u, bx);
  *y = Bezier(u, by);
  *dx = BezierDer(u, bx);
  *dy = BezierDer(u, by);
}

void BezierPartCut(float t, float* bx, float* by, float* outx, float* outy) {
  float u = ArcLengthParameter(t, bx, by, outx, outy);
  // The cut must be made again: the search leaves the one from before its last move, or none at
  // all for t at or beyond an end.
  BezierCut(u, bx, outx);
  BezierCut(u, by, outy);
}

// Gives the unit normal of the segment: (0, 0) to (3, 4) yields a = 0.8, b = -0.6. Coinciding
// points yield 0, 0 instead of a division by zero.
void CalcNormAB(float x1, float y1, float x2, float y2, float* a, float* b) {
  float dX = x1 - x2;
  float dY = y2 - y1;
  float L = std::sqrt(dY * dY + dX * dX);
  if (L == 0) {
    *a = dY;
    *b = dX;
  } else {
    *a = dY / L;
    *b = dX / L;
  }
}
