// The Effect Controls panel: the banner with its hot spots and the preset
// browsers, drawn and clicked through the host's events.
#pragma once

#include "BmpImage.h"
#include "platform/EffectInterface.h"

extern TBmpColor _Banner;
extern TBmpColor _Banner_About_Up;
extern TBmpColor _Banner_About_Down;
extern TBmpColor _Banner_Help_Up;
extern TBmpColor _Banner_Help_Down;
extern TBmpColor _Banner_Link_Up;
extern TBmpColor _Banner_Link_Down;

PF_Err HandleEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                   PF_EventExtra* extra);
