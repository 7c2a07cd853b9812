// The host's preset option and panel command through bin/quorelite, and the
// panel snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Bundle.h"
#include "Effect.h"
#include "HostTestSupport.h"
#include "Panel.h"
#include "ParamValue.h"
#include "PresetFixture.h"
#include "Presets.h"
#include "TestFiles.h"
#include "platform/PngImage.h"

namespace fs = std::filesystem;

namespace {

using hosttest::Json;
using hosttest::ParamByName;
using hosttest::RunHost;
using hosttest::RunResult;
using presettest::WithLineEnds;

std::string SourceDir() { return QUORELITE_TEST_SOURCE_DIR; }

Json ParamsWith(const std::vector<std::string>& options, const std::string& plugins = "") {
  std::vector<std::string> arguments = {"params", "Meteorine", "--json"};
  if (!plugins.empty()) arguments.push_back("--plugins=" + plugins);
  arguments.insert(arguments.end(), options.begin(), options.end());
  RunResult run = RunHost(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return hosttest::ParseJson(run.out);
}

// A thumbnail of the tests' own: a colour of its own and a light bar at a
// place of its own, so that each reads apart in the snapshot.
std::vector<uint8_t> TestThumbnail(int index) {
  std::vector<uint8_t> pixels;
  const uint8_t base[][3] = {{40, 70, 150}, {150, 60, 40}, {40, 130, 60}, {120, 50, 140}, {160, 140, 30}};
  for (int y = 66; y >= 0; --y)  // rows from the bottom
    for (int x = 0; x < 88; ++x) {
      bool bar = x >= 8 + 16 * index && x < 16 + 16 * index;
      double shade = 0.55 + 0.45 * y / 66.0;
      for (int c = 2; c >= 0; --c)
        pixels.push_back(bar ? 235 : static_cast<uint8_t>(base[index % 5][c] * shade));
    }
  return MakeBmp(88, 67, 24, pixels);
}

// scratch/plugins with a copy of the build's Meteorine bundle and a preset
// folder of the tests' own, so that nothing depends on how the shipped
// presets render.
std::string ScratchPlugins(const std::string& name, bool withPresets = true) {
  fs::path root = ScratchFolder(name) / "plugins";
  fs::create_directories(root);
  fs::copy(fs::path(hosttest::PluginsDir()) / "Meteorine.plugin", root / "Meteorine.plugin",
           fs::copy_options::recursive);
  if (!withPresets) return root.string();
  fs::path presets = root / "Pelluvia";
  std::string list = "test list\n[Emmiter presets]\n";
  for (int i = 0; i < 4; ++i) list += "e" + std::to_string(i) + ".txt e" + std::to_string(i) + ".bmp\n";
  list += "[Geometry presets]\n";
  for (int i = 0; i < 3; ++i) list += "g" + std::to_string(i) + ".txt g" + std::to_string(i) + ".bmp\n";
  presettest::WriteText(presets / "Pelluvia.prs", WithLineEnds(list));
  for (int i = 0; i < 4; ++i) {
    WriteFile(presets / ("e" + std::to_string(i) + ".bmp"), TestThumbnail(i));
    presettest::WriteText(presets / ("e" + std::to_string(i) + ".txt"),
                          WithLineEnds("Glimmerforge parameters\n" + std::string(i == 2 ? "" : ";  Emitter ") +
                                       (i == 2 ? "" : std::to_string(i) + ", for the tests. \n") +
                                       "Standard path\t" + std::to_string(i + 3) + "\nIntensity\t" +
                                       std::to_string(20 + i) + "\n; a later comment\n"));
  }
  for (int i = 0; i < 3; ++i) {
    WriteFile(presets / ("g" + std::to_string(i) + ".bmp"), TestThumbnail(4 - i));
    presettest::WriteText(presets / ("g" + std::to_string(i) + ".txt"),
                          WithLineEnds("Glimmerforge parameters\nType\t" + std::to_string(i + 1) +
                                       "\nType of halo\t255\nMaximum number of stars\t99999\n"));
  }
  return root.string();
}

// The controls of Meteorine's panel, as the host lays them out.
struct PanelPlaces {
  Rect banner, emitter, stars;
};

PanelPlaces LayOut(const std::string& plugins) {
  host::BundleInfo bundle = host::FindEffect(plugins, "Meteorine");
  host::Effect effect(bundle, host::LoadBundle(bundle), host::LayerSize());
  effect.Open();
  effect.UpdateParamsUI();
  host::Panel panel(effect);
  return {panel.ControlOf(1)->frame, panel.ControlOf(3)->frame, panel.ControlOf(38)->frame};
}

std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Differences a few counts deep are tolerated everywhere; a pixel off by
// more than 24 in a channel counts, and more than one in a thousand fails.
::testing::AssertionResult LooksLike(const platform::PngImage& actual, const platform::PngImage& expected) {
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  double scale = expected.bitDepth == 16 ? 257.0 : 1.0;
  size_t off = 0, pixels = static_cast<size_t>(actual.width) * actual.height;
  int worst = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int pixelWorst = 0;
    for (int c = 0; c < 3; ++c) {
      int a = static_cast<int>(actual.samples[i * 4 + c] / (actual.bitDepth == 16 ? 257.0 : 1.0));
      int e = static_cast<int>(expected.samples[i * 4 + c] / scale);
      pixelWorst = std::max(pixelWorst, std::abs(a - e));
    }
    worst = std::max(worst, pixelWorst);
    if (pixelWorst > 24) ++off;
  }
  if (off * 1000 > pixels)
    return ::testing::AssertionFailure() << off << " of " << pixels << " pixels differ (worst by " << worst << ")";
  return ::testing::AssertionSuccess();
}

TEST(PanelCommand, TheSnapshotMatchesTheExpectedImage) {
  std::string plugins = ScratchPlugins("panel-snapshot");
  PanelPlaces at = LayOut(plugins);
  std::string out = hosttest::ScratchDir() + "/panel.png";
  // A click on the first emitter preset (which redraws the panel), the
  // stars browser one step on, then the pointer on About and on the second
  // emitter thumbnail.
  RunResult run = RunHost({"panel", "Meteorine", "--plugins", plugins, "--output", out, "--click",
                           Point(at.emitter.left + 24 + 47, at.emitter.top + 37), "--click",
                           Point(at.stars.right - 12, at.stars.top + 37), "--move",
                           Point(at.banner.left + 20, at.banner.top + 75), "--move",
                           Point(at.emitter.left + 24 + 94 + 30, at.emitter.top + 37)});
  ASSERT_EQ(run.status, 0) << run.err;
  platform::PngImage actual = hosttest::ReadImage(out);
  const std::string expectedPath = SourceDir() + "/tests/presets/expected/meteorine-panel.png";
  if (std::getenv("QUORELITE_UPDATE_SNAPSHOTS")) {
    fs::create_directories(fs::path(expectedPath).parent_path());
    fs::copy_file(out, expectedPath, fs::copy_options::overwrite_existing);
  }
  platform::PngImage expected;
  std::string error;
  ASSERT_TRUE(platform::ReadPng(expectedPath, expected, error)) << error;
  EXPECT_TRUE(LooksLike(actual, expected)) << "see " << out;
}

TEST(PanelCommand, BadInputWritesNothing) {
  std::string out = hosttest::ScratchDir() + "/panel.png";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  } const cases[] = {
      {{"panel", "Meteorine"}, "needs --output"},
      {{"panel", "Meteorine", "--output", out, "--move", "12"}, "bad --move"},
      {{"panel", "Meteorine", "--output", out, "--click", "a,b"}, "bad --click"},
      {{"panel", "Meteorine", "--output", out, "--preset", "no such look"}, "no preset named"},
      {{"panel", "Meteorine", "--output", out, "--set", "Size=nope"}, "bad value"},
  };
  for (const Case& c : cases) {
    RunResult run = RunHost(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(hosttest::FileExists(out)) << c.message;
  }
}

TEST(PresetOption, AppliesThePresetThroughItsBrowserAndThenTheSets) {
  std::string plugins = ScratchPlugins("preset-option");
  // The last emitter preset needs two steps of the right arrow; the
  // geometry presets hold numbers outside their controls.
  Json table = ParamsWith({"--preset", "E3"}, plugins);
  EXPECT_EQ(ParamByName(table, "Standard path")["value"].number, 6);
  EXPECT_EQ(ParamByName(table, "Intensity")["value"].number, 23);
  table = ParamsWith({"--preset", "g1.txt", "--set", "Type=Dots"}, plugins);
  EXPECT_EQ(ParamByName(table, "Type")["value"].number, 1);                        // the --set wins
  EXPECT_EQ(ParamByName(table, "Type of halo")["value"].number, 6);                // kept within the menu
  EXPECT_EQ(ParamByName(table, "Maximum number of stars")["value"].number, 30000);  // and the range
  EXPECT_FALSE(ParamByName(table, "Volume of halo")["disabled"].boolean);          // the controls were updated
}

TEST(PresetOption, UnknownNamesAreOneLineListingTheNames) {
  std::string plugins = ScratchPlugins("preset-unknown");
  RunResult run = RunHost({"params", "Meteorine", "--plugins", plugins, "--preset", "nebula"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "quorelite: no preset named \"nebula\" for Meteorine; there are: e0, e1, e2, e3, g0, g1, g2\n");
  RunResult probe = RunHost({"params", "HostProbeA", "--plugins", hosttest::TestPluginsDir(), "--preset", "x"});
  EXPECT_EQ(probe.status, 2);
  EXPECT_NE(probe.err.find("has no presets"), std::string::npos) << probe.err;
  std::string bare = ScratchPlugins("preset-no-folder", false);
  RunResult missing = RunHost({"params", "Meteorine", "--plugins", bare, "--preset", "e0"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read its preset list"), std::string::npos) << missing.err;
}

TEST(PresetsCommand, ListsEveryPresetWithItsBrowserFileAndComment) {
  std::string plugins = ScratchPlugins("presets-command");
  fs::rename(fs::path(plugins) / "Pelluvia" / "g0.txt", fs::path(plugins) / "Pelluvia" / "g00000.txt");
  std::string list = WithLineEnds("test list\n[Emmiter presets]\ne0.txt e0.bmp\ne1.txt e1.bmp\ne2.txt e2.bmp\n"
                                  "[Geometry presets]\ng00000.txt g0.bmp\ng1.txt g1.bmp\n");
  presettest::WriteText(fs::path(plugins) / "Pelluvia" / "Pelluvia.prs", list);
  RunResult run = RunHost({"presets", "Meteorine", "--plugins", plugins});
  EXPECT_EQ(run.status, 0) << run.err;
  // The first comment line of each file, the header's line aside; none for
  // a file without one.
  EXPECT_EQ(run.out,
            "name    browser   file        comment\n"
            "e0      Emmiter   e0.txt      Emitter 0, for the tests.\n"
            "e1      Emmiter   e1.txt      Emitter 1, for the tests.\n"
            "e2      Emmiter   e2.txt      a later comment\n"
            "g00000  Geometry  g00000.txt\n"
            "g1      Geometry  g1.txt\n");
}

// A listed preset whose file is missing is bad input: the message names the file.
TEST(PresetOption, APresetWhoseFileIsGoneIsBadInputNamingTheFile) {
  std::string plugins = ScratchPlugins("preset-gone");
  fs::remove(fs::path(plugins) / "Pelluvia" / "e1.txt");
  RunResult run = RunHost({"params", "Meteorine", "--plugins", plugins, "--preset", "e1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the preset \"e1\" of Meteorine"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((fs::path(plugins) / "Pelluvia" / "e1.txt").string() + " cannot be read"), std::string::npos)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Also when it is the second preset asked for: nothing is applied first.
  fs::create_directory(fs::path(plugins) / "Pelluvia" / "g2.txt.d");
  fs::remove(fs::path(plugins) / "Pelluvia" / "g2.txt");
  fs::rename(fs::path(plugins) / "Pelluvia" / "g2.txt.d", fs::path(plugins) / "Pelluvia" / "g2.txt");
  std::string out = hosttest::ScratchDir() + "/panel.png";
  RunResult second = RunHost({"panel", "Meteorine", "--plugins", plugins, "--preset", "e0", "--preset", "g2",
                              "--output", out});
  EXPECT_EQ(second.status, 2);
  EXPECT_NE(second.err.find("g2.txt cannot be read"), std::string::npos) << second.err;
  EXPECT_FALSE(hosttest::FileExists(out));
}

// An emitter preset and a stars preset combine, applied in the order given;
// two of one browser cannot.
TEST(PresetOption, OnePresetPerBrowserInTheOrderGiven) {
  std::string plugins = ScratchPlugins("preset-two");
  Json table = ParamsWith({"--preset", "g1", "--preset", "e3", "--set", "Intensity=7"}, plugins);
  EXPECT_EQ(ParamByName(table, "Standard path")["value"].number, 6);  // from e3
  EXPECT_EQ(ParamByName(table, "Type")["value"].number, 2);           // from g1
  EXPECT_EQ(ParamByName(table, "Intensity")["value"].number, 7);      // the --set last
  // The order counts where two presets set one parameter: e-files set
  // Intensity, and a stars file that sets it too is applied after it.
  presettest::WriteText(fs::path(plugins) / "Pelluvia" / "g0.txt",
                        WithLineEnds("Glimmerforge parameters\nIntensity\t42\n"));
  EXPECT_EQ(ParamByName(ParamsWith({"--preset", "e0", "--preset", "g0"}, plugins), "Intensity")["value"].number, 42);
  EXPECT_EQ(ParamByName(ParamsWith({"--preset", "g0", "--preset", "e0"}, plugins), "Intensity")["value"].number, 20);
  for (const std::vector<std::string>& twice :
       {std::vector<std::string>{"--preset", "e0", "--preset", "e2"}, {"--preset", "g1", "--preset", "G1.txt"}}) {
    std::vector<std::string> arguments = {"params", "Meteorine", "--plugins", plugins};
    arguments.insert(arguments.end(), twice.begin(), twice.end());
    RunResult run = RunHost(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("one preset per browser"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(PresetOption, RenderTakesItToo) {
  std::string out = hosttest::ScratchDir() + "/frame.png";
  RunResult run = RunHost({"render", "Meteorine", "--size", "64x48", "--preset", "fountain", "--output", out});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(hosttest::FileExists(out));
}

}  // namespace
