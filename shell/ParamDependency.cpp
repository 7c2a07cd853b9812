#include "ParamDependency.h"

#include "HostSuites.h"

TParamUIUpdater::TParamUIUpdater(PF_InData* in_data, PF_ParamDef* params[]) : in_data_(in_data), params_(params) {
  const void* suite = nullptr;
  AcquireSuite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1, &suite);
  suite_ = static_cast<const PF_ParamUtilsSuite1*>(suite);
}

TParamUIUpdater::~TParamUIUpdater() {
  ReleaseSuite(in_data_, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1,
               const_cast<PF_ParamUtilsSuite1*>(suite_));
}

void TParamUIUpdater::Set(int index, bool enabled) { Update(index, enabled, true); }

void TParamUIUpdater::SetUIOnly(int index, bool enabled) { Update(index, enabled, false); }

void TParamUIUpdater::Update(int index, bool enabled, bool flagsToo) {
  if (!suite_ || !params_ || !params_[index]) return;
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
