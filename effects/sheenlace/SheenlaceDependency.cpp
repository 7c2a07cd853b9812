// Sheenlace greys out what the mask type, the highlight type, the extra
// elements, the colour schema and the jitters leave unused; "Show mask" greys
// out every highlight control.
#include <initializer_list>

#include "ParamDependency.h"
#include "RenderState.h"
#include "Sheenlace.h"
#include "SheenlaceParams.h"

namespace {

// Popups compared as the host's 32-bit value (signed) or as the stored low
// byte (unsigned).
A_long PopupValue(PF_ParamDef* params[], int index) { return params[index]->u.pd.value; }
unsigned char LowByte(PF_ParamDef* params[], int index) {
  return static_cast<unsigned char>(params[index]->u.pd.value);
}

// The types that draw rays have a width and a ray count; those that draw a
// star have an angle too. "Random" may draw any of them.
bool TypeHasRays(unsigned char type) { return type <= 5 || type == 11; }
// Types 6 and 7 have an angle but no rays; 8 to 10 have neither.
bool TypeHasAngle(unsigned char type) { return type <= 7 || type == 11; }

void SetAll(TParamUIUpdater& ui, std::initializer_list<int> indices, bool enabled) {
  for (int i : indices) ui.Set(i, enabled);
}

// Both element popups share this group, so it stays live while either one is set to something
// other than None, and goes grey whenever the mask is shown.
void ElementsGroup(TParamUIUpdater& ui, bool shown, unsigned char halo, unsigned char blink) {
  SetAll(ui, {kSheenlaceAdditionalElements, kSheenlaceVolumeDispersionOfElements, kSheenlaceSizeDispersionOfElements,
              kSheenlaceColorDispersionOfElements},
         !shown && (halo > 1 || blink > 1));
}

// Besides setting the controls, the branch for a hidden mask stores the three popup types in the
// globals the render uses. The angle jitter rule later reads _HLType from there.
void ShowMaskRule(TParamUIUpdater& ui, PF_ParamDef* params[], bool shown) {
  if (shown) {
    // The numbers are the row numbers of kSheenlaceParams. The mask's own rows, 3 to 18, are left
    // out so that the mask can be tuned while it is on view, and so are the group ends.
    SetAll(ui, {20, 21, 22, 25, 26, 28, 23, 24, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 42, 43,
                45, 46, 47, 44, 48, 49, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 66, 67},
           false);
    return;
  }
  ui.SetUIOnly(kSheenlaceGeometryGroup, true);
  ui.Enable(kSheenlaceTypeOfHighlights);
  ui.Enable(kSheenlaceSizeOfHighlights);
  _HLType = LowByte(params, kSheenlaceTypeOfHighlights);
  // The type has to be read first: the ray and angle controls follow the current popup, so type 6
  // brings the angle back but leaves width and rays grey.
  SetAll(ui, {kSheenlaceWidthOfHighlights, kSheenlaceRaysOfHighlights, kSheenlaceRaysCountDispersion},
         TypeHasRays(_HLType));
  SetAll(ui, {kSheenlaceAngleOfHighlights, kSheenlaceAngleDispersion}, TypeHasAngle(_HLType));
  ui.Enable(kSheenlaceSizeDependOnSource);
  ui.Enable(kSheenlaceSizeDispersion);
  _AddGaloType = LowByte(params, kSheenlaceTypeOfHalo);
  _AddRingType = LowByte(params, kSheenlaceTypeOfBlink);
  ui.Enable(kSheenlaceTypeOfHalo);
  ui.Enable(kSheenlaceTypeOfBlink);
  if (_AddGaloType > 1 || _AddRingType > 1) {
    ui.Enable(kSheenlaceAdditionalElements);
    // One element being on opens the shared controls, yet volume and size follow their own popup:
    // with a halo and no blink, only the halo pair is live.
    ui.Set(kSheenlaceVolumeOfHalo, _AddGaloType > 1);
    ui.Set(kSheenlaceSizeOfHalo, _AddGaloType > 1);
    ui.Set(kSheenlaceVolumeOfBlink, _AddRingType > 1);
    ui.Set(kSheenlaceSizeOfBlink, _AddRingType > 1);
    SetAll(ui, {kSheenlaceVolumeDispersionOfElements, kSheenlaceSizeDispersionOfElements,
                kSheenlaceColorDispersionOfElements},
           true);
  } else {
    // Rows 31 and 34, the two type popups, are missing here on purpose: they were enabled above
    // and are the way to switch an element on again.
    SetAll(ui, {30, 32, 33, 35, 36, 37, 38, 39}, false);
  }
  ui.SetUIOnly(kSheenlaceColorGroup, true);
  SetAll(ui, {43, 45, 46, 47, 44, 49}, true);
  ui.SetUIOnly(kSheenlaceJittersGroup, true);
  SetAll(ui, {52, 53, 56, 57, 58, 61, 62, 63, 64, 66, 67}, true);
}

// Which mask controls each mask type reads: fade, colour, colour tension,
// the three HLS tensions, the six HLS limits.
void MaskTypeRule(TParamUIUpdater& ui, A_long type) {
  // A value outside the five choices leaves the controls as they are.
  if (type < 1 || type > 5) return;
  // Type 1 leaves just the fade live and type 5 nothing. Type 3 has fade, colour and the three HLS
  // tensions; type 4 has fade and the six limits.
  const bool fade = type != 5;
  const bool color = type == 2 || type == 3;
  const bool tension = type == 2;
  const bool hls = type == 3;
  const bool ranges = type == 4;
  ui.Set(kSheenlaceMaskFade, fade);
  ui.Set(kSheenlaceMaskColor, color);
  ui.Set(kSheenlaceColorTension, tension);
  // Both loops count on the indices being consecutive: the tensions are rows 9 to 11 and the
  // limits rows 12 to 17.
  for (int i = kSheenlaceHueTension; i <= kSheenlaceSaturationTension; ++i) ui.Set(i, hls);
  for (int i = kSheenlaceHueMinimum; i <= kSheenlaceSaturationMaximum; ++i) ui.Set(i, ranges);
}

// Lets HandleChangedParam leave before it builds an updater. The list has to match the cases of
// the switch there: a rule added to the switch alone would never run.
bool IsRuleIndex(int index) {
  switch (index) {
    case kSheenlaceDensity:
    case kSheenlaceShowMask:
    case kSheenlaceMaskType:
    case kSheenlaceTypeOfHalo:
    case kSheenlaceTypeOfBlink:
    case kSheenlaceColorSchema:
    case kSheenlacePlaceJitter:
    case kSheenlaceAngleJitter:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Applies the one rule that belongs to the changed control; the rules do not trigger each other
// here. Even when the updater is not ready, the host gets PF_Err_NONE and the controls keep their
// state.
PF_Err HandleChangedParam(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, int index) {
  const bool shown = params[kSheenlaceShowMask]->u.bd.value != 0;
  if (!IsRuleIndex(index)) return PF_Err_NONE;
  TParamUIUpdater ui(in_data, params);
  if (!ui.Ready()) return PF_Err_NONE;

  switch (index) {
    case kSheenlaceDensity:
      ui.Enable(kSheenlaceDensity);
      break;
    case kSheenlaceShowMask:
      ShowMaskRule(ui, params, shown);
      break;
    case kSheenlaceMaskType:
      MaskTypeRule(ui, PopupValue(params, kSheenlaceMaskType));
      break;
    case kSheenlaceTypeOfHalo: {
      const bool halo = LowByte(params, kSheenlaceTypeOfHalo) > 1;
      // A shown mask wins over the popup, so changing the halo type at that time cannot wake its
      // controls.
      ui.Set(kSheenlaceVolumeOfHalo, !shown && halo);
      ui.Set(kSheenlaceSizeOfHalo, !shown && halo);
      ElementsGroup(ui, shown, LowByte(params, kSheenlaceTypeOfHalo), LowByte(params, kSheenlaceTypeOfBlink));
      break;
    }
    case kSheenlaceTypeOfBlink: {
      const bool blink = LowByte(params, kSheenlaceTypeOfBlink) > 1;
      ui.Set(kSheenlaceVolumeOfBlink, !shown && blink);
      ui.Set(kSheenlaceSizeOfBlink, !shown && blink);
      ElementsGroup(ui, shown, LowByte(params, kSheenlaceTypeOfHalo), LowByte(params, kSheenlaceTypeOfBlink));
      break;
    }
    case kSheenlaceColorSchema:
      // Choice 2 is "Source"; with "Solid" the colority is grey.
      ui.Set(kSheenlaceColority, !shown && PopupValue(params, kSheenlaceColorSchema) == 2);
      break;
    case kSheenlacePlaceJitter: {
      // Choice 1 is "None", so anything above it needs the amplitude and frequency.
      const bool on = !shown && PopupValue(params, kSheenlacePlaceJitter) > 1;
      ui.Set(kSheenlacePlaceAmplitudeJitter, on);
      ui.Set(kSheenlacePlaceFrequencyJitter, on);
      break;
    }
    case kSheenlaceAngleJitter: {
      // _HLType as the "Show mask" rule or the render left it.
      const bool on = !shown && PopupValue(params, kSheenlaceAngleJitter) > 1 && TypeHasAngle(_HLType);
      // Glow types 8 to 10 have no angle to swing, so the pair stays grey for them even when the
      // popup asks for "Swing" or "Rotate".
      ui.Set(kSheenlaceAngleAmplitudeJitter, on);
      ui.Set(kSheenlaceAngleFrequencyJitter, on);
      break;
    }
  }
  return PF_Err_NONE;
}
