/*
 * Builds BMP files in memory and puts byte buffers on disk. The two halves are independent:
 * EncodeBmp24 touches no file, and WriteFileBytes takes bytes of whatever format, such as the
 * installer's main.nib. A wrong size is thrown as std::invalid_argument, while disk errors come
 * back as false with a reason.
 */
#include "BmpWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace resourcegen {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so that with Put16 the value comes out little-endian whatever the machine's own
// byte order.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<uint8_t>& rgb) {
  // The sign tests come first because a negative size cast to size_t would turn into a huge
  // number.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3)
    throw std::invalid_argument("EncodeBmp24: pixel count does not match the size");
  constexpr uint32_t kHeaderBytes = 14 + 40;
  // Rounds up to a multiple of 4: a width of 225 gives 675 bytes of pixels and a row of 676, so
  // one zero byte is added per row.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const size_t pixelBytes = rowBytes * static_cast<size_t>(height);

  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(kHeaderBytes + pixelBytes));  // file size
  Put32(out, 0);                                                   // reserved
  Put32(out, kHeaderBytes);                                        // offset of the pixels
  Put32(out, 40);                                                  // info header size
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: bottom row first
  Put16(out, 1);                              // planes
  Put16(out, 24);                             // bits per pixel
  Put32(out, 0);                              // no compression
  Put32(out, static_cast<uint32_t>(pixelBytes));
  Put32(out, 2835);  // 72 dots per inch, horizontally
  Put32(out, 2835);  // and vertically
  Put32(out, 0);     // colours used
  Put32(out, 0);     // important colours

  for (int fileRow = 0; fileRow < height; ++fileRow) {
    const uint8_t* row = rgb.data() + static_cast<size_t>(height - 1 - fileRow) * width * 3;
    for (int x = 0; x < width; ++x) {
      out.push_back(row[3 * x + 2]);
      out.push_back(row[3 * x + 1]);
      out.push_back(row[3 * x + 0]);
    }
    for (size_t pad = static_cast<size_t>(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  // The temporary file lies beside the target, so the rename stays within one directory.
  const std::string temporary = path + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is called even after a short write, to release the file, and its result counts because
  // buffered bytes may reach the disk only then.
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + temporary;
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace resourcegen
