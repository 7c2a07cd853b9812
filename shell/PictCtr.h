// The picture control: a picture, an image button, a colour swatch or a
// bevel button drawn into a user pane of a nib window, following the
// pointer through the pane's Carbon events.
#pragma once

#include <cstdint>

#include "platform/Appearance.h"
#include "platform/CarbonEvents.h"
#include "platform/Controls.h"
#include "platform/CoreGraphics.h"

class TPictCtr {
 public:
  TPictCtr();
  ~TPictCtr();
  TPictCtr(const TPictCtr&) = delete;
  TPictCtr& operator=(const TPictCtr&) = delete;

  void Init(int id, WindowRef window);
  void LoadPicts(CFStringRef normal, CFStringRef rollover, CFStringRef pressed);
  void LoadImgs(CFStringRef normal, CFStringRef mask, CFStringRef rollover, CFStringRef pressed, CFStringRef disabled);
  void Draw();
  void ReleasePicts();

  void SetEnable(short e);
  void SetState(short s);
  void SetColor(int c);
  void SetColor8(short r, short g, short b);
  void GetColor8(short& r, short& g, short& b);
  int GetColor();
  void SetPosition(int x, int y);
  void SetColorMsk(CGImageRef& image, const float* ranges);
  int HitPalette(int, int);
  void DrawPalette(CGContext*, int);
  int PSDColorPicker(short&, short&, short&);

  uint16_t state;  // 0 normal, 1 rollover, 2 pressed, 3 latched
  uint16_t kind;   // 0 picture, 1 three pictures, 2 image button, 3 colour swatch, 4 bevel button
  uint16_t shown;
  uint16_t enabled;
  QDPictRef pict, pictRollover, pictPressed;
  CGImageRef image, imageRollover, imagePressed, imageMask, imageDisabled;
  ControlID controlID;
  ControlRef control;
  float red, green, blue;
  int32_t width, height;
  Rect bounds;
  Rect portBounds;
  Rect buttonRect;
  CGrafPtr port;
  CGRect pictRect;  // y measured up from the port's bottom
  ThemeButtonDrawInfo drawInfo;
  ThemeButtonDrawInfo prevDrawInfo;
  int32_t portBottom;
  ThemeButtonKind buttonKind;
  int32_t paletteHit;
  int32_t paletteFlags;
  WindowRef window;

 private:
  // Geometry of the first picture or image, of size w x h.
  void PlacePicture(CGFloat w, CGFloat h);
};

OSStatus PictCtrControlHandler(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* object);
EventHandlerUPP doGetPictCtrHandlerUPP();

CGImageRef CreateMaskedImage(CGImageRef image);
CGImageRef CreateMaskedImage2(CGImageRef image, CGImageRef maskSource);
void FreePixelData(void* info, const void* data, size_t size);
