/*
 * Reads 8-bit and 24-bit BMP files into Memory Manager blocks, as 16-bit colour triples or as one
 * grey byte per pixel. Both readers take the same path: the header is read and bounded, the output
 * block is allocated, and then ForEachPixel checks the file's length, loads the stored rows and
 * hands each pixel to a callback that writes it. Results are published only after the whole image
 * was read, so a failure leaves an empty image. Finished blocks must be released with DisposePtr.
 */
#include "BmpImage.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "LowMemory.h"
#include "PluginVariant.h"
#include "Utils.h"
#include "platform/Files.h"
#include "platform/MemoryManager.h"

namespace {

// Larger images are refused rather than allocated: banners, thumbnails and
// patterns are a few hundred pixels.
constexpr int32_t kMaxBmpSide = 16384;

struct TBmpHeader {
  uint32_t offBits;
  int32_t width;
  int32_t height;
  uint16_t bitCount;
  size_t rowBytes;  // one stored row with its padding
};

// Puts the file position back where it was; -1 means the size could not be found.
long FileSize(FILE* file) {
  long here = std::ftell(file);
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return size;
}

// A short read counts as a failure, although part of the buffer may have been filled.
bool ReadAt(FILE* file, long offset, void* into, size_t bytes) {
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(into, 1, bytes, file) == bytes;
}

// Reads the four header fields with the log lines of the readers. A header
// that cannot be read, a size that is not positive or absurd, or rows that
// would reach past the end of the file give false.
bool ReadBmpHeader(FILE* file, TBmpHeader& header) {
  // Starting from zero keeps the values defined for the mirroring below, which runs before a
  // failed read is acted on.
  uint32_t offBits = 0, width = 0, height = 0;
  uint16_t bitCount = 0;
  bool read = ReadAt(file, 10, &offBits, 4) && ReadAt(file, 18, &width, 4) && ReadAt(file, 22, &height, 4) &&
              ReadAt(file, 28, &bitCount, 2);
  if (_UsePPC == 1) {
    _Logf("before PPCMirror for bfOffBits");
    offBits = static_cast<uint32_t>(PPCMirror(static_cast<unsigned long>(offBits)));
    _Logf("read BITMAPINFOHEADER for PPC");
    width = static_cast<uint32_t>(PPCMirror(static_cast<unsigned long>(width)));
    height = static_cast<uint32_t>(PPCMirror(static_cast<unsigned long>(height)));
    _Logf("before PPC Mirror WORD");
    bitCount = PPCMirror(bitCount);
  } else {
    _Logf("read BITMAPINFOHEADER for Intel");
  }
  if (!read) return false;
  header.offBits = offBits;
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.bitCount = bitCount;
  // Height is signed, so files with a negative one are refused. The limit also keeps the sizes in
  // range: 16384 x 16384 pixels of three 16-bit channels take 1610612736 bytes, below 2^31.
  if (header.width <= 0 || header.height <= 0 || header.width > kMaxBmpSide || header.height > kMaxBmpSide)
    return false;
  size_t w = static_cast<size_t>(header.width);
  // Rows are padded to a multiple of four bytes. At 8 bits a width of 5 takes 8 bytes; at 24 bits
  // it takes 15 + 5 % 4 = 16, and a width of 6 takes 18 + 2 = 20.
  header.rowBytes = bitCount == 8 ? (w + 3) / 4 * 4 : w * 3 + w % 4;
  return true;
}

// Compares the header's claims with the real file length before ReadRows allocates anything. A
// paletteEnd of 0 means there is no palette to check.
bool RowsFitInFile(FILE* file, const TBmpHeader& header, size_t paletteEnd) {
  long size = FileSize(file);
  if (size < 0) return false;
  size_t end = static_cast<size_t>(header.offBits) + header.rowBytes * static_cast<size_t>(header.height);
  return end <= static_cast<size_t>(size) && paletteEnd <= static_cast<size_t>(size);
}

// The stored rows, bottom row first, in one Memory Manager block.
unsigned char* ReadRows(FILE* file, const TBmpHeader& header) {
  size_t bytes = header.rowBytes * static_cast<size_t>(header.height);
  unsigned char* rows = reinterpret_cast<unsigned char*>(NewPtr(static_cast<Size>(bytes)));
  if (!rows) {
    NoteLowMemory();
    return nullptr;
  }
  if (!ReadAt(file, static_cast<long>(header.offBits), rows, bytes)) {
    DisposePtr(reinterpret_cast<Ptr>(rows));
    return nullptr;
  }
  return rows;
}

constexpr long kPaletteOffset = 54;
// 256 entries of four bytes, so any byte used as an index stays inside the table.
constexpr size_t kPaletteBytes = 1024;

// Calls pixel(column, imageRow, red, green, blue) for every pixel of a 24-bit
// or 8-bit file, image rows counted from the top. False for another bit count
// (after logging unsupported) or when the pixels cannot be read.
template <typename PixelFn>
bool ForEachPixel(FILE* file, const TBmpHeader& header, const char* unsupportedLine, PixelFn pixel) {
  unsigned char palette[kPaletteBytes];
  if (header.bitCount == 8) {
    if (!RowsFitInFile(file, header, kPaletteOffset + kPaletteBytes) ||
        !ReadAt(file, kPaletteOffset, palette, kPaletteBytes))
      return false;
  } else if (header.bitCount == 24) {
    if (!RowsFitInFile(file, header, 0)) return false;
  } else {
    _Logf(unsupportedLine);
    return false;
  }
  unsigned char* rows = ReadRows(file, header);
  if (!rows) return false;
  for (int32_t r = 0; r < header.height; ++r) {
    const unsigned char* row = rows + header.rowBytes * static_cast<size_t>(r);
    // Stored row 0 is the bottom of the image: with a height of 10 it becomes image row 9.
    int32_t imageRow = header.height - 1 - r;
    for (int32_t c = 0; c < header.width; ++c) {
      // Both sources hold blue, green, red in that order, a palette entry having a fourth byte
      // that is not used. The callback gets them reversed, as red, green, blue.
      const unsigned char* bgr = header.bitCount == 24 ? row + 3 * static_cast<size_t>(c) : palette + 4 * row[c];
      pixel(c, imageRow, bgr[2], bgr[1], bgr[0]);
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(rows));
  return true;
}

}  // namespace

// A null path keeps the present image. Any other path releases it first, so a file that cannot be
// read leaves data null and both sides 0.
void TBmpColor::Construct(const char* path) {
  bool logs = _PluginVariant.logsBmpConstruct;
  if (logs) _Logf("TBmpColor::Construct Begin");
  if (!path) {
    if (logs) _Logf("aFileName=NULL RETURN");
    return;
  }
  if (data) DisposePtr(reinterpret_cast<Ptr>(data));
  data = nullptr;
  width = 0;
  height = 0;
  FILE* file = platform::OpenRegularFile(path);
  if (!file) {
    _Logf("ERROR!!!! file == NULL");
    return;
  }
  TBmpHeader header;
  if (ReadBmpHeader(file, header)) {
    size_t count = static_cast<size_t>(header.width) * static_cast<size_t>(header.height) * 3;
    uint16_t* pixels = reinterpret_cast<uint16_t*>(NewPtr(static_cast<Size>(count * sizeof(uint16_t))));
    if (!pixels) NoteLowMemory();
    if (pixels) {
      bool ok = ForEachPixel(file, header, "UNSUPPORTED BMP FORMAT",
                             [&](int32_t c, int32_t r, unsigned char red, unsigned char green, unsigned char blue) {
                               uint16_t* p = pixels + (static_cast<size_t>(r) * header.width + c) * 3;
                               // The 8-bit value becomes the high byte of a 16-bit channel, so 255
                               // is stored as 0xFF00.
                               p[0] = static_cast<uint16_t>(red << 8);
                               p[1] = static_cast<uint16_t>(green << 8);
                               p[2] = static_cast<uint16_t>(blue << 8);
                             });
      if (ok) {
        // The object takes over the block here, together with its size, so that data and the
        // dimensions always describe the same image.
        data = pixels;
        width = header.width;
        height = header.height;
      } else {
        DisposePtr(reinterpret_cast<Ptr>(pixels));
      }
    }
  }
  std::fclose(file);
}

TBmpColor::~TBmpColor() {
  if (data) DisposePtr(reinterpret_cast<Ptr>(data));
  data = nullptr;
}

// The outputs are cleared before any check, so each early return reports an empty image. On
// success the caller owns *data.
void ReadBmpFileGray(const char* path, unsigned char** data, int* width, int* height) {
  *data = nullptr;
  *width = 0;
  *height = 0;
  _Logf("ReadBmpFileGray...........File Name is:");
  _Logf(path ? path : "");
  size_t length = path ? std::strlen(path) : 0;
  // A null path has length 0 and ends here too. The name needs a character before its extension,
  // and this also keeps the pointer below inside the string.
  if (length <= 4) {
    _Logf("ERROR!!!!Length of FileName <4 ");
    return;
  }
  const char* extension = path + length - 4;
  // The case of the letters is ignored. The casts matter because tolower is undefined for negative
  // char values.
  if (!(extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'b' &&
        std::tolower(static_cast<unsigned char>(extension[2])) == 'm' &&
        std::tolower(static_cast<unsigned char>(extension[3])) == 'p')) {
    _Logf("ERROR!!!File hasnt BMP extention");
    return;
  }
  FILE* file = platform::OpenRegularFile(path);
  if (!file) {
    _Logf("ERROR!!!! file == NULL");
    return;
  }
  TBmpHeader header;
  if (ReadBmpHeader(file, header)) {
    size_t count = static_cast<size_t>(header.width) * static_cast<size_t>(header.height);
    unsigned char* grey = reinterpret_cast<unsigned char*>(NewPtr(static_cast<Size>(count)));
    if (!grey) NoteLowMemory();
    if (grey) {
      bool ok = ForEachPixel(file, header, "ERROR!!! Unsupported BitCount!",
                             [&](int32_t c, int32_t r, unsigned char red, unsigned char green, unsigned char blue) {
                               // Grey is the strongest of the three channels, not an average: 10,
                               // 200, 30 gives 200.
                               unsigned char m = red > green ? red : green;
                               grey[static_cast<size_t>(r) * header.width + c] = blue > m ? blue : m;
                             });
      if (ok) {
        *data = grey;
        *width = header.width;
        *height = header.height;
      } else {
        DisposePtr(reinterpret_cast<Ptr>(grey));
      }
    }
  }
  std::fclose(file);
}
