/*
 * Keeps the windows of the program in memory, each with a port for its pixels and a list of
 * controls, and turns input into Carbon events for them. A window is built from a description by
 * MakeWindow, joins the front-to-back order in ShowWindow and leaves it in HideWindow or
 * DisposeWindow. Input enters through DeliverScriptedEvent, becomes an event sent to a control or
 * window target, and falls to StandardWindowBehaviour when it gets that far. Handlers may dispose
 * of the window they run for, so public calls look references up with LiveWindow, and code that
 * goes on after a handler tests disposed. Drawing is put off: Invalidate sets a mark, and
 * UpdateWindow or an image call acts on it.
 */
#include "platform/MacWindows.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "CFObject.h"
#include "QuickDrawPort.h"
#include "WindowModel.h"
#include "platform/Appearance.h"

namespace {

// The windows that exist. A dispatch running through a window keeps its own
// reference, so that a handler may dispose of the window it runs for.
// Windows left at exit are left alone: their plug-ins may be gone.
std::map<const OpaqueWindowPtr*, std::shared_ptr<OpaqueWindowPtr>>& Windows() {
  // Keyed by address, so a reference can be looked up without reading the memory it points to.
  static auto* windows = new std::map<const OpaqueWindowPtr*, std::shared_ptr<OpaqueWindowPtr>>;
  return *windows;
}

// One observer for all windows, empty until SetWindowCloseObserver sets it. DisposeWindow calls it
// for visible windows.
std::function<void(WindowRef)>& CloseObserver() {
  static std::function<void(WindowRef)> observer;
  return observer;
}

// The text of the last failed read of a window description, kept for LastNibError and cleared by
// the next successful one.
std::string& NibError() {
  static std::string error;
  return error;
}

// A null reference or an object of another kind gives an empty string, so callers need only test
// for empty.
std::string StringOf(CFStringRef string) {
  return string && string->kind == ObjectKind::String ? string->text : std::string();
}

// Erases the whole port with the window's background, then draws the shown controls in list order,
// so later ones lie over earlier ones.
void DrawWindow(OpaqueWindowPtr& window) {
  if (!window.port) return;
  {
    platform::PortScope scope(window.port);
    Rect all;
    GetPortBounds(window.port, &all);
    // The clip is opened to the full port first; one left narrower by earlier drawing would keep
    // parts from being erased.
    window.port->clip = all;
    RGBBackColor(&window.background);
    EraseRect(&all);
  }
  // Cleared before the controls draw, so a handler that invalidates the window while drawing still
  // gets another pass later.
  window.needsDraw = false;
  // Drawing a control can run handlers that dispose of the window. The reference keeps the memory
  // valid, the test of disposed ends the loop, and the index stays usable if controls are added
  // meanwhile.
  auto keep = window.shared_from_this();
  for (size_t i = 0; i < window.controls.size() && !window.disposed; ++i)
    if (platform::Shown(*window.controls[i])) Draw1Control(window.controls[i].get());
}

// The windows on the (imagined) screen, the front one last.
std::vector<const OpaqueWindowPtr*>& Order() {
  // Holds plain pointers without ownership. DisposeWindow takes a window out before its memory can
  // go.
  static auto* order = new std::vector<const OpaqueWindowPtr*>;
  return *order;
}

// Does nothing for a window that is not in the list, so it can be called for hidden ones.
void RemoveFromOrder(const OpaqueWindowPtr* window) {
  auto& order = Order();
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

// Carries the position twice: local to the content, and global with the content's corner added.
// With content at left 100, h 10 gives 110. The button is the primary one, the click count 1 and
// no modifiers are set. The caller releases the event.
EventRef MakeMouseEvent(OpaqueWindowPtr& window, UInt32 kind, short h, short v) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassMouse, kind, 0, kEventAttributeNone, &event);
  HIPoint local{static_cast<float>(h), static_cast<float>(v)};
  HIPoint global{static_cast<float>(window.content.left + h), static_cast<float>(window.content.top + v)};
  SetEventParameter(event, kEventParamMouseLocation, typeHIPoint, sizeof global, &global);
  SetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, sizeof local, &local);
  WindowRef ref = &window;
  SetEventParameter(event, kEventParamWindowRef, typeWindowRef, sizeof ref, &ref);
  EventMouseButton button = kEventMouseButtonPrimary;
  SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
  UInt32 clicks = 1, modifiers = 0;
  SetEventParameter(event, kEventParamClickCount, typeUInt32, sizeof clicks, &clicks);
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  return event;
}

// A mouse event goes to the control under the pointer (then on up to the
// window and the application), or to the window.
void DeliverMouse(OpaqueWindowPtr& window, UInt32 kind, short h, short v) {
  auto keep = window.shared_from_this();
  // While a control is tracked the button is down, so a move counts as a drag, which is what
  // StandardWindowBehaviour follows.
  if (window.tracked && kind == kEventMouseMoved) kind = kEventMouseDragged;
  EventRef event = MakeMouseEvent(window, kind, h, v);
  OpaqueControlRef* control = platform::ControlAt(window, h, v);
  // The target is the control under the pointer even while another one is tracked; the window's
  // standard behaviour looks at window.tracked to find that one.
  SendEventToEventTarget(event, control ? &control->target : &window.target);
  ReleaseEvent(event);
  // Done after the event and not for a window that its handlers disposed of, whose areas no longer
  // matter.
  if (!window.disposed) platform::UpdateTrackingAreas(window, h, v);
}

// The virtual key code of a character, where the keyboard has one of its own.
UInt32 KeyCodeOf(char character) {
  switch (character) {
    case 27: return 53;
    case '\r': return 36;
    case '\t': return 48;
    case ' ': return 49;
    default: return 0;
  }
}

// Keys go to the window's target, not to a control. The character and its key code are both set,
// so a handler may read either.
void DeliverKey(OpaqueWindowPtr& window, char character) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, kEventAttributeNone, &event);
  SetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, 1, &character);
  UInt32 code = KeyCodeOf(character), modifiers = 0;
  SetEventParameter(event, kEventParamKeyCode, typeUInt32, sizeof code, &code);
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  SendEventToEventTarget(event, &window.target);
  ReleaseEvent(event);
}

// A signature of 0 in the wanted id matches any signature, so a control can be named by its number
// alone. If several match, the first in the list wins.
OpaqueControlRef* FindControl(OpaqueWindowPtr& window, const ControlID& id) {
  for (auto& control : window.controls)
    if (control->look.id.id == id.id && (id.signature == 0 || control->look.id.signature == id.signature))
      return control.get();
  return nullptr;
}

// The structure of a window around its content: a border and a title bar.
constexpr int kTitleBarHeight = 22;
// In pixels on each side. Together with the title bar it puts the content 23 below the top of the
// structure and 1 from its left.
constexpr int kBorder = 1;

}  // namespace

// The controls go first, while the port they draw in still exists.
OpaqueWindowPtr::~OpaqueWindowPtr() {
  controls.clear();
  if (port) DisposeGWorld(port);
}

// Finds the named description in the bundle and reads it into a new reference, which the caller
// owns and gives back with DisposeNibReference. On failure the result stays null.
OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName, IBNibRef* outNibRef) {
  if (!outNibRef) return paramErr;
  *outNibRef = nullptr;
  std::string name = StringOf(inNibName);
  if (!inBundle || name.empty()) return paramErr;
  CFStringRef fileName = CFStringCreateWithCString(nullptr, (name + ".nib").c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFBundleCopyResourceURL(inBundle, fileName, nullptr, nullptr);
  CFRelease(fileName);
  // A missing file has its own error code and leaves the stored error text alone; only a failed
  // read sets that text.
  if (!url) return kIBCarbonRuntimeCantFindNibFile;
  std::string path = url->text;
  CFRelease(url);
  auto nib = std::make_unique<OpaqueIBNibRef>();
  std::string error;
  // The reference is held by a unique_ptr until the read succeeds, so the early return frees it.
  if (!platform::ReadNibFile(path, nib->windows, error, &nib->menuBars)) {
    NibError() = error;
    std::fprintf(stderr, "[window description] %s\n", error.c_str());
    return kIBCarbonRuntimeCantReadNibFile;
  }
  NibError().clear();
  *outNibRef = nib.release();
  return noErr;
}

void DisposeNibReference(IBNibRef inNibRef) { delete inNibRef; }

// Looks the window up by name and builds it without showing it; ShowWindow does that. If two
// descriptions share a name, the later one is used, since the loop runs to the end.
OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow) {
  if (!outWindow) return paramErr;
  *outWindow = nullptr;
  if (!inNibRef) return paramErr;
  std::string name = StringOf(inName);
  const platform::WindowDescription* description = nullptr;
  for (const platform::WindowDescription& window : inNibRef->windows)
    if (window.name == name) description = &window;
  if (!description) return kIBCarbonRuntimeCantFindObject;

  WindowRef window = platform::MakeWindow(*description);
  if (!window) return memFullErr;
  *outWindow = window;
  return noErr;
}

namespace platform {

// Builds a window with its port and controls and enters it in the list of windows, but not in the
// order on the screen. Null if the port can't be made; the half-built window is then freed on
// return.
WindowRef MakeWindow(const WindowDescription& windowDescription) {
  const WindowDescription* description = &windowDescription;
  auto window = std::make_shared<OpaqueWindowPtr>();
  window->target.window = window.get();
  // What the window's handlers leave unhandled can go on up to the application.
  window->target.parent = GetApplicationEventTarget();
  window->target.standard = platform::StandardWindowBehaviour;
  window->title = description->title;
  window->windowClass = description->windowClass;
  window->background = description->background;
  // Content is in screen coordinates, while the port's bounds below start at 0, 0. Controls and
  // local mouse positions use the latter.
  window->content = Rect{static_cast<short>(description->y), static_cast<short>(description->x),
                         static_cast<short>(description->y + description->height),
                         static_cast<short>(description->x + description->width)};
  Rect bounds{0, 0, static_cast<short>(description->height), static_cast<short>(description->width)};
  if (NewGWorld(&window->port, 32, &bounds, nullptr, nullptr, 0) != noErr) return nullptr;
  {
    platform::PortScope scope(window->port);
    RGBBackColor(&window->background);
  }
  for (const platform::ControlDescription& control : description->controls) {
    window->controls.push_back(platform::MakeControl(window.get(), control));
    if (!control.hasParent) continue;
    // A frame inside a parent is relative to the parent, listed before it.
    OpaqueControlRef* child = window->controls.back().get();
    for (auto& candidate : window->controls)
      if (candidate.get() != child && candidate->look.id.signature == control.parent.signature &&
          candidate->look.id.id == control.parent.id) {
        // The parent, listed earlier, has already been shifted by its own parent, so one addition
        // gives window coordinates at any depth. A parent at 20 inside one at 10 stands at 30, and
        // a child at 5 inside it ends up at 35. Without a match the frame stays relative to the
        // window.
        child->parent = candidate.get();
        child->bounds.left += candidate->bounds.left;
        child->bounds.right += candidate->bounds.left;
        child->bounds.top += candidate->bounds.top;
        child->bounds.bottom += candidate->bounds.top;
        break;
      }
  }
  // Taken before the move below, which leaves window empty.
  WindowRef made = window.get();
  Windows()[made] = std::move(window);
  return made;
}

// From back to front, the order in which windows are stacked. The result holds plain references,
// which a caller must check again once handlers have run.
std::vector<WindowRef> VisibleWindows() {
  std::vector<WindowRef> windows;
  for (const OpaqueWindowPtr* window : Order())
    if (auto live = LiveWindow(const_cast<OpaqueWindowPtr*>(window))) windows.push_back(live.get());
  return windows;
}

}  // namespace platform

// Puts the window in front and draws it at once, marked or not. A window that is already visible
// keeps its place.
void ShowWindow(WindowRef window) {
  auto live = platform::LiveWindow(window);
  if (!live || live->visible) return;
  live->visible = true;
  RemoveFromOrder(live.get());
  Order().push_back(live.get());
  DrawWindow(*live);
}

// Takes the window off the screen but keeps it alive with its controls and port, so ShowWindow can
// bring it back in front.
void HideWindow(WindowRef window) {
  auto live = platform::LiveWindow(window);
  if (!live) return;
  live->visible = false;
  RemoveFromOrder(live.get());
}

// Searches from the end, where the front window is kept. Null when none is shown.
WindowRef FrontWindow() {
  for (auto it = Order().rbegin(); it != Order().rend(); ++it)
    if (auto live = platform::LiveWindow(const_cast<OpaqueWindowPtr*>(*it))) return live.get();
  return nullptr;
}

Boolean IsWindowVisible(WindowRef window) {
  auto live = platform::LiveWindow(window);
  return live && live->visible;
}

// Ends a window in a fixed order: tell the observer, mark it disposed, drop its handlers, give up
// the list's reference. A second call finds no live window and does nothing.
void DisposeWindow(WindowRef window) {
  auto live = platform::LiveWindow(window);
  if (!live) return;
  if (live->visible && CloseObserver()) {
    // The observer gets to see the window as it last was, so pending drawing is done first. That
    // drawing may dispose of the window, as may the observer, hence the two tests.
    platform::UpdateWindow(window);
    if (live->disposed) return;  // the observer disposed of it
    CloseObserver()(window);
    if (live->disposed) return;
  }
  // From here on LiveWindow no longer finds the window, even where a running dispatch still holds
  // its memory.
  live->disposed = true;
  RemoveFromOrder(live.get());
  // A dispatch may keep the window in memory for a while, so the handlers are removed now rather
  // than left to the destructor.
  live->target.RemoveAllHandlers();
  for (auto& control : live->controls) control->target.RemoveAllHandlers();
  Windows().erase(window);
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow) {
  auto live = platform::LiveWindow(inWindow);
  return live ? &live->target : nullptr;
}

CGrafPtr GetWindowPort(WindowRef window) {
  auto live = platform::LiveWindow(window);
  return live ? live->port : nullptr;
}

// Gives the content for any region code but the structure. Content from top 60 to 360 and left 100
// to 500 has a structure from 37 to 361 and 99 to 501.
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds) {
  auto live = platform::LiveWindow(window);
  if (!live || !globalBounds) return paramErr;
  *globalBounds = live->content;
  if (regionCode == kWindowStructureRgn) {
    globalBounds->left -= kBorder;
    globalBounds->right += kBorder;
    globalBounds->top -= kTitleBarHeight + kBorder;
    globalBounds->bottom += kBorder;
  }
  return noErr;
}

// A null string makes the title empty. The title is not part of the port, so no redraw is asked
// for.
OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inString) {
  auto live = platform::LiveWindow(inWindow);
  if (!live) return paramErr;
  live->title = StringOf(inString);
  return noErr;
}

// The string is new and belongs to the caller, who releases it.
OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outString) {
  auto live = platform::LiveWindow(inWindow);
  if (!live || !outString) return paramErr;
  *outString = CFStringCreateWithCString(nullptr, live->title.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

namespace platform {

// The check behind nearly all calls here: the reference is compared as an address, and a window
// that is gone or being disposed of gives null. The returned pointer shares ownership, so the
// window's memory lasts as long as the caller holds it.
std::shared_ptr<OpaqueWindowPtr> LiveWindow(WindowRef window) {
  auto found = Windows().find(window);
  if (found == Windows().end() || found->second->disposed) return nullptr;
  return found->second;
}

// A stale reference (its window gone) is never read: the live windows are
// searched for it.
bool IsLiveControl(ControlRef control) {
  if (!control) return false;
  for (auto& [key, window] : Windows()) {
    if (window->disposed) continue;
    for (auto& owned : window->controls)
      if (owned.get() == control) return true;
  }
  return false;
}

// Sets the mark and draws nothing, so several changes in a row cost one drawing.
void Invalidate(OpaqueWindowPtr* window) {
  if (window) window->needsDraw = true;
}

// What a window does with events that no handler took. A close disposes of it. A mouse press
// starts tracking a control, drags move or highlight it, and the release decides whether it was
// hit. window.tracked carries this state between calls and trackedPart remembers where the press
// began. DeliverMouse holds a reference, so the window's memory stays valid even if a handler
// disposes of it.
OSStatus StandardWindowBehaviour(OpaqueEventTargetRef* target, EventRef event) {
  OpaqueWindowPtr& window = *target->window;
  UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
  if (eventClass == kEventClassWindow && kind == kEventWindowClose) {
    DisposeWindow(&window);
    return noErr;
  }
  if (eventClass != kEventClassMouse) return eventNotHandledErr;
  HIPoint where{0, 0};
  GetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, nullptr, sizeof where, nullptr, &where);
  auto h = static_cast<short>(where.x), v = static_cast<short>(where.y);
  if (kind == kEventMouseDown) {
    OpaqueControlRef* control = ControlAt(window, h, v);
    if (!control) return eventNotHandledErr;
    ControlPartCode part = HitTestControl(*control, h, v);
    // A press on a part that does not respond ends here as handled, without tracking or hit.
    if (part == kControlNoPart || window.disposed) return noErr;
    // The control's standard tracking follows the button until it is
    // released; a control that tracked the click itself reports its part.
    window.trackedPart = part;
    EventRef track = MakeControlEvent(*control, kEventControlTrack);
    SetEventParameter(track, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
    Point local{v, h};
    SetEventParameter(track, kEventParamMouseLocation, typeQDPoint, sizeof local, &local);
    SendEventToEventTarget(track, &control->target);
    // If window.tracked now names this control, the hit waits for the release. If not, a handler
    // did the tracking itself, and the part it left in the event is sent as the hit straight away.
    bool trackedByStandard = window.tracked == control;
    ControlPartCode result = part;
    GetEventParameter(track, kEventParamControlPart, typeControlPartCode, nullptr, sizeof result, nullptr, &result);
    ReleaseEvent(track);
    if (!trackedByStandard && !window.disposed && result != kControlNoPart)
      SendControlEvent(*control, kEventControlHit, result);
    return noErr;
  }
  // A dragFrom of 0 or more means that something in the control is being dragged. This case and
  // its release come before the general ones, so such a drag ends without a hit.
  if (kind == kEventMouseDragged && window.tracked && window.tracked->dragFrom >= 0) {
    DragControlKind(*window.tracked, h, v);
    return noErr;
  }
  if (kind == kEventMouseUp && window.tracked && window.tracked->dragFrom >= 0) {
    window.tracked->dragFrom = -1;
    window.tracked = nullptr;
    return noErr;
  }
  if (kind == kEventMouseDragged && window.tracked) {
    OpaqueControlRef* control = window.tracked;
    // The highlight goes off when the pointer leaves the control and returns with it, while
    // tracking goes on until the release.
    bool inside = ControlAt(window, h, v) == control;
    HiliteControl(control, inside ? window.trackedPart : static_cast<ControlPartCode>(kControlNoPart));
    return noErr;
  }
  if (kind == kEventMouseUp && window.tracked) {
    OpaqueControlRef* control = window.tracked;
    // Cleared before the hit is sent, so events that arrive while the hit's handler runs are not
    // taken for part of this drag.
    window.tracked = nullptr;
    HiliteControl(control, kControlNoPart);
    // A release outside the control, or on a part that does not respond, counts as a change of
    // mind and sends no hit.
    ControlPartCode part = ControlAt(window, h, v) == control ? HitTestControl(*control, h, v) : static_cast<ControlPartCode>(kControlNoPart);
    if (part != kControlNoPart && !window.disposed) SendControlEvent(*control, kEventControlHit, part);
    return noErr;
  }
  return eventNotHandledErr;
}

// The one entry for input, whether from a script or from the display. Returns false with a reason
// if the event could not be placed; true says that it was delivered, not that a handler did
// something with it.
bool DeliverScriptedEvent(WindowRef ref, const ScriptedEvent& event, std::string& reason) {
  auto window = LiveWindow(ref);
  if (!window) {
    reason = "no window to go to";
    return false;
  }
  switch (event.kind) {
    case ScriptedEvent::Kind::KeyDown:
      DeliverKey(*window, event.character);
      return true;
    case ScriptedEvent::Kind::ControlClick: {
      OpaqueControlRef* control = FindControl(*window, event.control);
      // The message tells the two cases apart: a control that exists but is hidden is reported as
      // no visible control, an unknown one as no control.
      if (!control || !Shown(*control)) {
        reason = "the window \"" + window->title + "\" has no " + (control ? "visible " : "") + "control " +
                 std::to_string(event.control.id);
        return false;
      }
      // Clicks the middle: bounds from 20 to 100 give h 60. The full sequence of move, press and
      // release takes the same path as a real click, and stops if one of the steps disposes of the
      // window.
      auto h = static_cast<short>((control->bounds.left + control->bounds.right) / 2);
      auto v = static_cast<short>((control->bounds.top + control->bounds.bottom) / 2);
      DeliverMouse(*window, kEventMouseMoved, h, v);
      if (!window->disposed) DeliverMouse(*window, kEventMouseDown, h, v);
      if (!window->disposed) DeliverMouse(*window, kEventMouseUp, h, v);
      return true;
    }
    case ScriptedEvent::Kind::MouseDown: DeliverMouse(*window, kEventMouseDown, event.h, event.v); return true;
    case ScriptedEvent::Kind::MouseUp: DeliverMouse(*window, kEventMouseUp, event.h, event.v); return true;
    case ScriptedEvent::Kind::MouseMove: DeliverMouse(*window, kEventMouseMoved, event.h, event.v); return true;
    case ScriptedEvent::Kind::Call:
      // Pending drawing is done first, so the callback finds the port up to date.
      UpdateWindow(ref);
      if (event.call) event.call(ref);
      return true;
    case ScriptedEvent::Kind::Close: CloseWindowByEvent(ref); return true;
    case ScriptedEvent::Kind::Command: return DeliverCommand(ref, event.command, reason);
    case ScriptedEvent::Kind::Scroll: {
      // The pointer is moved there first, so tracking areas are brought up to date before anything
      // scrolls.
      DeliverMouse(*window, kEventMouseMoved, event.h, event.v);
      // The control under the pointer scrolls, or the nearest container
      // that holds a scroll bar (a scrolled area and its bar side by side).
      OpaqueControlRef* control = window->disposed ? nullptr : ControlAt(*window, event.h, event.v);
      // Climbs from the control towards the window and stops at the first one that scrolls. For
      // text beside a scroll bar in one container, the text is tried first, then the container,
      // then the bar among its children.
      for (; control; control = control->parent) {
        if (ScrollControlKind(*control, event.lines)) return true;
        for (auto& child : window->controls)
          if (child->parent == control && child->look.kind == ControlKind::ScrollBar && Shown(*child) &&
              ScrollControlKind(*child, event.lines))
            return true;
      }
      reason = "nothing to scroll there";
      return false;
    }
    case ScriptedEvent::Kind::Answer:
      // An answer is meant for a dialog; one that gets as far as a window has found none, so it is
      // refused.
      reason = "no dialog asks for \"" + event.text + "\"";
      return false;
  }
  return false;
}

// Asks the window to close instead of disposing of it directly, so a handler can step in. If none
// does, StandardWindowBehaviour disposes of it.
void CloseWindowByEvent(WindowRef ref) {
  auto window = LiveWindow(ref);
  if (!window) return;
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, kEventAttributeNone, &event);
  SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof ref, &ref);
  SendEventToEventTarget(event, &window->target);
  ReleaseEvent(event);
}

std::string LastNibError() { return NibError(); }

// Draws only what is both visible and marked. A hidden window keeps its mark, and ShowWindow draws
// it in any case.
void UpdateWindow(WindowRef ref) {
  auto window = LiveWindow(ref);
  if (window && window->visible && window->needsDraw) DrawWindow(*window);
}

// Unlike UpdateWindow this draws a hidden window too, so its content can be looked at before it is
// shown. An empty image if the window is gone.
PngImage WindowContentImage(WindowRef ref) {
  auto window = LiveWindow(ref);
  if (!window) return PngImage();
  if (window->needsDraw) DrawWindow(*window);
  return PortImage(window->port);
}

// Paints border and title bar in a port of its own and copies the content into it. Content of 420
// by 128 gives 422 by 152: 22 for the title bar and 1 for the border on each side. If that port
// can't be made, the content is returned alone.
PngImage WindowImage(WindowRef ref) {
  auto window = LiveWindow(ref);
  if (!window) return PngImage();
  PngImage content = WindowContentImage(ref);
  Rect structure{0, 0, static_cast<short>(content.height + kTitleBarHeight + 2 * kBorder),
                 static_cast<short>(content.width + 2 * kBorder)};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &structure, nullptr, nullptr, 0) != noErr) return content;
  {
    platform::PortScope scope(world);
    RGBColor border{0x6E6E, 0x6E6E, 0x6E6E};
    RGBBackColor(&border);
    // Fills everything with the border colour; after bar and content are laid over it, only the
    // outer line of one pixel shows.
    EraseRect(&structure);
    // The title bar, lit from above, with the title in its middle.
    for (int row = 0; row < kTitleBarHeight; ++row) {
      // Falls evenly from 0xF2 in the first row to 0xCF in row 21. Multiplying by 0x101 widens the
      // 8-bit level to 16 bits, so 0xF2 becomes 0xF2F2.
      auto level = static_cast<unsigned short>((0xF2 - row * (0xF2 - 0xCF) / (kTitleBarHeight - 1)) * 0x101);
      RGBColor shade{level, level, level};
      RGBForeColor(&shade);
      Rect line{static_cast<short>(kBorder + row), kBorder, static_cast<short>(kBorder + row + 1),
                static_cast<short>(structure.right - kBorder)};
      PaintRect(&line);
    }
    Rect bar{kBorder, kBorder, static_cast<short>(kBorder + kTitleBarHeight), static_cast<short>(structure.right - kBorder)};
    const Typeface* face = ThemeTypeface(ThemeFont::System);
    if (face) {
      int width = face->Measure(window->title, ThemeFontSize(ThemeFont::System));
      // In a structure 422 wide a title of 100 starts at 161. A title too long to be centred
      // starts at 9, clear of the left edge.
      auto x = static_cast<short>(std::max(kBorder + 8, (structure.right - width) / 2));
      DrawTextLine(window->title, ThemeFont::System, x, static_cast<short>(kBorder + 15), RGBColor{0x2020, 0x2020, 0x2020},
                   bar);
    }
  }
  // The image is taken before the port that holds its pixels is disposed of.
  PngImage image = PortImage(world);
  DisposeGWorld(world);
  int top = kTitleBarHeight + kBorder;
  // Copies row by row, four bytes per pixel, as the two images differ in width. Content row y goes
  // to row 23 + y, one pixel in from the left.
  for (int y = 0; y < content.height; ++y)
    std::copy_n(&content.samples[static_cast<size_t>(y) * content.width * 4], static_cast<size_t>(content.width) * 4,
                &image.samples[(static_cast<size_t>(top + y) * image.width + kBorder) * 4]);
  return image;
}

// Replaces the observer set before; an empty function turns it off.
void SetWindowCloseObserver(std::function<void(WindowRef)> observer) { CloseObserver() = std::move(observer); }

// Counts hidden windows as well as visible ones.
long LiveWindowCount() { return static_cast<long>(Windows().size()); }

// An empty string stands both for a window that is gone and for one without a title.
std::string WindowTitle(WindowRef ref) {
  auto window = LiveWindow(ref);
  return window ? window->title : std::string();
}

}  // namespace platform
