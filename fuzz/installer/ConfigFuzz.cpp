// Arbitrary bytes as the installer's config.txt: every value must end up
// cut into its buffer, NUL-terminated.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine.h"
#include "platform/Dialogs.h"

namespace {

std::string gFolder;

// Searches no further than the buffer's own size, so a missing terminator is found without reading
// beyond it.
void ExpectTerminated(const char* text, size_t size) {
  if (!std::memchr(text, 0, size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetAlertEcho(false);
  // The process id in the name keeps fuzzers running side by side from overwriting each other's
  // config.txt.
  gFolder = "/tmp/quorelite-config-fuzz-" + std::to_string(getpid()) + "/";
  mkdir(gFolder.c_str(), 0700);
  std::snprintf(ScriptsPath, sizeof ScriptsPath, "%s", gFolder.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = gFolder + "config.txt";
  // Opening for writing empties the file, so no tail of a longer earlier input remains.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // The parsed values are globals that outlive an input, hence the reset before each parse.
  ResetConfig();
  ParseConfig();
  ExpectTerminated(_Version, sizeof _Version);
  ExpectTerminated(_Copyright, sizeof _Copyright);
  ExpectTerminated(_Intro, sizeof _Intro);
  ExpectTerminated(_CopyIntro, sizeof _CopyIntro);
  ExpectTerminated(_StoreFolder, sizeof _StoreFolder);
  ExpectTerminated(_Congratulation, sizeof _Congratulation);
  char source[kPathSize];
  // Takes _StoreFolder as a C string, so it must come after the terminator checks.
  MakeSourcePath("/bundle/QuoreliteSetup.app", _StoreFolder, source, sizeof source);
  platform::ClearRecordedAlerts();
  return 0;
}
