// The payload copy on the calling thread: forks, Finder information and
// dates arrive, a re-install merges and replaces, bulk reads and the depth
// limit, how a fork's bytes move, Stop, and the copies refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "CopyProc.h"
#include "Engine.h"
#include "VolumesFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr OSType kText = 0x54455854;     // 'TEXT'
constexpr OSType kCreator = 0x51524C54;  // 'QRLT'

// What the visit hook shares with the tests. The hook is a plain function without a context
// argument, so this has to be global, and SetUp clears the parts that steer it.
std::vector<std::string> gCopied;
std::string gStopAfter;
fs::path gWatchedFolder;
// Starts at 1 so that a 0 found later proves that the hook has read a date.
UInt32 gWatchedCreateDate = 1;

// The copy calls this with the name of each item it comes to. It keeps the names in order, samples
// the watched folder's creation date, and can ask for a stop at a chosen item, all while the copy
// is still running.
void RecordCopy(const char* name) {
  gCopied.push_back(name);
  // The hook also runs for items that come before the watched folder, when that folder does not
  // exist yet and no reference to it can be made.
  if (!gWatchedFolder.empty() && fs::exists(gWatchedFolder)) {
    FSRef ref = VolumesFixture::Ref(gWatchedFolder);
    FSCatalogInfo info;
    FSGetCatalogInfo(&ref, kFSCatInfoCreateDate, &info, nullptr, nullptr, nullptr);
    gWatchedCreateDate = info.createDate.lowSeconds;
  }
  if (!gStopAfter.empty() && gStopAfter == name) _BreakCopying = 255;  // as the Stop button does
}

// Builds a volume "Disk" with a payload folder and a destination on it, and installs the visit
// hook. Most tests fill the payload, call Copy and compare what lies under the destination, where
// the copied item keeps its own name.
class CopyTest : public VolumesFixture {
 protected:
  void SetUp() override {
    VolumesFixture::SetUp();
    // The stop flag and the mail are globals of the installer, so a stop asked for in one test
    // would otherwise end the copy of the next.
    _BreakCopying = 0;
    _TaskMail.Clear();
    gCopied.clear();
    gStopAfter.clear();
    gWatchedFolder.clear();
    _CopyVisitHook = RecordCopy;
    disk_ = Volume("Disk");
    payload_ = disk_ / "Setup" / "Payload";
    destination_ = disk_ / "Host" / "Plug-ins" / "Effects";
    fs::create_directories(payload_);
    fs::create_directories(destination_);
    buffer_.assign(262144, 0);
  }
  void TearDown() override {
    // Taken out again so that copies made by other tests do not run into this hook.
    _CopyVisitHook = nullptr;
    VolumesFixture::TearDown();
  }

  // Copies source into the folder destination and returns the result as it comes. Both must exist
  // already, since references are made from them. The buffer is refilled with zeros for each call.
  OSErr Copy(const fs::path& source, const fs::path& destination, UInt32 bufferSize = 262144) {
    FSRef from = Ref(source), to = Ref(destination);
    buffer_.assign(bufferSize, 0);
    return CopyItemTopLevel(&from, &to, buffer_.data(), bufferSize);
  }

  // Sets type, flags, lock state and creation date in one call. Only the fields named in the mask
  // are written, so the zeros in the rest of the record do no harm. The Finder information is
  // copied in as bytes because the catalog record holds it as a plain byte array.
  static void SetFinder(const fs::path& item, OSType type, UInt16 flags, UInt16 nodeFlags, UInt32 created) {
    FSRef ref = Ref(item);
    FSCatalogInfo info{};
    FileInfo finder{type, kCreator, flags, {3, 4}, 0};
    std::memcpy(info.finderInfo, &finder, sizeof finder);
    info.nodeFlags = nodeFlags;
    info.createDate = UTCDateTime{0, created, 0};
    ASSERT_EQ(noErr, FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo | kFSCatInfoNodeFlags | kFSCatInfoCreateDate, &info));
  }

  static FSCatalogInfo Info(const fs::path& item) {
    FSRef ref = Ref(item);
    FSCatalogInfo info{};
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(noErr, FSGetCatalogInfo(&ref, kFSCatInfoGettableInfo, &info, nullptr, nullptr, nullptr));
    return info;
  }

  static FileInfo Finder(const FSCatalogInfo& info) {
    FileInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    return finder;
  }

  fs::path disk_, payload_, destination_;
  std::vector<char> buffer_;
};

TEST_F(CopyTest, EveryForkTheFinderInformationAndTheDatesArrive) {
  Write(payload_ / "Effect.plugin" / "Contents" / "Info.plist", "<plist/>");
  Write(payload_ / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", std::string(70000, 's'));
  fs::permissions(payload_ / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", fs::perms(0755));
  fs::path notes = payload_ / "Notes";
  Write(notes, "data fork");
  WriteFork(notes, "RESOURCE_FORK", std::string(3000, 'r'));
  WriteFork(notes, "com.example.tag", "blue");
  // The date lies above 2147483647, so it would come out wrong if the seconds passed through a
  // signed 32-bit number.
  SetFinder(notes, kText, kHasBeenInited | 0x0400, kFSNodeLockedMask, 3000000000u);
  // The top-level folder gets the same Finder flag as the notes but a different date, which lets
  // the checks below tell the two apart.
  SetFinder(payload_, 0, kHasBeenInited, 0, 2900000000u);

  ASSERT_EQ(noErr, Copy(payload_, destination_));
  fs::path copied = destination_ / "Payload";
  EXPECT_EQ("data fork", Read(copied / "Notes"));
  EXPECT_EQ(std::string(3000, 'r'), ReadFork(copied / "Notes", "RESOURCE_FORK"));
  EXPECT_EQ("blue", ReadFork(copied / "Notes", "com.example.tag"));
  EXPECT_EQ(std::string(70000, 's'), Read(copied / "Effect.plugin" / "Contents" / "Linux" / "Effect.so"));
  EXPECT_EQ(fs::perms(0755), fs::status(copied / "Effect.plugin" / "Contents" / "Linux" / "Effect.so").permissions() &
                                 fs::perms::mask);

  // The source is read again after the copy, as its modification date was set by writing the file
  // and is not known beforehand.
  FSCatalogInfo source = Info(notes), arrived = Info(copied / "Notes");
  EXPECT_EQ(kText, Finder(arrived).fileType);  // no longer busy
  EXPECT_EQ(kCreator, Finder(arrived).fileCreator);
  EXPECT_EQ(kHasBeenInited | 0x0400, Finder(arrived).finderFlags);  // cleared on the top-level item only
  EXPECT_EQ(kFSNodeLockedMask, arrived.nodeFlags & kFSNodeLockedMask);
  EXPECT_EQ(3000000000u, arrived.createDate.lowSeconds);
  EXPECT_EQ(source.contentModDate.lowSeconds, arrived.contentModDate.lowSeconds);

  FSCatalogInfo top = Info(copied);
  EXPECT_EQ(0, Finder(top).finderFlags & kHasBeenInited);
  EXPECT_EQ(2900000000u, top.createDate.lowSeconds);
  // A folder is reported before its contents and is finished before its next sibling: "Contents"
  // with all it holds comes before "Notes".
  EXPECT_EQ(std::vector<std::string>({"Payload", "Effect.plugin", "Contents", "Info.plist", "Linux", "Effect.so", "Notes"}),
            gCopied);
  // Every fork opened during the copy has been closed again.
  EXPECT_EQ(0, platform::OpenForkCount());
}

// The date is set only once the contents have arrived. The hook's last sample is taken at "file",
// inside the folder, and must still be 0; after the copy the folder has the source's date. A
// folder left half filled can be told by this.
TEST_F(CopyTest, AFolderBeingFilledCarriesNoCreationDate) {
  Write(payload_ / "Inner" / "file", "x");
  SetFinder(payload_ / "Inner", 0, 0, 0, 3000000000u);
  gWatchedFolder = destination_ / "Payload" / "Inner";
  gStopAfter.clear();
  ASSERT_EQ(noErr, Copy(payload_, destination_));
  EXPECT_EQ(0u, gWatchedCreateDate);  // while "file" was being copied
  EXPECT_EQ(3000000000u, Info(destination_ / "Payload" / "Inner").createDate.lowSeconds);
}

TEST_F(CopyTest, AReinstallReplacesThePayloadsFilesAndKeepsTheOthers) {
  Write(payload_ / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", "new build");
  // The old file is longer than the new one and has a fork that the new one lacks. If it were
  // merely written over, a tail or the fork could remain; both must be gone.
  Write(destination_ / "Payload" / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", "old build, longer");
  WriteFork(destination_ / "Payload" / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", "stale", "gone");
  Write(destination_ / "Payload" / "Effect.plugin" / "Contents" / "Mine.txt", "the user's");
  Write(destination_ / "Other.plugin", "someone else's");
  // Letter case does not make another file.
  Write(payload_ / "ReadMe.txt", "new");
  // The two names differ only in letter case and count as one file. The new file takes its place
  // under the payload's spelling, so the old spelling no longer exists.
  Write(destination_ / "Payload" / "README.TXT", "old");

  ASSERT_EQ(noErr, Copy(payload_, destination_));
  fs::path copied = destination_ / "Payload";
  EXPECT_EQ("new build", Read(copied / "Effect.plugin" / "Contents" / "Linux" / "Effect.so"));
  EXPECT_EQ("<no fork>", ReadFork(copied / "Effect.plugin" / "Contents" / "Linux" / "Effect.so", "stale"));
  EXPECT_EQ("the user's", Read(copied / "Effect.plugin" / "Contents" / "Mine.txt"));
  EXPECT_EQ("someone else's", Read(destination_ / "Other.plugin"));
  EXPECT_EQ("new", Read(copied / "ReadMe.txt"));
  EXPECT_FALSE(fs::exists(copied / "README.TXT"));
}

TEST_F(CopyTest, AFolderOf21ItemsArrivesWhole) {
  // Numbering from 10 gives every name two digits; the last of the 21 files, with i = 20, is
  // "item30".
  for (int i = 0; i < 21; ++i) Write(payload_ / ("item" + std::to_string(10 + i)), std::to_string(i));
  ASSERT_EQ(noErr, Copy(payload_, destination_));
  int count = 0;
  for (const auto& entry : fs::directory_iterator(destination_ / "Payload")) count += entry.is_regular_file();
  EXPECT_EQ(21, count);
  EXPECT_EQ("20", Read(destination_ / "Payload" / "item30"));
}

TEST_F(CopyTest, FoldersNestDownToADepthOf100) {
  struct Case {
    int levels;  // the payload counts as one
    OSErr result;
  };
  for (const Case& c : {Case{100, noErr}, Case{101, -1}}) {
    fs::path source = disk_ / ("Deep" + std::to_string(c.levels));
    fs::path folder = source;
    // The source itself is level 1, so 100 levels add 99 folders named "d" and 101 levels add 100.
    for (int level = 1; level < c.levels; ++level) folder /= "d";
    Write(folder / "leaf", "x");
    EXPECT_EQ(c.result, Copy(source, destination_)) << c.levels;
  }
  fs::path deepest = destination_ / "Deep100";
  // Walks down the same 99 folders in the copy; the leaf at the bottom shows that the deepest
  // permitted level was filled too.
  for (int level = 1; level < 100; ++level) deepest /= "d";
  EXPECT_EQ("x", Read(deepest / "leaf"));
}

TEST_F(CopyTest, AMillionByteForkMovesInVolumeSizedBlocksPaddedOnALocalVolume) {
  std::string bytes(1000000, '\0');
  // The letters repeat every 26 bytes, and 262144 leaves a remainder of 12 when divided by 26.
  // Each block therefore starts at a different letter, and blocks that changed places would show
  // in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i * 7 % 26);
  Write(payload_ / "Big", bytes);
  fs::path remote = Volume("Remote", "server = afp://server.example/share\n");

  struct Case {
    fs::path destination;
    std::vector<UInt64> reads, writes;
    bool cutToSize;
  };
  // Three full blocks take 786432 bytes and leave 213568. On the local volume the last write is
  // rounded up to a multiple of 512, which is 418 * 512 = 214016, and the file is then cut back to
  // 1000000. The remote volume gets the exact remainder and needs no cut.
  const Case cases[] = {
      {destination_, {262144, 262144, 262144, 213568}, {262144, 262144, 262144, 214016}, true},
      {remote, {262144, 262144, 262144, 213568}, {262144, 262144, 262144, 213568}, false},
  };
  for (const Case& c : cases) {
    // The buffer holds what an earlier block left: the padding is zeros all
    // the same.
    FSRef from = Ref(payload_ / "Big"), to = Ref(c.destination);
    // Calls CopyItemTopLevel directly because Copy would fill the buffer with zeros and so hide
    // padding that was never cleared.
    std::vector<char> buffer(262144, '#');
    platform::StartForkTrace();
    ASSERT_EQ(noErr, CopyItemTopLevel(&from, &to, buffer.data(), 262144));
    std::vector<platform::ForkOperation> trace = platform::TakeForkTrace();
    std::vector<UInt64> reads, writes, allocations, sizes;
    for (const platform::ForkOperation& op : trace) {
      // Reads and writes are compared by the bytes that moved, allocation and size by what was
      // asked for. The space for the whole fork is requested once.
      if (op.kind == platform::ForkOperation::Read) reads.push_back(op.actual);
      if (op.kind == platform::ForkOperation::Write) writes.push_back(op.actual);
      if (op.kind == platform::ForkOperation::Allocate) allocations.push_back(op.requested);
      if (op.kind == platform::ForkOperation::SetSize) sizes.push_back(op.requested);
      if (op.kind == platform::ForkOperation::Read || op.kind == platform::ForkOperation::Write) {
        EXPECT_TRUE(op.positionMode & noCacheMask);
      }
    }
    EXPECT_EQ(c.reads, reads);
    EXPECT_EQ(c.writes, writes);
    EXPECT_EQ(std::vector<UInt64>({1000000}), allocations);
    EXPECT_EQ(c.cutToSize ? std::vector<UInt64>({1000000}) : std::vector<UInt64>(), sizes);
    if (c.cutToSize) {
      // Rebuilds the last padded block: the final 213568 bytes and 448 zeros. The size change must
      // be the last operation, which makes the one before it the last write. With any other ending
      // the checksum is compared with 0.
      std::string last = bytes.substr(3 * 262144) + std::string(214016 - 213568, '\0');
      EXPECT_EQ(platform::ForkChecksum(last.data(), last.size()), trace.back().kind == platform::ForkOperation::SetSize
                                                                       ? trace[trace.size() - 2].checksum
                                                                       : 0u);
    }
    EXPECT_EQ(bytes, Read(c.destination / "Big"));
  }
}

TEST(BufferSize, FromTheVolumesSpeed) {
  struct Case {
    UInt32 speed;
    UInt32 bytes;
  };
  // The cases fit a quarter of the speed, rounded down to a multiple of 512 and kept between 1024
  // and 2097152: 3000000 / 4 = 750000 becomes 1464 * 512 = 749568. A speed of 0 means unknown and
  // gives 262144.
  const Case cases[] = {{0, 262144},      {1000, 1024},         {4194304, 1048576},
                        {3000000, 749568}, {100000000, 2097152}, {4096, 1024},
                        {8192, 2048}};
  for (const Case& c : cases) EXPECT_EQ(c.bytes, BufferSizeForThisVolumeSpeed(c.speed)) << c.speed;
}

TEST_F(CopyTest, TheBufferSizeOfAVolumeComesFromItsStatedSpeed) {
  Volume("Fast", "speed = 4194304\n");
  struct Case {
    ItemCount index;
    UInt32 bytes;
  };
  // Volume 1 is "Disk" from SetUp, which states no speed and so gets the default; volume 2 is
  // "Fast", with 4194304 / 4 = 1048576. The index serves only to find the reference number that
  // the function takes.
  for (const Case& c : {Case{1, 262144}, Case{2, 1048576}}) {
    HParamBlockRec block{};
    block.volumeParam.ioVolIndex = static_cast<SInt16>(c.index);
    ASSERT_EQ(noErr, PBHGetVInfoSync(&block));
    EXPECT_EQ(c.bytes, BufferSizeForThisVolume(block.volumeParam.ioVRefNum)) << c.index;
  }
  EXPECT_EQ(262144u, BufferSizeForThisVolume(-32000));  // no such volume
}

TEST_F(CopyTest, StopEndsTheCopyAfterTheCurrentItemAndKeepsWhatArrived) {
  for (int i = 0; i < 8; ++i) Write(payload_ / ("file0" + std::to_string(i)), "x");
  gStopAfter = "file03";
  // Stopping is no error: the result is noErr, and callers cannot tell from it that items are
  // missing.
  ASSERT_EQ(noErr, Copy(payload_, destination_));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(i <= 3, fs::exists(destination_ / "Payload" / ("file0" + std::to_string(i)))) << i;
  std::string text;
  ASSERT_TRUE(_TaskMail.TakeText(text));
  EXPECT_EQ("file03", text);  // the name of the last file begun
}

TEST_F(CopyTest, ACopyIntoTheSourceOrOntoItselfIsRefused) {
  Write(payload_ / "Effect.so", "precious");
  fs::create_directories(payload_ / "Inner");
  struct Case {
    fs::path destination;
  };
  // Three ways to hit the source: into itself, into a folder inside it, and into its parent, where
  // the copy would land on the source under the same name.
  for (const fs::path& destination : {payload_, payload_ / "Inner", payload_.parent_path()}) {
    EXPECT_EQ(kDestInsideSourceErr, Copy(payload_, destination)) << destination;
    EXPECT_EQ("precious", Read(payload_ / "Effect.so"));
    // The refusal comes before the first item is visited, so nothing has been created or replaced
    // by then.
    EXPECT_TRUE(gCopied.empty());
  }
  // A single file onto itself too.
  EXPECT_EQ(kDestInsideSourceErr, Copy(payload_ / "Effect.so", payload_));
  EXPECT_EQ("precious", Read(payload_ / "Effect.so"));
  EXPECT_FALSE(fs::exists(payload_ / "Inner" / "Payload"));
}

TEST_F(CopyTest, AnErrorEndsTheCopyAtThatItemAndDropsItsPartlyWrittenFile) {
  Write(payload_ / "a-good", "fine");
  Write(payload_ / "b-broken", "data");
  // A named fork that cannot be read: its sidecar file is a folder.
  fs::create_directories(payload_ / platform::kSidecarFolder / "b-broken" / "fork-broken");
  Write(payload_ / "c-later", "never");
  OSErr err = Copy(payload_, destination_);
  EXPECT_EQ(permErr, err);  // a fork that is no regular file is not opened
  EXPECT_EQ("fine", Read(destination_ / "Payload" / "a-good"));
  // The file's data fork can be read, so part of the copy may exist when the named fork fails.
  // That part is removed, while "a-good", finished earlier, stays.
  EXPECT_FALSE(fs::exists(destination_ / "Payload" / "b-broken"));
  EXPECT_FALSE(fs::exists(destination_ / "Payload" / "c-later"));
  EXPECT_EQ(0, platform::OpenForkCount());
}

TEST_F(CopyTest, ALockedDestinationVolumeRefusesTheFirstItem) {
  fs::path locked = Volume("Locked", "locked = hardware\n");
  Write(payload_ / "file", "x");
  // The error comes with the payload folder itself, so not even an empty folder is left on the
  // locked volume.
  EXPECT_EQ(wPrErr, Copy(payload_, locked));
  EXPECT_FALSE(fs::exists(locked / "Payload"));
}

}  // namespace
