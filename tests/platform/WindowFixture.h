// Windows made from descriptions the tests write: a bundle in the build
// tree with its nib, and small helpers to look at what the windows draw.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Controls.h"
#include "platform/MacWindows.h"

namespace windowtest {

// scratch/<name>/Test.plugin, registered as com.example.WindowTest, with
// Contents/Resources/ made. Returns the bundle's folder.
std::filesystem::path MakeBundle(const std::string& name);
CFBundleRef TestBundle();

// Writes the description as <bundle>/Contents/Resources/<nib>.nib.
void WriteNib(const std::filesystem::path& bundle, const std::string& text, const std::string& nib = "Test");

// Opens window of nib in the test bundle; null (and the error) when it
// cannot be made.
WindowRef OpenWindow(const std::string& window, OSStatus* error = nullptr, const std::string& nib = "Test");

ControlRef Control(WindowRef window, OSType signature, SInt32 id);

// Pixel (x, y) of an image as 0xRRGGBB.
uint32_t PixelOf(const platform::PngImage& image, int x, int y);

}  // namespace windowtest
