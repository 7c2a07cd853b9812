// The File Manager over the machine's file system: volumes under their root
// setting, names without regard to case, folder listings in bulk, catalog
// information and forks that survive a round trip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "VolumesFixture.h"
#include "platform/FileManager.h"

namespace fs = std::filesystem;

namespace {

using FilesTest = VolumesFixture;

std::string VolumeName(ItemCount index) {
  HFSUniStr255 name;
  if (FSGetVolumeInfo(kFSInvalidVolumeRefNum, index, nullptr, kFSVolInfoNone, nullptr, &name, nullptr) != noErr)
    return "<none>";
  return platform::HFSUniStr255ToUtf8(name);
}

// Reads the folder through one iterator, at most batch items a call, and returns the names in the
// order they came. The optional vectors record the count and result of each call, so a test can
// check how the listing was cut up.
std::vector<std::string> List(const FSRef& folder, ItemCount batch, std::vector<ItemCount>* batches = nullptr,
                              std::vector<OSErr>* results = nullptr) {
  FSIterator iterator;
  EXPECT_EQ(noErr, FSOpenIterator(&folder, kFSIterateFlat, &iterator));
  std::vector<std::string> names;
  // The call may fill as many names as it is asked for, so the room must hold a whole batch.
  std::vector<HFSUniStr255> room(batch);
  OSErr err;
  do {
    ItemCount count = 0;
    err = FSGetCatalogInfoBulk(iterator, batch, &count, nullptr, kFSCatInfoNone, nullptr, nullptr, nullptr, room.data());
    // The names are taken before the result is looked at, because the call that reports the end
    // can still bring items: 21 items in batches of 20 come as 20 with noErr and 1 with
    // errFSNoMoreItems.
    for (ItemCount i = 0; i < count; ++i) names.push_back(platform::HFSUniStr255ToUtf8(room[i]));
    if (batches) batches->push_back(count);
    if (results) results->push_back(err);
  } while (err == noErr);
  // Any error stops the loop; this check tells a proper end from a failed listing.
  EXPECT_EQ(errFSNoMoreItems, err);
  EXPECT_EQ(noErr, FSCloseIterator(iterator));
  return names;
}

TEST_F(FilesTest, VolumesAreTheRootsSubfoldersInNameOrderWithWhatTheirDescriptionsSay) {
  // Created out of order on purpose. Sorting goes by folder name without regard to case: Alpha,
  // beta, Delta, Gamma. The name in a description is only shown; sorted by "Macintosh HD", Alpha
  // would come last.
  Volume("beta");
  Volume("Alpha", "name = Macintosh HD\ntotal = 500000000000\nfree = 123456789\n");
  Volume("Gamma", "locked = hardware\n");
  Volume("Delta", "locked = software\nserver = afp://server.example/share\nspeed = 4194304\n");
  Volume(".hidden");
  Write(root_ / "not-a-volume.txt", "x");

  EXPECT_EQ("Macintosh HD", VolumeName(1));
  EXPECT_EQ("beta", VolumeName(2));
  EXPECT_EQ("Delta", VolumeName(3));
  EXPECT_EQ("Gamma", VolumeName(4));
  // The dot folder and the plain file are no volumes, so four is the last position.
  EXPECT_EQ("<none>", VolumeName(5));
  EXPECT_EQ(nsvErr, FSGetVolumeInfo(kFSInvalidVolumeRefNum, 5, nullptr, kFSVolInfoNone, nullptr, nullptr, nullptr));

  FSVolumeInfo info;
  FSVolumeRefNum alpha;
  FSRef root;
  // The mask says which fields to fill, and the null arguments are results not wanted.
  ASSERT_EQ(noErr, FSGetVolumeInfo(kFSInvalidVolumeRefNum, 1, &alpha, kFSVolInfoSizes, &info, nullptr, &root));
  EXPECT_EQ(500000000000ULL, info.totalBytes);
  EXPECT_EQ(123456789ULL, info.freeBytes);
  EXPECT_EQ(0, info.flags);
  EXPECT_EQ((root_ / "Alpha").string(), PathOf(root));

  // The same volume by its reference number, which stays the same.
  FSVolumeRefNum again;
  // With a real reference number the index plays no part, hence the 0.
  ASSERT_EQ(noErr, FSGetVolumeInfo(alpha, 0, &again, kFSVolInfoNone, nullptr, nullptr, nullptr));
  EXPECT_EQ(alpha, again);

  FSVolumeInfo gamma, delta;
  ASSERT_EQ(noErr, FSGetVolumeInfo(kFSInvalidVolumeRefNum, 4, nullptr, kFSVolInfoFlags, &gamma, nullptr, nullptr));
  ASSERT_EQ(noErr, FSGetVolumeInfo(kFSInvalidVolumeRefNum, 3, nullptr, kFSVolInfoFlags, &delta, nullptr, nullptr));
  // The two kinds of lock set different flags; Alpha, whose description names no lock, has none
  // set.
  EXPECT_EQ(kFSVolFlagHardwareLockedMask, gamma.flags);
  EXPECT_EQ(kFSVolFlagSoftwareLockedMask, delta.flags);
}

TEST_F(FilesTest, VolumeParametersGiveTheServerAndTheSpeed) {
  Volume("Local");
  Volume("Remote", "server = afp://server.example/share\nspeed = 4194304\n");
  struct Case {
    ItemCount index;
    bool network;
    SInt32 grade;
  };
  // A speed is reported as its negative, 4194304 becoming -4194304, and a volume whose description
  // gives none has grade 0.
  for (const Case& c : {Case{1, false, 0}, Case{2, true, -4194304}}) {
    HParamBlockRec info{};
    // Two steps are needed: the first call finds a volume by position and yields its reference
    // number, and the parameters are then asked for by that number.
    info.volumeParam.ioVolIndex = static_cast<SInt16>(c.index);
    ASSERT_EQ(noErr, PBHGetVInfoSync(&info));
    GetVolParmsInfoBuffer parms{};
    HParamBlockRec block{};
    block.ioParam.ioVRefNum = info.volumeParam.ioVRefNum;
    block.ioParam.ioBuffer = reinterpret_cast<Ptr>(&parms);
    block.ioParam.ioReqCount = sizeof parms;
    ASSERT_EQ(noErr, PBHGetVolParmsSync(&block));
    // Only whether there is an address is checked, as that is what marks a network volume; its
    // value is left open.
    EXPECT_EQ(c.network, parms.vMServerAdr != 0) << c.index;
    EXPECT_EQ(c.grade, parms.vMVolumeGrade) << c.index;
    EXPECT_EQ(static_cast<SInt32>(sizeof parms), block.ioParam.ioActCount);
  }
  // A short buffer gets only what fits; an unknown volume nothing.
  HParamBlockRec info{};
  info.volumeParam.ioVolIndex = 2;
  ASSERT_EQ(noErr, PBHGetVInfoSync(&info));
  GetVolParmsInfoBuffer parms{};
  HParamBlockRec block{};
  block.ioParam.ioVRefNum = info.volumeParam.ioVRefNum;
  block.ioParam.ioBuffer = reinterpret_cast<Ptr>(&parms);
  // The request ends just before vMVolumeGrade. The volume has a grade of -4194304, so the field
  // can still be 0 only if the call wrote nothing past the requested size.
  block.ioParam.ioReqCount = offsetof(GetVolParmsInfoBuffer, vMVolumeGrade);
  ASSERT_EQ(noErr, PBHGetVolParmsSync(&block));
  EXPECT_EQ(block.ioParam.ioReqCount, block.ioParam.ioActCount);
  EXPECT_EQ(0, parms.vMVolumeGrade);
  // A number that belongs to none of the volumes.
  block.ioParam.ioVRefNum = -32000;
  EXPECT_EQ(nsvErr, PBHGetVolParmsSync(&block));
}

TEST_F(FilesTest, RootsAreFolderTwoInFolderOneAndItemsOutsideBelongToTheStartupVolume) {
  fs::path volume = Volume("Disk");
  fs::create_directories(volume / "Applications");
  FSRef root = Ref(volume), child = Ref(volume / "Applications"), parent;
  FSCatalogInfo info;
  HFSUniStr255 name;
  ASSERT_EQ(noErr, FSGetCatalogInfo(&root, kFSCatInfoGettableInfo, &info, &name, nullptr, &parent));
  // A volume's root has the same two numbers on each volume, its own and that of a parent which is
  // no real folder. A program can tell a root by them without comparing paths.
  EXPECT_EQ(fsRtDirID, info.nodeID);
  EXPECT_EQ(fsRtParID, info.parentDirID);
  EXPECT_EQ("Disk", platform::HFSUniStr255ToUtf8(name));
  // Kept aside because the next call overwrites info.
  FSVolumeRefNum disk = info.volume;
  ASSERT_EQ(noErr, FSGetCatalogInfo(&child, kFSCatInfoGettableInfo, &info, nullptr, nullptr, &parent));
  EXPECT_EQ(fsRtDirID, info.parentDirID);
  EXPECT_EQ(disk, info.volume);
  EXPECT_EQ(noErr, FSCompareFSRefs(&parent, &root));

  // root_ holds the volumes but lies in none of them. It still gets a volume number, one that is
  // neither 0 nor the disk's.
  FSRef outside = Ref(root_);
  ASSERT_EQ(noErr, FSGetCatalogInfo(&outside, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr));
  EXPECT_NE(disk, info.volume);
  EXPECT_NE(0, info.volume);
}

TEST_F(FilesTest, NamesAreFoundAndRefusedWithoutRegardToCase) {
  fs::path volume = Volume("Disk");
  fs::create_directories(volume / "Adobe After Effects CS3" / "Plug-Ins" / "Effects");
  Write(volume / "ReadMe.txt", "hello");

  // A path written in another case finds the item as the disk spells it.
  FSRef effects = Ref(volume / "adobe after effects cs3" / "Plug-ins" / "EFFECTS");
  EXPECT_EQ((volume / "Adobe After Effects CS3" / "Plug-Ins" / "Effects").string(), PathOf(effects));

  FSRef folder = Ref(volume), found;
  HFSUniStr255 name = Name("README.TXT");
  ASSERT_EQ(noErr, FSMakeFSRefUnicode(&folder, name.length, name.unicode, 0, &found));
  EXPECT_EQ((volume / "ReadMe.txt").string(), PathOf(found));
  // A host file system that minds case would let README.TXT stand beside ReadMe.txt, so the File
  // Manager must refuse it by its own comparison. The check covers both kinds of item: a folder
  // may not take a file's name either.
  EXPECT_EQ(dupFNErr, FSCreateFileUnicode(&folder, name.length, name.unicode, kFSCatInfoNone, nullptr, nullptr, nullptr));
  EXPECT_EQ(dupFNErr,
            FSCreateDirectoryUnicode(&folder, name.length, name.unicode, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr));

  // Accented capitals fold too.
  HFSUniStr255 accented = Name("\xC3\x89t\xC3\xA9");  // Été
  FSRef made;
  ASSERT_EQ(noErr, FSCreateDirectoryUnicode(&folder, accented.length, accented.unicode, kFSCatInfoNone, nullptr, &made,
                                            nullptr, nullptr));
  HFSUniStr255 lower = Name("\xC3\xA9t\xC3\xA9");  // été
  EXPECT_EQ(noErr, FSMakeFSRefUnicode(&folder, lower.length, lower.unicode, 0, &found));

  HFSUniStr255 missing = Name("nothing");
  EXPECT_EQ(fnfErr, FSMakeFSRefUnicode(&folder, missing.length, missing.unicode, 0, &found));
  // An empty name, the two dot names and a name with a slash would each lead to a path other than
  // a new item in this folder. The last one is refused although it is an ordinary name to the
  // host.
  for (const char* bad : {"", ".", "..", "a/b", ".quorelite-forks"}) {
    HFSUniStr255 badName = Name(bad);
    EXPECT_EQ(bdNamErr, FSCreateFileUnicode(&folder, badName.length, badName.unicode, kFSCatInfoNone, nullptr, nullptr,
                                            nullptr))
        << bad;
  }
}

TEST_F(FilesTest, TheBatchThatEndsAFolderComesWithNoMoreItems) {
  fs::path volume = Volume("Disk");
  struct Case {
    int items;
    std::vector<ItemCount> batches;
    std::vector<OSErr> results;
  };
  // A batch that exactly empties the folder already carries the end: 20 items come in one call
  // with errFSNoMoreItems, not as 20 with noErr and then an empty call. An empty folder gives one
  // call with a count of 0.
  const Case cases[] = {
      {0, {0}, {errFSNoMoreItems}},
      {1, {1}, {errFSNoMoreItems}},
      {20, {20}, {errFSNoMoreItems}},
      {21, {20, 1}, {noErr, errFSNoMoreItems}},
      {45, {20, 20, 5}, {noErr, noErr, errFSNoMoreItems}},
  };
  for (const Case& c : cases) {
    // Each case has a folder of its own, so items of one cannot add to the count of the next.
    fs::path folder = volume / ("folder" + std::to_string(c.items));
    fs::create_directories(folder);
    for (int i = 0; i < c.items; ++i) Write(folder / ("item" + std::to_string(100 + i)), "");
    std::vector<ItemCount> batches;
    std::vector<OSErr> results;
    std::vector<std::string> names = List(Ref(folder), 20, &batches, &results);
    EXPECT_EQ(static_cast<size_t>(c.items), names.size());
    EXPECT_EQ(c.batches, batches) << c.items;
    EXPECT_EQ(c.results, results) << c.items;
  }
}

TEST_F(FilesTest, ListingsAreInCaseFoldedOrderAndHideTheSidecarAndTheDescription) {
  fs::path volume = Volume("Disk", "name = Disk\n");
  for (const char* name : {"beta", "Alpha", "gamma", "Beta2", "_under"}) Write(volume / name, "x");
  // A resource fork makes the sidecar folder appear. The assertion after it matters: without the
  // folder on the disk, its absence from the listing would prove nothing.
  WriteFork(volume / "Alpha", "RESOURCE_FORK", "resource");
  ASSERT_TRUE(fs::exists(volume / platform::kSidecarFolder));
  // "_under" comes first only when letters are compared as small ones: '_' is 0x5F, below 'a' at
  // 0x61 but above 'A' at 0x41. "beta" precedes "Beta2" as the shorter of two names that otherwise
  // match.
  std::vector<std::string> expected = {"_under", "Alpha", "beta", "Beta2", "gamma"};
  EXPECT_EQ(expected, List(Ref(volume), 113));
}

TEST_F(FilesTest, ForksAndCatalogInformationSurviveARoundTrip) {
  fs::path volume = Volume("Disk");
  FSRef folder = Ref(volume), file;
  HFSUniStr255 name = Name("Effect.plugin");
  FSCatalogInfo info{};
  // The catalog record holds Finder information as plain bytes, so the typed struct is copied in
  // with memcpy and later compared byte by byte.
  FileInfo finder{0x54455854, 0x51524C54, 0x0400, {12, 34}, 0};  // 'TEXT', 'QRLT'
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  info.extFinderInfo[3] = 7;
  // Both dates are above 2147483647, so a conversion through a signed 32-bit number would damage
  // them.
  info.createDate = UTCDateTime{0, 3000000000u, 0};
  info.contentModDate = UTCDateTime{0, 3100000000u, 0};
  info.nodeFlags = kFSNodeLockedMask;
  FSPermissionInfo permissions{};
  // Octal: the type bits of a regular file and the mode 0755. Only the low bits are compared
  // later, as the type is not something a caller sets.
  permissions.mode = 0100755;
  std::memcpy(info.permissions, &permissions, sizeof permissions);
  ASSERT_EQ(noErr, FSCreateFileUnicode(&folder, name.length, name.unicode, kFSCatInfoSettableInfo, &info, &file, nullptr));
  WriteFork(volume / "Effect.plugin", "", "data bytes");
  WriteFork(volume / "Effect.plugin", "RESOURCE_FORK", std::string(1000, 'r'));
  // A slash cannot stand in a host file name and a percent sign often serves as an escape, so this
  // name tests that fork names come back exactly as given.
  WriteFork(volume / "Effect.plugin", "com.example/extra%", "extra");
  // Writing the data changed the modification date given at creation, so it is set again after the
  // last write. Without this the date check below would see the present time.
  ASSERT_EQ(noErr, FSSetCatalogInfo(&file, kFSCatInfoContentMod, &info));

  FSCatalogInfo back;
  ASSERT_EQ(noErr, FSGetCatalogInfo(&file, kFSCatInfoGettableInfo, &back, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, std::memcmp(info.finderInfo, back.finderInfo, 16));
  EXPECT_EQ(0, std::memcmp(info.extFinderInfo, back.extFinderInfo, 16));
  EXPECT_EQ(kFSNodeLockedMask, back.nodeFlags);
  EXPECT_EQ(3000000000u, back.createDate.lowSeconds);
  EXPECT_EQ(3100000000u, back.contentModDate.lowSeconds);
  EXPECT_EQ(10u, back.dataLogicalSize);
  EXPECT_EQ(1000u, back.rsrcLogicalSize);
  FSPermissionInfo mode;
  std::memcpy(&mode, back.permissions, sizeof mode);
  EXPECT_EQ(0755, mode.mode & 07777);

  // The data fork first, then the named forks in name order.
  CatPositionRec iterator{};
  HFSUniStr255 forkName;
  SInt64 size;
  std::vector<std::pair<std::string, SInt64>> forks;
  while (FSIterateForks(&file, &iterator, &forkName, &size, nullptr) == noErr)
    forks.emplace_back(platform::HFSUniStr255ToUtf8(forkName), size);
  // Name order ignores case here too: compared by bytes, "RESOURCE_FORK" would come before
  // "com.example/extra%". The empty name is the data fork.
  std::vector<std::pair<std::string, SInt64>> expected = {{"", 10}, {"com.example/extra%", 5}, {"RESOURCE_FORK", 1000}};
  EXPECT_EQ(expected, forks);
  EXPECT_EQ("extra", ReadFork(volume / "Effect.plugin", "com.example/extra%"));
  EXPECT_EQ("data bytes", Read(volume / "Effect.plugin"));

  ASSERT_EQ(noErr, FSDeleteObject(&file));
  EXPECT_FALSE(fs::exists(volume / "Effect.plugin"));
  // The sidecar folder goes as well, since the deleted file was the only one with anything in it.
  EXPECT_FALSE(fs::exists(volume / platform::kSidecarFolder));
}

TEST_F(FilesTest, ForkCallsReadWriteReserveAndCut) {
  fs::path volume = Volume("Disk");
  Write(volume / "file", "0123456789");
  FSRef file = Ref(volume / "file");
  SInt16 refNum;
  // A name of length 0 stands for the data fork, so no name needs to be passed.
  ASSERT_EQ(noErr, FSOpenFork(&file, 0, nullptr, fsRdWrPerm, &refNum));
  char buffer[16] = {};
  ByteCount got = 0;
  // Each read moves the mark. Three bytes from offset 2 leave it at 5, the next two give "56" and
  // leave it at 7, and one further on from there starts at 8.
  EXPECT_EQ(noErr, FSReadFork(refNum, fsFromStart, 2, 3, buffer, &got));
  EXPECT_EQ("234", std::string(buffer, got));
  EXPECT_EQ(noErr, FSReadFork(refNum, fsAtMark, 0, 2, buffer, &got));
  EXPECT_EQ("56", std::string(buffer, got));
  // Ten bytes are asked for and two remain. The call reports eofErr but still delivers them and
  // their count, so a caller must use the count even on this error.
  EXPECT_EQ(eofErr, FSReadFork(refNum, fsFromMark, 1, 10, buffer, &got));
  EXPECT_EQ("89", std::string(buffer, got));

  UInt64 reserved = 0;
  // Reserving a million bytes changes only the room on the disk; the file still ends at byte 10,
  // which is where the write from the end below must begin.
  EXPECT_EQ(noErr, FSAllocateFork(refNum, kFSAllocNoRoundUpMask, fsFromStart, 0, 1000000, &reserved));
  EXPECT_EQ(1000000u, reserved);
  SInt64 size = 0;
  EXPECT_EQ(noErr, FSGetForkSize(refNum, &size));
  EXPECT_EQ(10, size);  // room only
  // Appending "abc" makes 13 bytes, and setting the size to 12 cuts off the 'c'.
  EXPECT_EQ(noErr, FSWriteFork(refNum, fsFromLEOF, 0, 3, "abc", &got));
  EXPECT_EQ(noErr, FSSetForkSize(refNum, fsFromStart, 12));
  EXPECT_EQ(noErr, FSCloseFork(refNum));
  // A closed number is refused, so closing twice is an error the caller sees.
  EXPECT_EQ(rfNumErr, FSCloseFork(refNum));
  EXPECT_EQ("0123456789ab", Read(volume / "file"));

  HFSUniStr255 missing = Name("absent");
  EXPECT_EQ(errFSForkNotFound, FSOpenFork(&file, missing.length, missing.unicode, fsRdPerm, &refNum));
  // The failed open must not leave an entry behind in the table of open forks.
  EXPECT_EQ(0, platform::OpenForkCount());

  // An empty fork counts as not there yet; one that holds bytes exists.
  EXPECT_EQ(errFSForkExists, FSCreateFork(&file, 0, nullptr));
  HFSUniStr255 extra = Name("extra");
  EXPECT_EQ(noErr, FSCreateFork(&file, extra.length, extra.unicode));
  EXPECT_EQ(noErr, FSCreateFork(&file, extra.length, extra.unicode));
  WriteFork(volume / "file", "extra", "x");
  EXPECT_EQ(errFSForkExists, FSCreateFork(&file, extra.length, extra.unicode));
}

TEST_F(FilesTest, ALockedVolumeTakesNothingNew) {
  struct Case {
    const char* volume;
    const char* description;
    OSErr expected;
  };
  // Both locks refuse the same calls and differ only in the code, which tells a caller what kind
  // of lock it has met.
  for (const Case& c : {Case{"Hard", "locked = hardware\n", wPrErr}, Case{"Soft", "locked = software\n", vLckdErr}}) {
    fs::path volume = Volume(c.volume, c.description);
    // The fixture puts this file there by path, past the File Manager, whose calls would refuse it
    // on a locked volume.
    Write(volume / "existing", "x");
    FSRef folder = Ref(volume), existing = Ref(volume / "existing");
    HFSUniStr255 name = Name("new");
    EXPECT_EQ(c.expected, FSCreateFileUnicode(&folder, name.length, name.unicode, kFSCatInfoNone, nullptr, nullptr, nullptr));
    EXPECT_EQ(c.expected, FSCreateDirectoryUnicode(&folder, name.length, name.unicode, kFSCatInfoNone, nullptr, nullptr,
                                                   nullptr, nullptr));
    EXPECT_EQ(c.expected, FSDeleteObject(&existing));
    SInt16 refNum = 0;
    EXPECT_EQ(c.expected, FSOpenFork(&existing, 0, nullptr, fsWrPerm, &refNum));
    // The same fork opens for reading: the lock concerns changes only. It is closed again so that
    // no open fork outlasts the case.
    ASSERT_EQ(noErr, FSOpenFork(&existing, 0, nullptr, fsRdPerm, &refNum));
    EXPECT_EQ(noErr, FSCloseFork(refNum));
  }
}

TEST_F(FilesTest, OnlyARegularFileHasForksToOpenAndNothingWaits) {
  fs::path volume = Volume("Disk", "name = Disk\n");
  // Opening a fifo to read normally waits until someone opens it to write. Nobody does here, so a
  // plain open would hang the test instead of failing it.
  ASSERT_EQ(0, mkfifo((volume / "pipe").c_str(), 0600));
  FSRef pipe = Ref(volume / "pipe");
  SInt16 refNum = 0;
  EXPECT_EQ(permErr, FSOpenFork(&pipe, 0, nullptr, fsRdPerm, &refNum));
  EXPECT_EQ(0, platform::OpenForkCount());
  // A fifo as the volume's description is not read either.
  fs::remove(volume / platform::kVolumeDescriptionFile);
  ASSERT_EQ(0, mkfifo((volume / platform::kVolumeDescriptionFile).c_str(), 0600));
  // With no description to read, the volume takes the name of its folder. That the call returns at
  // all is half of the check.
  EXPECT_EQ("Disk", VolumeName(1));
}

TEST_F(FilesTest, FoldersHoldingItemsAreNotDeleted) {
  fs::path volume = Volume("Disk");
  Write(volume / "folder" / "file", "x");
  FSRef folder = Ref(volume / "folder");
  // Deletion does not reach into a folder. The caller has to empty it first, as the next steps do.
  EXPECT_EQ(fBsyErr, FSDeleteObject(&folder));
  FSRef file = Ref(volume / "folder" / "file");
  ASSERT_EQ(noErr, FSDeleteObject(&file));
  EXPECT_EQ(noErr, FSDeleteObject(&folder));
  EXPECT_FALSE(fs::exists(volume / "folder"));
  FSRef root = Ref(volume);
  // The volume is empty by now, so the refusal is for its being a root and not for what it holds.
  EXPECT_EQ(permErr, FSDeleteObject(&root));
}

TEST_F(FilesTest, OneItemReachedTwoWaysIsOneItem) {
  fs::path volume = Volume("Disk");
  fs::create_directories(volume / "real");
  fs::create_directory_symlink(volume / "real", volume / "link");
  FSRef real = Ref(volume / "real");
  FSRef viaLink{};
  FSRef folder = Ref(volume);
  HFSUniStr255 link = Name("link");
  // The reference is made from the link's own name, yet compares equal to the folder it leads to:
  // the comparison is of items and not of the paths used to reach them.
  ASSERT_EQ(noErr, FSMakeFSRefUnicode(&folder, link.length, link.unicode, 0, &viaLink));
  EXPECT_EQ(noErr, FSCompareFSRefs(&real, &viaLink));
  EXPECT_EQ(errFSRefsDifferent, FSCompareFSRefs(&real, &folder));
  FSRef garbage{};
  // A zeroed reference names no item and gets an error of its own, so "different" can be relied on
  // to mean two valid items.
  EXPECT_EQ(errFSBadFSRef, FSCompareFSRefs(&real, &garbage));
}

// A text and what must be read from it. A field left at its default means that the text gave
// nothing usable for it.
struct DescriptionCase {
  const char* text;
  platform::VolumeDescription expected;
};

TEST(VolumeDescription, KeysValuesCommentsAndWhatDoesNotParse) {
  // Starts from a default description and lets the case change it, so each case states only the
  // fields its text sets.
  auto described = [](auto fill) {
    platform::VolumeDescription d;
    fill(d);
    return d;
  };
  // Together the cases fix the rules: lines end in CR LF, LF or CR alone, blanks around keys and
  // values are dropped, keys and lock words ignore case, and '#' begins a comment line. A value
  // that does not parse, such as 12x, -5 or a number too large, counts as not given and does not
  // spoil the other lines. An empty name does not count as a name.
  const DescriptionCase cases[] = {
      {"", {}},
      {"name = Work Disk\r\nfree=1024\r\n", described([](auto& d) {
         // The inner blank of "Work Disk" stays, while those around the equals sign are dropped.
         d.name = "Work Disk";
         d.hasName = true;
         d.hasFree = true;
         d.freeBytes = 1024;
       })},
      {"# name = Commented\n  Locked = Hardware  \nserver = no\n", described([](auto& d) { d.locked = 2; })},
      {"locked = maybe\ntotal = 12x\nfree = -5\nspeed = 99999999999999999999999\n", {}},
      {"total = 18446744073709551615\rspeed=512", described([](auto& d) {
         // The largest 64-bit number is still accepted, and hasTotal tells a given total from the
         // default.
         d.hasTotal = true;
         d.totalBytes = 18446744073709551615ULL;
         d.speed = 512;
       })},
      {"server = smb://host/share\nunknown = 1\nno equals here\n=\n", described([](auto& d) {
         // An unknown key, a line without an equals sign and one with nothing but an equals sign
         // are passed over.
         d.server = "smb://host/share";
       })},
      {"name =\nname = \t\n", {}},
  };
  for (const DescriptionCase& c : cases) {
    platform::VolumeDescription d = platform::ParseVolumeDescription(c.text);
    // Compared field by field, so that a failure shows which key was misread; the text identifies
    // the case.
    EXPECT_EQ(c.expected.name, d.name) << c.text;
    EXPECT_EQ(c.expected.hasName, d.hasName) << c.text;
    EXPECT_EQ(c.expected.locked, d.locked) << c.text;
    EXPECT_EQ(c.expected.server, d.server) << c.text;
    EXPECT_EQ(c.expected.hasTotal, d.hasTotal) << c.text;
    EXPECT_EQ(c.expected.totalBytes, d.totalBytes) << c.text;
    EXPECT_EQ(c.expected.hasFree, d.hasFree) << c.text;
    EXPECT_EQ(c.expected.freeBytes, d.freeBytes) << c.text;
    EXPECT_EQ(c.expected.speed, d.speed) << c.text;
  }
}

TEST(Names, Utf8AndUtf16BothWays) {
  // The texts use UTF-8 sequences of one to four bytes. The four-byte character lies above U+FFFF
  // and becomes two UTF-16 units, which must be joined again on the way back.
  for (const char* text : {"", "Plug-Ins", "\xC3\x89t\xC3\xA9", "\xF0\x9F\x92\xA1 light", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
    HFSUniStr255 name;
    platform::Utf8ToHFSUniStr255(text, name);
    EXPECT_EQ(text, platform::HFSUniStr255ToUtf8(name));
  }
  HFSUniStr255 name;
  // The literal is split because a hex escape takes as many hex digits as follow, and 'a' is one.
  // The byte 0xFF cannot occur in UTF-8, so each byte becomes one unit.
  platform::Utf8ToHFSUniStr255("\xFF" "a", name);  // not UTF-8: taken as Latin-1
  ASSERT_EQ(2, name.length);
  EXPECT_EQ(0xFF, name.unicode[0]);
  // The type has room for 255 units, so a longer name is cut there and does not run past the
  // array.
  platform::Utf8ToHFSUniStr255(std::string(300, 'x'), name);
  EXPECT_EQ(255, name.length);
}

}  // namespace
