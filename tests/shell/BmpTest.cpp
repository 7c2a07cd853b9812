/*
 * Checks how BMP files become pictures in memory: the colour reader gives 16-bit channels, the
 * grey reader one byte per pixel, and the raster samples a pattern that repeats in both
 * directions. The tests build files with MakeBmp, write them to a scratch folder and read them
 * back, so the real file handling is exercised. A failed read shows as a null data pointer.
 * Several tests also look at the last lines of a shared log, so those checks must directly follow
 * the read they belong to.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "BmpImage.h"
#include "BmpRaster.h"
#include "Patterns.h"
#include "TestFiles.h"
#include "Utils.h"
#include "platform/MemoryManager.h"

namespace fs = std::filesystem;

namespace {

struct ColorImage {
  TBmpColor image{};
  ColorImage() = default;
  explicit ColorImage(const fs::path& path) { image.Construct(path.c_str()); }
};

struct GreyImage {
  unsigned char* data = nullptr;
  // Starting at -1 lets a test tell a reader that reported 0 after a failure from one that never
  // wrote the sizes.
  int width = -1, height = -1;
  explicit GreyImage(const std::string& path) { ReadBmpFileGray(path.c_str(), &data, &width, &height); }
  // The object owns the buffer the reader hands out, and gives it back through the Memory Manager
  // layer rather than with delete.
  ~GreyImage() { DisposePtr(reinterpret_cast<Ptr>(data)); }
};

class Bmp : public ::testing::Test {
 protected:
  fs::path folder = ScratchFolder("bmp");
  fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile(folder / name, bytes);
    return folder / name;
  }
};

TEST_F(Bmp, TwentyFourBitRowsArePaddedAndTurnedTopDown) {
  // 3 x 2: rows of 12 bytes; the first stored row is the bottom one.
  std::vector<uint8_t> pixels = {10, 20, 30, 0, 0, 0, 0, 0, 0,  // bottom row
                                 1,  2,  3,  0, 0, 0, 0, 0, 255};
  auto bytes = MakeBmp(3, 2, 24, pixels);
  // 54 bytes are the two BMP headers, 14 and 40. A row of 3 pixels takes 9 bytes and is padded to
  // 12, so two rows take 24.
  ASSERT_EQ(bytes.size(), 54u + 24u);
  ColorImage color(Write("a.bmp", bytes));
  ASSERT_NE(color.image.data, nullptr);
  EXPECT_EQ(color.image.width, 3);
  EXPECT_EQ(color.image.height, 2);
  // Rows in memory have no padding: row 1 starts at element 1 * 3 * 3 = 9. The stored blue, green,
  // red order becomes red, green, blue, and each byte moves to the high half, so red 30 reads
  // 0x1E00.
  const uint16_t* bottomLeft = color.image.data + 3 * 3;
  EXPECT_EQ(bottomLeft[0], 0x1E00);
  EXPECT_EQ(bottomLeft[1], 0x1400);
  EXPECT_EQ(bottomLeft[2], 0x0A00);
  EXPECT_EQ(color.image.data[2 * 3 + 0], 0xFF00);  // top row, last pixel, red

  GreyImage grey((folder / "a.bmp").string());
  ASSERT_NE(grey.data, nullptr);
  EXPECT_EQ(grey.data[3], 30);  // the largest channel
  EXPECT_EQ(grey.data[2], 255);
}

TEST_F(Bmp, EightBitUsesThePaletteAndRowsOfAMultipleOfFour) {
  std::vector<uint8_t> palette(1024, 0);
  // A palette entry takes four bytes, in the order blue, green, red, unused, so colour 7 starts at
  // byte 28.
  palette[4 * 7 + 0] = 50;   // blue
  palette[4 * 7 + 1] = 60;   // green
  palette[4 * 7 + 2] = 200;  // red
  auto bytes = MakeBmp(5, 1, 8, {7, 0, 0, 0, 7}, palette);
  ASSERT_EQ(bytes.size(), 54u + 1024u + 8u);
  ColorImage color(Write("p.bmp", bytes));
  ASSERT_NE(color.image.data, nullptr);
  EXPECT_EQ(color.image.data[0], 200 << 8);
  // Blue of the fifth pixel, element 14. The three padding bytes that fill the stored row up to 8
  // must not show up as pixels.
  EXPECT_EQ(color.image.data[4 * 3 + 2], 50 << 8);
  GreyImage grey((folder / "p.bmp").string());
  ASSERT_NE(grey.data, nullptr);
  EXPECT_EQ(grey.data[4], 200);
  EXPECT_EQ(grey.data[1], 0);
}

TEST_F(Bmp, GreyReaderChecksTheExtensionAndTheColourReaderDoesNot) {
  auto bytes = MakeBmp(2, 2, 24, std::vector<uint8_t>(12, 9));
  Write("UPPER.BMP", bytes);
  Write("short.bm", bytes);
  EXPECT_NE(GreyImage((folder / "UPPER.BMP").string()).data, nullptr);
  FileExist = 0;
  EXPECT_EQ(GreyImage((folder / "short.bm").string()).data, nullptr);
  EXPECT_EQ(LogLines().back(), "ERROR!!!File hasnt BMP extention");
  EXPECT_EQ(GreyImage(".bmp").data, nullptr);  // four characters only
  EXPECT_EQ(LogLines().back(), "ERROR!!!!Length of FileName <4 ");
  EXPECT_NE(ColorImage(folder / "short.bm").image.data, nullptr);
}

TEST_F(Bmp, MalformedFilesGiveNoImage) {
  auto good = MakeBmp(4, 4, 24, std::vector<uint8_t>(48, 1));
  auto truncated = good;
  truncated.resize(good.size() - 5);
  auto headerOnly = good;
  headerOnly.resize(20);
  // Overwrites a 32-bit little-endian header field in a copy of the good file; -4 becomes FC FF FF
  // FF. Byte 10 holds the offset of the pixels, 18 the width and 22 the height.
  auto Patched = [&](size_t at, int32_t value) {
    auto bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated.bmp", truncated},
      {"header.bmp", headerOnly},
      {"empty.bmp", {}},
      {"zero-width.bmp", Patched(18, 0)},
      {"negative-height.bmp", Patched(22, -4)},
      {"absurd.bmp", Patched(18, 0x7FFFFFFF)},
      {"offset-past-end.bmp", Patched(10, 0x7FFFFFF0)},
      {"thirty-two.bmp", MakeBmp(4, 4, 32, std::vector<uint8_t>(64, 1))},
      {"four.bmp", MakeBmp(4, 4, 4, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path = Write(c.name, c.bytes);
    ColorImage color(path);
    EXPECT_EQ(color.image.data, nullptr);
    EXPECT_EQ(color.image.width, 0);
    EXPECT_EQ(color.image.height, 0);
    GreyImage grey(path.string());
    EXPECT_EQ(grey.data, nullptr);
    EXPECT_EQ(grey.width, 0);
    EXPECT_EQ(grey.height, 0);
  }
  // What is not a regular file is never opened: a fifo would block.
  ASSERT_EQ(mkfifo((folder / "fifo.bmp").c_str(), 0600), 0);
  // The name passes the grey reader's extension check, so only a look at the file type can turn
  // the folder away.
  fs::create_directory(folder / "folder.bmp");
  for (const char* name : {"fifo.bmp", "folder.bmp"}) {
    EXPECT_EQ(ColorImage(folder / name).image.data, nullptr) << name;
    EXPECT_EQ(GreyImage((folder / name).string()).data, nullptr) << name;
  }
}

TEST_F(Bmp, UnsupportedBitCountsAndMissingFilesAreLogged) {
  fs::path path = Write("thirty-two.bmp", MakeBmp(2, 2, 32, std::vector<uint8_t>(16, 1)));
  FileExist = 0;
  ColorImage color(path);
  EXPECT_EQ(LogLines().back(), "UNSUPPORTED BMP FORMAT");
  GreyImage grey(path.string());
  EXPECT_EQ(LogLines().back(), "ERROR!!! Unsupported BitCount!");
  ColorImage missing(folder / "missing.bmp");
  EXPECT_EQ(LogLines().back(), "ERROR!!!! file == NULL");
  // The four other plug-ins log the entry of the colour reader.
  EXPECT_EQ(LogLines()[LogLines().size() - 2], "TBmpColor::Construct Begin");
}

TEST_F(Bmp, ReconstructReplacesTheImageAndFailureEmptiesIt) {
  fs::path small = Write("small.bmp", MakeBmp(1, 1, 24, {1, 2, 3}));
  ColorImage color(Write("big.bmp", MakeBmp(6, 6, 24, std::vector<uint8_t>(108, 4))));
  EXPECT_EQ(color.image.width, 6);
  color.image.Construct(small.c_str());
  EXPECT_EQ(color.image.width, 1);
  // A failed read must not leave the earlier 1 x 1 picture in place, or a caller would go on
  // drawing the old file.
  color.image.Construct((folder / "missing.bmp").c_str());
  EXPECT_EQ(color.image.data, nullptr);
  color.image.Construct(nullptr);  // does nothing
  EXPECT_EQ(color.image.width, 0);
}

class Raster : public Bmp {
 protected:
  TBmpRaster raster;
  void SetUp() override {
    // Sample (col, row) = col + 30 * (row % 2): easy to tell columns apart.
    std::vector<uint8_t> pixels(30 * 30 * 3);
    for (int fileRow = 0; fileRow < 30; ++fileRow)
      for (int c = 0; c < 30; ++c) {
        // The file stores the bottom row first, so file row 0 is picture row 29.
        int row = 29 - fileRow;
        uint8_t v = static_cast<uint8_t>(c + 30 * (row % 2));
        // The same value goes into all three channels, so a sample is v whichever channel it is
        // taken from.
        for (int k = 0; k < 3; ++k) pixels[(fileRow * 30 + c) * 3 + k] = v;
      }
    raster.Construct(Write("pattern.bmp", MakeBmp(30, 30, 24, pixels)).c_str(), 30, 30, 1.0f);
  }
};

// The expected columns follow from adding a half, dropping the fraction and then wrapping by 30.
// 29.5 becomes 30 and wraps to 0, while 29.4 stays at 29. -1 becomes -0.5 and truncates to 0,
// where rounding down would give 29.
TEST_F(Raster, NearestSampleWrapsAroundAndTruncatesTowardZero) {
  ASSERT_NE(raster.data, nullptr);
  struct {
    float x;
    float expectedColumn;
  } cases[] = {{-30.5f, 0}, {30, 0}, {-1.5f, 29}, {-1, 0}, {29.4f, 29}, {29.5f, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(raster.GetValue(c.x, 0, 0), c.expectedColumn);
  }
}

TEST_F(Raster, BoxMeanOrNothing) {
  // A size of 0 reads the nearest sample, which would be 3 here; sizes of 0.5, 1 and -2 give 0
  // instead.
  EXPECT_EQ(raster.GetValue(3, 0, 0.5f), 0);
  EXPECT_EQ(raster.GetValue(3, 0, 1), 0);
  EXPECT_EQ(raster.GetValue(3, 0, -2), 0);
  // Columns 28, 29, 0 over rows 0, 1, 2: (57 + 117 + 57 + 30 * 3) / 9 ... computed explicitly.
  float sum = 0;
  for (int row = 0; row < 3; ++row)
    for (int col : {28, 29, 0}) sum += static_cast<float>(col + 30 * (row % 2));
  // Size 2 averages 3 x 3 samples, and the columns wrap past 29. The sum is 3 * 57 plus 3 * 30 for
  // the odd row, 261, so the mean is 29.
  EXPECT_FLOAT_EQ(raster.GetValue(28, 0, 2), sum / 9);
}

TEST_F(Raster, RadialCharpetAtTheOrigin) {
  // The nearest sample of (-850, 0) is column 21; the box covers columns 21..23.
  _Pattern01.Construct((folder / "pattern.bmp").c_str(), 30, 30, 1.0f);
  _GaloMoireParam = 0;
  // -850 and a half truncates to -849, and -849 + 29 * 30 = 21. The columns average 22, and the
  // one odd row of three adds 10, so 32 is expected.
  float expected = (21 + 22 + 23) * 3 / 9.0f + 30.0f / 3;
  EXPECT_FLOAT_EQ(RadialCharpet(0, 0), expected);
}

TEST_F(Raster, EmptyRastersReadZero) {
  TBmpRaster missing;
  missing.Construct((folder / "missing.bmp").c_str(), 30, 30, 1.0f);
  EXPECT_EQ(missing.GetValue(3, 4, 0), 0);
  TBmpRaster tooSmall;  // a file smaller than the size the caller names
  tooSmall.Construct((folder / "pattern.bmp").c_str(), 40, 40, 1.0f);
  EXPECT_EQ(tooSmall.data, nullptr);
  TBmpRaster scaled;
  scaled.Construct((folder / "pattern.bmp").c_str(), 30, 30, 0.5f);
  // The last argument of Construct scales the samples: column 4 holds 4 and reads as 2.
  EXPECT_EQ(scaled.GetValue(4, 0, 0), 2.0f);
}

}  // namespace
