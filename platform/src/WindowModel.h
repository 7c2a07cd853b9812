// The inside of the window layer: event targets and their handlers,
// windows, controls and tracking areas, and nib descriptions, shared by
// CarbonEvents.cpp, MacWindows.cpp, Controls.cpp and Nib.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/CarbonEvents.h"
#include "platform/Controls.h"
#include "platform/MacWindows.h"
#include "platform/Text.h"

struct OpaqueEventHandlerRef {
  EventHandlerUPP handler = nullptr;
  void* userData = nullptr;
  std::vector<EventTypeSpec> types;
  OpaqueEventTargetRef* target = nullptr;
  bool removed = false;

  bool Handles(UInt32 eventClass, UInt32 eventKind) const {
    for (const EventTypeSpec& type : types)
      if (type.eventClass == eventClass && type.eventKind == eventKind) return true;
    return false;
  }
};

struct OpaqueEventTargetRef {
  // In installation order; a dispatch calls the newest first.
  std::vector<std::shared_ptr<OpaqueEventHandlerRef>> handlers;
  // What the target itself does with an event no handler took (noErr when
  // it acted), and where an event goes next.
  OSStatus (*standard)(OpaqueEventTargetRef* target, EventRef event) = nullptr;
  OpaqueEventTargetRef* parent = nullptr;
  OpaqueWindowPtr* window = nullptr;    // the window of a window or control target
  OpaqueControlRef* control = nullptr;  // the control of a control target

  // Handlers end with their target.
  void RemoveAllHandlers();
  ~OpaqueEventTargetRef() { RemoveAllHandlers(); }
};

struct OpaqueHIViewTrackingAreaRef {
  OpaqueControlRef* view = nullptr;
  HIViewTrackingAreaID id = 0;
  bool inside = false;  // the pointer was inside at the last move
};

namespace platform {

// The kinds of control a window description can hold. The kinds after
// UserPane are drawn and tracked by ControlKinds.cpp.
enum class ControlKind { PushButton, StaticText, UserPane, RadioButton, ScrollBar, ProgressBar, TextView, Separator,
                         GroupBox };

// A control as a window description gives it.
struct ControlDescription {
  ControlKind kind = ControlKind::UserPane;
  ControlID id{0, 0};
  Rect frame{0, 0, 0, 0};
  std::string text;  // a push button's title, a static text's text
  ThemeFont font = ThemeFont::System;
  TextAlignment alignment = TextAlignment::Left;
  RGBColor colour{0, 0, 0};
  bool isDefault = false;
  bool isCancel = false;
  bool hidden = false;
  bool disabled = false;
  // The control it lies in (listed before it); its frame is then relative
  // to that control.
  bool hasParent = false;
  ControlID parent{0, 0};
  SInt32 value = 0, minimum = 0, maximum = 0;
};

// A menu bar: menus of items, each item sending its command.
struct MenuItemDescription {
  std::string title;
  UInt32 command = 0;
};
struct MenuDescription {
  std::string title;
  std::vector<MenuItemDescription> items;
};
struct MenuBarDescription {
  std::string name;
  std::vector<MenuDescription> menus;
};

struct WindowDescription {
  std::string name;
  std::string title;
  std::string windowClass = "document";
  int width = 0, height = 0;
  int x = 80, y = 60;  // where the content sits on the (imagined) screen
  RGBColor background{0xECEC, 0xECEC, 0xECEC};
  std::vector<ControlDescription> controls;
};

// Reads a window description file; false with "file:line: reason".
bool ReadNibFile(const std::string& path, std::vector<WindowDescription>& windows, std::string& error,
                 std::vector<MenuBarDescription>* menuBars = nullptr);

}  // namespace platform

struct OpaqueIBNibRef {
  std::vector<platform::WindowDescription> windows;
  std::vector<platform::MenuBarDescription> menuBars;
};

typedef void (*ControlActionProcPtr)(ControlRef theControl, ControlPartCode partCode);

// A static text's own font, size, face and colour (SetControlFontStyle).
struct ControlTextStyle {
  bool used = false;
  float size = 0;        // 0: the theme font's
  int face = 0;          // QuickDraw face bits: 1 bold, 4 underline, 16 shadow, 32 condensed
  bool hasColour = false;
  RGBColor colour{0, 0, 0};
};

struct OpaqueControlRef {
  OpaqueEventTargetRef target;
  OpaqueWindowPtr* window = nullptr;
  platform::ControlDescription look;  // kind, id, text and look; frame is the description's
  Rect bounds{0, 0, 0, 0};
  bool visible = true;
  bool enabled = true;
  ControlPartCode hilite = kControlNoPart;
  std::vector<std::unique_ptr<OpaqueHIViewTrackingAreaRef>> trackingAreas;
  // bounds are in the window's content; the parent's frame holds the
  // control's own (GetControlBounds is relative to it).
  OpaqueControlRef* parent = nullptr;
  SInt32 value = 0, minimum = 0, maximum = 0, viewSize = 0;
  ControlActionProcPtr action = nullptr;
  ControlTextStyle style;
  // A text view's document and where it is scrolled to, its background.
  std::string document;
  int scrolled = 0;
  bool hasBackground = false;
  float background[4] = {1, 1, 1, 1};
  // A scroll bar's thumb while it is dragged: where the pointer took it.
  int dragFrom = -1;
  SInt32 dragValue = 0;
};

struct OpaqueWindowPtr : std::enable_shared_from_this<OpaqueWindowPtr> {
  OpaqueEventTargetRef target;
  std::string title;
  std::string windowClass;
  Rect content{0, 0, 0, 0};  // on the screen
  CGrafPtr port = nullptr;
  RGBColor background{0xECEC, 0xECEC, 0xECEC};
  std::vector<std::unique_ptr<OpaqueControlRef>> controls;  // from back to front
  bool visible = false;
  bool disposed = false;
  bool needsDraw = true;
  // A click being tracked: the control and part it went down on.
  OpaqueControlRef* tracked = nullptr;
  ControlPartCode trackedPart = kControlNoPart;
  short pointerH = -32768, pointerV = -32768;  // content coordinates
  ~OpaqueWindowPtr();
};

namespace platform {

// The window behind a reference while it exists (not disposed of), kept
// alive by the pointer returned; null for anything else.
std::shared_ptr<OpaqueWindowPtr> LiveWindow(WindowRef window);
bool IsLiveControl(ControlRef control);

// The standard behaviour of windows and controls.
OSStatus StandardWindowBehaviour(OpaqueEventTargetRef* target, EventRef event);
OSStatus StandardControlBehaviour(OpaqueEventTargetRef* target, EventRef event);

// A window made from its description, hidden; null without memory.
WindowRef MakeWindow(const WindowDescription& description);
// The visible windows, the front one last.
std::vector<WindowRef> VisibleWindows();

// A control made from its description, owned by window.
std::unique_ptr<OpaqueControlRef> MakeControl(OpaqueWindowPtr* window, const ControlDescription& description);
// The frontmost visible control at (h, v) of the content, or null.
OpaqueControlRef* ControlAt(OpaqueWindowPtr& window, short h, short v);
// Sends kEventControlHitTest for (h, v) and returns the part it reports.
ControlPartCode HitTestControl(OpaqueControlRef& control, short h, short v);
// A control event with the control as its direct object (the caller
// releases it).
EventRef MakeControlEvent(OpaqueControlRef& control, UInt32 kind);
// Sends a control event with the control as its direct object and part.
OSStatus SendControlEvent(OpaqueControlRef& control, UInt32 kind, ControlPartCode part);
// Tells the tracking areas of the window's controls where the pointer is.
void UpdateTrackingAreas(OpaqueWindowPtr& window, short h, short v);
// Marks the window for a redraw.
void Invalidate(OpaqueWindowPtr* window);

// A control and all its containers are visible.
bool Shown(const OpaqueControlRef& control);
// Drawing, parts and tracking of the kinds after UserPane (ControlKinds.cpp).
void DrawControlKind(OpaqueControlRef& control);
ControlPartCode ControlKindPart(const OpaqueControlRef& control, short h, short v);
// A click on a part of a scroll bar or a text view's bar, tracked as the
// kind tracks it; false for a kind with the standard tracking.
bool TrackControlKind(OpaqueControlRef& control, ControlPartCode part, short h, short v);
void DragControlKind(OpaqueControlRef& control, short h, short v);
// A wheel turned over the control: lines up (negative) or down.
bool ScrollControlKind(OpaqueControlRef& control, int lines);

// Sends a menu command (kEventCommandProcess) to the window, whence it goes
// on to the application.
bool DeliverCommand(WindowRef window, UInt32 command, std::string& reason);

// The next event for the window of a loop: a queued one without a screen,
// the person's on a live display (target: the window it is for; a modal
// loop's window takes only its own).
enum class EventWait { Event, TimedOut, Exhausted };
EventWait NextEventFor(WindowRef window, bool modal, ScriptedEvent& event, WindowRef& target, int timeoutMs);

// Delivers one queued event to window; false with a reason when it could
// not be delivered.
bool DeliverScriptedEvent(WindowRef window, const ScriptedEvent& event, std::string& reason);
// Sends kEventWindowClose to the window, as a click in its close box.
void CloseWindowByEvent(WindowRef window);

// The next queued event without taking it, null when the queue is empty.
const ScriptedEvent* PeekScriptedEvent();
// The next queued event, false when the queue is empty.
bool NextScriptedEvent(ScriptedEvent& event);
void RecordUndelivered(const ScriptedEvent& event, const std::string& reason);

}  // namespace platform
