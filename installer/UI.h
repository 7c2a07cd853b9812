// The installer's application shell and its six panels: the bundle, the
// main window and its controls, the message box, navigation between the
// panels, and the wait for the search's and the copy's tasks.
#pragma once

#include "Engine.h"
#include "platform/ControlDefinitions.h"
#include "platform/CoreGraphics.h"
#include "platform/MacWindows.h"
#include "platform/Multiprocessing.h"

class TPictCtr;

// ---- The application and its main window -----------------------------------

extern CFBundleRef widgetBundle;
extern char FullPath[kPathSize];
extern FSRef _aSourceFolder;
extern FSRef* _SourceFolder;
extern IBNibRef sNibRef;
extern WindowRef MainDlg;
extern ControlID controlID;

extern ControlRef CloseCtr, NextCtr, PrevCtr;
extern ControlRef LIntroCtr, LLicenseCtr, LHDDCtr, LPlaceCtr, LInstallingCtr, LFinishCtr;
extern ControlRef IntroVersCtr, IntroVersLCtr, IntroCopyrightCtr, IntroIntroCtr;
extern ControlRef HDDScrollCtr, HDDSelectedCtr;
extern ControlRef LicenseYesCtr, LicenseNoCtr, LicenseTxtCtr, LicenseTxtVCtr, LicenseBorderCtr;
extern ControlRef FindTextCtr, FindProgressCtr, FindIndicCtr, FindStopCtr, FindPathCtr, FindPathLCtr, FindChangeCtr,
    FindDivCtr, FindHDDLCtr, FindHDDCtr;
extern ControlRef CopyIntroCtr, CopyCurrentCtr, CopyProgressCtr, CopyStopCtr;
extern ControlRef FinishCongCtr, FinishPathLCtr, FinishPathCtr;

extern ControlFontStyleRec ActiveStyle, GrayStyle, PassStyle;
extern TPictCtr aBannerLeft, aIntroPic, aFinishPic;

// Start-up: the bundle, the configuration, the payload, the nib and its
// menu bar, the application's handler, and the main window (HandleNew).
// kApplicationNotOpened after a start-up failure the message box reported.
enum : OSStatus { kApplicationNotOpened = 1 };
OSStatus OpenApplication();
OSStatus HandleNew();
OSStatus AppEventHandler(EventHandlerCallRef handler, EventRef event, void* data);
OSStatus WindowEventHandler(EventHandlerCallRef handler, EventRef event, void* data);
EventHandlerUPP GetWindowEventHandlerUPP();
OSStatus DebugAlert(const char* message);
// NUL-terminated text to a length-prefixed string of at most 255 bytes.
void Char2Str255(const char* text, unsigned char* pstr);

// The static text's text, shown at once.
void SetControlText(ControlRef control, const char* text);

// ---- The panels --------------------------------------------------------------

enum TPanelState : UInt8 {
  kPanelIntro = 1,
  kPanelLicense = 2,
  kPanelVolume = 3,
  kPanelFind = 4,
  kPanelCopy = 5,
  kPanelFinish = 6,
};
extern UInt8 _State;

void ShowCurPannel();
void PressNext();
void PressPrev();
void SetIntroControls(ControlRef pane);
void SetLicenseControls(ControlRef pane);
void SetHDDControls(ControlRef pane);
void SetFindControls(ControlRef pane);
void SetCopyControls(ControlRef pane);
void SetFinishControls(ControlRef pane);
CGColorSpaceRef myGetGenericRGBSpace();
CGColorRef myGetGrayColor();

// ---- The search's and the copy's tasks -------------------------------------

// While a task runs: closing the window (or Quit) stops the task, and the
// installer quits once the task has ended.
extern bool _TaskRunning;
extern bool _QuitWhenTaskEnds;

// Waits for the task's end on its termination queue, letting the window's
// events be handled meanwhile (up to 10 ticks at a time) and showing the
// status texts the task hands over in statusControl. The task's result
// comes back in result; the wait's own error, if any, is returned.
OSStatus WaitForTask(MPQueueID queue, ControlRef statusControl, OSStatus& result);

// Search and copy with their interface (Engine.cpp, CopyProc.cpp).
void FindFolderThreadStart();
void GetPathDialog();
struct NavReplyRecord;
OSErr GetFSRefFromNavReply(const NavReplyRecord* reply, FSRef& ref);
OSErr CopyFile();
OSErr CopyItemTopLevelMP(const FSRef* source, const FSRef* destFolder, void* buffer, UInt32 bufferSize);
