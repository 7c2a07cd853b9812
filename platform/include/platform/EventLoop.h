// The application's event loop, the current event loop, menu commands and
// the menu bar from a window description, and the live display.
//
// Without a screen, RunApplicationEventLoop delivers the queued events to
// the front window until it is quit or the events run out; then it closes
// the front window as its close box would and ends, so nothing waits.
// While a Multiprocessing task runs, RunCurrentEventLoop holds the queued
// events back until the task has ended (and its end is in its queue), so
// that a script meets every task's outcome the same way on every run.
//
// On a live display (StartLiveDisplay) every visible window is a window of
// the X server, drawn from its port, and the person's pointer, keys and
// close box go through the same event path; nothing is queued.
#pragma once

#include <string>
#include <vector>

#include "platform/CarbonEvents.h"
#include "platform/MacWindows.h"

typedef double EventTimeout;
constexpr EventTimeout kEventDurationSecond = 1.0;
constexpr EventTimeout kEventDurationNoWait = 0.0;

enum : UInt32 { kEventCommandProcess = 1 };
enum : OSStatus { eventLoopTimedOutErr = -9875 };
enum : EventParamType { typeHICommand = 'hcmd' };
enum : UInt32 { kHICommandQuit = 'quit', kHICommandAbout = 'abou' };

typedef struct OpaqueMenuRef* MenuRef;
struct HICommand {
  UInt32 attributes;
  UInt32 commandID;
  struct {
    MenuRef menuRef;
    UInt16 menuItemIndex;
  } menu;
};

// Runs until QuitApplicationEventLoop (the standard handler of the
// application quits on the command 'quit').
QUORELITE_PLATFORM_API void RunApplicationEventLoop();
QUORELITE_PLATFORM_API void QuitApplicationEventLoop();
// Handles at most one event, waiting up to inTimeout seconds for it;
// eventLoopTimedOutErr when none came.
QUORELITE_PLATFORM_API OSStatus RunCurrentEventLoop(EventTimeout inTimeout);

// The menu bar named in the window description: its menus send their
// items' commands (kEventCommandProcess) to the front window and on to the
// application.
QUORELITE_PLATFORM_API OSStatus SetMenuBarFromNib(IBNibRef inNibRef, CFStringRef inName);

namespace platform {

QUORELITE_PLATFORM_API void QueueCommand(UInt32 command, std::string label = {});
QUORELITE_PLATFORM_API void QueueClose(std::string label = {});
// An answer for a dialog that is no window: the choose-folder dialog's
// folder, or "" to cancel it.
QUORELITE_PLATFORM_API void QueueAnswer(const std::string& text, std::string label = {});
// The wheel turned lines (negative: up) with the pointer at (h, v).
QUORELITE_PLATFORM_API void QueueScroll(short h, short v, int lines, std::string label = {});
// Takes the next queued event when it is an answer; false (the event left
// queued) otherwise.
QUORELITE_PLATFORM_API bool TakeQueuedAnswer(std::string& text);

// Whether RunCurrentEventLoop holds queued events back while a task runs
// (the default); tests that deliver events during a task turn it off.
QUORELITE_PLATFORM_API void SetEventsWaitForTasks(bool wait);

struct MenuItemInfo {
  std::string menu;
  std::string item;
  UInt32 command;
};
// The items of the menu bar set last, in order.
QUORELITE_PLATFORM_API std::vector<MenuItemInfo> MenuBarItems();

// Opens the X display named by DISPLAY; false with the reason when there is
// none. From then on windows are shown live.
QUORELITE_PLATFORM_API bool StartLiveDisplay(std::string& reason);
QUORELITE_PLATFORM_API bool LiveDisplayActive();
QUORELITE_PLATFORM_API void StopLiveDisplay();

}  // namespace platform
