// The search for the host's plug-ins folder, walked on the calling thread:
// candidates by the ends of their names, the folders never entered, the
// versions excluded by a "No", a host folder without its Effects folder,
// Stop at a chosen folder, and the destination the choose-folder dialog
// trims.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine.h"
#include "VolumesFixture.h"

namespace fs = std::filesystem;

namespace {

// The names the hook received, in the order of the walk. It sits at file level because the hook is
// a plain function pointer and cannot carry a test object.
std::vector<std::string> gVisited;
std::string gStopAt;

void RecordVisit(const char* name) {
  gVisited.push_back(name);
  // The name is stored before the flag is set, so the folder where Stop came is the last one in
  // gVisited. An empty gStopAt never stops the walk.
  if (!gStopAt.empty() && gStopAt == name) _BreakFinding = -1;  // as the Stop button does
}

class SearchTest : public VolumesFixture {
 protected:
  void SetUp() override {
    VolumesFixture::SetUp();
    _BreakFinding = 0;
    // These globals outlive a test. A "No" left over from an earlier one would hide the very
    // version the next test expects.
    _NoCS4 = _NoCS3 = _NoCS2 = 0;
    _FoundFolder = nullptr;
    std::strcpy(_Path, "/");
    _HDDSelected = 0;
    _TaskMail.Clear();
    gVisited.clear();
    gStopAt.clear();
    _FindVisitHook = RecordVisit;
    disk_ = Volume("Disk");
  }
  void TearDown() override {
    // The hook is process-wide, so it is taken down here; otherwise walks in other suites would
    // still record into this one.
    _FindVisitHook = nullptr;
    VolumesFixture::TearDown();
  }

  // A host installation: the folder, its "Plug-Ins" and, unless told not
  // to, the "Plug-ins/Effects" folder inside.
  fs::path Host(const fs::path& folder, bool withEffects = true) {
    fs::create_directories(folder / "Plug-Ins");
    if (withEffects) fs::create_directories(folder / "Plug-Ins" / "Effects");
    return folder;
  }

  // Searches the first volume as the task does and returns the last status.
  std::string Search() {
    // Clears a version or a stop left by an earlier search, so one test can search repeatedly. A
    // test that needs a flag set before the start has to call FindFolderTask itself. The _NoCS
    // flags are deliberately left as they are.
    _BreakFinding = 0;
    // A find, an empty result and a stop all return noErr. The outcome is read from _BreakFinding:
    // 0 for nothing, -1 for stopped, otherwise the version's digit, such as 3 for CS3.
    EXPECT_EQ(noErr, FindFolder(1));
    std::string text;
    _TaskMail.TakeText(text);
    return text;
  }

  fs::path disk_;
};

TEST_F(SearchTest, AFolderEndingInAHostVersionWithPlugInsIsFoundAndItsEffectsFolderIsTheDestination) {
  Host(disk_ / "Applications" / "Adobe After Effects CS3");
  EXPECT_EQ("After Effects Plug-in's folder has been successfully located", Search());
  EXPECT_EQ(3, _BreakFinding);
  ASSERT_NE(nullptr, _FoundFolder);
  std::string effects = (disk_ / "Applications" / "Adobe After Effects CS3" / "Plug-Ins" / "Effects").string();
  EXPECT_EQ(effects, PathOf(*_FoundFolder));
  EXPECT_EQ(effects, _Path);
  EXPECT_TRUE(_TaskMail.TakeEnableBack());
}

TEST_F(SearchTest, TheNameMustEndInTheVersionWhateverItsLetterCase) {
  struct Case {
    const char* folder;
    signed char found;
  };
  const Case cases[] = {
      {"After Effects CS4 Backup", 0},
      {"my after effects cs4", 4},
      {"AFTER EFFECTS CS2", 2},
      {"After Effects CS5", 0},
      {"After Effects CS4 After Effects CS4", 0},  // its first occurrence does not reach the end
  };
  for (const Case& c : cases) {
    // Each row starts with an empty volume, so a host made for an earlier row cannot be found in
    // its place.
    fs::remove_all(disk_);
    fs::create_directories(disk_);
    Host(disk_ / c.folder);
    _FoundFolder = nullptr;
    Search();
    EXPECT_EQ(c.found, _BreakFinding) << c.folder;
  }
}

TEST_F(SearchTest, DotFoldersAndApplicationBundlesAreNeverEntered) {
  Host(disk_ / ".hidden" / "After Effects CS4");
  Host(disk_ / "Tools.app" / "After Effects CS4");
  Host(disk_ / "Helper.APP.d" / "After Effects CS4");
  fs::create_directories(disk_ / "Library" / "Caches");
  EXPECT_EQ("Finding is completed", Search());
  EXPECT_EQ(0, _BreakFinding);
  EXPECT_EQ(nullptr, _FoundFolder);
  // The hook is told of a skipped folder too, but nothing inside it: "After Effects CS4" is
  // missing from the list. "Helper.APP.d" shows that ".app" counts in any letter case and not just
  // at the end of the name.
  EXPECT_EQ(std::vector<std::string>({".hidden", "Helper.APP.d", "Library", "Caches", "Tools.app"}), gVisited);
}

TEST_F(SearchTest, ANoExcludesThatVersionAndTheNextSearchFindsTheOther) {
  Host(disk_ / "A" / "After Effects CS4");
  Host(disk_ / "B" / "After Effects CS3");
  Search();
  EXPECT_EQ(4, _BreakFinding);
  // Search() keeps this flag, so the second walk passes over A's CS4 and goes on to B's CS3. With
  // both versions excluded, the third finds nothing.
  _NoCS4 = 1;
  Search();
  EXPECT_EQ(3, _BreakFinding);
  EXPECT_EQ((disk_ / "B" / "After Effects CS3" / "Plug-Ins" / "Effects").string(), _Path);
  _NoCS3 = 1;
  EXPECT_EQ("Finding is completed", Search());
  EXPECT_EQ(0, _BreakFinding);
}

TEST_F(SearchTest, AHostFolderWithoutPlugInsOrWithoutItsEffectsFolderIsNoInstallation) {
  fs::create_directories(disk_ / "A" / "After Effects CS4" / "Presets");
  Host(disk_ / "B" / "After Effects CS4", false);
  // Whatever the destination was stays.
  fs::create_directories(disk_ / "Chosen");
  _aFoundFolder = Ref(disk_ / "Chosen");
  // _FoundFolder points into the shared _aFoundFolder, so a rejected candidate must change neither
  // the pointer nor the folder it refers to.
  _FoundFolder = &_aFoundFolder;
  EXPECT_EQ("Finding is completed", Search());
  EXPECT_EQ(0, _BreakFinding);
  ASSERT_NE(nullptr, _FoundFolder);
  EXPECT_EQ((disk_ / "Chosen").string(), PathOf(*_FoundFolder));

  // A real installation further on is still found.
  Host(disk_ / "C" / "After Effects CS3");
  Search();
  EXPECT_EQ(3, _BreakFinding);
}

TEST_F(SearchTest, StopAtAChosenFolderEndsTheWalkThere) {
  for (const char* folder : {"a", "b", "c", "d"}) fs::create_directories(disk_ / folder / "inner");
  Host(disk_ / "e" / "After Effects CS4");
  gStopAt = "b";
  EXPECT_EQ("Finding has been stopped", Search());
  EXPECT_EQ(-1, _BreakFinding);
  // The walk goes depth first: "inner" of "a" comes before "b". The stop is noticed before "b" is
  // entered, so its own "inner" is absent, as are "c", "d" and the host under "e".
  EXPECT_EQ(std::vector<std::string>({"a", "inner", "b"}), gVisited);
  EXPECT_EQ(nullptr, _FoundFolder);
}

TEST_F(SearchTest, AStopBeforeTheTaskRunsIsNotLost) {
  Host(disk_ / "After Effects CS4");
  _BreakFinding = -1;  // clicked between the task's creation and its start
  // Called directly because Search() would reset the flag to 0. The task must not clear it at its
  // start either, or the click would be lost.
  EXPECT_EQ(noErr, FindFolderTask(nullptr));
  std::string text;
  ASSERT_TRUE(_TaskMail.TakeText(text));
  EXPECT_EQ("Finding has been stopped", text);
  EXPECT_TRUE(gVisited.empty());
}

TEST_F(SearchTest, AVolumeThatIsGoneEndsTheSearchWithItsError) {
  _HDDSelected = 5;
  EXPECT_EQ(nsvErr, FindFolderTask(nullptr));
  std::string text;
  // No status text is posted for this failure, so the task's result is the sole sign of it.
  EXPECT_FALSE(_TaskMail.TakeText(text));
}

TEST_F(SearchTest, TheChosenFolderLosesTheTrailingPayloadFolderOnlyAtAWholeName) {
  fs::create_directories(disk_ / "x" / "Plugins");
  fs::create_directories(disk_ / "x" / "MyPlugins");
  fs::create_directories(disk_ / "Plugins");
  struct Case {
    const char* store;
    fs::path chosen;
    fs::path destination;
  };
  // The stored name is compared with the path's end regardless of letter case, and a match must
  // begin right after a slash. "MyPlugins" ends in "Plugins" but has "y" before it, so it stays
  // whole. "x/Plugins" takes off two folders, and an empty name takes off nothing.
  const Case cases[] = {
      {"Plugins", disk_ / "x" / "Plugins", disk_ / "x"},
      {"plugins", disk_ / "x" / "Plugins", disk_ / "x"},
      {"Plugins", disk_ / "x" / "MyPlugins", disk_ / "x" / "MyPlugins"},
      {"", disk_ / "x" / "Plugins", disk_ / "x" / "Plugins"},
      {"Plugins", disk_ / "Plugins", disk_},
      {"x/Plugins", disk_ / "x" / "Plugins", disk_},
  };
  char saved[sizeof _StoreFolder];
  // The tests in this process share _StoreFolder, so its whole buffer is kept and put back after
  // the loop. The loop checks with EXPECT, which does not leave the function, so a failing row
  // still reaches the restore.
  std::memcpy(saved, _StoreFolder, sizeof saved);
  for (const Case& c : cases) {
    std::snprintf(_StoreFolder, sizeof _StoreFolder, "%s", c.store);
    _aFoundFolder = Ref(c.chosen);
    _FoundFolder = &_aFoundFolder;
    CheckSubFolderInPath();
    EXPECT_EQ(c.destination.string(), PathOf(*_FoundFolder)) << c.store << " " << c.chosen;
  }
  std::memcpy(_StoreFolder, saved, sizeof saved);
}

}  // namespace
