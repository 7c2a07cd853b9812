// The steps every render driver shares: the render context, parameter
// conversions, the frame index, the cleared output and the source masks.
#pragma once

#include "platform/EffectInterface.h"

#include "RenderState.h"

extern unsigned char* _bytemask255;  // source alpha mask, _width per row

// Context: scale factor, frame size, strides and buffers of the output and
// the input layer. False when the output has no pixels: nothing is drawn.
bool SetRenderContext(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);
// The frame index current_time and the frame count total_time.
void SetFrameIndex(PF_InData* in_data);
// Clears the output, sets quality and depth, and in deep frames halves the
// strides and sets the 16-bit views.
void ClearOutputAndSetDepth(PF_InData* in_data, PF_LayerDef* output);

// Parameter values as the render state stores them.
float ParamFixed(PF_ParamDef* params[], int index);  // fixed point and angles: value / 65536
// A fixed value divided by divisor in double precision, rounded to a float
// once.
float ParamFixedOver(PF_ParamDef* params[], int index, double divisor);
int ParamSlider(PF_ParamDef* params[], int index);
unsigned char ParamPopup(PF_ParamDef* params[], int index);  // popups and checkboxes
void ParamColor(PF_ParamDef* params[], int index, int& red, int& green, int& blue);
void ParamPointPixels(PF_ParamDef* params[], int index, float& x, float& y);  // whole pixels

// True when (x, y) lies inside the input layer.
inline bool InputHas(int x, int y) { return x >= 0 && y >= 0 && x < _widthIn && y < _heightIn; }

// The raster mask of the source's brightness (_bytemask) and the alpha mask
// (_bytemask255). A failed allocation leaves the mask null.
void BuildRasterMask();
void BuildAlphaMask255();
void FreeSourceMasks();

// Mixes the light layer with the source for "Normal" (2) and "Add" (3).
void MixIfAsked(unsigned char mixMode);
