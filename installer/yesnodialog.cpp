/*
 * Asks a yes-or-no question in a modal window built from the nib and hands the answer back as a
 * number. YesNoAlert fills the window and then blocks in the modal loop, while the event handler
 * writes the answer to _YesNo and ends that loop. The answer travels only through this shared
 * global, so it is read after the loop returns.
 */
#include "yesnodialog.h"

#include <cstring>

#include "UI.h"
#include "platform/EventLoop.h"

UInt8 _YesNo = 0;
WindowRef YesNoDlg = nullptr;
TPictCtr aYNIconLeft;
TPictCtr* YNIconLeft = &aYNIconLeft;

int YesNoAlert(const char* message) {
  if (!widgetBundle) {
    DebugAlert("Error get Bundle with Identifier");
    return 0;
  }
  // Without its window the question counts as no.
  YesNoDlg = nullptr;
  if (CreateWindowFromNib(sNibRef, CFSTR("YesNoDlg"), &YesNoDlg) != noErr || !YesNoDlg) return 0;
  const EventTypeSpec events[] = {
      {kEventClassWindow, kEventWindowClose}, {kEventClassControl, kEventControlHit}, {kEventClassMouse, kEventMouseMoved}};
  InstallWindowEventHandler(YesNoDlg, doGetYesNoDialogHandlerUPP(), 3, events, YesNoDlg, nullptr);
  YNIconLeft->Init(4, YesNoDlg, 0, nullptr);
  YNIconLeft->LoadPicts(CFSTR("QuoreliteMacIcon64"), nullptr, nullptr);
  ControlRef text = nullptr;
  ControlID textID{'inst', 3};
  GetControlByID(YesNoDlg, &textID, &text);
  // The length excludes the terminating NUL, so "Quit?" passes 5 bytes; message must not be null.
  SetControlData(text, kControlEntireControl, kControlStaticTextTextTag, static_cast<Size>(std::strlen(message)),
                 message);
  RepositionWindow(YesNoDlg, MainDlg, kWindowCenterOnMainScreen);
  ShowWindow(YesNoDlg);
  SetThemeCursor(kThemeArrowCursor);
  // Cleared before the loop so that an earlier yes cannot carry over.
  _YesNo = 0;
  RunAppModalLoopForWindow(YesNoDlg);
  // Both ways out in the handler get rid of the window, so only the stale reference is dropped
  // here.
  YesNoDlg = nullptr;
  return _YesNo;
}

OSStatus YesNoDialogEventHandler(EventHandlerCallRef, EventRef event, void* window) {
  auto dialog = static_cast<WindowRef>(window);
  UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
  if (eventClass == kEventClassMouse && kind == kEventMouseMoved) {
    SetThemeCursor(kThemeArrowCursor);
    return eventNotHandledErr;
  }
  if (eventClass == kEventClassWindow && kind == kEventWindowClose) {
    _YesNo = 0;
    QuitAppModalLoopForWindow(dialog);
    return eventNotHandledErr;  // the standard handling closes the window
  }
  if (eventClass == kEventClassControl && kind == kEventControlHit) {
    ControlRef control = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
    ControlID id{0, 0};
    GetControlID(control, &id);
    // Hits on other controls, such as the message text with ID 3, leave the question open.
    if (id.id != 1 && id.id != 2) return eventNotHandledErr;
    _YesNo = id.id == 1 ? 1 : 0;
    QuitAppModalLoopForWindow(dialog);
    DisposeWindow(dialog);
    // Ends the dispatch here, since the window and its controls are disposed of.
    return noErr;
  }
  return eventNotHandledErr;
}

EventHandlerUPP doGetYesNoDialogHandlerUPP() {
  static EventHandlerUPP upp = NewEventHandlerUPP(YesNoDialogEventHandler);
  return upp;
}
