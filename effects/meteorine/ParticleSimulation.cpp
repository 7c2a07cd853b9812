// One simulation step of the star particles. The order of the rand() calls
// is part of the behaviour: every later particle depends on it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "EmitterPath.h"
#include "Particles.h"
#include "PathGlobals.h"
#include "RenderDriver.h"
#include "RenderState.h"
#include "SequenceData.h"

TParticle* _Particles = nullptr;
int32_t _CurN = 0;
// Births owed. Whole units become particles in UpdateParticles and the fraction carries over to
// the next step, so an intensity of 0.25 gives one birth every four steps.
float _CurIntens = 0;
float _t1 = 0;
TParticleSeqData* _PS = nullptr;

namespace {

// u: [-1, 0.999]; p: [0, 0.999]; one rand() call each.
inline float U() { return static_cast<float>(rand() % 2000 - 1000) / 1000; }
inline float P() { return static_cast<float>(rand() % 1000) / 1000; }


// Zero without sequence data, which makes the limit in UpdateParticles zero and keeps _Particles
// from being written.
int Capacity() { return _PS ? _PS->store.capacity : 0; }

}  // namespace

bool TParticle::TerminatePart() const {
  // Kind 1 never ends by age, only by leaving the frame. The margin of 50 pixels keeps a star
  // alive while its rays may still reach into the picture.
  return y < -50 || y > _height + 50 || x < -50 || x > _width + 50 || (age > life && termType >= 2);
}

// Gives the particle a new start, direction, look and end, but not x and y: those stay as they
// were until MoveOnePart runs.
void TParticle::InitOneParticle(float aBirth) {
  birth = aBirth;
  age = _t1 - birth;
  starType = _HLType;
  if (_HLType == 11) starType = static_cast<uint8_t>(rand() % 10 + 1);
  if (_EmTimeDispersion != 0)
    life = _EmTimeDispersion * _EmTimeLife * U() + _EmTimeLife;
  else
    life = _EmTimeLife;
  // Full dispersion can bring life down to zero, and Render divides by it. This also keeps -1 free
  // as the mark for a failed mask search.
  if (life <= 0) life = 1.0f;

  if (_ShapeType <= 5 || _ShapeType == 8) {
    float t = P();
    float a = 0;
    GetPathPoint_t(t, x0, y0, vx, vy, a);
    // Starts are stored as fractions of the frame, as P() yields them below; MoveOnePart scales
    // them back to pixels.
    x0 /= _width;
    y0 /= _height;
    if (_Orientation == 8 && _ShapeType != 1) {
      a += _Direction;
      vx = cosf(a);
      vy = sinf(a);
    }
    if (_Orientation == 9) {
      vx = U();
      vy = U();
    }
  } else {
    vx = U();
    vy = U();
    x0 = P();
    y0 = P();
    if (_ShapeType == 6 && _bytemask) {
      size_t index = static_cast<size_t>(static_cast<int>(_width * x0)) +
                     static_cast<size_t>(_width) * static_cast<size_t>(static_cast<int>(_height * y0));
      if (_bytemask[index] == 0) {
        life = -1;
        // A start off the mask is drawn again up to ten times, each time with all the rand() calls
        // from the top. After the tenth redraw fails, the particle goes on with life -1.
        if (retries <= 9) {
          ++retries;
          InitOneParticle(aBirth);
          return;
        }
        retries = 0;
      } else {
        retries = 0;
      }
    }
  }

  rnd = U();
  float s = _EmVelosity;
  // Dispersion 0.5 at velocity 10 gives speeds from 5 to just under 15.
  if (_EmSpeedDispersion != 0) s = (U() * _EmSpeedDispersion + 1) * _EmVelosity;

  switch (_Orientation) {
    case 1:
      vx = _Emvx;
      vy = _Emvy;
      break;
    case 2: {
      float dx = x0 - 0.5f, dy = y0 - 0.5f;
      float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
      // A start exactly at the centre has no outward direction; the zero vector is kept rather
      // than divided by zero.
      if (length != 0) {
        dx /= length;
        dy /= length;
      }
      vx = dx;
      vy = dy;
      break;
    }
    case 3: {
      float t = vx;
      vx = vy;
      vy = -t;
      break;
    }
    case 4: {
      float t = vx;
      vx = -vy;
      vy = t;
      break;
    }
    case 5: {
      float t = vx;
      if (rand() % 2) {
        vx = vy;
        vy = -t;
      } else {
        vx = -vy;
        vy = t;
      }
      break;
    }
    case 7:
      vx = -vx;
      vy = -vy;
      break;
    default:  // "Along", "Add angle", "Random all directions" and the surplus choice
      break;
  }

  if (_EmDirDispersion != 0) {
    float d = _EmDirDispersion;
    // An angle in radians from -10 to 9.99, more than three turns. The vector of length d is added
    // before the speed is applied, so the spread grows with the speed.
    float a = static_cast<float>(rand() % 2000 - 1000) / 100;
    vx = static_cast<float>((d * std::cos(static_cast<double>(a)) + vx) * s);
    vy = static_cast<float>((d * std::sin(static_cast<double>(a)) + vy) * s);
  } else {
    vx *= s;
    vy *= s;
  }

  // The source under the start point.
  int ix = static_cast<int>(_width * x0);
  int iy = static_cast<int>(_height * y0);
  // A path may start a particle outside the frame; it then takes its colour from the nearest edge
  // pixel.
  ix = ix < 0 ? 0 : (ix > _width - 1 ? _width - 1 : ix);
  iy = iy < 0 ? 0 : (iy > _height - 1 ? _height - 1 : iy);
  float sa = 0;
  int sr = 0, sg = 0, sb = 0;
  if (InputHas(ix, iy)) {
    size_t at = static_cast<size_t>(ix) * _planes + static_cast<size_t>(iy) * _rowbytesIn;
    if (_Deep) {
      sa = _B1[at] / 32768.0f;
      // Deep channels are brought to the 0 to 255 range of the shallow ones: 16384 becomes 127.
      sr = _B1[at + 1] * 255 / 32768;
      sg = _B1[at + 2] * 255 / 32768;
      sb = _B1[at + 3] * 255 / 32768;
    } else {
      sa = _byte0[at] / 255.0f;
      sr = _byte0[at + 1];
      sg = _byte0[at + 2];
      sb = _byte0[at + 3];
    }
  }

  value = _HLValue;
  size = _HLSize;
  width = _HLWidth;
  // Dispersion works on the sizes as set, before they are divided into fractions of the frame
  // width, the unit Render multiplies back.
  DisperseSize();
  size /= _width;
  width /= _width;
  DisperseRaysAndAngle();
  if (_HLSizeDepend != 0) ScaleBySource(sr, sg, sb, sa);

  if (_HLColorType == 1) {
    r = _HLR;
    g = _HLG;
    b = _HLB;
  } else if (_HLColorColority == 1.0f) {
    r = sr;
    g = sg;
    b = sb;
  } else {
    r = static_cast<int32_t>(_HLColorColority * sr + _HLR * _HLColorColority1);
    g = static_cast<int32_t>(_HLColorColority * sg + _HLG * _HLColorColority1);
    b = static_cast<int32_t>(_HLColorColority * sb + _HLB * _HLColorColority1);
  }
  DisperseColorAndValue();

  if (_FadeColorType == 1) {
    fadeR = r;
    fadeG = g;
    fadeB = b;
  } else if (_FadeColorType == 2) {
    fadeR = _FadeR;
    fadeG = _FadeG;
    fadeB = _FadeB;
  } else {
    // The result runs from 0 to 253: a draw of -1000 gives 0, and 999 gives 253.873, which is cut
    // to 253.
    fadeR = static_cast<int32_t>(static_cast<float>(rand() % 2000 - 1000) * 127 / 1000 + 127);
    fadeG = static_cast<int32_t>(static_cast<float>(rand() % 2000 - 1000) * 127 / 1000 + 127);
    fadeB = static_cast<int32_t>(static_cast<float>(rand() % 2000 - 1000) * 127 / 1000 + 127);
  }

  termType = _TerminateType;
  // Kind 9 picks one of the kinds 2 to 8, so a random particle always ends by age.
  if (_TerminateType == 9) termType = static_cast<uint8_t>(rand() % 7 + 2);
}

// Computes the place afresh from start and age instead of adding to the last place, so no rounding
// error builds up from step to step.
void TParticle::MoveOnePart() {
  const float A = _OscillAmp, F = _OscillFreq;
  age = _t1 - birth;
  x = static_cast<float>(_width * x0 + (vx + _WindX) * age);
  y = static_cast<float>(_height * y0 + (vy + _WindY) * age + age * age * _EmGravility);
  float dx = 0, dy = 0;
  switch (_OscillType) {
    case 1:
      return;
    case 2:
    case 3: {
      float c = cosf(age * F);
      float k = _OscillType == 2 ? rnd * A : A;
      // The swing is at right angles to the velocity, (vy, -vx), and so grows with the speed. Kind
      // 2 scales it by rnd, so particles swing by different amounts and to either side.
      dx = k * vy * c;
      dy = -vx * k * c;
      break;
    }
    case 4: {
      float a = age * F;
      if (rnd < 0) a = -a;
      float k = rnd * A;
      dx = (cosf(a) + vy) * k;
      dy = (sinf(a) - vx) * k;
      break;
    }
    default: {
      float a = age * F;
      dx = (cosf(a) + vy) * A;
      dy = (sinf(a) - vx) * A;
      break;
    }
  }
  x += dx;
  y += dy;
}

void TParticle::UpdateOnePart() {
  if (!TerminatePart()) return;
  retries = 0;
  // Restarts the particle in its own slot. Above one birth a step, the births are spread over up
  // to 0.908 of a step so that they do not move as one clump.
  if (_EmIntensity <= 1.0f)
    InitOneParticle(_t1);
  else
    InitOneParticle(_t1 + static_cast<float>(rand() % 1000) / 1100);
}

void UpdateParticles() {
  for (int i = 0; i < _CurN; ++i) {
    if (!_Particles[i].TerminatePart()) continue;
    --_CurN;
    // Closes the gap and keeps the drawing order. With five particles and i = 1, _CurN is already
    // 4 and three are moved.
    std::memmove(&_Particles[i], &_Particles[i + 1], sizeof(TParticle) * static_cast<size_t>(_CurN - i));
    _CurIntens += _EmIntensity;
  }

  _CurIntens += _EmIntensity;
  int limit = std::min(_EmMaxStregth, Capacity());
  while (_CurIntens >= 1.0f) {
    _CurIntens -= 1.0f;
    if (_CurN >= limit) {
      // When the store is full, whole births still owed are dropped and the fraction is kept: 3.3
      // becomes 0.3. Otherwise they would all burst out once room appeared.
      _CurIntens -= std::trunc(_CurIntens);
      break;
    }
    // With intensity 4 and 4 births owed, the births fall at 0.5625, 0.375, 0.1875 and 0 after
    // _t1.
    float birth = _EmIntensity <= 1.0f ? _t1 : static_cast<float>(_t1 + _CurIntens * 0.75 / _EmIntensity);
    _Particles[_CurN].InitOneParticle(birth);
    ++_CurN;
  }

  // Runs after the births so that new particles have a place before they are drawn. The end test
  // above therefore sees the places of the step before.
  for (int i = 0; i < _CurN; ++i) _Particles[i].MoveOnePart();
}
