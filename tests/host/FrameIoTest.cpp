#include <gtest/gtest.h>

#include "FrameIo.h"

namespace {

TEST(SampleMapping, SixteenBitRoundTripsEveryFrameValue) {
  for (unsigned v = 0; v <= PF_MAX_CHAN16; ++v)
    ASSERT_EQ(host::FromPng16(host::ToPng16(static_cast<uint16_t>(v))), v) << v;
  EXPECT_EQ(host::ToPng16(0), 0);
  EXPECT_EQ(host::ToPng16(32768), 65535);
  EXPECT_EQ(host::ToPng16(16384), 32768);  // 32767.5 rounds up
  EXPECT_EQ(host::ToPng16(40000), 65535);  // beyond the range counts as full
  EXPECT_EQ(host::FromPng16(65535), 32768);
  EXPECT_EQ(host::FromPng16(1), 1);  // 0.50001 rounds up
  EXPECT_EQ(host::FromPng16(32767), 16384);
}

TEST(SampleMapping, EightBitsRoundTripThroughDeep) {
  for (unsigned v = 0; v <= 255; ++v)
    ASSERT_EQ(host::Flatten16(host::Deepen8(static_cast<uint8_t>(v))), v) << v;
  EXPECT_EQ(host::Deepen8(255), 32768);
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
  EXPECT_EQ(world.Sample(0, 0, 0), 40u);
  EXPECT_EQ(world.Sample(0, 0, 1), 10u);
  EXPECT_EQ(world.Sample(0, 0, 3), 30u);
  platform::PngImage back = host::ToPng(world);
  EXPECT_EQ(back.samples, image.samples);
}

TEST(Worlds, DownsampleAveragesBlocksAndKeepsTheEdge) {
  host::World source(5, 3, false);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) source.SetSample(x, y, 1, static_cast<unsigned>(x * 10 + y));
  ASSERT_EQ(host::DownsampledSize(5, 2), 3);
  ASSERT_EQ(host::DownsampledSize(3, 2), 2);
  host::World target(3, 2, false);
  host::Downsample(source, target, 2);
  EXPECT_EQ(target.Sample(0, 0, 1), 6u);   // (0 + 10 + 1 + 11) / 4 = 5.5
  EXPECT_EQ(target.Sample(2, 0, 1), 41u);  // the last column alone: (40 + 41) / 2
  EXPECT_EQ(target.Sample(2, 1, 1), 42u);  // the corner pixel alone
}

}  // namespace
