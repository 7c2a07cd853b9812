// The entry skeleton shared by every plug-in of the family: each main module's
// EntryPointFunc hands its command to DispatchCommand.
#pragma once

#include <new>

#include "LowMemory.h"
#include "platform/EffectInterface.h"

// Runs one command of the plug-in as every command runs: no exception
// leaves it (every allocation is checked where it is made, and this is the
// last guard), and an allocation that failed on the way makes the command's
// answer the host's memory error.
template <typename Command>
PF_Err GuardCommand(Command command) {
  _LowMemory = 0;
  PF_Err err;
  try {
    err = command();
  } catch (const std::bad_alloc&) {
    err = PF_Err_OUT_OF_MEMORY;
  } catch (...) {
    err = PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  if (err == PF_Err_NONE && _LowMemory) err = PF_Err_OUT_OF_MEMORY;
  return err;
}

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
