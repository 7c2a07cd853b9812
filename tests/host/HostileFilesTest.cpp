// Hostile files in the plug-ins folder: each is reported, none crashes,
// hangs or exhausts the host, and the sound bundles beside them still work.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HostTestSupport.h"

namespace {

using hosttest::RunHost;
using hosttest::RunResult;

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A plug-ins folder in the scratch folder with a copy of Glintora and its
// presets, the sound bundle every case sits beside.
std::string PluginsWithGlintora() {
  std::string dir = hosttest::ScratchDir() + "/plugins";
  std::string from = hosttest::PluginsDir();
  Shell("mkdir -p '" + dir + "' && cp -r '" + from + "/Glintora.plugin' '" + from + "/Blick' '" + dir + "/'");
  return dir;
}

// A bundle named name beside Glintora, with Glintora's Info.plist renamed.
std::string AddBundle(const std::string& plugins, const std::string& name) {
  std::string bundle = plugins + "/" + name + ".plugin";
  Shell("mkdir -p '" + bundle + "/Contents/Linux'");
  std::string plist = ReadText(plugins + "/Glintora.plugin/Contents/Info.plist");
  for (size_t at; (at = plist.find("Glintora")) != std::string::npos;) plist.replace(at, 8, name);
  WriteText(bundle + "/Contents/Info.plist", plist);
  return bundle;
}

TEST(HostileBundles, BadPropertyListsAreReportedAndTheOthersListed) {
  std::string plugins = PluginsWithGlintora();
  const struct {
    const char* name;
    const char* reason;  // what the skipped line says
  } cases[] = {
      {"PlistFifo", "not a regular file"},    {"PlistFolder", "Is a directory"},
      {"PlistMissing", "no Contents/Info.plist"}, {"PlistHuge", "larger than"},
      {"PlistJunk", "no CFBundleIdentifier"},  {"ExecutableOutside", "no usable CFBundleExecutable"},
      {"ExecutableFifo", "missing Contents/Linux/"},
  };
  for (const auto& c : cases) {
    std::string bundle = AddBundle(plugins, c.name);
    std::string plist = bundle + "/Contents/Info.plist";
    std::string name = c.name;
    if (name == "PlistFifo") {
      std::remove(plist.c_str());
      ASSERT_EQ(mkfifo(plist.c_str(), 0600), 0);
    } else if (name == "PlistFolder") {
      std::remove(plist.c_str());
      Shell("mkdir '" + plist + "'");
    } else if (name == "PlistMissing") {
      std::remove(plist.c_str());
    } else if (name == "PlistHuge") {
      Shell("truncate -s 2M '" + plist + "'");
    } else if (name == "PlistJunk") {
      WriteText(plist, std::string("\x7f" "ELF\0\0<key>", 11));
    } else if (name == "ExecutableOutside") {
      std::string text = ReadText(plist);
      text.replace(text.find("ExecutableOutside.so"), 20, "../../../bin/sh");
      WriteText(plist, text);
    } else if (name == "ExecutableFifo") {
      ASSERT_EQ(mkfifo((bundle + "/Contents/Linux/ExecutableFifo.so").c_str(), 0600), 0);
    }
  }
  RunResult run = RunHost({"list", "--plugins", plugins});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("Glintora  2.0.0  17 parameters"), std::string::npos) << run.out;
  for (const auto& c : cases) {
    std::string line = "quorelite: skipped " + plugins + "/" + c.name + ".plugin: ";
    size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.err;
    std::string rest = run.err.substr(at, run.err.find('\n', at) - at);
    EXPECT_NE(rest.find(c.reason), std::string::npos) << rest;
  }
  RunResult render = RunHost({"render", "Glintora", "--plugins", plugins, "--size", "8x8", "--output",
                              plugins + "/../glintora.png"});
  EXPECT_EQ(render.status, 0) << render.err;
}

}  // namespace
