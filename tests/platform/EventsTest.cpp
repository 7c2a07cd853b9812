// Carbon events: parameters, the order handlers run in and how an event goes
// from a control to its window and the application, clicks and their
// tracking, tracking areas, keys, and modal loops fed from the queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "platform/CarbonEvents.h"
#include "platform/Controls.h"

namespace {

using windowtest::Control;

// Frames read as left, top, width and height: Test 1 of window A covers x 10 to 90 and y 10 to 34.
// The mouse points in the tests are chosen against these frames, so moving a control means moving
// them too. Both windows have a button Test 1, which lets the nesting test show that a click goes
// to the innermost window.
const char* const kWindow = R"(nib 1
window A
  title "Events"
  size 200 160
  control push-button Test 1
    frame 10 10 80 24
    title "Press"
  control static-text Test 2
    frame 10 50 80 20
    text "Text"
  control user-pane Test 3
    frame 100 10 50 50
  control push-button Test 4
    frame 10 100 80 24
    title "Off"
    disabled
end
window B
  title "Inner"
  size 50 50
  control push-button Test 1
    frame 0 0 50 50
end
)";

constexpr UInt32 kTestClass = 'test';

// What the handlers saw, in order.
std::vector<std::string> gSeen;

// The user data of a Record handler. By default it declines the event, so the event travels on and
// the next handler is seen too. The handler keeps only the address, so a Recorder must live as
// long as events can reach it.
struct Recorder {
  std::string name;
  OSStatus result = eventNotHandledErr;
  bool callNext = false;
};

// Logs its name before it passes the event on and a second entry afterwards, so gSeen shows which
// handlers ran inside the nested call. It returns its own result; what the rest answered shows
// only in the log.
OSStatus Record(EventHandlerCallRef call, EventRef event, void* data) {
  auto* recorder = static_cast<Recorder*>(data);
  gSeen.push_back(recorder->name);
  if (recorder->callNext) {
    OSStatus rest = CallNextEventHandler(call, event);
    gSeen.push_back(recorder->name + " after " + std::to_string(rest));
  }
  return recorder->result;
}

// Control hits as "hit ID PART", keys as "key CHAR CODE".
OSStatus RecordWindowEvent(EventHandlerCallRef, EventRef event, void*) {
  if (GetEventClass(event) == kEventClassControl && GetEventKind(event) == kEventControlHit) {
    // The event carries the control as its direct object and the part as a separate parameter. The
    // ID is then asked of the control itself, because the log must name it by something the nib
    // fixes.
    ControlRef control = nullptr;
    ControlPartCode part = 0;
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
    ControlID id{0, 0};
    GetControlID(control, &id);
    gSeen.push_back("hit " + std::to_string(id.id) + " " + std::to_string(part));
  } else if (GetEventClass(event) == kEventClassKeyboard) {
    // std::to_string promotes the char to int, so the log holds the number of the character: 'a'
    // becomes "97" and Escape "27".
    char c = 0;
    UInt32 code = 0;
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    gSeen.push_back("key " + std::to_string(c) + " " + std::to_string(code));
  } else if (GetEventClass(event) == kEventClassWindow) {
    gSeen.push_back("close");
  }
  // Declining keeps this handler a mere observer: clicks, keys and the close still get the
  // treatment they would have without it.
  return eventNotHandledErr;
}

// Installed with a literal count of 3 in SetUp and in the nesting test, so a new row needs both
// counts changed.
const EventTypeSpec kWindowEvents[] = {{kEventClassControl, kEventControlHit},
                                       {kEventClassKeyboard, kEventRawKeyDown},
                                       {kEventClassWindow, kEventWindowClose}};
const EventTypeSpec kTestEvent[] = {{kTestClass, 1}};

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    // What an earlier test may have left goes first: registered bundles, queued events, reports
    // and the log are shared by the whole process.
    platform::UnregisterAllBundles();
    windowtest::WriteNib(windowtest::MakeBundle("events"), kWindow);
    platform::ClearEventQueue();
    platform::ClearUndeliveredEvents();
    gSeen.clear();
    // The baseline has to be taken before OpenWindow, since Alive and TearDown compare against it.
    windows = platform::LiveWindowCount();
    window = windowtest::OpenWindow("A");
    ASSERT_NE(window, nullptr);
    InstallWindowEventHandler(window, RecordWindowEvent, 3, kWindowEvents, nullptr, nullptr);
    ShowWindow(window);
  }
  void TearDown() override {
    DisposeWindow(window);
    platform::SetWindowCloseObserver({});
    // Back at the baseline means that neither the fixture's window nor one a test opened itself is
    // left, and a depth of 0 that each loop has unwound.
    EXPECT_EQ(platform::LiveWindowCount(), windows);
    EXPECT_EQ(platform::ModalLoopDepth(), 0);
    platform::ClearEventQueue();
    platform::UnregisterAllBundles();
  }
  // Runs the window's modal loop over what is queued.
  void Run() { EXPECT_EQ(RunAppModalLoopForWindow(window), noErr); }
  // Asks the window count and not the window, because the reference may already be stale when a
  // test calls this. It holds only while no other window is open beyond the baseline.
  bool Alive() const { return platform::LiveWindowCount() > windows; }

  WindowRef window = nullptr;
  long windows = 0;
};

TEST_F(Events, ParametersKeepTheirTypeAndSize) {
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kTestClass, 1, 0, kEventAttributeNone, &event), noErr);
  // Four different bytes, so that a swapped or shortened copy cannot compare equal.
  UInt32 value = 0x01020304, read = 0;
  SetEventParameter(event, 'valu', typeUInt32, sizeof value, &value);
  EventParamType type = 0;
  ByteCount size = 0;
  EXPECT_EQ(GetEventParameter(event, 'valu', typeUInt32, &type, sizeof read, &size, &read), noErr);
  EXPECT_EQ(read, value);
  EXPECT_EQ(type, static_cast<EventParamType>(typeUInt32));
  EXPECT_EQ(size, sizeof value);
  // A wildcard accepts the value whatever its type. Asking for a different type fails instead of
  // converting, and a missing name has an error of its own, so callers can tell the two apart.
  EXPECT_EQ(GetEventParameter(event, 'valu', typeWildCard, nullptr, sizeof read, nullptr, &read), noErr);
  EXPECT_EQ(GetEventParameter(event, 'valu', typeChar, nullptr, sizeof read, nullptr, &read), errAECoercionFail);
  EXPECT_EQ(GetEventParameter(event, 'none', typeUInt32, nullptr, sizeof read, nullptr, &read),
            eventParameterNotFoundErr);
  char small = 0;  // a short buffer gets the first bytes and the whole size
  EXPECT_EQ(GetEventParameter(event, 'valu', typeUInt32, nullptr, 1, &size, &small), noErr);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(GetEventClass(event), kTestClass);
  EXPECT_EQ(GetEventKind(event), 1u);
  ReleaseEvent(event);
}

TEST_F(Events, AnEventGoesFromTheControlToItsWindowAndTheApplication) {
  ControlRef control = Control(window, 'Test', 1);
  // All four decline the event at first, so one send shows the full route. Within a target the
  // handler installed last runs first, hence newer before older.
  Recorder older{"control older"}, newer{"control newer"}, inWindow{"window"}, inApplication{"application"};
  InstallControlEventHandler(control, Record, 1, kTestEvent, &older, nullptr);
  InstallControlEventHandler(control, Record, 1, kTestEvent, &newer, nullptr);
  InstallWindowEventHandler(window, Record, 1, kTestEvent, &inWindow, nullptr);
  EventHandlerRef applicationHandler = nullptr;
  InstallApplicationEventHandler(Record, 1, kTestEvent, &inApplication, &applicationHandler);
  EventRef event = nullptr;
  CreateEvent(nullptr, kTestClass, 1, 0, kEventAttributeNone, &event);

  EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(control)), eventNotHandledErr);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"control newer", "control older", "window", "application"}));

  // A handler that takes the event ends its way.
  gSeen.clear();
  // The newer handler still declines and is logged, then the older one takes the event, and the
  // window and application see nothing.
  older.result = noErr;
  EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(control)), noErr);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"control newer", "control older"}));

  // CallNextEventHandler runs the rest once, and the dispatch ends with the
  // handler that called it.
  gSeen.clear();
  // The newer handler now runs the other three from inside its own call and logs their answer,
  // -9874, which is eventNotHandledErr. It then declines as well, yet none of the three runs a
  // second time.
  older.result = eventNotHandledErr;
  newer.callNext = true;
  EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(control)), eventNotHandledErr);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"control newer", "control older", "window", "application",
                                             "control newer after -9874"}));

  // A removed handler is called no more, and cannot be removed twice.
  gSeen.clear();
  newer.callNext = false;
  // An application handler does not belong to the window, so closing the window would not remove
  // it, and its Recorder is a local of this test.
  EXPECT_EQ(RemoveEventHandler(applicationHandler), noErr);
  EXPECT_EQ(RemoveEventHandler(applicationHandler), paramErr);
  // Sent straight to the window, the event passes by the control's handlers; with the application
  // handler gone, one entry is left.
  SendEventToEventTarget(event, GetWindowEventTarget(window));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"window"}));
  ReleaseEvent(event);
}

TEST_F(Events, AClickOnAButtonIsAHitOnItsPartWhenReleasedOverIt) {
  platform::QueueControlClick({'Test', 1});
  // (20, 20) lies inside the frame of Test 1 and (150, 150) on no control at all.
  platform::QueueMouseDown(20, 20);
  platform::QueueMouseUp(150, 150);  // released away from it: no hit
  platform::QueueMouseDown(20, 20);
  platform::QueueMouseMove(150, 150);  // dragged away and back again
  platform::QueueMouseMove(21, 21);
  // Released one pixel from where it was pressed: what counts is being over the control, not being
  // at the same point.
  platform::QueueMouseUp(21, 21);
  platform::QueueControlClick({'Test', 2});  // a text takes no clicks
  platform::QueueControlClick({'Test', 3});  // nor does a bare pane
  platform::QueueControlClick({'Test', 4});  // nor a disabled button
  platform::QueueControlClick({0, 1});    // signature 0 finds any
  Run();
  // The three hits come from the first queued click, the drag that returned and the click with
  // signature 0. The close follows when the queue is empty.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"hit 1 10", "hit 1 10", "hit 1 10", "close"}));
  // A click on a control that exists and is visible counts as delivered even if the control
  // ignores it; only a missing or hidden one is reported.
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
  EXPECT_FALSE(Alive());
}

TEST_F(Events, AClickOnAControlThatIsNotThereIsReported) {
  // Hiding the button makes it differ from control 9, which the nib lacks, so each gets its own
  // wording. The second argument of QueueControlClick becomes the prefix of the report.
  HideControl(Control(window, 'Test', 1));
  platform::QueueControlClick({'Test', 1}, "--click 1");
  platform::QueueControlClick({'Test', 9}, "--click 9");
  Run();
  EXPECT_EQ(platform::UndeliveredEvents(),
            (std::vector<std::string>{"--click 1: the window \"Events\" has no visible control 1",
                                      "--click 9: the window \"Events\" has no control 9"}));
}

TEST_F(Events, KeysGoToTheWindowWithTheirCharacterAndCode) {
  // The test queues only characters, and the event arrives with a key code as well: 53 for Escape
  // and 0 for 'a'. So a code of 0 does not mean that none was given.
  platform::QueueKeyDown(27);
  platform::QueueKeyDown('a');
  Run();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"key 27 53", "key 97 0", "close"}));
}

// Any kind other than entered is logged as exited, so it must be installed for these two kinds
// alone.
OSStatus TrackingRecorder(EventHandlerCallRef, EventRef event, void*) {
  gSeen.push_back(GetEventKind(event) == kEventControlTrackingAreaEntered ? "entered" : "exited");
  return eventNotHandledErr;
}

TEST_F(Events, ATrackingAreaReportsThePointerEnteringAndLeavingItsView) {
  ControlRef pane = Control(window, 'Test', 3);
  const EventTypeSpec tracking[] = {{kEventClassControl, kEventControlTrackingAreaEntered},
                                    {kEventClassControl, kEventControlTrackingAreaExited}};
  InstallControlEventHandler(pane, TrackingRecorder, 2, tracking, nullptr, nullptr);
  HIViewTrackingAreaRef area = nullptr;
  // The null shape makes the whole pane the area. The 7 is the caller's own number, which a
  // handler can use to tell areas apart.
  ASSERT_EQ(HIViewNewTrackingArea(pane, nullptr, 7, &area), noErr);
  HIViewTrackingAreaID id = 0;
  HIViewGetTrackingAreaID(area, &id);
  EXPECT_EQ(id, 7u);
  EXPECT_EQ(platform::TrackingAreaCount(pane), 1);
  // The pane covers x 100 to 150 and y 10 to 60. (5, 5) is outside and reports nothing, as the
  // pointer had not been in; (120, 30) enters; (130, 40) stays inside and is silent; (160, 30)
  // exits; (149, 59) enters again at the last pixel. No exit is logged when the window closes
  // under the pointer.
  for (auto point : {std::pair<short, short>{5, 5}, {120, 30}, {130, 40}, {160, 30}, {149, 59}}) {
    platform::QueueMouseMove(point.first, point.second);
  }
  Run();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"entered", "exited", "entered", "close"}));
}

TEST_F(Events, AModalLoopThatRunsOutOfEventsClosesItsWindow) {
  int observed = 0;
  int width = 0;
  // The observer is called while the window can still be drawn, so its image can be taken one last
  // time.
  platform::SetWindowCloseObserver([&](WindowRef closing) {
    ++observed;
    width = platform::WindowImage(closing).width;
    EXPECT_EQ(closing, window);
  });
  Run();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"close"}));
  EXPECT_EQ(observed, 1);
  EXPECT_EQ(width, 200 + 2);  // the content and the frame's border
  EXPECT_FALSE(Alive());
}

// Needs the window as its user data, since the loop to end is named by its window. It runs inside
// that loop, which returns once the handler is done.
OSStatus QuitOnHit(EventHandlerCallRef, EventRef event, void* data) {
  QuitAppModalLoopForWindow(static_cast<WindowRef>(data));
  return eventNotHandledErr;
}

TEST_F(Events, QuittingTheLoopLeavesTheWindowAndTheRestOfTheQueue) {
  const EventTypeSpec hit[] = {{kEventClassControl, kEventControlHit}};
  InstallWindowEventHandler(window, QuitOnHit, 1, hit, window, nullptr);
  platform::QueueControlClick({'Test', 1});
  platform::QueueKeyDown('x');
  // Quitting still makes the loop return noErr, which Run checks. The hit ends it before the key
  // is taken, so one event stays queued and the window is not closed.
  Run();
  EXPECT_TRUE(Alive());
  EXPECT_EQ(platform::QueuedEventCount(), 1u);
  EXPECT_EQ(QuitAppModalLoopForWindow(window), paramErr);  // no loop runs for it now
}

OSStatus DisposeOnHit(EventHandlerCallRef, EventRef, void* data) {
  DisposeWindow(static_cast<WindowRef>(data));
  return eventNotHandledErr;  // the window's standard handler must not run on what is gone
}

TEST_F(Events, AHandlerMayDisposeOfTheWindowItRunsFor) {
  const EventTypeSpec hit[] = {{kEventClassControl, kEventControlHit}};
  // Installed on the control and not the window, so it runs first; RecordWindowEvent would
  // otherwise have logged the hit before the window went.
  InstallControlEventHandler(Control(window, 'Test', 1), DisposeOnHit, 1, hit, window, nullptr);
  platform::QueueControlClick({'Test', 1});
  platform::QueueKeyDown('x');
  Run();
  EXPECT_FALSE(Alive());
  EXPECT_TRUE(gSeen.empty());  // the window's handlers went with it
  // With its window gone the loop stops at once and leaves the key in the queue.
  EXPECT_EQ(platform::QueuedEventCount(), 1u);
}

TEST_F(Events, LoopsNestAndEventsGoToTheInnermostWindow) {
  WindowRef inner = nullptr;
  platform::QueueKeyDown('1');
  // The call runs from within the outer loop and is handed that loop's window. The loop it starts
  // takes from the same queue, so '2' and the click go to window B, whose button is also Test 1.
  // When the queue is empty, B closes first, the call returns, and then the outer window closes.
  platform::QueueCall([&](WindowRef outer) {
    EXPECT_EQ(outer, window);
    inner = windowtest::OpenWindow("B");
    InstallWindowEventHandler(inner, RecordWindowEvent, 3, kWindowEvents, nullptr, nullptr);
    ShowWindow(inner);
    gSeen.push_back("inner opens");
    RunAppModalLoopForWindow(inner);
    gSeen.push_back("inner closed");
  });
  platform::QueueKeyDown('2');
  platform::QueueControlClick({'Test', 1});
  Run();
  // 49 and 50 are the characters '1' and '2'; the hit is the inner window's button.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"key 49 0", "inner opens", "key 50 0", "hit 1 10", "close",
                                             "inner closed", "close"}));
  EXPECT_EQ(platform::ModalLoopDepth(), 0);
}

}  // namespace
