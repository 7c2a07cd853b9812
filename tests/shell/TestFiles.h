// Small files made by the tests themselves: BMP images and a scratch folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A scratch folder under the build tree, emptied when made.
std::filesystem::path ScratchFolder(const std::string& name);

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& path);

// The bytes of an uncompressed BMP with a 40-byte info header. pixels holds
// blue, green, red per pixel (24 bits) or palette indices (8 bits), rows from
// the bottom, without padding. palette holds blue, green, red, reserved.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bitCount, const std::vector<uint8_t>& pixels,
                             const std::vector<uint8_t>& palette = {});

// The debug log of this test binary.
std::string LogPath();
std::vector<std::string> LogLines();
