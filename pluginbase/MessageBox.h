// The plug-ins' message box.
#pragma once

#include "platform/MacTypes.h"

OSStatus DebugAlert(const char* message);
void Char2Str255(const char* text, unsigned char* pstr);
