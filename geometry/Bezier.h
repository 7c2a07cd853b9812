// Cubic Bezier arithmetic on one coordinate (four control values) or on a
// planar curve (a pair of coordinate arrays), measured by arc length.
#pragma once

float Bezier(float u, float* b);
float BezierDer(float u, float* b);
void BezierCut(float u, float* b, float* out);
float BezierVel(float u, float* bx, float* by);
float BezierLength(float* bx, float* by);
void BezierPartPos(float t, float* bx, float* by, float* x, float* y);
void BezierPartPosDer(float t, float* bx, float* by, float* x, float* y, float* dx, float* dy);
void BezierPartCut(float t, float* bx, float* by, float* outx, float* outy);
void CalcNormAB(float x1, float y1, float x2, float y2, float* a, float* b);
