// Source masks: one float per output pixel telling where the input layer
// qualifies for highlights, and the "Show mask" view of it.
#pragma once

extern unsigned char _MaskType;  // 1 brightness, 2 colour, 3 HLS distance, 4 HLS ranges, 5 alpha contour
extern unsigned char _MaskShow;
extern int _MaskR, _MaskG, _MaskB;  // the mask colour, 0..255
extern float _MaskTension;          // colour distance tolerance, 0..1 scale
extern float _MaskHue, _MaskLight, _MaskSaturation;  // HLS distance tolerances, 0..1 scale
extern float _MaskHmin, _MaskHmax, _MaskLmin, _MaskLmax, _MaskSmin, _MaskSmax;  // 0..240 scale
extern float _MaskFade;

// Allocates _bytemask (_width x _height) and fills it from the input layer by
// _MaskType. Pixels outside the input layer count as transparent. When the
// mask cannot be had it says so and leaves _bytemask null.
void CreateMask();
// Keeps only the partly transparent edge of an alpha mask.
void CounturMask();
// Overwrites the output with the mask: white with the mask as its alpha.
void RasterMask();

// RGB2HLS of a colour with channels 0..255 through the tables the HLS masks
// use: the same three integers.
void TableRGB2HLS(int r, int g, int b, int& h, int& l, int& s);
