/*
 * Runs the installer's main window as a row of panels, one for each value of _State.
 * OpenApplication finds the bundle, the settings and the payload, then HandleNew builds the window
 * and looks up the controls that the rest of the code uses. Next and Back change _State and call
 * ShowCurPannel, which hides the other panes and calls the current panel's setup. The search and
 * the copy start from their panels' setup; WaitForTask keeps events flowing meanwhile, so the Stop
 * buttons and a window close can set the break flags.
 */
#include "UI.h"

#include <cstdint>
#include <cstring>

#include "CopyProc.h"
#include "GeneratedPict.h"
#include "PictControl.h"
#include "yesnodialog.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/MacTextEditor.h"
#include "platform/MemoryManager.h"
#include "platform/QuickDrawText.h"

// ---- The application and its main window -----------------------------------

CFBundleRef widgetBundle = nullptr;
char FullPath[kPathSize];
FSRef _aSourceFolder;
FSRef* _SourceFolder = nullptr;
IBNibRef sNibRef = nullptr;
WindowRef MainDlg = nullptr;
ControlID controlID = {'inst', 0};

ControlRef CloseCtr, NextCtr, PrevCtr;
ControlRef LIntroCtr, LLicenseCtr, LHDDCtr, LPlaceCtr, LInstallingCtr, LFinishCtr;
ControlRef IntroVersCtr, IntroVersLCtr, IntroCopyrightCtr, IntroIntroCtr;
ControlRef HDDScrollCtr, HDDSelectedCtr;
ControlRef LicenseYesCtr, LicenseNoCtr, LicenseTxtCtr, LicenseTxtVCtr, LicenseBorderCtr;
ControlRef FindTextCtr, FindProgressCtr, FindIndicCtr, FindStopCtr, FindPathCtr, FindPathLCtr, FindChangeCtr, FindDivCtr,
    FindHDDLCtr, FindHDDCtr;
ControlRef CopyIntroCtr, CopyCurrentCtr, CopyProgressCtr, CopyStopCtr;
ControlRef FinishCongCtr, FinishPathLCtr, FinishPathCtr;

ControlFontStyleRec ActiveStyle, GrayStyle, PassStyle;
TPictCtr aBannerLeft, aIntroPic, aFinishPic;

UInt8 _State = kPanelIntro;
// While this is true, closing the window or choosing Quit becomes a request to stop the task.
bool _TaskRunning = false;
bool _QuitWhenTaskEnds = false;

namespace {

// Every panel is this big, at (200, 15) of the window.
constexpr short W = 450;
constexpr short H = 400;
// A Rect lists top, left, bottom, right: 15 to 415 gives the height of 400, and 200 to 650 the
// width of 450.
const Rect kPaneBounds{15, 200, 415, 650};

const char kAbout[] = "The Installer for Quorelite plug-ins bandle for Adobe After Effects and compatible.";
const char kLicenseQuestion[] =
    "To continue installation, your must agree \n\nto the End User License Agreement.\n\n\nPlease click \"Yes\" to "
    "continue or \"No\" to cancel.";

ControlRef Lookup(SInt32 id) {
  // Only the id of the shared controlID changes; the signature stays 'inst'. Each lookup
  // overwrites the id of the one before.
  controlID.id = id;
  ControlRef control = nullptr;
  GetControlByID(MainDlg, &controlID, &control);
  return control;
}

// The pane of each state, and its step label.
ControlRef Pane(int state) {
  // The ids do not follow the order of the states: state 2 has pane 14 and state 3 has pane 13.
  // Slot 0 only fills the place below the first state.
  static const SInt32 kPanes[] = {0, 12, 14, 13, 15, 16, 17};
  return state >= 1 && state <= 6 ? Lookup(kPanes[state]) : nullptr;
}

ControlRef StepLabel(int state) {
  // Built afresh on each call, because HandleNew fills these variables at run time; a static table
  // could keep the nulls from before.
  ControlRef labels[] = {nullptr, LIntroCtr, LLicenseCtr, LHDDCtr, LPlaceCtr, LInstallingCtr, LFinishCtr};
  return state >= 1 && state <= 6 ? labels[state] : nullptr;
}

// A rectangle as the panel layout writes them: left, top, right, bottom.
void Place(ControlRef control, int left, int top, int right, int bottom) {
  Rect rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom), static_cast<short>(right)};
  SetControlBounds(control, &rect);
}

// Moves the control to (left, top), keeping its size.
void PlaceKeepingSize(ControlRef control, int left, int top) {
  Rect rect;
  GetControlBounds(control, &rect);
  // The size comes from the old bounds: a control 80 wide and 20 high placed at (155, 140) ends at
  // (235, 160).
  Place(control, left, top, left + rect.right - rect.left, top + rect.bottom - rect.top);
}

void SizeOf(ControlRef control, int& width, int& height) {
  Rect rect;
  GetControlBounds(control, &rect);
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
}

void SetStepLabels() {
  for (int state = kPanelIntro; state <= kPanelFinish; ++state) {
    // Relies on the states rising in panel order: in the third panel the first two labels get
    // PassStyle, the third ActiveStyle and the later ones GrayStyle.
    const ControlFontStyleRec& style = state == _State ? ActiveStyle : state < _State ? PassStyle : GrayStyle;
    SetControlFontStyle(StepLabel(state), &style);
  }
}

ControlFontStyleRec Style(SInt16 face, unsigned short grey) {
  ControlFontStyleRec style{};
  // The flags tell the control which fields to use. The font is among them and stays 0, the system
  // font, from the initializer.
  style.flags = kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask | kControlUseForeColorMask;
  style.size = 12;
  style.style = face;
  style.foreColor = RGBColor{grey, grey, grey};
  return style;
}

// A close of the window, or Quit, while a task runs: the task is asked to
// stop, and the installer quits once it has ended (its controls stay).
bool StopTaskAndQuitLater() {
  // False tells the caller that nothing is running and that it should quit in the normal way.
  if (!_TaskRunning) return false;
  // Both flags are set, since _TaskRunning does not tell whether the search or the copy is the one
  // running.
  _BreakFinding = -1;
  _BreakCopying = 255;
  _QuitWhenTaskEnds = true;
  return true;
}

}  // namespace

// Makes a Pascal string: a length byte, then the text without a terminator. Null gives an empty
// string and text past 255 bytes is cut, so the target needs up to 256 bytes.
void Char2Str255(const char* text, unsigned char* pstr) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > 255) length = 255;
  pstr[0] = static_cast<unsigned char>(length);
  if (length) std::memcpy(pstr + 1, text, length);
}

OSStatus DebugAlert(const char* message) {
  Str255 title, text;
  Char2Str255("Glimmerforge Installer", title);
  Char2Str255(message, text);
  DialogItemIndex hit;
  return StandardAlert(kAlertNoteAlert, title, text, nullptr, &hit);
}

void SetControlText(ControlRef control, const char* text) {
  // A missing control or text is passed over, so callers need not test either one first.
  if (!control || !text) return;
  SetControlData(control, kControlEntireControl, kControlStaticTextTextTag, static_cast<Size>(std::strlen(text)), text);
}

OSStatus OpenApplication() {
  widgetBundle = CFBundleGetMainBundle();
  if (!widgetBundle) {
    DebugAlert("Error get Bundle with Identifier");
    return kApplicationNotOpened;
  }
  CFURLRef url = CFBundleCopyBundleURL(widgetBundle);
  bool located = url && CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(FullPath), sizeof FullPath);
  if (url) CFRelease(url);
  // snprintf returns the length it needed, so a result not below the buffer's size means the path
  // was cut, and startup stops at the test below.
  if (located)
    located = std::snprintf(ScriptsPath, sizeof ScriptsPath, "%s/Contents/Resources/Scripts/", FullPath) <
              static_cast<int>(sizeof ScriptsPath);
  if (!located) {
    DebugAlert("Error convert bundle to FS Path!");
    return kApplicationNotOpened;
  }
  // Runs after ScriptsPath is filled and before _StoreFolder is used to build the payload's path.
  ParseConfig();

  // The payload: inside the bundle, or none (the copy says so later).
  char source[kPathSize];
  Boolean isDirectory = false;
  if (MakeSourcePath(FullPath, _StoreFolder, source, sizeof source) &&
      FSPathMakeRef(reinterpret_cast<UInt8*>(source), &_aSourceFolder, &isDirectory) == noErr) {
    // The pointer doubles as the flag for a payload: it points at _aSourceFolder when the folder
    // was found and is null otherwise. Startup goes on either way.
    _SourceFolder = &_aSourceFolder;
  } else {
    DebugAlert("No source folder!");
    _SourceFolder = nullptr;
  }

  OSStatus err = CreateNibReferenceWithCFBundle(widgetBundle, CFSTR("main"), &sNibRef);
  if (err == noErr) err = SetMenuBarFromNib(sNibRef, CFSTR("MenuBar"));
  if (err != noErr) return err;
  const EventTypeSpec events[] = {{kEventClassCommand, kEventCommandProcess}, {kEventClassControl, kEventControlHit}};
  // The static reference keeps a second call from installing the handler twice, which would show
  // the About alert more than once.
  static EventHandlerRef installed = nullptr;
  if (!installed)
    InstallApplicationEventHandler(NewEventHandlerUPP(AppEventHandler), 2, events, nullptr, &installed);
  return HandleNew();
}

OSStatus HandleNew() {
  WindowRef window = nullptr;
  OSStatus err = CreateWindowFromNib(sNibRef, CFSTR("MainWindow"), &window);
  if (err != noErr) return err;
  const EventTypeSpec events[] = {{kEventClassCommand, kEventCommandProcess},
                                  {kEventClassControl, kEventControlHit},
                                  {kEventClassWindow, kEventWindowClose}};
  InstallWindowEventHandler(window, GetWindowEventHandlerUPP(), 3, events, window, nullptr);
  // Must be set before the lookups below, because Lookup searches MainDlg.
  MainDlg = window;
  RepositionWindow(MainDlg, nullptr, kWindowCenterOnMainScreen);

  NextCtr = Lookup(10);
  PrevCtr = Lookup(11);
  CloseCtr = Lookup(8);
  // Close stays hidden until the finish panel, where it takes the place of Back and Next.
  HideControl(CloseCtr);

  struct Picture {
    TPictCtr& control;
    SInt32 id;
    int x, y;
    CFStringRef name;
  };
  for (const Picture& picture : {Picture{aBannerLeft, 9, 0, 0, CFSTR("MacInstallerLeft")},
                                 Picture{aIntroPic, 1201, 197, 0, CFSTR("MacInstallerRight")},
                                 Picture{aFinishPic, 1701, 197, 0, CFSTR("MacInstallerRight")}}) {
    picture.control.Init(picture.id, MainDlg, 0, nullptr);
    picture.control.SetPosition(picture.x, picture.y);
    picture.control.LoadPicts(picture.name, nullptr, nullptr);
  }

  LIntroCtr = Lookup(101);
  LLicenseCtr = Lookup(102);
  LHDDCtr = Lookup(103);
  LPlaceCtr = Lookup(104);
  LInstallingCtr = Lookup(105);
  LFinishCtr = Lookup(106);
  IntroVersCtr = Lookup(1202);
  IntroVersLCtr = Lookup(1203);
  IntroCopyrightCtr = Lookup(1204);
  IntroIntroCtr = Lookup(1205);
  HDDScrollCtr = Lookup(1301);
  HDDSelectedCtr = Lookup(1399);
  LicenseYesCtr = Lookup(1401);
  LicenseNoCtr = Lookup(1402);
  LicenseTxtCtr = Lookup(1403);
  LicenseTxtVCtr = Lookup(1404);
  LicenseBorderCtr = Lookup(1405);
  FindTextCtr = Lookup(1501);
  FindProgressCtr = Lookup(1502);
  FindIndicCtr = Lookup(1503);
  FindStopCtr = Lookup(1504);
  FindPathCtr = Lookup(1505);
  FindChangeCtr = Lookup(1506);
  FindDivCtr = Lookup(1507);
  FindHDDLCtr = Lookup(1509);
  FindHDDCtr = Lookup(1510);
  FindPathLCtr = Lookup(1511);
  CopyIntroCtr = Lookup(1601);
  CopyCurrentCtr = Lookup(1602);
  CopyProgressCtr = Lookup(1603);
  CopyStopCtr = Lookup(1604);
  FinishCongCtr = Lookup(1702);
  FinishPathLCtr = Lookup(1703);
  FinishPathCtr = Lookup(1704);

  std::strcpy(_Path, "/");
  // The three styles must be ready before ShowCurPannel, which applies them to the step labels.
  ActiveStyle = Style(bold | underline | shadow, 0);
  GrayStyle = Style(normal, 0x6400);
  PassStyle = Style(bold, 0);
  // The first panel is laid out while the window is still hidden, so the window appears with its
  // controls in place.
  ShowCurPannel();
  ShowWindow(MainDlg);
  return noErr;
}

OSStatus AppEventHandler(EventHandlerCallRef, EventRef event, void*) {
  if (GetEventClass(event) != kEventClassCommand || GetEventKind(event) != kEventCommandProcess)
    return eventNotHandledErr;
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
  if (command.commandID == kHICommandAbout) {
    DebugAlert(kAbout);
    return noErr;
  }
  // With no task running, Quit falls through as not handled, and the standard handler ends the
  // application.
  if (command.commandID == kHICommandQuit && StopTaskAndQuitLater()) return noErr;
  return eventNotHandledErr;
}

OSStatus WindowEventHandler(EventHandlerCallRef, EventRef event, void*) {
  UInt32 eventClass = GetEventClass(event), kind = GetEventKind(event);
  if (eventClass == kEventClassWindow && kind == kEventWindowClose) {
    // The search's and the copy's waits still use the window's controls.
    if (StopTaskAndQuitLater()) return noErr;
    // Ends the event loop but reports the event as not handled, so that the standard close still
    // takes place.
    QuitApplicationEventLoop();
    return eventNotHandledErr;
  }
  if (eventClass != kEventClassControl || kind != kEventControlHit) return eventNotHandledErr;
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  ControlID id{0, 0};
  GetControlID(control, &id);
  // Only the id counts here, not the signature; scripted clicks with signature 0 rely on ids alone
  // as well.
  switch (id.id) {
    case 8: QuitApplicationEventLoop(); break;
    case 10:
      PressNext();
      SetThemeCursor(kThemeArrowCursor);
      break;
    case 11:
      PressPrev();
      SetThemeCursor(kThemeArrowCursor);
      break;
    case 1401:
      // The two buttons are kept exclusive by hand: setting one clears the other, and Next is
      // enabled only for Yes.
      SetControl32BitValue(LicenseYesCtr, 1);
      SetControl32BitValue(LicenseNoCtr, 0);
      EnableControl(NextCtr);
      SetThemeCursor(kThemeArrowCursor);
      break;
    case 1402:
      SetControl32BitValue(LicenseYesCtr, 0);
      SetControl32BitValue(LicenseNoCtr, 1);
      DisableControl(NextCtr);
      SetThemeCursor(kThemeArrowCursor);
      break;
    // Only raises a flag; the search ends when it notices it, not inside this handler.
    case 1504: _BreakFinding = -1; break;
    case 1506: GetPathDialog(); break;
    case 1604: _BreakCopying = 255; break;
    // Any other id may be a volume tile, so CheckHDDPress gets to look at it.
    default: CheckHDDPress(id.id); break;
  }
  // Returned even for hits dealt with above, so later handlers in the chain see them too.
  return eventNotHandledErr;
}

EventHandlerUPP GetWindowEventHandlerUPP() {
  static EventHandlerUPP upp = NewEventHandlerUPP(WindowEventHandler);
  return upp;
}

// ---- The panels --------------------------------------------------------------

CGColorSpaceRef myGetGenericRGBSpace() {
  // Created on the first call and kept for the life of the program. Callers share this reference
  // and must not release it; the same holds for the grey below.
  static CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  return space;
}

CGColorRef myGetGrayColor() {
  static CGColorRef grey = [] {
    const CGFloat components[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    return CGColorCreate(myGetGenericRGBSpace(), components);
  }();
  return grey;
}

void ShowCurPannel() {
  for (int state = kPanelIntro; state <= kPanelFinish; ++state)
    if (state != _State) HideControl(Pane(state));
  ControlRef pane = Pane(_State);
  // The step list first: the search and the copy run inside their panels.
  SetStepLabels();
  if (pane) {
    // Takes the focus away from any control of the panel just hidden, so typed keys do not go to
    // something out of sight.
    ClearKeyboardFocus(MainDlg);
    SetControlBounds(pane, &kPaneBounds);
    ShowControl(pane);
  }
  switch (_State) {
    case kPanelIntro: SetIntroControls(pane); break;
    case kPanelLicense: SetLicenseControls(pane); break;
    case kPanelVolume: SetHDDControls(pane); break;
    case kPanelFind: SetFindControls(pane); break;
    case kPanelCopy: SetCopyControls(pane); break;
    case kPanelFinish: SetFinishControls(pane); break;
    default: break;
  }
  // The finish panel is the end of the row: no way back or on, only Close.
  if (_State == kPanelFinish) {
    HideControl(PrevCtr);
    HideControl(NextCtr);
    ShowControl(CloseCtr);
  }
  SetThemeCursor(kThemeArrowCursor);
}

void PressNext() {
  switch (_State) {
    case kPanelIntro:
      _State = kPanelLicense;
      EnableControl(PrevCtr);
      EnableControl(NextCtr);
      break;
    case kPanelLicense:
      // A "No" returns before ShowCurPannel, so the license panel stays as it was.
      if (!YesNoAlert(kLicenseQuestion)) return;
      _State = kPanelVolume;
      EnableControl(PrevCtr);
      // A negative _HDDSelected means that no volume is chosen yet, and the search cannot do
      // without one.
      if (_HDDSelected >= 0)
        EnableControl(NextCtr);
      else
        DisableControl(NextCtr);
      break;
    case kPanelVolume:
      _State = kPanelFind;
      // Both buttons go off before ShowCurPannel starts the search, since a press during it would
      // change the panel beneath the running task.
      DisableControl(PrevCtr);
      DisableControl(NextCtr);
      break;
    case kPanelFind:
      _State = kPanelCopy;
      DisableControl(PrevCtr);
      DisableControl(NextCtr);
      break;
    default: return;
  }
  ShowCurPannel();
}

void PressPrev() {
  switch (_State) {
    // Back on the first panel stays there and just sets the buttons again.
    case kPanelIntro:
    case kPanelLicense:
      _State = kPanelIntro;
      DisableControl(PrevCtr);
      EnableControl(NextCtr);
      break;
    case kPanelVolume:
      _State = kPanelLicense;
      EnableControl(NextCtr);
      EnableControl(PrevCtr);
      break;
    case kPanelFind:
      _State = kPanelVolume;
      EnableControl(PrevCtr);
      if (_HDDSelected >= 0)
        EnableControl(NextCtr);
      else
        DisableControl(NextCtr);
      break;
    case kPanelCopy:
      // Going back from the copy shows the find panel anew, which starts another search; hence
      // both buttons are off, as on the way forward.
      _State = kPanelFind;
      DisableControl(PrevCtr);
      DisableControl(NextCtr);
      break;
    default: return;
  }
  ShowCurPannel();
}

void SetIntroControls(ControlRef) {
  PlaceKeepingSize(IntroVersLCtr, 155, 140);
  Rect label;
  // Read back after the move, because the version text starts 10 to the right of the label, whose
  // width comes from the nib.
  GetControlBounds(IntroVersLCtr, &label);
  Place(IntroVersCtr, label.right + 10, label.top, W - 20, label.bottom);
  Place(IntroCopyrightCtr, 20, H - 16, W - 220, H);
  Place(IntroIntroCtr, 70, H - 300, W - 210, H - 268);
  SetControlText(IntroVersCtr, _Version);
  SetControlText(IntroCopyrightCtr, _Copyright);
  SetControlText(IntroIntroCtr, _Intro);
}

void SetLicenseControls(ControlRef) {
  Place(LicenseBorderCtr, 10, 30, W - 10, H - 10);
  Place(LicenseTxtCtr, 10, 10, W - 30, H - 45);
  // The choice is not made in this panel: PressNext asks the question in an alert instead.
  HideControl(LicenseYesCtr);
  HideControl(LicenseNoCtr);
  char path[kPathSize];
  // A path that does not fit is emptied, so that a shortened name is not opened by mistake.
  if (std::snprintf(path, sizeof path, "%slicense.txt", ScriptsPath) >= static_cast<int>(sizeof path)) path[0] = 0;
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path, CFStringGetSystemEncoding());
  if (!text) {
    DebugAlert("Cannot create CFString for license file");
    return;
  }
  // A path, whatever it holds (a bundle in a folder with blanks): a
  // file-system URL, not a URL made from the text.
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, false);
  // The URL no longer needs the string, and releasing it here covers the failure return below as
  // well.
  CFRelease(text);
  if (!url) {
    DebugAlert("Cannot convert license file to URL");
    return;
  }
  TXNObject document = HITextViewGetTXNObject(LicenseTxtVCtr);
  // The start and end offsets span the whole document, so on a second visit the text is replaced,
  // not added again.
  TXNReadFromCFURL(document, kTXNStartOffset, kTXNEndOffset, nullptr, url, nullptr);
  CFRelease(url);
  TXNRevert(document);
  // Scrolls to the end and then back, which leaves the insertion point at 0 and the top of the
  // license in view.
  TXNSetSelection(document, kTXNEndOffset, kTXNEndOffset);
  TXNShowSelection(document, false);
  TXNSetSelection(document, 0, 0);
  TXNShowSelection(document, false);
  HITextViewSetBackgroundColor(LicenseTxtVCtr, myGetGrayColor());
}

void SetHDDControls(ControlRef pane) {
  FSRef** volumes = nullptr;
  UInt32 count = 0;
  if (FSGetMountedVolumes(&volumes, &count) != noErr) {
    DebugAlert("Cannot detect volumes");
    return;
  }
  Place(HDDScrollCtr, 10, 32, W - 10, H - 150);
  // The tiles are made on the first visit only. GenPict then takes over the volume handle, which
  // must not be disposed here; on later visits the new handle is of no use and is freed.
  if (!GenPict->tiles) {
    GenPict->volumes = reinterpret_cast<Handle>(volumes);
    GenPict->Init(static_cast<int>(count));
  } else {
    DisposeHandle(reinterpret_cast<Handle>(volumes));  // later visits keep the tiles
  }
  Rect P;
  GetControlBounds(pane, &P);
  // The panel below the grid, at P in the window, inside the pane.
  Rect selected{static_cast<short>(P.bottom - 135), static_cast<short>(P.left + 15), static_cast<short>(P.bottom - 15),
                static_cast<short>(P.right - 15)};
  // Subtracting P turns window coordinates into those of the pane. With the pane at (200, 15) to
  // (650, 415), the panel spans (215, 280) to (635, 400) in the window and (15, 265) to (435, 385)
  // in the pane, 15 below the grid's end at 250.
  Place(HDDSelectedCtr, selected.left - P.left, selected.top - P.top, selected.right - P.left, selected.bottom - P.top);
  aHDDSelected.kind = 7;
  // The control remembers its window, so it is set up once for each main window and not on every
  // visit.
  if (aHDDSelected.window != MainDlg) aHDDSelected.Init(1399, MainDlg, 0, nullptr);
  aHDDSelected.SetEnable(0);
  // Without an earlier choice, the first volume with status 0 is taken: statuses 2, 0, 0 select
  // index 1. If none has it, _HDDSelected stays negative and Next stays disabled.
  if (_HDDSelected < 0) {
    for (int i = 0; i < GenPict->count; ++i)
      if (GenPict->infos[i].status == 0) {
        _HDDSelected = i;
        GenPict->tiles[i].SetState(3);
        break;
      }
  }
  if (_HDDSelected >= 0) {
    aHDDSelected.CopySelected(GenPict->tiles[_HDDSelected], GenPict->infos[_HDDSelected]);
    Draw1Control(HDDSelectedCtr);
    EnableControl(NextCtr);
  }
}

void SetFindControls(ControlRef) {
  int sw, sh, cw, ch;
  SizeOf(FindStopCtr, sw, sh);
  SizeOf(FindChangeCtr, cw, ch);
  Place(FindTextCtr, 20, 50, W - 20, 150);
  // The bar ends 10 before the Stop button, whatever the button's width: with 80, the bar runs
  // from 20 to 340 and the button from 350 to 430.
  Place(FindProgressCtr, 20, 150, W - sw - 30, 175);
  Place(FindStopCtr, W - sw - 20, 150, W - 20, 150 + sh);
  Place(FindIndicCtr, 20, 120, W - 20, 142);
  Place(FindDivCtr, 20, 200, W - 20, 201);
  Place(FindHDDLCtr, 20, 220, 170, 240);
  Place(FindHDDCtr, 25, 240, W - 20, 260);
  Place(FindPathLCtr, 20, 275, W - 20, 295);
  Place(FindChangeCtr, W - cw - 20, 293, W - 20, 293 + ch);
  Place(FindPathCtr, 25, 298, W - cw - 30, H - 10);
  SetControlText(FindPathCtr, _Path);
  // Guards the index into infos below; without a valid volume the panel is laid out but no search
  // starts.
  if (_HDDSelected < 0 || _HDDSelected >= GenPict->count) return;
  // Cleared before each search, so that values from an earlier one do not carry over.
  _NoCS4 = _NoCS3 = _NoCS2 = 0;
  SetControlText(FindHDDCtr, platform::HFSUniStr255ToUtf8(GenPict->infos[_HDDSelected].name).c_str());
  // Comes last, because the search uses the controls placed and filled above.
  FindFolderThreadStart();
}

void SetCopyControls(ControlRef) {
  int sw, sh;
  SizeOf(CopyStopCtr, sw, sh);
  Place(CopyIntroCtr, 20, 50, W - 20, 180);
  Place(CopyProgressCtr, 20, 150, W - sw - 30, 175);
  Place(CopyStopCtr, W - sw - 20, 150, W - 20, 150 + sh);
  Place(CopyCurrentCtr, 20, 130, W - 20, 150);
  SetControlText(CopyIntroCtr, _CopyIntro);
  // The copy starts here, so the layout and the intro text have to be in place first.
  CopyFile();
}

void SetFinishControls(ControlRef) {
  Place(FinishCongCtr, 170, 330, W, 380);
  PlaceKeepingSize(FinishPathLCtr, 15, 360);
  Place(FinishPathCtr, 20, 380, W - 20, H - 5);
  SetControlText(FinishCongCtr, _Congratulation);
  if (_FoundFolder) {
    UInt8 path[kPathSize];
    // Copies the full size of _Path, which therefore must not exceed kPathSize. If the folder
    // gives no path, the text shown is the _Path set earlier.
    if (FSRefMakePath(_FoundFolder, path, sizeof path) == noErr) std::memcpy(_Path, path, sizeof _Path);
    SetControlText(FinishPathCtr, _Path);
  }
}

// ---- The tasks' wait -------------------------------------------------------------

OSStatus WaitForTask(MPQueueID queue, ControlRef statusControl, OSStatus& result) {
  result = noErr;
  for (;;) {
    void* taskResult = nullptr;
    // Polls without blocking: a blocking wait here would freeze the window and its Stop button
    // until the task ended.
    OSStatus err = MPWaitOnQueue(queue, nullptr, nullptr, &taskResult, kDurationImmediate);
    std::string text;
    // Mail is taken before the result is looked at, so a text posted just before the task ended
    // still gets shown.
    if (_TaskMail.TakeText(text)) SetControlText(statusControl, text.c_str());
    if (err == noErr) {
      // The task sends its status as the first pointer-sized word of the queue message. It goes
      // into result, while the return value tells only whether the wait itself worked.
      result = static_cast<OSStatus>(reinterpret_cast<intptr_t>(taskResult));
      return noErr;
    }
    // A timeout just means that the task is still at work; any other error ends the wait, with
    // result left at noErr.
    if (err != kMPTimeoutErr) return err;
    // Lets events through for a sixth of a second between polls. Handlers run inside this call,
    // which is how a Stop click reaches its break flag.
    RunCurrentEventLoop(10.0 / 60.0);
  }
}
