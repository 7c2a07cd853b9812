// The installer as a person meets it, in the test's process: the panels and
// their navigation, the licence, the questions, About and Quit, a missing
// payload, and the search and the copy with their interface.
#include <gtest/gtest.h>

#include <cstring>

#include "InstallerFixture.h"
#include "platform/MacTextEditor.h"
#include "platform/MemoryManager.h"
#include "platform/Multiprocessing.h"
#include "platform/Navigation.h"

namespace fs = std::filesystem;

namespace {

const ControlID kNext{'inst', 10}, kBack{'inst', 11}, kClose{'inst', 8};

void QueueYes() { platform::QueueControlClick(ControlID{0, 1}, "yes"); }
void QueueNo() { platform::QueueControlClick(ControlID{0, 2}, "no"); }

class UITest : public InstallerFixture {
 protected:
  // The host's effects folder on a volume "Disk", not yet made.
  fs::path HostFolder() { return Volume("Disk") / "After Effects CS4" / "Plug-Ins" / "Effects"; }
  // Opens the installer and answers yes through the licence and the search:
  // the next Continue starts the copy into the host found.
  void UpToTheCopy() {
    Open();
    PressNext();
    QueueYes();
    PressNext();
    QueueYes();
    PressNext();
  }
};

TEST_F(UITest, EachPanelsNextAndBackAsTheNavigationTableSays) {
  Volume("Disk");
  Open();
  ControlRef next = Control(10), back = Control(11);
  auto pane = [](int state) {
    const SInt32 panes[] = {0, 12, 14, 13, 15, 16, 17};
    return Visible(panes[state]);
  };
  EXPECT_EQ(kPanelIntro, _State);
  EXPECT_TRUE(pane(1));
  EXPECT_FALSE(pane(2));
  EXPECT_EQ("AGGGGG", Steps());
  EXPECT_FALSE(Visible(8));

  PressNext();  // 1 -> 2
  EXPECT_EQ(kPanelLicense, _State);
  EXPECT_TRUE(Enabled(back) && Enabled(next));
  EXPECT_TRUE(pane(2) && !pane(1));
  EXPECT_EQ("PAGGGG", Steps());

  QueueNo();
  PressNext();  // No: stays
  EXPECT_EQ(kPanelLicense, _State);
  QueueYes();
  PressNext();  // 2 -> 3, the first usable volume chosen
  EXPECT_EQ(kPanelVolume, _State);
  EXPECT_EQ(0, _HDDSelected);
  EXPECT_TRUE(Enabled(back) && Enabled(next));
  EXPECT_EQ("PPAGGG", Steps());

  PressPrev();  // 3 -> 2
  EXPECT_EQ(kPanelLicense, _State);
  EXPECT_TRUE(Enabled(back) && Enabled(next));
  PressPrev();  // 2 -> 1
  EXPECT_EQ(kPanelIntro, _State);
  EXPECT_FALSE(Enabled(back));
  EXPECT_TRUE(Enabled(next));
  PressPrev();  // 1 -> 1
  EXPECT_EQ(kPanelIntro, _State);

  PressNext();
  QueueYes();
  PressNext();
  PressNext();  // 3 -> 4: the search runs, finds nothing, and leaves both enabled
  EXPECT_EQ(kPanelFind, _State);
  EXPECT_EQ("PPPAGG", Steps());
  EXPECT_EQ("Finding is completed", Text(1503));
  EXPECT_TRUE(Enabled(back) && Enabled(next));
  PressPrev();  // 4 -> 3
  EXPECT_EQ(kPanelVolume, _State);
  EXPECT_TRUE(Enabled(back) && Enabled(next));
}

TEST_F(UITest, TheLicenceIsShownFromItsStartOnGreyAndAgreedToWithYes) {
  Volume("Disk");
  Open();
  PressNext();
  ControlRef view = Control(1404);
  EXPECT_EQ("The licence.\nSecond line.\n", platform::TextViewDocument(view));
  EXPECT_EQ(0, platform::TextViewFirstLine(view));
  EXPECT_FALSE(Visible(1401));
  EXPECT_FALSE(Visible(1402));
  // The Yes/No question asks with the system's own words.
  platform::QueueCall([](WindowRef dialog) {
    ControlID message{'inst', 3};
    ControlRef text = nullptr;
    GetControlByID(dialog, &message, &text);
    EXPECT_EQ(
        "To continue installation, your must agree \n\nto the End User License Agreement.\n\n\nPlease click \"Yes\" "
        "to continue or \"No\" to cancel.",
        platform::ControlText(text));
  });
  QueueYes();
  PressNext();
  EXPECT_EQ(kPanelVolume, _State);
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
}

TEST_F(UITest, TheLicenceLoadsFromABundleWhosePathHoldsBlanks) {
  // The bundle's folder holds a blank; the licence is still read.
  TearDown();
  bundleName_ = "Quorelite Setup.app";
  SetUp();
  Volume("Disk");
  Open();
  PressNext();
  EXPECT_EQ("The licence.\nSecond line.\n", platform::TextViewDocument(Control(1404)));
  EXPECT_TRUE(Alerts().empty());
  // A URL made from the path's text would fail: no URL holds a blank.
  std::string path = std::string(ScriptsPath) + "license.txt";
  CFStringRef text = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
  EXPECT_EQ(nullptr, CFURLCreateWithString(nullptr, text, nullptr));
  CFRelease(text);
}

TEST_F(UITest, QuestionsAnswerYesNoAndTheCloseBoxMeansNo) {
  Open();
  long windows = platform::LiveWindowCount();
  struct Case {
    const char* script;
    int answer;
  };
  for (const Case& c : {Case{"yes", 1}, Case{"no", 0}, Case{"close", 0}, Case{"", 0}}) {
    std::string action = c.script;
    if (action == "yes") QueueYes();
    if (action == "no") QueueNo();
    if (action == "close") platform::QueueClose();
    EXPECT_EQ(c.answer, YesNoAlert("Is it?\nReally?")) << action;
    EXPECT_EQ(windows, platform::LiveWindowCount()) << action;  // each question's window is gone
    EXPECT_NE(nullptr, aYNIconLeft.pict) << action;            // and had its icon
  }
  // A message with line feeds and an empty one: shown as they are.
  for (const char* message : {"One\nTwo\n\nThree", ""}) {
    std::string shown;
    platform::QueueCall([&shown](WindowRef dialog) {
      ControlID id{'inst', 3};
      ControlRef text = nullptr;
      GetControlByID(dialog, &id, &text);
      shown = platform::ControlText(text);
    });
    QueueYes();
    EXPECT_EQ(1, YesNoAlert(message));
    EXPECT_EQ(message, shown);
  }
}

TEST_F(UITest, AboutShowsTheDescriptionAndQuitAndCloseEndTheRun) {
  Open();
  platform::QueueCommand(kHICommandAbout);
  platform::QueueCommand(kHICommandQuit);
  platform::QueueControlClick(kNext, "after quit");
  RunApplicationEventLoop();
  ASSERT_EQ(1u, Alerts().size());
  EXPECT_EQ("The Installer for Quorelite plug-ins bandle for Adobe After Effects and compatible.", Alerts()[0]);
  EXPECT_EQ(platform::RecordedAlerts()[0].title, "Glimmerforge Installer");
  EXPECT_EQ(1u, platform::QueuedEventCount());  // the loop ended at Quit
  EXPECT_EQ(kPanelIntro, _State);
  platform::ClearEventQueue();

  // The close box quits, and the window goes.
  platform::QueueClose();
  RunApplicationEventLoop();
  EXPECT_EQ(nullptr, GetWindowPort(MainDlg));
  MainDlg = nullptr;
}

TEST_F(UITest, WithoutItsPayloadTheInstallerSaysSoAndStillShowsThePanels) {
  for (const char* subfolder : {"Missing", "../../..", "/etc"}) {
    ResetInstaller();
    platform::ClearRecordedAlerts();
    Config(std::string("Subfolder = ") + subfolder + "\n");
    Open();
    ASSERT_FALSE(Alerts().empty());
    EXPECT_EQ("No source folder!", Alerts()[0]) << subfolder;
    EXPECT_EQ(nullptr, _SourceFolder);
    EXPECT_TRUE(Visible(12));
    DisposeWindow(MainDlg);
  }
  // The copy then says why it cannot, and Back leads away.
  ResetInstaller();
  Config("Subfolder = Missing\n");
  fs::path host = HostFolder();
  fs::create_directories(host);
  UpToTheCopy();
  platform::ClearRecordedAlerts();
  PressNext();
  EXPECT_EQ(kPanelCopy, _State);
  EXPECT_EQ(std::vector<std::string>({"No source folder"}), Alerts());
  EXPECT_EQ("No source folder: this installer carries no plug-ins.", Text(1602));
  EXPECT_TRUE(Enabled(Control(11)));
}

TEST_F(UITest, AFoundHostIsAskedAboutAndANoSearchesForTheOtherVersions) {
  fs::path disk = Volume("Disk");
  fs::create_directories(disk / "A" / "After Effects CS4" / "Plug-Ins" / "Effects");
  fs::create_directories(disk / "B" / "Adobe After Effects CS3" / "Plug-Ins" / "Effects");
  Open();
  PressNext();
  QueueYes();
  PressNext();
  std::vector<std::string> questions;
  auto record = [&questions](WindowRef dialog) {
    ControlID id{'inst', 3};
    ControlRef text = nullptr;
    GetControlByID(dialog, &id, &text);
    questions.push_back(platform::ControlText(text));
  };
  platform::QueueCall(record);
  QueueNo();
  platform::QueueCall(record);
  QueueYes();
  PressNext();
  std::string cs3 = (disk / "B" / "Adobe After Effects CS3" / "Plug-Ins" / "Effects").string();
  ASSERT_EQ(2u, questions.size());
  EXPECT_EQ("Adobe After Effects CS4 was found \nDo you want to install the plug-in here?\n\n" +
                (disk / "A" / "After Effects CS4" / "Plug-Ins" / "Effects").string(),
            questions[0]);
  EXPECT_EQ("Adobe After Effects CS3 was found \nDo you want to install the plug-in here?\n\n" + cs3, questions[1]);
  EXPECT_EQ(1, _NoCS4);
  EXPECT_EQ(cs3, Text(1505));
  EXPECT_EQ("After Effects Plug-in's folder has been successfully located", Text(1503));
  EXPECT_EQ("Disk", Text(1510));
  EXPECT_FALSE(Visible(1504));
  EXPECT_FALSE(Visible(1502));
}

TEST_F(UITest, TheQuestionHoldsTheWholeOfALongPath) {
  // A host folder whose Effects folder's path is close to the 1023 bytes a
  // path may have.
  fs::path folder = Volume("Disk");
  std::string pathSoFar = folder.string();
  while (pathSoFar.size() < 700) {
    std::string name(std::min<size_t>(200, 700 - pathSoFar.size() + 1), 'd');
    folder /= name;
    pathSoFar = folder.string();
  }
  fs::path effects = folder / "After Effects CS4" / "Plug-Ins" / "Effects";
  fs::create_directories(effects);
  ASSERT_GT(effects.string().size(), 700u);
  Open();
  PressNext();
  QueueYes();
  PressNext();
  std::string question;
  platform::QueueCall([&question](WindowRef dialog) {
    ControlID id{'inst', 3};
    ControlRef text = nullptr;
    GetControlByID(dialog, &id, &text);
    question = platform::ControlText(text);
  });
  QueueYes();
  PressNext();
  EXPECT_EQ("Adobe After Effects CS4 was found \nDo you want to install the plug-in here?\n\n" + effects.string(),
            question);
}

TEST_F(UITest, ACopyWithoutItsBufferSaysWhyAndLeadsBack) {
  fs::path host = HostFolder();
  fs::create_directories(host);
  UpToTheCopy();
  platform::FailNthAllocation(1);  // the copy's buffer is the next block asked for
  PressNext();
  platform::FailNthAllocation(0);
  EXPECT_EQ(kPanelCopy, _State);
  EXPECT_EQ("Cannot copy. Some error has occured: " + std::to_string(memFullErr), Text(1602));
  EXPECT_TRUE(Enabled(Control(11)));
  EXPECT_FALSE(fs::exists(host / "Payload"));
}

std::string gStopAt;
void StopAt(const char* name) {
  if (gStopAt == name) _BreakFinding = -1;  // as the Stop button does, mid-walk
}

TEST_F(UITest, AStoppedSearchSaysSoAndAsksNothing) {
  fs::path disk = Volume("Disk");
  fs::create_directories(disk / "a");
  fs::create_directories(disk / "b" / "After Effects CS4" / "Plug-Ins" / "Effects");
  gStopAt = "a";
  _FindVisitHook = StopAt;
  Open();
  PressNext();
  QueueYes();
  PressNext();
  PressNext();
  EXPECT_EQ("Finding has been stopped", Text(1503));
  EXPECT_EQ(0u, platform::QueuedEventCount());
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(nullptr, _FoundFolder);
}

TEST_F(UITest, TheChooseFolderDialogChecksTheVolumeAndKeepsTheEarlierDestination) {
  fs::path disk = Volume("Disk");
  fs::path locked = Volume("Locked", "locked = software\n");
  fs::path remote = Volume("Remote", "server = afp://server.example/share\n");
  fs::path small = Volume("Small", "free = 10\n");
  for (const fs::path& volume : {disk, locked, remote, small}) fs::create_directories(volume / "Folder");
  fs::create_directories(disk / "Folder" / "Payload");
  Open();
  PressNext();
  QueueYes();
  PressNext();
  PressNext();
  struct Case {
    fs::path chosen;
    const char* alert;
    fs::path destination;
  };
  const Case cases[] = {
      {disk / "Folder" / "Payload", nullptr, disk / "Folder"},  // the payload folder's own name is taken off
      {locked / "Folder", "The selected Disk is Locked.\n Please select another.", disk / "Folder"},
      {remote / "Folder", "It is a network disk. Please select another.", disk / "Folder"},
      {small / "Folder", "Not enough free space.\n Please, select another disk.", disk / "Folder"},
  };
  for (const Case& c : cases) {
    platform::ClearRecordedAlerts();
    platform::QueueAnswer(c.chosen.string());
    GetPathDialog();
    if (c.alert)
      EXPECT_EQ(std::vector<std::string>({c.alert}), Alerts()) << c.chosen;
    else
      EXPECT_TRUE(Alerts().empty()) << c.chosen;
    ASSERT_NE(nullptr, _FoundFolder);
    EXPECT_EQ(c.destination.string(), PathOf(*_FoundFolder));
    EXPECT_EQ(c.destination.string(), Text(1505));
  }
  // Cancelled, or nothing answered: nothing changes.
  platform::QueueAnswer("");
  GetPathDialog();
  GetPathDialog();
  EXPECT_EQ((disk / "Folder").string(), PathOf(*_FoundFolder));
  EXPECT_EQ(0, platform::LiveNavigationCount());
}

TEST_F(UITest, ACopyArrivesAndTheFinishPanelShowsWhere) {
  fs::path host = HostFolder();
  fs::create_directories(host);
  UpToTheCopy();
  PressNext();
  EXPECT_EQ(kPanelFinish, _State);
  EXPECT_EQ("PPPPPA", Steps());
  EXPECT_EQ(std::string(5000, 'x'), Read(host / "Payload" / "Effect.plugin" / "Contents" / "Linux" / "Effect.so"));
  EXPECT_EQ("preset", Read(host / "Payload" / "Presets" / "a.txt"));
  EXPECT_EQ("Done", Text(1702));
  EXPECT_EQ(host.string(), Text(1704));
  EXPECT_TRUE(Visible(8));
  EXPECT_FALSE(Visible(10));
  EXPECT_FALSE(Visible(11));
  // Close quits.
  platform::QueueControlClick(kClose);
  platform::QueueControlClick(kNext, "after close");
  RunApplicationEventLoop();
  EXPECT_EQ(1u, platform::QueuedEventCount());
}

void StopCopy(const char* name) {
  if (std::strcmp(name, "Contents") == 0) _BreakCopying = 255;  // as the Stop button does
}

TEST_F(UITest, BackFromAStoppedCopySearchesAgain) {
  fs::path host = HostFolder();
  fs::create_directories(host);
  _CopyVisitHook = StopCopy;
  UpToTheCopy();
  PressNext();
  EXPECT_EQ(kPanelCopy, _State);
  EXPECT_EQ("The Coppying process has been stopped", Text(1602));
  EXPECT_TRUE(Enabled(Control(11)));
  _CopyVisitHook = nullptr;
  QueueNo();  // the search runs again and asks again
  PressPrev();
  EXPECT_EQ(kPanelFind, _State);
  EXPECT_EQ(1, _NoCS4);
  EXPECT_EQ(0u, platform::QueuedEventCount());
}

TEST_F(UITest, AFailedCopyNeverReachesTheFinishPanel) {
  fs::path host = HostFolder();
  // A folder where the payload has a file: it cannot be replaced.
  Write(host / "Payload" / "Presets" / "a.txt" / "user.txt", "mine");
  UpToTheCopy();
  PressNext();
  EXPECT_EQ(kPanelCopy, _State);
  std::string expected = "Cannot copy. Some error has occured: " + std::to_string(fBsyErr);
  EXPECT_EQ(expected, Text(1602));
  EXPECT_EQ(std::vector<std::string>({expected}), Alerts());
  EXPECT_TRUE(Enabled(Control(11)));
  EXPECT_EQ("mine", Read(host / "Payload" / "Presets" / "a.txt" / "user.txt"));
}

TEST_F(UITest, ACopyOntoItselfOrWithoutADestinationSaysWhyAndLeadsBack) {
  Volume("Disk");
  Open();
  PressNext();
  QueueYes();
  PressNext();
  PressNext();  // nothing found: no destination
  platform::ClearRecordedAlerts();
  PressNext();
  EXPECT_EQ(std::vector<std::string>({"No destination folder"}), Alerts());
  EXPECT_EQ("No destination folder. Please go back and choose one.", Text(1602));
  EXPECT_TRUE(Enabled(Control(11)));

  // The payload's own folder chosen: the copy would land on itself.
  PressPrev();
  platform::QueueAnswer(resources().string());
  GetPathDialog();
  platform::ClearRecordedAlerts();
  PressNext();
  EXPECT_EQ("Cannot copy. Some error has occured: -1234", Text(1602));
  EXPECT_EQ("preset", Read(payload() / "Presets" / "a.txt"));
  EXPECT_TRUE(Enabled(Control(11)));
}

TEST_F(UITest, ATaskThatCannotStartIsReportedAndNothingWaits) {
  fs::path host = HostFolder();
  fs::create_directories(host);
  Open();
  PressNext();
  QueueYes();
  PressNext();
  platform::FailTaskCreation(1);
  PressNext();
  EXPECT_EQ("Cannot search. Some error has occured: " + std::to_string(kMPInsufficientResourcesErr), Text(1503));
  EXPECT_TRUE(Enabled(Control(11)) && Enabled(Control(1506)));
  EXPECT_FALSE(Visible(1504));
  // The search again, then a copy that cannot start.
  PressPrev();
  QueueYes();
  PressNext();
  platform::FailTaskCreation(1);
  PressNext();
  EXPECT_EQ(kPanelCopy, _State);
  EXPECT_EQ("Cannot copy. Some error has occured: " + std::to_string(kMPInsufficientResourcesErr), Text(1602));
  EXPECT_TRUE(Enabled(Control(11)));
  EXPECT_FALSE(fs::exists(host / "Payload"));
}

// The task waits at the first folder until the test's events have been
// handled: the close arrives while the task runs.
MPQueueID gReached, gResume;
void PauseAtFirst(const char*) {
  static bool paused = false;
  if (paused) return;
  paused = true;
  MPNotifyQueue(gReached, nullptr, nullptr, nullptr);
  MPWaitOnQueue(gResume, nullptr, nullptr, nullptr, kDurationForever);
}

TEST_F(UITest, ClosingTheWindowWhileATaskRunsStopsItAndQuitsAfterItsEnd) {
  fs::path disk = Volume("Disk");
  fs::create_directories(disk / "a" / "After Effects CS4" / "Plug-Ins" / "Effects");
  ASSERT_EQ(noErr, MPCreateQueue(&gReached));
  ASSERT_EQ(noErr, MPCreateQueue(&gResume));
  _FindVisitHook = PauseAtFirst;
  platform::SetEventsWaitForTasks(false);
  Open();
  platform::QueueControlClick(kNext);
  platform::QueueControlClick(kNext);
  QueueYes();
  platform::QueueControlClick(kNext);  // the search starts and pauses
  platform::QueueCall([](WindowRef) {
    MPWaitOnQueue(gReached, nullptr, nullptr, nullptr, kDurationForever);
  });
  platform::QueueClose("close during the search");
  platform::QueueCall([](WindowRef window) {
    EXPECT_NE(nullptr, GetWindowPort(window));  // the close was taken, the window is there
    MPNotifyQueue(gResume, nullptr, nullptr, nullptr);
  });
  RunApplicationEventLoop();  // returns: the installer quit once the task had ended
  EXPECT_EQ(-1, _BreakFinding);
  EXPECT_TRUE(_QuitWhenTaskEnds);
  EXPECT_EQ(nullptr, _FoundFolder);  // stopped before it found the host
  EXPECT_TRUE(Alerts().empty());     // no question, no "could not locate"
  EXPECT_NE(nullptr, GetWindowPort(MainDlg));
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
  MPDeleteQueue(gReached);
  MPDeleteQueue(gResume);
}

}  // namespace
