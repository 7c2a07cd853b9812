// The About window of each plug-in: the product picture "Quorelite400m"
// that its picture pane shows, and the window's layout (the nib
// "Quorelite", window "About"), in the platform's window-description format.
#pragma once

#include <string>

#include "Banner.h"
#include "Preview.h"

namespace resourcegen {

// The size of the product picture.
constexpr int kAboutPictureWidth = 400;
constexpr int kAboutPictureHeight = 210;

// The same picture in every bundle: the family's name over a night of light.
Picture MakeAboutPicture(const Fonts& fonts);

// The description of the plug-in's About window: the picture pane (QrLt 4),
// the version label (8), the tutorials (7), home-page (9), update (10) and
// close (2) buttons, and the plug-in's name and what it makes.
std::string MakeAboutNib(const PluginFace& face);

// A string of a window description, quoted and escaped.
std::string NibQuoted(const std::string& text);
// A picture as a PNG file (a "pct" resource, or an image file).
bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error);

// Writes DIR/Quorelite400m.pct (a PNG picture) and DIR/Quorelite.nib.
bool WriteAboutResources(const std::string& dir, const PluginFace& face, const Picture& picture,
                         std::string& error);

}  // namespace resourcegen
