// Both BMP readers on arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../support/MemoryFile.h"
#include "BmpImage.h"
#include "BmpRaster.h"
#include "platform/MemoryManager.h"

namespace {
MemoryFile* gFile = nullptr;
// The grey reader wants a name ending in .bmp: a link of that name to the
// memory file, in the fuzz build's scratch folder (QUORELITE_FUZZ_SCRATCH,
// which tools/run-fuzz.sh sets), removed at exit. Without it only the
// colour reader and the raster are fuzzed.
std::string gGreyName;

void RemoveGreyName() {
  if (!gGreyName.empty()) unlink(gGreyName.c_str());
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QUORELITE_LOG", "/dev/null", 0);
  gFile = new MemoryFile;
  if (const char* scratch = std::getenv("QUORELITE_FUZZ_SCRATCH")) {
    std::string name = std::string(scratch) + "/bmp-reader-" + std::to_string(getpid()) + ".bmp";
    if (symlink(gFile->Path().c_str(), name.c_str()) == 0) {
      gGreyName = name;
      std::atexit(RemoveGreyName);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gFile->Fill(data, size)) return 0;
  const std::string& path = gFile->Path();

  TBmpColor color{};
  color.Construct(path.c_str());
  if (color.data) {
    volatile uint16_t last = color.data[static_cast<size_t>(color.width) * color.height * 3 - 1];
    (void)last;
  }
  unsigned char* grey = nullptr;
  int width = 0, height = 0;
  ReadBmpFileGray((gGreyName.empty() ? path : gGreyName).c_str(), &grey, &width, &height);
  if (grey) {
    volatile unsigned char last = grey[static_cast<size_t>(width) * height - 1];
    (void)last;
    DisposePtr(reinterpret_cast<Ptr>(grey));
  }
  TBmpRaster raster;
  raster.Construct(path.c_str(), 30, 30, 1.0f);
  volatile float sample = raster.GetValue(-7.5f, 41.2f, 2);
  (void)sample;
  return 0;
}
