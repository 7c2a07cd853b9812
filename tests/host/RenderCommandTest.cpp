// bin/quorelite render, seen through the probe plug-in: it copies its input
// to its output and records what each render was handed.
#include <gtest/gtest.h>

#include <fstream>

#include "FrameIo.h"
#include "HostTestSupport.h"

namespace {

using hosttest::RunHost;
using hosttest::RunResult;

// Makes the command look for plug-ins in the test folder. RenderProbe adds it by itself; a test
// that starts the probe another way has to pass it.
const std::string kProbes = "--plugins=" + hosttest::TestPluginsDir();

// The finished command together with the probe's record, one map of keys to text per render. The
// setdown lines are already taken off, so the size of renders is the number of frames rendered.
struct ProbeRun {
  RunResult run;
  std::vector<std::map<std::string, std::string>> renders;
};

// Runs the probe with the given options and returns what it recorded. Any old record is removed
// first, because a test may call this more than once with the same folder and must not read the
// lines of the earlier run. The probe learns the path of its record from the environment variable.
// A failing command is reported here, but the result still comes back, so callers assert the
// number of renders before indexing.
ProbeRun RenderProbe(const std::string& dir, std::vector<std::string> arguments) {
  std::string record = dir + "/record.txt";
  std::remove(record.c_str());
  arguments.insert(arguments.begin(), {"render", "HostProbeA", kProbes});
  ProbeRun result;
  result.run = RunHost(arguments, {"QUORELITE_PROBE_RECORD=" + record});
  EXPECT_EQ(result.run.status, 0) << result.run.err;
  result.renders = hosttest::ReadRecord(record);
  // Setdown closes every run: the sequence's, then the global one.
  EXPECT_GE(result.renders.size(), 2u);
  // The expectation above does not stop the function, and with fewer than two lines the unsigned
  // subtraction below would wrap round.
  if (result.renders.size() >= 2) {
    // Looking up a missing key with [] yields an empty string, so an absent field fails the
    // comparison instead of throwing.
    auto& sequence = result.renders[result.renders.size() - 2];
    EXPECT_EQ(sequence["event"], "sequence_setdown");
    EXPECT_EQ(sequence["same_handle"], "1");
    EXPECT_EQ(result.renders.back()["event"], "global_setdown");
    result.renders.resize(result.renders.size() - 2);
  }
  return result;
}

// Reads one recorded field as a whole number. A missing key fails the test and gives a number that
// no expectation here uses, so the comparison around the call fails as well and the test goes on
// to its other fields.
int Int(const std::map<std::string, std::string>& line, const std::string& key) {
  auto found = line.find(key);
  if (found == line.end()) {
    ADD_FAILURE() << "no " << key << " in the record";
    return -99999;
  }
  return std::stoi(found->second);
}

TEST(RenderCommand, EightBitPngRoundTripsUnchanged) {
  std::string dir = hosttest::ScratchDir();
  platform::PngImage image = hosttest::MakeImage(16, 16, 8, true);
  // 16 x 16 pixels of four samples make 1024, so each 8-bit value occurs four times. Nearly every
  // pixel is partly transparent, and a step that multiplied colour by alpha would change the
  // samples.
  for (size_t i = 0; i < image.samples.size(); ++i) image.samples[i] = static_cast<uint16_t>(i % 256);
  hosttest::WriteImage(dir + "/in.png", image);
  ProbeRun probe = RenderProbe(dir, {"--input", dir + "/in.png", "--output", dir + "/out.png"});
  ASSERT_EQ(probe.renders.size(), 1u);
  EXPECT_EQ(Int(probe.renders[0], "deep"), 0);
  platform::PngImage out = hosttest::ReadImage(dir + "/out.png");
  EXPECT_EQ(out.bitDepth, 8);
  EXPECT_EQ(out.samples, image.samples);  // colour under zero alpha is kept: nothing premultiplied
}

TEST(RenderCommand, SixteenBitPngMapsToTheFramesRange) {
  std::string dir = hosttest::ScratchDir();
  // Samples the frames' 0..32768 range can hold come back unchanged; the
  // others come back at the nearest value it holds.
  platform::PngImage image = hosttest::MakeImage(4, 1, 16, true);
  // The frames have 32769 levels for the file's 65536, so neighbouring file values can share a
  // level. The first eight samples sit on levels that convert back exactly; the second row is
  // mostly arbitrary values.
  image.samples = {0, 65535, 32768, 65535, host::ToPng16(1), host::ToPng16(16383), host::ToPng16(32767), 65535,
                   1, 3, 65534, 40000, 7, 8, 9, 10};
  hosttest::WriteImage(dir + "/in16.png", image);
  ProbeRun probe = RenderProbe(dir, {"--input", dir + "/in16.png", "--output", dir + "/out16.png"});
  ASSERT_EQ(probe.renders.size(), 1u);
  EXPECT_EQ(Int(probe.renders[0], "deep"), 1);
  platform::PngImage out = hosttest::ReadImage(dir + "/out16.png");
  ASSERT_EQ(out.bitDepth, 16);
  for (size_t i = 0; i < image.samples.size(); ++i)
    EXPECT_EQ(out.samples[i], host::ToPng16(host::FromPng16(image.samples[i]))) << i;
  // The loop above takes its expected values from the conversion functions themselves. This one
  // compares with the input, so an error shared by both directions would still show.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(out.samples[i], image.samples[i]) << i;
}

TEST(RenderCommand, DepthConversionAndOpaqueRgb) {
  std::string dir = hosttest::ScratchDir();
  platform::PngImage image = hosttest::MakeImage(2, 1, 8, false);
  // Four samples per pixel are kept even for an image without alpha, with 255 in the fourth place.
  // That lets the last check compare the whole vector with a file that does have alpha.
  image.samples = {0, 128, 255, 255, 10, 20, 30, 255};
  hosttest::WriteImage(dir + "/rgb.png", image);
  RenderProbe(dir, {"--input", dir + "/rgb.png", "--output", dir + "/deep.png", "--depth", "16"});
  platform::PngImage deep = hosttest::ReadImage(dir + "/deep.png");
  ASSERT_EQ(deep.bitDepth, 16);
  EXPECT_TRUE(deep.hasAlpha);
  EXPECT_EQ(deep.samples[2], 65535);
  EXPECT_EQ(deep.samples[3], 65535);  // no alpha in the file: opaque
  RenderProbe(dir, {"--input", dir + "/deep.png", "--output", dir + "/flat.png", "--depth", "8"});
  // Going up to 16 bits and down again must lose nothing, including the mid value 128.
  EXPECT_EQ(hosttest::ReadImage(dir + "/flat.png").samples, image.samples);
}

TEST(RenderCommand, SizeGivesTransparentBlack) {
  std::string dir = hosttest::ScratchDir();
  // With no input file the size option supplies the layer, and the depth falls to 8 bits as none
  // is asked for.
  RenderProbe(dir, {"--size", "8x4", "--output", dir + "/black.png"});
  platform::PngImage out = hosttest::ReadImage(dir + "/black.png");
  EXPECT_EQ(out.width, 8);
  EXPECT_EQ(out.height, 4);
  EXPECT_EQ(out.bitDepth, 8);
  for (uint16_t sample : out.samples) ASSERT_EQ(sample, 0);
}

TEST(RenderCommand, TimeFieldsFollowFpsAndFramesInTheOrderGiven) {
  std::string dir = hosttest::ScratchDir();
  // 29.97 frames a second has no whole-number rate, so time is counted in units of 1/2997 second
  // with 100 units to a frame: frame 3 begins at 300. The frame list is neither sorted nor cut to
  // its range, so frame 0 is rendered last.
  ProbeRun probe = RenderProbe(dir, {"--size", "8x4", "--output", dir + "/f_%03d.png", "--frames", "2-4,0",
                                     "--fps", "29.97", "--quality", "draft"});
  ASSERT_EQ(probe.renders.size(), 4u);
  const int frames[] = {2, 3, 4, 0};
  for (size_t k = 0; k < 4; ++k) {
    const auto& line = probe.renders[k];
    EXPECT_EQ(Int(line, "time_scale"), 2997);
    EXPECT_EQ(Int(line, "time_step"), 100);
    EXPECT_EQ(Int(line, "local_time_step"), 100);
    EXPECT_EQ(Int(line, "current_time"), frames[k] * 100);
    // The end comes from the highest frame, (4 + 1) * 100, and not from frame 0, which is rendered
    // last.
    EXPECT_EQ(Int(line, "total_time"), 500);  // up to the end of frame 4
    EXPECT_EQ(Int(line, "quality"), PF_Quality_LO);
    EXPECT_EQ(Int(line, "same_handle"), 1);
    EXPECT_EQ(Int(line, "renders"), static_cast<int>(k) + 1);  // one sequence record all along
    EXPECT_TRUE(hosttest::FileExists(dir + "/f_00" + std::to_string(frames[k]) + ".png"));
  }
  // Frame 1 lies between the frames asked for but was not in the list, so it leaves no file.
  EXPECT_FALSE(hosttest::FileExists(dir + "/f_001.png"));
  // Not a terminal: no progress line.
  EXPECT_EQ(probe.run.err, "");
  EXPECT_EQ(probe.run.out, "");
}

TEST(RenderCommand, ProgressLineOnATerminal) {
  std::string dir = hosttest::ScratchDir();
  // Started directly, since RenderProbe's run has no terminal and the progress line appears just
  // there. The carriage return redraws one line in place. The count is of frames done, starting at
  // 1, so frame 0 shows as frame 1 of 3.
  RunResult run = hosttest::RunHostOnTerminal(
      {"render", "HostProbeA", kProbes, "--size", "8x4", "--output", dir + "/t_%d.png", "--frames", "0-2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("\rframe 1 of 3, "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\rframe 3 of 3, "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" fps"), std::string::npos) << run.err;
}

TEST(RenderCommand, DefaultTimeIsFrameZeroAtTwentyFive) {
  std::string dir = hosttest::ScratchDir();
  // Neither frames nor a rate are given. A whole rate needs no finer unit, so one frame lasts 1
  // unit of 1/25 second and the total time is that single frame.
  ProbeRun probe = RenderProbe(dir, {"--size", "8x4", "--output", dir + "/one.png"});
  ASSERT_EQ(probe.renders.size(), 1u);
  EXPECT_EQ(Int(probe.renders[0], "time_scale"), 25);
  EXPECT_EQ(Int(probe.renders[0], "time_step"), 1);
  EXPECT_EQ(Int(probe.renders[0], "current_time"), 0);
  EXPECT_EQ(Int(probe.renders[0], "total_time"), 1);
  EXPECT_EQ(Int(probe.renders[0], "quality"), PF_Quality_HI);
}

TEST(RenderCommand, ValuesAsThePlugInSeesThem) {
  std::string dir = hosttest::ScratchDir();
  // Each option is text in the user's units and must reach the plug-in in its own. Centre is a
  // percentage of the 400 x 200 layer: 10 % across is 40 pixels, 50 % down is 100.
  ProbeRun probe = RenderProbe(dir, {"--size", "400x200", "--output", dir + "/v.png", "--set", "Count=7", "--set",
                                     "Amount=0.5", "--set", "Turn=45", "--set", "Enabled=on", "--set", "Tint=9,8,7",
                                     "--set", "Centre=10,50", "--set", "mode=first"});
  ASSERT_EQ(probe.renders.size(), 1u);
  const auto& line = probe.renders[0];
  EXPECT_EQ(Int(line, "count"), 7);
  EXPECT_EQ(Int(line, "amount"), 32768);  // 16.16
  EXPECT_EQ(Int(line, "turn"), 45 * 65536);
  EXPECT_EQ(Int(line, "enabled"), 1);
  EXPECT_EQ(line.at("tint"), "255,9,8,7");  // alpha, red, green, blue
  EXPECT_EQ(line.at("centre"), std::to_string(40 * 65536) + "," + std::to_string(100 * 65536));  // layer pixels
  EXPECT_EQ(Int(line, "mode"), 1);
  // No path file was given, so the path parameter stays at none.
  EXPECT_EQ(Int(line, "path"), 0);
}

TEST(RenderCommand, DownsampleKeepsTheLayerSizeAndScalesPoints) {
  std::string dir = hosttest::ScratchDir();
  // 41 does not divide by 4, which makes the rounding visible: 10.25 columns become 11, while 20
  // rows give exactly 5.
  platform::PngImage image = hosttest::MakeImage(41, 20, 8, true);
  for (size_t i = 0; i < image.samples.size(); ++i) image.samples[i] = 200;
  hosttest::WriteImage(dir + "/in.png", image);
  ProbeRun probe = RenderProbe(dir, {"--input", dir + "/in.png", "--output", dir + "/small.png", "--downsample",
                                     "4", "--set", "Centre=50,50"});
  ASSERT_EQ(probe.renders.size(), 1u);
  const auto& line = probe.renders[0];
  // The plug-in is told the full layer size here and the reduced sizes in the fields below, so it
  // can work out the scale.
  EXPECT_EQ(Int(line, "width"), 41);
  EXPECT_EQ(Int(line, "height"), 20);
  EXPECT_EQ(Int(line, "out_width"), 11);  // 41 / 4, the last column partly covered
  EXPECT_EQ(Int(line, "out_height"), 5);
  EXPECT_EQ(Int(line, "in_width"), 11);
  // In 16.16, 5.125 * 65536 is 335872 and 2.5 * 65536 is 163840.
  EXPECT_EQ(line.at("centre"), "335872,163840");  // (20.5, 10) layer pixels, a quarter of them
  platform::PngImage out = hosttest::ReadImage(dir + "/small.png");
  EXPECT_EQ(out.width, 11);
  EXPECT_EQ(out.height, 5);
  EXPECT_EQ(out.samples[0], 200);  // averaged blocks of a flat image
}

TEST(RenderCommand, PathSuitesServeTheFilesPath) {
  std::string dir = hosttest::ScratchDir();
  // The closed path ends away from its start, so Z merges nothing and three vertices remain. The
  // open one is a relative line from (4, 8) to (44, 8).
  std::ofstream(dir + "/closed.svg") << "M 0 0 C 10 0 20 10 20 20 L 0 20 z";
  std::ofstream(dir + "/open.svg") << "M 4 8 l 40 0";
  ProbeRun closed = RenderProbe(dir, {"--size", "100x50", "--output", dir + "/c.png", "--path", dir + "/closed.svg"});
  ASSERT_EQ(closed.renders.size(), 1u);
  const auto& c = closed.renders[0];
  // Giving a file is enough to select its path; no value was set for the parameter.
  EXPECT_EQ(Int(c, "path"), 1);
  EXPECT_EQ(Int(c, "open"), 0);
  EXPECT_EQ(Int(c, "segments"), 3);  // closed: as many segments as vertices
  EXPECT_EQ(Int(c, "inverted"), 0);
  // The six numbers are the vertex, its in-tangent and its out-tangent, in that order. The curve's
  // first control point (10, 0) belongs to v0 and its second (20, 10) to v1.
  EXPECT_EQ(c.at("v0"), "0,0,0,0,10,0");
  EXPECT_EQ(c.at("v1"), "20,20,20,10,20,20");
  EXPECT_EQ(c.at("v2"), "0,20,0,20,0,20");
  EXPECT_EQ(Int(c, "beyond"), 1);  // a vertex past the last is refused

  ProbeRun open = RenderProbe(dir, {"--size", "100x50", "--output", dir + "/o.png", "--path", dir + "/open.svg",
                                    "--downsample", "2"});
  ASSERT_EQ(open.renders.size(), 1u);
  const auto& o = open.renders[0];
  EXPECT_EQ(Int(o, "open"), 1);
  EXPECT_EQ(Int(o, "segments"), 1);  // open: one fewer than the vertices
  EXPECT_EQ(o.at("v0"), "2,4,2,4,2,4");  // in the pixels of the half-size output
  // (44, 8) halved. The tangents are scaled along with the vertex, or they would no longer lie on
  // it.
  EXPECT_EQ(o.at("v1"), "22,4,22,4,22,4");

  ProbeRun none = RenderProbe(dir, {"--size", "100x50", "--output", dir + "/n.png", "--path", dir + "/open.svg",
                                    "--set", "Path=0"});
  // An explicit 0 wins over the file that was given. Since the count is not asserted first, at()
  // turns an empty list into an exception, which fails the test, where [] would be undefined.
  EXPECT_EQ(Int(none.renders.at(0), "path"), 0);
}

TEST(RenderCommand, MeteorineRendersASequence) {
  std::string dir = hosttest::ScratchDir();
  // A real plug-in instead of the probe, so there is no record to read; the exit status and the
  // size and depth of the written frames are what is checked.
  RunResult run = RunHost({"render", "Meteorine", "--size", "96x54", "--output", dir + "/m_%02d.png", "--frames",
                           "0-3", "--depth", "16", "--set", "Type=Dots"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (int frame = 0; frame < 4; ++frame) {
    platform::PngImage out = hosttest::ReadImage(dir + "/m_0" + std::to_string(frame) + ".png");
    EXPECT_EQ(out.width, 96);
    EXPECT_EQ(out.bitDepth, 16);
  }
}

// --compression 0 stores, 9 compresses most: both are PNG files of the same
// pixels as the default level's.
TEST(RenderCommand, CompressionLevelsGiveTheSamePixels) {
  std::string dir = hosttest::ScratchDir();
  // The level is part of the name, so the three runs share a folder without overwriting each
  // other. The default level is the empty string and gives names such as c_0.png.
  auto file = [&dir](const std::string& level, int frame) {
    return dir + "/c" + level + "_" + std::to_string(frame) + ".png";
  };
  for (const std::string level : {"0", "9", ""}) {
    std::vector<std::string> arguments = {"render", "Meteorine", "--size", "96x54", "--output",
                                          dir + "/c" + level + "_%d.png", "--frames", "0-2", "--set", "Type=Dots"};
    // For the default run the option is left out altogether, not passed with an empty value.
    if (!level.empty()) arguments.insert(arguments.end(), {"--compression", level});
    RunResult run = RunHost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<uint16_t> pixels = hosttest::ReadImage(file("", frame)).samples;
    // Level 0 leaves the image data uncompressed, so the file cannot be smaller than 54 * 385 =
    // 20790 bytes.
    size_t stored = hosttest::ReadFile(file("0", frame)).size();
    // At least the raw rows, each with its filter byte.
    EXPECT_GE(stored, 54u * (96 * 4 + 1));
    for (const std::string level : {"0", "9"})
      EXPECT_EQ(hosttest::ReadImage(file(level, frame)).samples, pixels) << level << " " << frame;
    // Both compressed files are measured against the stored one and not against each other, as
    // level 9 need not beat the default on every picture.
    EXPECT_LT(hosttest::ReadFile(file("9", frame)).size(), stored);
    EXPECT_LT(hosttest::ReadFile(file("", frame)).size(), stored);
  }
}

}  // namespace
