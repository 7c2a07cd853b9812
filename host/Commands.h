// The commands of quorelite.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ParamValue.h"

namespace host {

void RunList(const CommandLine& line, std::ostream& out, std::ostream& err);
void RunParams(const CommandLine& line, std::ostream& out);
void RunRender(const CommandLine& line, std::ostream& out);
void RunPanel(const CommandLine& line, std::ostream& out);
void RunPresets(const CommandLine& line, std::ostream& out);

// The whole program: parses arguments (argv without the program's name),
// runs the command, reports a failure as one line "quorelite: ..." on err.
// Returns the exit status.
int RunQuorelite(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// "1920x1080" -> {1920, 1080}; throws HostError naming option.
LayerSize ParseSize(const std::string& text, const char* option);

}  // namespace host
