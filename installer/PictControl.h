// The installer's picture control: pictures, the volume tiles of the
// volume chooser and the selected-volume panel, each drawn into a user pane
// of a window by its kind and state.
#pragma once

#include "Engine.h"
#include "platform/Appearance.h"
#include "platform/ControlDefinitions.h"
#include "platform/CoreGraphics.h"
#include "platform/IconServices.h"

class TPictCtr {
 public:
  TPictCtr();
  ~TPictCtr();
  TPictCtr(const TPictCtr&) = delete;
  TPictCtr& operator=(const TPictCtr&) = delete;

  void Init(int id, WindowRef window, char hasClip, Rect* clip);
  void LoadPicts(CFStringRef normal, CFStringRef rollover, CFStringRef pressed);
  void LoadImgs(CFStringRef normal, CFStringRef mask, CFStringRef rollover, CFStringRef pressed, CFStringRef disabled);
  void LoadImgsHDD(CFStringRef stopSign, CFStringRef arrow);
  void SetIcon(IconRef newIcon);
  void CopyHDDInfo(const _HDDInfo& info);
  void CopySelected(TPictCtr& tile, _HDDInfo& info);
  void CopyOff();
  void Draw();
  void ReleasePicts();
  void SetEnable(short e);
  void SetState(short s);
  void SetPosition(int x, int y);
  void SetColorMsk(CGImageRef& target, const float* ranges);

  CFStringRef name;
  char sizeText[64];
  char freeText[64];
  signed char status;
  UInt16 state;
  UInt16 kind;
  UInt16 shown;
  UInt16 enabled;
  QDPictRef pict, pictRollover, pictPressed;
  CGImageRef image, imageRollover, imagePressed, imageMask, imageDisabled;
  ControlID controlID;
  ControlRef control;
  float red, green, blue;
  int width, height;
  Rect bounds;
  Rect homeBounds;
  Rect portBounds;
  Rect buttonRect, homeButtonRect;
  CGRect iconRect, homeIconRect;
  CGRect arrowRect;
  Rect clip;
  UInt8 hasClip;
  CGrafPtr port;
  CGRect pictRect, homePictRect;
  ThemeButtonDrawInfo drawInfo;
  int portBottom;
  UInt16 buttonKind;
  WindowRef window;
  IconRef icon;

  // A tracking area over the whole control.
  void TrackWholeControl();

 private:
  void DrawTexts();
};

OSStatus PictCtrControlHandler(EventHandlerCallRef handler, EventRef event, void* object);
EventHandlerUPP doGetPictCtrHandlerUPP();
CGImageRef CreateMaskedImage(CGImageRef image);
CGImageRef CreateMaskedImage2(CGImageRef image, CGImageRef maskSource);
void FreePixelData(void* info, const void* data, size_t size);
void FixOpaqueness(unsigned char* bytes, unsigned long count);

// The vertical offset of the scrolled tile area (TGeneratedPict), which
// tiles draw themselves shifted by.
int TileGridOffset();
