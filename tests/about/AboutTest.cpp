// The About window, the help page and the web links: the window from the
// bundle's nib and its event table, the failures that show no window, the
// help page's address from any folder, and the form encoding.
#include <gtest/gtest.h>

#include <memory>

#include "About.h"
#include "AboutFixture.h"
#include "BundlePaths.h"
#include "TestFiles.h"
#include "Utils.h"
#include "WindowFixture.h"
#include "platform/Appearance.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/LaunchServices.h"
#include "platform/MacWindows.h"

namespace fs = std::filesystem;

namespace {

using abouttest::AboutTest;
using windowtest::PixelOf;

// URLEncode1 hands over an array made with new[]; the unique_ptr frees it once the text is copied
// into the string.
std::string Encoded1(const char* text) {
  std::unique_ptr<char[]> encoded(URLEncode1(text));
  return encoded.get();
}

// "%41" -> "A": what the opener makes of a file URL's path.
std::string Decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there: in "%20" i + 2 is 2 and the size 3, so it is decoded, while a
    // "%2" at the end is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step passes the percent sign.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The dot, hyphen, underscore and tilde are escaped too, so the version "m1.3" travels as
// "m1%2E3". The byte 0xE9 must give exactly two digits, which a sign-extended char would not.
TEST(URLEncode1, LettersAndDigitsStayWhiteSpaceIsAPlusTheRestIsEscaped) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"a b&c", "a+b%26c"},   {"m1.3", "m1%2E3"},          {"", ""},
      {"\t\r\n\v\f", "+++++"}, {"A-Z_0~", "A%2DZ%5F0%7E"}, {"\xE9/?", "%E9%2F%3F"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encoded1(c.text), c.encoded) << c.text;
}

class About : public AboutTest {
 protected:
  // Opens the About window over the queued events; the window as it looked
  // when it closed.
  OSStatus Show() {
    // The observer runs while the window can still be drawn, so its last look is taken here; after
    // ShowAboutDlg returns there is no window to read.
    platform::SetWindowCloseObserver([this](WindowRef window) {
      ++closed;
      lastLook = platform::WindowContentImage(window);
    });
    OSStatus result = ShowAboutDlg();
    // The observer captures this fixture and is taken off again before Show returns.
    platform::SetWindowCloseObserver({});
    return result;
  }
  // Counts over all the Show calls of one test, so several failed openings in a row must leave it
  // at 0.
  int closed = 0;
  platform::PngImage lastLook;
};

TEST_F(About, TheWindowComesFromTheNibWithTheVersionAndThePicture) {
  MakeBundle();
  // ShowAboutDlg returns only after the window has closed, so checks on the open window are queued
  // beforehand and run inside its event loop.
  platform::QueueCall([](WindowRef window) {
    EXPECT_EQ(window, AboutDlg);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(platform::ControlText(VersionCtr), "m1.3");
    for (ControlRef control : {VersionCtr, UpdateCtr, TutorialCtr, LinkCtr}) EXPECT_TRUE(IsControlVisible(control));
    // The pane takes the picture's size at its own top-left corner.
    Rect pane;
    GetControlBounds(windowtest::Control(window, 'QrLt', 4), &pane);
    EXPECT_EQ(pane.right - pane.left, abouttest::kPictureWidth);
    EXPECT_EQ(pane.bottom - pane.top, abouttest::kPictureHeight);
  });
  // Starts from another cursor, so that the arrow afterwards proves the window set it.
  SetThemeCursor(kThemeIBeamCursor);
  EXPECT_EQ(Show(), noErr);
  EXPECT_EQ(platform::CurrentThemeCursor(), kThemeArrowCursor);
  EXPECT_EQ(closed, 1);  // closed when its events ran out
  using abouttest::kPaneLeft;
  using abouttest::kPaneTop;
  // The picture is 60 x 40 at (10, 10) and covers columns 10 to 69 and rows 10 to 49. Both far
  // corners are checked inside, then column 70 and row 50 just outside, so a picture that is
  // shifted or stretched by one pixel fails.
  EXPECT_EQ(PixelOf(lastLook, kPaneLeft, kPaneTop), abouttest::kPictureColour);
  EXPECT_EQ(PixelOf(lastLook, kPaneLeft + abouttest::kPictureWidth - 1, kPaneTop + abouttest::kPictureHeight - 1),
            abouttest::kPictureColour);
  EXPECT_NE(PixelOf(lastLook, kPaneLeft + abouttest::kPictureWidth, kPaneTop), abouttest::kPictureColour);
  EXPECT_NE(PixelOf(lastLook, kPaneLeft, kPaneTop + abouttest::kPictureHeight), abouttest::kPictureColour);
  EXPECT_TRUE(platform::RecordedAlerts().empty());
  // The picture stays with the control until the next window loads its own.
  EXPECT_NE(AboutImg->pict, nullptr);
}

// Events are delivered in the order they are queued: two keys that must be ignored, a call that
// proves the window survived them, Escape, and a call that must never run.
TEST_F(About, EscapeClosesTheWindowAndOtherKeysDoNothing) {
  MakeBundle();
  bool stillOpen = false;
  platform::QueueKeyDown('a');
  platform::QueueKeyDown('\r');
  platform::QueueCall([&](WindowRef) { stillOpen = true; });
  platform::QueueKeyDown(27);
  platform::QueueCall([](WindowRef) { ADD_FAILURE() << "the window outlived Escape"; });
  EXPECT_EQ(Show(), noErr);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(closed, 1);
  // The one event left is the failing call; TearDown empties the queue, so it cannot run in a
  // later test.
  EXPECT_EQ(platform::QueuedEventCount(), 1u);  // what came after Escape found no window
}

TEST_F(About, TheButtonsOpenTheMakersPagesAndCloseCloses) {
  MakeBundle();
  // Replaces the address of the update page; the version is still added to it as "?vers=m1%2E3".
  setenv("QUORELITE_UPDATE_URL", "https://updates.example/getupdates.php", 1);
  // Controls 4 and 8 are the picture pane and the version label. Clicking them must open nothing,
  // which is why five clicks leave three recorded lines.
  for (SInt32 id : {7, 9, 10, 4, 8}) platform::QueueControlClick({'QrLt', id});
  platform::QueueCall([](WindowRef) {});
  platform::QueueControlClick({'QrLt', 2});
  platform::QueueCall([](WindowRef) { ADD_FAILURE() << "the window outlived its Close button"; });
  EXPECT_EQ(Show(), noErr);
  // The environment belongs to the whole process, so the address is put back before anything else
  // runs.
  unsetenv("QUORELITE_UPDATE_URL");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Recorded(), "1 [" + std::string(TutorialsPageURL()) + "]\n1 [" + HomePageURL() +
                            "]\n1 [https://updates.example/getupdates.php?vers=m1%2E3]\n");
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
}

// The first call spoils the cursor from inside the loop, after the window has set its own arrow at
// opening, so only the mouse move can bring the arrow back.
TEST_F(About, MovingThePointerSetsTheArrow) {
  MakeBundle();
  platform::QueueCall([](WindowRef) { SetThemeCursor(kThemeIBeamCursor); });
  platform::QueueMouseMove(300, 100);
  platform::QueueCall([](WindowRef) { EXPECT_EQ(platform::CurrentThemeCursor(), kThemeArrowCursor); });
  EXPECT_EQ(Show(), noErr);
}

// The handler's own answers, event by event, on a window of the nib.
TEST_F(About, TheHandlerAnswersAsItsTableSays) {
  MakeBundle();
  // SetUp left widgetBundle null and this test makes its windows without ShowAboutDlg, so the
  // paths are looked up here before the nib is opened.
  GetPaths();
  auto event = [](UInt32 eventClass, UInt32 kind) {
    EventRef made = nullptr;
    CreateEvent(nullptr, eventClass, kind, 0, kEventAttributeNone, &made);
    return made;
  };
  // A zero key or control means the event carries no such parameter. noErr marks an event the
  // handler used up, here the two that close the window; the link buttons do their work and still
  // answer eventNotHandledErr, so the event goes on to other handlers.
  const struct {
    const char* what;
    UInt32 eventClass, kind;
    char key;
    SInt32 control;
    OSStatus result;
    bool closes;
    const char* opens;
  } rows[] = {
      {"Escape", kEventClassKeyboard, kEventRawKeyDown, 27, 0, noErr, true, nullptr},
      {"another key", kEventClassKeyboard, kEventRawKeyDown, 'q', 0, eventNotHandledErr, false, nullptr},
      {"mouse moved", kEventClassMouse, kEventMouseMoved, 0, 0, eventNotHandledErr, false, nullptr},
      {"window close", kEventClassWindow, kEventWindowClose, 0, 0, eventNotHandledErr, false, nullptr},
      {"Close", kEventClassControl, kEventControlHit, 0, 2, noErr, true, nullptr},
      {"Tutorials", kEventClassControl, kEventControlHit, 0, 7, eventNotHandledErr, false, "tutorials.php"},
      {"Home page", kEventClassControl, kEventControlHit, 0, 9, eventNotHandledErr, false, ".example/"},
      {"Update", kEventClassControl, kEventControlHit, 0, 10, eventNotHandledErr, false, "?vers=m1%2E3"},
      {"the picture", kEventClassControl, kEventControlHit, 0, 4, eventNotHandledErr, false, nullptr},
      {"mouse down", kEventClassMouse, kEventMouseDown, 0, 0, eventNotHandledErr, false, nullptr},
  };
  for (const auto& row : rows) {
    // Each row counts its own addresses; without this the second link button would find two.
    platform::ClearOpenedURLs();
    IBNibRef nib = nullptr;
    ASSERT_EQ(CreateNibReferenceWithCFBundle(widgetBundle, CFSTR("Quorelite"), &nib), noErr);
    WindowRef window = nullptr;
    // Every row gets a fresh window, because the Escape and Close rows destroy theirs.
    ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("About"), &window), noErr);
    DisposeNibReference(nib);
    EventRef made = event(row.eventClass, row.kind);
    if (row.key) SetEventParameter(made, kEventParamKeyMacCharCodes, typeChar, 1, &row.key);
    if (row.control) {
      ControlRef control = windowtest::Control(window, 'QrLt', row.control);
      SetEventParameter(made, kEventParamDirectObject, typeControlRef, sizeof control, &control);
    }
    EXPECT_EQ(AboutDialogEventHandler(nullptr, made, window), row.result) << row.what;
    ReleaseEvent(made);
    // SetUp took the count before any window was made, so being back at it means that this row's
    // window is gone.
    EXPECT_EQ(platform::LiveWindowCount() == windows, row.closes) << row.what;
    std::vector<std::string> opened = platform::OpenedURLs();
    if (row.opens) {
      ASSERT_EQ(opened.size(), 1u) << row.what;
      EXPECT_NE(opened[0].find(row.opens), std::string::npos) << opened[0];
    } else {
      EXPECT_TRUE(opened.empty()) << row.what;
    }
    DisposeWindow(window);
  }
  // Repeated calls must return the same handler pointer instead of making a new one each time.
  EXPECT_EQ(doGetAboutDialogHandlerUPP(), doGetAboutDialogHandlerUPP());
}

// The identifier exists but no bundle is registered under it. The result is still noErr, so a
// caller learns of the failure from the alert and not from the return value.
TEST_F(About, WithoutItsBundleThereIsAnAlertAndNoWindow) {
  BuildIdentifier();
  EXPECT_EQ(Show(), noErr);
  auto alerts = platform::RecordedAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Glimmerforge Quorelite");
  EXPECT_EQ(alerts[0].message, "Error get Bundle with Identifier");
  EXPECT_EQ(closed, 0);
}

// Three failures in turn on the same path: no file, a file that is no valid nib, and a valid nib
// without a window named About. Here the returned error is the only sign, as no alert is raised.
TEST_F(About, ANibThatCannotBeOpenedReturnsItsErrorAndShowsNoWindow) {
  MakeBundle();
  fs::remove(Resources() / "Quorelite.nib");
  EXPECT_EQ(Show(), kIBCarbonRuntimeCantFindNibFile);
  WriteFile(Resources() / "Quorelite.nib", {'n', 'i', 'b', ' ', '9'});
  EXPECT_EQ(Show(), kIBCarbonRuntimeCantReadNibFile);
  std::string other = "nib 1\nwindow Other\n  size 10 10\nend\n";
  WriteFile(Resources() / "Quorelite.nib", std::vector<uint8_t>(other.begin(), other.end()));
  EXPECT_EQ(Show(), kIBCarbonRuntimeCantFindObject);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(platform::RecordedAlerts().empty());
}

TEST_F(About, AMissingPictureLeavesThePaneEmpty) {
  MakeBundle();
  fs::remove(Resources() / "Quorelite400m.pct");
  EXPECT_EQ(Show(), noErr);
  EXPECT_EQ(closed, 1);
  // Searching backwards from position 0 tests for a prefix; what follows the colon is not
  // compared.
  EXPECT_EQ(LogLines().back().rfind("ERROR!!!!CFBundleCopyResourceURL false:", 0), 0u);
  EXPECT_EQ(AboutImg->width, 0);
}

TEST_F(About, HelpOpensThePageAtItsTopOrAtTheInstallSection) {
  MakeBundle("help");
  GetPaths();
  // The slash after QuoreliteDoc is part of the expected address, as the page name is appended
  // directly.
  std::string folder = (bundle.parent_path() / "QuoreliteDoc/").string();
  // Each pass removes one blank and "%20" holds none, so the loop ends: "Plug ins/" becomes
  // "Plug%20ins/".
  for (size_t at; (at = folder.find(' ')) != std::string::npos;) folder.replace(at, 1, "%20");
  // Drops whatever was logged up to now, so that the lines compared below are those of the two
  // ShowHelp calls.
  fs::remove(LogPath());
  FileExist = 0;
  ShowHelp(0);
  ShowHelp(2);
  EXPECT_EQ(Recorded(), "1 [file://" + folder + "quorelitedoc.html]\n1 [file://" + folder +
                            "quorelitedoc.html#install]\n");
  std::vector<std::string> lines = LogLines();
  std::vector<std::string> expected = {"ShowHelp START>>>>>>>>",   "ShowHelp 1",
                                       "ShowHelp 2",               "ShowHelp before switch id",
                                       "ShowHelp strcat MainPage", "ShowHelp before ShowURL",
                                       "ShowHelp after ShowURL",   "ShowHelp END<<<<<<<<"};
  std::vector<std::string> withoutMainPage = expected;
  // Page 2 logs the same steps except the one at index 4, so the log holds 8 lines for the first
  // call and 7 for the second, 15 in all.
  withoutMainPage.erase(withoutMainPage.begin() + 4);
  expected.insert(expected.end(), withoutMainPage.begin(), withoutMainPage.end());
  EXPECT_EQ(lines, expected);
}

// A folder name with what a URL cannot carry as it is: blanks, but also a
// "#" that would start a fragment, a "%", brackets and a non-ASCII letter.
TEST_F(About, TheHelpPageOpensFromAFolderWhateverItsName) {
  MakeBundle("help any", "Plug-ins #2 [50% \xC3\xBC]");
  GetPaths();
  ShowHelp(0);
  std::vector<std::string> opened = platform::OpenedURLs();
  ASSERT_EQ(opened.size(), 1u) << "the help page did not open";
  const std::string prefix = "file://";
  ASSERT_EQ(opened[0].rfind(prefix, 0), 0u);
  // 0xC3 is the first byte of the folder's non-ASCII letter in UTF-8. The percent sign is missing
  // from this set because the escapes use it themselves; the decoding below covers it.
  EXPECT_EQ(opened[0].find_first_of(" #[]\xC3"), std::string::npos) << opened[0];
  EXPECT_EQ(Decoded(opened[0].substr(prefix.size())),
            (bundle.parent_path() / "QuoreliteDoc" / "quorelitedoc.html").string());
  // The other paths keep the folder as it is.
  EXPECT_EQ(std::string(PluginPath), bundle.parent_path().string() + "/");
}

// A blank inside the address, an empty text and a text without a scheme are each dropped before
// the opener runs, so neither the list nor the record has an entry.
TEST_F(About, AnAddressThatIsNoURLOpensNothing) {
  ShowURL("https://www.example.com/a page");
  ShowURL("");
  ShowURL("no scheme");
  EXPECT_TRUE(platform::OpenedURLs().empty());
  EXPECT_EQ(Recorded(), "");
}

}  // namespace
