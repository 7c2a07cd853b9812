/*
 * These tests pin down how the host's command-line texts become numbers: frame lists, frame rates,
 * output names and sizes. Each group first checks accepted texts against exact results, then runs
 * a list of near misses that must throw HostError. Only the frame time test chains two steps,
 * feeding a parsed rate into TimeOfFrame.
 */
#include <gtest/gtest.h>

#include "Commands.h"
#include "HostError.h"
#include "Sequence.h"

namespace {

using host::HostError;

TEST(Frames, RangesAndListsInTheOrderGiven) {
  EXPECT_EQ(host::ParseFrames("7"), std::vector<int>({7}));
  EXPECT_EQ(host::ParseFrames("0-3"), std::vector<int>({0, 1, 2, 3}));
  // Frame 0 comes back twice, so the list is neither sorted nor stripped of duplicates.
  EXPECT_EQ(host::ParseFrames("0-2,0"), std::vector<int>({0, 1, 2, 0}));
  EXPECT_EQ(host::ParseFrames("5,1-2"), std::vector<int>({5, 1, 2}));
}

TEST(Frames, BadListsAreRefused) {
  // The last two texts are well formed but ask for too much: 100000000 frames in one range, and
  // 200000 spread over two.
  for (const char* text : {"", "a", "1-", "-1", "3-1", "1,,2", "1.5", "+2", "0-99999999", "0-99999,0-99999"})
    EXPECT_THROW(host::ParseFrames(text), HostError) << text;
}

TEST(Fps, TimeBaseIsExact) {
  // The rate is scale / step in lowest terms: 23.976 is 23976/1000, and dividing both by 8 gives
  // 2997/125.
  const struct {
    const char* text;
    A_u_long scale;
    A_long step;
  } cases[] = {{"25", 25, 1}, {"29.97", 2997, 100}, {"23.976", 2997, 125}, {"0.5", 1, 2}, {"1000", 1000, 1}};
  for (const auto& c : cases) {
    host::TimeBase base = host::ParseFps(c.text);
    EXPECT_EQ(base.time_scale, c.scale) << c.text;
    EXPECT_EQ(base.time_step, c.step) << c.text;
  }
  for (const char* text : {"", "0", "-5", "1000.001", "25.0001", "abc", "25fps", ".5", "5.", "1e3"})
    EXPECT_THROW(host::ParseFps(text), HostError) << text;
}

TEST(Fps, FrameTimesFollowTheBase) {
  // Times count in steps of 100: frame 10 starts at 10 * 100 = 1000, and with 47 as the last frame
  // the total is 48 * 100 = 4800.
  host::FrameTime time = host::TimeOfFrame(host::ParseFps("29.97"), 10, 47);
  EXPECT_EQ(time.time_scale, 2997u);
  EXPECT_EQ(time.time_step, 100);
  EXPECT_EQ(time.local_time_step, 100);
  EXPECT_EQ(time.current_time, 1000);
  EXPECT_EQ(time.total_time, 4800);
}

TEST(OutputPatterns, OneFrameNumber) {
  EXPECT_EQ(host::OutputPattern("out/star_%04d.png").FileFor(7), "out/star_0007.png");
  EXPECT_EQ(host::OutputPattern("a%d.png").FileFor(12), "a12.png");
  // "%%" yields one percent sign, and "%-3u" pads 5 on the right to three characters.
  EXPECT_EQ(host::OutputPattern("100%%_%-3u.png").FileFor(5), "100%_5  .png");
  EXPECT_EQ(host::OutputPattern("%i").FileFor(0), "0");
  host::OutputPattern single("out/one.png");
  EXPECT_FALSE(single.HasFrameNumber());
  EXPECT_EQ(single.FileFor(3), "out/one.png");
  EXPECT_EQ(host::OutputPattern("50%%.png").FileFor(3), "50%.png");
}

TEST(OutputPatterns, AnyOtherDirectiveIsRefused) {
  for (const char* text : {"%s.png", "%n", "%04d_%04d.png", "%ld.png", "%x.png", "%.3d.png", "%*d.png", "%",
                           "a%", "%#d", "%100d.png", "%1$d.png", "%04", ""})
    EXPECT_THROW(host::OutputPattern{text}, HostError) << text;
}

TEST(Sizes, OneRuleForBothSides) {
  host::LayerSize size = host::ParseSize("1920x1080", "--size");
  EXPECT_EQ(size.width, 1920);
  EXPECT_EQ(size.height, 1080);
  EXPECT_EQ(host::ParseSize("16384x1", "--size").width, 16384);
  for (const char* text : {"+10x10", "10x+10", "-10x10", "10x-10", "0x10", "10x0", "16385x10", "10x16385", "10",
                           "10x", "x10", "10x10x10", " 10x10", "10x10 ", "10X10", "1e2x10", ""})
    EXPECT_THROW(host::ParseSize(text, "--size"), HostError) << text;
}

}  // namespace
