// Sheenlace's main module: highlights scattered over a mask of the source.
#pragma once

#include "platform/EffectInterface.h"

extern int _RandomSeed;  // the seed of every frame's placement and dispersions

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                          int index);
