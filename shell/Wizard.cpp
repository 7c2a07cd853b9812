#include "Wizard.h"

#include <cstdio>
#include <cstring>

#include "BundlePaths.h"

CNails::CNails() {
  thumb.data = nullptr;
  thumb.width = 0;
  thumb.height = 0;
  presetPath[0] = 0;
  index = 0;
}

CNails::~CNails() = default;  // the thumbnail frees its pixels

void CNails::Construct(const char* name, const char* thumbName, int entryIndex) {
  index = entryIndex;
  std::snprintf(presetPath, sizeof presetPath, "%s%s", PresetDir, name ? name : "");
  char thumbPath[1024];
  std::snprintf(thumbPath, sizeof thumbPath, "%s%s", PresetDir, thumbName ? thumbName : "");
  thumb.Construct(thumbPath);
}

// PLACEHOLDER: reading the preset list comes with the preset browser; until
// then every browser is built empty.
void CWizard::Construct(const char*, const char*) {
  count = 0;
  nails = nullptr;
}

CWizard::~CWizard() {
  delete[] nails;
  nails = nullptr;
}
