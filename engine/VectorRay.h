// The engine's polygon primitive: a ray shaped as a triangle or a tapered
// quad, filled scanline by scanline with a shading profile chosen by
// _RayMode, with anti-aliased edges in high quality.
//
// The shading (SetGetPixel) and the fill loop that inlines it
// (FillColorSmooth) live together in VectorRayShading.cpp, apart from the
// geometry. A plug-in that shades rays its own way links its own object
// defining these two members instead, and builds its FillColorSmooth from the
// shared FillColorSmoothWith template of VectorRayFill.h.
#pragma once

#include <cmath>
#include <cstdint>

class VectorRay {
 public:
  float length;
  float width1;
  float width2;
  float angle;  // radians
  float x, y;
  float* vertices;        // 4 x {x, y, z}
  unsigned char* edges;   // 4 x {from, to, flag}
  float* lines;           // 4 x {a, b, c, len}
  float minY;
  int32_t vertexCount;
  unsigned char side;     // edge of profile 21; set by the caller

  VectorRay();
  ~VectorRay();
  VectorRay(const VectorRay&) = delete;
  VectorRay& operator=(const VectorRay&) = delete;

  void Construct(float length, float width, float angleDegrees, float x, float y);
  void Construct4(float length, float width1, float width2, float angleDegrees, float x, float y);
  void Draw(int r, int g, int b);

  void GenTriangle();
  void GenTrapecia();
  int FindLeftR();
  void Resort(int first);
  void FillColorSmooth();

  // The right end of the span of row y, searched from edge `first`. With
  // quality it also hands out that edge's line (a, b, c, l2 and its length),
  // its endpoints and the width `ext` of the right anti-aliased band.
  struct TSpanEnd {
    float x;
    float a, b, c, l2, len;
    float x1, y1, x2, y2;
    float ext;
  };
  TSpanEnd FindEndSmooth(int n, int first, int row) const;

  // Coverage of pixel (px, py) by an edge line: inside the segment's box
  // from the distance to the line, beyond it from the nearer endpoint.
  static float RenderPixel(float a, float b, float c, float L, float px, float py, float weight) {
    return weight - std::fabs(a * px + b * py + c) / L;
  }
  static float EdgeCoverage(float a, float b, float c, float l2, float L, float px, float py, float weight,
                            float x1, float y1, float x2, float y2) {
    float t = (a * px + b * py + c) / l2;
    float fx = px - a * t, fy = py - b * t;
    if (fx >= (x1 < x2 ? x1 : x2) && fx <= (x1 < x2 ? x2 : x1) && fy >= (y1 < y2 ? y1 : y2) &&
        fy <= (y1 < y2 ? y2 : y1))
      return RenderPixel(a, b, c, L, px, py, weight);
    float m1 = std::fabs(fx - x1) + std::fabs(fy - y1);
    float m2 = std::fabs(fx - x2) + std::fabs(fy - y2);
    float ex = m1 < m2 ? x1 : x2, ey = m1 < m2 ? y1 : y2;
    return weight - std::sqrt((px - ex) * (px - ex) + (py - ey) * (py - ey));
  }
  void RenderPixelKonchik(float a, float b, float c, float l2, float L, float px, float py, float weight,
                          float x1, float y1, float x2, float y2);

  void SetGetPixel(int x, int y, float value);

  // Line k of the ray through (x1, y1) and (x2, y2).
  void SetLine(int k, float x1, float y1, float x2, float y2);
  // Distance of (px, py) from line k.
  float Distance(int k, float px, float py) const {
    const float* l = lines + 4 * k;
    float d = l[0] * px + l[1] * py + l[2];
    return (d < 0 ? -d : d) / l[3];
  }
  const float* Vertex(int i) const { return vertices + 3 * i; }
};

// The current colour of a ray: pR, pG, pB, and with the rainbow on its HLS
// base pH, pL, pS (the colour also kept in pR0, pG0, pB0).
void SetRayColour(int r, int g, int b);
