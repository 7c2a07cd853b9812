// The help page the build lays out beside the bundles: a section for each
// effect, the anchors the plug-ins and the page itself link to, and every
// picture it shows, rendered for each plug-in the build has.
#include <gtest/gtest.h>

#include <dirent.h>

#include <regex>
#include <set>

#include "HostTestSupport.h"
#include "TestFiles.h"

namespace {

std::string Doc() { return hosttest::PluginsDir() + "/QuoreliteDoc/"; }

TEST(HelpPage, ExplainsEveryEffectPresetsAndInstalling) {
  std::string page = ReadText(Doc() + "quorelitedoc.html");
  ASSERT_FALSE(page.empty()) << "no help page in " << Doc();
  std::set<std::string> ids;
  std::regex id("id=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator(); ++it)
    ids.insert((*it)[1]);
  // ShowHelp(2) opens the page at "#install".
  for (const char* section : {"install", "presets", "panel", "meteorine", "sheenlace", "beamcaster", "glintora",
                              "lensaura", "about"})
    EXPECT_TRUE(ids.count(section)) << section;
  std::regex link("href=\"#([^\"]+)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(ids.count((*it)[1])) << "a link to #" << (*it)[1] << " leads nowhere";
  EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder of the page's template is left";
}

TEST(HelpPage, ShowsAPictureOfEveryBuiltPlugin) {
  std::string page = ReadText(Doc() + "quorelitedoc.html");
  std::regex image("<img src=\"([^\"]+)\"");
  std::set<std::string> shown;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), image); it != std::sregex_iterator(); ++it) {
    std::string file = (*it)[1];
    shown.insert(file);
    platform::PngImage picture = hosttest::ReadImage(Doc() + file);
    EXPECT_GT(picture.width, 100) << file;
  }
  DIR* dir = opendir(hosttest::PluginsDir().c_str());
  ASSERT_NE(dir, nullptr);
  int plugins = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() <= 7 || name.compare(name.size() - 7, 7, ".plugin") != 0) continue;
    ++plugins;
    std::string lower = name.substr(0, name.size() - 7);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(shown.count(lower + ".png")) << "no picture of " << name;
  }
  closedir(dir);
  EXPECT_GE(plugins, 3);
  EXPECT_TRUE(shown.count("panel.png"));
}

}  // namespace
