// Sheenlace's render: parameters to globals, the mask of the source, then
// either the mask itself or the highlights mixed with the source.
#include <cstdlib>

#include "FrameBands.h"
#include "HighLights.h"
#include "Masks.h"
#include "RenderDriver.h"
#include "RenderState.h"
#include "Sheenlace.h"
#include "SheenlaceParams.h"
#include "platform/MemoryManager.h"

int _RandomSeed = 0;

namespace {

// The value the user sees, in double precision; each scaling below is done
// in double and rounded to a float once.
double V(PF_ParamDef* params[], int index) { return params[index]->u.fd.value / 65536.0; }

// Maps percent to an HLS scale of 240: the default minimum of 80 becomes 192 and 100 becomes 240.
// Entries above 100 are not cut off here.
float Hls(PF_ParamDef* params[], int index) { return static_cast<float>(V(params, index) * 240 / 100); }

// Fills the globals that the mask and highlight code work from; only the mix mode goes back
// through an argument. It needs _width, so the render context must be set before it is called.
void ParamsToGlobals(PF_ParamDef* params[], unsigned char& mixMode) {
  _MaskType = ParamPopup(params, kSheenlaceMaskType);
  _MaskShow = ParamPopup(params, kSheenlaceShowMask);
  ParamColor(params, kSheenlaceMaskColor, _MaskR, _MaskG, _MaskB);
  _MaskTension = ParamFixedOver(params, kSheenlaceColorTension, 100);
  _MaskHue = ParamFixedOver(params, kSheenlaceHueTension, 100);
  _MaskLight = ParamFixedOver(params, kSheenlaceLightingTension, 100);
  _MaskSaturation = ParamFixedOver(params, kSheenlaceSaturationTension, 100);
  _MaskHmin = Hls(params, kSheenlaceHueMinimum);
  _MaskHmax = Hls(params, kSheenlaceHueMaximum);
  _MaskLmin = Hls(params, kSheenlaceLightingMinimum);
  _MaskLmax = Hls(params, kSheenlaceLightingMaximum);
  _MaskSmin = Hls(params, kSheenlaceSaturationMinimum);
  _MaskSmax = Hls(params, kSheenlaceSaturationMaximum);
  _MaskFade = ParamFixedOver(params, kSheenlaceMaskFade, 100);

  _HLType = ParamPopup(params, kSheenlaceTypeOfHighlights);
  _HLValue = ParamFixedOver(params, kSheenlaceValueOfHighlights, 100);
  // In pixels: the default 18 on a frame 1000 wide gives 0.09 * 1000 = 90, so highlights keep
  // their proportion when the frame size changes.
  _HLSize = ParamFixedOver(params, kSheenlaceSizeOfHighlights, 200) * static_cast<float>(_width);
  // A share of the size just computed, so it has to follow it: width 50 with size 90 gives 0.05 *
  // 90 = 4.5.
  _HLWidth = ParamFixedOver(params, kSheenlaceWidthOfHighlights, 1000) * _HLSize;
  _HLCount = ParamSlider(params, kSheenlaceRaysOfHighlights);
  // Runs against the slider: density 0 gives 1/15, 50 gives 1/30 and 100 gives 0.
  _HLDensity = (1.0f - ParamFixedOver(params, kSheenlaceDensity, 100)) / 15;
  _HLAngle = static_cast<float>(V(params, kSheenlaceAngleOfHighlights));
  _HLSizeDepend = static_cast<float>(ParamPopup(params, kSheenlaceSizeDependOnSource));
  _HLSizeDispersion = ParamFixedOver(params, kSheenlaceSizeDispersion, 100);
  _HLCountDispersion = ParamFixedOver(params, kSheenlaceRaysCountDispersion, 100);
  _HLAngleDispersion = ParamFixedOver(params, kSheenlaceAngleDispersion, 100);
  _AddGaloType = ParamPopup(params, kSheenlaceTypeOfHalo);
  _AddGaloValue = ParamFixedOver(params, kSheenlaceVolumeOfHalo, 100);
  _AddGaloSize = ParamFixedOver(params, kSheenlaceSizeOfHalo, 100);
  _AddRingType = ParamPopup(params, kSheenlaceTypeOfBlink);
  _AddRingValue = ParamFixedOver(params, kSheenlaceVolumeOfBlink, 100);
  _AddRingSize = ParamFixedOver(params, kSheenlaceSizeOfBlink, 100);
  _AddVolumeDisp = ParamFixedOver(params, kSheenlaceVolumeDispersionOfElements, 100);
  _AddSizeDisp = ParamFixedOver(params, kSheenlaceSizeDispersionOfElements, 100);
  _AddColorDisp = ParamFixedOver(params, kSheenlaceColorDispersionOfElements, 100);
  _HLColorType = ParamPopup(params, kSheenlaceColorSchema);
  _HLColorDispersion = ParamFixedOver(params, kSheenlaceColorDispersion, 100);
  _HLColorRainbow = static_cast<float>(V(params, kSheenlaceColorRainbow) * 5);
  _HLColorBright = ParamFixedOver(params, kSheenlaceValueDispersion, 100);
  _HLColorColority = ParamFixedOver(params, kSheenlaceColority, 100);
  // The weights of source and solid colour add up to 1. Colority above 100 makes this one
  // negative: 250 gives 2.5 and -1.5, which pushes the colour beyond the source.
  _HLColorColority1 = 1.0f - _HLColorColority;
  ParamColor(params, kSheenlaceColor, _HLR, _HLG, _HLB);
  _RandomSeed = ParamSlider(params, kSheenlaceRandomSeed);
  _PlaceJitterType = ParamPopup(params, kSheenlacePlaceJitter);
  // The jitter amplitudes have divisors of their own: a slider at 30 becomes 0.01 for place, 0.6
  // for size and 10 for angle.
  _PlaceJitterAmp = ParamFixedOver(params, kSheenlacePlaceAmplitudeJitter, 3000);
  _PlaceJitterFreq = ParamFixedOver(params, kSheenlacePlaceFrequencyJitter, 100);
  _SizeJitterAmp = ParamFixedOver(params, kSheenlaceSizeAmplitudeJitter, 50);
  _SizeJitterFreq = ParamFixedOver(params, kSheenlaceSizeFrequencyJitter, 100);
  _AngleJitterType = ParamPopup(params, kSheenlaceAngleJitter);
  _AngleJitterAmp = ParamFixedOver(params, kSheenlaceAngleAmplitudeJitter, 3);
  _AngleJitterFreq = ParamFixedOver(params, kSheenlaceAngleFrequencyJitter, 100);
  _ValueJitterAmp = ParamFixedOver(params, kSheenlaceValueAmplitudeJitter, 100);
  _ValueJitterFreq = ParamFixedOver(params, kSheenlaceValueFrequencyJitter, 100);
  _ColorJitterAmp = static_cast<float>(V(params, kSheenlaceColorAmplitudeJitter));
  _ColorJitterFreq = ParamFixedOver(params, kSheenlaceColorFrequencyJitter, 100);
  _HLAddMode = ParamPopup(params, kSheenlaceAddMode);
  mixMode = ParamPopup(params, kSheenlaceMixWithOriginal);
}

}  // namespace

// Renders one frame through shared globals, so the order is fixed: context, parameters, frame
// time, cleared output, seed, mask, then drawing. Drawing calls are recorded while the bands
// object is alive and shaded in Finish, so what they read must stay valid until then.
PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
  // Without a context nothing is drawn and no global is set from the parameters, yet the host is
  // told that all went well.
  if (!SetRenderContext(in_data, params, output)) return PF_Err_NONE;
  // The frame is recorded from here and shaded by bands at Finish.
  TBandedFrame bands;
  unsigned char mixMode = 1;
  ParamsToGlobals(params, mixMode);
  SetFrameIndex(in_data);
  _time = static_cast<float>(current_time);
  ClearOutputAndSetDepth(in_data, output);

  // The same seed on every frame: the highlights keep their places and only
  // the time-driven jitters move them.
  srand(static_cast<unsigned>(_RandomSeed));
  // Built ahead of the branch because both outcomes follow from it. It runs after the parameters,
  // which hold the mask type, tensions and limits.
  CreateMask();
  // The checkbox picks one path: either highlights mixed with the source by mixMode, or the mask,
  // for which mixMode is ignored.
  if (_MaskShow == 0) {
    SpreadHighLights();
    MixIfAsked(mixMode);
  } else {
    RasterMask();  // the mask alone, never mixed
  }
  // Shaded before the mask goes: RasterMask's bands read it.
  bands.Finish();

  // The mask lives for one frame. The pointer is cleared after the release because it is a shared
  // global that other code tests before reading, and a stale value would pass that test.
  if (_bytemask) DisposePtr(reinterpret_cast<Ptr>(_bytemask));
  _bytemask = nullptr;
  return PF_Err_NONE;
}
