/*
 * Builds the files that tests feed to the code and reads back what it wrote. MakeBmp composes an
 * image in memory, WriteFile puts such bytes on disk, usually below a folder from ScratchFolder,
 * and LogLines splits the text that ReadText finds at LogPath. The scratch root and the log's
 * place come from environment variables.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

fs::path ScratchFolder(const std::string& name) {
  const char* build = std::getenv("QUORELITE_BUILD_DIR");
  fs::path folder = fs::path(build ? build : fs::temp_directory_path().string()) / "test-scratch" / name;
  // Clearing comes first so that nothing from an earlier run is left; a folder that does not exist
  // yet is no error. Two callers with the same name empty each other's files.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, so a missing log reads like an empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Writes the low byte first whatever the machine's byte order: 310 is stored as 54, 1, 0, 0. The
// four bytes must already exist in the vector.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bitCount, const std::vector<uint8_t>& pixels,
                             const std::vector<uint8_t>& palette) {
  // A negative or zero size gives no pixel bytes, yet the header below stores the number as it was
  // passed.
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  size_t h = height > 0 ? static_cast<size_t>(height) : 0;
  size_t bytesPerPixel = bitCount / 8;
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and are stored
  // in 12.
  size_t rowBytes = (w * bitCount / 8 + 3) / 4 * 4;
  size_t offBits = 54 + palette.size();
  std::vector<uint8_t> bytes(offBits + rowBytes * h, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  Put32(bytes, 10, static_cast<uint32_t>(offBits));
  Put32(bytes, 14, 40);
  Put32(bytes, 18, static_cast<uint32_t>(width));
  Put32(bytes, 22, static_cast<uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = static_cast<uint8_t>(bitCount);
  bytes[29] = static_cast<uint8_t>(bitCount >> 8);
  std::copy(palette.begin(), palette.end(), bytes.begin() + 54);
  // The source rows are packed and the target rows padded, hence the two strides. When pixels runs
  // short, the remaining bytes stay 0.
  for (size_t r = 0; r < h; ++r)
    for (size_t i = 0; i < w * bytesPerPixel && r * w * bytesPerPixel + i < pixels.size(); ++i)
      bytes[offBits + r * rowBytes + i] = pixels[r * w * bytesPerPixel + i];
  return bytes;
}

std::string LogPath() {
  const char* path = std::getenv("QUORELITE_LOG");
  return path ? path : "";
}

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  std::istringstream text(ReadText(LogPath()));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}
