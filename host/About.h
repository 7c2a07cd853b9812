// quorelite about: a plug-in's About window after the events given.
#pragma once

#include <ostream>

#include "CommandLine.h"

namespace host {

// Sends the effect its About command with the --key and --click events
// queued for the window, writes the window as it looked when it closed to
// --output, and lists the URLs its buttons opened ("opened URL").
void RunAbout(const CommandLine& line, std::ostream& out);

}  // namespace host
