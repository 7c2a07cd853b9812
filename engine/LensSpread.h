// The lens spread (the multiflares): ghost shapes along the flare axis from
// the light towards the centre point, glints and three bitmap shapes.
#pragma once

// _SpreadParam (RenderState.h) is the contrast of the bitmap shapes and of
// glint type 0.
extern unsigned char _SpreadType;  // 1 none, 2 to 13 the shape mixes
extern int _SpreadCount;
extern float _SpreadScale;  // the axis length the ghosts spread over
extern float _SpreadValue;
extern float _SpreadSize;   // pixels
extern int _SpreadSeed;
extern float _SpreadDispersion;
extern int _SpreadR, _SpreadG, _SpreadB;
extern float _SpreadColorDispersion;
extern float _SpreadRainbow;

// The ghosts of the globals above, reseeded with _SpreadSeed.
void DrawLensesSpread();
// A five-bladed aperture ghost 2 x size across, centred on (x, y).
void Draw5(float x, float y, float size, int r, int g, int b, float value);
// A round ghost of radius size / 1.25 and a rhomb of radius size, each
// mirrored from one quadrant around (x, y).
void DrawRound(float x, float y, float size, int r, int g, int b, float value);
void DrawRomb(float x, float y, float size, int r, int g, int b, float value);
