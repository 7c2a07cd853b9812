// The preset browser: a strip of preset thumbnails between two arrow
// buttons in a custom control, filled from one section of the preset list.
#pragma once

#include <cstdint>

#include "BmpImage.h"
#include "platform/MacTypes.h"

// A thumbnail slot of the strip, and where its picture sits in it.
constexpr int kNailWidth = 94;
constexpr int kNailHeight = 71;
constexpr int kNailPictureX = 3;
constexpr int kNailPictureY = 2;
constexpr int kNailPictureWidth = kNailWidth - 2 * kNailPictureX;    // 88
constexpr int kNailPictureHeight = kNailHeight - 2 * kNailPictureY;  // 67

class CNails {
 public:
  char presetPath[256];  // empty when the entry holds no preset
  int32_t index;
  TBmpColor thumb;

  CNails();
  ~CNails();
  CNails(const CNails&) = delete;
  CNails& operator=(const CNails&) = delete;
  void Construct(const char* name, const char* thumbName, int index);
  void Draw(int x, unsigned char pressed);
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
  void ParseWizard(const char* section);
  void Draw(Rect& frame);
  void DrawEng(uintptr_t port);
  void DrawDef(uintptr_t port, int x, int y);
  // The port and the event record are carried but not used; they are
  // pointer-sized so that nothing is cut on the way.
  void MouseMove(uintptr_t port, int x, int y, int left, int top);
  CNails* MouseClick(uintptr_t event, int x, int y);
  ~CWizard();
};

// Draws an image pixel by pixel into the current port at (x, y).
void DrawBMPDirect(TBmpColor& image, int x, int y);
