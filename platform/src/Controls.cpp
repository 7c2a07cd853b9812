/*
 * Keeps the controls of a window: finds them, moves them, changes their state, draws them and
 * tells them where the pointer is. Drawing, hit testing and tracking travel as events sent to the
 * control's own target, and StandardControlBehaviour, which MakeControl sets as that target's
 * standard handler, gives the default answer. Frames are stored in window coordinates, while
 * GetControlBounds and SetControlBounds speak in coordinates of the direct parent. Most state
 * changes just invalidate the window; HiliteControl draws at once.
 */
#include "platform/Controls.h"

#include <algorithm>

#include "CFObject.h"
#include "QuickDrawPort.h"
#include "WindowModel.h"
#include "platform/Appearance.h"
#include "platform/CoreGraphics.h"

namespace {

// The left and top edges count as inside and the right and bottom edges do not, so two frames that
// share an edge never both claim a point. With left 10 and right 20, h 19 hits and h 20 misses.
bool Contains(const Rect& rect, short h, short v) {
  return h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom;
}

// The part a click on the control hits when no handler says otherwise.
ControlPartCode DefaultPart(const OpaqueControlRef& control, short h, short v) {
  // The caller has already checked that the point lies in the control, so a push button answers
  // with its one part without looking at h and v.
  switch (control.look.kind) {
    case platform::ControlKind::PushButton: return kControlButtonPart;
    case platform::ControlKind::StaticText:
    case platform::ControlKind::UserPane: return kControlNoPart;
    default: return platform::ControlKindPart(control, h, v);
  }
}

const RGBColor kDisabledText{0x9090, 0x9090, 0x9090};

void DrawPushButton(const OpaqueControlRef& control) {
  // Any highlighted part counts as pressed, but the state chosen below tests enabled first, so a
  // disabled button looks inactive even while highlighted.
  bool pressed = control.hilite != kControlNoPart;
  ThemeButtonDrawInfo info{control.enabled ? (pressed ? kThemeStatePressed : kThemeStateActive) : kThemeStateInactive,
                           kThemeButtonOff,
                           control.look.isDefault ? kThemeAdornmentDefault : kThemeAdornmentNone};
  DrawThemeButton(&control.bounds, kThemePushButton, &info, nullptr, nullptr, nullptr, nullptr);
  const platform::Typeface* face = platform::ThemeTypeface(control.look.font);
  // The button's shape is already drawn at this point, so without a typeface it appears with no
  // title.
  if (!face) return;
  float size = platform::ThemeFontSize(control.look.font);
  int width = face->Measure(control.look.text, size);
  // The height of a capital letter, not of the title itself, sets the baseline, so titles with and
  // without descenders sit at the same height.
  int capHeight = face->Render("H", size).capHeight;
  int x = (control.bounds.left + control.bounds.right - width) / 2;
  // Half the capital height below the middle centres the capitals. With top 10, bottom 30 and
  // capHeight 10 the baseline is 25, so they span 15 to 25 with 5 left above and below.
  int baseline = (control.bounds.top + control.bounds.bottom + capHeight) / 2;
  // Default and pressed buttons take white ink. The enabled test keeps a disabled default button
  // on the grey chosen in the next line.
  bool light = control.enabled && (control.look.isDefault || pressed);
  RGBColor ink = !control.enabled ? kDisabledText : light ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0x1818, 0x1818, 0x1818};
  platform::DrawTextLine(control.look.text, control.look.font, static_cast<short>(x), static_cast<short>(baseline), ink,
                         control.bounds);
}

void DrawStaticText(OpaqueControlRef& control) {
  if (control.style.used) {
    platform::DrawControlKind(control);  // a font style of its own
    return;
  }
  platform::DrawTextBox(control.look.text, control.look.font, control.look.alignment,
                        control.enabled ? control.look.colour : kDisabledText, control.bounds);
}

// A control's own look: a user pane draws nothing of its own (its owner's
// handler draws it), over the window's background.
void DrawStandard(OpaqueControlRef& control) {
  switch (control.look.kind) {
    case platform::ControlKind::PushButton: DrawPushButton(control); break;
    case platform::ControlKind::StaticText: DrawStaticText(control); break;
    case platform::ControlKind::UserPane: break;
    default: platform::DrawControlKind(control); break;
  }
}

// Moves a control and everything inside it.
void MoveBy(OpaqueWindowPtr& window, OpaqueControlRef* moved, int dh, int dv) {
  // A pure resize arrives here with both offsets zero and leaves the contents where they are.
  if (dh == 0 && dv == 0) return;
  for (auto& control : window.controls) {
    bool inside = false;
    // Climbs from each control towards its root and stops on meeting the moved one. The climb
    // starts at the control itself, so the moved control shifts too, as do descendants at any
    // depth; all need the same offset because frames are in window coordinates.
    for (OpaqueControlRef* c = control.get(); c && !inside; c = c->parent) inside = c == moved;
    if (!inside) continue;
    control->bounds.left += dh;
    control->bounds.right += dh;
    control->bounds.top += dv;
    control->bounds.bottom += dv;
  }
}

OSStatus SendTrackingEvent(OpaqueControlRef& control, UInt32 kind, OpaqueHIViewTrackingAreaRef* area) {
  EventRef event = platform::MakeControlEvent(control, kind);
  // The parameter's value is the reference itself, so a local variable is needed whose address can
  // be passed.
  HIViewTrackingAreaRef areaRef = area;
  SetEventParameter(event, kEventParamHIViewTrackingArea, typeHIViewTrackingAreaRef, sizeof areaRef, &areaRef);
  OSStatus result = SendEventToEventTarget(event, &control.target);
  ReleaseEvent(event);
  return result;
}

}  // namespace

OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl) {
  // Cleared before the other checks, so the caller reads null after any failure.
  if (outControl) *outControl = nullptr;
  auto window = platform::LiveWindow(inWindow);
  if (!window || !inID || !outControl) return paramErr;
  // If two controls share an ID, the one earlier in the window's list is returned.
  for (auto& control : window->controls)
    if (control->look.id.signature == inID->signature && control->look.id.id == inID->id) {
      *outControl = control.get();
      return noErr;
    }
  return errUnknownControl;
}

OSStatus GetControlID(ControlRef inControl, ControlID* outID) {
  if (!platform::IsLiveControl(inControl) || !outID) return paramErr;
  *outID = inControl->look.id;
  return noErr;
}

EventTargetRef GetControlEventTarget(ControlRef inControl) {
  // The target is a member of the control, so this pointer lasts no longer than the control does.
  return platform::IsLiveControl(inControl) ? &inControl->target : nullptr;
}

WindowRef GetControlOwner(ControlRef inControl) {
  return platform::IsLiveControl(inControl) ? inControl->window : nullptr;
}

// Bounds are relative to the control's container, as a view's frame is.
Rect* GetControlBounds(ControlRef inControl, Rect* outRect) {
  if (!outRect) return outRect;
  *outRect = Rect{0, 0, 0, 0};
  if (!platform::IsLiveControl(inControl)) return outRect;
  *outRect = inControl->bounds;
  // Subtracting the direct parent's corner is enough at any depth, since both frames are in window
  // coordinates. A control from 50 to 90 in a parent whose left is 20 reports 30 to 70.
  if (OpaqueControlRef* parent = inControl->parent) {
    outRect->left -= parent->bounds.left;
    outRect->right -= parent->bounds.left;
    outRect->top -= parent->bounds.top;
    outRect->bottom -= parent->bounds.top;
  }
  return outRect;
}

void SetControlBounds(ControlRef inControl, const Rect* inRect) {
  if (!platform::IsLiveControl(inControl) || !inRect) return;
  short left = inRect->left, top = inRect->top;
  // Turns the parent-relative corner into window coordinates: left 30 in a parent at 20 becomes
  // 50.
  if (OpaqueControlRef* parent = inControl->parent) {
    left += parent->bounds.left;
    top += parent->bounds.top;
  }
  // Must run before the new size is stored, while the old corner is still there to measure the
  // offset from. It carries the contents along and moves this control's own frame; the two lines
  // after it then set right and bottom from the requested size. The contents keep their own sizes.
  MoveBy(*inControl->window, inControl, left - inControl->bounds.left, top - inControl->bounds.top);
  inControl->bounds.right = static_cast<short>(left + (inRect->right - inRect->left));
  inControl->bounds.bottom = static_cast<short>(top + (inRect->bottom - inRect->top));
  platform::Invalidate(inControl->window);
}

void Draw1Control(ControlRef inControl) {
  if (!platform::IsLiveControl(inControl) || !platform::Shown(*inControl)) return;
  auto window = platform::LiveWindow(inControl->window);
  platform::PortScope scope(window->port);
  // A control draws inside its containers, as a view inside its parents.
  Rect saved = window->port->clip;
  Rect& clip = window->port->clip;
  // Starts from the whole port and narrows it by each container in turn, so the clip is the
  // overlap of them all. In a port from 0 to 400, containers spanning 50 to 200 and 0 to 150 leave
  // 50 to 150. The control's own frame is not part of this clip.
  GetPortBounds(window->port, &clip);
  for (const OpaqueControlRef* c = inControl->parent; c; c = c->parent) {
    clip.left = std::max(clip.left, c->bounds.left);
    clip.top = std::max(clip.top, c->bounds.top);
    clip.right = std::min(clip.right, c->bounds.right);
    clip.bottom = std::min(clip.bottom, c->bounds.bottom);
  }
  // The control's handlers get the first chance to draw; DrawStandard runs when the event reaches
  // the standard behaviour.
  platform::SendControlEvent(*inControl, kEventControlDraw, kControlEntireControl);
  if (platform::LiveWindow(inControl->window)) window->port->clip = saved;
}

OSStatus EnableControl(ControlRef inControl) {
  if (!platform::IsLiveControl(inControl)) return paramErr;
  inControl->enabled = true;
  platform::Invalidate(inControl->window);
  return noErr;
}

OSStatus DisableControl(ControlRef inControl) {
  if (!platform::IsLiveControl(inControl)) return paramErr;
  inControl->enabled = false;
  platform::Invalidate(inControl->window);
  return noErr;
}

Boolean IsControlEnabled(ControlRef inControl) { return platform::IsLiveControl(inControl) && inControl->enabled; }

void ShowControl(ControlRef inControl) {
  if (!platform::IsLiveControl(inControl)) return;
  inControl->visible = true;
  platform::Invalidate(inControl->window);
}

void HideControl(ControlRef inControl) {
  if (!platform::IsLiveControl(inControl)) return;
  // Only this control's flag changes. Its contents vanish because Shown looks up the parents, and
  // showing the container again brings back just those whose own flag is still set.
  inControl->visible = false;
  platform::Invalidate(inControl->window);
}

// Reports the control's own flag, so a control in a hidden container still answers true here while
// Shown answers false.
Boolean IsControlVisible(ControlRef inControl) { return platform::IsLiveControl(inControl) && inControl->visible; }

void HiliteControl(ControlRef inControl, ControlPartCode inHiliteState) {
  // An unchanged part returns early, so repeated calls during a press cause no redrawing.
  if (!platform::IsLiveControl(inControl) || inControl->hilite == inHiliteState) return;
  inControl->hilite = inHiliteState;
  Draw1Control(inControl);
}

OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString) {
  if (!platform::IsLiveControl(inControl) || !inString) return paramErr;
  // The text is copied, so the control does not depend on the string object afterwards.
  inControl->look.text = inString->text;
  platform::Invalidate(inControl->window);
  return noErr;
}

OSErr SetControlData(ControlRef inControl, ControlPartCode, ResType inTagName, Size inSize, const void* inData) {
  // Null data is accepted only with size zero.
  if (!platform::IsLiveControl(inControl) || inSize < 0 || (inSize > 0 && !inData)) return paramErr;
  if (inControl->look.kind != platform::ControlKind::StaticText) return errDataNotSupported;
  if (inTagName == kControlStaticTextTextTag) {
    // The data is raw characters whose length comes from inSize, so no terminator is needed and a
    // zero byte would be kept as text.
    inControl->look.text.assign(static_cast<const char*>(inData), static_cast<size_t>(inSize));
  } else if (inTagName == kControlStaticTextCFStringTag && inSize == sizeof(CFStringRef)) {
    // With this tag the data holds a string reference, not characters, so it is read through one
    // more pointer. A size other than that of a reference ends in errDataNotSupported.
    CFStringRef string = *static_cast<const CFStringRef*>(inData);
    if (!string) return paramErr;
    inControl->look.text = string->text;
  } else {
    return errDataNotSupported;
  }
  platform::Invalidate(inControl->window);
  return noErr;
}

OSStatus HIViewNewTrackingArea(HIViewRef inView, HIShapeRef inShape, HIViewTrackingAreaID inID,
                               HIViewTrackingAreaRef* outRef) {
  if (outRef) *outRef = nullptr;
  // Only the whole view is tracked: no caller hands a shape of its own.
  if (!platform::IsLiveControl(inView) || inShape) return paramErr;
  auto area = std::make_unique<OpaqueHIViewTrackingAreaRef>();
  area->view = inView;
  area->id = inID;
  OpaqueWindowPtr* window = inView->window;
  // The starting state comes from the last recorded pointer position. An area made under the
  // pointer therefore starts as inside, gets no entered event, and first hears of the pointer when
  // it leaves.
  area->inside = platform::Shown(*inView) && Contains(inView->bounds, window->pointerH, window->pointerV);
  // The raw pointer is handed out before the move below empties area. The view owns the object.
  if (outRef) *outRef = area.get();
  inView->trackingAreas.push_back(std::move(area));
  return noErr;
}

OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef inTrackingRef) {
  if (!inTrackingRef || !platform::IsLiveControl(inTrackingRef->view)) return paramErr;
  // The view's list owns its areas, so erasing the entry destroys the area and the caller's
  // reference is dead once noErr is returned.
  auto& areas = inTrackingRef->view->trackingAreas;
  for (auto it = areas.begin(); it != areas.end(); ++it)
    if (it->get() == inTrackingRef) {
      areas.erase(it);
      return noErr;
    }
  return paramErr;
}

OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef inTrackingRef, HIViewTrackingAreaID* outID) {
  if (!inTrackingRef || !outID || !platform::IsLiveControl(inTrackingRef->view)) return paramErr;
  *outID = inTrackingRef->id;
  return noErr;
}

namespace platform {

// Builds a control from its description. It neither adds the control to window->controls nor sets
// its parent, so both are left to the caller.
std::unique_ptr<OpaqueControlRef> MakeControl(OpaqueWindowPtr* window, const ControlDescription& description) {
  auto control = std::make_unique<OpaqueControlRef>();
  control->target.window = window;
  // The target points back into the heap object, whose address stays the same when the returned
  // unique_ptr is moved.
  control->target.control = control.get();
  control->target.parent = &window->target;
  control->target.standard = StandardControlBehaviour;
  control->window = window;
  control->look = description;
  control->bounds = description.frame;
  control->visible = !description.hidden;
  control->enabled = !description.disabled;
  control->minimum = description.minimum;
  // Raising the maximum to at least the minimum keeps the range valid for std::clamp, which is
  // undefined for a reversed one. Minimum 10 and maximum 5 become 10 and 10, so the value is 10.
  control->maximum = std::max(description.minimum, description.maximum);
  // A radio button's value is taken as given, without being held to the range.
  control->value = description.kind == ControlKind::RadioButton
                       ? description.value
                       : std::clamp(description.value, control->minimum, control->maximum);
  if (description.kind == ControlKind::TextView) control->document = description.text;
  return control;
}

bool Shown(const OpaqueControlRef& control) {
  for (const OpaqueControlRef* c = &control; c; c = c->parent)
    if (!c->visible) return false;
  return true;
}

// A point hits a control inside its frame and inside every container's: a
// container clips what lies in it.
OpaqueControlRef* ControlAt(OpaqueWindowPtr& window, short h, short v) {
  // Walks the list backwards, so where frames overlap the later control wins, as does a child that
  // comes after its container. Disabled controls are found as well; only visibility and position
  // count.
  for (auto it = window.controls.rbegin(); it != window.controls.rend(); ++it) {
    bool hit = true;
    for (const OpaqueControlRef* c = it->get(); c && hit; c = c->parent) hit = c->visible && Contains(c->bounds, h, v);
    if (hit) return it->get();
  }
  return nullptr;
}

// The caller owns the returned event and must release it after sending.
EventRef MakeControlEvent(OpaqueControlRef& control, UInt32 kind) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassControl, kind, 0, kEventAttributeNone, &event);
  ControlRef ref = &control;
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof ref, &ref);
  return event;
}

OSStatus SendControlEvent(OpaqueControlRef& control, UInt32 kind, ControlPartCode part) {
  EventRef event = MakeControlEvent(control, kind);
  SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
  // Handlers that ask for the modifiers find the parameter present, with no key held.
  UInt32 modifiers = 0;
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  OSStatus result = SendEventToEventTarget(event, &control.target);
  ReleaseEvent(event);
  return result;
}

ControlPartCode HitTestControl(OpaqueControlRef& control, short h, short v) {
  EventRef event = MakeControlEvent(control, kEventControlHitTest);
  // Point holds the vertical coordinate first, hence the swapped order.
  Point where{v, h};
  SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof where, &where);
  SendEventToEventTarget(event, &control.target);
  // The answer comes back inside the event, so it is read before the release. The part stays
  // kControlNoPart if no handler stored one.
  ControlPartCode part = kControlNoPart;
  GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
  ReleaseEvent(event);
  return part;
}

void UpdateTrackingAreas(OpaqueWindowPtr& window, short h, short v) {
  // Stored before any event goes out, so an area that a handler creates starts from the new
  // position.
  window.pointerH = h;
  window.pointerV = v;
  // Keeps the window object in memory while handlers run, even if one closes it; the loops then
  // stop on the disposed flag.
  auto keep = window.shared_from_this();
  // Handlers may add or remove areas and controls: walk by position and
  // look again after every event.
  for (size_t c = 0; c < window.controls.size() && !window.disposed; ++c) {
    OpaqueControlRef* control = window.controls[c].get();
    for (size_t a = 0; a < control->trackingAreas.size() && !window.disposed; ++a) {
      OpaqueHIViewTrackingAreaRef* area = control->trackingAreas[a].get();
      bool inside = Shown(*control) && Contains(control->bounds, h, v);
      if (inside == area->inside) continue;
      // Set before sending, so a handler that causes another update with the same position does
      // not get the same crossing twice.
      area->inside = inside;
      SendTrackingEvent(*control, inside ? kEventControlTrackingAreaEntered : kEventControlTrackingAreaExited, area);
    }
  }
}

OSStatus StandardControlBehaviour(OpaqueEventTargetRef* target, EventRef event) {
  OpaqueControlRef& control = *target->control;
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: DrawStandard(control); return noErr;
    case kEventControlHitTest: {
      Point where{0, 0};
      GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
      // Hidden, disabled or missed controls answer with no part. ControlAt ignores the enabled
      // flag, so this is where a disabled control turns a click away.
      ControlPartCode part = Shown(control) && control.enabled && Contains(control.bounds, where.h, where.v)
                                 ? DefaultPart(control, where.h, where.v)
                                 : static_cast<ControlPartCode>(kControlNoPart);
      // Stored in the event for HitTestControl to read after the send returns.
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
      return noErr;
    }
    case kEventControlTrack: {
      ControlPartCode part = kControlNoPart;
      GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
      Point where{0, 0};
      GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
      // A kind that does its own tracking ends here. For the others the control is remembered in
      // the window and its part highlighted.
      if (TrackControlKind(control, part, where.h, where.v)) return noErr;
      control.window->tracked = &control;
      HiliteControl(&control, part);
      return noErr;
    }
    default: return eventNotHandledErr;
  }
}

std::string ControlText(ControlRef control) { return IsLiveControl(control) ? control->look.text : std::string(); }

int TrackingAreaCount(ControlRef control) {
  return IsLiveControl(control) ? static_cast<int>(control->trackingAreas.size()) : 0;
}

}  // namespace platform

OSStatus HIViewConvertRect(CGRect* ioRect, HIViewRef inSourceView, HIViewRef inDestView) {
  if (!ioRect) return paramErr;
  // Gives a view's corner in window coordinates. A null view stands for the window itself, with
  // its corner at zero; a view that is no longer live makes the conversion fail.
  auto origin = [](HIViewRef view, float& x, float& y) {
    x = y = 0;
    if (!view) return true;
    if (!platform::IsLiveControl(view)) return false;
    x = view->bounds.left;
    y = view->bounds.top;
    return true;
  };
  float sx, sy, dx, dy;
  if (!origin(inSourceView, sx, sy) || !origin(inDestView, dx, dy)) return paramErr;
  // Goes through window coordinates: x 5 in a source at 50 is 55 in the window, and 35 in a
  // destination at 20. The size does not change.
  ioRect->origin.x += sx - dx;
  ioRect->origin.y += sy - dy;
  return noErr;
}
