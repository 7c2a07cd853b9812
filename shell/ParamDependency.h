// Greying out dependent controls: one update of the host's copy of a
// parameter through the "PF Param Utils Suite".
#pragma once

#include "platform/EffectInterface.h"

// Acquires the suite for the span of one rule. Disabling sets PF_PUI_DISABLED
// in the ui_flags and PF_ParamFlag_COLLAPSE_TWIRLY in the flags of a copy of
// the host's definition; enabling clears both; the "UI only" forms touch the
// ui_flags alone. Results of the host are ignored.
class TParamUIUpdater {
 public:
  TParamUIUpdater(PF_InData* in_data, PF_ParamDef* params[]);
  ~TParamUIUpdater();
  TParamUIUpdater(const TParamUIUpdater&) = delete;
  TParamUIUpdater& operator=(const TParamUIUpdater&) = delete;

  bool Ready() const { return suite_ != nullptr; }
  void Set(int index, bool enabled);
  void SetUIOnly(int index, bool enabled);
  void Enable(int index) { Set(index, true); }
  void Disable(int index) { Set(index, false); }

 private:
  void Update(int index, bool enabled, bool flagsToo);

  PF_InData* in_data_;
  PF_ParamDef** params_;
  const PF_ParamUtilsSuite1* suite_ = nullptr;
};

// The rules Meteorine and Beamcaster share for their emitter controls.
struct TControlPointParams {
  int group, start, end, controlStart, controlEnd;
};
// "Start" and the group's title enabled, then the points the built-in shape
// reads (1 Point, 2 Bezier, 3 Line, 4 Polyline, 5 Circle); any other shape
// leaves the others as they are.
void EnableShapeControlPoints(TParamUIUpdater& ui, const TControlPointParams& points, unsigned char shape);
// The group and every point disabled, in that order.
void DisableControlPoints(TParamUIUpdater& ui, const TControlPointParams& points);
// "Completeness of path" and "Shift of path": both off where the emitter has
// no path to complete (used false); else the completeness on and the shift
// on unless the path is whole.
void CompletenessAndShift(TParamUIUpdater& ui, int completeness, int shift, bool used, bool whole);
