// The kinds of control beyond push buttons, static texts and panes: how
// they draw, which part a point hits, how a click on a scroll bar tracks,
// and the calls that make and set them. Text views' documents are in
// TextEditor.cpp.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "QuickDrawPort.h"
#include "StyledText.h"
#include "WindowModel.h"
#include "platform/Appearance.h"
#include "platform/ControlDefinitions.h"
#include "platform/Files.h"
#include "platform/MacTextEditor.h"

namespace platform {
namespace {

// Shared by all progress bars, so their stripes move in step.
int gProgressPhase = 0;
// Width of a text view's scroll bar, and also the greatest height of an arrow box in any bar.
constexpr int kBarWidth = 15;

void Fill(const Rect& rect, const RGBColor& colour) {
  RGBForeColor(&colour);
  PaintRect(&rect);
}

// Draws four one-pixel lines inside the rectangle. Right and bottom are exclusive, hence the lines
// at right - 1 and bottom - 1.
void Frame(const Rect& rect, const RGBColor& colour) {
  Fill(Rect{rect.top, rect.left, static_cast<short>(rect.top + 1), rect.right}, colour);
  Fill(Rect{static_cast<short>(rect.bottom - 1), rect.left, rect.bottom, rect.right}, colour);
  Fill(Rect{rect.top, rect.left, rect.bottom, static_cast<short>(rect.left + 1)}, colour);
  Fill(Rect{rect.top, static_cast<short>(rect.right - 1), rect.bottom, rect.right}, colour);
}

Rect Inset(const Rect& rect, int by) {
  return Rect{static_cast<short>(rect.top + by), static_cast<short>(rect.left + by), static_cast<short>(rect.bottom - by),
              static_cast<short>(rect.right - by)};
}

// Colour channels have 16 bits; these repeat an 8-bit value in both bytes, so 0xA0 becomes 0xA0A0.
const RGBColor kLine{0xA0A0, 0xA0A0, 0xA0A0};
const RGBColor kTrack{0xE6E6, 0xE6E6, 0xE6E6};
const RGBColor kThumb{0xB4B4, 0xB4B4, 0xB4B4};
const RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kInk{0x1818, 0x1818, 0x1818};
const RGBColor kGreyInk{0x9090, 0x9090, 0x9090};

// A vertical scroll bar's parts for a value in minimum..maximum.
struct Bar {
  Rect up, down, thumb;
  int trackTop = 0, trackLength = 0, thumbLength = 0;
  // False when there is nothing to scroll or too little track for a thumb. The thumb is then left
  // empty and must not be used.
  bool usable = false;
};

// The one source of scroll bar geometry, used for drawing, hit testing and dragging so that they
// agree. For bounds 0 to 130, range 0 to 100, view size 100 and value 50, the arrows take 15 each,
// the track is 100 long from 15, the thumb is 50 long and lies at 40 to 90.
Bar BarOf(const Rect& bounds, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize) {
  Bar bar;
  // A short bar gives each arrow a third of its height: 30 pixels make two arrows of 10 and a
  // track of 10.
  int arrow = std::min<int>(kBarWidth, (bounds.bottom - bounds.top) / 3);
  bar.up = Rect{bounds.top, bounds.left, static_cast<short>(bounds.top + arrow), bounds.right};
  bar.down = Rect{static_cast<short>(bounds.bottom - arrow), bounds.left, bounds.bottom, bounds.right};
  bar.trackTop = bounds.top + arrow;
  bar.trackLength = std::max(0, bounds.bottom - bounds.top - 2 * arrow);
  SInt32 range = maximum - minimum;
  bar.usable = range > 0 && bar.trackLength > 8;
  if (!bar.usable) return bar;
  // The whole content is range plus one view, so the thumb takes the share viewSize / (range +
  // viewSize). The product is made in 64 bits because large values would overflow an int.
  int proportional = viewSize > 0 ? static_cast<int>(static_cast<int64_t>(bar.trackLength) * viewSize / (range + viewSize)) : 0;
  // At least 16 pixels, so that it can be grabbed, but no longer than the track. The inner min
  // also keeps the lower bound from passing the upper one, which std::clamp requires.
  bar.thumbLength = std::clamp(proportional, std::min(16, bar.trackLength), bar.trackLength);
  SInt32 clamped = std::clamp(value, minimum, maximum);
  // The thumb's top travels only the track length less the thumb length, so at the maximum its
  // bottom meets the lower arrow.
  int top = bar.trackTop + static_cast<int>(static_cast<int64_t>(clamped - minimum) * (bar.trackLength - bar.thumbLength) / range);
  bar.thumb = Rect{static_cast<short>(top), bounds.left, static_cast<short>(top + bar.thumbLength), bounds.right};
  return bar;
}

void DrawArrow(const Rect& box, bool up, bool enabled) {
  Fill(box, kTrack);
  Frame(box, kLine);
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  RGBColor ink = enabled ? RGBColor{0x5050, 0x5050, 0x5050} : kGreyInk;
  // Four rows, 1, 3, 5 and 7 pixels wide, make the triangle. The up arrow starts at its tip and
  // goes down; the down arrow starts at its tip and goes up.
  for (int row = 0; row < 4; ++row) {
    int y = up ? cy - 2 + row : cy + 1 - row;
    Fill(Rect{static_cast<short>(y), static_cast<short>(cx - row), static_cast<short>(y + 1), static_cast<short>(cx + row + 1)},
         ink);
  }
}

void DrawBar(const Rect& bounds, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize, bool enabled) {
  Bar bar = BarOf(bounds, value, minimum, maximum, viewSize);
  Fill(bounds, kTrack);
  Frame(bounds, kLine);
  DrawArrow(bar.up, true, bar.usable && enabled);
  DrawArrow(bar.down, false, bar.usable && enabled);
  if (!bar.usable) return;
  Rect thumb = Inset(bar.thumb, 2);
  thumb.top = static_cast<short>(bar.thumb.top + 1);
  thumb.bottom = static_cast<short>(bar.thumb.bottom - 1);
  Fill(thumb, enabled ? kThumb : kTrack);
  Frame(thumb, RGBColor{0x8A8A, 0x8A8A, 0x8A8A});
}

// Only the vertical position is compared, so the caller must already know the point is in the bar.
// In the example at BarOf, 10 is the up button, 20 page up, 40 and 89 the thumb, 90 page down and
// 115 the down button.
ControlPartCode BarPart(const Rect& bounds, SInt32 value, SInt32 minimum, SInt32 maximum, SInt32 viewSize, short v) {
  Bar bar = BarOf(bounds, value, minimum, maximum, viewSize);
  if (!bar.usable) return kControlNoPart;
  if (v < bar.up.bottom) return kControlUpButtonPart;
  if (v >= bar.down.top) return kControlDownButtonPart;
  if (v < bar.thumb.top) return kControlPageUpPart;
  if (v >= bar.thumb.bottom) return kControlPageDownPart;
  return kControlIndicatorPart;
}

// Left and top are inside, right and bottom are not, so adjoining rectangles do not share a point.
bool Inside(const Rect& rect, short h, short v) {
  return h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom;
}

// ---- Text views: the document as lines, scrolled by whole lines ------------

TextLook ViewLook() {
  TextLook look;
  look.size = 12;
  look.colour = kInk;
  return look;
}

// The page without its scroll bar and with a margin of 5 on each side: a view 200 wide leaves 175
// for text.
Rect TextArea(const OpaqueControlRef& view) {
  Rect area = view.bounds;
  area.right = static_cast<short>(area.right - kBarWidth);
  return Inset(area, 5);
}

Rect ViewBar(const OpaqueControlRef& view) {
  return Rect{view.bounds.top, static_cast<short>(view.bounds.right - kBarWidth), view.bounds.bottom, view.bounds.right};
}

// Wraps the whole document again on each call and keeps no result, so callers that need the lines
// repeatedly should hold on to them. The width is at least 1, even for a view narrower than its
// bar and margins.
std::vector<std::string> ViewLines(const OpaqueControlRef& view) {
  Rect area = TextArea(view);
  return WrapStyled(view.document, ViewLook(), std::max(1, area.right - area.left));
}

// Counts whole lines only. It is at least 1, so paging in a very low view still moves.
int VisibleLines(const OpaqueControlRef& view) {
  Rect area = TextArea(view);
  return std::max(1, (area.bottom - area.top) / StyledLineHeight(ViewLook()));
}

// The greatest first line, which is also the maximum of the view's scroll bar: 30 lines with 10
// visible give 20. It is 0 when the text fits, and the bar is then unusable.
int LastFirstLine(const OpaqueControlRef& view) {
  return std::max(0, static_cast<int>(ViewLines(view).size()) - VisibleLines(view));
}

// Arrows, dragging, the wheel and TXNShowSelection all come through here, so the limits hold for
// each of them. An unchanged position causes no redraw.
void ScrollViewTo(OpaqueControlRef& view, int firstLine) {
  int clamped = std::clamp(firstLine, 0, LastFirstLine(view));
  if (clamped == view.scrolled) return;
  view.scrolled = clamped;
  Invalidate(view.window);
}

void DrawTextView(const OpaqueControlRef& view) {
  // Background components are fractions from 0 to 1, scaled here to 16-bit channels.
  RGBColor background{static_cast<unsigned short>(view.background[0] * 0xFFFF),
                      static_cast<unsigned short>(view.background[1] * 0xFFFF),
                      static_cast<unsigned short>(view.background[2] * 0xFFFF)};
  Rect page = view.bounds;
  page.right = static_cast<short>(page.right - kBarWidth);
  Fill(page, view.hasBackground ? background : kWhite);
  Frame(view.bounds, kLine);
  Rect area = TextArea(view);
  std::vector<std::string> lines = ViewLines(view);
  TextLook look = ViewLook();
  if (!view.enabled) look.colour = kGreyInk;
  int lineHeight = StyledLineHeight(look);
  int baseline = area.top + StyledAscent(look);
  // The loop starts at the first visible line. A scroll position past the end, possible after the
  // document shrinks, draws no lines.
  for (size_t i = static_cast<size_t>(view.scrolled); i < lines.size(); ++i) {
    // baseline less the ascent is the line's top. A line that would not fit whole is left out,
    // matching the count in VisibleLines.
    if (baseline - StyledAscent(look) + lineHeight > area.bottom) break;
    DrawStyledLine(lines[i], look, area.left, baseline, area);
    baseline += lineHeight;
  }
  // Range and view size are both in lines: 30 lines with 10 visible make a range of 20 and a thumb
  // a third of the track long, if that is at least 16 pixels.
  DrawBar(ViewBar(view), view.scrolled, 0, LastFirstLine(view), VisibleLines(view), view.enabled);
}

// ---- The other kinds -------------------------------------------------------

void DrawRadioButton(const OpaqueControlRef& control) {
  const Rect& b = control.bounds;
  int size = std::min(14, b.bottom - b.top);
  int top = (b.top + b.bottom - size) / 2;
  CGrafPtr port = nullptr;
  GetPort(&port);
  float radius = size / 2.0f, cx = b.left + radius, cy = top + radius;
  for (int v = top; v < top + size; ++v)
    for (int h = b.left; h < b.left + size; ++h) {
      // Measured from the pixel's middle, hence the half, which keeps the circle symmetrical.
      float d = std::hypot(h + 0.5f - cx, v + 0.5f - cy);
      uint32_t* pixel = port ? port->Writable(h, v) : nullptr;
      if (!pixel) continue;
      if (d <= radius - 1) BlendPixel(*pixel, 255, 255, 255, 1.0f);
      // Painted after the white because the two overlap by half a pixel, and the ring must win
      // there.
      if (d > radius - 1.5f && d <= radius) BlendPixel(*pixel, 0x80, 0x80, 0x80, 1.0f);
      if (control.value != 0 && d <= radius * 0.45f) BlendPixel(*pixel, 0x2A, 0x5C, 0xC8, 1.0f);
    }
  TextLook look;
  look.size = ThemeFontSize(control.look.font);
  // The weight is found by comparing typefaces: a theme font sharing the emphasized system font's
  // face is drawn bold.
  look.face = ThemeTypeface(control.look.font) == ThemeTypeface(ThemeFont::EmphasizedSystem) ? 1 : 0;  // bold
  look.colour = control.enabled ? kInk : kGreyInk;
  // Places the baseline about half an ascent below the middle, so the text looks centred against
  // the button.
  int baseline = (b.top + b.bottom) / 2 + StyledAscent(look) / 2 - 1;
  DrawStyledLine(control.look.text, look, b.left + size + 6, baseline, b);
}

// A maximum above the minimum means the length is known and the bar fills in proportion. Otherwise
// the whole bar is filled with moving stripes.
void DrawProgressBar(const OpaqueControlRef& control) {
  const Rect& b = control.bounds;
  Rect track = b;
  int height = std::min(12, b.bottom - b.top);
  track.top = static_cast<short>((b.top + b.bottom - height) / 2);
  track.bottom = static_cast<short>(track.top + height);
  Fill(track, RGBColor{0xDCDC, 0xDCDC, 0xDCDC});
  Rect inner = Inset(track, 1);
  CGrafPtr port = nullptr;
  GetPort(&port);
  bool determinate = control.maximum > control.minimum;
  // With 198 pixels inside the frame, a range of 0 to 100 and a value of 50, 99 are filled. The
  // value is clamped first, so the fill cannot leave the track, and the 64-bit product avoids
  // overflow.
  int filled = determinate ? static_cast<int>(static_cast<int64_t>(inner.right - inner.left) *
                                              (std::clamp(control.value, control.minimum, control.maximum) - control.minimum) /
                                              (control.maximum - control.minimum))
                           : inner.right - inner.left;
  for (int v = inner.top; v < inner.bottom; ++v)
    for (int h = inner.left; h < inner.left + filled; ++h) {
      uint32_t* pixel = port ? port->Writable(h, v) : nullptr;
      if (!pixel) continue;
      // Diagonal stripes that move with the phase when the length is not known.
      bool stripe = !determinate && ((h - v + gProgressPhase) / 6) % 2 == 0;
      // Darkens from top to bottom: with 10 rows it goes from 0 to 36 in steps of 4, taken off the
      // blue, while half of it is added to the green.
      int shade = (v - inner.top) * 40 / std::max(1, inner.bottom - inner.top);
      int red = stripe ? 0x9C : 0x3A, green = stripe ? 0xC0 : 0x78, blue = 0xF0 - shade;
      *pixel = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green + shade / 2) << 8 | static_cast<uint32_t>(blue);
    }
  Frame(track, RGBColor{0x7C7C, 0x7C7C, 0x7C7C});
}

// A grey line with a white one under it gives an engraved look. Only the top two rows are drawn,
// whatever the height of the control.
void DrawSeparator(const OpaqueControlRef& control) {
  const Rect& b = control.bounds;
  Fill(Rect{b.top, b.left, static_cast<short>(b.top + 1), b.right}, kLine);
  Fill(Rect{static_cast<short>(b.top + 1), b.left, static_cast<short>(b.top + 2), b.right}, kWhite);
}

void DrawGroupBox(const OpaqueControlRef& control) {
  Frame(control.bounds, kLine);
  // The white frame one pixel further in makes the border look engraved.
  Frame(Inset(control.bounds, 1), kWhite);
  if (!control.look.text.empty()) {
    TextLook look;
    look.size = 11;
    look.colour = kInk;
    // The title's baseline lies 2 pixels above the box, outside the control's bounds, so the clip
    // passed is the widest a Rect can hold.
    DrawStyledLine(control.look.text, look, control.bounds.left + 8, control.bounds.top - 2, Rect{-32768, -32768, 32767, 32767});
  }
}

void DrawStyledText(const OpaqueControlRef& control) {
  TextLook look;
  // A size or colour set through SetControlFontStyle comes before the one the control was made
  // with. The disabled grey is applied last and overrides both.
  look.size = control.style.size > 0 ? control.style.size : ThemeFontSize(control.look.font);
  look.face = control.style.face;
  look.colour = control.style.hasColour ? control.style.colour : control.look.colour;
  if (!control.enabled) look.colour = kGreyInk;
  DrawStyledBox(control.look.text, look, control.look.alignment, control.bounds);
}

// Runs the control's action with the part, or moves the value itself.
void Act(OpaqueControlRef& control, ControlPartCode part) {
  // With an action the value is not moved here: the action has to do it, and doing both would
  // scroll twice.
  if (control.action) {
    control.action(&control, part);
    return;
  }
  // A page is one view size, and at least 1 so that a bar without a view size still moves.
  SInt32 page = std::max<SInt32>(1, control.viewSize);
  SInt32 step = part == kControlUpButtonPart ? -1 : part == kControlDownButtonPart ? 1
                : part == kControlPageUpPart ? -page : part == kControlPageDownPart ? page : 0;
  // May ask for a value beyond the ends; SetControl32BitValue clamps it.
  SetControl32BitValue(&control, control.value + step);
}

}  // namespace

void DrawControlKind(OpaqueControlRef& control) {
  switch (control.look.kind) {
    case ControlKind::StaticText: DrawStyledText(control); break;
    case ControlKind::RadioButton: DrawRadioButton(control); break;
    case ControlKind::ScrollBar:
      DrawBar(control.bounds, control.value, control.minimum, control.maximum, control.viewSize, control.enabled);
      break;
    case ControlKind::ProgressBar: DrawProgressBar(control); break;
    case ControlKind::TextView: DrawTextView(control); break;
    case ControlKind::Separator: DrawSeparator(control); break;
    case ControlKind::GroupBox: DrawGroupBox(control); break;
    // Push buttons, user panes and the other kinds not listed draw nothing here.
    default: break;
  }
}

// A radio button answers for any point, so the caller must have found the control under the mouse
// first. A text view has parts only in its scroll bar.
ControlPartCode ControlKindPart(const OpaqueControlRef& control, short h, short v) {
  switch (control.look.kind) {
    case ControlKind::RadioButton: return kControlRadioButtonPart;
    case ControlKind::ScrollBar:
      return BarPart(control.bounds, control.value, control.minimum, control.maximum, control.viewSize, v);
    case ControlKind::TextView:
      if (!Inside(ViewBar(control), h, v)) return kControlNoPart;
      return BarPart(ViewBar(control), control.scrolled, 0, LastFirstLine(control), VisibleLines(control), v);
    default: return kControlNoPart;
  }
}

// Handles a press and returns whether it was taken. A press on an arrow or in the track acts once,
// at once; a press on the thumb only records the start and leaves the moving to DragControlKind.
bool TrackControlKind(OpaqueControlRef& control, ControlPartCode part, short, short v) {
  bool bar = control.look.kind == ControlKind::ScrollBar;
  bool view = control.look.kind == ControlKind::TextView;
  if (!bar && !view) return false;
  if (part == kControlIndicatorPart) {
    // The mouse position and value at the press stay fixed during the drag, as DragControlKind
    // measures from them.
    control.dragFrom = v;
    control.dragValue = bar ? control.value : control.scrolled;
    control.window->tracked = &control;
    return true;
  }
  // Relies on the codes for the two arrows and the two page areas being consecutive, from the up
  // button to page down. kControlNoPart falls outside and is refused.
  if (part < kControlUpButtonPart || part > kControlPageDownPart) return false;
  if (bar) {
    Act(control, part);
  } else {
    int page = VisibleLines(control);
    int step = part == kControlUpButtonPart ? -1 : part == kControlDownButtonPart ? 1
               : part == kControlPageUpPart ? -page : page;
    ScrollViewTo(control, control.scrolled + step);
  }
  return true;
}

// Works out the value from the press each time rather than from the last move, so rounding does
// not build up and bringing the mouse back restores the starting value.
void DragControlKind(OpaqueControlRef& control, short, short v) {
  bool bar = control.look.kind == ControlKind::ScrollBar;
  Rect bounds = bar ? control.bounds : ViewBar(control);
  SInt32 minimum = bar ? control.minimum : 0, maximum = bar ? control.maximum : LastFirstLine(control);
  Bar geometry = BarOf(bounds, control.dragValue, minimum, maximum, bar ? control.viewSize : VisibleLines(control));
  if (!geometry.usable) return;
  // Pixels the thumb can travel. It is at least 1, because a thumb that fills the track would
  // otherwise cause a division by zero.
  int travel = std::max(1, geometry.trackLength - geometry.thumbLength);
  // With a track of 100, a thumb of 50 and a range of 100, a move of 10 pixels changes the value
  // by 10 * 100 / 50 = 20. The product is made in double, and lround rounds to the nearest value.
  SInt32 value = control.dragValue + static_cast<SInt32>(std::lround(static_cast<double>(v - control.dragFrom) *
                                                                      (maximum - minimum) / travel));
  value = std::clamp(value, minimum, maximum);
  if (!bar) {
    ScrollViewTo(control, value);
    return;
  }
  // Mouse moves too small to change the value do not call the action.
  if (value == control.value) return;
  // Unlike an arrow press in Act, the value is set before the action runs, so the action can read
  // the new position from the control.
  SetControl32BitValue(&control, value);
  if (control.action) control.action(&control, kControlIndicatorPart);
}

bool ScrollControlKind(OpaqueControlRef& control, int lines) {
  if (lines == 0) return false;
  if (control.look.kind == ControlKind::TextView) {
    ScrollViewTo(control, control.scrolled + lines);
    return true;
  }
  if (control.look.kind != ControlKind::ScrollBar) return false;
  // One step per line, because an action is told a part and not a distance. Scrolling by -3 calls
  // it three times with the up button.
  for (int i = 0; i < std::abs(lines); ++i) Act(control, lines < 0 ? kControlUpButtonPart : kControlDownButtonPart);
  return true;
}

// Fills in the results only when it returns true. The size is 0 when the style was set without
// one, and the colour falls back to the control's own.
bool ControlStyle(ControlRef control, float& size, int& face, RGBColor& colour) {
  if (!IsLiveControl(control) || !control->style.used) return false;
  size = control->style.size;
  face = control->style.face;
  colour = control->style.hasColour ? control->style.colour : control->look.colour;
  return true;
}

// Wraps at 12, the length of one light and one dark stripe of 6, so the pattern runs on without a
// jump. It does not ask for a redraw; the caller has to.
void AdvanceProgressAnimation() { gProgressPhase = (gProgressPhase + 2) % 12; }

// ---- Text views --------------------------------------------------------------

namespace {

// The text object is the control's own pointer under another type, as HITextViewGetTXNObject hands
// it out. IsLiveControl comes first, so the kind is read only from a control that still exists.
OpaqueControlRef* TextViewOf(TXNObject object) {
  auto* control = reinterpret_cast<OpaqueControlRef*>(object);
  return IsLiveControl(control) && control->look.kind == ControlKind::TextView ? control : nullptr;
}

// The line of the view's wrapped document that holds a byte offset.
int LineOfOffset(const OpaqueControlRef& view, TXNOffset offset) {
  std::vector<std::string> lines = ViewLines(view);
  size_t consumed = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    consumed += lines[i].size() + 1;  // the blank or line break it ended at
    if (offset < consumed) return static_cast<int>(i);
  }
  // An offset past the end goes to the last line, and an empty list gives 0.
  return static_cast<int>(lines.empty() ? 0 : lines.size() - 1);
}

// Turns CR and CR LF into LF, so wrapping has one kind of line break to handle: "a\r\nb\rc"
// becomes "a\nb\nc". Offsets into the document count these normalised bytes, not those of the
// file.
std::string Normalised(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text += bytes[i];
    }
  }
  return text;
}

}  // namespace

// Gives an empty string for a control that no longer exists.
std::string TextViewDocument(ControlRef textView) {
  return IsLiveControl(textView) ? textView->document : std::string();
}

int TextViewFirstLine(ControlRef textView) { return IsLiveControl(textView) ? textView->scrolled : 0; }

}  // namespace platform

using platform::ControlKind;

// The base for the push button and scroll bar calls, which make a pane and then change its kind.
// The result is cleared first, so a failed call does not leave an old pointer in it.
OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32, ControlRef* outControl) {
  if (outControl) *outControl = nullptr;
  auto live = platform::LiveWindow(window);
  if (!live || !boundsRect || !outControl) return paramErr;
  platform::ControlDescription description;
  description.kind = ControlKind::UserPane;
  description.frame = *boundsRect;
  // The window owns the control; the caller gets a plain pointer that must not be deleted. The
  // list holds unique pointers, so the control stays at its address when the list grows.
  live->controls.push_back(platform::MakeControl(live.get(), description));
  *outControl = live->controls.back().get();
  platform::Invalidate(live.get());
  return noErr;
}

OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, ControlRef* outControl) {
  OSStatus err = CreateUserPaneControl(window, boundsRect, 0, outControl);
  if (err != noErr) return err;
  (*outControl)->look.kind = ControlKind::PushButton;
  if (title) SetControlTitleWithCFString(*outControl, title);
  return noErr;
}

OSStatus CreateScrollBarControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum, SInt32 maximum,
                                SInt32 viewSize, Boolean, ControlActionUPP liveTrackingProc, ControlRef* outControl) {
  OSStatus err = CreateUserPaneControl(window, boundsRect, 0, outControl);
  if (err != noErr) return err;
  OpaqueControlRef* bar = *outControl;
  bar->look.kind = ControlKind::ScrollBar;
  bar->minimum = minimum;
  // A maximum below the minimum is raised to it, since std::clamp needs ordered limits: 10 and 5
  // become 10 and 10, a bar that cannot scroll.
  bar->maximum = std::max(minimum, maximum);
  // Written directly, so making the bar does not run its action.
  bar->value = std::clamp(value, bar->minimum, bar->maximum);
  bar->viewSize = viewSize;
  bar->action = liveTrackingProc;
  return noErr;
}

// The control keeps its frame, now inside the container, and comes in front
// of what the container already holds.
OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer) {
  // Both controls must be in one window, because only that window's list is rearranged below.
  if (!platform::IsLiveControl(inControl) || !platform::IsLiveControl(inContainer) ||
      inControl->window != inContainer->window || inControl == inContainer)
    return paramErr;
  // Such a cycle would make the walks up the parent chain, here and in inside below, run for ever.
  for (OpaqueControlRef* c = inContainer; c; c = c->parent)
    if (c == inControl) return paramErr;  // a container inside its own content
  // Read while the old parent is still set, and applied again below once the new one is in place.
  Rect frame;
  GetControlBounds(inControl, &frame);
  OpaqueWindowPtr& window = *inControl->window;
  // A control counts as inside itself, so the moved control goes along with its content, and an
  // empty container still marks a place.
  auto inside = [](const OpaqueControlRef* control, const OpaqueControlRef* container) {
    for (const OpaqueControlRef* c = control; c; c = c->parent)
      if (c == container) return true;
    return false;
  };
  // Take the control and its content out, in their order, and put them
  // back after the container's content.
  std::vector<std::unique_ptr<OpaqueControlRef>> moved, kept;
  // Splits the list in two, each part keeping its order. The test follows parent pointers, which
  // are unchanged so far, so emptying the list entries does not disturb it.
  for (auto& control : window.controls) (inside(control.get(), inControl) ? moved : kept).push_back(std::move(control));
  size_t at = 0;
  // Finds the place after the last control belonging to the container. If the kept ones are A,
  // box, one control in the box, and B, it is 3, so the moved ones go in before B. It is at least
  // 1, because the container itself is among those kept.
  for (size_t i = 0; i < kept.size(); ++i)
    if (inside(kept[i].get(), inContainer)) at = i + 1;
  window.controls.clear();
  for (size_t i = 0; i < kept.size(); ++i) {
    window.controls.push_back(std::move(kept[i]));
    // Reached exactly once. If it were missed, the moved controls would be destroyed with the
    // local vector while inControl still pointed at one.
    if (i + 1 == at)
      for (auto& control : moved) window.controls.push_back(std::move(control));
  }
  inControl->parent = inContainer;
  SetControlBounds(inControl, &frame);
  platform::Invalidate(&window);
  return noErr;
}

OSStatus SetControlID(ControlRef inControl, const ControlID* inID) {
  if (!platform::IsLiveControl(inControl) || !inID) return paramErr;
  inControl->look.id = *inID;
  return noErr;
}

SInt32 GetControl32BitValue(ControlRef theControl) {
  if (!platform::IsLiveControl(theControl)) return 0;
  return theControl->look.kind == ControlKind::TextView ? theControl->scrolled : theControl->value;
}

// Clamps, stores and redraws, but does not call the action, so an action can set the value without
// calling itself again. Radio buttons take the value as given, whatever their limits.
void SetControl32BitValue(ControlRef theControl, SInt32 newValue) {
  if (!platform::IsLiveControl(theControl)) return;
  SInt32 value = theControl->look.kind == ControlKind::RadioButton
                     ? newValue
                     : std::clamp(newValue, theControl->minimum, std::max(theControl->minimum, theControl->maximum));
  // Setting the same value again does not cause a redraw.
  if (value == theControl->value) return;
  theControl->value = value;
  platform::Invalidate(theControl->window);
}

SInt32 GetControl32BitMinimum(ControlRef theControl) {
  return platform::IsLiveControl(theControl) ? theControl->minimum : 0;
}

void SetControl32BitMinimum(ControlRef theControl, SInt32 newMinimum) {
  if (!platform::IsLiveControl(theControl)) return;
  theControl->minimum = newMinimum;
  // The new minimum wins over the old maximum, and the value follows last: 0 to 10 with value 3
  // and a minimum of 20 becomes 20 to 20 with value 20.
  theControl->maximum = std::max(theControl->maximum, newMinimum);
  theControl->value = std::clamp(theControl->value, theControl->minimum, theControl->maximum);
  platform::Invalidate(theControl->window);
}

SInt32 GetControl32BitMaximum(ControlRef theControl) {
  return platform::IsLiveControl(theControl) ? theControl->maximum : 0;
}

void SetControl32BitMaximum(ControlRef theControl, SInt32 newMaximum) {
  if (!platform::IsLiveControl(theControl)) return;
  // Here too the minimum wins: a maximum below it is raised to it, so the limits stay ordered for
  // the clamp.
  theControl->maximum = std::max(newMaximum, theControl->minimum);
  theControl->value = std::clamp(theControl->value, theControl->minimum, theControl->maximum);
  platform::Invalidate(theControl->window);
}

void SetControlViewSize(ControlRef theControl, SInt32 newViewSize) {
  if (!platform::IsLiveControl(theControl)) return;
  // Changes both the length of the thumb and the step a click in the track makes.
  theControl->viewSize = newViewSize;
  platform::Invalidate(theControl->window);
}

OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle) {
  if (!platform::IsLiveControl(inControl) || !inStyle) return paramErr;
  ControlTextStyle& style = inControl->style;
  // Starts from an empty style, so anything whose flag is not set goes back to the default instead
  // of keeping an earlier setting. Flags of 0 therefore remove the style.
  style = ControlTextStyle{};
  style.used = inStyle->flags != 0;
  if (inStyle->flags & kControlUseSizeMask) style.size = inStyle->size;
  if (inStyle->flags & kControlUseFaceMask) style.face = inStyle->style;
  if (inStyle->flags & kControlUseForeColorMask) {
    style.hasColour = true;
    style.colour = inStyle->foreColor;
  }
  platform::Invalidate(inControl->window);
  return noErr;
}

// Only checks the window; no focus is changed here.
OSStatus ClearKeyboardFocus(WindowRef inWindow) { return platform::LiveWindow(inWindow) ? noErr : paramErr; }

// ---- The Multilingual Text Engine ------------------------------------------------

TXNObject HITextViewGetTXNObject(HIViewRef inTextView) {
  if (!platform::IsLiveControl(inTextView) || inTextView->look.kind != ControlKind::TextView) return nullptr;
  // The same pointer under another type, with nothing allocated: it lasts as long as the view and
  // is not released separately.
  return reinterpret_cast<TXNObject>(inTextView);
}

// Replaces the whole document; the offsets are ignored. The file is read into a local string
// first, so a failure leaves the view with its old text.
OSStatus TXNReadFromCFURL(TXNObject iTXNObject, TXNOffset, TXNOffset, CFDictionaryRef, CFURLRef iFileURL,
                          CFDictionaryRef* oDocumentAttributes) {
  if (oDocumentAttributes) *oDocumentAttributes = nullptr;
  OpaqueControlRef* view = platform::TextViewOf(iTXNObject);
  if (!view) return paramErr;
  std::string path = platform::URLFilePath(iFileURL);
  std::string bytes, error;
  // A regular file of reasonable size only.
  if (path.empty() || !platform::ReadRegularFile(path, 16 << 20, bytes, error)) return kTXNCantOpenFile;
  view->document = platform::Normalised(bytes);
  view->look.text = view->document;  // what a revert goes back to
  view->scrolled = 0;
  platform::Invalidate(view->window);
  return noErr;
}

OSStatus TXNRevert(TXNObject iTXNObject) {
  OpaqueControlRef* view = platform::TextViewOf(iTXNObject);
  if (!view) return paramErr;
  view->document = view->look.text;
  platform::Invalidate(view->window);
  return noErr;
}

namespace {
TXNOffset gSelection = 0;  // one selection: the installer shows one view at a time
}

OSStatus TXNSetSelection(TXNObject iTXNObject, TXNOffset iStartOffset, TXNOffset) {
  OpaqueControlRef* view = platform::TextViewOf(iTXNObject);
  if (!view) return paramErr;
  // Keeps only the start, and no further than the end of the document. Nothing moves on screen
  // until TXNShowSelection is called.
  gSelection = std::min<TXNOffset>(iStartOffset, static_cast<TXNOffset>(view->document.size()));
  return noErr;
}

void TXNShowSelection(TXNObject iTXNObject, Boolean) {
  OpaqueControlRef* view = platform::TextViewOf(iTXNObject);
  if (!view) return;
  int line = platform::LineOfOffset(*view, gSelection);
  if (line < view->scrolled) platform::ScrollViewTo(*view, line);
  else if (line >= view->scrolled + platform::VisibleLines(*view))
    platform::ScrollViewTo(*view, line - platform::VisibleLines(*view) + 1);
}

OSStatus HITextViewSetBackgroundColor(HIViewRef inTextView, CGColorRef inColor) {
  if (!platform::IsLiveControl(inTextView) || inTextView->look.kind != ControlKind::TextView) return paramErr;
  const CGFloat* components = CGColorGetComponents(inColor);
  if (!components) return paramErr;
  // Copies four components, so the colour must have that many. DrawTextView uses the first three.
  std::copy(components, components + 4, inTextView->background);
  inTextView->hasBackground = true;
  platform::Invalidate(inTextView->window);
  return noErr;
}

OSStatus TXNDrawCFStringTextBox(CFStringRef iText, const Rect* ioBox, ATSUStyle, const TXNTextBoxOptionsData*) {
  if (!iText || !ioBox) return paramErr;
  char text[1024];
  // The text with its terminator must fit the buffer, so more than 1023 bytes of UTF-8 gives
  // paramErr and draws nothing.
  if (!CFStringGetCString(iText, text, sizeof text, kCFStringEncodingUTF8)) return paramErr;
  CGrafPtr port = nullptr;
  GetPort(&port);
  if (!port) return paramErr;
  platform::TextLook look;
  look.size = 12;
  look.colour = port->foreColor;
  // The first line is drawn even when the box is lower than the text.
  Rect box = *ioBox;
  // Changes only the local copy, so the caller's rectangle keeps its size.
  box.bottom = static_cast<short>(std::max<int>(box.bottom, box.top + platform::StyledLineHeight(look)));
  platform::DrawStyledBox(text, look, platform::TextAlignment::Left, box);
  return noErr;
}
