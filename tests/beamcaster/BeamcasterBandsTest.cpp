// Beamcaster drawn by bands: every emitter, orientation, ray type, motion and
// mode, and every preset, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "BeamcasterParams.h"

namespace {

void Append(std::vector<TLook>& to, std::vector<TLook> more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(BeamcasterBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"rainbow from the source's colours", [](FakeHost& host) {
                                 host.SetFixed(kBeamcasterColorRainbow, 50);
                                 host.SetPopup(kBeamcasterColorSchema, 2);
                               }}};
  Append(looks, PopupLooks("Standard path", kBeamcasterStandardPath, 8));
  Append(looks, PopupLooks("Orientation", kBeamcasterOrientation, 11));
  Append(looks, PopupLooks("Type", kBeamcasterType, 6));
  Append(looks, PopupLooks("Add motion type", kBeamcasterAddMotionType, 5));
  Append(looks, PopupLooks("Size oscillation type", kBeamcasterSizeOscillationType, 5));
  Append(looks, PopupLooks("Add mode", kBeamcasterAddMode, 3));
  Append(looks, PopupLooks("Mix with original", kBeamcasterMixWithOriginal, 3));
  ExpectEveryLookAgrees("Beamcaster", looks, 160, 90, 2);
}

TEST(BeamcasterBands, EveryPresetAgreesWithTheSerialRender) {
  ExpectEveryPresetAgrees("Beamcaster", "Rays", 160, 90, 2);
}

}  // namespace
