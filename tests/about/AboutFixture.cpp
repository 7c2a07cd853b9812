/*
 * Builds the plug-in bundle on disk that the tests open windows from, and brackets each test with
 * a clean platform state. SetUp empties the recorded alerts, events, addresses and bundles, then
 * counts the live windows, ports and images; TearDown compares those counts again, so a test that
 * leaks one fails. MakeBundle is left to the test, because some need a missing bundle. Recorded
 * reads the file that SetUp deleted, so it holds one test's lines.
 */
#include "AboutFixture.h"

#include <cstdlib>

#include "About.h"
#include "BundlePaths.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/CoreGraphics.h"
#include "platform/Dialogs.h"
#include "platform/LaunchServices.h"
#include "platform/MacWindows.h"

namespace fs = std::filesystem;

namespace abouttest {

const char* const kAboutNib = R"(nib 1
window About
  title "About the tests"
  size 320 200
  control user-pane QrLt 4
    frame 10 10 100 80
  control static-text QrLt 8
    frame 200 10 100 20
  control push-button QrLt 7
    frame 10 160 70 24
    title "Tutorials"
  control push-button QrLt 9
    frame 90 160 70 24
    title "Home"
  control push-button QrLt 10
    frame 170 160 70 24
    title "Update"
    hidden
  control push-button QrLt 2
    frame 250 160 60 24
    title "Close"
end
)";

void WritePicture(const fs::path& path, int width, int height, uint32_t rgb) {
  platform::PngImage png;
  png.width = width;
  png.height = height;
  png.hasAlpha = false;
  // Four samples for each pixel, the last one opaque: 0x3060C0 becomes 0x30, 0x60, 0xC0, 255.
  for (int i = 0; i < width * height; ++i)
    png.samples.insert(png.samples.end(), {static_cast<uint16_t>(rgb >> 16), static_cast<uint16_t>((rgb >> 8) & 255),
                                           static_cast<uint16_t>(rgb & 255), 255});
  fs::create_directories(path.parent_path());
  std::string error;
  // A failed ASSERT returns from this helper alone; the caller runs on.
  ASSERT_TRUE(platform::WritePng(path.string(), png, error)) << error;
}

void AboutTest::SetUp() {
  platform::SetAlertEcho(false);
  platform::ClearRecordedAlerts();
  platform::UnregisterAllBundles();
  platform::ClearEventQueue();
  platform::ClearUndeliveredEvents();
  platform::ClearOpenedURLs();
  widgetBundle = nullptr;
  const char* record = std::getenv("QUORELITE_URL_RECORD");
  ASSERT_NE(record, nullptr);
  fs::remove(record);
  windows = platform::LiveWindowCount();
  ports = platform::LivePortCount();
  // AboutImg outlives a window and may still hold an earlier test's picture, which would be
  // counted here and gone by TearDown.
  AboutImg->ReleasePicts();
  images = platform::LiveImageCount();
}

void AboutTest::TearDown() {
  // An observer can capture the test object, so it must not outlive it.
  platform::SetWindowCloseObserver({});
  platform::ClearEventQueue();
  EXPECT_EQ(platform::ModalLoopDepth(), 0);
  EXPECT_EQ(platform::LiveWindowCount(), windows);
  AboutImg->ReleasePicts();
  EXPECT_EQ(platform::LiveImageCount(), images);
  EXPECT_EQ(platform::LivePortCount(), ports);
  platform::UnregisterAllBundles();
  widgetBundle = nullptr;
}

void AboutTest::MakeBundle(const std::string& scratch, const std::string& folder) {
  bundle = ScratchFolder(scratch) / folder / "Meteorine.plugin";
  fs::create_directories(Resources());
  std::string nib = kAboutNib;
  WriteFile(Resources() / "Quorelite.nib", std::vector<uint8_t>(nib.begin(), nib.end()));
  WritePicture(Resources() / "Quorelite400m.pct", kPictureWidth, kPictureHeight, kPictureColour);
  // The identifier is built first, since the bundle is registered under it.
  BuildIdentifier();
  platform::RegisterBundle(_COMIDENTIFY, bundle.c_str());
}

std::string AboutTest::Recorded() const { return ReadText(std::getenv("QUORELITE_URL_RECORD")); }

}  // namespace abouttest
