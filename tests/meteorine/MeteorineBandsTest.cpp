// Meteorine drawn by bands: every star, halo, blink, ending, emitter and mode,
// every preset, and a 30-frame sequence, byte for byte as the serial render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "MeteorineParams.h"

namespace {

void Append(std::vector<TLook>& to, std::vector<TLook> more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(MeteorineBands, EveryLookAgreesWithTheSerialRender) {
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              {"rainbow, oscillations and jitters", [](FakeHost& host) {
                                 host.SetFixed(kMeteorineColorRainbow, 60);
                                 host.SetPopup(kMeteorineAngleOscillation, 3);
                                 host.SetFixed(kMeteorineAngleOscillationAmplitude, 40);
                                 host.SetFixed(kMeteorineSizeOscillationAmplitude, 30);
                                 host.SetFixed(kMeteorineSizeJittering, 20);
                                 host.SetFixed(kMeteorineAngleJittering, 20);
                                 host.SetFixed(kMeteorineColorJittering, 30);
                                 host.SetFixed(kMeteorineColorOscillationAmplitude, 40);
                               }}};
  Append(looks, PopupLooks("Type", kMeteorineType, 12));
  Append(looks, PopupLooks("Terminate type", kMeteorineTerminateType, 9));
  Append(looks, PopupLooks("Type of halo", kMeteorineTypeOfHalo, 5));
  Append(looks, PopupLooks("Type of blink", kMeteorineTypeOfBlink, 5));
  Append(looks, PopupLooks("Standard path", kMeteorineStandardPath, 8));
  Append(looks, PopupLooks("Add mode", kMeteorineAddMode, 3));
  Append(looks, PopupLooks("Mix with original", kMeteorineMixWithOriginal, 3));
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
