// Beamcaster greys out the controls its current choices leave unused: the
// control points a shape does not read, the centre of the Centripetal
// orientation, oscillation amplitudes whose type is "None", the solid colour
// while the colour comes from the source.
#include "Beamcaster.h"
#include "BeamcasterParams.h"
#include "ParamDependency.h"
#include "PathGlobals.h"
#include "RenderDriver.h"
#include "RenderState.h"

namespace {

// Must list the same indices as the switch in HandleChangedParam: one missing here returns before
// its case is reached, and one listed without a case changes nothing.
bool HasRule(int index) {
  switch (index) {
    case kBeamcasterDensity:
    case kBeamcasterStandardPath:
    case kBeamcasterStart:
    case kBeamcasterEnd:
    case kBeamcasterControlStart:
    case kBeamcasterControlEnd:
    case kBeamcasterCenterForCentripetal:
    case kBeamcasterAngleAmplitude:
    case kBeamcasterAngleFrequency:
    case kBeamcasterCompleteness:
    case kBeamcasterShift:
    case kBeamcasterMotionSpeed:
    case kBeamcasterMotionDirection:
    case kBeamcasterAmplitude:
    case kBeamcasterFrequency:
    case kBeamcasterSize:
    case kBeamcasterSizeAmplitude:
    case kBeamcasterSizeFrequency:
    case kBeamcasterValue:
    case kBeamcasterColority:
    case kBeamcasterColorOfRays:
      return true;
    default:
      return false;
  }
}

const TControlPointParams kControlPoints = {kBeamcasterControlPoints, kBeamcasterStart, kBeamcasterEnd,
                                           kBeamcasterControlStart, kBeamcasterControlEnd};

void ControlPointsRule(TParamUIUpdater& ui) {
  // A chosen path or a shape above 5 disables the control points: shape 3 without a path goes to
  // the else branch, shape 8 does not.
  if (path != 0 || _ShapeType > 5)
    DisableControlPoints(ui, kControlPoints);
  else
    EnableShapeControlPoints(ui, kControlPoints, _ShapeType);
}

void CompletenessRule(TParamUIUpdater& ui, PF_ParamDef* params[]) {
  // False only for shapes 1, 6 and 7 with no path chosen; shape 6 with a path still counts as
  // used.
  const bool used = !(path == 0 && (_ShapeType == 1 || _ShapeType == 6 || _ShapeType == 7));
  // When unused, _EmCompleteness keeps its earlier value, and that value still goes into the
  // comparison below.
  if (used) _EmCompleteness = ParamFixedOver(params, kBeamcasterCompleteness, 100);
  CompletenessAndShift(ui, kBeamcasterCompleteness, kBeamcasterShift, used, _EmCompleteness == 1.0f);
}

}  // namespace

// index names the control whose state is to be refreshed, and its rule looks at the choices it
// depends on. The globals are reloaded first, even for an index without a rule, because the rules
// read them instead of params.
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, int index) {
  path = params[kBeamcasterPath]->u.path_d.path_id;
  _ShapeType = ParamPopup(params, kBeamcasterStandardPath);
  _EmOffsetType = ParamPopup(params, kBeamcasterAddMotionType);
  _SizeType = ParamPopup(params, kBeamcasterSizeOscillationType);
  _HLColorType = ParamPopup(params, kBeamcasterColorSchema);
  _AngleOscilType = ParamPopup(params, kBeamcasterAngleOscillation);
  if (!HasRule(index)) return PF_Err_NONE;
  TParamUIUpdater ui(in_data, params);
  // When the updater is not ready, the call still reports success and leaves the controls as they
  // are.
  if (!ui.Ready()) return PF_Err_NONE;

  switch (index) {
    case kBeamcasterDensity:
      ui.Enable(kBeamcasterDensity);
      break;
    case kBeamcasterStandardPath:
      ui.Set(kBeamcasterStandardPath, path == 0);
      break;
    case kBeamcasterStart:
    case kBeamcasterEnd:
    case kBeamcasterControlStart:
    case kBeamcasterControlEnd:
      ControlPointsRule(ui);
      break;
    case kBeamcasterCenterForCentripetal:
      // Read here and not with the others above, since this is the one rule that uses it.
      _Orientation = ParamPopup(params, kBeamcasterOrientation);
      ui.Set(kBeamcasterCenterForCentripetal, _Orientation == 10);
      break;
    // Either index of the pair sets both controls, so they stay in step whichever is asked for,
    // and a repeat gives the same result.
    case kBeamcasterAngleAmplitude:
    case kBeamcasterAngleFrequency:
      ui.Set(kBeamcasterAngleAmplitude, _AngleOscilType > 1);
      ui.Set(kBeamcasterAngleFrequency, _AngleOscilType > 1);
      break;
    case kBeamcasterCompleteness:
    case kBeamcasterShift:
      CompletenessRule(ui, params);
      break;
    case kBeamcasterMotionSpeed:
      ui.Set(kBeamcasterMotionSpeed, _ShapeType != 1);
      break;
    case kBeamcasterMotionDirection:
      // Needs both conditions: shape 6 without a path enables the direction, while the same shape
      // with a path greys it out.
      ui.Set(kBeamcasterMotionDirection, (_ShapeType == 6 || _ShapeType == 7) && path == 0);
      break;
    case kBeamcasterAmplitude:
    case kBeamcasterFrequency:
      // Type 1 is "None", so both controls open from type 2 upwards.
      ui.Set(kBeamcasterAmplitude, _EmOffsetType > 1);
      ui.Set(kBeamcasterFrequency, _EmOffsetType > 1);
      break;
    case kBeamcasterSize:
      ui.Enable(kBeamcasterSize);
      break;
    case kBeamcasterSizeAmplitude:
    case kBeamcasterSizeFrequency:
      ui.Set(kBeamcasterSizeAmplitude, _SizeType > 1);
      ui.Set(kBeamcasterSizeFrequency, _SizeType > 1);
      break;
    case kBeamcasterValue:
      ui.Enable(kBeamcasterValue);
      break;
    case kBeamcasterColority:
    case kBeamcasterColorOfRays:
      // The two tests are opposites, so exactly one of these controls is enabled at a time.
      ui.Set(kBeamcasterColority, _HLColorType != 1);
      ui.Set(kBeamcasterColorOfRays, _HLColorType == 1);
      break;
  }
  return PF_Err_NONE;
}
