/*
 * Makes a scratch plug-in bundle, puts window descriptions in it and opens windows from them
 * through the nib calls. MakeBundle must run first, since it registers the identifier by which
 * OpenWindow finds the bundle, and WriteNib must then supply the file. The remaining helpers look
 * up controls and read drawn pixels.
 */
#include "WindowFixture.h"

#include "TestFiles.h"

namespace fs = std::filesystem;

namespace windowtest {

namespace {
// Must match the literal in TestBundle, because CFSTR accepts only a literal.
constexpr const char* kIdentifier = "com.example.WindowTest";
}

fs::path MakeBundle(const std::string& name) {
  fs::path bundle = ScratchFolder(name) / "Test.plugin";
  fs::create_directories(bundle / "Contents" / "Resources");
  platform::RegisterBundle(kIdentifier, bundle.c_str());
  return bundle;
}

CFBundleRef TestBundle() { return CFBundleGetBundleWithIdentifier(CFSTR("com.example.WindowTest")); }

void WriteNib(const fs::path& bundle, const std::string& text, const std::string& nib) {
  WriteFile(bundle / "Contents" / "Resources" / (nib + ".nib"), std::vector<uint8_t>(text.begin(), text.end()));
}

WindowRef OpenWindow(const std::string& window, OSStatus* error, const std::string& nib) {
  IBNibRef reference = nullptr;
  CFStringRef nibName = CFStringCreateWithCString(nullptr, nib.c_str(), kCFStringEncodingUTF8);
  OSStatus err = CreateNibReferenceWithCFBundle(TestBundle(), nibName, &reference);
  CFRelease(nibName);
  WindowRef made = nullptr;
  if (err == noErr) {
    CFStringRef name = CFStringCreateWithCString(nullptr, window.c_str(), kCFStringEncodingUTF8);
    err = CreateWindowFromNib(reference, name, &made);
    CFRelease(name);
    // The window outlives the nib reference; the caller disposes of it.
    DisposeNibReference(reference);
  }
  if (error) *error = err;
  return made;
}

ControlRef Control(WindowRef window, OSType signature, SInt32 id) {
  ControlID controlID{signature, id};
  ControlRef control = nullptr;
  // The result is ignored: control stays null when nothing matches.
  GetControlByID(window, &controlID, &control);
  return control;
}

uint32_t PixelOf(const platform::PngImage& image, int x, int y) {
  // Four samples per pixel, row by row: (150, 100) in a 300-wide image starts at 120600.
  size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
  return static_cast<uint32_t>(image.samples[at]) << 16 | static_cast<uint32_t>(image.samples[at + 1]) << 8 |
         image.samples[at + 2];
}

}  // namespace windowtest
