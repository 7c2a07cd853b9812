// Meteorine's main module: star particles.
#pragma once

#include "platform/EffectInterface.h"

// Each completed call can move the stored particles one step on, so a frame depends on earlier
// calls.
PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                          int index);
