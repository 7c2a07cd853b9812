// The render driver: the parameters into the flare's globals, the value
// jitter, the flare and the mix.
#include <cstdlib>

#include "ChromaHoop.h"
#include "FlareRays.h"
#include "LensFlare.h"
#include "LensSpread.h"
#include "Lensaura.h"
#include "LensauraParams.h"
#include "RenderDriver.h"
#include "RenderState.h"

namespace {

// A fixed-point parameter as the user sees it, in double precision.
double V(PF_ParamDef* params[], int index) { return params[index]->u.fd.value / 65536.0; }
// A quotient or product of it by a constant, rounded to a float once.
float F(double v) { return static_cast<float>(v); }

// Must run before the element functions, which multiply by _CommonSize and _CommonValue and add
// _CommonAngle; otherwise they would work with the factors of an earlier render.
void AxisAndCommonFactors(PF_ParamDef* params[]) {
  // The positions as the host hands them: a downsampled render does not
  // scale them.
  _Left = static_cast<float>(params[kLensauraPositionOfFlare]->u.td.x_value) / 65536.0f;
  _Top = static_cast<float>(params[kLensauraPositionOfFlare]->u.td.y_value) / 65536.0f;
  _Left_Center = static_cast<float>(params[kLensauraPositionOfCenter]->u.td.x_value) / 65536.0f;
  _Top_Center = static_cast<float>(params[kLensauraPositionOfCenter]->u.td.y_value) / 65536.0f;
  // A share of _width: size 50 at a _width of 1920 gives 960, the base from which many of the
  // element sizes below are taken.
  _CommonSize = F(V(params, kLensauraSize) / 100) * static_cast<float>(_width);
  _CommonValue = F(V(params, kLensauraValue) / 100);
  _CommonValueJitter = F(V(params, kLensauraValueJitter) / 100);
  _CommonAngle = F(V(params, kLensauraAngle));
}

// The flicker of the common value: reseeded with the host's time as it
// comes, so that one time always flickers the same.
void JitterCommonValue(PF_InData* in_data) {
  // With no jitter the value stays exactly as set, and the random sequence is not reseeded here.
  if (_CommonValueJitter == 0) return;
  srand(static_cast<unsigned>(in_data->current_time));
  const int r = rand();
  // The remainder less 1000 runs from -1000 to 999, so the shift lies between -1 and just under 1
  // times the jitter. With a jitter of 20 percent and a remainder of 1500 it is 0.5 * 0.2 = 0.1,
  // which takes a value of 1 to 1.1.
  _CommonValue += static_cast<float>(r % 2000 - 1000) / 1000.0f * _CommonValueJitter;
}

void HaloGlobals(PF_ParamDef* params[]) {
  // HaloRule writes _GaloType and _GaloPatternType too when a control changes, so both are set
  // again here from this render's own parameters.
  _GaloType = ParamPopup(params, kLensauraTypeOfHalo);
  _GaloValue = F(V(params, kLensauraValueOfHalo) / 100) * _CommonValue;
  _GaloSize = F(V(params, kLensauraSizeOfHalo) / 100);
  _GaloPatternType = ParamPopup(params, kLensauraMoireTypeOfHalo);
  _GaloMoire = F(V(params, kLensauraMoireValue) / 500);
  _GaloMoireParam = F(V(params, kLensauraMoireParameter) / 100);
  ParamColor(params, kLensauraColorOfHalo, _GaloR, _GaloG, _GaloB);
  _GaloRainbow = F(V(params, kLensauraRainbowOfHalo) * 15);
  // The sign is opposite to that of the other elements' angles: a common angle of 30 and a
  // rotation of 15 give -45 here, where the regular rays get 45.
  _FlashAngle = -_CommonAngle - F(V(params, kLensauraRotateOfHalo));
}

void CrownGlobals(PF_ParamDef* params[]) {
  // A checkbox read with the popup helper, as are the ring and aperture switches in MiscGlobals.
  _CrownUse = ParamPopup(params, kLensauraCrownUse);
  _CrownDensity = F(V(params, kLensauraDensityOfCrown));
  _CrownValue = F(V(params, kLensauraValueOfCrown) / 100) * _CommonValue;
  // A crown size of 100 is half of _CommonSize: 480 when that is 960.
  _CrownSize = F(V(params, kLensauraSizeOfCrown) / 200) * _CommonSize;
  // Scaled by _width and not by _CommonSize, so the common size does not change it; 50 at a _width
  // of 1920 gives 9.6.
  _CrownSharpen = F(V(params, kLensauraWidthOfCrown) / 10000) * static_cast<float>(_width);
  ParamColor(params, kLensauraColorOfCrown, _CrownR, _CrownG, _CrownB);
  _CrownRainbow = F(V(params, kLensauraRainbowOfCrown) * 5);
  _CrownSeed = ParamSlider(params, kLensauraRandomSeedOfCrown);
  _CrownDispersion1 = F(V(params, kLensauraSizeDispersionOfCrown) / 50);
  _CrownDispersion2 = F(V(params, kLensauraValueDispersionOfCrown) / 25);
}

void RegularRayGlobals(PF_ParamDef* params[]) {
  _RRayType = ParamPopup(params, kLensauraTypeOfRegularRays);
  _RRayCount = ParamSlider(params, kLensauraCountOfRegularRays);
  // Not multiplied by _CommonValue here, unlike the halo's and the crown's values, so the jittered
  // value does not enter it; the chroma rays and the fascia are treated the same way. A setting of
  // 50 gives 1.
  _RRayValue = F(V(params, kLensauraValueOfRegularRays) / 50);
  _RRaySize = F(V(params, kLensauraSizeOfRegularRays) / 100) * _CommonSize;
  // Both ray widths follow _CommonSize, so the rays keep their proportions when the flare is
  // resized: 5 at 960 gives 4.8.
  _RRayWidth = F(V(params, kLensauraWidth1OfRegularRays) / 1000) * _CommonSize;
  _RRayWidth1 = F(V(params, kLensauraWidth2OfRegularRays) / 1000) * _CommonSize;
  _RRayAngle = F(V(params, kLensauraRotateOfRegularRays)) + _CommonAngle;
  ParamColor(params, kLensauraColorOfRegularRays, _RRayR, _RRayG, _RRayB);
  _RRayRainbow = F(V(params, kLensauraRainbowOfRegularRays) * 5);
  _RRaySeed = ParamSlider(params, kLensauraRandomSeed);
  _RRayDispersion1 = F(V(params, kLensauraSizeDispersion) / 100);
  _RRayDispersion2 = F(V(params, kLensauraValueDispersion) / 100);
}

void ChromaRayGlobals(PF_ParamDef* params[]) {
  _CRayType = ParamPopup(params, kLensauraTypeOfChromaRays);
  _CRayCount = ParamSlider(params, kLensauraCountOfChromaRays);
  _CRayValue = F(V(params, kLensauraValueOfChromaRays) / 100);
  _CRaySize = F(V(params, kLensauraSizeOfChromaRays) / 400) * _CommonSize;
  // The divisor is half that of the ray size, so equal settings of 100 at a _CommonSize of 960
  // give a distance of 480 and a size of 240.
  _CRayDistance = F(V(params, kLensauraRadiusOfChromaRays) / 200) * _CommonSize;
  _CRayWidth = F(V(params, kLensauraWidthOfChromaRays) / 600) * _CommonSize;
  _CRayAngle = F(V(params, kLensauraRotateOfChromaRays)) + _CommonAngle;
  ParamColor(params, kLensauraColorOfChromaRays, _CRayR, _CRayG, _CRayB);
  _CRayRainbow = F(V(params, kLensauraRainbowOfChromaRays) * 5);
}

void SpreadGlobals(PF_ParamDef* params[]) {
  _SpreadType = ParamPopup(params, kLensauraTypeOfLensSpread);
  _SpreadCount = ParamSlider(params, kLensauraCountOfLensSpread);
  // A setting of 50 comes out as 1 and 100 as 2.
  _SpreadScale = F(V(params, kLensauraScaleOfLensSpread) / 50);
  _SpreadValue = F(V(params, kLensauraValueOfLensSpread) / 100) * _CommonValue;
  _SpreadSize = F(V(params, kLensauraSizeOfLensSpread) / 200) * _CommonSize;
  _SpreadParam = F(V(params, kLensauraParameterOfLensSpread) / 100);
  _SpreadSeed = ParamSlider(params, kLensauraRandomSeedOfLensSpread);
  _SpreadDispersion = F(V(params, kLensauraDispersionOfLensSpread) / 100);
  ParamColor(params, kLensauraColorOfLensSpread, _SpreadR, _SpreadG, _SpreadB);
  // Brought to a scale of 255 and then cut to a third: 100 gives 100 * 255 / 300 = 85.
  _SpreadColorDispersion = F(V(params, kLensauraColorDispersionOfLensSpread) * 255 / 300);
  _SpreadRainbow = F(V(params, kLensauraRainbowOfLensSpread) * 15);
}

void HoopGlobals(PF_ParamDef* params[]) {
  _ChromaHoopType = ParamPopup(params, kLensauraTypeOfChromaHoop);
  _ChromaHoopDensity = F(V(params, kLensauraDensityOfChromaHoop));
  _ChromaHoopValue = F(V(params, kLensauraValueOfChromaHoop) / 100) * _CommonValue;
  _ChromaHoopDistance = F(V(params, kLensauraRadiusOfChromaHoop) / 200) * _CommonSize;
  _ChromaHoopWidth = F(V(params, kLensauraCompletenessOfChromaHoop) / 200);
  _ChromaHoopSize = F(V(params, kLensauraLengthOfChromaHoop) / 100) * _CommonSize;
  // Reads _ChromaHoopSize, so it has to stay after the line that sets it. Length 50 at a
  // _CommonSize of 960 makes that size 480; a fifth of it is 96, and width 30 takes a tenth of
  // that, 9.6.
  _ChromaHoopCaliber = F(V(params, kLensauraWidthOfChromaHoop) / 300) * F(0.2 * _ChromaHoopSize);
  _ChromaHoopProportion = F(V(params, kLensauraProportionOfChromaHoop) / 100);
  _ChromaHoopRotate = F(V(params, kLensauraRotateOfChromaHoop)) + _CommonAngle;
  ParamColor(params, kLensauraColorOfChromaHoop, _CHHoopR, _CHHoopG, _CHHoopB);
  _ChromaHoopRainbow = F(V(params, kLensauraRainbowOfChromaHoop) * 15);
  _ChromaSeed = ParamSlider(params, kLensauraRandomSeedOfChromaHoop);
  _ChromaHoopDispersion = F(V(params, kLensauraRadiusDispersionOfHoop) / 500);
  _ChromaHoopDispersion1 = F(V(params, kLensauraValueDispersionOfChromaHoop) / 100);
}

void MiscGlobals(PF_ParamDef* params[]) {
  _RingType = ParamPopup(params, kLensauraRingUse);
  _RingValue = F(V(params, kLensauraValueOfRing) / 100) * _CommonValue;
  // Offsets are plain fractions and do not depend on _CommonSize: 50 gives 0.5. The sunshade and
  // aperture offsets below are formed in the same way.
  _RingOffset = F(V(params, kLensauraOffsetOfRing) / 100);
  _RingSize = F(V(params, kLensauraRadiusOfRing) / 500) * _CommonSize;
  _RingWidth = F(V(params, kLensauraWidthOfRing) / 20);
  _RingMoire = F(V(params, kLensauraMoireOfRing) / 100);
  _RingRainbow = F(V(params, kLensauraRainbowOfRing) * 5);
  ParamColor(params, kLensauraColorOfRing, _RingR, _RingG, _RingB);

  _ShadeType = ParamPopup(params, kLensauraTypeOfSunshade);
  _ShadeValue = F(V(params, kLensauraValueOfSunshade) / 100) * _CommonValue;
  _ShadeSize = F(V(params, kLensauraRadiusOfSunshade) / 50) * _CommonSize;
  _ShadeOffset = F(V(params, kLensauraOffsetOfSunshade) / 100);
  _ShadeMixMode = ParamPopup(params, kLensauraShunshadeAddMode);

  _ApertureGleam = ParamPopup(params, kLensauraApertureGleamUse);
  _ApertureGleamValue = F(V(params, kLensauraValueOfAperture) / 100) * _CommonValue;
  _ApertureGleamSize = F(V(params, kLensauraSizeOfAperture) / 150) * _CommonSize;
  _ApertureGleamOffset = F(V(params, kLensauraOffsetOfAperture) / 100);

  _FasciaType = ParamPopup(params, kLensauraTypeOfFascia);
  _FasciaValue = F(V(params, kLensauraValueOfFascia) / 100);
  _FasciaSize = F(V(params, kLensauraSizeOfFascia) / 50) * _CommonSize;
  // Follows _width while _FasciaSize follows _CommonSize, so the common size alters one and not
  // the other. A width of 10 at a _width of 1920 gives 19.2.
  _FasciaWidth = F(V(params, kLensauraWidthOfFascia) / 1000) * static_cast<float>(_width);
  ParamColor(params, kLensauraColorOfFascia, _FasciaR, _FasciaG, _FasciaB);
  _FasciaRainbow = F(V(params, kLensauraRainbowOfFascia) * 15);
  _FasciaAngle = F(V(params, kLensauraRotateOfFascia)) + _CommonAngle;
}

}  // namespace

// DrawFlare takes no arguments, so the values for the flare have to stand in the shared globals
// before it is called. The element functions may run in any order among themselves, since none
// reads what another sets.
PF_Err Render(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef* output) {
  // When the context cannot be set the host still gets PF_Err_NONE, and neither the clearing nor
  // the mix below takes place.
  if (!SetRenderContext(in_data, params, output)) return PF_Err_NONE;
  SetFrameIndex(in_data);
  AxisAndCommonFactors(params);
  // Changes _CommonValue in place. Moved below the element functions, it would leave the halo,
  // crown, spread and hoop without flicker, because they have multiplied the value in by then.
  JitterCommonValue(in_data);
  HaloGlobals(params);
  CrownGlobals(params);
  RegularRayGlobals(params);
  ChromaRayGlobals(params);
  SpreadGlobals(params);
  HoopGlobals(params);
  MiscGlobals(params);
  const unsigned char mixMode = ParamPopup(params, kLensauraMixWithOriginal);
  ClearOutputAndSetDepth(in_data, output);
  // The elements with seeds of their own reseed when they draw; this makes
  // every other random number of the flare the same on every frame.
  srand(0);
  DrawFlare();
  MixIfAsked(mixMode);
  return PF_Err_NONE;
}
