// The face of each plug-in in the Effect Controls panel: the banner and the
// idle and hovered images of its three buttons.
#pragma once

#include <string>
#include <vector>

#include "Font.h"
#include "Image.h"

namespace resourcegen {

// A hot spot of the banner: where its button image is drawn and its size.
struct Spot {
  int x, y, width, height;
};

// The three hot spots, relative to the banner's top-left corner.
constexpr int kBannerWidth = 225;
constexpr int kBannerHeight = 100;
constexpr Spot kLinkSpot = {2, 2, 53, 56};
constexpr Spot kAboutSpot = {2, 58, 46, 40};
constexpr Spot kHelpSpot = {48, 61, 42, 37};

enum class Look { Glow, Highlights, Rays, Glint, Flare };

struct PluginFace {
  std::string name;        // the plug-in's name, shown as the title
  std::string bannerFile;  // the file its global setup loads
  std::string tagline;     // what it makes, under the artwork
  Rgb accent;              // colour of its light and of the lit buttons
  Look look;
  bool carriesLensShapes;  // also carries the lens-spread pictures
};

// The five plug-ins of the family.
const std::vector<PluginFace>& PluginFaces();

struct Fonts {
  const Font& regular;
  const Font& bold;
};

struct BannerSet {
  Image banner;  // with the idle buttons in place, as first drawn
  Image aboutUp, aboutDown;
  Image helpUp, helpDown;
  Image linkUp, linkDown;
};

BannerSet MakeBannerSet(const PluginFace& face, const Fonts& fonts);

}  // namespace resourcegen
