// Hostile files in the plug-ins folder: each is reported, none crashes,
// hangs or exhausts the host, and the sound bundles beside them still work.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool IsPng(const std::string& bytes) { return bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) == 0; }

TEST(HostileOutputs, EveryOutputIsCheckedBeforeTheFirstFrame) {
  // Frames 0 and 1 could be written, frame 2 could not: nothing is.
  std::string dir = hosttest::ScratchDir();
  Shell("mkdir '" + dir + "/f0' '" + dir + "/f1' '" + dir + "/f3'");
  Shell("mkdir '" + dir + "/f3/out.png'");
  for (const char* frames : {"0-2", "0,1,3"}) {
    RunResult run = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/f%d/out.png", "--frames",
                             frames});
    EXPECT_EQ(run.status, 2) << frames << run.err;
    EXPECT_NE(run.err.find("cannot write output: "), std::string::npos) << run.err;
    EXPECT_FALSE(hosttest::FileExists(dir + "/f0/out.png")) << frames;
    EXPECT_FALSE(hosttest::FileExists(dir + "/f1/out.png")) << frames;
  }
  RunResult panel = RunHost({"panel", "Glintora", "--output", dir + "/f2/panel.png"});
  EXPECT_EQ(panel.status, 2) << panel.err;
}

TEST(HostileOutputs, StreamsAreWrittenThroughAndNothingElseIsReplaced) {
  std::string dir = hosttest::ScratchDir();
  for (const char* name : {"-", "/dev/stdout"}) {
    RunResult run = RunHost({"render", "Glintora", "--size", "8x8", "--output", name});
    EXPECT_EQ(run.status, 0) << name << run.err;
    EXPECT_TRUE(IsPng(run.out)) << name;
  }
  WriteText(dir + "/victim", "v");
  Shell("ln -s '" + dir + "/victim' '" + dir + "/out.png.partial'");
  Shell("mkdir '" + dir + "/folder'");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  Shell("ln -s '" + dir + "/fifo' '" + dir + "/link-to-fifo'");
  RunResult planted = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/out.png"});
  EXPECT_EQ(planted.status, 0) << planted.err;
  EXPECT_TRUE(IsPng(ReadText(dir + "/out.png")));
  EXPECT_EQ(ReadText(dir + "/victim"), "v");
  RunResult folder = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/folder"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
  // A reader on the fifo gets the PNG; the fifo stays a fifo.
  Shell("(cat '" + dir + "/fifo' > '" + dir + "/from-fifo.png' &)");
  RunResult fifo = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/link-to-fifo"});
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  int release = open((dir + "/fifo").c_str(), O_WRONLY | O_NONBLOCK);  // a reader still waiting ends
  if (release >= 0) close(release);
  for (int wait = 0; wait < 100 && ReadText(dir + "/from-fifo.png").empty(); ++wait) usleep(20000);
  EXPECT_TRUE(IsPng(ReadText(dir + "/from-fifo.png")));
  struct stat info;
  ASSERT_EQ(lstat((dir + "/fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  Shell("test -z \"$(ls '" + dir + "' | grep -v '^out.png.partial$' | grep partial)\"");
}

}  // namespace
