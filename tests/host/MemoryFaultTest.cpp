// Whole commands with one allocation made to fail, every allocation in turn
// (the Memory Manager's and, through the interposer of the test build, the
// plug-ins' own malloc and new): no crash, no leak, and never a wrong
// picture reported as success. A command either gives exactly the picture
// it gives without the failure, or says it ran out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "HostError.h"
#include "HostTestSupport.h"
#include "Presets.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

// Every plug-in the sweep covers: a new one joins this list.
const char* const kPlugins[] = {"Meteorine", "Sheenlace", "Glintora", "Beamcaster", "Lensaura"};

// Allocations swept one by one from the first; past these, every stride-th.
constexpr long kEveryOneUpTo = 600;
constexpr long kMostRuns = 900;

struct Outcome {
  int status = -1;
  std::string err;
  std::vector<std::string> outputs;  // the bytes of each output file, "" when missing
};

Outcome Run(const std::vector<std::string>& arguments, const std::vector<std::string>& outputs) {
  for (const std::string& file : outputs) std::remove(file.c_str());
  std::ostringstream out, err;
  Outcome outcome;
  outcome.status = host::RunQuorelite(arguments, out, err);
  outcome.err = err.str();
  for (const std::string& file : outputs) outcome.outputs.push_back(hosttest::ReadFile(file));
  return outcome;
}

// The first preset the effect lists.
std::string FirstPreset(const std::string& effect) {
  std::vector<host::PresetChoice> presets =
      host::ListPresets(host::FindEffect(host::ResolvePluginsFolder(""), effect));
  return presets.empty() ? "" : presets.front().name;
}

void Sweep(const std::vector<std::string>& arguments, const std::vector<std::string>& outputs) {
  std::string shown;
  for (const std::string& argument : arguments) shown += argument + " ";
  SCOPED_TRACE(shown);
  platform::FailNthAllocation(0);
  Outcome reference = Run(arguments, outputs);
  ASSERT_EQ(reference.status, 0) << reference.err;
  for (const std::string& bytes : reference.outputs) ASSERT_FALSE(bytes.empty());
  const long live = platform::LiveAllocationCount();

  const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  const int failuresBefore = result->total_part_count();
  long runs = 0, stride = 1, n = 1;
  for (;; n += stride) {
    platform::FailNthAllocation(n);
    Outcome outcome = Run(arguments, outputs);
    bool reached = platform::PendingAllocationFailure() == 0;
    platform::FailNthAllocation(0);
    ++runs;
    if (outcome.status == 0) {
      EXPECT_TRUE(outcome.outputs == reference.outputs)
          << "allocation " << n << " failed, the command succeeded with another picture\n" << outcome.err;
    } else {
      EXPECT_EQ(outcome.status, host::kExitOutOfMemory) << "allocation " << n << ": " << outcome.err;
      EXPECT_NE(outcome.err.find("out of memory"), std::string::npos) << "allocation " << n << ": " << outcome.err;
    }
    EXPECT_LE(platform::LiveAllocationCount(), live) << "allocation " << n << " leaked a block";
    if (result->total_part_count() != failuresBefore || !reached) break;
    if (n >= kEveryOneUpTo) stride = std::max<long>(1, n / (kMostRuns - kEveryOneUpTo) + 1);
    if (runs >= kMostRuns) break;
  }
  // A clean run afterwards has everything back as it was.
  Outcome after = Run(arguments, outputs);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_TRUE(after.outputs == reference.outputs);
  EXPECT_EQ(platform::LiveAllocationCount(), live);
  std::printf("%s: %ld runs up to allocation %ld\n", shown.c_str(), runs, n);
}

class MemoryFaults : public ::testing::TestWithParam<const char*> {
 public:
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    dir_ = hosttest::ScratchDir();
    // A small scene: a gradient with a hole in its alpha.
    platform::PngImage scene = hosttest::MakeImage(48, 32, 8, true);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        uint16_t* p = &scene.samples[(static_cast<size_t>(y) * 48 + x) * 4];
        p[0] = static_cast<uint16_t>(x * 5);
        p[1] = static_cast<uint16_t>(y * 7);
        p[2] = 200;
        p[3] = (x - 24) * (x - 24) + (y - 16) * (y - 16) < 100 ? 0 : 255;
      }
    hosttest::WriteImage(dir_ + "/scene.png", scene);
  }
  void TearDown() override { platform::FailNthAllocation(0); }
  std::string dir_;
};

TEST_P(MemoryFaults, RenderOfASequence) {
  std::string effect = GetParam();
  Sweep({"render", effect, "--input", dir_ + "/scene.png", "--output", dir_ + "/frame_%d.png", "--frames", "0-3"},
        {dir_ + "/frame_0.png", dir_ + "/frame_1.png", dir_ + "/frame_2.png", dir_ + "/frame_3.png"});
}

TEST_P(MemoryFaults, PanelWithAPresetClickedAndThePointerMoved) {
  std::string effect = GetParam();
  std::string preset = FirstPreset(effect);
  ASSERT_FALSE(preset.empty());
  Sweep({"panel", effect, "--preset", preset, "--move", "40,60", "--output", dir_ + "/panel.png"},
        {dir_ + "/panel.png"});
}

TEST_P(MemoryFaults, AboutWindowWithItsButtons) {
  // The update button's address is encoded; the URL goes to the tests'
  // recording opener.
  Sweep({"about", GetParam(), "--click", "10", "--output", dir_ + "/about.png"}, {dir_ + "/about.png"});
}

INSTANTIATE_TEST_SUITE_P(EveryPlugIn, MemoryFaults, ::testing::ValuesIn(kPlugins));

// The renders that build masks, trace contours and follow a host path.
TEST_F(MemoryFaults, RendersWithMasksContoursAndPaths) {
  std::ofstream(dir_ + "/path.svg") << "M 4 4 C 20 0 30 30 44 28 L 40 6 Z";
  const std::vector<std::vector<std::string>> settings = {
      {"Meteorine", "--set", "Standard path=8", "--set", "Intensity=40"},  // the alpha channel's contour
      {"Meteorine", "--set", "Standard path=6", "--set", "Intensity=40"},  // the source as raster mask
      {"Meteorine", "--path", dir_ + "/path.svg", "--set", "Intensity=40"},
      {"Sheenlace", "--set", "Mask type=Contour"},
      {"Sheenlace", "--set", "Mask type=HLS Range"},
      {"Sheenlace", "--set", "Mask type=Lighting"},
  };
  for (const auto& extra : settings) {
    std::vector<std::string> arguments = {"render", extra[0], "--input", dir_ + "/scene.png", "--output",
                                          dir_ + "/frame_%d.png", "--frames", "0-2"};
    arguments.insert(arguments.end(), extra.begin() + 1, extra.end());
    Sweep(arguments, {dir_ + "/frame_0.png", dir_ + "/frame_1.png", dir_ + "/frame_2.png"});
  }
}

}  // namespace
