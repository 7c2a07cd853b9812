// A plug-in's frames rendered through the fake host on the host's thread
// alone (no pool: the serial render) and by bands on a pool of threads,
// compared byte for byte.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FakeHost.h"

// The band counts every look is drawn at.
extern const int kBandCounts[5];

// Frames 0 .. frames - 1 of the host's settings over `input`, deep or not, serially and then on `threads` threads at each of kBandCounts, each
// run from the same drawing state; "" when every frame agrees, else where
// they first differ.
std::string BandsDisagreement(FakeHost& host, FakeWorld& input, int frames, bool deep, int threads = 4);

// A look: a name and what it sets on top of the defaults.
struct TLook {
  std::string name;
  std::function<void(FakeHost&)> set;
};
// Adds one look for each value 1 .. count of a popup.
void AddPopupLooks(std::vector<TLook>& looks, const std::string& name, int index, int count);

// The preset files (*.txt) of resources/presets/<folder> in the source tree,
// in name order.
std::vector<std::string> PresetFiles(const std::string& folder);
// The preset file read into the host's parameters.
void ApplyPreset(FakeHost& host, const std::string& path);

// An opaque gradient with a transparent disc and a soft edge: every mask,
// colour and alpha rule has something to take.
FakeWorld BandsInput(int width, int height, bool deep);

// The plug-in of the test binary (its bundle named `plugin`) over BandsInput
// with the look's settings: every look in both depths, every preset of a
// folder of resources/presets in one depth or the other by turns.
void ExpectEveryLookAgrees(const std::string& plugin, const std::vector<TLook>& looks, int width, int height,
                           int frames);
void ExpectEveryPresetAgrees(const std::string& plugin, const std::string& folder, int width, int height, int frames);
