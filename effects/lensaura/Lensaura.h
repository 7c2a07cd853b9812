// Lensaura's main module: a lens flare placed on the layer.
#pragma once

#include "platform/EffectInterface.h"

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                          int index);
// Global setup in Lensaura's order: the byte order first, the lens-spread
// bitmaps after the pattern.
PF_Err LensauraGlobalSetup(PF_InData* in_data, PF_OutData* out_data);
