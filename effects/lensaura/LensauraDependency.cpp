// Lensaura greys out the controls of every element that is switched off,
// and collapses its group; the halo keeps its group open.
#include <initializer_list>

#include "Lensaura.h"
#include "LensauraParams.h"
#include "ParamDependency.h"
#include "RenderState.h"

namespace {

// One element's rule: its switch (a "use" checkbox or a type popup whose
// first choice is "None") and its controls, the group start first, in the
// order they are updated.
struct TElementRule {
  int control;
  bool checkbox;
  int dependents[16];  // ends at the first 0
};

const TElementRule kRules[] = {
    {kLensauraCrownUse, true, {22, 25, 26, 24, 27, 28, 29, 30, 31, 32}},
    {kLensauraTypeOfRegularRays, false, {34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46}},
    {kLensauraTypeOfChromaRays, false, {48, 50, 51, 52, 54, 53, 55, 56, 57}},
    {kLensauraTypeOfLensSpread, false, {60, 65, 63, 64, 66, 67, 68, 69, 70, 71, 72}},
    {kLensauraTypeOfChromaHoop, false, {74, 78, 81, 80, 79, 77, 82, 86, 85, 83, 84, 87, 88, 89}},
    {kLensauraRingUse, true, {93, 95, 96, 97, 98, 99, 100, 101}},
    {kLensauraTypeOfSunshade, false, {103, 105, 106, 107, 108}},
    {kLensauraApertureGleamUse, true, {110, 112, 113, 114}},
    {kLensauraTypeOfFascia, false, {116, 118, 119, 120, 121, 122, 123}},
};

const TElementRule* RuleOf(int index) {
  for (const TElementRule& rule : kRules)
    if (rule.control == index) return &rule;
  return nullptr;
}

// A checkbox is on above 0; a popup (compared as the host's signed 32-bit
// value) above 1, "None".
bool ElementOn(PF_ParamDef* params[], const TElementRule& rule) {
  if (rule.checkbox) return params[rule.control]->u.bd.value > 0;
  return params[rule.control]->u.pd.value > 1;
}

// Disabling collapses the group; enabling only greys it in again and leaves
// its collapse bit as the host reports it.
void ApplyRule(TParamUIUpdater& ui, const TElementRule& rule, bool on) {
  for (int k = 0; k < 16 && rule.dependents[k] != 0; ++k) {
    if (k == 0 && on)
      ui.SetUIOnly(rule.dependents[k], true);
    else
      ui.Set(rule.dependents[k], on);
  }
}

// The halo's group is greyed but never collapsed; the moire controls follow
// the moire type and "Rotate of halo" the four-point star.
void HaloRule(TParamUIUpdater& ui, PF_ParamDef* params[]) {
  _GaloType = static_cast<unsigned char>(params[kLensauraTypeOfHalo]->u.pd.value);
  if (_GaloType <= 1) {
    ui.SetUIOnly(kLensauraHaloGroup, false);
    for (int index : {12, 11, 13, 14, 15, 16, 17, 18}) ui.Disable(index);
    return;
  }
  ui.SetUIOnly(kLensauraHaloGroup, true);
  ui.Enable(kLensauraSizeOfHalo);
  ui.Enable(kLensauraValueOfHalo);
  ui.Enable(kLensauraMoireTypeOfHalo);
  _GaloPatternType = static_cast<unsigned char>(params[kLensauraMoireTypeOfHalo]->u.pd.value);
  const bool moire = _GaloPatternType >= 2;
  ui.Set(kLensauraMoireValue, moire);
  ui.Set(kLensauraMoireParameter, moire);
  ui.Enable(kLensauraColorOfHalo);
  ui.Enable(kLensauraRainbowOfHalo);
  ui.Set(kLensauraRotateOfHalo, _GaloType == 5);
}

}  // namespace

PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, int index) {
  const TElementRule* rule = RuleOf(index);
  if (!rule && index != kLensauraTypeOfHalo) return PF_Err_NONE;
  TParamUIUpdater ui(in_data, params);
  if (!ui.Ready()) return PF_Err_NONE;
  if (rule)
    ApplyRule(ui, *rule, ElementOn(params, *rule));
  else
    HaloRule(ui, params);
  return PF_Err_NONE;
}
