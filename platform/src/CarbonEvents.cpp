/*
 * Routes events through chains of targets and runs modal loops fed from a queue of scripted
 * events. SendEventToEventTarget copies the matching handlers into a Dispatch, newest first and
 * then from target to parent, and RunFrom walks that list until a step returns something other
 * than eventNotHandledErr. A handler can run the remaining steps itself through
 * CallNextEventHandler. The modal loop takes events from platform::NextEventFor, delivers them to
 * a window and records those that could not be delivered. Handler references, modal loops, queued
 * events and undelivered notes are shared by the whole process, and no lock guards them here.
 */
#include "platform/CarbonEvents.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "WindowModel.h"

// An event starts with one reference, owned by whoever called CreateEvent, and ReleaseEvent
// deletes it when the count reaches zero. The count is a plain int, so retaining and releasing
// belong on one thread.
struct OpaqueEventRef {
  UInt32 eventClass = 0;
  UInt32 eventKind = 0;
  EventTime when = 0;
  int references = 1;
  struct Parameter {
    EventParamType type;
    std::vector<unsigned char> bytes;
  };
  std::map<EventParamName, Parameter> parameters;
};

namespace {

// One step of a dispatch: a handler, or the standard behaviour of a target.
struct Step {
  // Shared ownership keeps a handler's memory valid when it removes itself, or another handler in
  // the list, during the dispatch.
  std::shared_ptr<OpaqueEventHandlerRef> handler;
  OpaqueEventTargetRef* target = nullptr;
};

struct Dispatch {
  std::vector<Step> steps;
  // Windows whose targets the dispatch passes, kept in memory while it runs
  // even when a handler disposes of one.
  std::vector<std::shared_ptr<OpaqueWindowPtr>> keptAlive;
};

}  // namespace

// The handle given to a handler as its call reference. It lives on the stack of RunFrom, so it is
// valid only until that handler returns and must not be stored.
struct OpaqueEventHandlerCallRef {
  Dispatch* dispatch;
  // Index of the step after the handler that holds this reference, where CallNextEventHandler
  // resumes.
  size_t next;
  bool ranRest = false;
};

namespace {

OpaqueEventTargetRef& ApplicationTarget() {
  static OpaqueEventTargetRef target;
  return target;
}

// Every handler reference that exists, so that a stale one is refused. It
// outlives every target, whatever the order of destruction at exit.
std::set<const OpaqueEventHandlerRef*>& LiveHandlers() {
  static auto* handlers = new std::set<const OpaqueEventHandlerRef*>;
  return *handlers;
}

// Checked just before each step runs, because an earlier step may have removed the handler or
// disposed of the window since the list was built.
bool Skipped(const Step& step) {
  OpaqueEventTargetRef* target = step.handler ? step.handler->target : step.target;
  if (step.handler && step.handler->removed) return true;
  return target && target->window && target->window->disposed;
}

// Runs steps from index on. With steps A, B and C, A calling CallNextEventHandler starts a nested
// RunFrom at 1 for B and C, and the outer loop then returns A's own result.
OSStatus RunFrom(Dispatch& dispatch, size_t index, EventRef event) {
  for (size_t i = index; i < dispatch.steps.size(); ++i) {
    const Step& step = dispatch.steps[i];
    if (Skipped(step)) continue;
    OSStatus result;
    if (step.handler) {
      OpaqueEventHandlerCallRef call{&dispatch, i + 1};
      result = step.handler->handler(&call, event, step.handler->userData);
      // The rest has already run inside the handler, so its result is final even when it is
      // eventNotHandledErr. Going on would run the later steps twice.
      if (call.ranRest) return result;
    } else {
      result = step.target->standard(step.target, event);
    }
    if (result != eventNotHandledErr) return result;
  }
  return eventNotHandledErr;
}

struct ModalLoop {
  WindowRef window;
  bool quit = false;
};

// A stack with the innermost loop last; its size is the modal depth.
std::vector<ModalLoop>& ModalLoops() {
  static std::vector<ModalLoop> loops;
  return loops;
}

std::deque<platform::ScriptedEvent>& Queue() {
  static std::deque<platform::ScriptedEvent> queue;
  return queue;
}

std::vector<std::string>& Undelivered() {
  static std::vector<std::string> undelivered;
  return undelivered;
}

}  // namespace

void OpaqueEventTargetRef::RemoveAllHandlers() {
  // The flag comes before the clear because a running dispatch may still share these handlers, and
  // Skipped looks only at the flag.
  for (auto& handler : handlers) {
    handler->removed = true;
    LiveHandlers().erase(handler.get());
  }
  handlers.clear();
}

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine) { return userRoutine; }

void DisposeEventHandlerUPP(EventHandlerUPP) {}

EventTargetRef GetApplicationEventTarget() { return &ApplicationTarget(); }

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef) {
  if (outRef) *outRef = nullptr;
  if (!inTarget || !inHandler || (inNumTypes > 0 && !inList)) return paramErr;
  // A disposed window may still be in memory while a dispatch holds it, so the flag is tested as
  // well as the pointer.
  if (inTarget->window && inTarget->window->disposed) return paramErr;
  auto handler = std::make_shared<OpaqueEventHandlerRef>();
  handler->handler = inHandler;
  handler->userData = inUserData;
  handler->types.assign(inList, inList + inNumTypes);
  handler->target = inTarget;
  // Added at the end; dispatch reads the list backwards, so the latest handler installed is the
  // first asked. A dispatch already under way does not see it, since its steps are fixed.
  inTarget->handlers.push_back(handler);
  LiveHandlers().insert(handler.get());
  if (outRef) *outRef = handler.get();
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef) {
  // The set compares addresses only, so a stale reference is refused without being read.
  if (!inHandlerRef || !LiveHandlers().count(inHandlerRef)) return paramErr;
  LiveHandlers().erase(inHandlerRef);
  inHandlerRef->removed = true;
  auto& handlers = inHandlerRef->target->handlers;
  for (auto it = handlers.begin(); it != handlers.end(); ++it)
    if (it->get() == inHandlerRef) {
      // This may drop the last owner and free the handler, so inHandlerRef is not touched after
      // it.
      handlers.erase(it);
      break;
    }
  return noErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent) {
  if (!inCallRef || !inEvent) return paramErr;
  // Set before the rest runs, and tells the enclosing RunFrom to stop once this handler returns.
  inCallRef->ranRest = true;
  return RunFrom(*inCallRef->dispatch, inCallRef->next, inEvent);
}

OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 inKind, EventTime inWhen, EventAttributes,
                     EventRef* outEvent) {
  if (!outEvent) return paramErr;
  auto* event = new OpaqueEventRef;
  event->eventClass = inClassID;
  event->eventKind = inKind;
  event->when = inWhen;
  *outEvent = event;
  return noErr;
}

EventRef RetainEvent(EventRef inEvent) {
  if (inEvent) ++inEvent->references;
  return inEvent;
}

void ReleaseEvent(EventRef inEvent) {
  if (inEvent && --inEvent->references == 0) delete inEvent;
}

UInt32 GetEventClass(EventRef inEvent) { return inEvent ? inEvent->eventClass : 0; }

UInt32 GetEventKind(EventRef inEvent) { return inEvent ? inEvent->eventKind : 0; }

OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inDataPtr) {
  if (!inEvent || (inSize > 0 && !inDataPtr)) return paramErr;
  // Setting a name again replaces its type and bytes. The data is copied, so the caller's buffer
  // need not outlive the call.
  OpaqueEventRef::Parameter& parameter = inEvent->parameters[inName];
  parameter.type = inType;
  const auto* bytes = static_cast<const unsigned char*>(inDataPtr);
  parameter.bytes.assign(bytes, bytes + inSize);
  return noErr;
}

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData) {
  if (!inEvent) return paramErr;
  auto found = inEvent->parameters.find(inName);
  if (found == inEvent->parameters.end()) return eventParameterNotFoundErr;
  const OpaqueEventRef::Parameter& parameter = found->second;
  // Types must match exactly or be asked for as typeWildCard; no conversion is attempted.
  if (inDesiredType != typeWildCard && inDesiredType != parameter.type) return errAECoercionFail;
  if (outActualType) *outActualType = parameter.type;
  // Reports the full stored size, not the number of bytes copied. A caller can pass a null outData
  // to learn the size first; a buffer that is too small gets the leading bytes and still noErr.
  if (outActualSize) *outActualSize = parameter.bytes.size();
  if (outData) {
    size_t count = std::min<size_t>(inBufferSize, parameter.bytes.size());
    if (count) std::memcpy(outData, parameter.bytes.data(), count);
  }
  return noErr;
}

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget) {
  if (!inEvent || !inTarget) return paramErr;
  Dispatch dispatch;
  for (OpaqueEventTargetRef* target = inTarget; target; target = target->parent) {
    if (target->window) {
      // A disposed window ends the climb, so its parents are not asked either.
      if (target->window->disposed) break;
      dispatch.keptAlive.push_back(target->window->shared_from_this());
    }
    for (auto it = target->handlers.rbegin(); it != target->handlers.rend(); ++it)
      if ((*it)->Handles(inEvent->eventClass, inEvent->eventKind)) dispatch.steps.push_back({*it, nullptr});
    // The standard behaviour comes after the target's own handlers and before its parent, so a
    // handler can override it by returning anything but eventNotHandledErr.
    if (target->standard) dispatch.steps.push_back({nullptr, target});
  }
  // Holds the event for the whole walk, in case a handler releases the caller's reference.
  RetainEvent(inEvent);
  OSStatus result = RunFrom(dispatch, 0, inEvent);
  ReleaseEvent(inEvent);
  return result;
}

OSStatus RunAppModalLoopForWindow(WindowRef inWindow) {
  if (!platform::LiveWindow(inWindow)) return paramErr;
  ModalLoops().push_back({inWindow});
  size_t depth = ModalLoops().size();
  // Looks the entry up by index each time. A nested modal loop pushes onto the same vector, which
  // may move its storage and would leave a kept reference dangling.
  auto quit = [depth] { return ModalLoops()[depth - 1].quit; };
  // The window is checked on each pass because a delivered event can dispose of it without asking
  // the loop to quit.
  while (!quit() && platform::LiveWindow(inWindow)) {
    platform::UpdateWindow(inWindow);
    platform::ScriptedEvent event;
    WindowRef target = inWindow;
    platform::EventWait got = platform::NextEventFor(inWindow, true, event, target, 100);
    if (got == platform::EventWait::Exhausted) {
      // Nobody is there to close it: the window is closed as its close box
      // would close it, and the loop ends either way.
      platform::CloseWindowByEvent(inWindow);
      break;
    }
    // Nothing came in time, so the loop goes round to test the quit flag and update the window
    // again.
    if (got == platform::EventWait::TimedOut) continue;
    std::string reason;
    if (!platform::DeliverScriptedEvent(target, event, reason)) platform::RecordUndelivered(event, reason);
  }
  // Nested loops have returned and popped their own entries by now, so the last entry is this
  // loop's.
  ModalLoops().pop_back();
  return noErr;
}

OSStatus QuitAppModalLoopForWindow(WindowRef inWindow) {
  // Searched from the innermost, so a window with two loops running has the inner one marked. Only
  // the flag is set: the loop ends when control comes back to its test.
  for (auto it = ModalLoops().rbegin(); it != ModalLoops().rend(); ++it)
    if (it->window == inWindow) {
      it->quit = true;
      return noErr;
    }
  return paramErr;
}

namespace platform {

void QueueEvent(ScriptedEvent event) { Queue().push_back(std::move(event)); }

void QueueKeyDown(char character, std::string label) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::KeyDown;
  event.character = character;
  event.label = std::move(label);
  QueueEvent(std::move(event));
}

void QueueControlClick(ControlID control, std::string label) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::ControlClick;
  event.control = control;
  event.label = std::move(label);
  QueueEvent(std::move(event));
}

namespace {
void QueuePointer(ScriptedEvent::Kind kind, short h, short v) {
  ScriptedEvent event;
  event.kind = kind;
  event.h = h;
  event.v = v;
  QueueEvent(std::move(event));
}
}  // namespace

void QueueMouseDown(short h, short v) { QueuePointer(ScriptedEvent::Kind::MouseDown, h, v); }
void QueueMouseUp(short h, short v) { QueuePointer(ScriptedEvent::Kind::MouseUp, h, v); }
void QueueMouseMove(short h, short v) { QueuePointer(ScriptedEvent::Kind::MouseMove, h, v); }

void QueueCall(std::function<void(WindowRef)> call) {
  ScriptedEvent event;
  event.kind = ScriptedEvent::Kind::Call;
  event.call = std::move(call);
  QueueEvent(std::move(event));
}

size_t QueuedEventCount() { return Queue().size(); }

void ClearEventQueue() { Queue().clear(); }

std::vector<std::string> UndeliveredEvents() { return Undelivered(); }

void ClearUndeliveredEvents() { Undelivered().clear(); }

int ModalLoopDepth() { return static_cast<int>(ModalLoops().size()); }

// The pointer refers to the queue's own front event and goes stale once that event is taken or the
// queue is cleared.
const ScriptedEvent* PeekScriptedEvent() { return Queue().empty() ? nullptr : &Queue().front(); }

// Returns false and leaves the caller's event as it was when the queue is empty.
bool NextScriptedEvent(ScriptedEvent& event) {
  if (Queue().empty()) return false;
  event = std::move(Queue().front());
  Queue().pop_front();
  return true;
}

void RecordUndelivered(const ScriptedEvent& event, const std::string& reason) {
  Undelivered().push_back((event.label.empty() ? std::string("an event") : event.label) + ": " + reason);
}

}  // namespace platform
