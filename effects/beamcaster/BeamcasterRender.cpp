// Beamcaster's render: parameters to globals, the emitter of the frame, the
// rays, the mix with the source. Nothing is kept from one frame to the next.
#include <cstdlib>

#include "Beamcaster.h"
#include "BeamcasterParams.h"
#include "EmitterPath.h"
#include "MeshBuilder.h"
#include "PathGlobals.h"
#include "RenderDriver.h"
#include "RenderState.h"
#include "platform/MemoryManager.h"

// SpreadRays and the ray shading read these as globals, not arguments, so Render has to fill them
// before any ray is drawn.
float _EmDensity = 0;
float _EmOffsetSpeed = 0;
float _EmOffsetDirection = 0;
unsigned char _EmOffsetType = 0;
float _EmOffsetOscilAmp = 0, _EmOffsetOscilFreq = 0, _EmOffsetOscilJitter = 0;
unsigned char _SizeType = 0;
float _ValueOscilAmp = 0, _ValueOscilFreq = 0;
float _RaysFade = 0.8f;
float c_x_c = 0, c_y_c = 0;
float _t1 = 0;

namespace {

// The value the user sees, in double precision; each scaling below is done
// in double and rounded to a float once.
double V(PF_ParamDef* params[], int index) { return params[index]->u.fd.value / 65536.0; }
float Scaled(PF_ParamDef* params[], int index, double factor) { return static_cast<float>(V(params, index) * factor); }

// The two settings Render itself needs later, for srand and MixIfAsked; the other controls travel
// through globals.
struct TFrameChoices {
  int seed = 0;
  unsigned char mix = 1;
};

// Needs _width from SetRenderContext, because sizes are stored in pixels.
TFrameChoices ParamsToGlobals(PF_ParamDef* params[]) {
  TFrameChoices choices;
  path = params[kBeamcasterPath]->u.path_d.path_id;
  _ShapeType = ParamPopup(params, kBeamcasterStandardPath);
  // The order decides the slot in px and py: start, its control, end, its control.
  const int points[4] = {kBeamcasterStart, kBeamcasterControlStart, kBeamcasterEnd, kBeamcasterControlEnd};
  for (int k = 0; k < 4; ++k) ParamPointPixels(params, points[k], px[k], py[k]);
  _HLAngle = Scaled(params, kBeamcasterAngle, 1);
  _PerpendRot = 0;
  _Orientation = ParamPopup(params, kBeamcasterOrientation);
  ParamPointPixels(params, kBeamcasterCenterForCentripetal, c_x_c, c_y_c);
  choices.seed = ParamSlider(params, kBeamcasterRandomSeed);
  _EmCompleteness = ParamFixedOver(params, kBeamcasterCompleteness, 100);
  _EmShift = ParamFixedOver(params, kBeamcasterShift, 360);
  // Reads _EmCompleteness, so it has to follow that assignment.
  SplitCompleteness();
  _EmDensity = static_cast<float>(ParamSlider(params, kBeamcasterDensity));
  _EmOffsetSpeed = ParamFixedOver(params, kBeamcasterMotionSpeed, 10000);
  // Degrees to radians after a quarter turn: a dial at 0 gives about 1.5708, where SpreadRays gets
  // a cosine near 0 and a sine near 1, so the field moves along y.
  _EmOffsetDirection = static_cast<float>((V(params, kBeamcasterMotionDirection) + 90) * 3.141592 / 180);
  _EmOffsetType = ParamPopup(params, kBeamcasterAddMotionType);
  // Has to be assigned anew each frame: SpreadRays multiplies it by 100 in place for field shapes,
  // which would otherwise pile up.
  _EmOffsetOscilAmp = ParamFixedOver(params, kBeamcasterAmplitude, 200000);
  _EmOffsetOscilFreq = ParamFixedOver(params, kBeamcasterFrequency, 100);
  _EmOffsetOscilJitter = ParamFixedOver(params, kBeamcasterJittering, 3000);
  _HLType = ParamPopup(params, kBeamcasterType);
  _HLSize = ParamFixedOver(params, kBeamcasterSize, 200) * static_cast<float>(_width);
  _SizeType = ParamPopup(params, kBeamcasterSizeOscillationType);
  _SizeOscilAmp = ParamFixedOver(params, kBeamcasterSizeAmplitude, 100);
  _SizeOscilFreq = ParamFixedOver(params, kBeamcasterSizeFrequency, 60);
  _SizeOscilJitter = ParamFixedOver(params, kBeamcasterSizeJittering, 30);
  // A fraction of the ray's length, so _HLSize must be set first. In a frame 1000 wide, Size 50
  // gives 250 pixels and Width 100 then gives 25.
  _HLWidth = ParamFixedOver(params, kBeamcasterWidth, 1000) * _HLSize;
  _AngleOscilType = ParamPopup(params, kBeamcasterAngleOscillation);
  _AngleOscilAmp = Scaled(params, kBeamcasterAngleAmplitude, 1);
  _AngleOscilFreq = ParamFixedOver(params, kBeamcasterAngleFrequency, 60);
  // A setting of 100 becomes 36, which SpreadRays scales by a random number from -0.5 to just
  // under 0.5, a swing of up to 18 degrees either way.
  _AngleOscilJitter = static_cast<float>(V(params, kBeamcasterAngleJittering) * 36 / 100);
  _HLSizeDepend = ParamFixedOver(params, kBeamcasterSizeDependOnSource, 100);
  _HLSizeDispersion = ParamFixedOver(params, kBeamcasterSizeDispersion, 100);
  _HLAngleDispersion = ParamFixedOver(params, kBeamcasterAngleDispersion, 100);
  _HLValue = ParamFixedOver(params, kBeamcasterValue, 100);
  _ValueOscilAmp = ParamFixedOver(params, kBeamcasterValueAmplitude, 100);
  _ValueOscilFreq = ParamFixedOver(params, kBeamcasterValueFrequency, 60);
  _RaysFade = ParamFixedOver(params, kBeamcasterFading, 100);
  _HLColorType = ParamPopup(params, kBeamcasterColorSchema);
  _HLColorDispersion = ParamFixedOver(params, kBeamcasterColorDispersion, 100);
  _HLColorRainbow = Scaled(params, kBeamcasterColorRainbow, 5);
  _Rainbow = _HLColorRainbow;
  _HLColorBright = ParamFixedOver(params, kBeamcasterValueDispersion, 100);
  _HLColorColority = ParamFixedOver(params, kBeamcasterColority, 100);
  // The weight of the picked colour against the source; the pair adds up to 1, as in 0.25 and
  // 0.75.
  _HLColorColority1 = 1.0f - _HLColorColority;
  ParamColor(params, kBeamcasterColorOfRays, _HLR, _HLG, _HLB);
  _ColorOscilAmp = static_cast<float>(V(params, kBeamcasterColorAmplitude) * 255 / 100);
  _ColorOscilFreq = ParamFixedOver(params, kBeamcasterColorFrequency, 60);
  choices.mix = ParamPopup(params, kBeamcasterMixWithOriginal);
  _HLAddMode = ParamPopup(params, kBeamcasterAddMode);
  return choices;
}

}  // namespace

// Splits completeness into a fraction and the parity of its whole part, the form
// CompletenessWeight works with. The cast truncates toward zero, so the fraction keeps its sign:
// 1.25 gives 0.25 and odd, -0.25 gives -0.25 and even.
void SplitCompleteness() {
  // The parity keeps its earlier value here; CompletenessWeight returns full weight for exactly 1
  // whatever the parity.
  if (_EmCompleteness == 1.0f) {
    _EmCompletenessM = 1.0f;
    return;
  }
  const int n = static_cast<int>(_EmCompleteness);  // within +-100 for the valid range
  _EmCompletenessM = _EmCompleteness - static_cast<float>(n);
  // The remainder of a negative odd number is -1, so readers must test for nonzero, not for 1.
  _EmCompleteness2 = n % 2;
}

PF_Err Render(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef* output) {
  // A frame without pixels draws nothing: the field's wrap and the rays'
  // positions need a size.
  if (!SetRenderContext(in_data, params, output)) return PF_Err_NONE;
  const TFrameChoices choices = ParamsToGlobals(params);
  SetFrameIndex(in_data);
  ClearOutputAndSetDepth(in_data, output);

  if (_ShapeType == 6) BuildRasterMask();
  if (_ShapeType == 8) BuildAlphaMask255();
  PreparePath(in_data);
  if (_ShapeType == 8 && _bytemask255) PrepareMeshBuilder(_width, _height, _bytemask255, _Scalei);
  // A chosen path outranks the standard shape. Set before the mask test below, it sends SpreadRays
  // down its path branch and keeps a missing mask from suppressing the rays.
  if (path != 0) _ShapeType = 2;
  _t1 = static_cast<float>(current_time);

  // A mask the frame's emitter needs but could not have: no rays this frame.
  const bool maskMissing = (_ShapeType == 6 && !_bytemask) || (_ShapeType == 8 && !_bytemask255);
  if (!maskMissing) {
    // The same seed restarts the same random sequence on every frame, so rays keep their identity
    // and move only through _t1 and the animated controls.
    srand(static_cast<unsigned>(choices.seed));
    SpreadRays();
  }
  // Runs even when the rays were skipped, so the mix choice still applies to that frame.
  MixIfAsked(choices.mix);

  FreeSourceMasks();
  // Cleared after disposal so that a later frame cannot use or free the old block.
  if (ipPoint) DisposePtr(reinterpret_cast<Ptr>(ipPoint));
  ipPoint = nullptr;
  if (ipRib) DisposePtr(reinterpret_cast<Ptr>(ipRib));
  ipRib = nullptr;
  // Pairs with PreparePath and is reached without rays too; the only early return comes before any
  // of this is set up.
  FinishPath(in_data);
  return PF_Err_NONE;
}
