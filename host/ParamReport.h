// The parameter table of the params command, as text or JSON.
#pragma once

#include <ostream>

#include "Effect.h"

namespace host {

void PrintParamTable(std::ostream& out, const Effect& effect);
void PrintParamJson(std::ostream& out, const Effect& effect);

// A PF_VERSION word as "2.0.0".
std::string VersionText(A_u_long version);

}  // namespace host
