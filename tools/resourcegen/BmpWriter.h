// Uncompressed 24-bit BMP files as the plug-ins read them: a 14-byte file
// header, a 40-byte info header, rows stored bottom row first, each padded
// to a multiple of 4 bytes, pixels as blue, green, red.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resourcegen {

// The whole file for width x height pixels given as R, G, B bytes with rows
// from the top.
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<uint8_t>& rgb);

// Writes the bytes to path (through a temporary name, so that a failed
// write leaves no partial file). On failure returns false and a reason.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace resourcegen
