// Beamcaster drawn by bands: every emitter, orientation, ray type, motion and
// mode, and every preset, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "BeamcasterParams.h"

namespace {

// Collects named looks, each a function that changes a fake host's parameters, and hands the list
// to a shared agreement check, then passes the effect's presets to a similar check with the same
// numeric arguments.
TEST(BeamcasterBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"rainbow from the source's colours", [](FakeHost& host) {
                                 host.SetFixed(kBeamcasterColorRainbow, 50);
                                 host.SetPopup(kBeamcasterColorSchema, 2);
                               }}};
  // The last number equals the popup's declared choice count in the parameter table, so
  // Orientation goes up to 11 although its table row names only 10 choices.
  AddPopupLooks(looks, "Standard path", kBeamcasterStandardPath, 8);
  AddPopupLooks(looks, "Orientation", kBeamcasterOrientation, 11);
  AddPopupLooks(looks, "Type", kBeamcasterType, 6);
  AddPopupLooks(looks, "Add motion type", kBeamcasterAddMotionType, 5);
  AddPopupLooks(looks, "Size oscillation type", kBeamcasterSizeOscillationType, 5);
  AddPopupLooks(looks, "Add mode", kBeamcasterAddMode, 3);
  AddPopupLooks(looks, "Mix with original", kBeamcasterMixWithOriginal, 3);
  ExpectEveryLookAgrees("Beamcaster", looks, 160, 90, 2);
}

TEST(BeamcasterBands, EveryPresetAgreesWithTheSerialRender) {
  ExpectEveryPresetAgrees("Beamcaster", "Rays", 160, 90, 2);
}

}  // namespace
