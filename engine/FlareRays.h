// The flare's ray elements around the light (_Left, _Top): the regular rays,
// the chroma rays and the crown of chaos.
#pragma once

// ---- Crown of chaos ---------------------------------------------------------------
extern unsigned char _CrownUse;
extern float _CrownDensity;  // ten spikes a unit
extern float _CrownValue;
extern float _CrownSize;     // spike length, pixels
extern float _CrownSharpen;  // spike half width, pixels
extern int _CrownR, _CrownG, _CrownB;
extern float _CrownRainbow;
extern int _CrownSeed;
extern float _CrownDispersion1;  // of the size
extern float _CrownDispersion2;  // of the value

// ---- Regular rays (_RRayType in RenderState.h) ------------------------------------
extern int _RRayCount;
extern float _RRayValue;
extern float _RRaySize;    // length, pixels
extern float _RRayWidth;   // half width at the light, pixels
extern float _RRayWidth1;  // half width at the tip, pixels
extern float _RRayAngle;   // degrees
extern int _RRayR, _RRayG, _RRayB;
extern float _RRayRainbow;
extern int _RRaySeed;
extern float _RRayDispersion1;  // of the size
extern float _RRayDispersion2;  // of the value

// ---- Chroma rays -------------------------------------------------------------------
extern unsigned char _CRayType;
extern int _CRayCount;
extern float _CRayValue;
extern float _CRaySize;      // length of a pair, pixels
extern float _CRayDistance;  // radius of the circle the pairs sit on, pixels
extern float _CRayWidth;
extern float _CRayAngle;     // degrees
extern int _CRayR, _CRayG, _CRayB;
extern float _CRayRainbow;

// A star of rays at even angles, reseeded with _RRaySeed.
void RegularRays();
// Pairs of short rays on a circle around the light, along its tangents.
void DrawChromaRays();
// Many thin random spikes, reseeded with _CrownSeed.
void DrawCrown();
