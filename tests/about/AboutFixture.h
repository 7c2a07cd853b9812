// A plug-in bundle in the build tree for the About window's tests: the
// window description with the About window's controls and a product
// picture of one colour, found through the plug-in's own identifier.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/CarbonEvents.h"
#include "platform/PngImage.h"

namespace abouttest {

// The About window of the tests: picture pane 4 at (10, 10), 100 x 80
// before the picture resizes it; buttons 2, 7, 9 and 10 (10 hidden, as the
// window must show it anyway); the version label 8.
extern const char* const kAboutNib;
constexpr int kPaneLeft = 10, kPaneTop = 10;
constexpr uint32_t kPictureColour = 0x3060C0;
constexpr int kPictureWidth = 60, kPictureHeight = 40;

// A picture of width x height in one colour, as a "pct" file.
void WritePicture(const std::filesystem::path& path, int width, int height, uint32_t rgb);

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // <scratch>/<folder>/Meteorine.plugin, registered under the plug-in's
  // identifier.
  void MakeBundle(const std::string& scratch = "about", const std::string& folder = "Plug ins");
  std::filesystem::path Resources() const { return bundle / "Contents" / "Resources"; }
  // The lines the recording opener wrote since the test began.
  std::string Recorded() const;

  std::filesystem::path bundle;
  long windows = 0;
  long images = 0;
  long ports = 0;
};

}  // namespace abouttest
