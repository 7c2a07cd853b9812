// Meteorine greys out the controls that its current choices make meaningless.
#include "Meteorine.h"
#include "MeteorineParams.h"
#include "ParamDependency.h"
#include "PathGlobals.h"
#include "RenderState.h"

namespace {

enum TRule { kNoRule, kPathRule, kControlPointsRule, kDirectionRule, kCompletenessRule, kTerminateRule,
             kOscillationRule, kTypeRule, kAngleOscillationRule, kElementsRule, kColorSchemaRule };

// Parameters that share a rule get the same full update: 22, 26, 28 and 29 all rerun
// TerminateRule. For an index not listed, HandleChangedParam does nothing.
TRule RuleOf(int index) {
  switch (index) {
    case 5: return kPathRule;
    case 7: case 8: case 9: case 10: return kControlPointsRule;
    case 13: return kDirectionRule;
    case 15: case 16: return kCompletenessRule;
    case 22: case 26: case 28: case 29: return kTerminateRule;
    case 35: case 36: return kOscillationRule;
    case 40: return kTypeRule;
    case 53: case 54: return kAngleOscillationRule;
    case 56: case 58: case 59: case 61: case 62: case 63: case 64: case 65: return kElementsRule;
    case 72: case 78: return kColorSchemaRule;
    default: return kNoRule;
  }
}

// Narrowed to a byte, so a choice above 255 would wrap round.
unsigned char Popup(PF_ParamDef* params[], int index) {
  return static_cast<unsigned char>(params[index]->u.pd.value);
}

// The controlling values, left in the globals the render driver also sets.
void ReadControls(PF_ParamDef* params[]) {
  path = params[kMeteorinePath]->u.path_d.path_id;
  _ShapeType = Popup(params, kMeteorineStandardPath);
  _Orientation = Popup(params, kMeteorineOrientation);
  // A setting of 100 gives exactly 1, the value CompletenessRule compares with.
  _EmCompleteness = static_cast<float>(params[kMeteorineCompleteness]->u.fd.value / 65536.0) / 100;
  _TerminateType = Popup(params, kMeteorineTerminateType);
  _FadeColorType = Popup(params, kMeteorineTerminateColorSchema);
  _OscillType = Popup(params, kMeteorineOscillation);
  // Popup choices count from 1 and _HLType from 0, so choice 7 becomes 6. The ranges in TypeRule
  // and AngleOscillationRule use the zero-based form.
  _HLType = static_cast<unsigned char>(Popup(params, kMeteorineType) - 1);
  _AngleOscilType = Popup(params, kMeteorineAngleOscillation);
  _AddGaloType = Popup(params, kMeteorineTypeOfHalo);
  _AddRingType = Popup(params, kMeteorineTypeOfBlink);
  _HLColorType = Popup(params, kMeteorineColorSchema);
}

const TControlPointParams kControlPoints = {kMeteorineControlPoints, kMeteorineStart, kMeteorineEnd,
                                           kMeteorineControlStart, kMeteorineControlEnd};

// A chosen path disables the points whatever the shape, and so do shapes 6 to 8. Without a path,
// shapes 1 to 5 leave it to the helper which points apply. With no path and any other shape
// neither branch runs and the controls stay as they are.
void ControlPointsRule(TParamUIUpdater& ui) {
  if (path == 0 && _ShapeType >= 1 && _ShapeType <= 5)
    EnableShapeControlPoints(ui, kControlPoints, _ShapeType);
  else if (path != 0 || (_ShapeType >= 6 && _ShapeType <= 8))
    DisableControlPoints(ui, kControlPoints);
}

void DirectionRule(TParamUIUpdater& ui) {
  // Orientation 9 overrides the rest: shape 1 with orientation 3 enables the direction, shape 1
  // with orientation 9 disables it.
  bool enabled = (_Orientation == 1 || _Orientation == 8 || _ShapeType == 1) && _Orientation != 9;
  ui.Set(kMeteorineDirection, enabled);
  ui.Set(kMeteorineDirectionDispersion, enabled);
}

void CompletenessRule(TParamUIUpdater& ui) {
  // Shapes 1, 6 and 7 make completeness meaningless, but not when a path is chosen: the popup may
  // then still hold 6 and the control counts as used.
  const bool used = !(path == 0 && (_ShapeType == 1 || _ShapeType == 6 || _ShapeType == 7));
  CompletenessAndShift(ui, kMeteorineCompleteness, kMeteorineShift, used, _EmCompleteness == 1.0f);
}

// The choices open up in steps: 1 disables the group and its controls, 2 leaves the lifetime and
// its dispersion, 3 adds the fade time, and higher ones add the explosion time and the colour
// schema.
void TerminateRule(TParamUIUpdater& ui) {
  if (_TerminateType == 1) {  // Infinity
    ui.Disable(kMeteorineTerminateGroup);
    // Walks the enum by number, so a parameter inserted between these two would be disabled as
    // well.
    for (int k = kMeteorineTimeLife; k <= kMeteorineTerminateColor; ++k) ui.Disable(k);
    return;
  }
  bool timeLimited = _TerminateType == 2;
  bool fade = _TerminateType == 3;
  ui.SetUIOnly(kMeteorineTerminateGroup, true);
  ui.Enable(kMeteorineTimeLife);
  ui.Enable(kMeteorineTimeLifeDispersion);
  ui.Set(kMeteorineTimeFade, !timeLimited);
  ui.Set(kMeteorineTimeOfExplode, !(timeLimited || fade));
  if (timeLimited || fade) {
    ui.Disable(kMeteorineTerminateColorSchema);
    ui.Disable(kMeteorineTerminateColor);
  } else {
    ui.Enable(kMeteorineTerminateColorSchema);
    ui.Set(kMeteorineTerminateColor, _FadeColorType == 2);  // Custom
  }
}

void OscillationRule(TParamUIUpdater& ui) {
  bool enabled = _OscillType != 1;
  ui.Set(kMeteorineOscillationAmplitude, enabled);
  ui.Set(kMeteorineOscillationFrequency, enabled);
}

// Types 6 and 7 lose the width and ray counts but keep their angle controls; types 8 to 10 lose
// both.
void TypeRule(TParamUIUpdater& ui) {
  if (_HLType >= 6 && _HLType <= 10) {  // "Type 6" .. "Type blics"
    ui.Disable(kMeteorineWidth);
    ui.Disable(kMeteorineRaysCount);
    ui.Disable(kMeteorineRaysCountDispersion);
    bool rayed = _HLType <= 7;  // "Type 6", "Type 7"
    ui.Set(kMeteorineAngle, rayed);
    ui.Set(kMeteorineAngleDispersion, rayed);
    ui.Set(kMeteorineAngleJittering, rayed);
  } else {
    // Relies on the enum order, like the loop in TerminateRule: whatever lies between these two
    // indices is enabled.
    for (int k = kMeteorineWidth; k <= kMeteorineAngleDispersion; ++k) ui.Enable(k);
  }
}

// For types 8 to 10 the popup itself is disabled along with its amplitude and frequency, so its
// choice is not looked at. For other types the popup stays usable and the two need a choice other
// than 1.
void AngleOscillationRule(TParamUIUpdater& ui) {
  if (_HLType >= 8 && _HLType <= 10) {  // the glows and "Type blics"
    ui.Disable(kMeteorineAngleOscillation);
    ui.Disable(kMeteorineAngleOscillationAmplitude);
    ui.Disable(kMeteorineAngleOscillationFrequency);
    return;
  }
  ui.Enable(kMeteorineAngleOscillation);
  bool enabled = _AngleOscilType != 1;
  ui.Set(kMeteorineAngleOscillationAmplitude, enabled);
  ui.Set(kMeteorineAngleOscillationFrequency, enabled);
}

void ElementsRule(TParamUIUpdater& ui) {
  bool halo = _AddGaloType != 1;
  bool blink = _AddRingType != 1;
  if (!halo && !blink) {
    // The same eight indices that RuleOf sends here; the branch below covers them by name, so both
    // lists have to change together.
    const int all[] = {56, 58, 59, 61, 62, 63, 64, 65};
    for (int k : all) ui.Disable(k);
    return;
  }
  ui.SetUIOnly(kMeteorineAdditionalElements, true);
  ui.Set(kMeteorineVolumeOfHalo, halo);
  ui.Set(kMeteorineSizeOfHalo, halo);
  ui.Set(kMeteorineVolumeOfBlink, blink);
  ui.Set(kMeteorineSizeOfBlink, blink);
  // Shared by halo and blink, so one of them being on is enough.
  ui.Enable(kMeteorineVolumeDispersionOfElements);
  ui.Enable(kMeteorineSizeDispersionOfElements);
  ui.Enable(kMeteorineColorDispersionOfElements);
}

// The two controls exclude each other: schema 1 enables the particle colour, any other choice the
// colority.
void ColorSchemaRule(TParamUIUpdater& ui) {
  bool solid = _HLColorType == 1;
  ui.Set(kMeteorineColority, !solid);
  ui.Set(kMeteorineColorOfParticles, solid);
}

}  // namespace

// The rule is looked up first, so an index without one leaves the globals and the interface
// untouched. ReadControls has to come before the switch, because the rules take their choices from
// the globals and not from params.
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, int index) {
  TRule rule = RuleOf(index);
  if (rule == kNoRule) return PF_Err_NONE;
  ReadControls(params);
  TParamUIUpdater ui(in_data, params);
  if (!ui.Ready()) return PF_Err_NONE;
  switch (rule) {
    // Render replaces the shape with 2 once a path is chosen, so the popup is usable only without
    // one.
    case kPathRule: ui.Set(kMeteorineStandardPath, path == 0); break;
    case kControlPointsRule: ControlPointsRule(ui); break;
    case kDirectionRule: DirectionRule(ui); break;
    case kCompletenessRule: CompletenessRule(ui); break;
    case kTerminateRule: TerminateRule(ui); break;
    case kOscillationRule: OscillationRule(ui); break;
    case kTypeRule: TypeRule(ui); break;
    case kAngleOscillationRule: AngleOscillationRule(ui); break;
    case kElementsRule: ElementsRule(ui); break;
    case kColorSchemaRule: ColorSchemaRule(ui); break;
    case kNoRule: break;
  }
  return PF_Err_NONE;
}
