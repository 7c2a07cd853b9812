// Host suites by name and version, through the host's basic suite.
#pragma once

#include "platform/EffectInterface.h"

PF_Err AcquireSuite(PF_InData* in_data, const char* name, long version, const void** suite);
PF_Err ReleaseSuite(PF_InData* in_data, const char* name, long version, void* suite);
