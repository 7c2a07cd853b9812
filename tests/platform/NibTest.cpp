// Window descriptions: what a description makes, and the clear reasons a
// broken one is refused for.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "platform/Controls.h"

namespace {

using windowtest::Control;
using windowtest::OpenWindow;

// The text starts right after the opening parenthesis because "nib 1" must be the first line. In a
// raw string, \" and \n stay as two characters each, so it is the nib reader that has to decode
// them. The last control of Panel has neither signature nor id.
const char* const kDescription = R"(nib 1
# a comment, and a blank line

window Panel   # a comment after a keyword
  title "A \"quoted\" title"
  size 300 200
  position 10 20
  class movable-modal
  background 200 210 220
  control push-button Test 1
    frame 10 160 80 24
    title "OK"
    default
  control static-text Test 2
    frame 10 10 280 40
    text "Two\nlines"
    font small-emphasized
    align right
    color 10 20 30
  control user-pane Test 3
    frame 0 60 300 90
    hidden
  control push-button
    frame 100 160 80 24
    title "Cancel"
    disabled
end
window Other
  size 10 10
end
)";

class Nib : public ::testing::Test {
 protected:
  // Bundles are registered for the whole process, so each test starts by dropping any left over.
  // The window count is the baseline for TearDown.
  void SetUp() override {
    platform::UnregisterAllBundles();
    bundle = windowtest::MakeBundle("nib");
    windows = platform::LiveWindowCount();
  }
  void TearDown() override {
    // A test that opens a window must dispose of it, and a refused description must leave none
    // behind.
    EXPECT_EQ(platform::LiveWindowCount(), windows);
    platform::UnregisterAllBundles();
  }
  std::filesystem::path bundle;
  long windows = 0;
};

TEST_F(Nib, ADescriptionMakesItsWindowAndControls) {
  // The same file with CR LF and with CR alone reads the same.
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    std::string text;
    // Only real line ends are swapped. The \n inside "Two\nlines" is a backslash and a letter
    // here, so it survives each variant unchanged.
    for (char c : std::string(kDescription)) text += c == '\n' ? end : std::string(1, c);
    windowtest::WriteNib(bundle, text);
    WindowRef window = OpenWindow("Panel");
    ASSERT_NE(window, nullptr) << platform::LastNibError();
    EXPECT_EQ(platform::WindowTitle(window), "A \"quoted\" title");
    // A window made from a nib stays hidden until ShowWindow, which the pixel check below
    // therefore calls first.
    EXPECT_FALSE(IsWindowVisible(window));
    Rect content;
    // "position 10 20" gives left and top, and "size 300 200" gives width and height, so the
    // content runs from (10, 20) to (310, 220).
    GetWindowBounds(window, kWindowContentRgn, &content);
    EXPECT_EQ(content.left, 10);
    EXPECT_EQ(content.top, 20);
    EXPECT_EQ(content.right - content.left, 300);
    EXPECT_EQ(content.bottom - content.top, 200);

    ControlRef ok = Control(window, 'Test', 1), text2 = Control(window, 'Test', 2), pane = Control(window, 'Test', 3);
    ASSERT_TRUE(ok && text2 && pane);
    Rect bounds;
    // A frame is left, top, width, height: 10 160 80 24 ends at 10 + 80 = 90 and 160 + 24 = 184.
    // The bounds are relative to the window's content, so the window's own position isn't added.
    GetControlBounds(ok, &bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 160);
    EXPECT_EQ(bounds.right, 90);
    EXPECT_EQ(bounds.bottom, 184);
    EXPECT_EQ(platform::ControlText(ok), "OK");
    EXPECT_EQ(platform::ControlText(text2), "Two\nlines");
    EXPECT_FALSE(IsControlVisible(pane));
    EXPECT_EQ(GetControlOwner(ok), window);
    ControlID id{0, 0};
    GetControlID(text2, &id);
    EXPECT_EQ(id.signature, static_cast<OSType>('Test'));
    EXPECT_EQ(id.id, 2);
    EXPECT_EQ(Control(window, 'Test', 4), nullptr);
    EXPECT_EQ(Control(window, 'Tset', 1), nullptr);  // the signature counts
    // The background is the description's.
    ShowWindow(window);
    // 200 210 220 is C8 D2 DC in hex. The point lies inside the frame of the hidden user pane, at
    // rows 60 to 149, and clear of the text and the buttons, so only background can show there.
    EXPECT_EQ(windowtest::PixelOf(platform::WindowContentImage(window), 150, 100), 0xC8D2DCu);
    DisposeWindow(window);
  }
}

// The steps go from no nib file to a nib without the wanted window, and each must give its own
// error. A null bundle is refused as a bad parameter before either matters.
TEST_F(Nib, TheNibAndTheWindowMustBeThere) {
  OSStatus error = noErr;
  EXPECT_EQ(OpenWindow("Panel", &error), nullptr);
  EXPECT_EQ(error, kIBCarbonRuntimeCantFindNibFile);
  windowtest::WriteNib(bundle, kDescription);
  EXPECT_EQ(OpenWindow("Missing", &error), nullptr);
  EXPECT_EQ(error, kIBCarbonRuntimeCantFindObject);
  IBNibRef nib = nullptr;
  EXPECT_EQ(CreateNibReferenceWithCFBundle(nullptr, CFSTR("Test"), &nib), paramErr);
}

TEST_F(Nib, ABrokenDescriptionIsRefusedWithItsLineAndReason) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "Test.nib:0: the first line must be \"nib 1\""},
      {"nib 2\n", "Test.nib:1: the first line must be \"nib 1\""},
      {"nib 1\nwindow A\n  size 10 10\n", "the window \"A\" has no \"end\""},
      {"nib 1\nwindow A\nend\n", "Test.nib:3: the window \"A\" has no size"},
      {"nib 1\nwindow A\n  size 0 10\nend\n", "Test.nib:3: the width 0 is outside 1..4000"},
      {"nib 1\nwindow A\n  size 10 ten\nend\n", "the height must be a whole number, not \"ten\""},
      {"nib 1\nwindow A\n  size 99999999999 10\nend\n", "must be a whole number"},
      {"nib 1\nwindow A\n  size 10 10\n  control push-button Q 1\nend\n", "Test.nib:4: a signature is four"},
      {"nib 1\nwindow A\n  size 10 10\n  control pushbuton\nend\n", "Test.nib:4: unknown control kind \"pushbuton\""},
      {"nib 1\nwindow A\n  size 10 10\n  control user-pane\nend\n", "Test.nib:5: the control above has no frame"},
      {"nib 1\nwindow A\n  size 10 10\n  control user-pane\n    frame 0 0 5 5\n    title \"x\"\nend\n",
       "Test.nib:6: \"title\" is not an attribute of a control of this kind"},
      {"nib 1\nwindow A\n  size 10 10\n  control static-text\n    frame 0 0 5 5\n    text \"open\nend\n",
       "Test.nib:6: a string is not closed"},
      {"nib 1\nwindow A\n  size 10 10\n  control static-text\n    frame 0 0 5 5\n    text unquoted\nend\n",
       "text must be a \"quoted string\""},
      {"nib 1\nwindow A\n  size 10 10\n  control static-text\n    frame 0 0 5 5\n    font huge\nend\n",
       "unknown font \"huge\""},
      {"nib 1\nwindow A\n  size 10 10\n  control user-pane\n    frame 0 0 5 5\n  title \"late\"\nend\n",
       "\"title\" is not an attribute"},
      {"nib 1\nwindow A\n  size 10 10\n  background 256 0 0\nend\n", "a colour channel 256 is outside 0..255"},
      {"nib 1\nwindow A\n  size 10 10\nend\nwindow A\n  size 10 10\nend\n", "Test.nib:5: a second window \"A\""},
      {"nib 1\n  size 10 10\n", "Test.nib:2: \"size\" outside a window"},
      {"nib 1\nwindow A\n  size 10 10\n  class round\nend\n", "unknown window class \"round\""},
      {"nib 1\nwindow A\n  size 10 10\n  frobnicate\nend\n", "unknown keyword \"frobnicate\""},
  };
  // Each broken text names its window A, if it has one, and must fail as an unreadable nib, not as
  // a missing window. The bundle's one nib file is rewritten for each case.
  for (const auto& c : cases) {
    windowtest::WriteNib(bundle, c.text);
    OSStatus error = noErr;
    EXPECT_EQ(OpenWindow("A", &error), nullptr) << c.text;
    EXPECT_EQ(error, kIBCarbonRuntimeCantReadNibFile) << c.text;
    // A substring search, so a case can leave out the file name and line or the tail of the
    // message.
    EXPECT_NE(platform::LastNibError().find(c.reason), std::string::npos)
        << c.text << "\ngave: " << platform::LastNibError();
  }
}

TEST_F(Nib, ANulByteOrAnOversizedFileIsNoDescription) {
  // The length is given because a plain literal would end at the NUL: 6 bytes for the first line,
  // 8 for "window A", then the NUL and the line end make 16.
  std::string withNul("nib 1\nwindow A\0\n", 16);
  windowtest::WriteNib(bundle, withNul);
  OSStatus error = noErr;
  EXPECT_EQ(OpenWindow("A", &error), nullptr);
  EXPECT_EQ(error, kIBCarbonRuntimeCantReadNibFile);
  EXPECT_NE(platform::LastNibError().find("not a text file"), std::string::npos);
  // The filler is one long comment, harmless in itself, so the size of over 1048576 bytes is what
  // must be reported.
  windowtest::WriteNib(bundle, "nib 1\n" + std::string(1 << 20, '#'));
  EXPECT_EQ(OpenWindow("A", &error), nullptr);
  EXPECT_NE(platform::LastNibError().find("larger than"), std::string::npos);
}

}  // namespace
