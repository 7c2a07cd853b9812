// contactsheet: tiles in a grid, and with labels a lettered strip under each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngImage.h"

namespace {

namespace fs = std::filesystem;

std::string Scratch() {
  fs::path dir = fs::path(std::getenv("QUORELITE_BUILD_DIR") ? std::getenv("QUORELITE_BUILD_DIR") : ".") /
                 "test-scratch" / "contactsheet";
  fs::create_directories(dir);
  return dir.string();
}

// A frame of one flat colour, opaque.
std::string Frame(const std::string& dir, const std::string& name, int grey) {
  platform::PngImage image;
  image.width = 40;
  image.height = 20;
  image.bitDepth = 8;
  image.hasAlpha = true;
  image.samples.assign(40 * 20 * 4, static_cast<uint16_t>(grey));
  for (size_t i = 3; i < image.samples.size(); i += 4) image.samples[i] = 255;
  std::string path = dir + "/" + name + ".png", error;
  EXPECT_TRUE(platform::WritePng(path, image, error)) << error;
  return path;
}

platform::PngImage Sheet(const std::vector<std::string>& arguments) {
  std::string command = QUORELITE_CONTACTSHEET;
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  platform::PngImage sheet;
  std::string error;
  EXPECT_TRUE(platform::ReadPng(arguments[arguments[0] == "--labels" ? 1 : 0], sheet, error)) << error;
  return sheet;
}

// Lettering is lighter than the backdrop (24) in the strip below a tile.
int LitInStrip(const platform::PngImage& sheet, int left, int top, int width, int height) {
  int lit = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) lit += sheet.samples[(static_cast<size_t>(y) * sheet.width + x) * 4] > 100;
  return lit;
}

TEST(ContactSheet, LabelsFromTheCommandLineOrTheFileNames) {
  const std::string dir = Scratch();
  const std::string a = Frame(dir, "first", 60), b = Frame(dir, "second", 120), c = Frame(dir, "third", 180);
  // 3 tiles of 80 x 40 in 2 columns, 4 pixels apart.
  platform::PngImage plain = Sheet({dir + "/plain.png", "2", "80", a, b, c});
  EXPECT_EQ(plain.width, 2 * 84 + 4);
  EXPECT_EQ(plain.height, 2 * 44 + 4);

  platform::PngImage named = Sheet({"--labels", dir + "/named.png", "2", "80", a, b, c});
  EXPECT_EQ(named.width, plain.width);
  EXPECT_EQ(named.height, 2 * (40 + 20 + 4) + 4);
  // The tiles are those of the plain sheet; a strip of lettering lies below each.
  EXPECT_EQ(named.samples[(static_cast<size_t>(10) * named.width + 10) * 4], 60);
  for (int tile = 0; tile < 3; ++tile) {
    const int left = 4 + (tile % 2) * 84, top = 4 + (tile / 2) * 64;
    EXPECT_GT(LitInStrip(named, left, top + 40, 80, 20), 10) << tile;
  }

  // --label names one frame; without --labels the others stay blank.
  platform::PngImage one = Sheet({dir + "/one.png", "3", "80", a, "--label", "Cross 2", b, c});
  EXPECT_EQ(one.height, 40 + 20 + 8);
  EXPECT_EQ(LitInStrip(one, 4, 44, 80, 20), 0);
  EXPECT_GT(LitInStrip(one, 88, 44, 80, 20), 10);
  EXPECT_EQ(LitInStrip(one, 172, 44, 80, 20), 0);
  // A label longer than its tile stays inside it.
  platform::PngImage longer =
      Sheet({dir + "/long.png", "2", "80", "--label", "a label far too long for a tile of eighty pixels", a, b});
  EXPECT_EQ(LitInStrip(longer, 84, 44, 4, 20), 0);
}

}  // namespace
