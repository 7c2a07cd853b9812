// The installer's application shell: its bundle, the main window and its
// controls, the message box.
#pragma once

#include "platform/MacTypes.h"

OSStatus DebugAlert(const char* message);
// NUL-terminated text to a length-prefixed string of at most 255 bytes.
void Char2Str255(const char* text, unsigned char* pstr);
