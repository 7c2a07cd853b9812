// Pictures for people to judge the resources by: each banner as the panel
// shows it, idle and with the pointer over each button, and the grey
// pictures as the renderers use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resourcegen {

// 8-bit R, G, B pixels, rows from the top: what a written file holds.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

struct BannerPictures {
  Picture banner, aboutUp, aboutDown, helpUp, helpDown, linkUp, linkDown;
};

// Writes <dir>/<name>-panel.png: the banner drawn as the panel draws it, idle
// and then with the pointer over About, Help and the link, enlarged three
// times; <name>-panel-1x.png the same at its own size.
bool WritePanelPreview(const std::string& dir, const std::string& name, const BannerPictures& pictures,
                       std::string& error);

// Writes <dir>/pattern01-tiled.png (the texture tiled 3 x 3, enlarged) and
// <dir>/lens-shapes.png (the quadrant shapes mirrored whole, and the
// aperture shape), each on black.
bool WriteShapePreview(const std::string& dir, const Picture& pattern, const Picture& rhomb, const Picture& round,
                       const Picture& aperture, std::string& error);

}  // namespace resourcegen
