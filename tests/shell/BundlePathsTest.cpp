/*
 * Checks the global path strings that GetPaths derives from the place of the registered bundle:
 * the folder around it, its resources, the preset file and the help folder. Tests register a
 * bundle path, call GetPaths and then compare the globals, in that order. The strings outlast a
 * test and the fixture doesn't reset them, so a check means little unless the test has called
 * GetPaths itself or set the string first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BundlePaths.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIdentifier = "com.adobe.Glimmerforge.Meteorine";

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::ClearRecordedAlerts();
    platform::UnregisterAllBundles();
  }
  void TearDown() override { platform::UnregisterAllBundles(); }
};

TEST_F(Paths, BundleFoldersFollowTheBundle) {
  fs::path root = ScratchFolder("paths") / "Plug-ins";
  platform::RegisterBundle(kIdentifier, (root / "Meteorine.plugin").c_str());
  GetPaths();
  std::string r = root.string();
  EXPECT_EQ(std::string(_COMIDENTIFY), kIdentifier);
  EXPECT_EQ(std::string(FullPath), r + "/Meteorine.plugin");
  EXPECT_EQ(std::string(BMPPaths), r + "/Meteorine.plugin/Contents/Resources/");
  EXPECT_EQ(std::string(PluginPath), r + "/");
  EXPECT_EQ(std::string(PlugDefDir), r + "/");
  EXPECT_EQ(std::string(PresetDir), r + "/Pelluvia/");
  EXPECT_EQ(std::string(PresetFile), r + "/Pelluvia/Pelluvia.prs");
  EXPECT_EQ(std::string(HelpPath), r + "/QuoreliteDoc/");
  EXPECT_TRUE(platform::RecordedAlerts().empty());
}

TEST_F(Paths, SpacesAreEncodedInTheHelpPathAlone) {
  fs::path root = ScratchFolder("paths spaced") / "Plug ins";
  platform::RegisterBundle(kIdentifier, (root / "Meteorine.plugin").c_str());
  GetPaths();
  EXPECT_EQ(std::string(PluginPath), root.string() + "/");
  std::string encoded = root.string();
  // Searches from the start after every replacement; the loop ends because "%20" contains no
  // blank.
  for (size_t at; (at = encoded.find(' ')) != std::string::npos;) encoded.replace(at, 1, "%20");
  EXPECT_EQ(std::string(HelpPath), encoded + "/QuoreliteDoc/");
}

TEST_F(Paths, URLEncode2ReplacesEveryBlank) {
  // The result is a new array that belongs to the caller, even when nothing had to be encoded, so
  // the smart pointer must be the char[] form.
  std::unique_ptr<char[]> encoded(URLEncode2("/Volumes/My Disk/Plug ins/"));
  EXPECT_STREQ(encoded.get(), "/Volumes/My%20Disk/Plug%20ins/");
  std::unique_ptr<char[]> same(URLEncode2("/plain/"));
  EXPECT_STREQ(same.get(), "/plain/");
}

TEST_F(Paths, ABundleOfAnyNameFindsTheFolderThatHoldsIt) {
  // The folder is found from the path's last separator, not from the bundle's name. A slash at the
  // very end doesn't count as that separator, and a bare name gives an empty folder, so the preset
  // path becomes relative.
  const struct {
    const char* bundle;
    const char* folder;
  } cases[] = {{"/Plug-ins/Meteor.plugin", "/Plug-ins/"},
               {"/Plug-ins/Meteorine copy.plugin", "/Plug-ins/"},
               {"/Plug-ins/Meteorine.plugin/", "/Plug-ins/"},
               {"/Meteorine.plugin", "/"},
               {"Meteorine.plugin", ""}};
  for (const auto& c : cases) {
    platform::RegisterBundle(kIdentifier, c.bundle);
    GetPaths();
    EXPECT_EQ(std::string(PluginPath), c.folder) << c.bundle;
    EXPECT_EQ(std::string(PresetFile), std::string(c.folder) + "Pelluvia/Pelluvia.prs") << c.bundle;
    platform::UnregisterAllBundles();
  }
}

TEST_F(Paths, AMissingBundleShowsOneMessageAndKeepsThePaths) {
  platform::RegisterBundle(kIdentifier, "/Plug-ins/Meteorine.plugin");
  GetPaths();
  // With the bundle gone, the second call must keep the strings of the first but still reset
  // widgetBundle to null.
  platform::UnregisterAllBundles();
  GetPaths();
  auto alerts = platform::RecordedAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, "CFBundleGetBundleWithIdentifier=NULL");
  EXPECT_STREQ(PluginPath, "/Plug-ins/");
  EXPECT_EQ(widgetBundle, nullptr);
}

TEST_F(Paths, AnOverlongBundlePathIsCutAndReported) {
  std::string deep = "/" + std::string(1100, 'd') + "/Meteorine.plugin";
  platform::RegisterBundle(kIdentifier, deep.c_str());
  // Empties what an earlier test may have left, so the call starts without an old path.
  FullPath[0] = 0;
  GetPaths();
  auto alerts = platform::RecordedAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, "Error convert bundle to FS Path!");
  // A length below the array's size means that the terminating zero still fits.
  EXPECT_LT(std::strlen(BMPPaths), sizeof BMPPaths);
  EXPECT_LT(std::strlen(HelpPath), sizeof HelpPath);
}

TEST_F(Paths, LoadPictureCharNeedsTheBundleAndTheFile) {
  // Other tests may have left the bundle set. The three failures then come in turn: no bundle, a
  // bundle without the file, and a file whose three bytes are no picture.
  widgetBundle = nullptr;
  EXPECT_EQ(LoadPictureChar("Quorelite400m"), nullptr);
  fs::path root = ScratchFolder("pictures");
  platform::RegisterBundle(kIdentifier, (root / "Meteorine.plugin").c_str());
  GetPaths();
  EXPECT_EQ(LoadPictureChar("Quorelite400m"), nullptr);
  WriteFile(root / "Meteorine.plugin/Contents/Resources/broken", {1, 2, 3});
  EXPECT_EQ(LoadPictureChar("broken"), nullptr);
  auto lines = LogLines();
  EXPECT_EQ(lines.back(), "FAIL CGImageSourceCreateImageAtIndex");
}

}  // namespace
