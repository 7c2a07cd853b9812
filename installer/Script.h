// A script of what a person would do with the installer, one action a
// line, queued for the event loops to deliver (QuoreliteSetup --script).
#pragma once

#include <string>
#include <vector>

// Queues the actions of text; false with "line N: reason" (nothing queued)
// when a line is not an action:
//   next | back | yes | no | close | about | quit
//   click ID               a click in the middle of the control ID
//   menu CODE              a menu command, such as abou
//   choose PATH | cancel   the answer of the choose-folder dialog
//   move X Y | down X Y | up X Y | press X Y   the pointer in the window
//   wheel X Y LINES        the wheel turned (negative: up) over (X, Y)
//   key C                  a character (or return, escape, tab, space)
//   snapshot FILE          the front window as a person sees it, as PNG
//   snapshot-content FILE  its content alone
// Blank lines and lines starting with '#' are skipped.
bool QueueScript(const std::string& text, std::string& error);

// Snapshots that could not be written, as "FILE: reason".
std::vector<std::string> SnapshotErrors();
