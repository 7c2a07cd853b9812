// Sheenlace drawn by bands: every highlight, mask, element, jitter and mode,
// the mask shown, and every preset, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "SheenlaceParams.h"

namespace {

void Append(std::vector<TLook>& to, std::vector<TLook> more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(SheenlaceBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"the mask shown", [](FakeHost& host) { host.defs[kSheenlaceShowMask].u.bd.value = 1; }},
                              {"rainbow from the source's colours", [](FakeHost& host) {
                                 host.SetFixed(kSheenlaceColorRainbow, 50);
                                 host.SetPopup(kSheenlaceColorSchema, 2);
                               }}};
  Append(looks, PopupLooks("Type of highlights", kSheenlaceTypeOfHighlights, 11));
  Append(looks, PopupLooks("Mask type", kSheenlaceMaskType, 5));
  Append(looks, PopupLooks("Type of halo", kSheenlaceTypeOfHalo, 5));
  Append(looks, PopupLooks("Type of blink", kSheenlaceTypeOfBlink, 5));
  Append(looks, PopupLooks("Place jitter", kSheenlacePlaceJitter, 5));
  Append(looks, PopupLooks("Angle jitter", kSheenlaceAngleJitter, 3));
  Append(looks, PopupLooks("Highlights add mode", kSheenlaceAddMode, 3));
  Append(looks, PopupLooks("Mix with original", kSheenlaceMixWithOriginal, 3));
  ExpectEveryLookAgrees("Sheenlace", looks, 160, 90, 2);
}

TEST(SheenlaceBands, EveryPresetAgreesWithTheSerialRender) {
  ExpectEveryPresetAgrees("Sheenlace", "HighLight", 160, 90, 2);
}

}  // namespace
