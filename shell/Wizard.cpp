/*
 * Fills a preset browser from one section of the preset list, draws it and turns mouse positions
 * into entries. Construct scans the list and ParseWizard creates the entries, which load their own
 * thumbnails. Drawing and mouse calls meet in DrawEng, which recomputes the layout and brings the
 * scroll position (first and offset) back into range. The mouse methods may therefore push first
 * out of range, but they hit-test against the layout of the last DrawEng.
 */
#include "Wizard.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "BundlePaths.h"
#include "LowMemory.h"
#include "ReadParams.h"
#include "Utils.h"
#include "platform/Appearance.h"
#include "platform/Files.h"
#include "platform/QuickDraw.h"

namespace {

constexpr int kStripHeight = 71;
constexpr int kSectionTextSize = 256;

const RGBColor kBlack{0, 0, 0};
const RGBColor kArrowDisabled{0x9600, 0x9600, 0x9600};
const RGBColor kStripGrey{0xE800, 0xE800, 0xE800};

// dir + name into a buffer of N bytes. A path that does not fit is not cut
// (a cut path names another file): the buffer is left empty instead.
template <size_t N>
bool JoinPath(char (&into)[N], const char* dir, const char* name) {
  // Emptied before the check, so that a refused name leaves an empty path too.
  into[0] = 0;
  // A list names files of its own preset folder only.
  if (!platform::NamesInsideFolder(name)) return false;
  // snprintf returns the length the whole path needs: with N at 256, 255 characters fit beside the
  // NUL and 256 do not.
  int length = std::snprintf(into, N, "%s%s", dir, name);
  if (length < 0 || static_cast<size_t>(length) >= N) {
    into[0] = 0;
    return false;
  }
  return true;
}

void DrawBevel(const Rect& rect, ThemeDrawState state, ThemeButtonValue value) {
  ThemeButtonDrawInfo info{state, value, kThemeAdornmentDefault};
  DrawThemeButton(&rect, kThemeLargeBevelButton, &info, nullptr, nullptr, nullptr, nullptr);
}

Rect MakeRect(int top, int left, int bottom, int right) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom),
              static_cast<short>(right)};
}

// An arrow button with its triangle (tipX, top + 37), (baseX, top + 23),
// (baseX, bottom - 23).
void DrawArrow(int top, int bottom, int buttonLeft, int buttonRight, bool enabled, bool pressed, int tipX,
               int baseX) {
  Rect button = MakeRect(top + 2, buttonLeft, bottom - 2, buttonRight);
  if (!enabled)
    DrawBevel(button, kThemeStateInactive, kThemeButtonOff);
  else if (pressed)
    DrawBevel(button, kThemeStatePressed, kThemeButtonOn);
  else
    DrawBevel(button, kThemeStateActive, kThemeButtonOff);
  const RGBColor& color = enabled ? kBlack : kArrowDisabled;
  // ErasePoly fills with the background colour, so that one has to be set as well. Between
  // OpenPoly and ClosePoly the lines are recorded, not drawn.
  RGBForeColor(&color);
  RGBBackColor(&color);
  PolyHandle triangle = OpenPoly();
  MoveTo(static_cast<short>(tipX), static_cast<short>(top + 37));
  LineTo(static_cast<short>(baseX), static_cast<short>(top + 23));
  LineTo(static_cast<short>(baseX), static_cast<short>(bottom - 23));
  LineTo(static_cast<short>(tipX), static_cast<short>(top + 37));
  ClosePoly();
  ErasePoly(triangle);
  KillPoly(triangle);
}

}  // namespace

void DrawBMPDirect(TBmpColor& image, int x, int y) {
  if (!image.data) return;
  for (int r = 0; r < image.height; ++r) {
    // Rows are packed without padding, three 16-bit values to a pixel.
    const uint16_t* row = image.data + static_cast<size_t>(r) * image.width * 3;
    for (int c = 0; c < image.width; ++c) {
      RGBColor color{row[c * 3], row[c * 3 + 1], row[c * 3 + 2]};
      SetCPixel(static_cast<short>(x + c), static_cast<short>(y + r), &color);
    }
  }
}

CNails::CNails() {
  thumb.data = nullptr;
  thumb.width = 0;
  thumb.height = 0;
  presetPath[0] = 0;
  index = 0;
}

CNails::~CNails() = default;  // the thumbnail frees its pixels

void CNails::Construct(const char* name, const char* thumbName, int entryIndex) {
  index = entryIndex;
  JoinPath(presetPath, PresetDir, name);
  char thumbPath[kPathSize];
  // Without a usable path the thumbnail stays empty, and Draw shows the bare bevel.
  if (JoinPath(thumbPath, PresetDir, thumbName)) thumb.Construct(thumbPath);
}

void CNails::Draw(int x, unsigned char pressed) {
  DrawBevel(MakeRect(0, x, kNailHeight, x + kNailWidth), pressed ? kThemeStatePressed : kThemeStateActive,
            kThemeButtonOff);
  DrawBMPDirect(thumb, x + kNailPictureX, kNailPictureY);
}

void CWizard::Construct(const char*, const char* section) {
  count = 0;
  delete[] nails;  // a browser filled again starts over
  nails = nullptr;
  TScanStart start = BeginScan(PresetFile);
  if (start == kScanCannotOpen) {
    _Logf("ERROR. Cannot open file");
    _Logf(PresetFile);
    return;
  }
  if (start == kScanStarted) ParseWizard(section ? section : "");
  EndScan();
}

void CWizard::ParseWizard(const char* section) {
  char c;
  char text[kSectionTextSize];
  size_t wanted = std::strlen(section);
  for (;;) {
    if (!FintStr(c)) return;
    if (c != '[') continue;
    ++CurStrPos;  // over the '['
    ReadStr(text, kSectionTextSize);
    // Compares the length of the wanted name only, because text still holds the closing bracket.
    // "Fire" thus matches "Fire]" but also "Fireworks]", and the first match in the list wins.
    if (std::strncmp(text, section, wanted) == 0) break;
  }
  long entries = CurStrPos;
  // The entries are counted first, since the array is allocated once and CNails cannot be copied.
  // The scan then returns to the position after the section header and reads the same lines again.
  int lines = 0;
  while (FintStr(c) && c != '[') ++lines;
  count = lines;
  if (count < 1) {
    count = 0;
    nails = nullptr;
    return;
  }
  nails = new (std::nothrow) CNails[count];
  if (!nails) {
    NoteLowMemory();
    count = 0;
    return;
  }
  CurStrPos = entries;
  char name[kScanWordSize], thumbName[kScanWordSize];
  for (int i = 0; i < count && FintStr(c) && c != '['; ++i) {
    GetWord(name);
    GetWord(thumbName);
    nails[i].Construct(name, thumbName, i);
  }
}

void CWizard::Draw(Rect& newFrame) {
  frame = newFrame;
  left = newFrame.left;
  top = newFrame.top;
  right = newFrame.right;
  bottom = newFrame.bottom;
  DrawEng(0);
}

void CWizard::DrawEng(uintptr_t) {
  leftArrowLeft = left + 2;
  leftArrowRight = left + 22;
  rightArrowLeft = right - 22;
  rightArrowRight = right - 2;
  stripX = left + 24;
  stripWidth = right - left - 48;
  stripY = top + 2;

  if (first < 0) {
    first = 0;
    offset = 0;
  }
  // One slot more than fits whole. A strip 500 wide holds 5 slots of 94 and 30 pixels of a sixth,
  // so visible is 6.
  int visible = stripWidth / kNailWidth + 1;
  last = first + visible;
  if (last > count) {
    // Scrolled past the end: the last entry is set flush with the right edge. With 10 entries and
    // 6 visible, first becomes 4 and offset 30 - 94 = -64, so the slots end at 6 * 94 - 64 = 500.
    first = count - visible;
    if (first < 0) {
      first = 0;
      offset = 0;
    }
    last = count;
    offset = stripWidth % kNailWidth - kNailWidth;
  } else if (last < count && offset != 0) {
    // A step left from the flush end. There first went from 4 to 3; dropping the offset and
    // restoring 4 shows entry 4 whole instead of jumping past it.
    offset = 0;
    ++first;
    ++last;
  } else if (last == count && offset != 0) {
    offset = stripWidth % kNailWidth - kNailWidth;
  }
  // Everything fits, so there is nothing to scroll, and -1 keeps the right arrow disabled.
  if (visible > count) {
    offset = 0;
    first = 0;
    remaining = -1;
  } else {
    remaining = count - last;
  }
  if (active == 0) {
    rightPressed = 0;
    leftPressed = 0;
  }

  DrawBevel(frame, kThemeStateActive, kThemeButtonOff);
  DrawArrow(top, bottom, leftArrowLeft, leftArrowRight, first > 0 || offset != 0, leftPressed != 0, left + 7,
            left + 14);
  // A nonzero offset means the strip already stands flush at its end, so the right arrow is
  // disabled although remaining is 0.
  DrawArrow(top, bottom, rightArrowLeft, rightArrowRight, remaining >= 0 && offset == 0, rightPressed != 0,
            right - 9, right - 16);

  if (stripWidth <= 0) return;
  // The slots are drawn into an offscreen strip, whose bounds cut off the partly visible ones
  // before they could cover the arrows. If it cannot be created, the frame and arrows drawn above
  // remain.
  Rect stripBounds = MakeRect(0, 0, kStripHeight, stripWidth);
  GWorldPtr strip = nullptr;
  if (NewGWorld(&strip, 32, &stripBounds, nullptr, nullptr, 0) != noErr || !strip) return;
  CGrafPtr port;
  GDHandle device;
  GetGWorld(&port, &device);
  SetGWorld(strip, nullptr);
  RGBBackColor(&kStripGrey);
  EraseRect(&stripBounds);
  int end = last < count ? last : count;
  for (int i = first; i < end; ++i) {
    int k = i - first;
    if (nails) nails[i].Draw(offset + kNailWidth * k, k == hot);
  }
  SetGWorld(port, device);
  Rect target = MakeRect(stripY, stripX, stripY + kStripHeight, stripX + stripWidth);
  if (port) CopyBits(GetPortBitMapForCopyBits(strip), GetPortBitMapForCopyBits(port), &stripBounds, &target, srcCopy,
                     nullptr);
  DisposeGWorld(strip);
}

void CWizard::DrawDef(uintptr_t port, int, int) {
  if (!active) return;
  active = 0;
  DrawEng(port);
}

void CWizard::MouseMove(uintptr_t port, int x, int y, int newLeft, int newTop) {
  // The size is taken from the old edges, so right and bottom must be updated before left and top.
  right = newLeft + (right - left);
  bottom = newTop + (bottom - top);
  left = newLeft;
  top = newTop;
  rightPressed = 0;
  leftPressed = 0;
  if (top + 2 <= y && y <= bottom && left <= x && x <= right) {
    active = 1;
    // Subtracting the negative offset counts the hidden part of the first slot: 40 pixels into the
    // strip at offset -64 is (40 + 64) / 94 = slot 1.
    if (stripX <= x && x <= stripX + stripWidth)
      hot = static_cast<uint8_t>((x - stripX - offset) / kNailWidth);
    else
      hot = 255;
  } else {
    active = 0;
    hot = 255;
  }
  DrawEng(port);
}

// Returns the entry clicked, or null for an arrow, a gap or a point outside. The entry still
// belongs to the browser and lasts until the next Construct or the destructor.
CNails* CWizard::MouseClick(uintptr_t, int x, int y) {
  if (x < left || x > right || y < top || y > bottom) {
    active = 0;
    DrawEng(0);
    return nullptr;
  }
  active = 1;
  if (leftArrowLeft <= x && x <= leftArrowRight) {
    // May reach -1; the DrawEng below sets it back to 0.
    --first;
    leftPressed = 1;
  } else {
    leftPressed = 0;
  }
  if (rightArrowLeft <= x && x <= rightArrowRight) {
    ++first;
    rightPressed = 1;
  } else {
    rightPressed = 0;
  }
  if (x < stripX || x > stripX + stripWidth) {
    DrawEng(0);
    return nullptr;
  }
  int slot = (x - stripX - offset) / kNailWidth;
  hot = static_cast<uint8_t>(slot);
  int entry = first + slot;
  if (entry < 0 || entry >= count || !nails) {
    DrawEng(0);
    return nullptr;
  }
  // A click on a partly hidden slot scrolls it into view at the next DrawEng, as this path does
  // not draw. The first slot loses its offset; the last one, slot 5 in a strip of 500, moves the
  // strip on by one. The entry was computed beforehand, so the result is still the one clicked.
  if (slot == 0 && offset < 0 && first > 0) offset = 0;
  if (offset == 0 && slot >= stripWidth / kNailWidth) ++first;
  return &nails[entry];
}

CWizard::~CWizard() {
  delete[] nails;
  nails = nullptr;
}
