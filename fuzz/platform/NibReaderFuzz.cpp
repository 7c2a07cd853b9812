// Window descriptions of arbitrary contents: read, and every window they
// name made, drawn and disposed of.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Controls.h"
#include "platform/MacWindows.h"

namespace {
std::string gFile;
std::string gBundle;

void RemoveBundle() {
  std::error_code ignored;
  std::filesystem::remove_all(gBundle, ignored);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The bundle lives in the fuzz build's scratch folder (tools/run-fuzz.sh
  // names it), else in the temporary folder, and goes at exit.
  const char* scratch = std::getenv("QUORELITE_FUZZ_SCRATCH");
  std::string base = scratch ? scratch : std::filesystem::temp_directory_path().string();
  gBundle = base + "/nib-fuzz-" + std::to_string(getpid()) + ".plugin";
  std::string bundle = gBundle;
  std::filesystem::create_directories(bundle + "/Contents/Resources");
  std::atexit(RemoveBundle);
  gFile = bundle + "/Contents/Resources/Fuzz.nib";
  platform::RegisterBundle("com.example.NibFuzz", bundle.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(gFile.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("com.example.NibFuzz"));
  IBNibRef nib = nullptr;
  if (CreateNibReferenceWithCFBundle(bundle, CFSTR("Fuzz"), &nib) != noErr) return 0;
  for (CFStringRef name : {CFSTR("A"), CFSTR("About"), CFSTR("MainWindow")}) {
    WindowRef window = nullptr;
    if (CreateWindowFromNib(nib, name, &window) != noErr) continue;
    ShowWindow(window);
    platform::PngImage image = platform::WindowImage(window);
    (void)image;
    DisposeWindow(window);
  }
  DisposeNibReference(nib);
  return 0;
}
