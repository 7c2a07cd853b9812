#include "EffectControls.h"

TBmpColor _Banner;
TBmpColor _Banner_About_Up;
TBmpColor _Banner_About_Down;
TBmpColor _Banner_Help_Up;
TBmpColor _Banner_Help_Down;
TBmpColor _Banner_Link_Up;
TBmpColor _Banner_Link_Down;

// PLACEHOLDER: drawing the banner and the browsers and following the pointer
// come with the Effect Controls work; until then no event is handled.
PF_Err HandleEvent(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, PF_EventExtra*) { return PF_Err_NONE; }
