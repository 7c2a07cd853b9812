// The command line of quorelite: a command, its effect and its options.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct CommandLine {
  std::string command;  // "list", "params", "render", "panel", "presets", "help"
  std::string effect;
  std::string topic;    // help: the command asked about, "" for all
  std::string plugins;  // --plugins DIR
  std::vector<std::pair<std::string, std::string>> sets;  // --set NAME=VALUE, in order, the name trimmed
  std::vector<std::string> presets;                       // --preset NAME, in order
  bool json = false;
  std::string size, input, output, frames, depth, quality, downsample, path, fps, compression;
  // --move X,Y and --click X,Y of panel, in the order given.
  struct PointerEvent {
    bool click;
    std::string point;
  };
  std::vector<PointerEvent> pointer;
  // --key K and --click ID of about, in the order given.
  struct AboutEvent {
    bool key;
    std::string value;
  };
  std::vector<AboutEvent> aboutEvents;
};

// Reads argv[1..]. Options take their value as the next argument or after
// "=" (--fps=30). No arguments, "help [COMMAND]", --help or -h anywhere
// make the command "help" (with the command as its topic). Throws
// HostError for an unknown command, an option the command does not take, a
// missing value, or an option given twice that is not repeatable.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage: of every command when topic is empty, else of that one; with
// the options, the values --set takes and the settings.
std::string UsageText(const std::string& topic = "");

}  // namespace host
