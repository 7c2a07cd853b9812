/*
 * Keeps a control's look in step with the pointer by redrawing it whole from a state number and
 * the loaded artwork. The kind must be chosen before Init, which finds the control, stores its
 * geometry and installs PictCtrControlHandler; artwork is loaded after that, because PlacePicture
 * works from the stored bounds and port height. Changes of state, colour or enabling end in
 * Draw1Control, which returns through the handler as a draw event and reaches Draw. QuickDraw and
 * theme rectangles measure y downward, while pictRect measures it upward for Core Graphics.
 */
#include "PictCtr.h"

#include <cstdlib>

#include "BundlePaths.h"
#include "MessageBox.h"
#include "Utils.h"

namespace {

// Init pairs this with a number to look the control up, so the window's controls must carry the
// same signature.
constexpr OSType kSignature = 'QrLt';

// The handler acts on the control events and on the object's initialization; the mouse events
// reach it too, but it returns them as not handled.
const EventTypeSpec kPictCtrEvents[] = {
    {kEventClassControl, kEventControlDraw},
    {kEventClassControl, kEventControlHitTest},
    {kEventClassControl, kEventControlTrack},
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlTrackingAreaEntered},
    {kEventClassControl, kEventControlTrackingAreaExited},
    {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseMoved},
    {kEventClassMouse, kEventMouseDragged},
    {kEventClassMouse, kEventMouseEntered},
    {kEventClassMouse, kEventMouseExited},
    {kEventClassHIObject, kEventHIObjectInitialize},
};

Rect Inset(const Rect& rect, short by) {
  return Rect{static_cast<short>(rect.top + by), static_cast<short>(rect.left + by),
              static_cast<short>(rect.bottom - by), static_cast<short>(rect.right - by)};
}

// A bundle resource of the plug-in; null when it is missing.
CFURLRef ResourceURL(CFStringRef name, CFStringRef type) {
  // The caller owns the URL and must release it. With a null type the name has to carry its own
  // extension, which is how the image files are named.
  return CFBundleCopyResourceURL(widgetBundle, name, type, nullptr);
}

// A "pct" picture of the bundle; found says whether the resource is there.
QDPictRef LoadPicture(CFStringRef name, bool* found = nullptr) {
  CFURLRef url = ResourceURL(name, CFSTR("pct"));
  // Set before the picture is read, so a caller can tell a missing resource from one that is there
  // but gives no picture.
  if (found) *found = url != nullptr;
  if (!url) return nullptr;
  QDPictRef picture = QDPictCreateWithURL(url);
  CFRelease(url);
  return picture;
}

// An image file of the bundle by its full name, null when it cannot be read.
CGImageRef LoadImage(CFStringRef name) {
  CFURLRef url = ResourceURL(name, nullptr);
  if (!url) return nullptr;
  CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
  CFRelease(url);
  if (!source) return nullptr;
  CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
  CFRelease(source);
  return image;
}

void DrawButton(TPictCtr& self) {
  DrawThemeButton(&self.buttonRect, self.buttonKind, &self.drawInfo, &self.prevDrawInfo, nullptr, nullptr, nullptr);
}

// Kinds 2 and 3: the button's look from the state.
void ChooseButtonLook(TPictCtr& self) {
  // Being disabled outranks the state, so a disabled button looks the same whether or not the
  // pointer is on it. Rollover shows as an active button switched on, and the latched state 3
  // looks just like a press.
  self.drawInfo.value = kThemeButtonOff;
  if (!self.enabled) {
    self.drawInfo.state = kThemeStateUnavailableInactive;
  } else if (self.state == 1) {
    self.drawInfo.state = kThemeStateActive;
    self.drawInfo.value = kThemeButtonOn;
  } else if (self.state == 2 || self.state == 3) {
    self.drawInfo.state = kThemeStatePressedDown;
  } else {
    self.drawInfo.state = kThemeStateActive;
  }
}

}  // namespace

TPictCtr::TPictCtr()
    : state(0),
      kind(0),
      shown(1),
      enabled(1),
      pict(nullptr),
      pictRollover(nullptr),
      pictPressed(nullptr),
      image(nullptr),
      imageRollover(nullptr),
      imagePressed(nullptr),
      imageMask(nullptr),
      imageDisabled(nullptr),
      controlID{kSignature, 0},
      control(nullptr),
      red(0),
      green(0),
      blue(0),
      width(0),
      height(0),
      bounds{0, 0, 0, 0},
      portBounds{0, 0, 0, 0},
      buttonRect{0, 0, 0, 0},
      port(nullptr),
      pictRect(CGRectMake(0, 0, 0, 0)),
      drawInfo{kThemeStateActive, kThemeButtonOff, kThemeAdornmentDefault},
      prevDrawInfo{kThemeStateActive, kThemeButtonOff, kThemeAdornmentDefault},
      portBottom(0),
      buttonKind(kThemeRoundedBevelButton),
      paletteHit(0),
      paletteFlags(0),
      window(nullptr) {}

TPictCtr::~TPictCtr() { ReleasePicts(); }

// Reads kind to decide which rectangles to prepare, so a kind changed afterwards would be drawn
// with the geometry of the old one.
void TPictCtr::Init(int id, WindowRef inWindow) {
  controlID = ControlID{kSignature, id};
  window = inWindow;
  control = nullptr;
  GetControlByID(window, &controlID, &control);
  port = GetWindowPort(GetControlOwner(control));
  GetPortBounds(port, &portBounds);
  GetControlBounds(control, &bounds);
  portBottom = portBounds.bottom;
  width = bounds.right - bounds.left;
  height = bounds.bottom - bounds.top;
  const ThemeButtonDrawInfo look{kThemeStateActive, kThemeButtonOff, kThemeAdornmentDefault};
  if (kind == 2) {
    drawInfo = look;
  } else if (kind == 3) {
    drawInfo = look;
    buttonRect = Inset(bounds, 3);
    // Turns the top-down bounds into a bottom-up rectangle, 7 pixels inside the control. With a
    // port bottom of 200 and bounds from 20 to 60, y is 200 - 60 + 7 = 147 and the height 40 - 14
    // = 26.
    pictRect = CGRectMake(bounds.left + 7, portBottom - bounds.bottom + 7, width - 14, height - 14);
  } else if (kind == 4) {
    drawInfo = look;
    prevDrawInfo = look;
    buttonRect = bounds;
    buttonKind = kThemeBevelButton;
  }
  // These two kinds need no artwork and so may never reach PlacePicture, which makes the tracking
  // area for the others. Without one no entered or exited events arrive, and rollover would not
  // show.
  if (kind == 3 || kind == 4) HIViewNewTrackingArea(control, nullptr, 0, nullptr);
  // The handler receives this object's address as its data, so the object has to stay in place and
  // outlive the control's events.
  InstallControlEventHandler(control, doGetPictCtrHandlerUPP(), sizeof kPictCtrEvents / sizeof kPictCtrEvents[0],
                             kPictCtrEvents, this, nullptr);
}

void TPictCtr::PlacePicture(CGFloat w, CGFloat h) {
  // The picture's top left corner goes to that of the control: with a port bottom of 200, a top of
  // 20 and a picture 30 high, y is 150.
  pictRect = CGRectMake(bounds.left, portBottom - (bounds.top + h), w, h);
  // An image button keeps the size it has in the window and centres the image. In a control 50
  // high, an image 30 high moves down by 10, which is a subtraction because y points up here.
  if (kind == 2) {
    pictRect.origin.x += (width - w) / 2;
    pictRect.origin.y -= (height - h) / 2;
    buttonRect = Inset(bounds, 3);
  } else {
    // For the other kinds the control takes the size of the picture, so the area that answers the
    // pointer matches what is drawn.
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    bounds.right = static_cast<short>(bounds.left + width);
    bounds.bottom = static_cast<short>(bounds.top + height);
    SetControlBounds(control, &bounds);
  }
  HIViewNewTrackingArea(control, nullptr, 0, nullptr);
}

// Drops all earlier artwork first, images included, so the three names of one call are the whole
// set; a null name leaves its field empty.
void TPictCtr::LoadPicts(CFStringRef normal, CFStringRef rollover, CFStringRef pressed) {
  ReleasePicts();
  if (normal) {
    bool found = false;
    pict = LoadPicture(normal, &found);
    if (!found) _Logf("ERROR!!!!CFBundleCopyResourceURL false:");
    CGRect frame = QDPictGetBounds(pict);
    PlacePicture(frame.size.width, frame.size.height);
  }
  // Only the normal picture is measured. These two are drawn into the same pictRect, so a picture
  // of another size would be scaled to it.
  if (rollover) pictRollover = LoadPicture(rollover);
  if (pressed) pictPressed = LoadPicture(pressed);
}

// The mask is read first because each image loaded after it is combined with it. A missing mask is
// reported and the images are then loaded unmasked; a missing normal image ends the call before
// the other three are tried.
void TPictCtr::LoadImgs(CFStringRef normal, CFStringRef mask, CFStringRef rollover, CFStringRef pressed,
                        CFStringRef disabled) {
  ReleasePicts();
  if (mask) {
    CFURLRef url = ResourceURL(mask, nullptr);
    if (!url) {
      DebugAlert("Cannot Get Mask URL");
    } else {
      CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
      CFRelease(url);
      if (!source) {
        DebugAlert("Cannot get Mask Source");
      } else {
        imageMask = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
        CFRelease(source);
        if (!imageMask) DebugAlert("Cannot Get Mask Index");
      }
    }
  }
  if (normal) {
    CFURLRef url = ResourceURL(normal, nullptr);
    if (!url) {
      DebugAlert("Cannot load Image Resource");
      return;
    }
    CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
    CFRelease(url);
    if (!source) {
      DebugAlert("Cannot Create Image Source");
      return;
    }
    image = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
    CFRelease(source);
    if (!image) DebugAlert("Cannot Create Image At Index");
    if (imageMask) {
      CGImageRef masked = CreateMaskedImage2(image, imageMask);
      // Masking makes a new image, so the plain one is released when it is replaced. If masking
      // fails, the plain one stays in use.
      if (masked) {
        CGImageRelease(image);
        image = masked;
      } else {
        DebugAlert("Cannot CreateWithMask");
      }
    }
    PlacePicture(static_cast<CGFloat>(CGImageGetWidth(image)), static_cast<CGFloat>(CGImageGetHeight(image)));
  }
  // The two arrays run in parallel: entry i of names fills entry i of fields, so they must be kept
  // in the same order.
  CFStringRef names[] = {rollover, pressed, disabled};
  CGImageRef* fields[] = {&imageRollover, &imagePressed, &imageDisabled};
  for (int i = 0; i < 3; ++i) {
    if (!names[i]) continue;
    *fields[i] = LoadImage(names[i]);
    if (*fields[i] && imageMask) {
      if (CGImageRef masked = CGImageCreateWithMask(*fields[i], imageMask)) {
        CGImageRelease(*fields[i]);
        *fields[i] = masked;
      }
    }
  }
}

// Paints the whole control anew on each call. The current port is global to QuickDraw, so it is
// saved here and put back at the end, and it must be the control's own before EraseRect runs.
void TPictCtr::Draw() {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  EraseRect(&bounds);
  CGContextRef context = nullptr;
  QDBeginCGContext(port, &context);
  switch (kind) {
    case 1: {
      CGContextSetInterpolationQuality(context, kCGInterpolationNone);
      // A state whose picture was not loaded draws nothing over the erased background; it does not
      // fall back to the normal picture.
      QDPictRef shownPicture = state == 1 ? pictRollover : (state == 2 || state == 3) ? pictPressed : pict;
      if (shownPicture) QDPictDrawToCGContext(context, pictRect, shownPicture);
      break;
    }
    case 2: {
      // The disabled image is tested for first, so it wins over any state. The button is drawn
      // before the image, which lies on top of it; without an image for the state the bare button
      // shows.
      CGImageRef shownImage = !enabled                      ? imageDisabled
                              : state == 1                  ? imageRollover
                              : (state == 2 || state == 3) ? imagePressed
                                                            : image;
      ChooseButtonLook(*this);
      DrawButton(*this);
      if (shownImage) {
        CGContextSetInterpolationQuality(context, kCGInterpolationNone);
        CGContextDrawImage(context, pictRect, shownImage);
      }
      break;
    }
    case 3:
      ChooseButtonLook(*this);
      DrawButton(*this);
      CGContextSetRGBFillColor(context, red, green, blue, 1.0f);
      CGContextFillRect(context, pictRect);
      break;
    case 4:
      // Pressing and rollover use separate fields here: state 2 changes the draw state, state 1
      // the value. The latched state 3 therefore looks like the normal one, and enabled is not
      // consulted.
      drawInfo.state = state == 2 ? ThemeDrawState{kThemeStatePressedDown} : ThemeDrawState{kThemeStateInactive};
      drawInfo.value = state == 1 ? kThemeButtonOn : kThemeButtonOff;
      DrawButton(*this);
      break;
    default:  // 0, and any kind not known, draw the picture
      if (pict) QDPictDrawToCGContext(context, pictRect, pict);
      break;
  }
  QDEndCGContext(port, &context);
  SetPort(saved);
}

// Serves the destructor and both loaders. Setting each field to null after its release makes a
// second call harmless and keeps Draw from using a released picture.
void TPictCtr::ReleasePicts() {
  for (QDPictRef* picture : {&pict, &pictRollover, &pictPressed}) {
    if (*picture) QDPictRelease(*picture);
    *picture = nullptr;
  }
  for (CGImageRef* field : {&image, &imageRollover, &imagePressed, &imageMask, &imageDisabled}) {
    if (*field) CGImageRelease(*field);
    *field = nullptr;
  }
}

// Both records are needed: Draw and the hit event look at the enabled field, while the Control
// Manager keeps its own flag.
void TPictCtr::SetEnable(short e) {
  enabled = static_cast<uint16_t>(e);
  if (e)
    EnableControl(control);
  else
    DisableControl(control);
  Draw1Control(control);
}

// This is the way into and out of the latched state 3: the pointer events neither set it nor
// replace it.
void TPictCtr::SetState(short s) {
  state = static_cast<uint16_t>(s);
  Draw1Control(control);
}

void TPictCtr::SetColor(int c) {
  // Red sits in the lowest byte: 0x336699 gives red 153 / 255 = 0.6, green 0.4 and blue 0.2.
  // GetColor packs the channels in the same order.
  red = (c & 255) / 255.0f;
  green = ((c >> 8) & 255) / 255.0f;
  blue = ((c >> 16) & 255) / 255.0f;
  Draw1Control(control);
}

void TPictCtr::SetColor8(short r, short g, short b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  Draw1Control(control);
}

void TPictCtr::GetColor8(short& r, short& g, short& b) {
  // The fraction is cut off, not rounded: a channel of 0.5 is 127.5 and reads as 127.
  r = static_cast<short>(red * 255);
  g = static_cast<short>(green * 255);
  b = static_cast<short>(blue * 255);
}

int TPictCtr::GetColor() {
  return (static_cast<int>(red * 255) & 255) + ((static_cast<int>(green * 255) & 255) << 8) +
         ((static_cast<int>(blue * 255) & 255) << 16);
}

// Moves the corner only; the size is the one last stored by Init or PlacePicture.
void TPictCtr::SetPosition(int x, int y) {
  bounds.left = static_cast<short>(x);
  bounds.top = static_cast<short>(y);
  bounds.right = static_cast<short>(x + width);
  bounds.bottom = static_cast<short>(y + height);
  SetControlBounds(control, &bounds);
}

// The caller must own target, since its reference is released once the masked image takes its
// place. On failure target is left as it was. The ranges hold a lowest and a highest value for
// each colour component.
void TPictCtr::SetColorMsk(CGImageRef& target, const float* ranges) {
  CGImageRef masked = CGImageCreateWithMaskingColors(target, ranges);
  if (!masked) {
    DebugAlert("Can Create Color Mask");
    return;
  }
  CGImageRelease(target);
  target = masked;
}

int TPictCtr::HitPalette(int, int) { return -1; }

void TPictCtr::DrawPalette(CGContext*, int) {}

int TPictCtr::PSDColorPicker(short&, short&, short&) { return 0; }

// Returning noErr ends the event here, while eventNotHandledErr lets the handlers below see it as
// well, even after the state has been changed and redrawn.
OSStatus PictCtrControlHandler(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* object) {
  auto* self = static_cast<TPictCtr*>(object);
  if (!self) return eventNotHandledErr;
  UInt32 eventClass = GetEventClass(inEvent), eventKind = GetEventKind(inEvent);
  if (eventClass == kEventClassHIObject && eventKind == kEventHIObjectInitialize) {
    DebugAlert("Initialize");
    // The inherited handlers run first, so that the object is set up before a tracking area is
    // added to it.
    CallNextEventHandler(inHandlerCallRef, inEvent);
    HIViewNewTrackingArea(self->control, nullptr, 0, nullptr);
    return eventNotHandledErr;
  }
  if (eventClass != kEventClassControl) return eventNotHandledErr;
  switch (eventKind) {
    case kEventControlDraw:
      self->Draw();
      return noErr;
    case kEventControlHit:
      if (!self->enabled) return noErr;  // swallowed
      if (self->kind == 3) return noErr;
      if (self->kind == 4) {
        self->paletteFlags = 0;
        // The -1 that the hit test stores passes this test too, so an ordinary click on a bevel
        // button is redrawn.
        if (self->paletteHit <= 9) Draw1Control(self->control);
      } else if (self->kind == 1 || self->kind == 2) {
        // After a click the pointer is still over the control, so it goes back to rollover and not
        // to normal.
        if (self->state != 3) self->state = 1;
        Draw1Control(self->control);
      }
      return eventNotHandledErr;
    case kEventControlHitTest: {
      // Draws the press once: a further hit test finds state 2 already set and skips the redraw.
      // Kind 0 has a single look and keeps its state.
      if (self->kind != 0 && self->state != 2 && self->state != 3) {
        self->state = 2;
        Draw1Control(self->control);
      }
      // The whole control answers as one part, wherever the point lies in it.
      ControlPartCode part = kControlContentMetaPart;
      SetEventParameter(inEvent, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      if (self->kind == 4) self->paletteHit = -1;
      return noErr;
    }
    case kEventControlTrackingAreaEntered:
    case kEventControlTrackingAreaExited:
      if (self->kind == 0) return eventNotHandledErr;
      // Crossing the edge also clears a press, but a latched control keeps its state and is merely
      // redrawn.
      if (self->state != 3) self->state = eventKind == kEventControlTrackingAreaEntered ? 1 : 0;
      Draw1Control(self->control);
      return eventNotHandledErr;
    default:
      return eventNotHandledErr;
  }
}

EventHandlerUPP doGetPictCtrHandlerUPP() {
  // Created on the first call and then shared by every control, so it must not be disposed of
  // along with one of them.
  static EventHandlerUPP upp = NewEventHandlerUPP(PictCtrControlHandler);
  return upp;
}

void FreePixelData(void*, const void* data, size_t) { std::free(const_cast<void*>(data)); }

// Redraws maskSource in grey and cuts image with that copy, so a mask of any colour format will
// do. The caller owns the result and keeps its own references to both inputs. Null comes back when
// the mask has no area, memory or a context cannot be had, or the masking itself fails.
CGImageRef CreateMaskedImage2(CGImageRef image, CGImageRef maskSource) {
  size_t w = CGImageGetWidth(maskSource), h = CGImageGetHeight(maskSource);
  if (!w || !h) return nullptr;
  // The bitmap belongs to the grey image's provider from here on, and is
  // freed (FreePixelData) when the last image that needs it is released.
  void* pixels = std::calloc(w * h, 1);
  if (!pixels) return nullptr;
  CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray();
  // One byte per pixel and w bytes per row with no padding, which is why w * h bytes suffice: a 4
  // by 3 mask takes 12.
  CGContextRef context = CGBitmapContextCreate(pixels, w, h, 8, w, grey, kCGImageAlphaNone);
  if (!context) {
    std::free(pixels);
    CGColorSpaceRelease(grey);
    return nullptr;
  }
  CGContextDrawImage(context, CGRectMake(0, 0, static_cast<CGFloat>(w), static_cast<CGFloat>(h)), maskSource);
  CGContextRelease(context);
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, pixels, w * h, FreePixelData);
  // This decode array turns the grey scale round: a stored 0 reads as 1 and a stored 255 as 0.
  const CGFloat inverted[] = {1.0f, 0.0f};
  CGImageRef mask = CGImageCreate(w, h, 8, 8, w, grey, kCGImageAlphaNone, provider, inverted, false,
                                  kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  CGColorSpaceRelease(grey);
  CGImageRef masked = CGImageCreateWithMask(image, mask);
  CGImageRelease(mask);
  return masked;
}

// The image serves as its own mask, so its own brightness decides how much of each pixel is kept.
CGImageRef CreateMaskedImage(CGImageRef image) { return CreateMaskedImage2(image, image); }
