// Meteorine drawn by bands: every star, halo, blink, ending, emitter and mode,
// every preset, and a 30-frame sequence, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "MeteorineParams.h"

namespace {

// Compares Meteorine drawn by bands with its serial render, look by look and preset by preset. A
// look is a name and a function that sets parameters on the fake host; an empty function leaves
// the defaults. The first test adds looks for the popups to two written by hand, and the last
// passes a short list straight to the same helper for a longer, larger sequence.
TEST(MeteorineBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"rainbow, oscillations and jitters", [](FakeHost& host) {
                                 host.SetFixed(kMeteorineColorRainbow, 60);
                                 // The angle amplitude is greyed out at this popup's default, so
                                 // an oscillation is chosen before it is given an amplitude.
                                 host.SetPopup(kMeteorineAngleOscillation, 3);
                                 host.SetFixed(kMeteorineAngleOscillationAmplitude, 40);
                                 host.SetFixed(kMeteorineSizeOscillationAmplitude, 30);
                                 host.SetFixed(kMeteorineSizeJittering, 20);
                                 host.SetFixed(kMeteorineAngleJittering, 20);
                                 host.SetFixed(kMeteorineColorJittering, 30);
                                 host.SetFixed(kMeteorineColorOscillationAmplitude, 40);
                               }}};
  // The number follows the popup's list: 12 reaches Random, the last star type. An entry added to
  // a popup needs its number raised here to be compared.
  AddPopupLooks(looks, "Type", kMeteorineType, 12);
  AddPopupLooks(looks, "Terminate type", kMeteorineTerminateType, 9);
  AddPopupLooks(looks, "Type of halo", kMeteorineTypeOfHalo, 5);
  AddPopupLooks(looks, "Type of blink", kMeteorineTypeOfBlink, 5);
  AddPopupLooks(looks, "Standard path", kMeteorineStandardPath, 8);
  AddPopupLooks(looks, "Add mode", kMeteorineAddMode, 3);
  AddPopupLooks(looks, "Mix with original", kMeteorineMixWithOriginal, 3);
  // Width, height and frames: ten of 128 by 72 here, against thirty of 192 by 108 in the sequence
  // test.
  ExpectEveryLookAgrees("Meteorine", looks, 128, 72, 10);
}

TEST(MeteorineBands, EveryPresetAgreesWithTheSerialRender) {
  ExpectEveryPresetAgrees("Meteorine", "Pelluvia", 128, 72, 12);
}

TEST(MeteorineBands, ThirtyFramesOfASequenceAgreeWithTheSerialRender) {
  ExpectEveryLookAgrees("Meteorine",
                        {{"defaults", [](FakeHost&) {}},
                         {"the source's contour, exploding", [](FakeHost& host) {
                            host.SetPopup(kMeteorineStandardPath, 8);
                            host.SetPopup(kMeteorineTerminateType, 6);
                            host.SetPopup(kMeteorineTypeOfHalo, 3);
                          }}},
                        192, 108, 30);
}

}  // namespace
