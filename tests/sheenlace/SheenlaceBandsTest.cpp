// Sheenlace drawn by bands: every highlight, mask, element, jitter and mode,
// the mask shown, and every preset, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "SheenlaceParams.h"

namespace {

// Collects named looks, each a function that changes settings on a fake host, and compares them
// all in one call at the end. A look must be added before that call or it is not drawn. The first
// changes nothing, which covers the defaults.
TEST(SheenlaceBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"the mask shown", [](FakeHost& host) { host.defs[kSheenlaceShowMask].u.bd.value = 1; }},
                              {"rainbow from the source's colours", [](FakeHost& host) {
                                 // Both settings belong to one look, because it is their
                                 // combination that is tested.
                                 host.SetFixed(kSheenlaceColorRainbow, 50);
                                 host.SetPopup(kSheenlaceColorSchema, 2);
                               }}};
  AddPopupLooks(looks, "Type of highlights", kSheenlaceTypeOfHighlights, 11);
  AddPopupLooks(looks, "Mask type", kSheenlaceMaskType, 5);
  AddPopupLooks(looks, "Type of halo", kSheenlaceTypeOfHalo, 5);
  AddPopupLooks(looks, "Type of blink", kSheenlaceTypeOfBlink, 5);
  AddPopupLooks(looks, "Place jitter", kSheenlacePlaceJitter, 5);
  AddPopupLooks(looks, "Angle jitter", kSheenlaceAngleJitter, 3);
  AddPopupLooks(looks, "Highlights add mode", kSheenlaceAddMode, 3);
  AddPopupLooks(looks, "Mix with original", kSheenlaceMixWithOriginal, 3);
  ExpectEveryLookAgrees("Sheenlace", looks, 160, 90, 2);
}

// Uses the same last three arguments as the looks above, so presets and single settings are
// compared under equal conditions.
TEST(SheenlaceBands, EveryPresetAgreesWithTheSerialRender) {
  ExpectEveryPresetAgrees("Sheenlace", "HighLight", 160, 90, 2);
}

}  // namespace
