/*
 * Passes suite requests to the host's basic suite when it is present.
 */
#include "HostSuites.h"

// Without a basic suite this still returns PF_Err_NONE, so callers must test *suite as well as the
// error.
PF_Err AcquireSuite(PF_InData* in_data, const char* name, long version, const void** suite) {
  *suite = nullptr;
  if (in_data && in_data->pica_basicP && in_data->pica_basicP->AcquireSuite)
    return in_data->pica_basicP->AcquireSuite(name, static_cast<A_long>(version), suite);
  return PF_Err_NONE;
}

PF_Err ReleaseSuite(PF_InData* in_data, const char* name, long version, void* suite) {
  if (suite && in_data && in_data->pica_basicP && in_data->pica_basicP->ReleaseSuite)
    return in_data->pica_basicP->ReleaseSuite(name, static_cast<A_long>(version));
  return PF_Err_NONE;
}
