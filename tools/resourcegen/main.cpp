// resourcegen: draws the pictures that the plug-in bundles carry and writes
// them as uncompressed 24-bit BMP files, one folder per plug-in:
//
//   resourcegen --out DIR --font-regular FILE --font-bold FILE [--preview DIR]
//
// DIR/<Plug-in>/ receives pattern01.bmp, the plug-in's banner and the six
// button images, and its About window (Quorelite.nib, Quorelite400m.pct);
// Lensaura's folder also the three lens-spread shapes. The
// same fonts give the same bytes on every run: nothing depends on the time,
// the machine or a random generator. --preview also writes PNG pictures of
// the results for people to look at.
//
//   resourcegen --installer DIR --font-regular FILE --font-bold FILE
//
// writes the installer's window description main.nib and its pictures into
// DIR (InstallerArt.h).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AboutWindow.h"
#include "Banner.h"
#include "BmpWriter.h"
#include "Font.h"
#include "InstallerArt.h"
#include "Preview.h"
#include "Shapes.h"

namespace {

using namespace resourcegen;

struct Options {
  std::string out;
  std::string regularFont;
  std::string boldFont;
  std::string preview;
  std::string installer;  // the installer's windows and pictures go here instead
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string* target = arg == "--out"            ? &options.out
                          : arg == "--font-regular" ? &options.regularFont
                          : arg == "--font-bold"    ? &options.boldFont
                          : arg == "--preview"      ? &options.preview
                          : arg == "--installer"    ? &options.installer
                                                    : nullptr;
    if (!target) {
      error = "unknown argument " + arg;
      return false;
    }
    if (i + 1 >= argc) {
      error = arg + " needs a value";
      return false;
    }
    *target = argv[++i];
  }
  if ((options.out.empty() && options.installer.empty()) || options.regularFont.empty() || options.boldFont.empty()) {
    error = "--out (or --installer), --font-regular and --font-bold are required";
    return false;
  }
  return true;
}

Picture ToPicture(const Image& image, int originX = 0, int originY = 0) {
  return {image.width(), image.height(), ToRgb8(image, originX, originY)};
}

Picture ToPicture(const Mask& grey) { return {grey.width(), grey.height(), GreyToRgb8(grey)}; }

class Writer {
 public:
  explicit Writer(std::string& error) : error_(error) {}

  bool Bmp(const std::filesystem::path& path, const Picture& picture) {
    return WriteFileBytes(path.string(), EncodeBmp24(picture.width, picture.height, picture.rgb), error_);
  }

 private:
  std::string& error_;
};

bool Generate(const Options& options, const Fonts& fonts, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const Picture pattern = ToPicture(MakeLightTexture());
  const Picture rhomb = ToPicture(MakeRhombGhost());
  const Picture round = ToPicture(MakeRoundGhost());
  const Picture aperture = ToPicture(MakeApertureGhost());
  const Picture about = MakeAboutPicture(fonts);
  Writer write(error);

  for (const PluginFace& face : PluginFaces()) {
    const fs::path dir = fs::path(options.out) / face.name;
    fs::create_directories(dir, ec);
    if (ec) {
      error = "cannot create " + dir.string() + ": " + ec.message();
      return false;
    }
    BannerSet set = MakeBannerSet(face, fonts);
    BannerPictures pictures = {
        ToPicture(set.banner),
        ToPicture(set.aboutUp, kAboutSpot.x, kAboutSpot.y),
        ToPicture(set.aboutDown, kAboutSpot.x, kAboutSpot.y),
        ToPicture(set.helpUp, kHelpSpot.x, kHelpSpot.y),
        ToPicture(set.helpDown, kHelpSpot.x, kHelpSpot.y),
        ToPicture(set.linkUp, kLinkSpot.x, kLinkSpot.y),
        ToPicture(set.linkDown, kLinkSpot.x, kLinkSpot.y),
    };
    bool ok = write.Bmp(dir / "pattern01.bmp", pattern) && write.Bmp(dir / face.bannerFile, pictures.banner) &&
              write.Bmp(dir / "about_up.bmp", pictures.aboutUp) &&
              write.Bmp(dir / "about_down.bmp", pictures.aboutDown) &&
              write.Bmp(dir / "help_up.bmp", pictures.helpUp) && write.Bmp(dir / "help_down.bmp", pictures.helpDown) &&
              write.Bmp(dir / "link_up.bmp", pictures.linkUp) && write.Bmp(dir / "link_down.bmp", pictures.linkDown);
    if (ok) ok = WriteAboutResources(dir.string(), face, about, error);
    if (ok && face.carriesLensShapes)
      ok = write.Bmp(dir / "blickromb.bmp", rhomb) && write.Bmp(dir / "blickround.bmp", round) &&
           write.Bmp(dir / "blick5.bmp", aperture);
    if (!ok) return false;

    if (!options.preview.empty()) {
      fs::create_directories(options.preview, ec);
      if (ec) {
        error = "cannot create " + options.preview + ": " + ec.message();
        return false;
      }
      if (!WritePanelPreview(options.preview, face.name, pictures, error)) return false;
    }
  }
  if (!options.preview.empty() && !WriteShapePreview(options.preview, pattern, rhomb, round, aperture, error))
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "resourcegen: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: resourcegen --out DIR --font-regular FILE --font-bold FILE [--preview DIR]\n"
                 "       resourcegen --installer DIR --font-regular FILE --font-bold FILE\n");
    return 2;
  }
  FontLibrary library;
  std::unique_ptr<Font> regular = library.Open(options.regularFont, error);
  std::unique_ptr<Font> bold = regular ? library.Open(options.boldFont, error) : nullptr;
  if (!regular || !bold) {
    std::fprintf(stderr, "resourcegen: %s\n", error.c_str());
    return 1;
  }
  if (!options.installer.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.installer, ec);
    if (!WriteInstallerResources(options.installer, Fonts{*regular, *bold}, error)) {
      std::fprintf(stderr, "resourcegen: %s\n", error.c_str());
      return 1;
    }
    if (options.out.empty()) return 0;
  }
  if (!Generate(options, Fonts{*regular, *bold}, error)) {
    std::fprintf(stderr, "resourcegen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
