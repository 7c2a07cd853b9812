/*
 * Checks how frame samples become PNG samples and back, in memory and without running the host
 * program. A 16-bit frame sample runs from 0 to 32768 and a PNG's from 0 to 65535, so values are
 * rescaled and rounded both ways. Worlds keep A, R, G, B while a PNG has R, G, B, A, so the
 * channels move as well. The row test sets ToPng and PackPngRow against the plain formula in
 * Png16, and the last test averages blocks into a smaller frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FrameIo.h"

namespace {

TEST(SampleMapping, SixteenBitRoundTripsEveryFrameValue) {
  // The loop includes 32768 itself. The PNG's steps are about half as wide as the frame's, which
  // is why no two frame values fall together.
  for (unsigned v = 0; v <= PF_MAX_CHAN16; ++v)
    ASSERT_EQ(host::FromPng16(host::ToPng16(static_cast<uint16_t>(v))), v) << v;
  EXPECT_EQ(host::ToPng16(0), 0);
  EXPECT_EQ(host::ToPng16(32768), 65535);
  EXPECT_EQ(host::ToPng16(16384), 32768);  // 32767.5 rounds up
  EXPECT_EQ(host::ToPng16(40000), 65535);  // beyond the range counts as full
  EXPECT_EQ(host::FromPng16(65535), 32768);
  EXPECT_EQ(host::FromPng16(1), 1);  // 0.50001 rounds up
  // 32767 x 32768 / 65535 is 16383.75, rounded up.
  EXPECT_EQ(host::FromPng16(32767), 16384);
}

TEST(SampleMapping, EightBitsRoundTripThroughDeep) {
  // An unsigned counter, since a uint8_t could not pass 255 and the loop would not end.
  for (unsigned v = 0; v <= 255; ++v)
    ASSERT_EQ(host::Flatten16(host::Deepen8(static_cast<uint8_t>(v))), v) << v;
  EXPECT_EQ(host::Deepen8(255), 32768);
  // 128 x 32768 / 255 is 16448.25, rounded down.
  EXPECT_EQ(host::Deepen8(128), 16448);
}

TEST(Worlds, ClearedPackedAndFlagged) {
  host::World deep(3, 2, true);
  EXPECT_EQ(deep.Layer().rowbytes, 3 * 8);
  EXPECT_TRUE(deep.Layer().world_flags & PF_WorldFlag_DEEP);
  host::World flat(3, 2, false);
  EXPECT_EQ(flat.Layer().rowbytes, 3 * 4);
  EXPECT_FALSE(flat.Layer().world_flags & PF_WorldFlag_DEEP);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(deep.Sample(2, 1, c), 0u);
}

TEST(Worlds, PngChannelsGoToARGBUnchanged) {
  platform::PngImage image;
  image.width = 1;
  image.height = 1;
  image.bitDepth = 8;
  image.samples = {10, 20, 30, 40};  // R, G, B, A: not premultiplied either way
  host::World world(1, 1, false);
  host::FillFromPng(image, world);
  // Alpha goes from the last place to the first. Premultiplied, the red of 10 would have become
  // about 2.
  EXPECT_EQ(world.Sample(0, 0, 0), 40u);
  EXPECT_EQ(world.Sample(0, 0, 1), 10u);
  EXPECT_EQ(world.Sample(0, 0, 3), 30u);
  platform::PngImage back = host::ToPng(world);
  EXPECT_EQ(back.samples, image.samples);
}

// The frames' 16 bits to the PNG's: v (above 32768 counted as 32768) times
// 65535 / 32768, rounded to nearest.
uint32_t Png16(uint32_t v) { return (std::min<uint32_t>(v, 32768) * 65535 + 16384) / 32768; }

// Whole rows as ToPng and PackPngRow convert them, against the per-sample
// formulas: 16 bits over every value 0..65535, 8 bits over every value in
// every channel.
TEST(Worlds, RowConversionMatchesThePerSampleFormulas) {
  host::World deep(128, 128, true);  // 65536 samples
  // 128 x 128 pixels of 4 samples make 65536, so each value from 0 to 65535 occurs once, those
  // above 32768 included.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      for (int c = 0; c < 4; ++c) deep.SetSample(x, y, c, static_cast<unsigned>((y * 128 + x) * 4 + c));
  host::World flat(256, 2, false);
  // Along a row x takes each channel through all 256 values. The offset 64 * c keeps the channels
  // of a pixel apart, so a swapped channel shows.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 256; ++x)
      for (int c = 0; c < 4; ++c) flat.SetSample(x, y, c, static_cast<unsigned>((x + 64 * c + y) & 255));
  static const int kWorldChannel[4] = {1, 2, 3, 0};  // R, G, B, A from A, R, G, B
  for (const host::World* world : {&deep, &flat}) {
    platform::PngImage image = host::ToPng(*world);
    ASSERT_EQ(image.bitDepth, world->Deep() ? 16 : 8);
    platform::PngFormat format = host::PngFormatOf(*world);
    ASSERT_EQ(format.RowBytes(), static_cast<size_t>(world->Width()) * 4 * (world->Deep() ? 2 : 1));
    std::vector<unsigned char> row(format.RowBytes());
    for (int y = 0; y < world->Height(); ++y) {
      host::PackPngRow(*world, y, row.data());
      for (int x = 0; x < world->Width(); ++x)
        for (int c = 0; c < 4; ++c) {
          unsigned value = world->Sample(x, y, kWorldChannel[c]);
          uint32_t expected = world->Deep() ? Png16(value) : value;
          size_t at = static_cast<size_t>(x) * 4 + c;
          ASSERT_EQ(image.samples[static_cast<size_t>(y) * world->Width() * 4 + at], expected)
              << x << "," << y << " channel " << c << " value " << value;
          // PNG stores 16-bit samples with the high byte first.
          uint32_t packed = world->Deep() ? row[2 * at] << 8 | row[2 * at + 1] : row[at];
          ASSERT_EQ(packed, expected) << x << "," << y << " channel " << c << " value " << value;
        }
    }
  }
  // The range's ends and beyond it.
  EXPECT_EQ(Png16(16384), 32768u);
  host::World ends(4, 1, true);
  const unsigned values[4] = {32767, 32768, 32769, 65535};
  for (int x = 0; x < 4; ++x) ends.SetSample(x, 0, 1, values[x]);
  platform::PngImage image = host::ToPng(ends);
  // Channel 1 of the world is red, the PNG's first sample. 32767 is the last value below full and
  // scales to just over 65533.
  EXPECT_EQ(image.samples[0], 65533);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(image.samples[static_cast<size_t>(x) * 4], 65535) << values[x];
}

TEST(Worlds, DownsampleAveragesBlocksAndKeepsTheEdge) {
  host::World source(5, 3, false);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) source.SetSample(x, y, 1, static_cast<unsigned>(x * 10 + y));
  // Sizes round up, so blocks that stick out over the right or lower edge still get a pixel.
  ASSERT_EQ(host::DownsampledSize(5, 2), 3);
  ASSERT_EQ(host::DownsampledSize(3, 2), 2);
  host::World target(3, 2, false);
  // A block is averaged over the pixels it really covers, and halves round up: 5.5 gives 6 and
  // 40.5 gives 41. Divided by four, the lone corner value of 42 would come out near 11.
  host::Downsample(source, target, 2);
  EXPECT_EQ(target.Sample(0, 0, 1), 6u);   // (0 + 10 + 1 + 11) / 4 = 5.5
  EXPECT_EQ(target.Sample(2, 0, 1), 41u);  // the last column alone: (40 + 41) / 2
  EXPECT_EQ(target.Sample(2, 1, 1), 42u);  // the corner pixel alone
}

}  // namespace
