// Arbitrary bytes as a volume's description file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::VolumeDescription description = platform::ParseVolumeDescription(text);
  if (description.locked < 0 || description.locked > 2) std::abort();
  if (!description.hasName && !description.name.empty()) std::abort();
  // The structure has room for 255 UTF-16 units, so a greater length would lead its users past the
  // array; the name itself may be longer than that in UTF-8.
  HFSUniStr255 name;
  platform::Utf8ToHFSUniStr255(description.name, name);
  if (name.length > 255) std::abort();
  return 0;
}
