// The preset browser: a strip of preset thumbnails in a custom control.
#pragma once

#include <cstdint>

#include "BmpImage.h"
#include "platform/MacTypes.h"

class CNails {
 public:
  char presetPath[256];
  int32_t index;
  TBmpColor thumb;

  CNails();
  ~CNails();
  void Construct(const char* name, const char* thumbName, int index);
};

// No constructor: the creator of the array prepares the fields.
class CWizard {
 public:
  int32_t left, top, right, bottom;
  uint8_t active;
  uint8_t rightPressed;
  uint8_t leftPressed;
  uint8_t hot;
  Rect frame;
  int32_t leftArrowLeft, leftArrowRight;
  int32_t rightArrowLeft, rightArrowRight;
  int32_t stripWidth;
  int32_t stripX;
  int32_t stripY;
  int32_t count;
  CNails* nails;
  int32_t first;
  int32_t remaining;
  int32_t last;
  int32_t offset;

  void Construct(const char* dir, const char* section);
  ~CWizard();
};
