// The installer as its users run it: the program itself with a script, into
// a volumes root holding a fake host folder, and every file that lands
// checked against the bundle's payload.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "VolumesFixture.h"
#include "platform/PngImage.h"

namespace fs = std::filesystem;

namespace {

class EndToEndTest : public VolumesFixture {
 protected:
  void SetUp() override {
    VolumesFixture::SetUp();
    build_ = std::getenv("QUORELITE_BUILD_DIR");
    app_ = build_ / "QuoreliteSetup.app";
    work_ = root_.parent_path() / (root_.filename().string() + "-work");
    fs::create_directories(work_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    VolumesFixture::TearDown();
  }

  // Runs the installer with the script; its exit status, and what it wrote
  // to standard error in errors_.
  int Run(const std::string& script) {
    Write(work_ / "script.txt", script);
    std::string command = "'" + (app_ / "Contents" / "Linux" / "QuoreliteSetup").string() + "' --script '" +
                          (work_ / "script.txt").string() + "' 2> '" + (work_ / "errors.txt").string() + "'";
    int status = std::system(command.c_str());
    errors_ = Read(work_ / "errors.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Every file under a folder by its relative path, with its bytes and mode.
  static std::map<std::string, std::pair<std::string, fs::perms>> Files(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, fs::perms>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), folder).string()] = {Read(entry.path()), entry.status().permissions()};
    return files;
  }

  fs::path build_, app_, work_;
  std::string errors_;
};

TEST_F(EndToEndTest, AScriptedInstallFindsTheHostAndCopiesEveryFile) {
  fs::path effects = Volume("Macintosh HD") / "Applications" / "Adobe After Effects CS3" / "Plug-Ins" / "Effects";
  fs::create_directories(effects);
  Write(effects / "Other Effect.plugin" / "Contents" / "Info.plist", "someone else's");
  Volume("Backup", "locked = hardware\n");
  std::string shots = work_.string();
  ASSERT_EQ(0, Run("snapshot " + shots + "/1.png\n"
                   "next\n"
                   "snapshot " + shots + "/2.png\n"
                   "next\n"
                   "snapshot " + shots + "/question.png\n"
                   "yes\n"
                   "snapshot " + shots + "/3.png\n"
                   "click 1306\n"
                   "next\n"
                   "snapshot " + shots + "/found.png\n"
                   "yes\n"
                   "snapshot " + shots + "/4.png\n"
                   "next\n"
                   "snapshot " + shots + "/6.png\n"
                   "click 8\n"))
      << errors_;
  EXPECT_EQ("", errors_);
  auto payload = Files(app_ / "Contents" / "Resources" / "Quorelite");
  auto landed = Files(effects / "Quorelite");
  ASSERT_FALSE(payload.empty());
  EXPECT_EQ(payload.size(), landed.size());
  for (const auto& [path, file] : payload) {
    auto found = landed.find(path);
    ASSERT_NE(found, landed.end()) << path;
    EXPECT_TRUE(found->second.first == file.first) << path;
    EXPECT_EQ(file.second, found->second.second) << path;
  }
  EXPECT_EQ("someone else's", Read(effects / "Other Effect.plugin" / "Contents" / "Info.plist"));
  for (const char* shot : {"1", "2", "question", "3", "found", "4", "6"}) {
    platform::PngImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shots + "/" + shot + ".png", image, error)) << shot << ": " << error;
    EXPECT_EQ(std::string(shot) == "question" || std::string(shot) == "found" ? 462 : 652, image.width) << shot;
  }
}

TEST_F(EndToEndTest, AFolderOfTheUsersChoosingTakesThePlugIns) {
  Volume("Disk");
  fs::path chosen = work_ / "My Plug-ins";
  fs::create_directories(chosen);
  ASSERT_EQ(0, Run("next\nnext\nyes\nnext\nclick 1506\nchoose " + chosen.string() + "\nnext\nclose\n")) << errors_;
  // Nothing found on the volume: the message says so, then the folder chosen takes the copy.
  EXPECT_NE(std::string::npos, errors_.find("Could not locate alternate plug-ins folders")) << errors_;
  EXPECT_TRUE(fs::exists(chosen / "Quorelite" / "Meteorine.plugin" / "Contents" / "Info.plist"));
}

TEST_F(EndToEndTest, AScriptThatDoesNotReadOrCannotBeFollowedIsReported) {
  EXPECT_EQ(2, Run("next\nfly away\n"));
  EXPECT_NE(std::string::npos, errors_.find("line 2: unknown action \"fly\"")) << errors_;
  Volume("Disk");
  EXPECT_EQ(3, Run("yes\n"));  // no question is asked on the first panel
  EXPECT_NE(std::string::npos, errors_.find("yes")) << errors_;
}

}  // namespace
