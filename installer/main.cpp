// QuoreliteSetup: the installer of the Quorelite plug-ins.
//
//   QuoreliteSetup                 a window on the display (DISPLAY)
//   QuoreliteSetup --script FILE   driven by the actions of FILE ("-": the
//                                  standard input), without a window
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Engine.h"
#include "Script.h"
#include "UI.h"
#include "platform/EventLoop.h"

namespace {

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "QuoreliteSetup: %s\n", problem);
  std::fprintf(stderr,
               "usage: QuoreliteSetup [--script FILE]\n"
               "  without --script the installer opens its window on the display (DISPLAY);\n"
               "  with it, it runs without a window, doing what FILE (\"-\": standard input) says:\n"
               "  next, back, yes, no, close, about, quit, click ID, choose PATH, cancel,\n"
               "  move/down/up/press X Y, wheel X Y LINES, key C, snapshot FILE, snapshot-content FILE\n");
  return 2;
}

// What the script could not do: events no window took, events left when
// the installer quit, snapshots not written. False when there was any.
bool ReportScript() {
  bool clean = true;
  for (const std::string& event : platform::UndeliveredEvents()) {
    std::fprintf(stderr, "QuoreliteSetup: script: %s\n", event.c_str());
    clean = false;
  }
  if (size_t left = platform::QueuedEventCount()) {
    std::fprintf(stderr, "QuoreliteSetup: script: %zu action(s) left when the installer quit\n", left);
    clean = false;
  }
  for (const std::string& failure : SnapshotErrors()) {
    std::fprintf(stderr, "QuoreliteSetup: snapshot %s\n", failure.c_str());
    clean = false;
  }
  return clean;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(nullptr);
      return 0;
    }
    if (arg != "--script") return Usage(("unknown argument " + arg).c_str());
    if (++i >= argc) return Usage("--script needs a file");
    script = argv[i];
  }
  if (!script.empty()) {
    std::ostringstream text;
    if (script == "-") {
      text << std::cin.rdbuf();
    } else {
      std::ifstream file(script, std::ios::binary);
      if (!file) return Usage(("cannot read the script " + script).c_str());
      text << file.rdbuf();
    }
    std::string error;
    if (!QueueScript(text.str(), error)) return Usage((script + ": " + error).c_str());
  } else {
    std::string reason;
    if (!platform::StartLiveDisplay(reason))
      std::fprintf(stderr, "QuoreliteSetup: %s; running without a window (drive it with --script FILE)\n",
                   reason.c_str());
  }

  OSStatus err = OpenApplication();
  if (err == kApplicationNotOpened) return 0;
  if (err != noErr) return err;
  RunApplicationEventLoop();
  platform::StopLiveDisplay();
  if (!script.empty() && !ReportScript()) return 3;
  return 0;
}
