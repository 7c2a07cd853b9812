/*
 * Runs the About window as a modal dialog and opens web and help pages in the user's default
 * application. ShowAboutDlg finds the bundle, builds the window from its nib, installs the event
 * handler and then blocks in the modal loop until the handler quits it. Button hits become
 * addresses passed to ShowURL, with the version form-encoded for the update page. The window and
 * its controls are kept in globals, so one About window is expected at a time.
 */
#include "About.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "BundlePaths.h"
#include "LowMemory.h"
#include "MessageBox.h"
#include "Utils.h"
#include "platform/Appearance.h"
#include "platform/LaunchServices.h"
#include "platform/MacWindows.h"
#include "platform/Settings.h"

WindowRef AboutDlg = nullptr;
ControlRef TutorialCtr = nullptr;
ControlRef VersionCtr = nullptr;
ControlRef LinkCtr = nullptr;
ControlRef UpdateCtr = nullptr;
TPictCtr aAboutImg;
TPictCtr* AboutImg = &aAboutImg;

namespace {

constexpr OSType kSignature = 'QrLt';
constexpr const char* kVersion = "m1.3";

// Paired with kSignature, these numbers must match the control IDs in the nib, or FindControl
// finds nothing.
enum : SInt32 {
  kCloseButton = 2,
  kPicturePane = 4,
  kTutorialsButton = 7,
  kVersionLabel = 8,
  kHomePageButton = 9,
  kUpdateButton = 10,
};

const EventTypeSpec kAboutEvents[] = {
    {kEventClassWindow, kEventWindowClose},
    {kEventClassControl, kEventControlHit},
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassMouse, kEventMouseMoved},
};

ControlRef FindControl(SInt32 id) {
  ControlID controlID{kSignature, id};
  ControlRef control = nullptr;
  GetControlByID(AboutDlg, &controlID, &control);
  return control;
}

// The loop is quit while the window still exists; without that, ShowAboutDlg would not return from
// RunAppModalLoopForWindow.
void CloseAbout(WindowRef window) {
  QuitAppModalLoopForWindow(window);
  DisposeWindow(window);
}

}  // namespace

const char* HomePageURL() { return GetSetting(platform::kHomePageURL); }
const char* TutorialsPageURL() { return GetSetting(platform::kTutorialsPageURL); }
const char* UpdatePageURL() { return GetSetting(platform::kUpdatePageURL); }

OSStatus ShowAboutDlg() {
  if (!widgetBundle) {
    if (!_COMIDENTIFY[0]) BuildIdentifier();
    CFStringRef identifier = CFStringCreateWithCString(kCFAllocatorDefault, _COMIDENTIFY, CFStringGetSystemEncoding());
    // The lookup follows the Get rule: the bundle is not owned here and is not released, unlike
    // the identifier string.
    widgetBundle = CFBundleGetBundleWithIdentifier(identifier);
    CFRelease(identifier);
    if (!widgetBundle) {
      DebugAlert("Error get Bundle with Identifier");
      return noErr;
    }
  }
  GetPaths();

  IBNibRef nib = nullptr;
  OSStatus err = CreateNibReferenceWithCFBundle(widgetBundle, CFSTR("Quorelite"), &nib);
  if (err != noErr) return err;
  err = CreateWindowFromNib(nib, CFSTR("About"), &AboutDlg);
  // The window does not need the nib reference once built, so it is released before the result is
  // tested and neither path leaks it.
  DisposeNibReference(nib);
  if (err != noErr) return err;  // a nib without the window: nothing to show

  // The window goes in as user data and comes back as the handler's last argument.
  InstallWindowEventHandler(AboutDlg, doGetAboutDialogHandlerUPP(), sizeof kAboutEvents / sizeof kAboutEvents[0],
                            kAboutEvents, AboutDlg, nullptr);
  UpdateCtr = FindControl(kUpdateButton);
  TutorialCtr = FindControl(kTutorialsButton);
  LinkCtr = FindControl(kHomePageButton);
  VersionCtr = FindControl(kVersionLabel);
  SetControlData(VersionCtr, kControlEntireControl, kControlStaticTextTextTag, static_cast<Size>(std::strlen(kVersion)),
                 kVersion);
  for (ControlRef control : {VersionCtr, UpdateCtr, TutorialCtr, LinkCtr}) ShowControl(control);

  AboutImg->Init(kPicturePane, AboutDlg);
  AboutImg->LoadPicts(CFSTR("Quorelite400m"), nullptr, nullptr);

  ShowWindow(AboutDlg);
  SetThemeCursor(kThemeArrowCursor);
  return RunAppModalLoopForWindow(AboutDlg);
}

OSStatus AboutDialogEventHandler(EventHandlerCallRef, EventRef inEvent, void* window) {
  auto dialog = static_cast<WindowRef>(window);
  UInt32 eventClass = GetEventClass(inEvent), eventKind = GetEventKind(inEvent);
  if (eventClass == kEventClassKeyboard && eventKind == kEventRawKeyDown) {
    char key = 0;
    // If the parameter cannot be read, key stays 0 and the event passes on; 27 is Escape.
    GetEventParameter(inEvent, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof key, nullptr, &key);
    if (key != 27) return eventNotHandledErr;
    CloseAbout(dialog);
    return noErr;
  }
  if (eventClass == kEventClassMouse && eventKind == kEventMouseMoved) {
    SetThemeCursor(kThemeArrowCursor);
    return eventNotHandledErr;
  }
  if (eventClass == kEventClassWindow && eventKind == kEventWindowClose) {
    QuitAppModalLoopForWindow(dialog);  // the standard handler then closes it
    return eventNotHandledErr;
  }
  if (eventClass != kEventClassControl || eventKind != kEventControlHit) return eventNotHandledErr;
  ControlRef control = nullptr;
  GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  // Zeroed so that a failed lookup matches no case below.
  ControlID id{0, 0};
  GetControlID(control, &id);
  switch (id.id) {
    case kCloseButton:
      CloseAbout(dialog);
      return noErr;
    case kTutorialsButton:
      ShowURL(TutorialsPageURL());
      break;
    case kHomePageButton:
      ShowURL(HomePageURL());
      break;
    case kUpdateButton: {
      // "m1.3" encodes to "m1%2E3", so the address ends in "?vers=m1%2E3".
      char* version = URLEncode1(kVersion);
      if (!version) break;  // out of memory: no page opened
      // The address in a block of its own size, checked like every other.
      size_t size = std::strlen(UpdatePageURL()) + std::strlen("?vers=") + std::strlen(version) + 1;
      char* address = new (std::nothrow) char[size];
      if (address) {
        std::snprintf(address, size, "%s?vers=%s", UpdatePageURL(), version);
        ShowURL(address);
        delete[] address;
      } else {
        NoteLowMemory();
      }
      delete[] version;
      break;
    }
    default:
      break;
  }
  return eventNotHandledErr;
}

EventHandlerUPP doGetAboutDialogHandlerUPP() {
  // Created on the first call and kept for the process, so reopening the window does not allocate
  // another.
  static EventHandlerUPP upp = NewEventHandlerUPP(AboutDialogEventHandler);
  return upp;
}

// Text that cannot be turned into a string or a URL is ignored silently; both objects are created
// and released here.
void ShowURL(const char* url) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, url, kCFStringEncodingMacRoman);
  if (!text) return;
  CFURLRef address = CFURLCreateWithString(kCFAllocatorDefault, text, nullptr);
  if (address) {
    LSOpenCFURLRef(address, nullptr);
    CFRelease(address);
  }
  CFRelease(text);
}

void ShowHelp(int id) {
  _Logf("ShowHelp START>>>>>>>>");
  char page[kPathSize + 64];
  std::snprintf(page, sizeof page, "file://");
  _Logf("ShowHelp 1");
  std::strncat(page, HelpPath, sizeof page - std::strlen(page) - 1);
  _Logf("ShowHelp 2");
  _Logf("ShowHelp before switch id");
  if (id == 2) {
    std::strncat(page, "quorelitedoc.html#install", sizeof page - std::strlen(page) - 1);
  } else {
    _Logf("ShowHelp strcat MainPage");
    std::strncat(page, "quorelitedoc.html", sizeof page - std::strlen(page) - 1);
  }
  _Logf("ShowHelp before ShowURL");
  ShowURL(page);
  _Logf("ShowHelp after ShowURL");
  _Logf("ShowHelp END<<<<<<<<");
}

char* URLEncode1(const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t length = text ? std::strlen(text) : 0;
  // The worst case is three characters for each byte plus the terminator; null text gives an empty
  // string. "a b." becomes "a+b%2E".
  char* encoded = new (std::nothrow) char[3 * length + 1];
  if (!encoded) {
    NoteLowMemory();
    return nullptr;
  }
  char* out = encoded;
  for (size_t i = 0; i < length; ++i) {
    // The ctype functions need a non-negative value, and the shift below needs the byte unsigned
    // to index kHex.
    auto c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      *out++ = static_cast<char>(c);
    } else if (std::isspace(c)) {
      *out++ = '+';
    } else {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    }
  }
  *out = 0;
  return encoded;
}
