// Arbitrary preset lists: the browser's reader and the host's must find the
// same places.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../support/MemoryFile.h"
#include "BundlePaths.h"
#include "PresetList.h"
#include "Wizard.h"

namespace {
// The list lives in memory; the preset folder it names files in does not
// exist, so that no thumbnail is ever read and nothing is written.
MemoryFile* gList = nullptr;
const std::string gFolder = "/nonexistent/quorelite-list-fuzz/";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QUORELITE_LOG", "/dev/null", 0);
  gList = new MemoryFile;
  std::snprintf(PresetDir, sizeof PresetDir, "%s", gFolder.c_str());
  std::snprintf(PresetFile, sizeof PresetFile, "%s", gList->Path().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!gList->Fill(data, size)) return 0;
  for (const char* section : {"Emmiter", "Geometry", ""}) {
    CWizard wizard{};
    wizard.hot = 255;
    wizard.Construct(PlugDefDir, section);
    std::vector<host::PresetEntry> places = host::ReadPresetSection(text, section);
    if (places.size() != static_cast<size_t>(wizard.count)) std::abort();
    for (size_t i = 0; i < places.size(); ++i) {
      std::string expected = places[i].file.empty() ? "" : gFolder + places[i].file;
      if (expected.size() > 255) expected.clear();
      if (expected != wizard.nails[i].presetPath) std::abort();
      if (!expected.empty() && wizard.nails[i].index != static_cast<int>(i)) std::abort();
    }
  }
  return 0;
}
