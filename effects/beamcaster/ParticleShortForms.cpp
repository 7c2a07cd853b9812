// Beamcaster's short forms of the particle operations: positions in pixels,
// no growth, motion or termination effects, and the older order of a birth.
// The record, the star drawing and the shared steps of a birth are the
// shell's (Particle.h). Nothing in the plug-in calls them.
#include <cstdlib>

#include "Beamcaster.h"
#include "BeamcasterSource.h"
#include "EmitterPath.h"
#include "Particle.h"
#include "PathGlobals.h"
#include "PixelSink.h"
#include "RenderState.h"
#include "Truncate.h"

namespace {

inline float U() { return static_cast<float>(rand() % 2000 - 1000) / 1000; }

}  // namespace

void TParticle::RenderTest() {
  pR = pG = pB = 255;
  _MixMode = 0;
  SetPixel(TruncInt(x), TruncInt(y), 255.0f);  // 255 in 16-bit frames too
}

void TParticle::Render() {
  if (age > life) return;
  const bool glow = starType == 8 || starType == 9;
  if (glow)
    _MixMode = _HLAddMode == 1 ? 3 : 5;
  else
    _MixMode = _HLAddMode == 1 ? 1 : 0;
  DrawOneStar(starType, size, width, angle, rays, r, g, b, value);
}

void TParticle::MoveOnePart() {}

void TParticle::UpdateOnePart() {
  const bool outside = x < -50 || x > _width + 50 || y < -50 || y > _height + 50;
  if (outside || (age > life && termType >= 2)) InitOneParticle(_t1 + static_cast<float>(rand() % 1000) / 1100);
}

void TParticle::InitOneParticle(float aBirth) {
  birth = aBirth;
  age = _t1 - aBirth;
  starType = _HLType == 11 ? static_cast<uint8_t>(rand() % 10 + 1) : _HLType;

  if (_ShapeType >= 1 && _ShapeType <= 5) {
    float a;
    GetPathPoint_t(static_cast<float>(rand() % 1000) / 1000, x0, y0, vx, vy, a);
  } else if (_ShapeType >= 6) {
    vx = U();
    vy = U();
    if (_width <= 0 || _height <= 0) {
      // No frame to place it in: no position to draw, no remainder by 0.
      x0 = y0 = 0;
      life = -1;
    } else {
      x0 = static_cast<float>(rand() % _width);
      y0 = static_cast<float>(rand() % _height);
      if (_ShapeType != 7 && _bytemask &&
          _bytemask[static_cast<size_t>(y0) * static_cast<size_t>(_width) + static_cast<size_t>(x0)] == 0)
        life = -1;
    }
  }

  rnd = U();
  // The source under the record's position, which a birth does not move: a
  // fresh record (zeroed) reads the frame's first pixel.
  const TSourcePixel source = SourceAt(x, y);
  value = source.alpha * _HLValue;
  size = _HLSize;
  width = _HLWidth;
  DisperseSize();
  DisperseRaysAndAngle();
  if (_HLSizeDepend != 0) ScaleBySource(source.r, source.g, source.b, source.alpha);

  if (_HLColorType == 1) {
    r = _HLR;
    g = _HLG;
    b = _HLB;
  } else if (_HLColorType == 2) {
    if (_HLColorColority == 1.0f) {
      r = source.r;
      g = source.g;
      b = source.b;
    } else {  // the source mixed with white
      r = static_cast<int32_t>(_HLColorColority * (source.r - 255) + 255);
      g = static_cast<int32_t>(_HLColorColority * (source.g - 255) + 255);
      b = static_cast<int32_t>(_HLColorColority * (source.b - 255) + 255);
    }
  }
  DisperseColorAndValue();
}
