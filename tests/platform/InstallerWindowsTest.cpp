// The window layer's share for the installer: controls inside controls,
// the further kinds (scroll bars, text views, radio buttons, progress bars),
// menu bars and commands, the application and current event loops, clips
// and QuickDraw text, icons, the choose-folder dialog, and the main bundle.
#include <gtest/gtest.h>

#include <fstream>

#include "WindowFixture.h"
#include "platform/ControlDefinitions.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/IconServices.h"
#include "platform/MacTextEditor.h"
#include "platform/Multiprocessing.h"
#include "platform/Navigation.h"
#include "platform/QuickDrawText.h"
#include "platform/Text.h"

namespace fs = std::filesystem;
using windowtest::Control;
using windowtest::OpenWindow;

namespace {

// Describes the window and menu bar the tests run against; the fixture writes it into a bundle and
// opens "Main" from it anew for each test. The tests then queue clicks, keys, commands and calls,
// run an event loop that works through the queue, and look at what handlers recorded or what was
// drawn. Frames are left, top, width and height, relative to the parent if one is named, so test 2
// at 10 10 inside test 1 at 100 50 starts at 110, 60 in the window. Many expected coordinates are
// worked out from these numbers, so moving a control here means changing them too.
const char kNib[] = R"(nib 1
menubar MenuBar
  menu "App"
    item "About" abou
    item "Quit" quit
end
window Main
  title "Main"
  size 300 240
  control user-pane test 1
    frame 100 50 150 120
  control push-button test 2
    parent test 1
    frame 10 10 60 24
    title "Inner"
  control scroll-bar test 3
    parent test 1
    frame 135 0 15 120
    maximum 100
  control group-box
    frame 5 175 210 60
  control text-view test 4
    frame 10 180 200 50
    text "first"
  control radio-button test 5
    frame 220 180 70 18
    title "Yes"
    value 1
  control progress-bar test 6
    frame 220 210 70 12
  control separator
    frame 10 172 280 1
end
)";

class InstallerWindows : public ::testing::Test {
 protected:
  // The event queue, the undelivered events and the recorded alerts are shared by the whole
  // process, so leftovers of an earlier test are dropped before the window opens. The nib has to
  // be in the bundle before OpenWindow looks for it.
  void SetUp() override {
    bundle_ = windowtest::MakeBundle("installer-windows");
    windowtest::WriteNib(bundle_, kNib);
    platform::ClearEventQueue();
    platform::ClearUndeliveredEvents();
    platform::SetAlertEcho(false);
    platform::ClearRecordedAlerts();
    window_ = OpenWindow("Main");
    ASSERT_NE(nullptr, window_);
    ShowWindow(window_);
  }
  void TearDown() override {
    // An event loop may have closed the window already, in which case GetWindowPort gives null and
    // there is nothing left to dispose. Tests that open a second window store it in window_ so
    // that it is disposed here.
    if (platform::LiveWindowCount() && GetWindowPort(window_)) DisposeWindow(window_);
    platform::ClearEventQueue();
    platform::SetAlertEcho(true);
  }
  static Rect Bounds(ControlRef control) {
    Rect rect;
    GetControlBounds(control, &rect);
    return rect;
  }
  ControlRef C(SInt32 id) { return Control(window_, 'test', id); }

  fs::path bundle_;
  WindowRef window_ = nullptr;
};

std::vector<SInt32> gHits;
// Notes the id of each control hit, in order. Returning eventNotHandledErr lets the event go on to
// its usual handling, so recording does not change what the window does.
OSStatus RecordHit(EventHandlerCallRef, EventRef event, void*) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  ControlID id{0, 0};
  GetControlID(control, &id);
  gHits.push_back(id.id);
  return eventNotHandledErr;
}

TEST_F(InstallerWindows, AControlInsideAnotherIsPlacedMovedShownAndHitThroughIt) {
  ControlRef pane = C(1), inner = C(2);
  EXPECT_EQ(10, Bounds(inner).left);  // relative to the pane
  CGRect where = CGRectMake(0, 0, 1, 1);
  // With no target view the result is in window coordinates: 100 + 10 across and 50 + 10 down.
  HIViewConvertRect(&where, inner, nullptr);
  EXPECT_EQ(110, where.origin.x);
  EXPECT_EQ(60, where.origin.y);
  // A Rect lists top, left, bottom, right, so this keeps the pane 150 wide and 120 high and only
  // moves it to the window's corner.
  Rect moved{0, 0, 120, 150};
  SetControlBounds(pane, &moved);  // the pane moves, its content with it
  where = CGRectMake(0, 0, 1, 1);
  HIViewConvertRect(&where, inner, nullptr);
  EXPECT_EQ(10, where.origin.x);
  EXPECT_EQ(10, Bounds(inner).left);

  gHits.clear();
  const EventTypeSpec hit{kEventClassControl, kEventControlHit};
  InstallWindowEventHandler(window_, RecordHit, 1, &hit, nullptr, nullptr);
  // The clicks are only queued, while HideControl on the next line acts at once. When the loop
  // runs, the first click therefore meets a hidden pane, the queued call then shows it, and the
  // second click lands.
  platform::QueueControlClick(ControlID{'test', 2});
  HideControl(pane);
  EXPECT_TRUE(IsControlVisible(inner));  // its own flag
  platform::QueueCall([pane](WindowRef) { ShowControl(pane); });
  platform::QueueControlClick(ControlID{'test', 2});
  RunAppModalLoopForWindow(window_);
  EXPECT_EQ(std::vector<SInt32>({2}), gHits);  // the hidden pane's button took no click
  // The click that found its button hidden is kept as undelivered rather than dropped silently.
  ASSERT_EQ(1u, platform::UndeliveredEvents().size());
}

TEST_F(InstallerWindows, APointOutsideTheContainerReachesNothingInside) {
  ControlRef pane = C(1), inner = C(2);
  // Top 10, left 10, bottom 34, right 200 within the pane, which makes 110..300 across and 60..84
  // down in the window. The pane ends at 250, so the last 50 pixels are cut off.
  Rect wide{10, 10, 34, 200};  // wider than the pane
  SetControlBounds(inner, &wide);
  gHits.clear();
  const EventTypeSpec hit{kEventClassControl, kEventControlHit};
  InstallWindowEventHandler(window_, RecordHit, 1, &hit, nullptr, nullptr);
  (void)pane;
  platform::QueueMouseDown(270, 70);  // inside the button, outside the pane (100..250)
  platform::QueueMouseUp(270, 70);
  // The same height, but 20 pixels into the pane, so this click is the only one of the two that
  // counts.
  platform::QueueMouseDown(120, 70);
  platform::QueueMouseUp(120, 70);
  RunAppModalLoopForWindow(window_);
  EXPECT_EQ(std::vector<SInt32>({2}), gHits);
}

std::vector<ControlPartCode> gParts;
// Only the down arrow changes the value here. The up arrow is recorded but leaves it alone, which
// is how the test sees that a bar with an action does not step by itself.
void RecordPart(ControlRef bar, ControlPartCode part) {
  gParts.push_back(part);
  if (part == kControlDownButtonPart) SetControl32BitValue(bar, GetControl32BitValue(bar) + 7);
}

TEST_F(InstallerWindows, AScrollBarReportsItsPartsAndFollowsItsThumb) {
  ControlRef bar = nullptr;
  Rect bounds{0, 0, 150, 15};
  // The numbers after the bounds are the value, minimum, maximum and view size. The true asks for
  // live tracking, so the action is also called while the thumb is dragged.
  ASSERT_EQ(noErr, CreateScrollBarControl(window_, &bounds, 0, 0, 100, 10, true, RecordPart, &bar));
  // In the window at (0..15, 0..150): arrows of 15 at both ends.
  gParts.clear();
  platform::QueueMouseDown(7, 145);  // the down arrow
  platform::QueueMouseUp(7, 145);
  platform::QueueMouseDown(7, 5);  // the up arrow
  platform::QueueMouseUp(7, 5);
  platform::QueueCall([bar](WindowRef) { EXPECT_EQ(7, GetControl32BitValue(bar)); });
  // The thumb (16 of a 120 track, at the top): dragged half the way down.
  platform::QueueMouseDown(7, 25);
  // At value 7 the thumb starts about 7 pixels below the arrow, near 22, so the press at 25 is on
  // it. The drag covers 77 - 25 = 52 pixels of the 120 - 16 = 104 the thumb can travel, half the
  // range, which adds 50 to the 7.
  platform::QueueMouseMove(7, 77);
  platform::QueueMouseUp(7, 77);
  platform::QueueCall([bar](WindowRef) { EXPECT_EQ(57, GetControl32BitValue(bar)); });  // 7 + 52 pixels of 104 across 100
  RunAppModalLoopForWindow(window_);
  // A live drag may report the indicator more than once, so only the first two parts and the last
  // are fixed.
  ASSERT_GE(gParts.size(), 3u);
  EXPECT_EQ(kControlDownButtonPart, gParts[0]);
  EXPECT_EQ(kControlUpButtonPart, gParts[1]);
  EXPECT_EQ(kControlIndicatorPart, gParts.back());
  EXPECT_EQ(0, GetControl32BitValue(bar));  // gone with its window: refused, never read
  // The loop closed the first window when its queue ran out, so the rest of the test needs a fresh
  // one.
  window_ = OpenWindow("Main");
  ShowWindow(window_);
  // Without an action the bar moves itself; the value stays in range.
  ControlRef plain = C(3);
  SetControl32BitValue(plain, 500);
  EXPECT_EQ(100, GetControl32BitValue(plain));
  // Lowering the maximum pulls the present value down with it, from 100 to 40.
  SetControl32BitMaximum(plain, 40);
  EXPECT_EQ(40, GetControl32BitValue(plain));
}

TEST_F(InstallerWindows, ATextViewReadsItsFileShowsItsSelectionAndScrolls) {
  ControlRef view = C(4);
  EXPECT_EQ("first", platform::TextViewDocument(view));
  TXNObject document = HITextViewGetTXNObject(view);
  ASSERT_NE(nullptr, document);
  // Test 1 is a user pane, and a control that is no text view has no text object to give.
  EXPECT_EQ(nullptr, HITextViewGetTXNObject(C(1)));
  fs::path file = bundle_ / "text.txt";
  std::string text;
  // Written with CR LF endings, yet expected back with a plain newline: each of the first two
  // lines is then seven characters, hence the 14 compared below.
  for (int i = 0; i < 30; ++i) text += "Line " + std::to_string(i) + "\r\n";
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be read right after. Binary mode keeps the line endings as written.
  std::ofstream(file, std::ios::binary) << text;
  CFStringRef path = CFStringCreateWithCString(nullptr, file.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, false);
  ASSERT_EQ(noErr, TXNReadFromCFURL(document, kTXNStartOffset, kTXNEndOffset, nullptr, url, nullptr));
  EXPECT_EQ("Line 0\nLine 1\n", platform::TextViewDocument(view).substr(0, 14));
  // Start and end are both the end offset, which puts an empty selection after the last line.
  // Showing it must scroll far down, as the 50 pixel high view holds only a few of the 30 lines.
  TXNSetSelection(document, kTXNEndOffset, kTXNEndOffset);
  TXNShowSelection(document, false);
  EXPECT_GT(platform::TextViewFirstLine(view), 20);
  TXNSetSelection(document, 0, 0);
  TXNShowSelection(document, false);
  EXPECT_EQ(0, platform::TextViewFirstLine(view));
  // A file that is not there leaves the document.
  std::string before = platform::TextViewDocument(view);
  CFStringRef missing = CFStringCreateWithCString(nullptr, (bundle_ / "none.txt").c_str(), kCFStringEncodingUTF8);
  CFURLRef missingURL = CFURLCreateWithFileSystemPath(nullptr, missing, kCFURLPOSIXPathStyle, false);
  EXPECT_EQ(kTXNCantOpenFile, TXNReadFromCFURL(document, 0, kTXNEndOffset, nullptr, missingURL, nullptr));
  EXPECT_EQ(before, platform::TextViewDocument(view));
  // The wheel over it scrolls it.
  platform::QueueScroll(50, 200, 3);
  // Checked from inside the queue because the view is gone with its window once the loop returns.
  platform::QueueCall([view](WindowRef) { EXPECT_EQ(3, platform::TextViewFirstLine(view)); });
  RunAppModalLoopForWindow(window_);
  // A wheel event that no control took would be listed here.
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
  CFRelease(missingURL);
  CFRelease(missing);
  CFRelease(url);
  CFRelease(path);
}

TEST_F(InstallerWindows, ADescriptionsKindsValuesAndStylesAreKept) {
  EXPECT_EQ(1, GetControl32BitValue(C(5)));
  EXPECT_EQ(100, GetControl32BitMaximum(C(3)));
  ControlFontStyleRec style{};
  // The flags say which fields of the record count; a field without its flag is not applied.
  style.flags = kControlUseSizeMask | kControlUseFaceMask | kControlUseForeColorMask;
  style.size = 12;
  style.style = bold | underline;
  style.foreColor = RGBColor{0x6400, 0x6400, 0x6400};
  ASSERT_EQ(noErr, SetControlFontStyle(C(5), &style));
  float size;
  int face;
  RGBColor colour;
  // The three results are not initialised above, so the test stops here if they were not filled
  // in.
  ASSERT_TRUE(platform::ControlStyle(C(5), size, face, colour));
  EXPECT_EQ(12, size);
  EXPECT_EQ(bold | underline, face);
  EXPECT_EQ(0x6400, colour.red);
  // Every kind draws: the image is not the plain background anywhere they are.
  platform::PngImage image = platform::WindowContentImage(window_);
  // The point 3, 3 lies outside every control and stands for the background. The others come from
  // the frames: the box's top left corner, the middle of the bar's height, and the left part of
  // the radio button, whose value of 1 makes it show a dot.
  EXPECT_NE(windowtest::PixelOf(image, 5, 175), windowtest::PixelOf(image, 3, 3));      // the group box's edge
  EXPECT_NE(windowtest::PixelOf(image, 250, 216), windowtest::PixelOf(image, 3, 3));    // the progress bar
  EXPECT_NE(windowtest::PixelOf(image, 227, 189), windowtest::PixelOf(image, 3, 3));    // the radio button's dot
}

// Takes only the About command and counts it through the pointer given at installation. Other
// commands are passed on, so Quit still reaches the handling that ends the loop.
OSStatus CountCommand(EventHandlerCallRef, EventRef event, void* count) {
  HICommand command{};
  GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
  if (command.commandID != kHICommandAbout) return eventNotHandledErr;
  ++*static_cast<int*>(count);
  return noErr;
}

TEST_F(InstallerWindows, TheApplicationLoopRunsTheQueueAndClosesTheFrontWindowAtItsEnd) {
  IBNibRef nib = nullptr;
  ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(windowtest::TestBundle(), CFSTR("Test"), &nib));
  ASSERT_EQ(noErr, SetMenuBarFromNib(nib, CFSTR("MenuBar")));
  EXPECT_EQ(kIBCarbonRuntimeCantFindObject, SetMenuBarFromNib(nib, CFSTR("Other")));
  DisposeNibReference(nib);
  std::vector<platform::MenuItemInfo> items = platform::MenuBarItems();
  // Menus are flattened into one list in the order of the nib, so both items of "App" come out
  // side by side.
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ("About", items[0].item);
  EXPECT_EQ(kHICommandQuit, items[1].command);

  int abouts = 0;
  const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
  EventHandlerRef handler = nullptr;
  InstallApplicationEventHandler(CountCommand, 1, &command, &abouts, &handler);
  EXPECT_EQ(window_, FrontWindow());
  // The handler sits on the application, not on the window, so a count of one shows that the
  // command travelled upwards.
  platform::QueueCommand(kHICommandAbout);  // from the front window up to the application
  platform::QueueControlClick(ControlID{'test', 2});
  RunApplicationEventLoop();
  EXPECT_EQ(1, abouts);
  EXPECT_EQ(nullptr, GetWindowPort(window_));  // closed when the queue ran out
  EXPECT_EQ(nullptr, FrontWindow());

  // Quit ends it at once, the rest of the queue left.
  window_ = OpenWindow("Main");
  ShowWindow(window_);
  platform::QueueCommand(kHICommandQuit);
  // Queued behind Quit, so it must still be waiting when the loop returns. TearDown clears it.
  platform::QueueCommand(kHICommandAbout);
  RunApplicationEventLoop();
  EXPECT_EQ(1u, platform::QueuedEventCount());
  EXPECT_NE(nullptr, GetWindowPort(window_));
  // The handler belongs to the application and holds the address of abouts, a local of this test,
  // so it must be gone before the test returns.
  RemoveEventHandler(handler);
}

// The body of the task: it waits until something is posted on the go queue, so the test decides
// when the task ends.
OSStatus Finish(void* go) {
  MPWaitOnQueue(static_cast<MPQueueID>(go), nullptr, nullptr, nullptr, kDurationForever);
  return noErr;
}

TEST_F(InstallerWindows, TheCurrentLoopHoldsQueuedEventsWhileATaskRuns) {
  MPQueueID go, done;
  ASSERT_EQ(noErr, MPCreateQueue(&go));
  ASSERT_EQ(noErr, MPCreateQueue(&done));
  // The done queue is given as the one to notify, so the end of the task itself posts there.
  ASSERT_EQ(noErr, MPCreateTask(Finish, go, 0, done, nullptr, nullptr, 0, nullptr));
  platform::QueueKeyDown('x');
  // The key stays in the queue while the task is alive, and the loop reports a timeout although an
  // event is waiting.
  EXPECT_EQ(eventLoopTimedOutErr, RunCurrentEventLoop(0.01));
  EXPECT_EQ(1u, platform::QueuedEventCount());  // held
  MPNotifyQueue(go, nullptr, nullptr, nullptr);
  // The end first: nothing is handled until the caller could see it.
  EXPECT_EQ(eventLoopTimedOutErr, RunCurrentEventLoop(5.0));
  // This asks without waiting, so the task's end must already have been posted when the loop call
  // above returned.
  EXPECT_EQ(noErr, MPWaitOnQueue(done, nullptr, nullptr, nullptr, kDurationImmediate));
  // Now that the end has been collected, the held key is handled and the result changes to noErr.
  // With the queue empty, the next run times out again.
  EXPECT_EQ(noErr, RunCurrentEventLoop(0.01));
  EXPECT_EQ(0u, platform::QueuedEventCount());
  EXPECT_EQ(eventLoopTimedOutErr, RunCurrentEventLoop(0.01));
  MPDeleteQueue(go);
  MPDeleteQueue(done);
}

TEST(InstallerDrawing, ClipsLimitQuickDrawAndCoreGraphics) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 40, 40};
  ASSERT_EQ(noErr, NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0));
  // The current port is shared by all drawing, so it is saved here and put back before the world
  // is disposed. Otherwise later drawing would go to a port that no longer exists.
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  GetGWorld(&savedPort, &savedDevice);
  SetGWorld(world, nullptr);
  Rect clip{10, 10, 20, 20};
  ClipRect(&clip);
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
  // Paints the full 40 by 40 area, so the white found at 5, 5 comes from the clip and not from the
  // size of the shape.
  PaintRect(&bounds);
  platform::PngImage image = platform::PortImage(world);
  EXPECT_EQ(0xFFFFFFu, windowtest::PixelOf(image, 5, 5));
  EXPECT_EQ(0u, windowtest::PixelOf(image, 15, 15));
  // Opened up again so that the small clip does not also limit the drawing that follows.
  ClipRect(&bounds);
  CGContextRef context = nullptr;
  QDBeginCGContext(world, &context);
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  // Core Graphics counts up from the bottom edge, so heights 0 to 10 are image rows 30 to 39. Row
  // 35 is inside the clip, while row 5 is within the ellipse but cut off by it.
  CGContextClipToRect(context, CGRectMake(0, 0, 40, 10));  // the bottom ten rows
  CGContextFillEllipseInRect(context, CGRectMake(0, 0, 40, 40));
  QDEndCGContext(world, &context);
  image = platform::PortImage(world);
  EXPECT_EQ(0xFF0000u, windowtest::PixelOf(image, 20, 35));  // inside the ellipse and the clip
  EXPECT_EQ(0xFFFFFFu, windowtest::PixelOf(image, 1, 38));   // outside the ellipse
  EXPECT_NE(0xFF0000u, windowtest::PixelOf(image, 20, 5));   // outside the clip
  // QuickDraw text at the pen, which moves on; bold is wider.
  Str255 text = {5, 'H', 'e', 'l', 'l', 'o'};
  // The pen is on the baseline, so row 26 is four pixels up and crosses the letters. Nothing drawn
  // before touched that row: the black square ends above it and the red starts at row 30.
  MoveTo(2, 30);
  TextSize(12);
  // Measured before the face becomes bold, as widths follow the port's present text settings.
  short plain = StringWidth(text);
  DrawString(text);
  image = platform::PortImage(world);
  bool inked = false;
  for (int x = 2; x < 2 + plain; ++x) inked = inked || windowtest::PixelOf(image, x, 26) != 0xFFFFFFu;
  EXPECT_TRUE(inked);
  TextFace(bold);
  EXPECT_GT(StringWidth(text), plain);
  EXPECT_GT(plain, 20);
  SetGWorld(savedPort, savedDevice);
  DisposeGWorld(world);
}

TEST(InstallerServices, IconsDialogsBundlesAndURLs) {
  // A volume root has the disk icon; other items none.
  FSVolumeRefNum volume = 0;
  // With no volume named, the index picks one: 1 is the first mounted volume.
  ASSERT_EQ(noErr, FSGetVolumeInfo(kFSInvalidVolumeRefNum, 1, &volume, kFSVolInfoNone, nullptr, nullptr, nullptr));
  FSSpec root{volume, static_cast<SInt32>(fsRtDirID), {0}};
  IconRef icon = nullptr;
  long icons = platform::LiveIconCount();
  ASSERT_EQ(noErr, GetIconRefFromFile(&root, &icon, nullptr));
  // One live icon more than before. The acquire and release pair that follows only raises and
  // lowers its reference count, and the last release is the one that frees it.
  EXPECT_EQ(icons + 1, platform::LiveIconCount());
  AcquireIconRef(icon);
  ReleaseIconRef(icon);
  EXPECT_EQ(icons + 1, platform::LiveIconCount());
  ReleaseIconRef(icon);
  EXPECT_EQ(icons, platform::LiveIconCount());
  FSSpec other{volume, 99, {1, 'x'}};
  EXPECT_EQ(fnfErr, GetIconRefFromFile(&other, &icon, nullptr));

  // The choose-folder dialog takes its answer from the queue.
  fs::path folder = fs::temp_directory_path();
  struct Case {
    bool queue;
    std::string answer;
    NavUserAction action;
  };
  // Only an answer naming an existing folder counts as a choice. An answer that names none and a
  // queue with no answer at all both end as a cancel, so the dialog never waits for a person.
  for (const Case& c : {Case{true, folder.string(), kNavUserActionChoose}, Case{true, "", kNavUserActionCancel},
                        Case{false, "", kNavUserActionCancel}, Case{true, "/no/such/folder", kNavUserActionCancel}}) {
    // Removes whatever an earlier case left, or the case without an answer could pick up an old
    // one.
    platform::ClearEventQueue();
    if (c.queue) platform::QueueAnswer(c.answer);
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    NavDialogRef dialog = nullptr;
    ASSERT_EQ(noErr, NavCreateChooseFolderDialog(&options, nullptr, nullptr, nullptr, &dialog));
    NavDialogRun(dialog);
    EXPECT_EQ(c.action, NavDialogGetUserAction(dialog)) << c.answer;
    NavReplyRecord reply;
    if (NavDialogGetReply(dialog, &reply) == noErr) {
      long count = 0;
      AECountItems(&reply.selection, &count);
      EXPECT_EQ(1, count);
      FSRef chosen;
      ASSERT_EQ(noErr, AEGetNthPtr(&reply.selection, 1, typeFSRef, nullptr, nullptr, &chosen, sizeof chosen, nullptr));
      UInt8 path[1024];
      FSRefMakePath(&chosen, path, sizeof path);
      // The temporary folder may be reached through a symbolic link, so the comparison uses its
      // resolved path.
      EXPECT_EQ(fs::canonical(folder).string(), reinterpret_cast<char*>(path));
      // Items count from 1, and a reply holds a single folder, so 2 is already past the end.
      EXPECT_EQ(errAEIllegalIndex, AEGetNthPtr(&reply.selection, 2, typeFSRef, nullptr, nullptr, &chosen, sizeof chosen, nullptr));
      NavDisposeReply(&reply);
    }
    NavDialogDispose(dialog);
  }
  // Dialogs and replies must each be given back by the caller; a count above zero here would mean
  // one of the rounds left something behind.
  EXPECT_EQ(0, platform::LiveNavigationCount());

  // The main bundle, and file URLs of paths with blanks.
  platform::SetMainBundlePath("/somewhere/My App.app");
  CFURLRef url = CFBundleCopyBundleURL(CFBundleGetMainBundle());
  char path[256];
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path));
  EXPECT_STREQ("/somewhere/My App.app", path);
  CFRelease(url);
  platform::SetMainBundlePath("");
  EXPECT_EQ(nullptr, CFBundleGetMainBundle());  // a test is not run from a bundle
  CFStringRef blank = CFStringCreateWithCString(nullptr, "/a b/c.txt", kCFStringEncodingUTF8);
  // The string is taken as a URL, where a bare blank is not allowed. The call below takes the same
  // text as a file path, where it is, and gives it back unchanged.
  EXPECT_EQ(nullptr, CFURLCreateWithString(nullptr, blank, nullptr));
  CFURLRef file = CFURLCreateWithFileSystemPath(nullptr, blank, kCFURLPOSIXPathStyle, false);
  EXPECT_EQ("/a b/c.txt", platform::URLFilePath(file));
  CFRelease(file);
  CFRelease(blank);
  const UInt16 units[] = {0xC9, 't', 0xE9};
  CFStringRef name = CFStringCreateWithCharacters(nullptr, units, 3);
  // The length counts UTF-16 units, not bytes: two of the three characters are outside ASCII, so
  // in UTF-8 the same text would take five bytes.
  EXPECT_EQ(3, CFStringGetLength(name));
  CFRelease(name);
}

// The blank after "Path:" is the first break and is dropped there. The long word is then cut
// behind its slashes, and since joining the pieces with nothing between them gives the word back,
// no character may be lost or added at a cut.
TEST(InstallerText, AWordWiderThanTheBoxBreaksAfterASlash) {
  std::vector<std::string> lines = platform::WrapText("Path: /a-long-folder/another-long-folder/and-a-file.txt",
                                                      platform::ThemeFont::System, 150);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ("Path:", lines[0]);
  EXPECT_EQ('/', lines[1].back());
  std::string joined;
  for (size_t i = 1; i < lines.size(); ++i) joined += lines[i];
  EXPECT_EQ("/a-long-folder/another-long-folder/and-a-file.txt", joined);
}

}  // namespace

namespace {

TEST(InstallerNib, TheNewLinesAreCheckedWithTheirLine) {
  fs::path bundle = windowtest::MakeBundle("installer-nib");
  struct Case {
    const char* text;
    // A part of the expected message rather than all of it; the case with ":3:" also pins the line
    // number, as its item stands on the third line.
    const char* reason;
  };
  const Case cases[] = {
      {"nib 1\nwindow W\n size 10 10\n control push-button ab 1\n", "a signature is four printable characters"},
      {"nib 1\nwindow W\n size 10 10\n control static-text test 2\n  parent test 1\n  frame 0 0 1 1\nend\n",
       "names a parent 1 that is not listed before it"},
      {"nib 1\nmenubar M\n item \"Quit\" quit\nend\n", ":3: an item outside a menu"},
      {"nib 1\nmenubar M\n menu \"A\"\n  item \"Quit\" qu\nend\n", "a signature is four printable characters"},
      {"nib 1\nmenubar M\n menu \"A\"\n", "the menu bar \"M\" has no \"end\""},
      {"nib 1\nwindow W\n size 10 10\n control slider\n", "(push-button, static-text, user-pane, radio-button"},
      {"nib 1\nwindow W\n size 10 10\n control static-text\n  frame 0 0 1 1\n  value 3\nend\n",
       "\"value\" is not an attribute of a control of this kind"},
  };
  for (const Case& c : cases) {
    // Each round overwrites the same nib file, so the description has to be read afresh every
    // time.
    windowtest::WriteNib(bundle, c.text);
    IBNibRef nib = nullptr;
    // A description with an error yields no reference at all, which is why nothing is disposed in
    // this loop.
    EXPECT_EQ(kIBCarbonRuntimeCantReadNibFile, CreateNibReferenceWithCFBundle(windowtest::TestBundle(), CFSTR("Test"), &nib))
        << c.text;
    EXPECT_NE(std::string::npos, platform::LastNibError().find(c.reason)) << platform::LastNibError();
  }
}

}  // namespace
