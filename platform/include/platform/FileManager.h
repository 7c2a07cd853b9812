// The File Manager: volumes, file references, catalog information, folder
// iteration and forks, over the machine's own file system.
//
// Volumes are the subfolders of the folder named by QUORELITE_VOLUMES,
// sorted by name; without that setting they are "/" and the machine's
// device-backed mounts. An item outside every listed volume belongs to the
// startup volume "/", which then has a reference number but no index. A
// volume may carry a small description file at its root (".quorelite-volume",
// see VolumeDescription below) that states its name, locks, server, sizes
// and speed, so that tests can make such volumes without special rights.
//
// Names are compared as the original file system compares them: without
// regard to letter case. A name that matches an existing item in another
// case is that item (creating it again gives dupFNErr); folders list their
// items sorted by their case-folded names. Names are UTF-16 here and UTF-8
// on disk.
//
// Files have a data fork (the file's own bytes, the fork with the empty
// name) and any number of named forks. Named forks and the catalog
// information the disk cannot hold (Finder information, node flags, the
// creation and attribute-modification dates) live in a hidden sidecar
// folder ".quorelite-forks" beside the item, one subfolder per item; folder
// listings never show the sidecar folder or the volume description file.
//
// Every call may be made from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MacTypes.h"

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef unsigned long ItemCount;
typedef unsigned long ByteCount;
typedef uint16_t UniChar;
typedef unsigned long UniCharCount;
typedef uint32_t TextEncoding;
typedef int16_t FSVolumeRefNum;
typedef uint32_t FSCatalogInfoBitmap;
typedef uint32_t FSVolumeInfoBitmap;
typedef uint32_t FSIteratorFlags;
typedef uint16_t FSAllocationFlags;
typedef unsigned char Str63[64];
typedef unsigned char* StringPtr;

enum : OSErr {
  dskFulErr = -34,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  eofErr = -39,
  posErr = -40,
  wPrErr = -44,
  fLckdErr = -45,
  vLckdErr = -46,
  fBsyErr = -47,
  dupFNErr = -48,
  opWrErr = -49,
  rfNumErr = -51,
  tmfoErr = -42,
  wrPermErr = -61,
  permErr = -54,
  dirNFErr = -120,
  afpAccessDenied = -5000,
  errFSBadFSRef = -1401,
  errFSBadForkName = -1402,
  errFSBadBuffer = -1403,
  errFSBadForkRef = -1404,
  errFSBadInfoBitmap = -1405,
  errFSNotAFolder = -1407,
  errFSForkNotFound = -1409,
  errFSNameTooLong = -1410,
  errFSBadPosMode = -1412,
  errFSNoMoreItems = -1417,
  errFSBadItemCount = -1418,
  errFSRefsDifferent = -1420,
  errFSForkExists = -1421,
  errFSIteratorNotFound = -1423,
};

// An opaque reference to an existing item, as the original's 80 bytes.
struct FSRef {
  UInt8 hidden[80];
};

struct HFSUniStr255 {
  UInt16 length;
  UniChar unicode[255];
};

// Seconds since 1904-01-01 (highSeconds:lowSeconds) and a 1/65536 fraction.
struct UTCDateTime {
  UInt16 highSeconds;
  UInt32 lowSeconds;
  UInt16 fraction;
};

struct FSPermissionInfo {
  UInt32 userID;
  UInt32 groupID;
  UInt8 reserved1;
  UInt8 userAccess;
  UInt16 mode;
  UInt32 reserved2;
};

// The Finder's information of a file (first 16 bytes of finderInfo).
struct FileInfo {
  OSType fileType;
  OSType fileCreator;
  UInt16 finderFlags;
  Point location;
  UInt16 reservedField;
};

enum : UInt16 { kHasBeenInited = 0x0100 };

struct FSCatalogInfo {
  UInt16 nodeFlags;
  FSVolumeRefNum volume;
  UInt32 parentDirID;
  UInt32 nodeID;
  UInt8 sharingFlags;
  UInt8 userPrivileges;
  UInt8 reserved1;
  UInt8 reserved2;
  UTCDateTime createDate;
  UTCDateTime contentModDate;
  UTCDateTime attributeModDate;
  UTCDateTime accessDate;
  UTCDateTime backupDate;
  UInt32 permissions[4];  // FSPermissionInfo
  UInt8 finderInfo[16];
  UInt8 extFinderInfo[16];
  UInt64 dataLogicalSize;
  UInt64 dataPhysicalSize;
  UInt64 rsrcLogicalSize;
  UInt64 rsrcPhysicalSize;
  UInt32 valence;
  TextEncoding textEncodingHint;
};

enum : FSCatalogInfoBitmap {
  kFSCatInfoNone = 0,
  kFSCatInfoTextEncoding = 0x00000001,
  kFSCatInfoNodeFlags = 0x00000002,
  kFSCatInfoVolume = 0x00000004,
  kFSCatInfoParentDirID = 0x00000008,
  kFSCatInfoNodeID = 0x00000010,
  kFSCatInfoCreateDate = 0x00000020,
  kFSCatInfoContentMod = 0x00000040,
  kFSCatInfoAttrMod = 0x00000080,
  kFSCatInfoAccessDate = 0x00000100,
  kFSCatInfoBackupDate = 0x00000200,
  kFSCatInfoPermissions = 0x00000400,
  kFSCatInfoFinderInfo = 0x00000800,
  kFSCatInfoFinderXInfo = 0x00001000,
  kFSCatInfoValence = 0x00002000,
  kFSCatInfoDataSizes = 0x00004000,
  kFSCatInfoRsrcSizes = 0x00008000,
  kFSCatInfoSharingFlags = 0x00010000,
  kFSCatInfoUserPrivs = 0x00020000,
  kFSCatInfoSettableInfo = 0x00001FE3,
  kFSCatInfoGettableInfo = 0x0003FFFF,
};

enum : UInt16 {
  kFSNodeLockedMask = 0x0001,
  kFSNodeIsDirectoryMask = 0x0010,
};

// userPrivileges: what the user may not do in a folder.
enum : UInt8 {
  kioACUserNoSeeFolderMask = 0x01,
  kioACUserNoSeeFilesMask = 0x02,
  kioACUserNoMakeChangesMask = 0x04,
  kioACUserNotOwnerMask = 0x80,
};

// Folder ids of every volume's root and of the root's parent.
enum : UInt32 { fsRtParID = 1, fsRtDirID = 2 };

// The classic file record (volume, parent folder, name), for the calls that still take one.
struct FSSpec {
  FSVolumeRefNum vRefNum;
  SInt32 parID;
  Str63 name;
};

// ---- Volumes ----------------------------------------------------------------

enum : FSVolumeRefNum { kFSInvalidVolumeRefNum = 0 };

struct FSVolumeInfo {
  UTCDateTime createDate;
  UTCDateTime modifyDate;
  UInt32 fileCount;
  UInt32 folderCount;
  UInt64 totalBytes;
  UInt64 freeBytes;
  UInt32 blockSize;
  UInt32 totalBlocks;
  UInt32 freeBlocks;
  UInt16 flags;
  UInt16 signature;
};

enum : FSVolumeInfoBitmap {
  kFSVolInfoNone = 0x0000,
  kFSVolInfoSizes = 0x0040,
  kFSVolInfoBlocks = 0x0080,
  kFSVolInfoFlags = 0x2000,
};

enum : UInt16 {
  kFSVolFlagHardwareLockedBit = 7,
  kFSVolFlagHardwareLockedMask = 0x0080,
  kFSVolFlagSoftwareLockedBit = 15,
  kFSVolFlagSoftwareLockedMask = 0x8000,
};

// The volume volumeIndex (from 1) when volume is kFSInvalidVolumeRefNum,
// else the volume with that reference number. An index past the last
// volume gives nsvErr. Every out argument may be null.
QUORELITE_PLATFORM_API OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex,
                                             FSVolumeRefNum* actualVolume, FSVolumeInfoBitmap whichInfo,
                                             FSVolumeInfo* info, HFSUniStr255* volumeName, FSRef* rootDirectory);

// Parameter blocks of the volume calls. Only the fields these calls use.
struct GetVolParmsInfoBuffer {
  SInt16 vMVersion;
  SInt32 vMAttrib;
  Handle vMLocalHand;
  SInt32 vMServerAdr;  // not 0 on a network volume
  SInt32 vMVolumeGrade;  // the negated speed in bytes per second, 0 when not known
  SInt16 vMForeignPrivID;
};

enum : SInt32 { bSupportsAsyncRequests = 3 };

struct HIOParam {
  OSErr ioResult;
  StringPtr ioNamePtr;
  FSVolumeRefNum ioVRefNum;
  Ptr ioBuffer;
  SInt32 ioReqCount;
  SInt32 ioActCount;
};

struct HVolumeParam {
  OSErr ioResult;
  StringPtr ioNamePtr;  // when not null: receives the volume's name (Pascal string, at most 27 bytes)
  FSVolumeRefNum ioVRefNum;
  SInt16 ioVolIndex;  // > 0: by index; 0: by ioVRefNum
  UInt16 ioVAtrb;
  UInt32 ioVFrBlk;
  UInt32 ioVNmAlBlks;
  UInt32 ioVAlBlkSiz;
};

union HParamBlockRec {
  HIOParam ioParam;
  HVolumeParam volumeParam;
};
typedef HParamBlockRec* HParmBlkPtr;

// The volume parameters of ioParam.ioVRefNum into ioParam.ioBuffer (at most
// ioReqCount bytes); ioActCount is the number of bytes filled.
QUORELITE_PLATFORM_API OSErr PBHGetVolParmsSync(HParmBlkPtr paramBlock);
// The volume volumeParam.ioVolIndex (or ioVRefNum): its reference number,
// attributes and block counts.
QUORELITE_PLATFORM_API OSErr PBHGetVInfoSync(HParmBlkPtr paramBlock);

// ---- References, catalog information and paths -----------------------------

// A reference to the item at a POSIX path (absolute, or relative to the
// working folder). Components that do not exist as written are looked up
// without regard to case.
QUORELITE_PLATFORM_API OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// The item's POSIX path, as the disk spells it; errFSNameTooLong when it
// does not fit into maxPathSize bytes with its NUL.
QUORELITE_PLATFORM_API OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
// noErr when both refer to the same item, else errFSRefsDifferent.
QUORELITE_PLATFORM_API OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2);
// The item of that name in the folder parentRef, found without regard to
// case; fnfErr when there is none.
QUORELITE_PLATFORM_API OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                                                TextEncoding textEncodingHint, FSRef* newRef);

// Catalog information of an item, its name, and its parent folder (a
// volume root has none: parentRef is then cleared and parentDirID is
// fsRtParID).
QUORELITE_PLATFORM_API OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                                              FSCatalogInfo* catalogInfo, HFSUniStr255* outName, FSSpec* fsSpec,
                                              FSRef* parentRef);
// Sets the settable information: Finder information, node flags, dates
// (the content modification date also on disk).
QUORELITE_PLATFORM_API OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo,
                                              const FSCatalogInfo* catalogInfo);

QUORELITE_PLATFORM_API OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                                                 FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                                                 FSRef* newRef, FSSpec* newSpec);
QUORELITE_PLATFORM_API OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength,
                                                      const UniChar* name, FSCatalogInfoBitmap whichInfo,
                                                      const FSCatalogInfo* catalogInfo, FSRef* newRef,
                                                      FSSpec* newSpec, UInt32* newDirID);
// Deletes a file with all its forks, or an empty folder (fBsyErr when it
// still holds items).
QUORELITE_PLATFORM_API OSErr FSDeleteObject(const FSRef* ref);

// ---- Folder iteration -------------------------------------------------------

typedef struct OpaqueFSIterator* FSIterator;
enum : FSIteratorFlags { kFSIterateFlat = 0, kFSIterateSubtree = 1 };

QUORELITE_PLATFORM_API OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags,
                                            FSIterator* iterator);
QUORELITE_PLATFORM_API OSErr FSCloseIterator(FSIterator iterator);
// Up to maximumObjects items of the folder, in name order. The batch that
// reaches the end of the folder comes with errFSNoMoreItems together with
// its items (actualObjects may be above 0), so a caller handles the items
// of every batch before it looks at the result. Each array may be null.
QUORELITE_PLATFORM_API OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects,
                                                  ItemCount* actualObjects, Boolean* containerChanged,
                                                  FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfos,
                                                  FSRef* refs, FSSpec* specs, HFSUniStr255* names);

// ---- Forks ------------------------------------------------------------------

enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum : UInt16 { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3, noCacheMask = 0x0020 };
enum : FSAllocationFlags {
  kFSAllocDefaultFlags = 0x0000,
  kFSAllocAllOrNothingMask = 0x0001,
  kFSAllocContiguousMask = 0x0002,
  kFSAllocNoRoundUpMask = 0x0004,
};

// Where FSIterateForks stands; start it cleared.
struct CatPositionRec {
  SInt32 initialize;
  SInt16 priv[6];
};

QUORELITE_PLATFORM_API OSErr FSGetDataForkName(HFSUniStr255* dataForkName);
QUORELITE_PLATFORM_API OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName);

// The item's forks one by one: a file's data fork first, then its named
// forks in name order; errFSNoMoreItems after the last.
QUORELITE_PLATFORM_API OSErr FSIterateForks(const FSRef* ref, CatPositionRec* forkIterator, HFSUniStr255* forkName,
                                            SInt64* forkSize, UInt64* forkPhysicalSize);
// errFSForkExists when the fork is there and holds bytes; an empty fork
// counts as not there yet.
QUORELITE_PLATFORM_API OSErr FSCreateFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName);
QUORELITE_PLATFORM_API OSErr FSDeleteFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName);
QUORELITE_PLATFORM_API OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                                        SInt8 permissions, SInt16* forkRefNum);
// Reads at the position; eofErr when fewer bytes than asked were there.
QUORELITE_PLATFORM_API OSErr FSReadFork(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                                        ByteCount requestCount, void* buffer, ByteCount* actualCount);
QUORELITE_PLATFORM_API OSErr FSWriteFork(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                                         ByteCount requestCount, const void* buffer, ByteCount* actualCount);
// Reserves room for the fork without changing its size.
QUORELITE_PLATFORM_API OSErr FSAllocateFork(SInt16 forkRefNum, FSAllocationFlags flags, UInt16 positionMode,
                                            SInt64 positionOffset, UInt64 requestCount, UInt64* actualCount);
QUORELITE_PLATFORM_API OSErr FSSetForkSize(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset);
QUORELITE_PLATFORM_API OSErr FSGetForkSize(SInt16 forkRefNum, SInt64* forkSize);
QUORELITE_PLATFORM_API OSErr FSCloseFork(SInt16 forkRefNum);

namespace platform {

// What a volume's description file ".quorelite-volume" states: one
// "key = value" per line, '#' starting a comment line, blanks around keys
// and values ignored. Keys: name (the volume's name), locked (no, software
// or hardware), server (a network address; empty or "no" for a local
// volume), total and free (bytes), speed (bytes per second). Unknown keys
// and values that do not parse are ignored; only the first 64 KiB are read.
struct VolumeDescription {
  std::string name;
  bool hasName = false;
  int locked = 0;  // 0 no, 1 software, 2 hardware
  std::string server;
  bool hasTotal = false;
  UInt64 totalBytes = 0;
  bool hasFree = false;
  UInt64 freeBytes = 0;
  UInt64 speed = 0;
};

inline constexpr const char* kVolumeDescriptionFile = ".quorelite-volume";
inline constexpr const char* kSidecarFolder = ".quorelite-forks";

QUORELITE_PLATFORM_API VolumeDescription ParseVolumeDescription(const std::string& text);

// UTF-8 and the File Manager's names; invalid UTF-8 bytes are taken as
// Latin-1 characters. A name is cut at 255 UTF-16 units.
QUORELITE_PLATFORM_API void Utf8ToHFSUniStr255(const std::string& text, HFSUniStr255& name);
QUORELITE_PLATFORM_API std::string HFSUniStr255ToUtf8(const HFSUniStr255& name);
QUORELITE_PLATFORM_API std::string UniCharsToUtf8(const UniChar* text, UniCharCount length);

// One fork operation as FSReadFork, FSWriteFork, FSAllocateFork and
// FSSetForkSize performed it, for tests that check how a copy moves bytes.
struct ForkOperation {
  enum Kind { Read, Write, Allocate, SetSize } kind;
  SInt16 forkRefNum;
  UInt16 positionMode;
  UInt64 requested;
  UInt64 actual;
  UInt32 checksum;  // of the bytes read or written: ForkChecksum
};
// 32-bit FNV-1a of bytes, as the trace records them.
QUORELITE_PLATFORM_API UInt32 ForkChecksum(const void* bytes, size_t count);
// Starts (or restarts) recording fork operations of every thread.
QUORELITE_PLATFORM_API void StartForkTrace();
// The operations since StartForkTrace; recording stops.
QUORELITE_PLATFORM_API std::vector<ForkOperation> TakeForkTrace();

// Number of open forks and iterators, for leak checks.
QUORELITE_PLATFORM_API long OpenForkCount();
QUORELITE_PLATFORM_API long OpenIteratorCount();

}  // namespace platform
