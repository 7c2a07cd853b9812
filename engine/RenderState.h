// The render state, element parameters and drawing state: process globals
// that a render driver fills and the renderers read.
#pragma once

#include <cstdint>

#include "FrameState.h"

// ---- Drawing state -----------------------------------------------------------
// Set before each element and read by the primitives as they shade. Each
// thread has its own: the render thread's is the one the render driver and
// the composers set; a worker shading a band of a frame takes, for each
// recorded primitive, the copy that primitive began with (FrameBands.h).
// One list, X(type, name, initial value), declares, defines and copies them.
#define QUORELITE_DRAWING_STATE(X)                                                        \
  X(unsigned char, _MixMode, 0)         /* compositing mode of SetPixel */              \
  X(unsigned char, _UseRainbow, 1)                                                      \
  X(float, _Rainbow, 0)                                                                 \
  X(float, _moire, 0)                                                                   \
  X(float, _Transparancy, 1.0f)                                                         \
  X(unsigned char, _RayMode, 0)                                                         \
  X(int, pR, 0) X(int, pG, 0) X(int, pB, 0) /* current colour, 0..255 */                \
  X(int, pH, 0) X(int, pL, 0) X(int, pS, 0) /* its HLS form, 0..240 */                  \
  X(unsigned char, _CutAlpha, 0)                                                        \
  X(unsigned char, _ChromaHoopType, 1)                                                  \
  X(int, pR0, 0) X(int, pG0, 0) X(int, pB0, 0) /* the colour of the last ray drawn */   \
  X(float, _x_0, 0) X(float, _y_0, 0)   /* light centre that ray shading measures from */ \
  X(float, _Rand, 0)                    /* the random number of the particle drawn */   \
  X(unsigned char, _GaloPatternType, 0) /* 1 plain, 2 spokes, 3 spiral, 4 bitmap, 5 bands */ \
  X(float, _GaloMoireParam, 0)          /* pattern parameter; 0 switches it off */      \
  X(float, _GaloSize, 0)                /* chromatic halo parameter */                  \
  X(unsigned char, _GaloType, 0)                                                        \
  X(float, _SpreadParam, 0)             /* glint type 0 contrast */                     \
  X(float, _AngleDirect, 0) X(float, _AngleComplete, 0) X(float, _AngleAlias, 0) /* arc of glint type 30, degrees */ \
  X(unsigned char, _RRayType, 0)                                                        \
  X(float, _fulldist, 0)                /* squared length of the current wide-line ray */

#define QUORELITE_DECLARE_DRAWING_STATE(type, name, initial) extern thread_local type name;
QUORELITE_DRAWING_STATE(QUORELITE_DECLARE_DRAWING_STATE)
#undef QUORELITE_DECLARE_DRAWING_STATE

// A copy of one thread's drawing state.
struct TDrawingState {
#define QUORELITE_DRAWING_STATE_FIELD(type, name, initial) type name;
  QUORELITE_DRAWING_STATE(QUORELITE_DRAWING_STATE_FIELD)
#undef QUORELITE_DRAWING_STATE_FIELD
};
// The calling thread's drawing state, and that state set from a copy.
TDrawingState CaptureDrawingState();
void RestoreDrawingState(const TDrawingState& state);

// The rows the calling thread draws into: a band of the frame on a worker,
// none while the render thread records a frame (FrameBands.h), else every
// row. Writes to other rows are dropped like those outside the frame.
extern thread_local int _RowsTop, _RowsBottom;
// The first row and one past the last row to draw in, inside the frame.
inline int RowsBegin() { return _RowsTop; }
inline int RowsEnd() { return _RowsBottom < _height ? _RowsBottom : _height; }

// ---- Emitter and simulation parameters -----------------------------------------
extern unsigned char _Orientation;
extern float _Emvx, _Emvy;
extern float _EmIntensity;
extern int _EmMaxStregth;
extern float _EmVelosity;
extern float _EmTimeLife;
extern float _EmGravility;
extern unsigned char _TerminateType;
extern unsigned char _FadeColorType;
extern int _FadeR, _FadeG, _FadeB;
extern float _EmTimeFade, _EmTimeFadeEx;
extern float _EmGrowUp;
extern float _EmTimeDispersion, _EmDirDispersion, _EmSpeedDispersion;
extern float _EmWind, _EmWindDirect;
extern double _WindX, _WindY;
extern unsigned char _OscillType;
extern float _OscillAmp, _OscillFreq;

// ---- Highlight and star parameters ---------------------------------------------
extern unsigned char _HLType;
extern float _HLValue, _HLSize;
extern float _SizeOscilAmp, _SizeOscilFreq, _SizeOscilJitter;
extern float _ExVelosity;
extern float _HLWidth;
extern int _HLCount;
extern float _HLAngle;
extern unsigned char _AngleOscilType;
extern float _AngleOscilAmp, _AngleOscilFreq, _AngleOscilJitter;
extern float _HLSizeDepend, _HLSizeDispersion, _HLCountDispersion, _HLAngleDispersion;
extern unsigned char _AddGaloType;
extern float _AddGaloValue, _AddGaloSize;
extern unsigned char _AddRingType;
extern float _AddRingValue, _AddRingSize;
extern float _AddVolumeDisp, _AddSizeDisp, _AddColorDisp;
extern unsigned char _HLColorType;
extern float _HLColorDispersion, _HLColorRainbow, _HLColorBright;
extern float _HLColorColority, _HLColorColority1;
extern int _HLR, _HLG, _HLB;
extern float _ColorOscilAmp, _ColorOscilFreq, _ColorOscilJitter;
extern unsigned char _HLAddMode;
extern float _HLDensity;  // grid step of the highlight placement in the unit square

// ---- Jitters of the highlights (time-driven) ---------------------------------------
extern unsigned char _PlaceJitterType;
extern float _PlaceJitterAmp, _PlaceJitterFreq;
extern float _SizeJitterAmp, _SizeJitterFreq;
extern unsigned char _AngleJitterType;
extern float _AngleJitterAmp, _AngleJitterFreq;
extern float _ValueJitterAmp, _ValueJitterFreq;
extern float _ColorJitterAmp, _ColorJitterFreq;
extern float _time;  // frame index as a float

// ---- The single glint -------------------------------------------------------------
extern float _Left, _Top;  // glint centre in pixels
extern unsigned char _FasciaType;
extern float _FasciaSize;    // ray length, pixels
extern float _FasciaSize2;   // length of the cross's odd rays, relative
extern float _FasciaWidth;   // ray width, pixels
extern float _FasciaWidth1;  // ring width of the round and arched glints, relative
extern int _FasciaCount;
extern float _FasciaDispersion, _FasciaAngle, _FasciaValue, _FasciaRainbow;
extern int _FasciaR, _FasciaG, _FasciaB;

// ---- Per-frame buffers -------------------------------------------------------------
extern float* _bytemask;  // source mask, _width x _height floats, row-major; null when none
