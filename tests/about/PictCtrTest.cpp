// The picture control on the About window's pane: where it puts its
// picture, how its states follow hits and the pointer, colours, swatches,
// image buttons with masks, and the alerts of images that cannot be read.
#include <gtest/gtest.h>

#include <vector>

#include "AboutFixture.h"
#include "BundlePaths.h"
#include "PictCtr.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "platform/Dialogs.h"
#include "platform/MacWindows.h"

namespace fs = std::filesystem;

namespace {

using windowtest::PixelOf;

constexpr int kPane = 4;
// The pane of the tests' About window before a picture resizes it, and the
// window's height.
const Rect kPaneBounds{10, 10, 90, 110};
// Needed to turn the window's coordinates, counted from the top, into those of pictRect, counted
// from the bottom: a picture whose lower edge is at 50 has its origin at y = 200 - 50 = 150.
constexpr int kWindowHeight = 200;

// Global because RecordHit is a plain function that gets no user data; it has to be cleared before
// each use.
std::vector<std::string> gHits;

// Sits on the window, so it sees just the hits that the control's own handler lets through. It
// answers eventNotHandledErr to stay an onlooker and leave the event to others.
OSStatus RecordHit(EventHandlerCallRef, EventRef event, void*) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  ControlID id{0, 0};
  GetControlID(control, &id);
  gHits.push_back("hit " + std::to_string(id.id));
  return eventNotHandledErr;
}

// Asks for each pixel as 0xRRGGBB, row by row from the top left. Four samples are written whether
// or not the image has alpha, the fourth always opaque.
void WriteImage(const fs::path& path, int width, int height, bool alpha, uint32_t (*pixel)(int x, int y)) {
  platform::PngImage png;
  png.width = width;
  png.height = height;
  png.hasAlpha = alpha;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixel(x, y);
      png.samples.insert(png.samples.end(), {static_cast<uint16_t>(p >> 16), static_cast<uint16_t>((p >> 8) & 255),
                                             static_cast<uint16_t>(p & 255), 255});
    }
  std::string error;
  ASSERT_TRUE(platform::WritePng(path.string(), png, error)) << error;
}

// Gives each test a visible window from the nib and its own control object. The tests call Init
// themselves, because several must set the kind first.
class PictCtr : public abouttest::AboutTest {
 protected:
  void SetUp() override {
    // The base counts the live windows and images, so it has to run before the window below is
    // made.
    AboutTest::SetUp();
    MakeBundle("pictctr");
    // Comes before widgetBundle is used, which the base's SetUp set to null.
    GetPaths();
    IBNibRef nib = nullptr;
    ASSERT_EQ(CreateNibReferenceWithCFBundle(widgetBundle, CFSTR("Quorelite"), &nib), noErr);
    ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("About"), &window), noErr);
    DisposeNibReference(nib);
    const EventTypeSpec hit[] = {{kEventClassControl, kEventControlHit}};
    InstallWindowEventHandler(window, RecordHit, 1, hit, nullptr, nullptr);
    ShowWindow(window);
    gHits.clear();
  }
  void TearDown() override {
    // The reverse of SetUp: picture and window go first, since the base then compares the live
    // counts and would report either as a leak.
    control.ReleasePicts();
    DisposeWindow(window);
    AboutTest::TearDown();
  }
  // Sends the pane a control event as its window would.
  ControlPartCode Send(UInt32 kind, short h = 20, short v = 20) {
    // The handler gives its answer by writing the control part into the event itself, so the part
    // is read back after sending and before the event is released. It stays kControlNoPart if
    // nothing was written.
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassControl, kind, 0, kEventAttributeNone, &event);
    ControlRef pane = control.control;
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof pane, &pane);
    // A Point holds the vertical coordinate first, the reverse of this method's arguments.
    Point where{v, h};
    SetEventParameter(event, kEventParamMouseLocation, typeQDPoint, sizeof where, &where);
    SendEventToEventTarget(event, GetControlEventTarget(pane));
    ControlPartCode part = kControlNoPart;
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
    ReleaseEvent(event);
    return part;
  }
  // Takes a new image of the window at each call, so it shows what has been drawn up to then.
  uint32_t Pixel(int h, int v) { return PixelOf(platform::WindowContentImage(window), h, v); }

  WindowRef window = nullptr;
  TPictCtr control;
};

TEST_F(PictCtr, APictureSitsAtThePanesCornerAndThePaneTakesItsSize) {
  EXPECT_EQ(control.state, 0);
  EXPECT_EQ(control.kind, 0);
  EXPECT_EQ(control.shown, 1);
  EXPECT_EQ(control.enabled, 1);
  EXPECT_EQ(control.buttonKind, kThemeRoundedBevelButton);
  // Init alone keeps the pane at the nib's 100 x 80; loading the picture is what shrinks it to 60
  // x 40.
  control.Init(kPane, window);
  EXPECT_EQ(control.controlID.signature, static_cast<OSType>('QrLt'));
  EXPECT_EQ(control.controlID.id, kPane);
  EXPECT_EQ(control.port, GetWindowPort(window));
  EXPECT_EQ(control.portBottom, kWindowHeight);
  EXPECT_EQ(control.width, 100);
  EXPECT_EQ(control.height, 80);
  control.LoadPicts(CFSTR("Quorelite400m"), nullptr, nullptr);
  EXPECT_EQ(control.width, abouttest::kPictureWidth);
  EXPECT_EQ(control.height, abouttest::kPictureHeight);
  Rect bounds;
  GetControlBounds(control.control, &bounds);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.right, 10 + abouttest::kPictureWidth);
  EXPECT_EQ(bounds.bottom, 10 + abouttest::kPictureHeight);
  EXPECT_EQ(control.pictRect.origin.x, 10);
  // 200 - (10 + 40) = 150, the picture's lower edge counted from the bottom of the window.
  EXPECT_EQ(control.pictRect.origin.y, kWindowHeight - (10 + abouttest::kPictureHeight));
  EXPECT_EQ(control.pictRect.size.width, abouttest::kPictureWidth);
  // Exactly one area: resizing the pane must not leave a second one behind, or each crossing would
  // be reported twice.
  EXPECT_EQ(platform::TrackingAreaCount(control.control), 1);
  EXPECT_EQ(Pixel(10, 10), abouttest::kPictureColour);
  EXPECT_EQ(Pixel(10 + abouttest::kPictureWidth - 1, 10 + abouttest::kPictureHeight - 1), abouttest::kPictureColour);
  EXPECT_NE(Pixel(10 + abouttest::kPictureWidth, 10), abouttest::kPictureColour);
}

// With no picture there is no size to take, so the pane goes to 0 x 0. The failure goes to the log
// and not to an alert.
TEST_F(PictCtr, AMissingPictureIsLoggedAndThePaneShrinksToNothing) {
  control.Init(kPane, window);
  control.LoadPicts(CFSTR("nothing"), CFSTR("nothing either"), nullptr);
  EXPECT_EQ(LogLines().back(), "ERROR!!!!CFBundleCopyResourceURL false:");
  EXPECT_EQ(control.pict, nullptr);
  EXPECT_EQ(control.width, 0);
  EXPECT_EQ(control.height, 0);
  EXPECT_TRUE(platform::RecordedAlerts().empty());
}

TEST_F(PictCtr, AHitTestAnywhereIsOnTheContent) {
  // A press puts the control in state 2, except that kind 0 does not react and state 3 is kept.
  const struct {
    uint16_t kind, state, stateAfter;
  } cases[] = {{0, 0, 0}, {1, 0, 2}, {1, 3, 3}, {2, 1, 2}, {3, 0, 2}, {4, 0, 2}};
  control.Init(kPane, window);
  for (const auto& c : cases) {
    control.kind = c.kind;
    // The first pixel, the middle and the last pixel: the pane ends at 110 and 90, so (109, 89) is
    // still inside.
    for (auto point : {std::pair<short, short>{10, 10}, {60, 50}, {109, 89}}) {
      control.state = c.state;
      // A value the control would not set here, so a reset to -1 shows up; kind 4 alone does that.
      control.paletteHit = 5;
      EXPECT_EQ(Send(kEventControlHitTest, point.first, point.second), kControlContentMetaPart);
      EXPECT_EQ(control.state, c.stateAfter) << "kind " << c.kind;
      EXPECT_EQ(control.paletteHit, c.kind == 4 ? -1 : 5);
    }
  }
}

// Entering gives state 1 and leaving gives 0, also from the pressed state 2. Kind 0 ignores the
// pointer, and state 3 survives both directions.
TEST_F(PictCtr, ThePointerRollsOverAllButAPictureAndALatchedControl) {
  const struct {
    uint16_t kind, state;
    UInt32 event;
    uint16_t stateAfter;
  } cases[] = {
      {0, 0, kEventControlTrackingAreaEntered, 0}, {1, 0, kEventControlTrackingAreaEntered, 1},
      {1, 1, kEventControlTrackingAreaExited, 0},  {2, 2, kEventControlTrackingAreaExited, 0},
      {1, 3, kEventControlTrackingAreaEntered, 3}, {4, 3, kEventControlTrackingAreaExited, 3},
  };
  control.Init(kPane, window);
  for (const auto& c : cases) {
    control.kind = c.kind;
    control.state = c.state;
    Send(c.event);
    EXPECT_EQ(control.state, c.stateAfter) << "kind " << c.kind << " from " << c.state;
  }
  // The same through the pointer itself: into the pane, then out of it.
  control.kind = 1;
  control.state = 0;
  // No picture was loaded, so the test adds the tracking area that the pointer has to cross.
  HIViewNewTrackingArea(control.control, nullptr, 0, nullptr);
  // Starts outside the pane, so that the next move crosses its edge and counts as entering.
  platform::QueueMouseMove(300, 150);
  platform::QueueMouseMove(50, 50);
  platform::QueueCall([this](WindowRef) { EXPECT_EQ(control.state, 1); });
  platform::QueueMouseMove(300, 150);
  platform::QueueCall([this](WindowRef) { EXPECT_EQ(control.state, 0); });
  RunAppModalLoopForWindow(window);
  // The window closes when the loop runs out of events; clearing the pointer keeps TearDown from
  // disposing of it again.
  window = nullptr;
}

TEST_F(PictCtr, HitsReachTheWindowUnlessTheControlSwallowsThem) {
  // A disabled control keeps its hits to itself, and kind 3 does so even when enabled. Of these
  // kinds only 1 leaves the pressed state after a hit, going from 2 to 1.
  const struct {
    uint16_t kind;
    short enabled;
    bool reachesWindow;
    uint16_t stateAfter;
  } cases[] = {{0, 1, true, 2}, {0, 0, false, 2}, {1, 1, true, 1}, {2, 0, false, 2}, {3, 1, false, 2}, {4, 1, true, 2}};
  control.Init(kPane, window);
  for (const auto& c : cases) {
    control.kind = c.kind;
    control.state = 2;
    control.SetEnable(c.enabled);
    gHits.clear();
    platform::QueueControlClick({'QrLt', kPane});
    platform::QueueCall([](WindowRef) {});
    // Set before the loop starts, so the hit comes later and has to clear it for kind 4.
    control.paletteFlags = 7;
    // Ends the loop with the window still open. Were the events simply to run out, the window
    // would close and the next case would have none.
    platform::QueueCall([&](WindowRef) { QuitAppModalLoopForWindow(window); });
    RunAppModalLoopForWindow(window);
    EXPECT_EQ(gHits.size(), c.reachesWindow ? 1u : 0u) << "kind " << c.kind << " enabled " << c.enabled;
    EXPECT_EQ(control.state, c.stateAfter) << "kind " << c.kind;
    if (c.kind == 4) {
      EXPECT_EQ(control.paletteFlags, 0);
    }
  }
}

TEST_F(PictCtr, ColoursGoThroughTheirBytes) {
  control.Init(kPane, window);
  // The low byte is red and the high byte blue: 0x0000FF is pure red, and 0xFFFF00 is blue with
  // green.
  control.SetColor(0xFF);
  EXPECT_EQ(control.red, 1.0f);
  EXPECT_EQ(control.green, 0.0f);
  EXPECT_EQ(control.blue, 0.0f);
  EXPECT_EQ(control.GetColor(), 255);
  control.SetColor(0xFFFF00);
  EXPECT_EQ(control.GetColor(), 0xFFFF00);
  EXPECT_EQ(control.green, 1.0f);
  control.SetColor8(0, 255, 0);
  // Starts from values no colour byte can have, so each one must really be written.
  short r = -1, g = -1, b = -1;
  control.GetColor8(r, g, b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(control.HitPalette(1, 2), -1);
  // Returns 0 and leaves the colour passed in as it was.
  EXPECT_EQ(control.PSDColorPicker(r, g, b), 0);
  EXPECT_EQ(g, 255);
}

TEST_F(PictCtr, ASwatchFillsTheInsideOfItsButton) {
  // The kind has to be set before Init, which lays out the rectangles for it.
  control.kind = 3;
  control.Init(kPane, window);
  EXPECT_EQ(control.buttonRect.left, kPaneBounds.left + 3);
  EXPECT_EQ(control.buttonRect.bottom, kPaneBounds.bottom - 3);
  // The button is 3 pixels inside the pane and the fill 7, so the fill starts at x = 17 and y =
  // 200 - 90 + 7 = 117 and measures 86 x 66.
  EXPECT_EQ(control.pictRect.origin.x, kPaneBounds.left + 7);
  EXPECT_EQ(control.pictRect.origin.y, kWindowHeight - kPaneBounds.bottom + 7);
  EXPECT_EQ(control.pictRect.size.width, 100 - 14);
  EXPECT_EQ(control.pictRect.size.height, 80 - 14);
  EXPECT_EQ(platform::TrackingAreaCount(control.control), 1);
  control.SetColor(0x0000FF);
  // The colour value has red in its low byte while a pixel read back has it in the high one, so
  // 0x0000FF is found as 0xFF0000.
  EXPECT_EQ(Pixel(60, 50), 0xFF0000u);
  EXPECT_EQ(Pixel(kPaneBounds.left + 7, kPaneBounds.top + 7), 0xFF0000u);
  // Column 16 is the last one before the fill.
  EXPECT_NE(Pixel(kPaneBounds.left + 6, kPaneBounds.top + 7), 0xFF0000u);
  // Moving it keeps its size, and its picture where it was.
  CGRect picture = control.pictRect;
  control.SetPosition(30, 40);
  Rect bounds;
  GetControlBounds(control.control, &bounds);
  EXPECT_EQ(bounds.left, 30);
  EXPECT_EQ(bounds.top, 40);
  EXPECT_EQ(bounds.right, 130);
  EXPECT_EQ(bounds.bottom, 120);
  EXPECT_EQ(control.pictRect.origin.y, picture.origin.y);
}

TEST_F(PictCtr, AnImageButtonIsCentredAndMasked) {
  WriteImage(Resources() / "button.png", 20, 10, false, [](int, int) { return 0x00C000u; });
  // White on the left: transparent there.
  WriteImage(Resources() / "mask.png", 20, 10, false, [](int x, int) { return x < 10 ? 0xFFFFFFu : 0x000000u; });
  control.kind = 2;
  control.Init(kPane, window);
  control.LoadImgs(CFSTR("button.png"), CFSTR("mask.png"), nullptr, nullptr, nullptr);
  ASSERT_NE(control.image, nullptr);
  EXPECT_EQ(control.width, 100);  // the pane keeps its size
  // Centred in the 100 x 80 pane: x = 10 + 40 = 50, and y = 200 - 20 - 35 = 145 from the bottom.
  EXPECT_EQ(control.pictRect.origin.x, 10 + (100 - 20) / 2);
  EXPECT_EQ(control.pictRect.origin.y, kWindowHeight - (10 + 10) - (80 - 10) / 2);
  EXPECT_EQ(control.buttonRect.left, kPaneBounds.left + 3);
  EXPECT_TRUE(platform::RecordedAlerts().empty());
  Draw1Control(control.control);
  // Turns the origin back into a row from the top: 200 - 145 - 10 = 45, which is the pane's top 10
  // plus the margin of 35.
  int x = static_cast<int>(control.pictRect.origin.x), y = kWindowHeight - static_cast<int>(control.pictRect.origin.y) - 10;
  // Column 15 of the image lies under the black half of the mask and shows; column 5 lies under
  // the white half and lets the button through.
  EXPECT_EQ(Pixel(x + 15, y + 5), 0x00C000u);
  EXPECT_NE(Pixel(x + 5, y + 5), 0x00C000u);
}

TEST_F(PictCtr, ImagesThatCannotBeReadAreSaidSo) {
  // Written with an alpha channel on purpose, because the colour mask at the end must fail on it.
  WriteImage(Resources() / "button.png", 20, 10, true, [](int, int) { return 0x00C000u; });
  WriteFile(Resources() / "broken.png", {1, 2, 3});
  control.kind = 2;
  control.Init(kPane, window);
  // A normal image that fails leaves no image at all, whereas a failed mask costs only the mask:
  // the alert comes, and the image is kept without it.
  const struct {
    const char* normal;
    const char* mask;
    std::vector<std::string> alerts;
    bool image;
  } cases[] = {
      {"missing.png", nullptr, {"Cannot load Image Resource"}, false},
      {"broken.png", nullptr, {"Cannot Create Image At Index"}, false},
      {"button.png", "missing.png", {"Cannot Get Mask URL"}, true},
      {"button.png", "broken.png", {"Cannot Get Mask Index"}, true},
  };
  for (const auto& c : cases) {
    // Each case must raise exactly its own alert, so those of the last one are dropped first.
    platform::ClearRecordedAlerts();
    CFStringRef normal = CFStringCreateWithCString(nullptr, c.normal, kCFStringEncodingUTF8);
    CFStringRef mask = c.mask ? CFStringCreateWithCString(nullptr, c.mask, kCFStringEncodingUTF8) : nullptr;
    control.LoadImgs(normal, mask, nullptr, nullptr, nullptr);
    CFRelease(normal);
    CFRelease(mask);
    std::vector<std::string> alerts;
    for (const auto& alert : platform::RecordedAlerts()) alerts.push_back(alert.message);
    EXPECT_EQ(alerts, c.alerts) << c.normal;
    EXPECT_EQ(control.image != nullptr, c.image) << c.normal;
  }
  // A colour mask needs an image without alpha: it is said, and the image
  // stays as it was.
  platform::ClearRecordedAlerts();
  CGImageRef before = control.image;
  // A lowest and highest value for red, green and blue in turn. The image's green, 0xC0 or 192,
  // lies within 190 to 200, so the range fits and the alpha channel alone is what stops the mask.
  const float greens[] = {0, 10, 190, 200, 0, 10};
  control.SetColorMsk(control.image, greens);
  EXPECT_EQ(control.image, before);
  ASSERT_EQ(platform::RecordedAlerts().size(), 1u);
  EXPECT_EQ(platform::RecordedAlerts()[0].message, "Can Create Color Mask");
}

// Sends the initialize event by hand. No picture is loaded, and the pane must still end up with
// one tracking area.
TEST_F(PictCtr, InitialisingItsViewAlertsAndTracksIt) {
  control.Init(kPane, window);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize, 0, kEventAttributeNone, &event);
  SendEventToEventTarget(event, GetControlEventTarget(control.control));
  // CreateEvent gave this test its own reference, which sending does not use up.
  ReleaseEvent(event);
  ASSERT_EQ(platform::RecordedAlerts().size(), 1u);
  EXPECT_EQ(platform::RecordedAlerts()[0].message, "Initialize");
  EXPECT_EQ(platform::TrackingAreaCount(control.control), 1);
  EXPECT_EQ(doGetPictCtrHandlerUPP(), doGetPictCtrHandlerUPP());
}

}  // namespace
