// The render state, element parameters and drawing state: process globals
// that a render driver fills and the renderers read.
#pragma once

#include <cstdint>

#include "FrameState.h"

// ---- Drawing state -----------------------------------------------------------
extern unsigned char _MixMode;
extern unsigned char _UseRainbow;
extern float _Rainbow;
extern float _moire;
extern float _Transparancy;
extern unsigned char _RayMode;
extern int pR, pG, pB;  // current colour, 0..255
extern int pH, pL, pS;  // its HLS form, 0..240
extern unsigned char _CutAlpha;
extern unsigned char _ChromaHoopType;
extern int pR0, pG0, pB0;       // the colour of the last VectorRay::Draw (kept, never read)
extern float _x_0, _y_0;        // light centre that ray shading measures from
extern float _Rand;             // the random number of the particle being drawn
extern unsigned char _GaloPatternType;  // 1 plain, 2 spokes, 3 spiral spokes, 4 bitmap, 5 bands
extern float _GaloMoireParam;   // pattern parameter; 0 switches a halo's pattern off
extern float _GaloSize;         // chromatic halo parameter
extern unsigned char _GaloType;
extern float _SpreadParam;      // glint type 0 contrast
extern float _AngleDirect, _AngleComplete, _AngleAlias;  // arc of glint type 30, degrees
extern unsigned char _RRayType;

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
