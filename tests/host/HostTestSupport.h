// Helpers of the host's tests: running bin/quorelite, scratch folders, a
// small JSON reader, PNG fixtures and the probe plug-in's record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/PngImage.h"

namespace hosttest {

std::string BuildDir();
std::string TestPluginsDir();  // the probe bundles
std::string PluginsDir();      // the build's plugins/ (Meteorine)
// An empty folder of the build tree for the running test.
std::string ScratchDir();
bool FileExists(const std::string& path);
// The whole file, "" when it cannot be read.
std::string ReadFile(const std::string& path);

struct RunResult {
  int status = -1;
  std::string out, err;
};
// Runs bin/quorelite with the arguments; environment lines "NAME=VALUE" are
// added to the host's environment.
RunResult RunHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// Runs bin/quorelite with its standard error on a terminal (a pseudo
// terminal the test reads); returns what the terminal showed.
RunResult RunHostOnTerminal(const std::vector<std::string>& arguments);

// A JSON value, enough to check the host's output.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;
  std::vector<std::string> order;  // member names as written

  const Json& operator[](const std::string& key) const;
  const Json& operator[](size_t index) const { return items.at(index); }
  bool Has(const std::string& key) const { return members.count(key) != 0; }
};
// Parses text; throws std::runtime_error when it is not one JSON value.
Json ParseJson(const std::string& text);

// The parameter table of params --json by name.
const Json& ParamByName(const Json& table, const std::string& name);

// Writes an image of width x height, each pixel RGBA from the function of
// its index; 8 or 16 bits.
platform::PngImage MakeImage(int width, int height, int bitDepth, bool alpha);
void WriteImage(const std::string& path, const platform::PngImage& image);
platform::PngImage ReadImage(const std::string& path);

// The bytes of PNG files made by hand: a big-endian word, and a chunk with
// its CRC, or, when claimedLength is given, a chunk header claiming that
// length followed by data alone (a file cut short).
std::string BigEndian(uint32_t value);
std::string Chunk(const std::string& type, const std::string& data, int64_t claimedLength = -1);

// The lines the probe plug-in records, each as key -> value, with its first
// word as "event".
std::vector<std::map<std::string, std::string>> ReadRecord(const std::string& path);

}  // namespace hosttest
