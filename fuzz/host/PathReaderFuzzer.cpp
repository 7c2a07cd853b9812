// Random bytes as a --path file: the reader either refuses them with a
// one-line reason or gives a path whose every number is finite and bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MaskPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  host::MaskPath path;
  std::string error;
  if (!host::ParseMaskPath(text, path, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (path.vertices.empty()) std::abort();
  for (const PF_PathVertex& v : path.vertices) {
    for (double value : {v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y})
      if (!std::isfinite(value) || std::fabs(value) > 1.0e6) std::abort();
  }
  return 0;
}
