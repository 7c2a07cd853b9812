// Glintora drawn by bands: every glint type, mode, cut and mix, and every
// preset, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "GlintoraParams.h"

namespace {

TEST(GlintoraBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"24 rays of Custom 3, dispersed, no cut", [](FakeHost& host) {
                                 // Choice 9 is Custom 3, a type that takes its number of rays from
                                 // the count set next.
                                 host.SetPopup(kGlintoraTypeOfBlink, 9);
                                 host.defs[kGlintoraCustomRaysCount].u.sd.value = 24;
                                 host.SetFixed(kGlintoraDispersion, 40);
                                 host.defs[kGlintoraCutAlpha].u.bd.value = 0;
                               }},
                              {"a glint centred above the frame", [](FakeHost& host) {
                                 // Point values are 16.16 fixed, so -20 * 65536 puts the centre 20
                                 // pixels above the top row, outside the frame that the bands
                                 // divide.
                                 host.defs[kGlintoraPosition].u.td.y_value = -20 * 65536;
                                 host.SetFixed(kGlintoraRainbow, 80);
                               }}};
  // The last arguments, 11, 3 and 3, match the number of choices in each popup. A choice added to
  // the parameter table needs its number raised here too, or it goes uncompared.
  AddPopupLooks(looks, "Type of blink", kGlintoraTypeOfBlink, 11);
  AddPopupLooks(looks, "Highlight add mode", kGlintoraAddMode, 3);
  AddPopupLooks(looks, "Mix with original", kGlintoraMixWithOriginal, 3);
  ExpectEveryLookAgrees("Glintora", looks, 160, 90, 1);
}

TEST(GlintoraBands, EveryPresetAgreesWithTheSerialRender) {
  ExpectEveryPresetAgrees("Glintora", "Blick", 160, 90, 1);
}

}  // namespace
