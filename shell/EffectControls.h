// The Effect Controls panel: the banner with its hot spots and the preset
// browsers, drawn and clicked through the host's events. One set of
// handlers serves every plug-in; the browser parameters, the parameter count
// and the sequence record come from the plug-in's descriptor.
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

// The banner is parameter 1 in every plug-in of the family.
constexpr int kBannerParam = 1;

PF_Err HandleEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                   PF_EventExtra* extra);
PF_Err DrawEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                 PF_EventExtra* extra);
PF_Err MouseMoveEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      PF_EventExtra* extra);
PF_Err ClickEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                  PF_EventExtra* extra);

// Draws image at (frame.left + dx, frame.top + dy) into the current port,
// clipped to frame; with erase the whole frame is painted grey first.
void DrawBMPS_IDB(Rect& frame, TBmpColor& image, int dx, int dy, unsigned char erase);

// The banner's hot spots, relative to the control's top-left corner.
enum TBannerSpot { kBannerNoSpot, kBannerAbout, kBannerHelp, kBannerLink };
TBannerSpot BannerSpotAt(int rx, int ry);
