// The volume helpers of the volume chooser: the list of volumes, locks,
// network volumes, names and sizes, and the size texts.
#include <gtest/gtest.h>

#include "Engine.h"
#include "VolumesFixture.h"
#include "platform/Dialogs.h"
#include "platform/MemoryManager.h"

namespace {

using VolumesTest = VolumesFixture;

// Handle and count are two outputs of one call, and the caller owns the handle. A null handle
// pointer is refused with paramErr.
TEST_F(VolumesTest, TheMountedVolumesComeAsAHandleOfRootReferences) {
  Volume("One");
  Volume("Two");
  Volume("Three");
  FSRef** roots = nullptr;
  UInt32 count = 0;
  ASSERT_EQ(noErr, FSGetMountedVolumes(&roots, &count));
  ASSERT_EQ(3u, count);
  EXPECT_EQ(3 * static_cast<Size>(sizeof(FSRef)), GetHandleSize(reinterpret_cast<Handle>(roots)));
  EXPECT_EQ((root_ / "One").string(), PathOf((*roots)[0]));
  // The order is not that of creation: Two, made second, comes last, where sorting by name puts it
  // after One and Three.
  EXPECT_EQ((root_ / "Two").string(), PathOf((*roots)[2]));
  DisposeHandle(reinterpret_cast<Handle>(roots));
  EXPECT_EQ(paramErr, FSGetMountedVolumes(nullptr, &count));

  // The next allocation is made to fail. The count still holds 3 from the first call, so reading 0
  // afterwards proves that the failing call reset it.
  platform::FailNthAllocation(1);
  EXPECT_EQ(memFullErr, FSGetMountedVolumes(&roots, &count));
  EXPECT_EQ(0u, count);
  // Zero takes the forced failure off again, so that it cannot reach a later test.
  platform::FailNthAllocation(0);
}

TEST_F(VolumesTest, LocksNetworkNamesAndSizesByIndexAndByReferenceNumber) {
  // The index counts from 1, so A to D answer to 1 to 4 in the cases below.
  Volume("A", "name = Work\ntotal = 2000000000\nfree = 1500000\n");
  Volume("B", "locked = hardware\n");
  Volume("C", "locked = software\n");
  Volume("D", "server = afp://server.example/share\n");
  struct Case {
    UInt32 index;
    OSErr lock;
    char network;
  };
  for (const Case& c : {Case{1, noErr, 0}, Case{2, wPrErr, 0}, Case{3, vLckdErr, 0}, Case{4, noErr, 1}}) {
    EXPECT_EQ(c.lock, FSCheckLock(c.index, 0)) << c.index;
    // 5 is neither answer, so a match with 0 or 1 shows that the call wrote the flag.
    char network = 5;
    EXPECT_EQ(noErr, CheckNetwork(c.index, &network, 0)) << c.index;
    EXPECT_EQ(c.network, network) << c.index;
    // The same through the volume's reference number.
    HParamBlockRec block{};
    // A positive index makes the call look the volume up by position and fill in its reference
    // number, which the checks below pass with index 0.
    block.volumeParam.ioVolIndex = static_cast<SInt16>(c.index);
    ASSERT_EQ(noErr, PBHGetVInfoSync(&block));
    EXPECT_EQ(c.lock, FSCheckLock(0, block.volumeParam.ioVRefNum));
    EXPECT_EQ(noErr, CheckNetwork(0, &network, block.volumeParam.ioVRefNum));
    EXPECT_EQ(c.network, network);
  }
  HFSUniStr255 name;
  UInt64 freeBytes = 0, totalBytes = 0;
  ASSERT_EQ(noErr, FSGetVInfo(1, &name, &freeBytes, &totalBytes, 0));
  EXPECT_EQ("Work", platform::HFSUniStr255ToUtf8(name));
  EXPECT_EQ(1500000u, freeBytes);
  EXPECT_EQ(2000000000u, totalBytes);

  platform::SetAlertEcho(false);
  // Alerts recorded earlier would spoil the count of exactly one expected below.
  platform::ClearRecordedAlerts();
  EXPECT_EQ(nsvErr, FSGetVInfo(9, &name, &freeBytes, &totalBytes, 0));
  ASSERT_EQ(1u, platform::RecordedAlerts().size());
  EXPECT_EQ("Cannot get info", platform::RecordedAlerts()[0].message);
  EXPECT_EQ(1500000u, freeBytes);  // left as it was
  platform::SetAlertEcho(true);
  char network;
  EXPECT_EQ(nsvErr, CheckNetwork(9, &network, 0));
  EXPECT_EQ(nsvErr, FSCheckLock(9, 0));
}

TEST(SizeToStr, TheDisplayTexts) {
  struct Case {
    UInt64 bytes;
    const char* text;
  };
  // A unit takes over only above 1024 of the one before: 1024 bytes stay bytes and 1048576 reads
  // 1024.00 KB, while 1536 / 1024 gives 1.50 KB. The spaces around the texts are part of what is
  // compared.
  const Case cases[] = {
      {0, " 0 "},
      {999, " 999 "},
      {1024, " 1024 "},
      {1536, " 1.50  KB"},
      {1048576, " 1024.00  KB"},
      {1572864, " 1.50  MB"},
      {1073741824, " 1024.00  MB"},
      {5368709120ULL, " 5.00  GB "},
  };
  for (const Case& c : cases) {
    char text[64];
    SizeToStr(c.bytes, text);
    EXPECT_STREQ(c.text, text) << c.bytes;
  }
}

}  // namespace
