// The installer opened in the test's process: a bundle of its own in the
// build tree (the build's window description and pictures, the test's
// configuration, licence and small payload), a volumes root of its own,
// every process global of the installer back at its start, and alerts
// recorded instead of echoed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "CopyProc.h"
#include "Engine.h"
#include "GeneratedPict.h"
#include "UI.h"
#include "VolumesFixture.h"
#include "yesnodialog.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"

// SetUp only prepares the surroundings; a test adds its volumes first and then calls Open, so that
// the installer starts with them in place. The state under test is global to the process, so SetUp
// and TearDown both reset it, and one test's leftovers do not reach the next.
class InstallerFixture : public VolumesFixture {
 protected:
  void SetUp() override {
    VolumesFixture::SetUp();
    // The bundle gets a folder of its own beside the volumes root, so a root named "v" gives
    // "v-bundle/QuoreliteSetup.app". Removing the parent of bundle_ therefore clears the bundle
    // and nothing else.
    bundle_ = root_.parent_path() / (root_.filename().string() + "-bundle") / bundleName_;
    // A leftover bundle has to go, because copy_file below fails when its target already exists.
    std::filesystem::remove_all(bundle_.parent_path());
    const std::filesystem::path built = std::filesystem::path(std::getenv("QUORELITE_BUILD_DIR")) /
                                        "QuoreliteSetup.app" / "Contents" / "Resources";
    std::filesystem::create_directories(bundle_ / "Contents" / "Resources" / "Scripts");
    for (const char* file : {"main.nib", "MacInstallerLeft.pct", "MacInstallerRight.pct", "QuoreliteMacIcon64.pct",
                             "StopSign.png", "greenarr.png"})
      std::filesystem::copy_file(built / file, resources() / file);
    // Subfolder must name the same folder as payload() returns; change the two together.
    Config("Version = 9.9\nNeededSize = 1000\nSubfolder = Payload\nCopyIntro = Copying\nCongratulation = Done\n");
    Write(resources() / "Scripts" / "license.txt", "The licence.\r\nSecond line.\r\n");
    Write(payload() / "Effect.plugin" / "Contents" / "Info.plist", "<plist/>");
    Write(payload() / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", std::string(5000, 'x'));
    Write(payload() / "Presets" / "a.txt", "preset");
    platform::SetMainBundlePath(bundle_.string());
    platform::SetAlertEcho(false);
    platform::ClearRecordedAlerts();
    platform::ClearEventQueue();
    platform::ClearUndeliveredEvents();
    ResetInstaller();
  }

  void TearDown() override {
    platform::ClearEventQueue();
    // This has to come before ResetInstaller, which sets MainDlg to null and would lose the
    // window. A test that has set MainDlg to null itself, as some do after running the event loop,
    // skips the disposal.
    if (MainDlg) DisposeWindow(MainDlg);
    ResetInstaller();
    platform::SetMainBundlePath("");
    platform::SetAlertEcho(true);
    // SetUp does not set this, so a test that turns it off relies on this line to restore it for
    // the next one.
    platform::SetEventsWaitForTasks(true);
    std::error_code ignored;
    std::filesystem::remove_all(bundle_.parent_path(), ignored);
    VolumesFixture::TearDown();
  }

  // Every process global of the installer as at the start of a run.
  static void ResetInstaller() {
    MainDlg = nullptr;
    if (sNibRef) DisposeNibReference(sNibRef);
    sNibRef = nullptr;
    // Destroying and rebuilding the object in place gives its members their initial values again
    // while its address stays the same.
    aGenPict.~TGeneratedPict();
    new (&aGenPict) TGeneratedPict();
    _State = kPanelIntro;
    _HDDSelected = -1;
    _FoundFolder = nullptr;
    _SourceFolder = nullptr;
    std::strcpy(_Path, "/");
    _BreakFinding = 0;
    _BreakCopying = 0;
    _NoCS4 = _NoCS3 = _NoCS2 = 0;
    _TaskRunning = false;
    _QuitWhenTaskEnds = false;
    _FindVisitHook = nullptr;
    _CopyVisitHook = nullptr;
    _TaskMail.Clear();
    ResetConfig();
  }

  std::filesystem::path resources() const { return bundle_ / "Contents" / "Resources"; }
  std::filesystem::path payload() const { return resources() / "Payload"; }
  void Config(const std::string& text) { Write(resources() / "Scripts" / "config.txt", text); }

  // A failed ASSERT leaves only this function, so the calling test still goes on to its next line.
  void Open() { ASSERT_EQ(noErr, OpenApplication()); }

  static ControlRef Control(SInt32 id) {
    // Only controls with the 'inst' signature are found here. The result stays null when no
    // control has the id, and tests check for that.
    ControlID wanted{'inst', id};
    ControlRef control = nullptr;
    GetControlByID(MainDlg, &wanted, &control);
    return control;
  }
  static std::string Text(SInt32 id) { return platform::ControlText(Control(id)); }
  static bool Enabled(ControlRef control) { return IsControlEnabled(control) != 0; }
  static bool Visible(SInt32 id) { return IsControlVisible(Control(id)) != 0; }

  static std::vector<std::string> Alerts() {
    std::vector<std::string> messages;
    for (const platform::RecordedAlert& alert : platform::RecordedAlerts()) messages.push_back(alert.message);
    return messages;
  }

  // The step labels' looks: 'A'ctive, 'P'assed or 'G'rey, one per step.
  static std::string Steps() {
    std::string looks;
    for (SInt32 id = 101; id <= 106; ++id) {
      float size;
      int face;
      RGBColor colour;
      if (!platform::ControlStyle(Control(id), size, face, colour)) {
        looks += '?';
        continue;
      }
      // The face decides first, and the colour counts only for faces other than 21 and 1. Faces 21
      // and 1 followed by four grey labels give "APGGGG".
      looks += face == 21 ? 'A' : face == 1 ? 'P' : colour.red == 0x6400 ? 'G' : '?';
    }
    return looks;
  }

  std::filesystem::path bundle_;
  // SetUp reads this name, so a derived fixture that wants another must set it before calling
  // SetUp here.
  std::string bundleName_ = "QuoreliteSetup.app";
};
