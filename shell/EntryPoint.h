// The entry skeleton shared by every plug-in of the family: each main module's
// EntryPointFunc hands its command to DispatchCommand.
#pragma once

#include "platform/EffectInterface.h"

PF_Err DispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra);

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data);
// The steps of global setup, for a plug-in that takes them in an order of
// its own: "pattern01.bmp" into _Pattern01, the banner and its six buttons,
// the version and output flags.
void LoadPatternRaster();
void LoadBannerImages();
void SetGlobalOutFlags(PF_OutData* out_data);
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data);
// The update loop: the effect's HandleChangedParam for every index from 2 to
// num_params - 1, in ascending order.
PF_Err UpdateAllParams(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
