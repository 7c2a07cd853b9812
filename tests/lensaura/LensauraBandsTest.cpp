// Lensaura drawn by bands: every type of every element, the elements that
// are switched on, the mixes, and every preset, byte for byte as the serial
// render.
#include <gtest/gtest.h>

#include "BandAgreement.h"
#include "LensauraParams.h"

namespace {

TEST(LensauraBands, EveryLookAgreesWithTheSerialRender) {
  // The inner function copies index and value, because it runs on a host only after this helper
  // has returned and its parameters are gone.
  auto checkbox = [](const char* name, int index, int value) {
    return TLook{name, [index, value](FakeHost& host) { host.defs[index].u.bd.value = value; }};
  };
  // The first look leaves the host's defaults alone; the others each change a single control, so a
  // mismatch points to one element.
  std::vector<TLook> looks = {{"defaults", [](FakeHost&) {}},
                              checkbox("no crown", kLensauraCrownUse, 0),
                              checkbox("no ring", kLensauraRingUse, 0),
                              checkbox("aperture gleam", kLensauraApertureGleamUse, 1),
                              {"value jitter", [](FakeHost& host) { host.SetFixed(kLensauraValueJitter, 40); }}};
  // The last argument is the popup's number of choices and has to follow the parameter table. The
  // lens spread, for example, has 13: type 1 draws nothing and 2 to 13 are its shapes.
  AddPopupLooks(looks, "Type of halo", kLensauraTypeOfHalo, 5);
  AddPopupLooks(looks, "Moire type of halo", kLensauraMoireTypeOfHalo, 5);
  AddPopupLooks(looks, "Type of regular rays", kLensauraTypeOfRegularRays, 6);
  AddPopupLooks(looks, "Type of chroma rays", kLensauraTypeOfChromaRays, 3);
  AddPopupLooks(looks, "Type of lens spread", kLensauraTypeOfLensSpread, 13);
  AddPopupLooks(looks, "Type of chroma hoop", kLensauraTypeOfChromaHoop, 8);
  AddPopupLooks(looks, "Type of sunshade", kLensauraTypeOfSunshade, 5);
  AddPopupLooks(looks, "Type of fascia", kLensauraTypeOfFascia, 3);
  AddPopupLooks(looks, "Mix with original", kLensauraMixWithOriginal, 3);
  ExpectEveryLookAgrees("Lensaura", looks, 160, 90, 1);
}

TEST(LensauraBands, EveryPresetAgreesWithTheSerialRender) {
  // LensFlare is the preset folder's name, which differs from the plug-in's own name.
  ExpectEveryPresetAgrees("Lensaura", "LensFlare", 160, 90, 1);
}

}  // namespace
