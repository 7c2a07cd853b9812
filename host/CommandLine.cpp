#include "CommandLine.h"

#include <cstring>

#include "HostError.h"

namespace host {
namespace {

struct OptionSpec {
  const char* name;
  std::string CommandLine::*field;  // null for --set and --json
};

struct CommandSpec {
  const char* name;
  bool takesEffect;
  std::vector<const char*> options;
};

// New commands and options join these tables.
const std::vector<CommandSpec>& Commands() {
  static const std::vector<CommandSpec> commands = {
      {"list", false, {"--plugins"}},
      {"params", true, {"--plugins", "--set", "--preset", "--json", "--size", "--path"}},
      {"render",
       true,
       {"--plugins", "--input", "--size", "--output", "--frames", "--set", "--preset", "--depth", "--quality",
        "--downsample", "--path", "--fps"}},
      {"panel", true, {"--plugins", "--output", "--move", "--click", "--set", "--preset", "--size", "--path"}},
      {"presets", true, {"--plugins"}},
      {"about", true, {"--plugins", "--output", "--key", "--click"}},
      {"help", false, {}},
  };
  return commands;
}

const std::vector<OptionSpec>& ValueOptions() {
  static const std::vector<OptionSpec> options = {
      {"--plugins", &CommandLine::plugins}, {"--input", &CommandLine::input},
      {"--size", &CommandLine::size},       {"--output", &CommandLine::output},
      {"--frames", &CommandLine::frames},   {"--depth", &CommandLine::depth},
      {"--quality", &CommandLine::quality}, {"--downsample", &CommandLine::downsample},
      {"--path", &CommandLine::path},       {"--fps", &CommandLine::fps},
      {"--preset", &CommandLine::preset},
  };
  return options;
}

}  // namespace

const char* UsageText() {
  return "usage:\n"
         "  quorelite list [--plugins DIR]\n"
         "  quorelite params EFFECT [--set NAME=VALUE]... [--preset NAME] [--json] [--size WxH] [--path FILE]\n"
         "  quorelite render EFFECT (--input IMG.png | --size WxH) --output OUT.png|PATTERN_%04d.png\n"
         "                   [--frames A-B|LIST] [--set NAME=VALUE]... [--depth 8|16] [--quality high|draft]\n"
         "                   [--preset NAME] [--downsample N] [--path FILE] [--fps N]\n"
         "  quorelite panel EFFECT --output PANEL.png [--move X,Y]... [--click X,Y]... [--preset NAME]\n"
         "                   [--set NAME=VALUE]... [--size WxH] [--path FILE]\n"
         "  quorelite presets EFFECT\n"
         "  quorelite about EFFECT --output ABOUT.png [--key esc|KEY]... [--click ID]...\n"
         "every command takes --plugins DIR (else QUORELITE_PLUGINS, else the build's plugins/)\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) throw HostError("no command given (list, params, render, panel or presets; see quorelite help)");
  line.command = arguments[0];
  if (line.command == "--help" || line.command == "-h") line.command = "help";
  const CommandSpec* command = nullptr;
  for (const CommandSpec& spec : Commands())
    if (line.command == spec.name) command = &spec;
  if (!command) throw HostError("unknown command \"" + line.command + "\" (list, params, render, panel or presets; see quorelite help)");

  std::vector<std::string> seen;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (argument.compare(0, 2, "--") != 0) {
      if (!command->takesEffect || !line.effect.empty())
        throw HostError("unexpected argument \"" + argument + "\" for " + line.command);
      line.effect = argument;
      continue;
    }
    std::string name = argument, value;
    bool hasValue = false;
    size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    bool allowed = false;
    for (const char* option : command->options) allowed = allowed || name == option;
    if (!allowed) throw HostError("unknown option \"" + name + "\" for " + line.command);
    if (name == "--json") {
      if (hasValue) throw HostError("--json takes no value");
      line.json = true;
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= arguments.size()) throw HostError(name + " needs a value");
      value = arguments[++i];
    }
    if (line.command == "about" && (name == "--key" || name == "--click")) {
      line.aboutEvents.push_back({name == "--key", value});
      continue;
    }
    if (name == "--move" || name == "--click") {
      line.pointer.push_back({name == "--click", value});
      continue;
    }
    if (name == "--set") {
      size_t split = value.find('=');
      if (split == std::string::npos || split == 0)
        throw HostError("--set needs NAME=VALUE, got \"" + value + "\"");
      line.sets.emplace_back(value.substr(0, split), value.substr(split + 1));
      continue;
    }
    for (const std::string& earlier : seen)
      if (earlier == name) throw HostError(name + " given twice");
    seen.push_back(name);
    for (const OptionSpec& option : ValueOptions())
      if (name == option.name) line.*(option.field) = value;
  }
  if (command->takesEffect && line.effect.empty()) throw HostError(line.command + " needs an EFFECT (see quorelite list)");
  return line;
}

}  // namespace host
