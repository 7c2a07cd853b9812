// The lens flare: a light at (_Left, _Top), an axis from it to the centre
// point, and up to ten elements on and around that axis. DrawFlare draws
// them all, in a fixed order, into the cleared output.
#pragma once

#include "RenderState.h"

// ---- The axis and the common factors ---------------------------------------------
// _Left, _Top (RenderState.h): the light, in pixels.
extern float _Left_Center, _Top_Center;  // the axis' second point, pixels
extern float _CommonSize;                // pixels
extern float _CommonValue;
extern float _CommonValueJitter;
extern float _CommonAngle;  // degrees

// ---- Halo (_GaloType, _GaloSize, _GaloPatternType, _GaloMoireParam in
// RenderState.h) ---------------------------------------------------------------------
extern float _GaloValue;
extern float _GaloMoire;
extern int _GaloR, _GaloG, _GaloB;
extern float _GaloRainbow;
// The four-point star's rotation, degrees; the flash's too (Primitives.h).
extern float _FlashAngle;

// ---- Fascia: the _Fascia* globals of RenderState.h ------------------------------------

// ---- Sunshade --------------------------------------------------------------------------
extern unsigned char _ShadeType;  // 1 none, 2 shade, 3 blind, 4 electric arc, 5 its blind
extern float _ShadeValue;
extern float _ShadeSize;    // pixels
extern float _ShadeOffset;  // on the axis, from the light
extern unsigned char _ShadeMixMode;

// ---- Aperture gleam ---------------------------------------------------------------------
extern unsigned char _ApertureGleam;
extern float _ApertureGleamValue;
extern float _ApertureGleamSize;    // pixels
extern float _ApertureGleamOffset;  // on the axis, from the centre point

// ---- Ring ---------------------------------------------------------------------------------
extern unsigned char _RingType;
extern float _RingValue;
extern float _RingOffset;  // on the axis, from the light
extern float _RingSize;    // radius, pixels
extern float _RingWidth;
extern float _RingMoire;
extern float _RingRainbow;
extern int _RingR, _RingG, _RingB;

// The point at offset o on the axis: the light at 0, the centre point at 1.
inline void AxisPoint(float o, float& x, float& y) {
  x = (1 - o) * _Left + o * _Left_Center;
  y = (1 - o) * _Top + o * _Top_Center;
}

void DrawFlare();
// Two rays through the light.
void FasciaRays();
void DrawRing();
