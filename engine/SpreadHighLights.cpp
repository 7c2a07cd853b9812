// The Sheenlace composer: highlights on a jittered grid over the source mask.
// The order of the rand() calls is part of the picture.
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "HighLights.h"
#include "RenderState.h"
#include "Shapes.h"

namespace {

// rand() reduced to -1..1 (offset 1000) or -0.5..1.5 (offset 500) and so on.
float RandOffset(int offset) { return (rand() % 2000 - offset) / 1000.0f; }

// The jitter of a grid cell, 0.5 d to d.
float CellJitter(float d) { return (0.5f + (rand() % 1000) / 2000.0f) * d; }

// Into 0..1: a value of 1 or more loses its integer part, a negative one
// becomes its fractional part + 1.
float WrapUnit(float v) {
  if (v >= 1) return v - std::trunc(v);
  // Whole negative numbers come out as 1, not 0: -0.25 becomes 0.75 but -1 becomes 1. A result of
  // 1 lands on the far edge of the frame, where SpreadHighLights drops the highlight.
  if (v < 0) return v - std::trunc(v) + 1;
  return v;
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The input pixel's colour in 8-bit units; outside the input layer, black.
void SourceColour(int X, int Y, int& r, int& g, int& b) {
  r = g = b = 0;
  // Only the far edges are tested, so the caller must already have ruled out negative coordinates.
  if (X >= _widthIn || Y >= _heightIn) return;
  const ptrdiff_t i = static_cast<ptrdiff_t>(X) * _planes + static_cast<ptrdiff_t>(Y) * _rowbytesIn;
  if (_Deep) {
    r = static_cast<int>(_B1[i + 1] / 128.50197f);
    g = static_cast<int>(_B1[i + 2] / 128.50197f);
    b = static_cast<int>(_B1[i + 3] / 128.50197f);
  } else {
    r = _byte0[i + 1];
    g = _byte0[i + 2];
    b = _byte0[i + 3];
  }
}

}  // namespace

// Walks the grid and, for a cell over a non-zero mask value, settles place, size, count, angle,
// colour and brightness in that order, then passes the result to AddElements and to the drawing
// call for its type.
void SpreadHighLights() {
  // The density is the grid step, so this floor keeps the loops finite: a step of 0 would never
  // advance, while 0.005 gives about 200 steps each way. The raised value stays in the global.
  if (_HLDensity <= 0.005f) _HLDensity = 0.005f;
  _Rainbow = _HLColorRainbow;
  _UseRainbow = _Rainbow != 0;
  unsigned char t = _HLType;
  if (!_bytemask) return;

  const float d = _HLDensity;
  const int W = _width, H = _height;
  const bool placeJitter = _PlaceJitterType > 1 && _PlaceJitterAmp != 0;
  const float A = _PlaceJitterAmp;
  int red = 0, green = 0, blue = 0;  // kept from highlight to highlight
  int n = 0;
  float uEnd = 1;
  for (float v = 0; v < 1; v += d) {
    // A row starts left of 0 by half of what the row before ran past 1. With d = 0.3 the first row
    // ends at u = 1.2, so the second starts at -0.1.
    float u = (1 - uEnd) / 2;
    for (; u < 1; u += d, ++n) {
      const float jx = CellJitter(d);
      const float jy = CellJitter(d);
      float px, py;
      if (!placeJitter) {
        // The first pair of jitters is not used here, yet its rand() calls advance the sequence,
        // so dropping them would change the highlights that follow.
        float jx2 = CellJitter(d);
        float jy2 = CellJitter(d);
        px = u + jx2;
        py = v + jy2;
      } else if (_PlaceJitterType == 2) {
        // The frequency acts as a fixed direction in half turns and _time * A as the distance
        // travelled; wrapping brings a drifting highlight back into the frame.
        const float f = _PlaceJitterFreq * 3.141592f;
        px = WrapUnit(jx + std::cos(f) * _time * A + u);
        py = WrapUnit(std::sin(f) * _time * A + v + jy);
      } else if (_PlaceJitterType == 3) {
        // The sine is itself used as an angle, so it stays within 1 radian of 0 and the offset
        // swings along an arc instead of a full circle.
        const float w = std::sin(_time * _PlaceJitterFreq + u + v);
        px = jx + std::cos(w) * A + u;
        py = std::sin(w) * A + v + jy;
      } else if (_PlaceJitterType == 4) {
        const float w = std::sin(_time * _PlaceJitterFreq + n);
        px = WrapUnit(jx + std::cos(w) * A + u);
        py = WrapUnit(std::sin(w) * A + v + jy);
      } else if (_PlaceJitterType == 5) {
        float w = _time * _PlaceJitterFreq + n;
        if (n % 2) w = -w;
        px = jx + std::cos(w) * A + u;
        py = std::sin(w) * A + v + jy;
      } else {
        // No such jitter: the cell's own offsets.
        px = u + jx;
        py = v + jy;
      }

      const float fx = px * W, fy = py * H;
      const int X = static_cast<int>(fx), Y = static_cast<int>(fy);
      // A skipped cell still advances n in the loop header, but spends none of the rand() calls
      // below, so the mask also affects the random numbers later highlights get.
      if (!(fx > -1 && fy > -1) || X < 0 || Y < 0 || X >= W || Y >= H) continue;
      const float m = _bytemask[X + static_cast<ptrdiff_t>(W) * Y];
      if (m == 0) continue;

      float s, w;
      if (_HLSizeDepend == 0) {
        s = _HLSize;
        w = _HLWidth;
      } else {
        s = m * _HLSize;
        w = (0.5f + 0.5f * m) * _HLWidth;
      }
      s += RandOffset(500) * _HLSize * _HLSizeDispersion;
      if (_SizeJitterAmp != 0) s *= _SizeJitterAmp * std::sin(_time * _SizeJitterFreq + n) + 1;
      if (s < 0) s = 0;

      int c = _HLCount + static_cast<int>(RandOffset(1000) * 15 * _HLCountDispersion);
      // A random loss does not take the count below 3, or below _HLCount when that is itself under
      // 3: 8 with an offset of -7 gives 3, and 2 with -1 stays 2.
      if (c < 3) c = _HLCount >= 3 ? 3 : (c > _HLCount ? c : _HLCount);

      float a = _HLAngle + (rand() % 2000 - 1000) * 36 / 1000.0f * _HLAngleDispersion;
      if (_AngleJitterType == 2 && _AngleJitterAmp != 0) {
        a += _AngleJitterAmp * std::sin(_time * _AngleJitterFreq + n);
      } else if (_AngleJitterType == 3 && _AngleJitterAmp != 0) {
        float turn = n * _time * _AngleJitterAmp / 300;
        a += n % 2 ? -turn : turn;
      }

      // For other types nothing resets the colour, so the random shifts and the jitter below build
      // up from one highlight to the next, starting from black.
      if (_HLColorType == 1) {
        red = _HLR;
        green = _HLG;
        blue = _HLB;
      } else if (_HLColorType == 2) {
        SourceColour(X, Y, red, green, blue);
        if (_HLColorColority != 1) {
          red = static_cast<int>(red * _HLColorColority + _HLR * _HLColorColority1);
          green = static_cast<int>(green * _HLColorColority + _HLG * _HLColorColority1);
          blue = static_cast<int>(blue * _HLColorColority + _HLB * _HLColorColority1);
        }
      }
      red = Clamp255(static_cast<int>(red + (rand() % 2000 - 1000) * 255 / 1000.0f * _HLColorDispersion));
      green = Clamp255(static_cast<int>(green + (rand() % 2000 - 1000) * 255 / 1000.0f * _HLColorDispersion));
      blue = Clamp255(static_cast<int>(blue + (rand() % 2000 - 1000) * 255 / 1000.0f * _HLColorDispersion));

      float value = m * _HLValue + RandOffset(700) * _HLColorBright;
      if (value < 0) value = 0;
      if (_ValueJitterAmp != 0) {
        value = _ValueJitterAmp * std::sin(_time * _ValueJitterFreq + n) + value;
        if (value < 0) value = 0;
      }

      if (_ColorJitterAmp != 0) {
        const float J = _ColorJitterAmp, F = _ColorJitterFreq;
        red = Clamp255(static_cast<int>(std::sin(_time * F + n) * J + red));
        green = Clamp255(static_cast<int>(std::cos(_time * 1.532f * F + n) * J + green));
        blue = Clamp255(static_cast<int>(J * std::sin(n - F * _time * 0.7532f) + blue));
      }

      AddElements(fx, fy, s, w, a, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                  value, rand());

      _Rainbow = _HLColorRainbow;
      _UseRainbow = _Rainbow != 0;
      if (_HLType == 11) t = static_cast<unsigned char>(rand() % 10 + 1);

      if (t <= 5) {
        _MixMode = AddModeFor(0, 4);
        HighLighStar(t, fx, fy, s, w, a, static_cast<float>(c), red, green, blue, value);
      } else {
        _MixMode = AddModeFor(1, 4);
        _Rainbow = _HLColorRainbow;
        if (t == 7) {
          _GaloPatternType = 3;
          _GaloMoireParam = -0.5f;
          _moire = 0.75f;
        } else {
          // These settings are globals, so with mixed types a type 7 highlight would otherwise
          // leave its moire values on for the next one.
          _GaloPatternType = 1;
          _GaloMoireParam = 0;
          _moire = 0;
        }
        if (t == 6 || t == 7) {
          DrawHiLightStar(s, fx, fy, a * 3.141592f / 180, red, green, blue, value);
        } else if (t == 8 || t == 9) {
          _GaloSize = t == 8 ? 1.25f : 0.75f;
          DrawGalo01(fx, fy, s, red, green, blue, value, 1, 4);
        } else {
          _SpreadParam = 0;
          DrawBlic(fx, fy, s, red, green, blue, value, 0, 0.1f);
        }
      }
    }
    uEnd = u;
  }
}
