/*
 * Reads PNG files into RGBA samples and writes such images, or rows supplied by a callback,
 * through libpng. ReadPng builds its result in locals and moves it to the caller only at the end,
 * so a failed read leaves the caller's image as it was. WritePng hands its rows to WritePngRows,
 * which like EncodePng relies on EncodeRows to compress one packed row at a time into an
 * OutputFile or a byte vector. libpng errors jump back to the setjmp in ReadPng or EncodeRows,
 * with the reason left in a string that outlives the jump.
 */
#include "platform/PngImage.h"

#include "platform/OutputFile.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace platform {
namespace {

struct FileCloser {
  void operator()(FILE* file) const {
    if (file) std::fclose(file);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Sizes beyond these are refused before anything is allocated.
constexpr png_uint_32 kMaxDimension = 1u << 16;
// Both sides may be within kMaxDimension and still fail this: 16384 x 16384 is exactly the limit,
// 65536 x 65536 is far over it.
constexpr uint64_t kMaxPixels = 1ull << 28;
// Deflate expands at most about 1032 times: a header that claims more image
// than its file could hold is refused before its buffer is allocated.
constexpr uint64_t kMaxExpansion = 1100;
constexpr uint64_t kExpansionSlack = 1u << 20;
// A PNG read from a stream is held whole: at most this much of it.
constexpr size_t kMaxStreamBytes = size_t{1} << 31;
// No chunk libpng keeps (a palette, transparency) needs more.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxAncillaryChunks = 128;

// libpng requires that an error handler does not return, hence the jump. Only the first message is
// kept, copied before the jump.
void ReportError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error && error->empty()) *error = message;
  png_longjmp(png, 1);
}

// Given no handler, libpng would print its warnings to standard error.
void IgnoreWarning(png_structp, png_const_charp) {}

// A PNG file as libpng reads it. A regular file is read as it goes, with its
// size known beforehand; anything else (a pipe, a fifo, standard input) is
// read to its end first, so that its size is known too.
class PngSource {
 public:
  bool Open(const std::string& path, std::string& error) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    struct stat info;
    // A regular file stays open and Read takes from it directly; only its size is needed now.
    if (fstat(fileno(file_.get()), &info) == 0 && S_ISREG(info.st_mode)) {
      size_ = static_cast<uint64_t>(info.st_size);
      return true;
    }
    // Opening a folder for reading can succeed, with only the reads failing, so it is reported
    // here by name.
    if (fstat(fileno(file_.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
      error = path + ": is a folder";
      return false;
    }
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_.get())) > 0;) {
      // Checked before the bytes are added, so the buffer never holds more than the limit.
      if (bytes_.size() + got > kMaxStreamBytes) {
        error = path + ": more than " + std::to_string(kMaxStreamBytes >> 20) + " MiB";
        return false;
      }
      bytes_.insert(bytes_.end(), chunk, chunk + got);
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (std::ferror(file_.get())) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    file_.reset();
    buffered_ = true;
    size_ = bytes_.size();
    return true;
  }

  // Gives all count bytes or false. failure_ is set only by an input error, not by an early end,
  // so that callers can tell a failing device from a short file.
  bool Read(unsigned char* into, size_t count) {
    if (buffered_) {
      // position_ never passes the buffer's size, so the subtraction cannot wrap; adding count to
      // position_ instead could.
      if (bytes_.size() - position_ < count) return false;
      std::memcpy(into, bytes_.data() + position_, count);
      position_ += count;
      return true;
    }
    if (std::fread(into, 1, count, file_.get()) == count) return true;
    if (std::ferror(file_.get())) failure_ = std::strerror(errno);
    return false;
  }

  uint64_t Size() const { return size_; }
  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }

 private:
  File file_;
  std::vector<unsigned char> bytes_;
  size_t position_ = 0;
  bool buffered_ = false;
  uint64_t size_ = 0;
  std::string failure_;
};

void ReadFromSource(png_structp png, png_bytep into, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return. If the source has a failure of its own, ReadPng reports that in
  // place of this message.
  if (!source->Read(into, count)) png_error(png, "truncated PNG");
}

}  // namespace

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
  error.clear();
  PngSource source;
  if (!source.Open(path, error)) return false;
  unsigned char signature[8];
  // The signature is read before libpng is set up, so that a file of another kind gets a plain
  // message.
  if (!source.Read(signature, 8) || png_sig_cmp(signature, 0, 8) != 0) {
    error = path + (source.Failed() ? ": " + source.Failure() : ": not a PNG file");
    return false;
  }
  std::string libraryError;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &libraryError, ReportError, IgnoreWarning);
  if (!png) {
    error = path + ": out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // These are declared before the setjmp because a long jump runs no destructors: the error return
  // below is then an ordinary return that frees them.
  std::vector<png_bytep> rows;
  std::vector<unsigned char> pixels;
  PngImage result;
  // Reached when info could not be made, and again by each jump from libpng or from the checks
  // below. An input error is the most exact reason and comes first, then libpng's message.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    error = path + ": " + (source.Failed() ? source.Failure() : libraryError.empty() ? "unreadable PNG" : libraryError);
    return false;
  }
  png_set_read_fn(png, &source, ReadFromSource);
  // Tells libpng that the eight signature bytes are already consumed; otherwise it would look for
  // them in the next bytes.
  png_set_sig_bytes(png, 8);
  // Only the image is read: every chunk but the header, palette,
  // transparency, data and end (text, profiles and the like) is skipped
  // unread whatever length it claims, and none may take more than a few
  // megabytes.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // The limits must be in place before png_read_info, which reads the header and the chunks ahead
  // of the image data.
  png_set_user_limits(png, kMaxDimension, kMaxDimension);
  png_set_chunk_cache_max(png, kMaxAncillaryChunks);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);

  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // The checks here use the same jump as libpng, with the reason set first, so there is one
  // clean-up path. The product is taken in 64 bits, as it can exceed 32.
  if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension ||
      static_cast<uint64_t>(width) * height > kMaxPixels) {
    libraryError = "image size out of range";
    png_longjmp(png, 1);
  }
  // The extra byte per row is its filter type. An 8-bit RGB image of 1000 x 1000 has 1000 * 3001 =
  // 3001000 raw bytes, so a file of 1774 bytes is refused (limit 2999976) and one of 1775 passes
  // (limit 3001076).
  uint64_t rawBytes = static_cast<uint64_t>(height) * (png_get_rowbytes(png, info) + 1);
  if (rawBytes > source.Size() * kMaxExpansion + kExpansionSlack) {
    libraryError = "truncated PNG (the file is too short for its image)";
    png_longjmp(png, 1);
  }
  // Taken from the file's own header, before the conversions below give every image an alpha
  // channel.
  result.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);

  // From here each colour type is brought to RGBA: palettes and grey become RGB, small grey depths
  // are stretched to 8 bits (4-bit 9 becomes 153), and listed transparency becomes alpha.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  result.bitDepth = bitDepth == 16 ? 16 : 8;
  png_uint_32 opaque = result.bitDepth == 16 ? 0xFFFF : 0xFF;
  // Affects only images that still lack alpha; their pixels become fully opaque.
  png_set_add_alpha(png, opaque, PNG_FILLER_AFTER);
  if (result.bitDepth == 16) png_set_swap(png);  // host byte order
  png_set_interlace_handling(png);
  // Applies the conversions to info, so the row size asked for next is that of the converted rows.
  png_read_update_info(png, info);

  size_t rowBytes = png_get_rowbytes(png, info);
  size_t bytesPerSample = result.bitDepth == 16 ? 2 : 1;
  // libpng will write rowBytes into each row, so the buffer and the copy below rely on four
  // samples per pixel: 100 pixels take 400 bytes at 8 bits and 800 at 16.
  if (rowBytes != static_cast<size_t>(width) * 4 * bytesPerSample) {
    libraryError = "unsupported PNG layout";
    png_longjmp(png, 1);
  }
  pixels.resize(rowBytes * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * rowBytes;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its last row is still refused.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  result.width = static_cast<int>(width);
  result.height = static_cast<int>(height);
  size_t count = static_cast<size_t>(width) * height * 4;
  result.samples.resize(count);
  if (result.bitDepth == 16) {
    std::memcpy(result.samples.data(), pixels.data(), count * 2);
  } else {
    // 8-bit samples are widened without scaling and stay 0 to 255; bitDepth says which range
    // applies.
    for (size_t i = 0; i < count; ++i) result.samples[i] = pixels[i];
  }
  image = std::move(result);
  return true;
}

namespace {

void WriteToOutput(png_structp png, png_bytep bytes, png_size_t count) {
  auto* output = static_cast<OutputFile*>(png_get_io_ptr(png));
  // libpng learns only that writing failed; the system's reason stays in the OutputFile, where
  // WritePngRows fetches it.
  if (!output->Write(bytes, count)) png_error(png, "write failed");
}

// Refers to the caller's vector. The flag lets EncodePng recognise a failed allocation after
// libpng has jumped back.
struct ByteSink {
  std::vector<unsigned char>& bytes;
  bool outOfMemory = false;
};

void AppendToBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
  try {
    sink->bytes.insert(sink->bytes.end(), bytes, bytes + count);
    return;
  } catch (const std::bad_alloc&) {
    // Only noted here, so that the exception is finished with before png_error jumps; a jump out
    // of the handler would skip its release.
    sink->outOfMemory = true;
  }
  // Never thrown through libpng: EncodePng throws once libpng has let go.
  png_error(png, "out of memory");
}

// Given no flush function, libpng would use its own, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Run before anything is opened or allocated; RowBytes and the loop over the rows count on a
// positive size.
bool ValidFormat(const PngFormat& format) {
  return format.width > 0 && format.height > 0 && (format.bitDepth == 8 || format.bitDepth == 16);
}

// The PNG of the rows through write (with io as its target). False with
// libpng's reason in libraryError.
bool EncodeRows(const PngFormat& format, const PngRowPacker& pack, int level, png_rw_ptr write, void* io,
                std::string& libraryError) {
  std::vector<unsigned char> row(format.RowBytes());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &libraryError, ReportError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Destroyed however this returns, an exception from pack included.
  struct Destroy {
    png_structp& png;
    png_infop& info;
    ~Destroy() { png_destroy_write_struct(&png, info ? &info : nullptr); }
  } destroy{png, info};
  if (!png || !info) {
    libraryError = "out of memory";
    return false;
  }
  // A libpng error lands here. row and destroy exist already, so this return releases them.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, io, write, FlushNothing);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, format.width, format.height, format.bitDepth,
               format.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // pack is called once for each row, top to bottom, and must fill the row in the file's layout:
  // RGB or RGBA, 16-bit samples high byte first.
  for (int y = 0; y < format.height; ++y) {
    pack(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

// Row y of image as the file holds it.
void PackImageRow(const PngImage& image, int y, unsigned char* out) {
  // The samples hold four values per pixel even without alpha. The offset is computed in size_t,
  // as it can exceed an int for a large image.
  const uint16_t* source = image.samples.data() + static_cast<size_t>(y) * image.width * 4;
  size_t count = static_cast<size_t>(image.width) * 4;
  if (image.hasAlpha && image.bitDepth == 8) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(source[i]);
  } else if (image.hasAlpha) {
    for (size_t i = 0; i < count; ++i) {
      out[2 * i] = static_cast<unsigned char>(source[i] >> 8);  // PNG is big-endian
      out[2 * i + 1] = static_cast<unsigned char>(source[i] & 0xFF);
    }
  } else {
    // The source moves on by four samples and the output by three, dropping alpha: (10, 20, 30,
    // 255) becomes 10 20 30 at 8 bits, and six bytes at 16.
    for (int x = 0; x < image.width; ++x, source += 4)
      for (int c = 0; c < 3; ++c) {
        if (image.bitDepth == 16) *out++ = static_cast<unsigned char>(source[c] >> 8);
        *out++ = static_cast<unsigned char>(source[c]);
      }
  }
}

}  // namespace

// The vector is emptied first and filled as libpng produces output, so after a failure it may hold
// the start of a PNG and only the result tells whether it is complete.
bool EncodePng(const PngFormat& format, const PngRowPacker& rows, int level, std::vector<unsigned char>& bytes,
               std::string& error) {
  error.clear();
  bytes.clear();
  if (!ValidFormat(format) || level < 0 || level > 9) {
    error = "invalid image";
    return false;
  }
  std::string libraryError;
  ByteSink sink{bytes};
  if (EncodeRows(format, rows, level, AppendToBytes, &sink, libraryError)) return true;
  if (sink.outOfMemory) throw std::bad_alloc();
  error = libraryError.empty() ? "cannot write PNG" : libraryError;
  return false;
}

bool WritePngRows(const std::string& path, const PngFormat& format, const PngRowPacker& rows, int level,
                  std::string& error) {
  error.clear();
  // Checked before Open, so that an invalid format or level touches neither the target nor its
  // folder.
  if (!ValidFormat(format) || level < 0 || level > 9) {
    error = path + ": invalid image";
    return false;
  }
  OutputFile output;
  if (!output.Open(path, error)) return false;
  std::string libraryError;
  if (!EncodeRows(format, rows, level, WriteToOutput, &output, libraryError)) {
    // Not committed: a file to be replaced stays as it was.
    error = output.WriteError();
    // WriteError is empty when the output itself did not fail; then libpng's message is the
    // reason.
    if (error.empty()) error = path + ": " + (libraryError.empty() ? "cannot write PNG" : libraryError);
    return false;
  }
  return output.Commit(error);
}

bool WritePng(const std::string& path, const PngImage& image, std::string& error, int level) {
  error.clear();
  // PackImageRow indexes samples by width and height without checks, so the count must match
  // exactly. Negative sides count as zero here: -1 x 5 without samples passes, and ValidFormat
  // then refuses it.
  if (image.samples.size() != static_cast<size_t>(std::max(image.width, 0)) *
                                  static_cast<size_t>(std::max(image.height, 0)) * 4) {
    error = path + ": invalid image";
    return false;
  }
  PngFormat format;
  format.width = image.width;
  format.height = image.height;
  format.bitDepth = image.bitDepth;
  format.hasAlpha = image.hasAlpha;
  return WritePngRows(
      path, format, [&image](int y, unsigned char* row) { PackImageRow(image, y, row); }, level, error);
}

}  // namespace platform
