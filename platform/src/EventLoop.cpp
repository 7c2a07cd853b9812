/*
 * Feeds events from a script queue or a live display to windows and to the application.
 * NextEventFor fetches one event and settles its target, and the two loops pass it on, recording
 * as undelivered what nobody accepts. RunApplicationEventLoop repeats this until a quit is
 * requested or the script runs out, while RunCurrentEventLoop handles at most one event per call
 * and may hold the queue back while tasks are running. The quit flag, the count of task ends
 * already reported and the menu bar are shared by the whole process.
 */
#include "platform/EventLoop.h"

#include <algorithm>
#include <chrono>

#include "CFObject.h"
#include "LiveDisplay.h"
#include "WindowModel.h"
#include "platform/Multiprocessing.h"

namespace {

struct ApplicationLoop {
  bool running = false;
  bool quit = false;
};

ApplicationLoop& Loop() {
  static ApplicationLoop loop;
  return loop;
}

bool gEventsWaitForTasks = true;
// The count of finished tasks that RunCurrentEventLoop last let its caller know about.
long gSeenTaskEnds = 0;

std::vector<platform::MenuBarDescription>& MenuBar() {
  static std::vector<platform::MenuBarDescription> bar;
  return bar;
}

// What the application does with an event no handler took: it quits on
// the command 'quit'.
OSStatus ApplicationBehaviour(OpaqueEventTargetRef*, EventRef event) {
  if (GetEventClass(event) != kEventClassCommand || GetEventKind(event) != kEventCommandProcess)
    return eventNotHandledErr;
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
  if (command.commandID != kHICommandQuit) return eventNotHandledErr;
  QuitApplicationEventLoop();
  return noErr;
}

void InstallApplicationBehaviour() { GetApplicationEventTarget()->standard = ApplicationBehaviour; }

// The window queued events go to: the innermost modal loop's, else the
// front window.
WindowRef EventWindow() { return FrontWindow(); }

}  // namespace

namespace platform {

EventWait NextEventFor(WindowRef window, bool modal, ScriptedEvent& event, WindowRef& target, int timeoutMs) {
  target = window;
  // Without a live display the timeout plays no part: the queue either has an event now or is
  // exhausted.
  if (!live::Active()) return NextScriptedEvent(event) ? EventWait::Event : EventWait::Exhausted;
  // Fixed once for the whole call, so events that a modal window refuses do not prolong the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    WindowRef from = nullptr;
    EventWait got = live::Wait(static_cast<int>(std::max<long long>(0, left.count())), event, from);
    if (got != EventWait::Event) return got;
    // A modal window takes only its own events; commands go to it all the same.
    if (!modal || from == window || event.kind == ScriptedEvent::Kind::Command) {
      // Outside a modal loop an event belongs to the window it came from, which need not be the
      // front one. In a modal loop the target stays the modal window.
      if (from && !modal) target = from;
      return EventWait::Event;
    }
    if (std::chrono::steady_clock::now() >= deadline) return EventWait::TimedOut;
  }
}

bool DeliverCommand(WindowRef window, UInt32 command, std::string& reason) {
  // Set before sending, so the quit command works even when no loop has been started yet.
  InstallApplicationBehaviour();
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
  HICommand hiCommand{0, command, {nullptr, 0}};
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof hiCommand, &hiCommand);
  EventTargetRef target = window ? GetWindowEventTarget(window) : nullptr;
  OSStatus result = SendEventToEventTarget(event, target ? target : GetApplicationEventTarget());
  ReleaseEvent(event);
  // Any other result counts as delivered, including an error that a handler returned.
  if (result == eventNotHandledErr) {
    reason = "nothing handles the command";
    return false;
  }
  return true;
}

void QueueCommand(UInt32 command, std::string label) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::Command;
  event.command = command;
  event.label = std::move(label);
  QueueEvent(std::move(event));
}

void QueueClose(std::string label) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::Close;
  event.label = std::move(label);
  QueueEvent(std::move(event));
}

void QueueAnswer(const std::string& text, std::string label) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::Answer;
  event.text = text;
  event.label = std::move(label);
  QueueEvent(std::move(event));
}

void QueueScroll(short h, short v, int lines, std::string label) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::Scroll;
  event.h = h;
  event.v = v;
  event.lines = lines;
  event.label = std::move(label);
  QueueEvent(std::move(event));
}

bool TakeQueuedAnswer(std::string& text) {
  // Peeks before taking, so an event of another kind at the head stays queued in its place and the
  // text is left untouched.
  const ScriptedEvent* next = PeekScriptedEvent();
  if (!next || next->kind != ScriptedEvent::Kind::Answer) return false;
  ScriptedEvent event;
  NextScriptedEvent(event);
  text = event.text;
  return true;
}

void SetEventsWaitForTasks(bool wait) { gEventsWaitForTasks = wait; }

std::vector<MenuItemInfo> MenuBarItems() {
  std::vector<MenuItemInfo> items;
  for (const MenuBarDescription& bar : MenuBar())
    for (const MenuDescription& menu : bar.menus)
      for (const MenuItemDescription& item : menu.items) items.push_back({menu.title, item.title, item.command});
  return items;
}

}  // namespace platform

void RunApplicationEventLoop() {
  InstallApplicationBehaviour();
  ApplicationLoop& loop = Loop();
  loop.running = true;
  // Cleared at the start so that a quit from an earlier run does not end this one at once.
  loop.quit = false;
  while (!loop.quit) {
    WindowRef front = EventWindow();
    if (front) platform::UpdateWindow(front);
    platform::ScriptedEvent event;
    WindowRef target = front;
    // The 100 ms limit brings a live loop back regularly to redraw the front window and look at
    // the quit flag; a timeout does nothing else.
    platform::EventWait got = platform::NextEventFor(front, false, event, target, 100);
    if (got == platform::EventWait::Exhausted) {
      // Nobody is left to close it: closed as its close box would.
      if (front) platform::CloseWindowByEvent(front);
      break;
    }
    if (got == platform::EventWait::TimedOut) continue;
    std::string reason;
    // Without a window, a command can still go to the application, while other kinds have nowhere
    // to go and are recorded with that reason.
    bool delivered = target ? platform::DeliverScriptedEvent(target, event, reason)
                            : event.kind == platform::ScriptedEvent::Kind::Command
                                  ? platform::DeliverCommand(nullptr, event.command, reason)
                                  : (reason = "no window to go to", false);
    if (!delivered) platform::RecordUndelivered(event, reason);
  }
  loop.running = false;
}

// Takes effect when the loop next tests the flag, after the event in progress has been handled.
void QuitApplicationEventLoop() { Loop().quit = true; }

OSStatus RunCurrentEventLoop(EventTimeout inTimeout) {
  // Seconds become milliseconds rounded to nearest, so 0.0166 gives 17. Zero or less means not
  // waiting.
  int milliseconds = inTimeout <= 0 ? 0 : static_cast<int>(inTimeout * 1000 + 0.5);
  if (!platform::live::Active() && gEventsWaitForTasks) {
    // Queued events wait for the tasks, and for the caller to see a task's
    // end in its queue before anything else happens.
    if (platform::RunningTaskCount() > 0) {
      // Returns as timed out without touching the queue, whether the tasks ended or the time ran
      // out.
      platform::WaitForNoRunningTask(milliseconds);
      gSeenTaskEnds = platform::TaskEndCount();
      return eventLoopTimedOutErr;
    }
    // A task ended since the last report. This gives the caller one empty round to read its own
    // queue; the next call finds the counts equal and goes on to events.
    if (platform::TaskEndCount() != gSeenTaskEnds) {
      gSeenTaskEnds = platform::TaskEndCount();
      return eventLoopTimedOutErr;
    }
  }
  int depth = platform::ModalLoopDepth();
  WindowRef window = EventWindow();
  platform::ScriptedEvent event;
  WindowRef target = window;
  platform::EventWait got = platform::NextEventFor(window, depth > 0, event, target, milliseconds);
  if (got != platform::EventWait::Event) return eventLoopTimedOutErr;
  std::string reason;
  if (!target || !platform::DeliverScriptedEvent(target, event, reason))
    platform::RecordUndelivered(event, target ? reason : "no window to go to");
  return noErr;
}

OSStatus SetMenuBarFromNib(IBNibRef inNibRef, CFStringRef inName) {
  if (!inNibRef || !inName || inName->kind != ObjectKind::String) return paramErr;
  for (const platform::MenuBarDescription& bar : inNibRef->menuBars)
    if (bar.name == inName->text) {
      MenuBar() = {bar};
      return noErr;
    }
  return kIBCarbonRuntimeCantFindObject;
}

OSStatus RepositionWindow(WindowRef window, WindowRef, WindowPositionMethod method) {
  auto live = platform::LiveWindow(window);
  if (!live || method != kWindowCenterOnMainScreen) return paramErr;
  int screenWidth = 1280, screenHeight = 800;
  platform::LiveScreenSize(screenWidth, screenHeight);
  // The size is taken before the window moves, and right and bottom are rebuilt from it. A window
  // 640 wide on a 1280 screen gets left 320, and one larger than the screen is held at the minimum
  // left and top instead of going negative.
  int width = live->content.right - live->content.left, height = live->content.bottom - live->content.top;
  live->content.left = static_cast<short>(std::max(0, (screenWidth - width) / 2));
  live->content.top = static_cast<short>(std::max(22, (screenHeight - height) / 2));
  live->content.right = static_cast<short>(live->content.left + width);
  live->content.bottom = static_cast<short>(live->content.top + height);
  return noErr;
}
