/*
 * Renders the same frames serially and in bands and reports the first byte that differs. The two
 * Expect functions walk over looks or presets; for each, LookDisagreement sets up a fresh host and
 * input, and BandsDisagreement does the renders. The pool, the band count and the drawing state
 * are shared by the process, so each run sets them before drawing, and the pool and band count are
 * set back afterwards.
 */
#include "BandAgreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FrameBands.h"
#include "ReadParams.h"
#include "RenderPool.h"
#include "RenderState.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

const int kBandCounts[5] = {1, 2, 3, 7, 64};

namespace {

// Turns the first differing byte into a position. With 8 bits and rows of 40 bytes, byte 93 is row
// 2 with 13 left over: column 3, channel 1, which is red. "size" comes back when the bytes both
// worlds have are equal.
std::string Where(const FakeWorld& a, const FakeWorld& b) {
  const size_t unit = a.def.world_flags & PF_WorldFlag_DEEP ? 2 : 1;
  const size_t row = static_cast<size_t>(a.def.rowbytes);
  for (size_t i = 0; i < a.bytes.size() && i < b.bytes.size(); ++i)
    if (a.bytes[i] != b.bytes[i])
      return "row " + std::to_string(i / row) + ", column " + std::to_string(i % row / unit / 4) + ", channel " +
             std::to_string(i % row / unit % 4);
  return "size";
}

// Frames 0 .. frames - 1 at the current pool and band count.
std::vector<FakeWorld> Render(FakeHost& host, FakeWorld& input, int frames, bool deep) {
  std::vector<FakeWorld> out;
  for (int f = 0; f < frames; ++f) {
    // The world is built in place and drawn at once, so the host writes into the one that is
    // returned.
    out.emplace_back(input.def.width, input.def.height, deep);
    host.RenderFrame(f, out.back(), input);
  }
  return out;
}

}  // namespace

std::string BandsDisagreement(FakeHost& host, FakeWorld& input, int frames, bool deep, int threads) {
  // No pool stands for one thread, and passing 1 back at the end restores just that.
  const TRenderPool* pool = RenderPool();
  const int threadsBefore = pool ? pool->Threads() : 1;
  // Taken before the serial render, since rendering may move the state on. Each banded run goes
  // back to it; otherwise it would start where the run before ended and could differ for that
  // reason alone.
  const TDrawingState start = CaptureDrawingState();
  SetRenderThreads(1);
  const std::vector<FakeWorld> serial = Render(host, input, frames, deep);
  std::string disagreement;
  for (int bands : kBandCounts) {
    RestoreDrawingState(start);
    // The serial render above left no pool, so the threads must be set before the bands can be
    // drawn on them.
    SetRenderThreads(threads);
    frame_bands::SetBandCount(bands);
    const std::vector<FakeWorld> banded = Render(host, input, frames, deep);
    for (int f = 0; f < frames && disagreement.empty(); ++f)
      if (!(banded[static_cast<size_t>(f)] == serial[static_cast<size_t>(f)]))
        disagreement = "frame " + std::to_string(f) + " at " + std::to_string(bands) + " bands: " +
                       Where(banded[static_cast<size_t>(f)], serial[static_cast<size_t>(f)]);
    // Leaves the loop instead of returning, so that the band count and the pool are still set back
    // below.
    if (!disagreement.empty()) break;
  }
  frame_bands::SetBandCount(0);
  SetRenderThreads(threadsBefore);
  return disagreement;
}

// Popup values count from 1. The lambda copies index and v because the look is called long after
// this loop has ended.
void AddPopupLooks(std::vector<TLook>& looks, const std::string& name, int index, int count) {
  for (int v = 1; v <= count; ++v)
    looks.push_back({name + " " + std::to_string(v), [index, v](FakeHost& host) { host.SetPopup(index, v); }});
}

std::vector<std::string> PresetFiles(const std::string& folder) {
  std::vector<std::string> files;
  const std::filesystem::path dir = std::filesystem::path(QUORELITE_TESTENV_SOURCE) / "resources" / "presets" / folder;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  // A directory is listed in no fixed order. Sorting keeps each preset at the same place, and
  // ExpectEveryPresetAgrees picks the depth by that place.
  std::sort(files.begin(), files.end());
  return files;
}

void ApplyPreset(FakeHost& host, const std::string& path) {
  // The count includes the input layer at index 0. ParamList points into host.defs, so what is
  // read there is what the next render uses.
  ReadParams(path.c_str(), static_cast<int>(host.defs.size()), &host.in_data, &host.out_data, host.ParamList());
}

FakeWorld BandsInput(int width, int height, bool deep) {
  FakeWorld world(width, height, deep);
  const int top = deep ? 32768 : 255;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = x - width * 0.6, dy = y - height * 0.45;
      // Distance from the centre in units of 0.3 of the height. At height 100, alpha is 0 within
      // 24 pixels and full from 36 on; at 30 pixels d is 1, alpha is 0.5 and an 8-bit channel
      // stores 127.
      const double d = std::sqrt(dx * dx + dy * dy) / (height * 0.3);
      const double alpha = d < 0.8 ? 0.0 : (d < 1.2 ? (d - 0.8) / 0.4 : 1.0);
      auto channel = [&](double v) { return static_cast<int>(v * top); };
      world.SetPixel(x, y, channel(alpha), channel(static_cast<double>(x) / width),
                     channel(0.3 + 0.6 * y / height), channel(0.5 + 0.5 * std::sin(x * 0.2 + y * 0.1)));
    }
  return world;
}

namespace {

std::string LookDisagreement(const std::string& plugin, const TLook& look, int width, int height, int frames,
                             bool deep) {
  platform::SetAlertEcho(false);
  platform::UnregisterAllBundles();
  platform::RegisterBundle(("com.adobe.Glimmerforge." + plugin).c_str(),
                           (ScratchFolder(plugin + "-bands") / (plugin + ".plugin")).c_str());
  std::string disagreement;
  {
    FakeHost host;
    host.SetUp(width, height);
    // The look must come after SetUp, which registers the parameters; before it, defs holds
    // nothing but the layer. The block ends the host, and with it the sequence, while the bundle
    // is still registered.
    look.set(host);
    FakeWorld input = BandsInput(width, height, deep);
    disagreement = BandsDisagreement(host, input, frames, deep);
  }
  platform::UnregisterAllBundles();
  return disagreement;
}

}  // namespace

void ExpectEveryLookAgrees(const std::string& plugin, const std::vector<TLook>& looks, int width, int height,
                           int frames) {
  for (const TLook& look : looks)
    for (bool deep : {false, true})
      EXPECT_EQ(LookDisagreement(plugin, look, width, height, frames, deep), "")
          << look.name << (deep ? ", 16 bits" : ", 8 bits");
}

void ExpectEveryPresetAgrees(const std::string& plugin, const std::string& folder, int width, int height, int frames) {
  const std::vector<std::string> presets = PresetFiles(folder);
  // An empty folder would otherwise pass without a single comparison.
  ASSERT_FALSE(presets.empty()) << folder;
  bool deep = false;
  for (const std::string& preset : presets) {
    const TLook look{preset, [&](FakeHost& host) { ApplyPreset(host, preset); }};
    EXPECT_EQ(LookDisagreement(plugin, look, width, height, frames, deep), "") << preset << (deep ? ", 16 bits" : ", 8 bits");
    // In name order, the first, third and fifth presets are drawn with 8 bits, those between with
    // 16.
    deep = !deep;
  }
}
