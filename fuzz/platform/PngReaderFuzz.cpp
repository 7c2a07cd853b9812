// Arbitrary bytes as a PNG input, from a regular file and from a pipe: the
// reader either refuses them with a one-line reason or gives an image of
// the size and depth it claims, within its limits.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../support/MemoryFile.h"
#include "platform/PngImage.h"

namespace {

MemoryFile* gFile = nullptr;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckResult(bool read, const platform::PngImage& image, const std::string& error) {
  if (!read) {
    Check(!error.empty() && error.find('\n') == std::string::npos);
    return;
  }
  Check(image.width > 0 && image.height > 0 && (image.bitDepth == 8 || image.bitDepth == 16));
  Check(image.samples.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  for (uint16_t sample : image.samples) Check(image.bitDepth == 16 || sample <= 255);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = new MemoryFile;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gFile->Fill(data, size)) return 0;
  platform::PngImage image;
  std::string error;
  bool read = platform::ReadPng(gFile->Path(), image, error);
  CheckResult(read, image, error);

  // The same bytes through a pipe, which is read to its end first: the
  // result is the same.
  int ends[2];
  if (size > 60000 || pipe(ends) != 0) return 0;
  bool written = write(ends[1], data, size) == static_cast<ssize_t>(size);
  close(ends[1]);
  if (written) {
    platform::PngImage piped;
    std::string pipeError;
    bool pipeRead = platform::ReadPng("/proc/self/fd/" + std::to_string(ends[0]), piped, pipeError);
    CheckResult(pipeRead, piped, pipeError);
    Check(pipeRead == read);
    if (read) Check(piped.samples == image.samples && piped.width == image.width && piped.bitDepth == image.bitDepth);
  }
  close(ends[0]);
  return 0;
}
