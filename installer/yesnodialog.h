// The installer's questions: a modal dialog with an icon, the message and
// Yes and No.
#pragma once

#include "PictControl.h"

extern UInt8 _YesNo;
extern WindowRef YesNoDlg;
extern TPictCtr aYNIconLeft;
extern TPictCtr* YNIconLeft;

// 1 yes, 0 no.
int YesNoAlert(const char* message);
OSStatus YesNoDialogEventHandler(EventHandlerCallRef handler, EventRef event, void* window);
EventHandlerUPP doGetYesNoDialogHandlerUPP();
