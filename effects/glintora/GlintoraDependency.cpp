// Glintora greys out what the chosen glint type does not read.
#include "Glintora.h"
#include "GlintoraParams.h"
#include "ParamDependency.h"

PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, int index) {
  if (index != kGlintoraTypeOfBlink) return PF_Err_NONE;
  TParamUIUpdater ui(in_data, params);
  if (!ui.Ready()) return PF_Err_NONE;

  ui.Enable(kGlintoraSize);
  ui.Enable(kGlintoraValue);
  ui.Enable(kGlintoraRainbow);
  const A_long type = params[kGlintoraTypeOfBlink]->u.pd.value;
  bool angle, size2, count, dispersion;
  if (type >= kGlintType1 && type < kGlintCross1) {
    angle = true, size2 = false, count = false, dispersion = true;
  } else if ((type >= kGlintCross1 && type < kGlintCustom1) || type == kGlintArch) {
    angle = true, size2 = true, count = false, dispersion = true;
  } else if (type >= kGlintCustom1 && type < kGlintRound) {
    angle = true, size2 = true, count = true, dispersion = true;
  } else if (type == kGlintRound) {
    angle = false, size2 = false, count = false, dispersion = false;
  } else {
    return PF_Err_NONE;
  }
  ui.Set(kGlintoraAngle, angle);
  ui.Set(kGlintoraSize2, size2);
  ui.Set(kGlintoraCustomRaysCount, count);
  ui.Set(kGlintoraDispersion, dispersion);
  return PF_Err_NONE;
}
