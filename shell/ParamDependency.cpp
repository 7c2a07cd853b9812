/*
 * Applies enable and disable rules by sending the host altered copies of parameter definitions. A
 * TParamUIUpdater holds the suite for its lifetime, its public setters all end in Update, and the
 * free functions below combine them into rules for groups of emitter controls.
 */
#include "ParamDependency.h"

#include "HostSuites.h"

#include <initializer_list>

TParamUIUpdater::TParamUIUpdater(PF_InData* in_data, PF_ParamDef* params[]) : in_data_(in_data), params_(params) {
  const void* suite = nullptr;
  // The result is not checked: if no suite is delivered, suite_ stays null and Update does
  // nothing.
  AcquireSuite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1, &suite);
  suite_ = static_cast<const PF_ParamUtilsSuite1*>(suite);
}

TParamUIUpdater::~TParamUIUpdater() {
  // Name and version must match those of the acquisition, since the host counts references by
  // them.
  ReleaseSuite(in_data_, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1,
               const_cast<PF_ParamUtilsSuite1*>(suite_));
}

void TParamUIUpdater::Set(int index, bool enabled) { Update(index, enabled, true); }

void TParamUIUpdater::SetUIOnly(int index, bool enabled) { Update(index, enabled, false); }

void TParamUIUpdater::Update(int index, bool enabled, bool flagsToo) {
  // Only a null entry is caught; index itself must lie within params.
  if (!suite_ || !params_ || !params_[index]) return;
  // Changes stay in the copy, so a second call for the same index starts again from the flags in
  // params_, not from what the first call sent.
  PF_ParamDef copy = *params_[index];
  if (enabled) {
    copy.ui_flags &= ~PF_PUI_DISABLED;
    if (flagsToo) copy.flags &= ~PF_ParamFlag_COLLAPSE_TWIRLY;
  } else {
    copy.ui_flags |= PF_PUI_DISABLED;
    if (flagsToo) copy.flags |= PF_ParamFlag_COLLAPSE_TWIRLY;
  }
  suite_->PF_UpdateParamUI(in_data_->effect_ref, index, &copy);
}

void EnableShapeControlPoints(TParamUIUpdater& ui, const TControlPointParams& points, unsigned char shape) {
  ui.Enable(points.start);
  // Only the greying is lifted, so this call leaves the group's twirl flag as params_ has it.
  ui.SetUIOnly(points.group, true);
  switch (shape) {
    case 1:  // Point
      ui.Disable(points.end);
      ui.Disable(points.controlStart);
      ui.Disable(points.controlEnd);
      break;
    case 2:  // Bezier
    case 4:  // Polyline
      ui.Enable(points.end);
      ui.Enable(points.controlStart);
      ui.Enable(points.controlEnd);
      break;
    case 3:  // Line
      // A line reads start and controlEnd, so those two remain enabled while end and controlStart
      // go grey.
      ui.Disable(points.controlStart);
      ui.Disable(points.end);
      ui.Enable(points.controlEnd);
      break;
    case 5:  // Circle
      ui.Disable(points.end);
      ui.Enable(points.controlStart);
      ui.Disable(points.controlEnd);
      break;
    default:
      break;
  }
}

void DisableControlPoints(TParamUIUpdater& ui, const TControlPointParams& points) {
  for (int index : {points.group, points.start, points.end, points.controlStart, points.controlEnd})
    ui.Disable(index);
}

void CompletenessAndShift(TParamUIUpdater& ui, int completeness, int shift, bool used, bool whole) {
  if (!used) {
    ui.Disable(completeness);
    // The shift is updated through ui_flags alone in both branches, so its twirl flag is left as
    // it was. With used and whole both true, completeness is enabled and the shift greyed.
    ui.SetUIOnly(shift, false);
  } else {
    ui.Enable(completeness);
    ui.SetUIOnly(shift, !whole);
  }
}
