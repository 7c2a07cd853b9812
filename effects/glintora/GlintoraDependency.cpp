// Glintora greys out what the chosen glint type does not read.
#include "Glintora.h"
#include "GlintoraParams.h"
#include "ParamDependency.h"

namespace {

// Which of "Angle", "Size 2", "Custom rays count" and "Dispersion" a type reads.
struct TTypeReads {
  bool angle, size2, count, dispersion;
};
constexpr TTypeReads kTwoRays{true, false, false, true};
constexpr TTypeReads kCrossOrArch{true, true, false, true};
constexpr TTypeReads kCustom{true, true, true, true};
constexpr TTypeReads kRound{false, false, false, false};

// Null for a value that is no type: it changes nothing more.
const TTypeReads* ReadsOf(A_long type) {
  if (type >= kGlintType1 && type < kGlintCross1) return &kTwoRays;
  if ((type >= kGlintCross1 && type < kGlintCustom1) || type == kGlintArch) return &kCrossOrArch;
  if (type >= kGlintCustom1 && type < kGlintRound) return &kCustom;
  if (type == kGlintRound) return &kRound;
  return nullptr;
}

}  // namespace

PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, int index) {
  if (index != kGlintoraTypeOfBlink) return PF_Err_NONE;
  TParamUIUpdater ui(in_data, params);
  if (!ui.Ready()) return PF_Err_NONE;

  ui.Enable(kGlintoraSize);
  ui.Enable(kGlintoraValue);
  ui.Enable(kGlintoraRainbow);
  const TTypeReads* reads = ReadsOf(params[kGlintoraTypeOfBlink]->u.pd.value);
  if (!reads) return PF_Err_NONE;
  ui.Set(kGlintoraAngle, reads->angle);
  ui.Set(kGlintoraSize2, reads->size2);
  ui.Set(kGlintoraCustomRaysCount, reads->count);
  ui.Set(kGlintoraDispersion, reads->dispersion);
  return PF_Err_NONE;
}
