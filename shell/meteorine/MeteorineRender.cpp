#include "Meteorine.h"

// PLACEHOLDER: the render driver comes with Meteorine's rendering; until then
// a render leaves the output as the host gave it.
PF_Err Render(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) { return PF_Err_NONE; }
