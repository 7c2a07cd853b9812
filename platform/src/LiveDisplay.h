// The live display's share of the event path: the windows shown on the X
// server and the person's events. Without a display nothing is active.
#pragma once

#include <string>

#include "WindowModel.h"
#include "platform/Navigation.h"

namespace platform::live {

bool Active();
// Shows every visible window as it is now and waits up to timeoutMs for the
// person's next event: EventWait::Event with the event and its window.
EventWait Wait(int timeoutMs, ScriptedEvent& event, WindowRef& window);
// The person picks a folder in a window of the display; false when they
// cancel.
bool ChooseFolder(const NavDialogCreationOptions& options, std::string& path);
// A standard alert as a window of the display, until the person clicks OK.
void Alert(const std::string& title, const std::string& message);

}  // namespace platform::live

namespace platform {
// The size of the display's screen; false without a display.
bool LiveScreenSize(int& width, int& height);
}  // namespace platform
