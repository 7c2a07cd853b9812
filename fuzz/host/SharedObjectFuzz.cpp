// Arbitrary bytes as a plug-in's shared object: the check before loading
// reads nothing outside them and says why it refuses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SharedObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string reason;
  if (!host::CheckSharedObjectBytes(data, size, reason) && reason.empty()) std::abort();
  return 0;
}
