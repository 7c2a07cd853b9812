/*
 * Gives storage and starting values to two kinds of state: the per-thread drawing state and the
 * parameters shared by the whole process. The drawing state is expanded from one list into
 * definitions, a capture and a restore, so an entry added to the list is copied without further
 * edits here. A captured copy can be restored on another thread, which then shades with the same
 * values. The shared parameters are plain globals that neither function touches.
 */
#include "RenderState.h"

#include <climits>

#define QUORELITE_DEFINE_DRAWING_STATE(type, name, initial) thread_local type name = initial;
// A new thread starts from the initial values, not from those of the thread that created it:
// _Transparancy is 1 and _UseRainbow 1 there until a copy is restored.
QUORELITE_DRAWING_STATE(QUORELITE_DEFINE_DRAWING_STATE)
#undef QUORELITE_DEFINE_DRAWING_STATE

TDrawingState CaptureDrawingState() {
  TDrawingState state;
#define QUORELITE_CAPTURE_DRAWING_STATE(type, name, initial) state.name = name;
  QUORELITE_DRAWING_STATE(QUORELITE_CAPTURE_DRAWING_STATE)
#undef QUORELITE_CAPTURE_DRAWING_STATE
  return state;
}

void RestoreDrawingState(const TDrawingState& state) {
#define QUORELITE_RESTORE_DRAWING_STATE(type, name, initial) name = state.name;
  QUORELITE_DRAWING_STATE(QUORELITE_RESTORE_DRAWING_STATE)
#undef QUORELITE_RESTORE_DRAWING_STATE
}

// INT_MAX stands for no lower limit, since RowsEnd() cuts it to _height: with 1080 rows an
// untouched thread covers 0 to 1079. The pair is outside the list, so restoring a drawing state
// leaves the band alone.
thread_local int _RowsTop = 0, _RowsBottom = INT_MAX;

// From here on there is one instance for all threads, without locking, so a write must not overlap
// reads on another thread.
unsigned char _Orientation = 0;
float _Emvx = 0, _Emvy = 0;
float _EmIntensity = 0;
int _EmMaxStregth = 0;
float _EmVelosity = 0;
float _EmTimeLife = 0;
float _EmGravility = 0;
unsigned char _TerminateType = 0;
unsigned char _FadeColorType = 0;
int _FadeR = 0, _FadeG = 0, _FadeB = 0;
float _EmTimeFade = 0, _EmTimeFadeEx = 0;
float _EmGrowUp = 0;
float _EmTimeDispersion = 0, _EmDirDispersion = 0, _EmSpeedDispersion = 0;
float _EmWind = 0, _EmWindDirect = 0;
double _WindX = 0, _WindY = 0;
unsigned char _OscillType = 0;
float _OscillAmp = 0, _OscillFreq = 0;

unsigned char _HLType = 0;
float _HLValue = 0, _HLSize = 0;
float _SizeOscilAmp = 0, _SizeOscilFreq = 0, _SizeOscilJitter = 0;
float _ExVelosity = 0;
float _HLWidth = 0;
int _HLCount = 0;
float _HLAngle = 0;
unsigned char _AngleOscilType = 0;
float _AngleOscilAmp = 0, _AngleOscilFreq = 0, _AngleOscilJitter = 0;
float _HLSizeDepend = 0, _HLSizeDispersion = 0, _HLCountDispersion = 0, _HLAngleDispersion = 0;
unsigned char _AddGaloType = 0;
float _AddGaloValue = 0, _AddGaloSize = 0;
unsigned char _AddRingType = 0;
float _AddRingValue = 0, _AddRingSize = 0;
float _AddVolumeDisp = 0, _AddSizeDisp = 0, _AddColorDisp = 0;
unsigned char _HLColorType = 0;
float _HLColorDispersion = 0, _HLColorRainbow = 0, _HLColorBright = 0;
float _HLColorColority = 0, _HLColorColority1 = 0;
int _HLR = 0, _HLG = 0, _HLB = 0;
float _ColorOscilAmp = 0, _ColorOscilFreq = 0, _ColorOscilJitter = 0;
unsigned char _HLAddMode = 0;
float _HLDensity = 0;

unsigned char _PlaceJitterType = 0;
float _PlaceJitterAmp = 0, _PlaceJitterFreq = 0;
float _SizeJitterAmp = 0, _SizeJitterFreq = 0;
unsigned char _AngleJitterType = 0;
float _AngleJitterAmp = 0, _AngleJitterFreq = 0;
float _ValueJitterAmp = 0, _ValueJitterFreq = 0;
float _ColorJitterAmp = 0, _ColorJitterFreq = 0;
float _time = 0;

float _Left = 0, _Top = 0;
unsigned char _FasciaType = 0;
float _FasciaSize = 0, _FasciaSize2 = 0;
float _FasciaWidth = 0, _FasciaWidth1 = 0;
int _FasciaCount = 0;
float _FasciaDispersion = 0, _FasciaAngle = 0, _FasciaValue = 0, _FasciaRainbow = 0;
int _FasciaR = 0, _FasciaG = 0, _FasciaB = 0;

float* _bytemask = nullptr;
