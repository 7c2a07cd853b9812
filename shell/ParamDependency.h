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
