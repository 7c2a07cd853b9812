// Glintora's parameters: indices of the host's parameter array.
#pragma once

#include "ParamTable.h"

// Index 0 is the layer the host supplies as input. The count is the last index plus one, 16 + 1 =
// 17, and has to grow with it.
enum TGlintoraParam {
  kGlintoraInput = 0,
  kGlintoraInformation = 1,
  kGlintoraPresets = 2,
  kGlintoraPosition = 3,
  kGlintoraTypeOfBlink = 4,
  kGlintoraSize = 5,
  kGlintoraSize2 = 6,
  kGlintoraWidth = 7,
  kGlintoraCustomRaysCount = 8,
  kGlintoraDispersion = 9,
  kGlintoraAngle = 10,
  kGlintoraValue = 11,
  kGlintoraColor = 12,
  kGlintoraRainbow = 13,
  kGlintoraAddMode = 14,
  kGlintoraCutAlpha = 15,
  kGlintoraMixWithOriginal = 16,
  kGlintoraParamCount = 17,
};

// "Type of blink"
enum TGlintType {
  kGlintType1 = 1,
  kGlintCross1 = 4,
  kGlintCustom1 = 7,
  kGlintRound = 10,
  kGlintArch = 11,
};

// Sized 17 - 1 = 16, one short of the enum, because the input layer is not declared as a
// parameter.
extern const TParamSpec kGlintoraParams[kGlintoraParamCount - 1];
