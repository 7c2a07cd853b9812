// What the installer's bundle carries for its windows: the window
// description "main" (the main window, the question dialog and the menu
// bar) and its pictures: the step column "MacInstallerLeft", the panels'
// backdrop "MacInstallerRight", the question's icon "QuoreliteMacIcon64",
// and the volume tiles' "greenarr.png" and "StopSign.png".
#pragma once

#include <string>

#include "Banner.h"

namespace resourcegen {

// Writes main.nib and the five pictures into dir.
bool WriteInstallerResources(const std::string& dir, const Fonts& fonts, std::string& error);

// The window description, for tests and people.
std::string MakeInstallerNib();

}  // namespace resourcegen
