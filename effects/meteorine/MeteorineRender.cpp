// Meteorine's render: parameters to globals, emitter geometry, one step of
// the particle simulation, drawing and the mix with the source.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FrameBands.h"
#include "EmitterPath.h"
#include "LowMemory.h"
#include "MeshBuilder.h"
#include "Meteorine.h"
#include "MeteorineParams.h"
#include "Particles.h"
#include "PathGlobals.h"
#include "RenderDriver.h"
#include "RenderState.h"
#include "SequenceData.h"
#include "platform/MemoryManager.h"

namespace {

constexpr double kPi = 3.141592;

void ParamsToGlobals(PF_ParamDef* params[], unsigned char& mixMode) {
  auto v = [&](int index) { return ParamFixed(params, index); };

  path = params[kMeteorinePath]->u.path_d.path_id;
  _ShapeType = ParamPopup(params, kMeteorineStandardPath);
  const int points[4] = {kMeteorineStart, kMeteorineControlStart, kMeteorineEnd, kMeteorineControlEnd};
  // The slots hold start, start control, end, end control, which is not the order of the fields in
  // kControlPoints.
  for (int k = 0; k < 4; ++k) ParamPointPixels(params, points[k], px[k], py[k]);
  // Turned by 90 degrees so that 0 points up in an image whose y grows downwards: 0 gives the
  // vector (0, -1) and 90 gives (1, 0), apart from rounding. The wind direction below is turned in
  // the same way.
  _Direction = static_cast<float>((v(kMeteorineDirection) - 90) * kPi / 180);
  _Emvx = cosf(_Direction);
  _Emvy = sinf(_Direction);
  _PerpendRot = 0;
  _Orientation = ParamPopup(params, kMeteorineOrientation);
  _EmCompleteness = v(kMeteorineCompleteness) / 100;
  _EmIntensity = v(kMeteorineIntensity) * 0.5f;
  _EmShift = v(kMeteorineShift) / 360;

  // Exactly 100 percent is kept apart: split like the others it would leave a fraction of 0, where
  // a full path needs the 1 set in the else branch.
  if (!(_EmCompleteness == 1.0f)) {
    int n = static_cast<int>(_EmCompleteness);
    float m = _EmCompleteness - static_cast<float>(n);
    _EmCompleteness2 = n % 2;
    _EmCompletenessM = m;
    // Intensity rises and falls with the completeness: 230 percent has an even whole part and is
    // scaled by 0.3, while 130 percent has an odd one and is scaled by 1 - 0.3 = 0.7.
    _EmIntensity *= _EmCompleteness2 == 0 ? std::fabs(m) : std::fabs(1 - m);
  } else {
    _EmCompletenessM = 1.0f;
  }

  _EmMaxStregth = ParamSlider(params, kMeteorineMaxStars);
  // Speed, gravity and wind are multiplied by _Scalei, each with its own divisor.
  _EmVelosity = v(kMeteorineInitialSpeed) * _Scalei / 10;
  _EmTimeLife = v(kMeteorineTimeLife);
  _EmGravility = v(kMeteorineGravity) * _Scalei / 100;
  _TerminateType = ParamPopup(params, kMeteorineTerminateType);
  _FadeColorType = ParamPopup(params, kMeteorineTerminateColorSchema);
  ParamColor(params, kMeteorineTerminateColor, _FadeR, _FadeG, _FadeB);
  _EmTimeFade = v(kMeteorineTimeFade) / 100;
  _EmTimeFadeEx = v(kMeteorineTimeOfExplode) / 100;
  _EmGrowUp = v(kMeteorineGrowUp) / 100;
  _EmTimeDispersion = v(kMeteorineTimeLifeDispersion) / 100;
  _EmDirDispersion = v(kMeteorineDirectionDispersion) / 100;
  _EmSpeedDispersion = v(kMeteorineSpeedDispersion) / 100;
  _EmWind = v(kMeteorineWind) * _Scalei / 30;
  _EmWindDirect = static_cast<float>((v(kMeteorineDirectionOfWind) - 90) * kPi / 180);
  _WindX = _EmWind * std::cos(static_cast<double>(_EmWindDirect));
  _WindY = _EmWind * std::sin(static_cast<double>(_EmWindDirect));
  _OscillType = ParamPopup(params, kMeteorineOscillation);
  _OscillAmp = v(kMeteorineOscillationAmplitude) / 10;
  _OscillFreq = v(kMeteorineOscillationFrequency) / 100;

  _HLType = static_cast<unsigned char>(ParamPopup(params, kMeteorineType) - 1);
  _HLValue = v(kMeteorineValue) / 100;
  // Set before _ExVelosity and _HLWidth, which are derived from it. Size 10 at a _width of 1920
  // gives 96, then 48 for the first, and width 50 gives 4.8 for the second.
  _HLSize = (v(kMeteorineSize) / 200) * _width;
  _SizeOscilAmp = v(kMeteorineSizeOscillationAmplitude) / 100;
  _SizeOscilFreq = v(kMeteorineSizeOscillationFrequency) / 60;
  _SizeOscilJitter = v(kMeteorineSizeJittering) / 30;
  _ExVelosity = 0.5f * _HLSize;
  _HLWidth = (v(kMeteorineWidth) / 1000) * _HLSize;
  _HLCount = ParamSlider(params, kMeteorineRaysCount);
  _HLAngle = v(kMeteorineAngle);
  _AngleOscilType = ParamPopup(params, kMeteorineAngleOscillation);
  _AngleOscilAmp = v(kMeteorineAngleOscillationAmplitude);
  _AngleOscilFreq = v(kMeteorineAngleOscillationFrequency) / 60;
  _AngleOscilJitter = v(kMeteorineAngleJittering) * 36 / 100;
  _HLSizeDepend = ParamPopup(params, kMeteorineSizeDependOnSource) ? 1.0f : 0.0f;
  _HLSizeDispersion = v(kMeteorineSizeDispersion) / 100;
  _HLCountDispersion = v(kMeteorineRaysCountDispersion) / 100;
  _HLAngleDispersion = v(kMeteorineAngleDispersion) / 100;
  _AddGaloType = ParamPopup(params, kMeteorineTypeOfHalo);
  _AddGaloValue = v(kMeteorineVolumeOfHalo) / 100;
  _AddGaloSize = v(kMeteorineSizeOfHalo) / 100;
  _AddRingType = ParamPopup(params, kMeteorineTypeOfBlink);
  _AddRingValue = v(kMeteorineVolumeOfBlink) / 100;
  _AddRingSize = v(kMeteorineSizeOfBlink) / 100;
  _AddVolumeDisp = v(kMeteorineVolumeDispersionOfElements) / 100;
  _AddSizeDisp = v(kMeteorineSizeDispersionOfElements) / 100;
  _AddColorDisp = v(kMeteorineColorDispersionOfElements) / 100;
  _HLColorType = ParamPopup(params, kMeteorineColorSchema);
  _HLColorDispersion = v(kMeteorineColorDispersion) / 100;
  _HLColorRainbow = v(kMeteorineColorRainbow) * 5;
  _Rainbow = _HLColorRainbow;
  _HLColorBright = v(kMeteorineValueDispersion) / 100;
  _HLColorColority = v(kMeteorineColority) / 100;
  // The complement, so that both shares add up to 1: a colority of 30 gives 0.3 and 0.7.
  _HLColorColority1 = 1 - _HLColorColority;
  ParamColor(params, kMeteorineColorOfParticles, _HLR, _HLG, _HLB);
  _ColorOscilAmp = v(kMeteorineColorOscillationAmplitude) * 255 / 100;
  _ColorOscilFreq = v(kMeteorineColorOscillationFrequency) / 60;
  _ColorOscilJitter = v(kMeteorineColorJittering) * 255 / 100;
  mixMode = ParamPopup(params, kMeteorineMixWithOriginal);
  _HLAddMode = ParamPopup(params, kMeteorineAddMode);
}

// Sizes the particle store to "Maximum number of stars"; a failed
// allocation keeps the old array and capacity.
void ResizeStore(TParticleStore& store) {
  // An unchanged maximum keeps the array; _Particles already points to it, as Render sets it
  // before this call.
  if (store.capacity == _EmMaxStregth) return;
  // Cleared, so that a fresh slot's retry count starts at 0 on every run.
  auto* resized = reinterpret_cast<TParticle*>(
      NewPtrClear(static_cast<Size>(static_cast<size_t>(_EmMaxStregth) * sizeof(TParticle))));
  if (!resized) {
    NoteLowMemory();
    return;
  }
  // Shrinking drops the particles at the end: with 500 live and a new maximum of 300 the first 300
  // are copied. _CurN therefore has to hold the live count before this function is called.
  _CurN = std::min(_EmMaxStregth, _CurN);
  if (_CurN != 0 && store.particles)
    std::memcpy(resized, store.particles, static_cast<size_t>(_CurN) * sizeof(TParticle));
  if (store.particles) DisposePtr(reinterpret_cast<Ptr>(store.particles));
  // _Particles still held the array just disposed, so both pointers have to move to the new one
  // before the simulation runs.
  store.particles = _Particles = resized;
  store.capacity = _EmMaxStregth;
  store.liveCount = _CurN;
}

}  // namespace

// Parameters come first, then masks and path, one simulation step, drawing and the mix, and the
// buffers are released at the end. Nothing after the context check returns early, so the cleanup
// is reached even when there is no sequence data.
PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
  if (!SetRenderContext(in_data, params, output)) return PF_Err_NONE;
  // The frame is recorded from here and shaded by bands at Finish.
  TBandedFrame bands;
  unsigned char mixMode = 1;
  ParamsToGlobals(params, mixMode);
  SetFrameIndex(in_data);
  ClearOutputAndSetDepth(in_data, output);

  if (_ShapeType == 6) BuildRasterMask();
  if (_ShapeType == 8) BuildAlphaMask255();
  // A mask that could not be had emits nothing this frame.
  if ((_ShapeType == 6 && !_bytemask) || (_ShapeType == 8 && !_bytemask255)) _EmIntensity = 0;

  PreparePath(in_data);
  // Needs the mask built above, and has to stand before the next line, which may overwrite the
  // shape that is tested here.
  if (_ShapeType == 8) PrepareMeshBuilder(_width, _height, _bytemask255, _Scalei);
  // A chosen path overrides the popup only from here on; the mask steps above still test the
  // popup's own choice.
  if (path != 0) _ShapeType = 2;

  _PS = static_cast<TParticleSeqData*>(LockSequenceHandle(in_data, out_data->sequence_data));
  if (_PS) {
    TParticleStore& store = _PS->store;
    // Time zero restarts the simulation: no live particles, step 0, nothing carried over and a
    // fixed seed, so that a run from the start can repeat itself. The array and its capacity are
    // kept.
    if (in_data->current_time <= 0) {
      store.liveCount = 0;
      store.step = 0;
      store.carry = 0;
      srand(0);
    }
    _CurN = store.liveCount;
    _Particles = store.particles;
    // Steps count completed calls and not the host's time: the first frame after a restart
    // simulates with _t1 = 0, the next with 1, even if the host skipped frames between them.
    int s = store.step;
    store.step = s + 1;
    _CurIntens = store.carry;
    ResizeStore(store);

    _t1 = static_cast<float>(s);
    UpdateParticles();
    RenderParticles();
    // UpdateParticles works on the globals, so the live count and the carry are written back while
    // the handle is still locked; without this the next frame would start from old values.
    store.liveCount = _CurN;
    store.carry = _CurIntens;
    UnlockSequenceHandle(in_data, out_data->sequence_data);
  }
  // The pointer is not to be used once the handle is unlocked, so it does not outlive the frame.
  _PS = nullptr;

  MixIfAsked(mixMode);
  bands.Finish();

  FreeSourceMasks();
  // Released after Finish, when the recorded frame has been shaded. The pointers are set to null
  // so that a later frame cannot dispose of the same block twice.
  if (ipPoint) DisposePtr(reinterpret_cast<Ptr>(ipPoint));
  ipPoint = nullptr;
  if (ipRib) DisposePtr(reinterpret_cast<Ptr>(ipRib));
  ipRib = nullptr;
  FinishPath(in_data);
  return PF_Err_NONE;
}
