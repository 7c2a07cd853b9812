// The search and the copy on Multiprocessing tasks, with Stop set from this
// thread while the task waits at a chosen item (the visit hooks hand over
// through queues, so nothing sleeps). Run once under ThreadSanitizer too:
// `make tsan`.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CopyProc.h"
#include "Engine.h"
#include "VolumesFixture.h"
#include "platform/Multiprocessing.h"

namespace fs = std::filesystem;

namespace {

// The task stops at gPauseAt, tells the test, and goes on when told.
MPQueueID gReached = nullptr;
// One queue for each direction. A notification sent before the other side waits stays queued, so
// it does not matter which thread arrives first.
MPQueueID gResume = nullptr;
// Set before the task is created, since the task reads it. While it is empty no item matches and
// the task runs through.
std::string gPauseAt;
std::vector<std::string> gVisited;  // written by the task, read after its end

void PauseAt(const char* name) {
  gVisited.push_back(name);
  if (gPauseAt != name) return;
  // The notification must come before the wait. The other way round, the task and the test would
  // each wait for the other forever.
  MPNotifyQueue(gReached, nullptr, nullptr, nullptr);
  MPWaitOnQueue(gResume, nullptr, nullptr, nullptr, kDurationForever);
}

class TaskTest : public VolumesFixture {
 protected:
  void SetUp() override {
    VolumesFixture::SetUp();
    ASSERT_EQ(noErr, MPCreateQueue(&gReached));
    ASSERT_EQ(noErr, MPCreateQueue(&gResume));
    ASSERT_EQ(noErr, MPCreateQueue(&done_));
    gVisited.clear();
    gPauseAt.clear();
    _TaskMail.Clear();
    // One hook serves both walks, as each reports an item by its name alone.
    _FindVisitHook = PauseAt;
    _CopyVisitHook = PauseAt;
    _BreakFinding = 0;
    _BreakCopying = 0;
    _NoCS4 = _NoCS3 = _NoCS2 = 0;
    _FoundFolder = nullptr;
    std::strcpy(_Path, "/");
    _HDDSelected = 0;
    disk_ = Volume("Disk");
  }
  void TearDown() override {
    _FindVisitHook = nullptr;
    _CopyVisitHook = nullptr;
    // Each test waits for its task's end before it returns, so no task is still using these queues
    // when they are deleted.
    MPDeleteQueue(done_);
    MPDeleteQueue(gResume);
    MPDeleteQueue(gReached);
    VolumesFixture::TearDown();
  }

  // Waits for the paused task, sets the flag as the Stop button does, lets
  // the task go on and waits for its end; returns the task's result.
  template <typename Flag, typename Value>
  OSStatus StopAtPauseAndWait(Flag& flag, Value stop) {
    // gPauseAt must name an item the task really visits. If it does not, no notification comes and
    // this wait never ends.
    EXPECT_EQ(noErr, MPWaitOnQueue(gReached, nullptr, nullptr, nullptr, kDurationForever));
    // The task is blocked in its hook here, so the flag is set before the task can look at it
    // again. The template lets the signed search flag and the unsigned copy flag share this
    // helper.
    flag = stop;
    EXPECT_EQ(noErr, MPNotifyQueue(gResume, nullptr, nullptr, nullptr));
    return WaitForEnd();
  }

  OSStatus WaitForEnd() {
    void* result = nullptr;
    // When a task ends, its result arrives as the third value of the message on its termination
    // queue.
    EXPECT_EQ(noErr, MPWaitOnQueue(done_, nullptr, nullptr, &result, kDurationForever));
    // The status travels in a pointer, which can be wider than OSStatus, so it goes through
    // intptr_t before being narrowed.
    return static_cast<OSStatus>(reinterpret_cast<intptr_t>(result));
  }

  std::string LastText() {
    std::string text;
    _TaskMail.TakeText(text);
    return text;
  }

  MPQueueID done_ = nullptr;
  fs::path disk_;
};

TEST_F(TaskTest, TheSearchStopsAtTheFolderWhereStopCame) {
  for (const char* folder : {"a", "b", "c"}) fs::create_directories(disk_ / folder);
  fs::create_directories(disk_ / "d" / "After Effects CS4" / "Plug-Ins" / "Effects");
  gPauseAt = "b";
  ASSERT_EQ(noErr, MPCreateTask(FindFolderTask, nullptr, 0, done_, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(noErr, StopAtPauseAndWait(_BreakFinding, static_cast<signed char>(-1)));
  EXPECT_EQ(-1, _BreakFinding);
  EXPECT_EQ("Finding has been stopped", LastText());
  EXPECT_TRUE(_TaskMail.TakeEnableBack());
  // "b" is recorded before the pause and "c" never is, so the stop took effect at once after the
  // hook returned.
  EXPECT_EQ(std::vector<std::string>({"a", "b"}), gVisited);
  EXPECT_EQ(nullptr, _FoundFolder);
}

TEST_F(TaskTest, TheSearchsResultsAreReadAfterItsEnd) {
  fs::create_directories(disk_ / "Apps" / "After Effects CS4" / "Plug-Ins" / "Effects");
  ASSERT_EQ(noErr, MPCreateTask(FindFolderTask, nullptr, 0, done_, nullptr, nullptr, 0, nullptr));
  // The task writes _BreakFinding, _FoundFolder and _Path without further signals, so they are
  // read only after this wait.
  EXPECT_EQ(noErr, WaitForEnd());
  EXPECT_EQ(4, _BreakFinding);
  ASSERT_NE(nullptr, _FoundFolder);
  EXPECT_EQ((disk_ / "Apps" / "After Effects CS4" / "Plug-Ins" / "Effects").string(), _Path);
  EXPECT_EQ("After Effects Plug-in's folder has been successfully located", LastText());
}

TEST_F(TaskTest, TheCopyStopsAfterTheFileWhereStopCame) {
  fs::path payload = disk_ / "Payload";
  for (int i = 0; i < 6; ++i) Write(payload / ("file0" + std::to_string(i)), std::string(5000, 'x'));
  fs::path destination = disk_ / "Effects";
  fs::create_directories(destination);
  FSRef source = Ref(payload), dest = Ref(destination);
  std::vector<char> buffer(262144);
  // The task receives pointers to these locals, so the test must not return before the task has
  // ended.
  CopyTaskParams params = {&source, &dest, buffer.data(), static_cast<UInt32>(buffer.size())};
  gPauseAt = "file02";
  // MPCreateTask wants a function taking void*, while CopyFileTask takes typed parameters. The
  // lambda captures nothing, so it converts to a plain function pointer.
  auto task = [](void* p) -> OSStatus { return CopyFileTask(static_cast<const CopyTaskParams*>(p)); };
  ASSERT_EQ(noErr, MPCreateTask(task, &params, 23872, done_, nullptr, nullptr, 0, &_theCopyTask));
  EXPECT_EQ(noErr, StopAtPauseAndWait(_BreakCopying, static_cast<unsigned char>(255)));
  EXPECT_EQ(255, _BreakCopying);
  // The file at which Stop came is still copied: 00, 01 and 02 exist, while 03 to 05 do not.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(i <= 2, fs::exists(destination / "Payload" / ("file0" + std::to_string(i)))) << i;
  // A stopped copy posts no closing text of its own, so the last file's name remains.
  EXPECT_EQ("file02", LastText());
}

TEST_F(TaskTest, AnUnstoppedCopyArrivesWhole) {
  fs::path payload = disk_ / "Payload";
  // Numbering from 10 gives file10 to file34, so file34 holds "24".
  for (int i = 0; i < 25; ++i) Write(payload / "sub" / ("file" + std::to_string(10 + i)), std::to_string(i));
  fs::path destination = disk_ / "Effects";
  fs::create_directories(destination);
  FSRef source = Ref(payload), dest = Ref(destination);
  std::vector<char> buffer(1024);
  CopyTaskParams params = {&source, &dest, buffer.data(), static_cast<UInt32>(buffer.size())};
  auto task = [](void* p) -> OSStatus { return CopyFileTask(static_cast<const CopyTaskParams*>(p)); };
  ASSERT_EQ(noErr, MPCreateTask(task, &params, 23872, done_, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(noErr, WaitForEnd());
  EXPECT_EQ("24", Read(destination / "Payload" / "sub" / "file34"));
  // The 25 files and the two folders, "Payload" and "sub", are each reported once.
  EXPECT_EQ(27u, gVisited.size());
}

}  // namespace
