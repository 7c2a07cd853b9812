// Both BMP readers on arbitrary file contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "BmpImage.h"
#include "BmpRaster.h"
#include "platform/MemoryManager.h"

namespace {
std::string gPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QUORELITE_LOG", "/dev/null", 0);
  gPath = "/tmp/quorelite-bmp-fuzz-" + std::to_string(getpid()) + ".bmp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(gPath.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  TBmpColor color{};
  color.Construct(gPath.c_str());
  if (color.data) {
    volatile uint16_t last = color.data[static_cast<size_t>(color.width) * color.height * 3 - 1];
    (void)last;
  }
  unsigned char* grey = nullptr;
  int width = 0, height = 0;
  ReadBmpFileGray(gPath.c_str(), &grey, &width, &height);
  if (grey) {
    volatile unsigned char last = grey[static_cast<size_t>(width) * height - 1];
    (void)last;
    DisposePtr(reinterpret_cast<Ptr>(grey));
  }
  TBmpRaster raster;
  raster.Construct(gPath.c_str(), 30, 30, 1.0f);
  volatile float sample = raster.GetValue(-7.5f, 41.2f, 2);
  (void)sample;
  return 0;
}
