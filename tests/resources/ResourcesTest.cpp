// The bundle pictures that resourcegen draws, read back with the readers
// the plug-ins load them with.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BmpImage.h"
#include "BmpRaster.h"
#include "platform/MemoryManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kPlugins[] = {"Meteorine", "Sheenlace", "Beamcaster", "Glintora", "Lensaura"};

std::string BannerOf(const std::string& plugin) {
  if (plugin == "Meteorine") return "banners_pelluvia.bmp";
  if (plugin == "Sheenlace") return "banners_highlight.bmp";
  if (plugin == "Beamcaster") return "banners_rays.bmp";
  if (plugin == "Glintora") return "banners_blink.bmp";
  return "banners_flare.bmp";
}

struct Expected {
  std::string file;
  int width, height;
};

// What a plug-in's global setup loads, with the size it must have: the
// banner control and the three hot spots of the panel, the 30 x 30 pattern
// and Lensaura's lens-spread shapes.
std::vector<Expected> FilesOf(const std::string& plugin) {
  std::vector<Expected> files = {{"pattern01.bmp", 30, 30},  {BannerOf(plugin), 225, 100},
                                 {"about_up.bmp", 46, 40},   {"about_down.bmp", 46, 40},
                                 {"help_up.bmp", 42, 37},    {"help_down.bmp", 42, 37},
                                 {"link_up.bmp", 53, 56},    {"link_down.bmp", 53, 56}};
  if (plugin == "Lensaura")
    files.insert(files.end(), {{"blickromb.bmp", 100, 100}, {"blickround.bmp", 100, 100}, {"blick5.bmp", 200, 200}});
  return files;
}

fs::path Generated(const std::string& plugin, const std::string& file) {
  return fs::path(QUORELITE_RESOURCES_DIR) / plugin / file;
}

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A colour picture read as the panel reads it; empty on failure.
struct ColourPicture {
  TBmpColor image{};
  explicit ColourPicture(const fs::path& path) { image.Construct(path.c_str()); }
  // The 8-bit value of channel c (0 red, 1 green, 2 blue) at (x, y).
  int At(int x, int y, int c) const { return image.data[(static_cast<size_t>(y) * image.width + x) * 3 + c] >> 8; }
};

struct GreyPicture {
  unsigned char* data = nullptr;
  int width = 0, height = 0;
  explicit GreyPicture(const fs::path& path) { ReadBmpFileGray(path.c_str(), &data, &width, &height); }
  ~GreyPicture() {
    if (data) DisposePtr(reinterpret_cast<Ptr>(data));
  }
  int At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

TEST(Resources, EveryFileReadsBackWithItsSize) {
  for (const char* plugin : kPlugins)
    for (const Expected& e : FilesOf(plugin)) {
      SCOPED_TRACE(std::string(plugin) + "/" + e.file);
      ColourPicture picture(Generated(plugin, e.file));
      ASSERT_NE(picture.image.data, nullptr);
      EXPECT_EQ(picture.image.width, e.width);
      EXPECT_EQ(picture.image.height, e.height);
    }
}

TEST(Resources, GreyPicturesFillTheirRasters) {
  struct Raster {
    const char* plugin;
    const char* file;
    int size;
  };
  for (const Raster& r : {Raster{"Meteorine", "pattern01.bmp", 30}, Raster{"Lensaura", "blickromb.bmp", 100},
                          Raster{"Lensaura", "blickround.bmp", 100}, Raster{"Lensaura", "blick5.bmp", 200}}) {
    SCOPED_TRACE(r.file);
    fs::path path = Generated(r.plugin, r.file);
    GreyPicture grey(path);
    ASSERT_NE(grey.data, nullptr);
    EXPECT_EQ(grey.width, r.size);
    EXPECT_EQ(grey.height, r.size);
    TBmpRaster raster;
    raster.Construct(path.c_str(), r.size, r.size, 1.0f);
    ASSERT_NE(raster.data, nullptr);
    EXPECT_EQ(raster.width, r.size);
  }
}

// The bundle copies are the drawn files themselves.
TEST(Resources, MeteorineBundleCarriesItsFiles) {
  fs::path resources = fs::path(QUORELITE_PLUGINS_DIR) / "Meteorine.plugin" / "Contents" / "Resources";
  for (const Expected& e : FilesOf("Meteorine")) {
    SCOPED_TRACE(e.file);
    ASSERT_TRUE(fs::exists(resources / e.file));
    EXPECT_EQ(Bytes(resources / e.file), Bytes(Generated("Meteorine", e.file)));
  }
  EXPECT_FALSE(fs::exists(resources / "blick5.bmp"));
}

struct ButtonCase {
  const char* up;
  const char* down;
  int x, y;  // where the panel draws the button over the banner
};

const ButtonCase kButtons[] = {
    {"about_up.bmp", "about_down.bmp", 2, 58},
    {"help_up.bmp", "help_down.bmp", 48, 61},
    {"link_up.bmp", "link_down.bmp", 2, 2},
};

// The banner is drawn alone until the pointer first moves over it; then the
// idle buttons are drawn over it. The two must look the same.
TEST(Resources, BannerShowsTheIdleButtonsInPlace) {
  for (const char* plugin : kPlugins) {
    ColourPicture banner(Generated(plugin, BannerOf(plugin)));
    ASSERT_NE(banner.image.data, nullptr);
    for (const ButtonCase& b : kButtons) {
      SCOPED_TRACE(std::string(plugin) + "/" + b.down);
      ColourPicture down(Generated(plugin, b.down));
      ASSERT_NE(down.image.data, nullptr);
      int mismatches = 0;
      for (int y = 0; y < down.image.height; ++y)
        for (int x = 0; x < down.image.width; ++x)
          for (int c = 0; c < 3; ++c) mismatches += down.At(x, y, c) != banner.At(b.x + x, b.y + y, c);
      EXPECT_EQ(mismatches, 0);
    }
  }
}

// Hovering lights a button up: its picture must differ plainly from the
// idle one, and be brighter.
TEST(Resources, HoveredButtonsStandOutFromIdleOnes) {
  for (const char* plugin : kPlugins)
    for (const ButtonCase& b : kButtons) {
      SCOPED_TRACE(std::string(plugin) + "/" + b.up);
      ColourPicture up(Generated(plugin, b.up)), down(Generated(plugin, b.down));
      ASSERT_NE(up.image.data, nullptr);
      ASSERT_NE(down.image.data, nullptr);
      double difference = 0, upLight = 0, downLight = 0;
      int samples = 0;
      for (int y = 0; y < up.image.height; ++y)
        for (int x = 0; x < up.image.width; ++x)
          for (int c = 0; c < 3; ++c) {
            difference += std::abs(up.At(x, y, c) - down.At(x, y, c));
            upLight += up.At(x, y, c);
            downLight += down.At(x, y, c);
            ++samples;
          }
      EXPECT_GT(difference / samples, 15.0);
      EXPECT_GT(upLight, downLight * 1.3);
    }
}

// The lens spread writes nothing for a zero sample, so each shape must be
// exactly black outside; the quadrant shapes have their centre at (0, 0).
TEST(Resources, LensShapesAreBlackOutsideAndLitInside) {
  struct Shape {
    const char* file;
    bool quadrant;
  };
  for (const Shape& s : {Shape{"blickromb.bmp", true}, Shape{"blickround.bmp", true}, Shape{"blick5.bmp", false}}) {
    SCOPED_TRACE(s.file);
    GreyPicture grey(Generated("Lensaura", s.file));
    ASSERT_NE(grey.data, nullptr);
    const int n = grey.width, last = n - 1;
    int lit = 0;
    for (int i = 0; i < n; ++i) {
      lit += grey.At(i, last) + grey.At(last, i);
      if (!s.quadrant) lit += grey.At(i, 0) + grey.At(0, i);
    }
    EXPECT_EQ(lit, 0) << "the edge of the picture must be outside the shape";
    int centre = s.quadrant ? grey.At(0, 0) : grey.At(n / 2, n / 2);
    EXPECT_GT(centre, 80);
  }
}

// The texture multiplies light: bright on the whole, but not flat.
TEST(Resources, LightTextureIsBrightAndUneven) {
  GreyPicture grey(Generated("Meteorine", "pattern01.bmp"));
  ASSERT_NE(grey.data, nullptr);
  double sum = 0, squares = 0;
  for (int y = 0; y < grey.height; ++y)
    for (int x = 0; x < grey.width; ++x) {
      sum += grey.At(x, y);
      squares += grey.At(x, y) * grey.At(x, y);
    }
  const double count = grey.width * grey.height, mean = sum / count;
  EXPECT_GT(mean, 128.0);
  EXPECT_GT(std::sqrt(squares / count - mean * mean), 12.0);
}

TEST(Resources, EveryPlugInCarriesTheSamePattern) {
  for (const char* plugin : kPlugins)
    EXPECT_EQ(Bytes(Generated(plugin, "pattern01.bmp")), Bytes(Generated("Meteorine", "pattern01.bmp"))) << plugin;
}

int RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second run draws every file again with the same bytes.
TEST(Resources, GeneratorIsDeterministic) {
  const fs::path again = fs::path(QUORELITE_TEST_SCRATCH) / "again";
  fs::remove_all(again);
  ASSERT_EQ(RunTool({QUORELITE_RESOURCEGEN, "--out", again.string(), "--font-regular", QUORELITE_FONT_REGULAR,
                 "--font-bold", QUORELITE_FONT_BOLD}),
            0);
  for (const char* plugin : kPlugins)
    for (const Expected& e : FilesOf(plugin)) {
      SCOPED_TRACE(std::string(plugin) + "/" + e.file);
      std::vector<char> bytes = Bytes(again / plugin / e.file);
      ASSERT_FALSE(bytes.empty());
      EXPECT_TRUE(bytes == Bytes(Generated(plugin, e.file)));
    }
}

TEST(Resources, GeneratorRefusesBadArguments) {
  EXPECT_EQ(RunTool({QUORELITE_RESOURCEGEN, "--out"}), 2);
  EXPECT_EQ(RunTool({QUORELITE_RESOURCEGEN, "--bogus", "x"}), 2);
  const fs::path out = fs::path(QUORELITE_TEST_SCRATCH) / "no-font";
  EXPECT_EQ(RunTool({QUORELITE_RESOURCEGEN, "--out", out.string(), "--font-regular", "/nonexistent/font.ttf",
                 "--font-bold", QUORELITE_FONT_BOLD}),
            1);
  EXPECT_FALSE(fs::exists(out / "Meteorine" / "pattern01.bmp"));
}

}  // namespace
