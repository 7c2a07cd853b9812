// quorelite about: every built plug-in's About window from its shipped nib
// and picture, the buttons' URLs through the opener, and bad events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>

#include "HostTestSupport.h"
#include "TestFiles.h"
#include "WindowFixture.h"

namespace {

using hosttest::FileExists;
using hosttest::RunHost;
using hosttest::RunResult;

// Names come without their 7-character ending, in whatever order the directory gives them. A
// folder that cannot be opened yields an empty list, so callers must check the count or their
// loops would pass without testing anything.
std::vector<std::string> BuiltPlugins() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(hosttest::PluginsDir().c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 7 && name.compare(name.size() - 7, 7, ".plugin") == 0) names.push_back(name.substr(0, name.size() - 7));
    }
    closedir(dir);
  }
  return names;
}

class HostAbout : public ::testing::Test {
 protected:
  void SetUp() override {
    record = std::getenv("QUORELITE_URL_RECORD");
    std::remove(record.c_str());
    out = hosttest::ScratchDir();
  }
  // The events follow the fixed arguments in the order given, which is the order in which the
  // window gets them.
  RunResult About(const std::string& effect, std::vector<std::string> events, const std::string& file = "about.png") {
    std::vector<std::string> arguments = {"about", effect, "--output", out + "/" + file};
    arguments.insert(arguments.end(), events.begin(), events.end());
    return RunHost(arguments);
  }
  std::string record;
  std::string out;
};

TEST_F(HostAbout, EveryPluginShowsItsWindowAndItsButtonsOpenTheMakersPages) {
  std::vector<std::string> plugins = BuiltPlugins();
  ASSERT_GE(plugins.size(), 3u);
  for (const std::string& plugin : plugins) {
    // The record is one file for all runs; removing it here leaves one plug-in's lines to compare.
    std::remove(record.c_str());
    // Control 2 closes the window and so has to be clicked last.
    RunResult result = About(plugin, {"--click", "7", "--click", "9", "--click", "10", "--click", "2"});
    ASSERT_EQ(result.status, 0) << plugin << ": " << result.err;
    EXPECT_EQ(result.out,
              "opened https://www.glimmerforge.example/tutorials.php\n"
              "opened https://www.glimmerforge.example/\n"
              "opened https://www.glimmerforge.example/RegServer/updates/quoreliteae/getupdates.php?vers=m1%2E3\n")
        << plugin;
    EXPECT_EQ(ReadText(record),
              "1 [https://www.glimmerforge.example/tutorials.php]\n"
              "1 [https://www.glimmerforge.example/]\n"
              "1 [https://www.glimmerforge.example/RegServer/updates/quoreliteae/getupdates.php?vers=m1%2E3]\n")
        << plugin;
    platform::PngImage shot = hosttest::ReadImage(out + "/about.png");
    // The image is larger than the window's 440 x 346 content: 442 x 370 in all. The points
    // sampled below therefore start 1 pixel from the left and 23 from the top.
    EXPECT_EQ(shot.width, 440 + 2) << plugin;
    EXPECT_EQ(shot.height, 346 + 22 + 2) << plugin;
    // The product picture fills its pane: dark, where the window is light.
    uint32_t picture = windowtest::PixelOf(shot, 1 + 20 + 5, 23 + 16 + 200);
    // Only the red byte is tested here and only the blue byte on the next line, with limits
    // instead of exact colours, so the check holds for each plug-in's own picture.
    EXPECT_LT((picture >> 16) & 0xFF, 0x60) << plugin;
    EXPECT_GT(windowtest::PixelOf(shot, 1 + 10, 23 + 100) & 0xFF, 0xD0) << plugin;
  }
}

// Three ways to close: the events run out, Escape, and the Close button after two keys that do
// nothing.
TEST_F(HostAbout, TheWindowIsWrittenAsItLookedWhenItClosed) {
  for (const std::vector<std::string>& events :
       {std::vector<std::string>{}, {"--key", "esc"}, {"--key", "a", "--key", "return", "--click", "2"}}) {
    // Removes the last round's image, so that finding one proves this run wrote it.
    std::remove((out + "/about.png").c_str());
    RunResult result = About("Glintora", events);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(FileExists(out + "/about.png"));
  }
  // No link was clicked in any round, so the record deleted in SetUp must not have come back.
  EXPECT_FALSE(FileExists(record));
}

// The first two cases close the window with a good event and fail on the next one; even then no
// image may be left. An id of 0 is refused like a word, while 5 is well formed and fails only when
// the window is searched for it.
TEST_F(HostAbout, EventsThatCannotBeDeliveredWriteNothing) {
  const struct {
    std::vector<std::string> events;
    const char* error;
  } cases[] = {
      {{"--click", "2", "--click", "7"}, "quorelite: --click 7: the About window had closed\n"},
      {{"--key", "esc", "--key", "a"}, "quorelite: --key a: the About window had closed\n"},
      {{"--click", "5"}, "quorelite: --click 5: the window \"About Meteorine\" has no control 5\n"},
      {{"--click", "seven"}, "quorelite: bad --click \"seven\": give the id of a control of the About window, such as 2\n"},
      {{"--click", "0"}, "quorelite: bad --click \"0\": give the id of a control of the About window, such as 2\n"},
      {{"--key", "escape please"}, "quorelite: bad --key \"escape please\": give esc, return, tab, space or one character\n"},
  };
  for (const auto& c : cases) {
    RunResult result = About("Meteorine", c.events);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_EQ(result.err, c.error);
    EXPECT_FALSE(FileExists(out + "/about.png")) << c.error;
  }
  RunResult noOutput = RunHost({"about", "Meteorine"});
  EXPECT_EQ(noOutput.status, 2);
  EXPECT_EQ(noOutput.err, "quorelite: about needs --output ABOUT.png\n");
  // For an unknown effect only the status is fixed, not the wording of the error.
  RunResult unknown = RunHost({"about", "Nothing", "--output", out + "/x.png"});
  EXPECT_EQ(unknown.status, 2);
}

}  // namespace
