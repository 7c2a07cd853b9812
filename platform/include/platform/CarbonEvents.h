// Carbon events: event records with typed parameters, event targets (the
// application, each window, each control) with their handlers, and the
// application-modal loops.
//
// An event sent to a target runs that target's handlers, the most recently
// installed first, then the target's standard behaviour, then goes on to
// the next target up: control, window, application. A handler that returns
// eventNotHandledErr lets it go on; any other result ends the dispatch.
//
// Without a screen the events of a modal loop come from a queue that its
// caller (a test, the host's command line) fills beforehand; a loop that
// runs out of events ends as if its window were closed, so nothing waits.
// Everything here belongs to the interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/MacTypes.h"

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueWindowPtr* WindowRef;
typedef struct OpaqueControlRef* ControlRef;
typedef ControlRef HIViewRef;
typedef const struct __CFAllocator* CFAllocatorRef;

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent, void* inUserData);
typedef EventHandlerProcPtr EventHandlerUPP;

typedef UInt32 EventParamName;
typedef UInt32 EventParamType;
typedef double EventTime;
typedef UInt32 EventAttributes;
typedef SInt16 ControlPartCode;

struct EventTypeSpec {
  UInt32 eventClass;
  UInt32 eventKind;
};

struct HIPoint {
  float x;
  float y;
};

struct ControlID {
  OSType signature;
  SInt32 id;
};

// Event classes and kinds.
enum : UInt32 {
  kEventClassMouse = 'mous',
  kEventClassKeyboard = 'keyb',
  kEventClassApplication = 'appl',
  kEventClassWindow = 'wind',
  kEventClassControl = 'cntl',
  kEventClassCommand = 'cmds',
  kEventClassHIObject = 'hiob',
};
enum : UInt32 {
  kEventMouseDown = 1,
  kEventMouseUp = 2,
  kEventMouseMoved = 5,
  kEventMouseDragged = 6,
  kEventMouseEntered = 8,
  kEventMouseExited = 9,
};
enum : UInt32 { kEventRawKeyDown = 1, kEventRawKeyRepeat = 2, kEventRawKeyUp = 3 };
enum : UInt32 { kEventWindowClose = 72, kEventWindowClosed = 75 };
enum : UInt32 {
  kEventControlHit = 1,
  kEventControlHitTest = 3,
  kEventControlDraw = 4,
  kEventControlTrackingAreaEntered = 23,
  kEventControlTrackingAreaExited = 24,
  kEventControlTrack = 51,
};
enum : UInt32 { kEventHIObjectInitialize = 2 };

// Event parameters and their types.
enum : EventParamName {
  kEventParamDirectObject = '----',
  kEventParamControlPart = 'cprt',
  kEventParamMouseLocation = 'mloc',
  kEventParamWindowMouseLocation = 'wmou',
  kEventParamMouseButton = 'mbtn',
  kEventParamClickCount = 'ccnt',
  kEventParamKeyModifiers = 'kmod',
  kEventParamKeyMacCharCodes = 'kchr',
  kEventParamKeyCode = 'kcod',
  kEventParamWindowRef = 'wind',
  kEventParamHIViewTrackingArea = 'ctra',
};
enum : EventParamType {
  typeWildCard = '****',
  typeChar = 'TEXT',
  typeUInt32 = 'magn',
  typeSInt16 = 'shor',
  typeControlRef = 'ctrl',
  typeWindowRef = 'wind',
  typeControlPartCode = 'cprt',
  typeQDPoint = 'QDpt',
  typeHIPoint = 'hipt',
  typeMouseButton = 'mbtn',
  typeHIViewTrackingAreaRef = 'ctra',
};
typedef UInt16 EventMouseButton;
enum : EventMouseButton { kEventMouseButtonPrimary = 1 };

// Control parts an event or a hit test names.
enum : ControlPartCode {
  kControlNoPart = 0,
  kControlEntireControl = 0,
  kControlButtonPart = 10,
  kControlStructureMetaPart = -1,
  kControlContentMetaPart = -2,
};

enum : EventAttributes { kEventAttributeNone = 0 };
constexpr EventTime kEventDurationForever = -1.0;

QUORELITE_PLATFORM_API EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine);
QUORELITE_PLATFORM_API void DisposeEventHandlerUPP(EventHandlerUPP userUPP);

QUORELITE_PLATFORM_API EventTargetRef GetApplicationEventTarget();
QUORELITE_PLATFORM_API EventTargetRef GetWindowEventTarget(WindowRef inWindow);
QUORELITE_PLATFORM_API EventTargetRef GetControlEventTarget(ControlRef inControl);

// Handlers live until removed or until their target is disposed of.
// outRef may be null.
QUORELITE_PLATFORM_API OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler,
                                                    ItemCount inNumTypes, const EventTypeSpec* inList,
                                                    void* inUserData, EventHandlerRef* outRef);
QUORELITE_PLATFORM_API OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
inline OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP handler, ItemCount count,
                                          const EventTypeSpec* list, void* userData, EventHandlerRef* outRef) {
  return InstallEventHandler(GetWindowEventTarget(window), handler, count, list, userData, outRef);
}
inline OSStatus InstallControlEventHandler(ControlRef control, EventHandlerUPP handler, ItemCount count,
                                           const EventTypeSpec* list, void* userData, EventHandlerRef* outRef) {
  return InstallEventHandler(GetControlEventTarget(control), handler, count, list, userData, outRef);
}
inline OSStatus InstallApplicationEventHandler(EventHandlerUPP handler, ItemCount count, const EventTypeSpec* list,
                                               void* userData, EventHandlerRef* outRef) {
  return InstallEventHandler(GetApplicationEventTarget(), handler, count, list, userData, outRef);
}

// Runs the rest of the dispatch after the calling handler (the next
// handlers, the standard behaviour, the targets above) and returns its
// result; the dispatch then ends with the calling handler.
QUORELITE_PLATFORM_API OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);

QUORELITE_PLATFORM_API OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClassID, UInt32 inKind,
                                            EventTime inWhen, EventAttributes inAttributes, EventRef* outEvent);
QUORELITE_PLATFORM_API EventRef RetainEvent(EventRef inEvent);
QUORELITE_PLATFORM_API void ReleaseEvent(EventRef inEvent);
QUORELITE_PLATFORM_API UInt32 GetEventClass(EventRef inEvent);
QUORELITE_PLATFORM_API UInt32 GetEventKind(EventRef inEvent);
QUORELITE_PLATFORM_API OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                                                  ByteCount inSize, const void* inDataPtr);
// Copies at most inBufferSize bytes of the parameter. eventParameterNotFoundErr
// when it is absent, errAECoercionFail when it has another type than
// inDesiredType (typeWildCard takes any).
QUORELITE_PLATFORM_API OSStatus GetEventParameter(EventRef inEvent, EventParamName inName,
                                                  EventParamType inDesiredType, EventParamType* outActualType,
                                                  ByteCount inBufferSize, ByteCount* outActualSize,
                                                  void* outData);
QUORELITE_PLATFORM_API OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);

// Application-modal loops. RunAppModalLoopForWindow returns when
// QuitAppModalLoopForWindow is called for the window, when the window is
// disposed of, or (without a screen) when its events run out: the loop then
// closes the window as a click in its close box would (kEventWindowClose).
// Loops nest; events go to the window of the innermost loop.
QUORELITE_PLATFORM_API OSStatus RunAppModalLoopForWindow(WindowRef inWindow);
QUORELITE_PLATFORM_API OSStatus QuitAppModalLoopForWindow(WindowRef inWindow);

namespace platform {

// What a person would do, queued for the modal loops to deliver to the
// window of the innermost loop, in order.
struct ScriptedEvent {
  enum class Kind {
    KeyDown,       // a key: character
    ControlClick,  // a click in the middle of the control found by control (signature 0: any signature)
    MouseDown,     // the button pressed at where (content coordinates)
    MouseUp,       // released at where
    MouseMove,     // the pointer moved to where
    Call,          // call(window): for a caller that looks at the window between events
    Command,       // a menu command: command (kEventCommandProcess to the window, then the application)
    Close,         // a click in the window's close box
    Answer,        // text for a dialog that is no window (the choose-folder dialog): a path, "" to cancel
    Scroll,        // the wheel turned lines (negative: up) with the pointer at where
  };
  Kind kind = Kind::KeyDown;
  char character = 0;
  ControlID control{0, 0};
  short h = 0, v = 0;
  std::function<void(WindowRef)> call;
  std::string label;  // how the caller named it, for reports
  UInt32 command = 0;
  std::string text;
  int lines = 0;
};

QUORELITE_PLATFORM_API void QueueEvent(ScriptedEvent event);
QUORELITE_PLATFORM_API void QueueKeyDown(char character, std::string label = {});
QUORELITE_PLATFORM_API void QueueControlClick(ControlID control, std::string label = {});
QUORELITE_PLATFORM_API void QueueMouseDown(short h, short v);
QUORELITE_PLATFORM_API void QueueMouseUp(short h, short v);
QUORELITE_PLATFORM_API void QueueMouseMove(short h, short v);
QUORELITE_PLATFORM_API void QueueCall(std::function<void(WindowRef)> call);
QUORELITE_PLATFORM_API size_t QueuedEventCount();
QUORELITE_PLATFORM_API void ClearEventQueue();

// Queued events that could not be delivered (no such control, no modal
// window), each as "label: reason", in order.
QUORELITE_PLATFORM_API std::vector<std::string> UndeliveredEvents();
QUORELITE_PLATFORM_API void ClearUndeliveredEvents();

// How many modal loops run right now.
QUORELITE_PLATFORM_API int ModalLoopDepth();

}  // namespace platform
