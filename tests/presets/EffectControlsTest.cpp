// The Effect Controls handlers: the gate, the banner's hot spots, drawing,
// the browsers' clicks that apply presets, and events without sequence data.
#include <gtest/gtest.h>

#include "About.h"
#include "BundlePaths.h"
#include "EffectControls.h"
#include "FakeHost.h"
#include "PresetFixture.h"
#include "PresetsTestPlugin.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"
#include "platform/LaunchServices.h"
#include "platform/MacWindows.h"

namespace fs = std::filesystem;

namespace {

using presettest::HostEvent;
using presettest::MakeRect;
using presettest::SolidBmp;
using presettest::TestPort;
using presettest::WithLineEnds;

// Each image and button state has its own colour, so a single pixel tells which one was drawn
// last. kGrey is what an erased control shows.
constexpr uint32_t kBannerColour = 0x204060, kAboutUp = 0xF0A020, kAboutDown = 0x505080, kHelpUp = 0xE0E040,
                   kHelpDown = 0x406040, kLinkUp = 0xF06060, kLinkDown = 0x603030, kGrey = 0xDFDFDF;

// Splits 0xRRGGBB into the three bytes SolidBmp takes, so images are made from the same constants
// that pixels are compared with.
std::vector<uint8_t> Bmp(int width, int height, uint32_t rgb) {
  return SolidBmp(width, height, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                  static_cast<uint8_t>(rgb));
}

// The panel as the tests' host lays it out: a title row above each control.
const Rect kBannerTitle = MakeRect(0, 0, 16, 300), kBanner = MakeRect(16, 8, 116, 233);
// MakeRect takes top, left, bottom, right. Each title row begins where the control above ends, so
// these rows must move together if one height changes.
const Rect kEmitterTitle = MakeRect(116, 0, 132, 300), kEmitter = MakeRect(132, 8, 207, 233);
const Rect kStarsTitle = MakeRect(207, 0, 223, 300), kStars = MakeRect(223, 8, 298, 233);

class Panel : public ::testing::Test {
 protected:
  // The images, preset list and presets are written before host.SetUp, so they are in place for
  // whatever the plug-in loads from then on. The third entry of the first section names a preset
  // file that is never written but borrows p1.bmp, which gives it a thumbnail and nothing to
  // apply.
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    fs::path root = presettest::MakePluginsFolder("panel");
    fs::path resources = root / "Meteorine.plugin" / "Contents" / "Resources";
    WriteFile(resources / "banners_pelluvia.bmp", Bmp(200, 100, kBannerColour));  // narrower than its control
    WriteFile(resources / "about_up.bmp", Bmp(46, 40, kAboutUp));
    WriteFile(resources / "about_down.bmp", Bmp(46, 40, kAboutDown));
    WriteFile(resources / "help_up.bmp", Bmp(42, 37, kHelpUp));
    WriteFile(resources / "help_down.bmp", Bmp(42, 37, kHelpDown));
    WriteFile(resources / "link_up.bmp", Bmp(53, 56, kLinkUp));
    WriteFile(resources / "link_down.bmp", Bmp(53, 56, kLinkDown));
    fs::path presets = root / "Pelluvia";
    presettest::WriteText(presets / "Pelluvia.prs", WithLineEnds("Glimmerforge presets\n[Emmiter]\np0.txt p0.bmp\n"
                                                                 "p1.txt p1.bmp\nmissing.txt p1.bmp\n"
                                                                 "[Geometry]\ns0.txt p0.bmp\n"));
    presettest::WriteText(presets / "p0.txt", WithLineEnds("Glimmerforge parameters\nCount\t42\nKind\t3\n"));
    presettest::WriteText(presets / "p1.txt", WithLineEnds("Glimmerforge parameters\nCount\t7\n"));
    presettest::WriteText(presets / "s0.txt", WithLineEnds("Glimmerforge parameters\nTint\t1 2 3 255\n"));
    WriteFile(presets / "p0.bmp", Bmp(88, 67, 0x00C000));
    WriteFile(presets / "p1.bmp", Bmp(88, 67, 0x0000C0));
    host.SetUp(640, 480);
    // Counted last, so the fixture's own port and those opened during set-up belong to the
    // baseline. TearDown then reports only ports a test's events left open.
    ports = platform::LivePortCount();
  }
  void TearDown() override {
    EXPECT_EQ(platform::LivePortCount(), ports);
    platform::UnregisterAllBundles();
  }

  // Sends one event for the control at index with its frames; returns the
  // event's out flags.
  A_long Send(A_long type, int index, int x = 0, int y = 0) {
    // An index that is neither browser keeps the banner's frames, which the gate test uses for the
    // plain Count parameter.
    Rect control = kBanner, title = kBannerTitle;
    if (index == kTestEmitterPresets) control = kEmitter, title = kEmitterTitle;
    if (index == kTestStarsPresets) control = kStars, title = kStarsTitle;
    HostEvent event(type, index, port.get(), control, title, x, y);
    // The fixture's fields override what HostEvent filled in, so a test changes the window type,
    // flags or area once and each later Send uses it.
    event.context.w_type = windowType;
    event.extra.evt_in_flags = inFlags;
    event.extra.effect_win.area = area;
    // Puts the title's top level with the control's, a layout in which the pointer handler must
    // not draw.
    if (sameTop) event.extra.effect_win.param_title_frame.top = control.top;
    // Makes the panel's port current before each event. A test that needs a different current port
    // has to bypass Send.
    SetPort(port.get());
    EXPECT_EQ(host.Send(PF_Cmd_EVENT, &event.extra), PF_Err_NONE);
    return event.extra.evt_out_flags;
  }
  // Takes a point relative to the banner's corner, the same coordinates BannerSpotAt uses: (47,
  // 97) is port pixel (55, 113).
  uint32_t BannerAt(int rx, int ry) const { return port.Pixel(kBanner.left + rx, kBanner.top + ry); }

  FakeHost host;
  TestPort port{300, 300};
  long ports = 0;
  // The defaults describe an event that passes the gate; tests change one of these to make it
  // fail.
  A_long windowType = PF_Window_EFFECT;
  A_long inFlags = PF_EI_NONE;
  A_long area = PF_EA_CONTROL;
  bool sameTop = false;
};

// The corners tested give About columns 2 to 47 and rows 58 to 97, Help 48 to 89 and 61 to 97, and
// the link 2 to 54 and 2 to 57. These match the sizes of the button images, for example 46 by 40
// for About. The point (48, 60) falls in the gap between the link's last row and Help's first.
TEST(BannerSpots, BoundsIncludeBothEnds) {
  struct Case {
    int rx, ry;
    TBannerSpot spot;
  } const cases[] = {
      {47, 97, kBannerAbout}, {2, 58, kBannerAbout}, {48, 97, kBannerHelp}, {89, 61, kBannerHelp},
      {48, 60, kBannerNoSpot}, {54, 57, kBannerLink}, {2, 2, kBannerLink}, {1, 30, kBannerNoSpot},
      {55, 30, kBannerNoSpot}, {90, 80, kBannerNoSpot}, {30, 98, kBannerNoSpot},
  };
  for (const Case& c : cases) EXPECT_EQ(BannerSpotAt(c.rx, c.ry), c.spot) << c.rx << "," << c.ry;
}

// The image is 200 wide in a control 225 wide, so columns 200 to 224 show only the erase. The port
// starts white to make any drawing outside the control visible.
TEST_F(Panel, DrawingTheBannerErasesItsControlAndDrawsTheImage) {
  port.Fill(0xFFFFFF);
  EXPECT_EQ(Send(PF_Event_DRAW, kTestBanner), PF_EO_HANDLED_EVENT);
  EXPECT_EQ(BannerAt(0, 0), kBannerColour);
  EXPECT_EQ(BannerAt(199, 99), kBannerColour);
  EXPECT_EQ(BannerAt(200, 50), kGrey);  // beyond the image: the erased control
  EXPECT_EQ(BannerAt(224, 99), kGrey);
  EXPECT_EQ(port.Pixel(kBanner.left - 1, kBanner.top), 0xFFFFFFu);  // nothing outside it
  EXPECT_EQ(port.Pixel(kBanner.left, kBanner.top - 1), 0xFFFFFFu);
}

TEST_F(Panel, DrawingABrowserShowsItsThumbnails) {
  EXPECT_EQ(Send(PF_Event_DRAW, kTestEmitterPresets), PF_EO_HANDLED_EVENT);
  // The first thumbnail starts 24 from the control's left and the next 94 further on. Adding 40
  // lands inside each 88-wide image.
  EXPECT_EQ(port.Pixel(kEmitter.left + 24 + 40, kEmitter.top + 30), 0x00C000u);
  EXPECT_EQ(port.Pixel(kEmitter.left + 24 + 94 + 40, kEmitter.top + 30), 0x0000C0u);
  EXPECT_EQ(Send(PF_Event_DRAW, kTestStarsPresets), PF_EO_HANDLED_EVENT);
  // This browser reads the [Geometry] section, whose only entry uses p0.bmp, hence the same green.
  EXPECT_EQ(port.Pixel(kStars.left + 24 + 40, kStars.top + 30), 0x00C000u);
}

// Each row breaks one condition of the gate and leaves the others as they should be. The pointer
// sits on an emitter thumbnail each time, and the final checks look for both stray drawing and an
// applied preset.
TEST_F(Panel, EventsOutsideTheGateAreLeftUnhandled) {
  struct Gate {
    const char* what;
    int index;
    A_long window;
    bool collapsed;
  } const gates[] = {
      {"another parameter", kTestCount, PF_Window_EFFECT, false},
      {"the comp window", kTestBanner, PF_Window_COMP, false},
      {"the layer window", kTestEmitterPresets, PF_Window_LAYER, false},
      {"twirled closed", kTestBanner, PF_Window_EFFECT, true},
      {"a browser twirled closed", kTestStarsPresets, PF_Window_EFFECT, true},
  };
  port.Fill(0xFFFFFF);
  for (const Gate& gate : gates) {
    windowType = gate.window;
    // Clears the collapsed flag set by an earlier row, which would otherwise make later rows pass
    // for the wrong reason.
    for (int i = 1; i < kTestParamCount; ++i) host.defs[i].flags = 0;
    if (gate.collapsed) host.defs[gate.index].flags = PF_ParamFlag_COLLAPSE_TWIRLY;
    for (A_long type : {PF_Event_DRAW, PF_Event_ADJUST_CURSOR, PF_Event_DO_CLICK})
      EXPECT_EQ(Send(type, gate.index, kEmitter.left + 60, kEmitter.top + 30), PF_EO_NONE) << gate.what << type;
  }
  EXPECT_EQ(port.Pixel(kBanner.left + 10, kBanner.top + 10), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(kStars.left + 60, kStars.top + 30), 0xFFFFFFu);
  // Still the value the parameter started with; a preset applied by mistake would have made it 42
  // or 7.
  EXPECT_EQ(host.defs[kTestCount].u.sd.value, 10);
}

TEST_F(Panel, DrawingOnlyInTheControlAreaAndWhenAllowed) {
  port.Fill(0xFFFFFF);
  // The first draw is forbidden by the flag alone and the second by the area alone, so the flag is
  // put back in between.
  inFlags = PF_EI_DONT_DRAW;
  EXPECT_EQ(Send(PF_Event_DRAW, kTestBanner), PF_EO_NONE);
  inFlags = PF_EI_NONE;
  area = PF_EA_PARAM_TITLE;
  EXPECT_EQ(Send(PF_Event_DRAW, kTestBanner), PF_EO_NONE);
  EXPECT_EQ(BannerAt(10, 10), 0xFFFFFFu);
  // The pointer and clicks are taken in the title too.
  EXPECT_EQ(Send(PF_Event_ADJUST_CURSOR, kTestBanner, kBanner.left + 10, kBanner.top + 70), PF_EO_HANDLED_EVENT);
}

TEST_F(Panel, ThePointerLightsTheButtonUnderItAndRedrawsAllThree) {
  Send(PF_Event_DRAW, kTestBanner);
  // (47, 97) is the last pixel of About, one column from Help. About is drawn up and the other two
  // down, with each checked at its own corners.
  EXPECT_EQ(Send(PF_Event_ADJUST_CURSOR, kTestBanner, kBanner.left + 47, kBanner.top + 97), PF_EO_HANDLED_EVENT);
  EXPECT_EQ(BannerAt(2, 58), kAboutUp);
  EXPECT_EQ(BannerAt(47, 97), kAboutUp);
  EXPECT_EQ(BannerAt(48, 61), kHelpDown);
  EXPECT_EQ(BannerAt(2, 2), kLinkDown);
  EXPECT_EQ(BannerAt(54, 57), kLinkDown);
  EXPECT_EQ(BannerAt(55, 57), kBannerColour);  // each image covers its own rectangle only
  // Moving to the link must also put About back down, which shows that each move redraws all the
  // buttons and not only the lit one.
  Send(PF_Event_ADJUST_CURSOR, kTestBanner, kBanner.left + 54, kBanner.top + 57);
  EXPECT_EQ(BannerAt(10, 10), kLinkUp);
  EXPECT_EQ(BannerAt(10, 70), kAboutDown);
  Send(PF_Event_ADJUST_CURSOR, kTestBanner, kBanner.left + 48, kBanner.top + 97);
  EXPECT_EQ(BannerAt(60, 70), kHelpUp);
  EXPECT_EQ(BannerAt(10, 10), kLinkDown);
  // Row 60 is in the gap above Help. No button is lit, so the one lit before must go back down.
  Send(PF_Event_ADJUST_CURSOR, kTestBanner, kBanner.left + 48, kBanner.top + 60);  // between the spots
  EXPECT_EQ(BannerAt(60, 70), kHelpDown);
  EXPECT_EQ(BannerAt(10, 70), kAboutDown);
}

// The event still counts as handled, but the banner keeps its plain image under the pointer, where
// About would otherwise have been lit.
TEST_F(Panel, APointerEventForATitleLevelFrameDrawsNothing) {
  Send(PF_Event_DRAW, kTestBanner);
  sameTop = true;
  EXPECT_EQ(Send(PF_Event_ADJUST_CURSOR, kTestBanner, kBanner.left + 10, kBanner.top + 70), PF_EO_HANDLED_EVENT);
  EXPECT_EQ(BannerAt(10, 70), kBannerColour);
}

TEST_F(Panel, TheMovedPointerRestoresTheCurrentPort) {
  TestPort other(10, 10);
  // Sent directly, because the fixture's Send would first make the panel's port current and there
  // would be no other port to restore.
  HostEvent event(PF_Event_ADJUST_CURSOR, kTestBanner, port.get(), kBanner, kBannerTitle, kBanner.left + 10,
                  kBanner.top + 70);
  host.Send(PF_Cmd_EVENT, &event.extra);
  GrafPtr current;
  GetPort(&current);
  EXPECT_EQ(current, other.get());
  EXPECT_EQ(BannerAt(10, 70), kAboutUp);  // drawn into the window's port all the same
}

// The points are one in About, one in Help, one in the link and one on bare banner. Even the
// clicks that open something must report no handling.
TEST_F(Panel, BannerClicksLeaveTheEventUnhandled) {
  for (auto spot : {std::pair<int, int>{10, 70}, {60, 70}, {10, 10}, {150, 50}})
    EXPECT_EQ(Send(PF_Event_DO_CLICK, kTestBanner, kBanner.left + spot.first, kBanner.top + spot.second), PF_EO_NONE);
}

TEST_F(Panel, TheBannersHotSpotsOpenTheAboutWindowTheHelpPageAndTheHomePage) {
  std::string nib = "nib 1\nwindow About\n  title \"About\"\n  size 100 60\nend\n";
  // The About window's description goes where the plug-in looks for it, in the folder BMPPaths
  // names. The fixture's own files don't include it.
  WriteFile(fs::path(BMPPaths) / "Quorelite.nib", std::vector<uint8_t>(nib.begin(), nib.end()));
  int aboutWindows = 0;
  // Counts windows by title as they close. The window has come and gone by the time the clicks
  // return, so looking for an open one afterwards would find nothing.
  platform::SetWindowCloseObserver([&](WindowRef window) { aboutWindows += platform::WindowTitle(window) == "About"; });
  platform::ClearOpenedURLs();
  for (auto spot : {std::pair<int, int>{10, 70}, {60, 70}, {10, 10}, {150, 50}})
    Send(PF_Event_DO_CLICK, kTestBanner, kBanner.left + spot.first, kBanner.top + spot.second);
  // The observer holds a reference to a local of this test, so it must be removed before the test
  // returns.
  platform::SetWindowCloseObserver({});
  EXPECT_EQ(aboutWindows, 1);
  std::vector<std::string> opened = platform::OpenedURLs();
  // Of the four clicks, one opens a window, two open URLs in the order Help then home page, and
  // the one on bare banner opens nothing.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "file://" + std::string(HelpPath) + "quorelitedoc.html");
  // Searching backwards from position 0 makes this a prefix test. The third slash shows that the
  // help path is absolute.
  EXPECT_EQ(opened[0].rfind("file:///", 0), 0u);
  EXPECT_EQ(opened[1], HomePageURL());
}

TEST_F(Panel, AClickOnAThumbnailAppliesItsPreset) {
  Send(PF_Event_DRAW, kTestEmitterPresets);
  // Cleared so that a refresh request found below can only come from the click.
  host.out_data.out_flags = 0;
  EXPECT_EQ(Send(PF_Event_DO_CLICK, kTestEmitterPresets, kEmitter.left + 24 + 40, kEmitter.top + 30),
            PF_EO_HANDLED_EVENT);
  // 42 and 3 are the Count and Kind lines of p0.txt, the first entry. The changed flag must be set
  // as well as the value.
  EXPECT_EQ(host.defs[kTestCount].u.sd.value, 42);
  EXPECT_EQ(host.defs[kTestKind].u.pd.value, 3);
  EXPECT_EQ(host.defs[kTestKind].uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
  EXPECT_TRUE(host.out_data.out_flags & PF_OutFlag_REFRESH_UI);

  Send(PF_Event_DRAW, kTestStarsPresets);
  EXPECT_EQ(Send(PF_Event_DO_CLICK, kTestStarsPresets, kStars.left + 24 + 40, kStars.top + 30), PF_EO_HANDLED_EVENT);
  // The Tint line of s0.txt is 1 2 3 255, and green is its second number.
  EXPECT_EQ(host.defs[kTestTint].u.cd.value.green, 2);
}

TEST_F(Panel, ClicksThatApplyNothing) {
  Send(PF_Event_DRAW, kTestEmitterPresets);
  host.out_data.out_flags = 0;
  // An arrow scrolls and applies nothing.
  EXPECT_EQ(Send(PF_Event_DO_CLICK, kTestEmitterPresets, kEmitter.right - 10, kEmitter.top + 37), PF_EO_NONE);
  // Both clicks must leave Count at 10. The first one moves the list by an entry, so the second
  // slot no longer holds p1.
  EXPECT_EQ(host.defs[kTestCount].u.sd.value, 10);
  // An entry whose preset file is missing: handled, but nothing is read.
  EXPECT_EQ(Send(PF_Event_DO_CLICK, kTestEmitterPresets, kEmitter.left + 24 + 120, kEmitter.top + 30),
            PF_EO_HANDLED_EVENT);
  // This also proves the scroll: x offset 144 is inside the second slot, which starts at 118.
  // Without the scroll the click would have hit p1 and set Count to 7.
  EXPECT_EQ(host.defs[kTestCount].u.sd.value, 10);
  EXPECT_FALSE(host.out_data.out_flags & PF_OutFlag_REFRESH_UI);
}

TEST_F(Panel, WithoutSequenceDataNoEventIsHandled) {
  // Flattening takes the sequence data away from the host's record, which the next line confirms
  // before any event is sent.
  ASSERT_EQ(host.Send(PF_Cmd_SEQUENCE_FLATTEN), PF_Err_NONE);
  ASSERT_EQ(host.in_data.sequence_data, nullptr);
  port.Fill(0xFFFFFF);
  // The point is on an emitter thumbnail, so the click loop would change Count if a handler went
  // on without its data.
  for (int index : {kTestBanner, kTestEmitterPresets, kTestStarsPresets})
    for (A_long type : {PF_Event_DRAW, PF_Event_ADJUST_CURSOR, PF_Event_DO_CLICK})
      EXPECT_EQ(Send(type, index, kEmitter.left + 64, kEmitter.top + 30), PF_EO_NONE) << index << " " << type;
  EXPECT_EQ(port.Pixel(kBanner.left + 10, kBanner.top + 10), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(kEmitter.left + 64, kEmitter.top + 30), 0xFFFFFFu);
  EXPECT_EQ(host.defs[kTestCount].u.sd.value, 10);
  // Setting the sequence up again must bring the panel back, which shows that the refusals came
  // from the missing data and left no lasting state.
  ASSERT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
  EXPECT_EQ(Send(PF_Event_DRAW, kTestBanner), PF_EO_HANDLED_EVENT);
}

// Real event types the panel has no handler for, and 99 as one it doesn't know, must all come back
// without the handled flag.
TEST_F(Panel, OtherEventTypesAreIgnored) {
  for (A_long type : std::vector<A_long>{PF_Event_NEW_CONTEXT, PF_Event_ACTIVATE, PF_Event_DRAG, PF_Event_IDLE,
                                         PF_Event_KEYDOWN, 99})
    EXPECT_EQ(Send(type, kTestBanner), PF_EO_NONE) << type;
}

// Draws one 30 by 20 image straight into a white port, without the host. TearDown checks that
// drawing left no port open.
class DrawImage : public ::testing::Test {
 protected:
  void SetUp() override {
    port.Fill(0xFFFFFF);
    fs::path path = ScratchFolder("draw-image") / "image.bmp";
    WriteFile(path, Bmp(30, 20, 0x112233));
    image.Construct(path.c_str());
    // Stops the test if the image didn't load, since the clipping checks would then be about a
    // missing image.
    ASSERT_EQ(image.width, 30);
  }
  void TearDown() override { EXPECT_EQ(platform::LivePortCount(), ports); }
  TestPort port{100, 100};
  // Must stay declared after port: members are initialised in order, so the count includes it.
  long ports = platform::LivePortCount();
  TBmpColor image{};
};

TEST_F(DrawImage, AnImageLargerThanItsFrameIsClippedToIt) {
  Rect frame = MakeRect(10, 10, 20, 25);  // 15 x 10
  // The last argument asks for the frame to be erased to grey first. The image covers the whole
  // frame here, columns 10 to 24 and rows 10 to 19, so no grey shows.
  DrawBMPS_IDB(frame, image, 0, 0, 1);
  EXPECT_EQ(port.Pixel(10, 10), 0x112233u);
  EXPECT_EQ(port.Pixel(24, 19), 0x112233u);
  EXPECT_EQ(port.Pixel(25, 15), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(15, 20), 0xFFFFFFu);
}

TEST_F(DrawImage, AnImageMovedPartlyOutOfItsFrameLosesTheRest) {
  Rect frame = MakeRect(10, 10, 50, 50);
  // The offsets are added to the frame's corner, so the image starts at (40, 35). It would reach
  // column 69 and row 54, but the frame cuts it off after 49 in both directions.
  DrawBMPS_IDB(frame, image, 30, 25, 0);
  EXPECT_EQ(port.Pixel(40, 35), 0x112233u);
  EXPECT_EQ(port.Pixel(49, 49), 0x112233u);
  EXPECT_EQ(port.Pixel(50, 40), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(39, 35), 0xFFFFFFu);  // without erase only the image's rectangle is copied
  EXPECT_EQ(port.Pixel(20, 20), 0xFFFFFFu);
}

TEST_F(DrawImage, AMissingImageLeavesTheGreyOrNothing) {
  TBmpColor none{};
  Rect frame = MakeRect(10, 10, 50, 50);
  // Without an image and without the erase there is nothing to do, so the port stays white. With
  // the erase, the frame turns grey up to but not including its right and bottom edges.
  DrawBMPS_IDB(frame, none, 2, 2, 0);
  EXPECT_EQ(port.Pixel(20, 20), 0xFFFFFFu);
  DrawBMPS_IDB(frame, none, 2, 2, 1);
  EXPECT_EQ(port.Pixel(20, 20), kGrey);
  EXPECT_EQ(port.Pixel(50, 50), 0xFFFFFFu);
  // Top and bottom are equal, so the frame has no rows, and neither the erase nor the image may
  // touch the port.
  Rect empty = MakeRect(60, 60, 60, 90);
  DrawBMPS_IDB(empty, image, 0, 0, 1);
  EXPECT_EQ(port.Pixel(70, 60), 0xFFFFFFu);
}

}  // namespace
