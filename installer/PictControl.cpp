/*
 * Draws the installer's picture controls and tracks their mouse state. Init binds an object to an
 * existing control and installs PictCtrControlHandler with the object as its data; the loading
 * methods then fill the images and compute their rectangles. Events change state (0 idle, 1
 * hovered, 2 pressed, 3 selected) and ask for a redraw, and Draw picks the look from kind, state
 * and status. Frames are kept in QuickDraw coordinates, with y downwards, while picture and icon
 * rectangles are in CoreGraphics coordinates, with y upwards, and portBottom converts between
 * them. For volume tiles the order is Init, SetIcon, LoadImgsHDD, CopyOff.
 */
#include "PictControl.h"

#include <cstdlib>
#include <cstring>

#include "UI.h"
#include "platform/MacTextEditor.h"
#include "platform/QuickDrawText.h"

namespace {

constexpr OSType kSignature = 'inst';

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

// Shrinks the rectangle on all four sides: a 100 by 40 frame inset by 3 becomes 94 by 34.
Rect Inset(const Rect& rect, short by) {
  return Rect{static_cast<short>(rect.top + by), static_cast<short>(rect.left + by),
              static_cast<short>(rect.bottom - by), static_cast<short>(rect.right - by)};
}

// A rectangle of the port in CoreGraphics coordinates (y up from the bottom).
CGRect ToCG(const Rect& rect, int portBottom) {
  // The origin is the lower edge: with portBottom 400, a frame from top 50 to bottom 80 gets y =
  // 320 and height 30.
  return CGRectMake(rect.left, static_cast<CGFloat>(portBottom - rect.bottom), rect.right - rect.left,
                    rect.bottom - rect.top);
}

// The name comes without its extension. No name and no such file both give null silently;
// otherwise the caller owns the picture.
QDPictRef LoadPicture(CFStringRef name) {
  if (!name) return nullptr;
  CFURLRef url = CFBundleCopyResourceURL(widgetBundle, name, CFSTR("pct"), nullptr);
  if (!url) return nullptr;
  QDPictRef picture = QDPictCreateWithURL(url);
  CFRelease(url);
  return picture;
}

// An image file of the bundle; the three messages name what went wrong.
CGImageRef LoadImage(CFStringRef name, const char* missing, const char* unreadable, const char* empty) {
  // Here the name carries its own extension. A null message keeps that failure silent, which is
  // how optional images are loaded. The caller must release the result.
  CFURLRef url = CFBundleCopyResourceURL(widgetBundle, name, nullptr, nullptr);
  if (!url) {
    if (missing) DebugAlert(missing);
    return nullptr;
  }
  CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
  CFRelease(url);
  if (!source) {
    if (unreadable) DebugAlert(unreadable);
    return nullptr;
  }
  CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
  CFRelease(source);
  if (!image && empty) DebugAlert(empty);
  return image;
}

// Pictures and images are the same kind of reference.
void Release(CGImageRef& image) {
  // Clearing the reference makes a second call harmless, so the loaders can release whatever may
  // or may not be there.
  if (image) CGImageRelease(image);
  image = nullptr;
}

}  // namespace

TPictCtr::TPictCtr()
    : name(nullptr),
      status(0),
      state(0),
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
      bounds{},
      homeBounds{},
      portBounds{},
      buttonRect{},
      homeButtonRect{},
      iconRect{},
      homeIconRect{},
      arrowRect{},
      clip{},
      hasClip(0),
      port(nullptr),
      pictRect{},
      homePictRect{},
      drawInfo{kThemeStateActive, kThemeButtonOff, kThemeAdornmentNone},
      portBottom(0),
      buttonKind(kThemeRoundedBevelButton),
      window(nullptr),
      icon(nullptr) {
  sizeText[0] = freeText[0] = 0;
}

// The object holds its own reference to each image, to the icon and to the name, so the panel and
// a tile can share them and be destroyed in either order.
TPictCtr::~TPictCtr() {
  ReleasePicts();
  if (icon) ReleaseIconRef(icon);
  if (name) CFRelease(name);
}

// A null shape covers the whole control. The area produces the entered and exited events that
// switch between idle and hovered.
void TPictCtr::TrackWholeControl() { HIViewNewTrackingArea(control, nullptr, 0, nullptr); }

// The control must already exist in the window under this ID. Set kind before the call, because
// kinds 2 and 3 get their button settings here.
void TPictCtr::Init(int id, WindowRef inWindow, char inHasClip, Rect* inClip) {
  controlID = ControlID{kSignature, id};
  window = inWindow;
  control = nullptr;
  GetControlByID(window, &controlID, &control);
  port = GetWindowPort(GetControlOwner(control) ? GetControlOwner(control) : window);
  GetPortBounds(port, &portBounds);
  if (inHasClip && inClip) {
    // Inside the scrolled tile area: the frame in the area plus the area's
    // place in the window.
    hasClip = 1;
    clip = *inClip;
    // With the area at left 20, top 60, a tile at left 150, top 170 inside it lands at left 170,
    // top 230 in the window. The pane is still unscrolled at this point, so the result holds no
    // offset.
    GetControlBounds(control, &bounds);
    bounds.left += clip.left;
    bounds.right += clip.left;
    bounds.top += clip.top;
    bounds.bottom += clip.top;
  } else {
    // The frame in the window, wherever the control is embedded.
    hasClip = 0;
    Rect frame;
    GetControlBounds(control, &frame);
    CGRect where = CGRectMake(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    HIViewConvertRect(&where, control, nullptr);
    bounds = Rect{static_cast<short>(where.origin.y), static_cast<short>(where.origin.x),
                  static_cast<short>(where.origin.y + where.size.height),
                  static_cast<short>(where.origin.x + where.size.width)};
  }
  // Taken before any picture is placed, because the CoreGraphics rectangles computed from here on
  // are measured from this bottom edge.
  portBottom = portBounds.bottom;
  width = bounds.right - bounds.left;
  height = bounds.bottom - bounds.top;
  TrackWholeControl();
  if (kind == 2) drawInfo = ThemeButtonDrawInfo{kThemeStateActive, kThemeButtonOff, kThemeAdornmentDefault};
  // The button sits 3 pixels inside the frame and the picture 7 pixels inside, so a 100 by 40
  // control leaves 86 by 26 for the picture.
  if (kind == 3) {
    buttonRect = Inset(bounds, 3);
    drawInfo = ThemeButtonDrawInfo{kThemeStateActive, kThemeButtonOff, kThemeAdornmentDefault};
    pictRect = CGRectMake(bounds.left + 7, static_cast<CGFloat>(portBottom - bounds.bottom + 7), width - 14, height - 14);
    TrackWholeControl();
  }
  homeBounds = bounds;
  // The handler keeps the address of this object, so the object must stay in place for as long as
  // the control can receive events.
  if (control)
    InstallControlEventHandler(control, doGetPictCtrHandlerUPP(), sizeof kPictCtrEvents / sizeof kPictCtrEvents[0],
                               kPictCtrEvents, this, nullptr);
}

// Moves the frame but not the picture and icon rectangles, so position the control before loading
// its pictures. With a clip, Draw goes back to homeBounds unless CopyOff is called afterwards.
void TPictCtr::SetPosition(int x, int y) {
  bounds = Rect{static_cast<short>(y), static_cast<short>(x), static_cast<short>(y + height),
                static_cast<short>(x + width)};
  SetControlBounds(control, &bounds);
}

// Replaces the whole set, including images from LoadImgs. The first picture that loads gives the
// size used for all three, so they are expected to match.
void TPictCtr::LoadPicts(CFStringRef normal, CFStringRef rollover, CFStringRef pressed) {
  ReleasePicts();
  pict = LoadPicture(normal);
  pictRollover = LoadPicture(rollover);
  pictPressed = LoadPicture(pressed);
  QDPictRef first = pict ? pict : pictRollover ? pictRollover : pictPressed;
  if (first) {
    CGRect size = QDPictGetBounds(first);
    float w = size.size.width, h = size.size.height;
    pictRect = CGRectMake(bounds.left, portBottom - (bounds.top + h), w, h);
    // Centred in a frame that keeps its size: a picture 40 wide in a width of 100 moves right by
    // 30. The vertical shift is subtracted because y grows upwards and the picture starts at the
    // top edge.
    if (kind == 5) {
      pictRect.origin.x += (width - w) / 2;
      pictRect.origin.y -= (height - h) / 2;
    } else if (kind == 2) {
      pictRect.origin.x += (width - w) / 2;
      pictRect.origin.y -= (height - h) / 2;
      buttonRect = Inset(bounds, 3);
    } else {
      // Other kinds take the size of the picture instead, and the control is resized with them.
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      bounds.right = static_cast<short>(bounds.left + width);
      bounds.bottom = static_cast<short>(bounds.top + height);
      SetControlBounds(control, &bounds);
    }
  }
  TrackWholeControl();
}

void TPictCtr::LoadImgs(CFStringRef normal, CFStringRef mask, CFStringRef rollover, CFStringRef pressed,
                        CFStringRef disabled) {
  ReleasePicts();
  // The mask is loaded before the other images because each of them is cut with it as it is
  // loaded.
  if (mask) imageMask = LoadImage(mask, "Cannot Get Mask URL", "Cannot get Mask Source", "Cannot Get Mask Index");
  if (normal) {
    image = LoadImage(normal, "Cannot load Image Resource", "Cannot Create Image Source", "Cannot Create Image At Index");
    // Without the normal image the method stops here, and the rollover, pressed and disabled
    // images stay null after the release above.
    if (!image) return;
    if (imageMask) {
      CGImageRef masked = CreateMaskedImage2(image, imageMask);
      if (masked) {
        // The masked copy replaces the original, whose reference is dropped. If masking fails, the
        // unmasked image stays in use.
        CGImageRelease(image);
        image = masked;
      } else {
        DebugAlert("Cannot CreateWithMask");
      }
    }
    float w = CGImageGetWidth(image), h = CGImageGetHeight(image);
    pictRect = CGRectMake(bounds.left, portBottom - (bounds.top + h), w, h);
    // Kind 2 centres the image in its frame, kind 5 keeps its frame with the image at the top
    // left, and other kinds shrink or grow to the image.
    if (kind == 2) {
      pictRect.origin.x += (width - w) / 2;
      pictRect.origin.y -= (height - h) / 2;
      buttonRect = Inset(bounds, 3);
    } else if (kind != 5) {
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      bounds.right = static_cast<short>(bounds.left + width);
      bounds.bottom = static_cast<short>(bounds.top + height);
      SetControlBounds(control, &bounds);
    }
  }
  struct Extra {
    CFStringRef name;
    CGImageRef* target;
  };
  // These three are optional: a file that does not load leaves its member null without a message,
  // and a button in that state is drawn without an image.
  for (const Extra& extra : {Extra{rollover, &imageRollover}, Extra{pressed, &imagePressed}, Extra{disabled, &imageDisabled}}) {
    if (!extra.name) continue;
    *extra.target = LoadImage(extra.name, nullptr, nullptr, nullptr);
    if (*extra.target && imageMask) {
      CGImageRef masked = CGImageCreateWithMask(*extra.target, imageMask);
      if (masked) {
        CGImageRelease(*extra.target);
        *extra.target = masked;
      }
    }
  }
  TrackWholeControl();
}

// Needs the rectangle from SetIcon. Both images share pictRect, so if both names are given the
// arrow's position wins; Init of the tile grid passes one at a time.
void TPictCtr::LoadImgsHDD(CFStringRef stopSign, CFStringRef arrow) {
  if (stopSign) {
    Release(image);
    image = LoadImage(stopSign, "Cannot load Image Resource", "Cannot Create Image Source", "Cannot Create Image At Index");
    if (!image) return;
    // Two thirds of the sign's width cover the icon: with an icon from 100 to 148 and a sign 30
    // wide, the sign runs from 128 to 158.
    float w = CGImageGetWidth(image), h = CGImageGetHeight(image);
    // Over the lower right part of the icon.
    pictRect = CGRectMake(iconRect.origin.x + iconRect.size.width - 2 * w / 3, iconRect.origin.y, w, h);
  }
  if (arrow) {
    Release(imageRollover);
    imageRollover = LoadImage(arrow, "curRef for ActiveName=NULL", "iActivImg==NULL", "iActivImg==NULL");
    if (!imageRollover) return;
    float w = CGImageGetWidth(imageRollover), h = CGImageGetHeight(imageRollover);
    pictRect = CGRectMake(iconRect.origin.x, iconRect.origin.y, w, h);
    // Keeps the arrow's own size for Draw, which places it a little to the right of and above
    // pictRect's origin.
    arrowRect = CGRectMake(0, 0, w, h);
  }
}

// Takes over the caller's reference and releases the previous icon when it is a different one. A
// null icon is accepted and simply not drawn.
void TPictCtr::SetIcon(IconRef newIcon) {
  if (icon && icon != newIcon) ReleaseIconRef(icon);
  icon = newIcon;
  // The y value is the icon's lower edge, (height - 48) / 2 below the tile's top. In a tile 170
  // high that is 61, so the icon covers 13 to 61 and the texts fit beneath it.
  iconRect = CGRectMake(bounds.left + (width - 48) / 2, static_cast<CGFloat>(portBottom - (bounds.top + (height - 48) / 2)),
                        48, 48);
  TrackWholeControl();
}

void TPictCtr::CopyHDDInfo(const _HDDInfo& info) {
  if (name) CFRelease(name);
  name = CFStringCreateWithCharacters(nullptr, info.name.unicode, info.name.length);
  SizeToStr(info.total, sizeText);
  SizeToStr(info.free, freeText);
  // Reasons against a volume become negative, so that drawing can test for status < 0 and still
  // tell locked (-1), network (-2) and too little space (-3) apart.
  status = info.status == 1 ? -1 : info.status == 2 ? -2 : info.status == 3 ? -3 : 0;
}

// Gives the panel its own references to the tile's name, icon and stop sign and copies the size
// texts. It does not redraw; the caller does that.
void TPictCtr::CopySelected(TPictCtr& tile, _HDDInfo&) {
  if (name) CFRelease(name);
  name = tile.name ? static_cast<CFStringRef>(CFRetain(tile.name)) : nullptr;
  std::memcpy(sizeText, tile.sizeText, sizeof sizeText);
  std::memcpy(freeText, tile.freeText, sizeof freeText);
  status = tile.status;
  // The new reference is acquired before the old one is released, so choosing the same volume
  // again cannot free the icon in between.
  if (tile.icon) AcquireIconRef(tile.icon);
  if (icon) ReleaseIconRef(icon);
  icon = tile.icon;
  ReleasePicts();
  // A usable tile has no stop sign, so after the release above the panel has none either.
  if (tile.image) image = CGImageRetain(tile.image);
  // The panel has its own layout: a 64 pixel icon 45 above the lower edge, and the sign 180 to its
  // right and 30 lower, which is 15 above that edge.
  iconRect = CGRectMake(bounds.left + 30, static_cast<CGFloat>(portBottom - bounds.bottom + 45), 64, 64);
  pictRect = CGRectMake(iconRect.origin.x + 180, iconRect.origin.y - 30, 25, 24);
}

// Call it after the last change to the rectangles. Blank tiles do without it, since their fill
// needs only homeBounds, which Init already saves.
void TPictCtr::CopyOff() {
  homeBounds = bounds;
  homeButtonRect = buttonRect;
  homeIconRect = iconRect;
  homePictRect = pictRect;
}

void TPictCtr::Draw() {
  // No port means that Init has not run, so there is nothing to draw into.
  if (!port) return;
  GrafPtr savedPort;
  GetPort(&savedPort);
  SetPort(port);
  CGContextRef context = nullptr;
  QDBeginCGContext(port, &context);
  if (!hasClip) {
    // Both clips are needed: this one limits the QuickDraw erasing and texts, the next one the
    // CoreGraphics fills and images.
    ClipRect(&portBounds);
    CGContextClipToRect(context, ToCG(bounds, portBottom));
  } else {
    // A tile of the scrolled area: its unscrolled place moved by the
    // area's offset, inside the visible part of the area.
    ClipRect(&clip);
    CGContextClipToRect(context, ToCG(clip, portBottom));
    int offset = TileGridOffset();
    // Starting from the saved places on each drawing keeps the offset from adding up over repeated
    // redraws.
    bounds = homeBounds;
    buttonRect = homeButtonRect;
    pictRect = homePictRect;
    iconRect = homeIconRect;
    bounds.top = static_cast<short>(bounds.top + offset);
    bounds.bottom = static_cast<short>(bounds.bottom + offset);
    buttonRect.top = static_cast<short>(buttonRect.top + offset);
    buttonRect.bottom = static_cast<short>(buttonRect.bottom + offset);
    // The sign is reversed for the CoreGraphics rectangles: an offset of -20 takes 20 from a top
    // edge but adds 20 to y, and both move up.
    iconRect.origin.y -= offset;
    pictRect.origin.y -= offset;
  }
  EraseRect(&bounds);
  CGRect whole = ToCG(bounds, portBottom);
  bool unusable = status < 0;
  switch (kind) {
    case 1:
      CGContextSetInterpolationQuality(context, kCGInterpolationNone);
      // A state whose picture was not loaded shows just the erased background, not the normal
      // picture.
      if (QDPictRef shownPict = state == 1 ? pictRollover : (state == 2 || state == 3) ? pictPressed : pict)
        QDPictDrawToCGContext(context, pictRect, shownPict);
      break;
    case 2: {
      CGImageRef shownImage = image;
      ThemeButtonDrawInfo info = drawInfo;
      // Disabled is tested first, so a hovered or pressed state left over from before has no
      // effect on the look.
      if (!enabled) {
        shownImage = imageDisabled;
        info.state = kThemeStateUnavailableInactive;
      } else if (state == 1) {
        shownImage = imageRollover;
        info.state = kThemeStateActive;
        info.value = kThemeButtonOn;
      } else if (state == 2 || state == 3) {
        shownImage = imagePressed;
        info.state = kThemeStatePressedDown;
      } else {
        info.state = kThemeStateActive;
      }
      DrawThemeButton(&buttonRect, buttonKind, &info, nullptr, nullptr, nullptr, nullptr);
      CGContextSetInterpolationQuality(context, kCGInterpolationNone);
      if (shownImage) CGContextDrawImage(context, pictRect, shownImage);
      break;
    }
    case 5: {
      CGContextSetRGBFillColor(context, 1, 1, 1, 1);
      CGContextFillRect(context, whole);
      CGRect where = iconRect;
      // A hovered icon grows from 48 to 50 pixels, while iconRect itself stays unchanged so that
      // the texts do not move.
      if (state == 1) {
        where.origin.y += 0.5f;
        where.size = CGSize{50, 50};
      }
      if (state == 3) {
        // A circle 11 pixels wider than the icon on each side: 48 + 22 = 70 across. It is red for
        // an unusable volume and green for a usable one.
        CGRect disc = CGRectMake(where.origin.x - 11, where.origin.y - 11, where.size.height + 22, where.size.height + 22);
        if (unusable) {
          CGContextSetRGBFillColor(context, 1, 0, 0.25f, 0.1f);
          CGContextSetRGBStrokeColor(context, 1, 0, 0, 0.25f);
        } else {
          CGContextSetRGBFillColor(context, 0, 1, 0.25f, 0.4f);
          CGContextSetRGBStrokeColor(context, 0, 0.75f, 0, 0.75f);
        }
        CGContextFillEllipseInRect(context, disc);
        CGContextStrokeEllipseInRect(context, disc);
      }
      RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
      if (icon) PlotIconRefInContext(context, &where, kAlignNone, kTransformNone, &white, kPlotIconRefNormalFlags, icon);
      // The stop sign and the arrow wait for CopyHDDInfo, which sets both the name and the status
      // they depend on.
      if (name) {
        CGContextSetInterpolationQuality(context, kCGInterpolationNone);
        if (unusable) {
          CGRect sign = pictRect;
          if (state == 1) {
            sign.origin.x += 1;
            sign.origin.y += 1;
          }
          if (image) CGContextDrawImage(context, sign, image);
        } else if (state == 3 && imageRollover) {
          // The arrow appears on a selected usable tile alone, whereas the stop sign shows in
          // every state.
          CGContextDrawImage(context, CGRectMake(pictRect.origin.x + 5, pictRect.origin.y + 10, arrowRect.size.width,
                                                 arrowRect.size.height),
                             imageRollover);
        }
      }
      break;
    }
    case 6:
      CGContextSetRGBFillColor(context, 1, 1, 1, 1);
      CGContextFillRect(context, whole);
      break;
    case 7: {
      CGContextSetRGBFillColor(context, 0.882f, 0.882f, 0.882f, 1);
      CGContextFillRect(context, whole);
      RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
      if (icon) PlotIconRefInContext(context, &iconRect, kAlignNone, kTransformNone, &white, kPlotIconRefNormalFlags, icon);
      if (name && unusable && image) {
        CGContextSetInterpolationQuality(context, kCGInterpolationNone);
        CGContextDrawImage(context, pictRect, image);
      }
      break;
    }
    // Remaining kinds draw their normal picture whatever the state is.
    default:
      if (pict) QDPictDrawToCGContext(context, pictRect, pict);
      break;
  }
  QDEndCGContext(port, &context);
  // The texts use QuickDraw, so they are drawn after the CoreGraphics context has been closed and
  // land on top of the fills.
  DrawTexts();
  SetPort(savedPort);
}

void TPictCtr::DrawTexts() {
  // Without a name no volume has been copied in, and the size texts would be empty as well.
  if (!name || (kind != 5 && kind != 7)) return;
  const RGBColor black{0, 0, 0}, grey{0x7F00, 0x7F00, 0x7F00}, redText{0xC800, 0, 0};
  RGBForeColor(status < 0 ? &grey : &black);
  // The icon's lower edge in the port, before any shift of a hovered icon.
  int T = portBottom - static_cast<int>(iconRect.origin.y);
  // The value follows its label on the same line because DrawString leaves the pen at the end of
  // what it drew. The buffer holds a length byte and up to 255 characters.
  auto text = [](short h, short v, const char* label, const char* value) {
    unsigned char pascal[256];
    MoveTo(h, v);
    TextSize(10);
    TextFace(bold | condense);
    Char2Str255(label, pascal);
    DrawString(pascal);
    TextFace(condense);
    Char2Str255(value, pascal);
    DrawString(pascal);
  };
  unsigned char pascal[256];
  if (kind == 7) {
    TextSize(12);
    TextFace(normal);
    MoveTo(static_cast<short>(bounds.left + 130), static_cast<short>(bounds.top + 22));
    Char2Str255("Selected Volume is: ", pascal);
    DrawString(pascal);
    Rect box{static_cast<short>(bounds.top + 10), static_cast<short>(bounds.left + 250), static_cast<short>(bounds.top + 25),
             static_cast<short>(bounds.right - 5)};
    TXNDrawCFStringTextBox(name, &box, nullptr, nullptr);
    text(static_cast<short>(bounds.left + 35), static_cast<short>(T + 20), "Size:  ", sizeText);
    text(static_cast<short>(bounds.left + 35), static_cast<short>(T + 35), "Free:  ", freeText);
    TextSize(12);
    TextFace(normal);
    if (status < 0) {
      RGBForeColor(&redText);
      MoveTo(static_cast<short>(bounds.left + 130), static_cast<short>(bounds.top + 43));
      // DrawTexts gets here with a negative status, so whatever is neither -2 nor -1 is the lack
      // of space, -3.
      Char2Str255(status == -2 ? "The disk is network volume." : status == -1 ? "The disk is locked." : "No enoght space.",
                  pascal);
      DrawString(pascal);
      RGBForeColor(&black);
      MoveTo(static_cast<short>(bounds.left + 130), static_cast<short>(bounds.top + 64));
      Char2Str255("Please select another disk.", pascal);
      DrawString(pascal);
    } else {
      MoveTo(static_cast<short>(bounds.left + 130), static_cast<short>(bounds.top + 43));
      Char2Str255("The items will be installed here.", pascal);
      DrawString(pascal);
    }
    return;
  }
  TextSize(12);
  TextFace(normal);
  // The name is centred by an estimate of 8 pixels per character: 10 characters in a tile 150 wide
  // start (150 - 80) / 2 = 35 from its left edge.
  int length = static_cast<int>(CFStringGetLength(name));
  Rect box{static_cast<short>(T + 10), static_cast<short>(bounds.left + ((bounds.right - bounds.left) - 8 * length) / 2),
           static_cast<short>(T + 20), static_cast<short>(bounds.right - 5)};
  TXNDrawCFStringTextBox(name, &box, nullptr, nullptr);
  // In a tile 170 high T is 61 below the top, which puts these two baselines at 101 and 116,
  // inside the tile.
  text(static_cast<short>(bounds.left + 35), static_cast<short>(T + 40), "Size:  ", sizeText);
  text(static_cast<short>(bounds.left + 35), static_cast<short>(T + 55), "Free:  ", freeText);
}

// Leaves the icon and the name alone; those are replaced by SetIcon, CopyHDDInfo and CopySelected.
void TPictCtr::ReleasePicts() {
  Release(pict);
  Release(pictRollover);
  Release(pictPressed);
  Release(image);
  Release(imageRollover);
  Release(imagePressed);
  Release(imageMask);
  Release(imageDisabled);
}

// The flag here decides the drawing of kind 2 and whether hits are ignored, and the control's own
// state is kept in step with it.
void TPictCtr::SetEnable(short e) {
  enabled = static_cast<UInt16>(e);
  if (e)
    EnableControl(control);
  else
    DisableControl(control);
  Draw1Control(control);
}

// The way into and out of state 3: the event handler neither sets nor leaves it, so a selected
// tile stays marked until this is called.
void TPictCtr::SetState(short s) {
  state = static_cast<UInt16>(s);
  Draw1Control(control);
}

// The ranges hold a lowest and a highest value for each colour component. With 200-240, 200-240,
// 180-220 a pixel of (220, 230, 200) becomes transparent, while (220, 230, 230) stays. On failure
// the target is left as it was.
void TPictCtr::SetColorMsk(CGImageRef& target, const float* ranges) {
  CGImageRef masked = target ? CGImageCreateWithMaskingColors(target, ranges) : nullptr;
  if (!masked) {
    DebugAlert("Can Create Color Mask");
    return;
  }
  CGImageRelease(target);
  target = masked;
}

OSStatus PictCtrControlHandler(EventHandlerCallRef handler, EventRef event, void* object) {
  auto* self = static_cast<TPictCtr*>(object);
  if (!self) return eventNotHandledErr;
  UInt32 eventClass = GetEventClass(event), eventKind = GetEventKind(event);
  if (eventClass == kEventClassHIObject && eventKind == kEventHIObjectInitialize) {
    DebugAlert("Initialize");
    // The rest of the chain initializes first, and the tracking area is added after that.
    OSStatus result = CallNextEventHandler(handler, event);
    self->TrackWholeControl();
    return result == noErr ? static_cast<OSStatus>(eventNotHandledErr) : result;
  }
  // Mouse events are passed on; hovering reaches this handler as tracking-area events of the
  // control class.
  if (eventClass != kEventClassControl) return eventNotHandledErr;
  switch (eventKind) {
    // Returning noErr ends the event here, so the control's standard drawing does not paint over
    // the picture.
    case kEventControlDraw: self->Draw(); return noErr;
    case kEventControlHitTest: {
      if (self->kind == 0) return noErr;
      // Pressed is shown from the hit test on. The test for 2 avoids needless redraws, and the
      // test for 3 keeps a selection.
      if (self->state != 2 && self->state != 3) {
        self->state = 2;
        Draw1Control(self->control);
      }
      ControlPartCode part = kControlContentMetaPart;
      // Reports the whole content as the part that was hit. Kind 0 returns before this and names
      // no part.
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    case kEventControlHit:
      // Swallowing the hit keeps a click on a disabled control from reaching later handlers.
      if (!self->enabled) return noErr;
      if (self->kind != 0 && self->state != 3) {
        // The pointer is still over the control after a click, so it returns to hovered, not to
        // idle. The event is then passed on for others to act on.
        self->state = 1;
        Draw1Control(self->control);
      }
      return eventNotHandledErr;
    case kEventControlTrackingAreaEntered:
    case kEventControlTrackingAreaExited:
      if (self->kind != 0 && self->state != 3) {
        self->state = eventKind == kEventControlTrackingAreaEntered ? 1 : 0;
        Draw1Control(self->control);
      }
      return eventNotHandledErr;
    default: return eventNotHandledErr;
  }
}

EventHandlerUPP doGetPictCtrHandlerUPP() {
  // Created on the first call and shared by all picture controls, so it must not be disposed along
  // with any one of them.
  static EventHandlerUPP upp = NewEventHandlerUPP(PictCtrControlHandler);
  return upp;
}

// Has to match the allocation in CreateMaskedImage2, which uses calloc. The data provider calls it
// when the pixels are no longer needed.
void FreePixelData(void*, const void* data, size_t) { std::free(const_cast<void*>(data)); }

void FixOpaqueness(unsigned char* bytes, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) {
    unsigned char value = bytes[i];
    bytes[i] = value;
  }
}

// The result is a new image that the caller releases; both arguments stay with the caller. Null
// means a missing argument, an empty mask or a failed step.
CGImageRef CreateMaskedImage2(CGImageRef image, CGImageRef maskSource) {
  if (!image || !maskSource) return nullptr;
  size_t w = CGImageGetWidth(maskSource), h = CGImageGetHeight(maskSource);
  if (w == 0 || h == 0) return nullptr;
  auto* grey = static_cast<unsigned char*>(std::calloc(w * h, 1));
  if (!grey) return nullptr;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceGray();
  CGContextRef context = CGBitmapContextCreate(grey, w, h, 8, w, space, kCGImageAlphaNone);
  if (context) {
    // Drawing into the grey bitmap converts a mask source of another colour format to one byte per
    // pixel.
    CGContextDrawImage(context, CGRectMake(0, 0, static_cast<CGFloat>(w), static_cast<CGFloat>(h)), maskSource);
    CGContextRelease(context);
  }
  FixOpaqueness(grey, static_cast<unsigned long>(w * h));
  // The provider owns the pixels from here on.
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, grey, w * h, FreePixelData);
  // Reverses the mask: grey 0 counts as 1 and 255 as 0. As the samples act as alpha, dark parts of
  // the source stay visible and white parts are cut away.
  const CGFloat inverted[2] = {1, 0};
  CGImageRef mask = CGImageCreate(w, h, 8, 8, w, space, kCGImageAlphaNone, provider, inverted, false,
                                  kCGRenderingIntentDefault);
  // These releases drop only the local references; the mask image keeps what it needs, and on
  // failure the pixels are freed through the provider.
  CGDataProviderRelease(provider);
  CGColorSpaceRelease(space);
  if (!mask) return nullptr;
  CGImageRef masked = CGImageCreateWithMask(image, mask);
  CGImageRelease(mask);
  return masked;
}

// The image serves as its own mask, so its white parts vanish and its dark parts remain.
CGImageRef CreateMaskedImage(CGImageRef image) { return CreateMaskedImage2(image, image); }
