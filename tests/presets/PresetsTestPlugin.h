// The parameters of the panel tests' plug-in.
#pragma once

enum TTestParam {
  kTestBanner = 1,
  kTestEmitterPresets = 2,
  kTestCount = 3,
  kTestIntensity = 4,
  kTestStarsPresets = 5,
  kTestDirection = 6,
  kTestFlip = 7,
  kTestTint = 8,
  kTestCentre = 9,
  kTestKind = 10,
  kTestParamCount = 11,
};
