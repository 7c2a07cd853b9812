/*
 * Copies a file or folder, fork by fork and with its catalog information, into a destination
 * folder through one buffer. CopyFile without arguments checks the chosen folders, sizes the
 * buffer and passes on to CopyItemTopLevelMP, which starts the task and waits for it. On the task
 * CopyItemTopLevel learns once what the destination is like, and the functions below it carry that
 * along in CopyParams. File names go out through _TaskMail; Stop comes in through _BreakCopying,
 * which CopyFolder looks at after an item, so a file under way is still finished.
 */
#include "CopyProc.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Engine.h"
#include "UI.h"
#include "platform/EventLoop.h"
#include "platform/MemoryManager.h"

std::atomic<unsigned char> _BreakCopying{0};
MPTaskID _theCopyTask = nullptr;
void (*_CopyVisitHook)(const char* name) = nullptr;

namespace {

// The top folder is level 1, so 100 nested folders are copied and the 101st fails.
constexpr SInt32 kMaxLevels = 100;
constexpr ItemCount kCopyBulkItems = 20;
constexpr ItemCount kForkTrackerGrowth = 10;
constexpr OSType kBusyFileType = 0x627A7920;  // 'bzy '
constexpr FSCatalogInfoBitmap kCopyInfo = kFSCatInfoSettableInfo | kFSCatInfoNodeFlags;

FileInfo* Finder(FSCatalogInfo* info) { return reinterpret_cast<FileInfo*>(info->finderInfo); }

void Visit(const HFSUniStr255* name) {
  if (_CopyVisitHook) _CopyVisitHook(platform::HFSUniStr255ToUtf8(*name).c_str());
}

}  // namespace

OSStatus CopyFileTask(const CopyTaskParams* params) {
  return CopyItemTopLevel(params->sourceRef, params->destFolderRef, params->copyBuffer, params->copyBufferSize);
}

OSErr CopyItemTopLevel(const FSRef* source, const FSRef* destFolder, void* buffer, UInt32 bufferSize) {
  if (!source || !destFolder || !buffer || bufferSize == 0) return paramErr;
  CopyParams params = {buffer, bufferSize, kMaxLevels, 0, 0, 0};
  FSCatalogInfo destInfo;
  OSErr err = FSGetCatalogInfo(destFolder, kFSCatInfoUserPrivs | kFSCatInfoVolume, &destInfo, nullptr, nullptr,
                               nullptr);
  if (err != noErr) return err;
  // A drop folder: its items cannot be seen, but things can be put in it.
  params.copyingToDropFolder = (destInfo.userPrivileges & 7) == 3;
  FSCatalogInfo info;
  HFSUniStr255 name;
  err = FSGetCatalogInfo(source, kCopyInfo, &info, &name, nullptr, nullptr);
  if (err != noErr) return err;
  UInt8 isLocal = 1;
  err = GetFileSystemInfo(destInfo.volume, nullptr, &isLocal, nullptr);
  if (err != noErr) return err;
  params.copyingToLocalVolume = isLocal;
  // Cleared, the flag makes the Finder treat the copy as a new item and place it itself. Items
  // inside a copied folder keep their flag.
  Finder(&info)->finderFlags &= static_cast<UInt16>(~kHasBeenInited);
  // Where the source already is, the copy would replace it with itself.
  FSRef existing;
  if (FSMakeFSRefUnicode(destFolder, name.length, name.unicode, 0, &existing) == noErr &&
      FSCompareFSRefs(&existing, source) == noErr)
    return kDestInsideSourceErr;
  if (info.nodeFlags & kFSNodeIsDirectoryMask) {
    err = CheckForDestInsideSource(source, destFolder);
    if (err == noErr) err = CopyFolder(source, &info, destFolder, &name, &params);
    return err;
  }
  return CopyFile(source, &info, destFolder, &name, &params);
}

// Climbs from dest to the root of its volume and compares each folder on the way with source. With
// source /A and dest /A/B/C it compares C, B and A, and the third match gives
// kDestInsideSourceErr. Dest itself comes first, so copying a folder into itself is caught as
// well.
OSErr CheckForDestInsideSource(const FSRef* source, const FSRef* dest) {
  FSCatalogInfo sourceInfo;
  OSErr err = FSGetCatalogInfo(source, kFSCatInfoVolume, &sourceInfo, nullptr, nullptr, nullptr);
  if (err != noErr) return err;
  FSRef current = *dest;
  for (;;) {
    if (FSCompareFSRefs(source, &current) == noErr) return kDestInsideSourceErr;
    FSCatalogInfo info;
    FSRef parent;
    err = FSGetCatalogInfo(&current, kFSCatInfoVolume | kFSCatInfoParentDirID, &info, nullptr, nullptr, &parent);
    if (err != noErr) return err;
    if (info.volume != sourceInfo.volume || info.parentDirID == fsRtParID) return noErr;
    current = parent;
  }
}

// Makes the folder, copies its own forks, then its items in batches, and sets the dates last. A
// folder that already exists is filled further: what it holds stays, apart from files that have
// the same name as a copied one.
OSErr CopyFolder(const FSRef* source, FSCatalogInfo* sourceInfo, const FSRef* destFolder, const HFSUniStr255* name,
                 CopyParams* params) {
  Visit(name);
  OSErr err = noErr;
  // The early return takes its level back itself; the other paths give it back at the end, so
  // siblings start from the same count.
  if (++params->currentLevel > params->maxLevels) {
    --params->currentLevel;
    return -1;
  }
  // On the heap, since the function recurses on a task started with a stack of 23872 bytes: 20
  // names of 512 bytes alone are 10240.
  auto* infos = reinterpret_cast<FSCatalogInfo*>(NewPtr(kCopyBulkItems * sizeof(FSCatalogInfo)));
  auto* refs = reinterpret_cast<FSRef*>(NewPtr(kCopyBulkItems * sizeof(FSRef)));
  auto* names = reinterpret_cast<HFSUniStr255*>(NewPtr(kCopyBulkItems * sizeof(HFSUniStr255)));
  if (!infos || !refs || !names) err = memFullErr;

  bool drop = params->copyingToDropFolder;
  UTCDateTime createDate = sourceInfo->createDate;
  FSRef newFolder;
  if (err == noErr) {
    // A folder still being filled carries no creation date.
    if (!drop) sourceInfo->createDate = UTCDateTime{};
    err = FSCreateDirectoryUnicode(destFolder, name->length, name->unicode, kFSCatInfoSettableInfo, sourceInfo,
                                   &newFolder, nullptr, nullptr);
    if (err == dupFNErr) err = FSMakeFSRefUnicode(destFolder, name->length, name->unicode, 0, &newFolder);
    sourceInfo->createDate = createDate;
  }
  if (err == noErr) err = CopyItemsForks(source, &newFolder, params);

  FSIterator iterator = nullptr;
  if (err == noErr) err = FSOpenIterator(source, kFSIterateFlat, &iterator);
  if (err == noErr) {
    // 45 items may come as batches of 20, 20 and 5, the third together with errFSNoMoreItems. That
    // is why the items report through itemErr: err must keep the end of the folder until the batch
    // is worked off.
    do {
      ItemCount count = 0;
      // The batch that ends the folder brings its items with errFSNoMoreItems.
      err = FSGetCatalogInfoBulk(iterator, kCopyBulkItems, &count, nullptr, kCopyInfo, infos, refs, nullptr, names);
      OSErr itemErr = noErr;
      for (ItemCount i = 0; i < count && itemErr == noErr; ++i) {
        if (infos[i].nodeFlags & kFSNodeIsDirectoryMask)
          itemErr = CopyFolder(&refs[i], &infos[i], &newFolder, &names[i], params);
        else
          itemErr = CopyFile(&refs[i], &infos[i], &newFolder, &names[i], params);
        if (_BreakCopying) break;
      }
      if (itemErr != noErr) err = itemErr;
    } while (err == noErr && !_BreakCopying);
    if (err == errFSNoMoreItems) err = noErr;
    FSCloseIterator(iterator);
  }
  // The dates come after the items, because adding an item changes the folder's modification date.
  if (err == noErr && !drop)
    err = FSSetCatalogInfo(&newFolder, kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoAttrMod, sourceInfo);

  DisposePtr(reinterpret_cast<Ptr>(infos));
  DisposePtr(reinterpret_cast<Ptr>(refs));
  DisposePtr(reinterpret_cast<Ptr>(names));
  --params->currentLevel;
  return err;
}

// Creates the copy under a busy mark, writes its forks, then sets the real information. sourceInfo
// is changed for the creation and restored before the last step, also after an error. A file that
// could not be completed is deleted again.
OSErr CopyFile(const FSRef* source, FSCatalogInfo* sourceInfo, const FSRef* destFolder, const HFSUniStr255* name,
               CopyParams* params) {
  Visit(name);
  bool drop = params->copyingToDropFolder;
  OSType fileType = Finder(sourceInfo)->fileType;
  UTCDateTime createDate = sourceInfo->createDate;
  UInt16 nodeFlags = sourceInfo->nodeFlags;
  // Busy while it is written: a file type of its own and no creation date.
  if (!drop) {
    Finder(sourceInfo)->fileType = kBusyFileType;
    sourceInfo->createDate = UTCDateTime{};
  }
  // A locked file could not be opened for writing; the lock returns with the final
  // FSSetCatalogInfo.
  sourceInfo->nodeFlags &= static_cast<UInt16>(~kFSNodeLockedMask);
  _TaskMail.PostText(platform::HFSUniStr255ToUtf8(*name).c_str());

  FSRef newFile;
  OSErr err = FSCreateFileUnicode(destFolder, name->length, name->unicode, kFSCatInfoSettableInfo, sourceInfo,
                                  &newFile, nullptr);
  // The name has to be free before the file can be created, so the old one is deleted and creation
  // tried once more. A second dupFNErr is returned as an error.
  if (err == dupFNErr) {
    FSRef existing;
    err = FSMakeFSRefUnicode(destFolder, name->length, name->unicode, 0, &existing);
    if (err == noErr) err = FSDeleteObject(&existing);
    if (err == noErr)
      err = FSCreateFileUnicode(destFolder, name->length, name->unicode, kFSCatInfoSettableInfo, sourceInfo,
                                &newFile, nullptr);
  }
  // Without a created file newFile holds no valid reference, so the deletion below depends on this
  // and not on err alone.
  bool created = err == noErr;
  if (err == noErr) err = CopyItemsForks(source, &newFile, params);

  Finder(sourceInfo)->fileType = fileType;
  sourceInfo->createDate = createDate;
  sourceInfo->nodeFlags = nodeFlags;
  if (err == noErr && !drop) err = FSSetCatalogInfo(&newFile, kFSCatInfoSettableInfo, sourceInfo);
  if (err != noErr && created) FSDeleteObject(&newFile);
  return err;
}

// Works in two ways: for a drop folder the destination forks are opened ahead and their reference
// numbers handed to CopyFork; otherwise the numbers stay 0, which tells CopyFork to create and
// open the fork itself.
OSErr CopyItemsForks(const FSRef* source, const FSRef* dest, CopyParams* params) {
  SInt64 dataSize = -1;
  ForkTracker* forks = nullptr;
  ItemCount count = 0;
  OSErr err = CalculateForksToCopy(source, &dataSize, &forks, &count);
  SInt16 dataRefNum = 0;
  // A drop folder cannot show its items again: everything is opened first.
  if (err == noErr && params->copyingToDropFolder) err = OpenAllForks(dest, dataSize, &dataRefNum, forks, count);
  if (err == noErr && dataSize > 0) {
    HFSUniStr255 dataName;
    FSGetDataForkName(&dataName);
    err = CopyFork(source, dataSize, dest, dataRefNum, &dataName, params);
  }
  for (ItemCount i = 0; i < count && err == noErr; ++i)
    err = CopyFork(source, forks[i].forkSize, dest, forks[i].forkDestRefNum, &forks[i].forkName, params);
  OSErr closeErr = CloseAllForks(dataRefNum, forks, count);
  if (err == noErr) err = closeErr;
  DisposePtr(reinterpret_cast<Ptr>(forks));
  return err;
}

// dataSize stays -1 for an item without a data fork (a folder).
OSErr CalculateForksToCopy(const FSRef* source, SInt64* dataSize, ForkTracker** otherForks,
                           ItemCount* otherForksCount) {
  *dataSize = -1;
  *otherForks = nullptr;
  *otherForksCount = 0;
  // Kept in locals until the end, so a failure leaves the caller with a null list and a count of
  // 0. On success the caller owns the list and must dispose of it.
  ForkTracker* forks = nullptr;
  ItemCount count = 0;
  ItemCount capacity = 0;
  CatPositionRec iterator{};
  HFSUniStr255 name;
  SInt64 size;
  OSErr err;
  while ((err = FSIterateForks(source, &iterator, &name, &size, nullptr)) == noErr) {
    if (name.length == 0) {
      *dataSize = size;
      continue;
    }
    // The list grows by 10: with 12 named forks it is allocated at the first and again at the
    // eleventh, for 20.
    if (count == capacity) {
      auto* grown = reinterpret_cast<ForkTracker*>(NewPtr((capacity + kForkTrackerGrowth) * sizeof(ForkTracker)));
      if (!grown) {
        err = memFullErr;
        break;
      }
      if (forks) std::memcpy(grown, forks, count * sizeof(ForkTracker));
      DisposePtr(reinterpret_cast<Ptr>(forks));
      forks = grown;
      capacity += kForkTrackerGrowth;
    }
    forks[count].forkName = name;
    forks[count].forkSize = size;
    forks[count].forkDestRefNum = 0;
    ++count;
  }
  if (err == errFSNoMoreItems) err = noErr;
  if (err != noErr) {
    DisposePtr(reinterpret_cast<Ptr>(forks));
    return err;
  }
  *otherForks = forks;
  *otherForksCount = count;
  return noErr;
}

// After an error some forks are open already; closing them is the caller's part, through
// CloseAllForks.
OSErr OpenAllForks(const FSRef* dest, SInt64 dataSize, SInt16* dataRefNum, ForkTracker* otherForks,
                   ItemCount otherForksCount) {
  OSErr err = noErr;
  if (dataSize >= 0) err = FSOpenFork(dest, 0, nullptr, fsWrPerm, dataRefNum);
  for (ItemCount i = 0; i < otherForksCount && err == noErr; ++i) {
    ForkTracker& fork = otherForks[i];
    err = FSCreateFork(dest, fork.forkName.length, fork.forkName.unicode);
    if (err == afpAccessDenied) err = noErr;
    if (err == noErr) err = FSOpenFork(dest, fork.forkName.length, fork.forkName.unicode, fsWrPerm, &fork.forkDestRefNum);
  }
  return err;
}

// A number of 0 means not opened and is passed over. The loop goes on after a failed close, and
// the first error is returned.
OSErr CloseAllForks(SInt16 dataRefNum, ForkTracker* otherForks, ItemCount otherForksCount) {
  OSErr err = noErr;
  if (dataRefNum != 0) err = FSCloseFork(dataRefNum);
  for (ItemCount i = 0; i < otherForksCount; ++i) {
    if (otherForks[i].forkDestRefNum == 0) continue;
    OSErr closeErr = FSCloseFork(otherForks[i].forkDestRefNum);
    if (err == noErr) err = closeErr;
    otherForks[i].forkDestRefNum = 0;
  }
  return err;
}

// Copies the fork piece by piece. A destRefNum other than 0 is a fork the caller has opened and
// will close; with 0 the fork is created and opened here.
OSErr CopyFork(const FSRef* source, SInt64 forkSize, const FSRef* dest, SInt16 destRefNum,
               const HFSUniStr255* forkName, const CopyParams* params) {
  OSErr err = noErr;
  bool local = params->copyingToLocalVolume;
  if (destRefNum == 0) {
    err = FSCreateFork(dest, forkName->length, forkName->unicode);
    if (err == errFSForkExists && !local) err = noErr;
  }
  if (err != noErr || forkSize == 0) return err;

  SInt16 destFork = destRefNum;
  bool openedHere = false;
  if (destFork == 0) {
    err = FSOpenFork(dest, forkName->length, forkName->unicode, fsWrPerm, &destFork);
    openedHere = err == noErr;
  }
  SInt16 sourceFork = 0;
  if (err == noErr) err = FSOpenFork(source, forkName->length, forkName->unicode, fsRdPerm, &sourceFork);
  if (err == noErr)
    err = FSAllocateFork(destFork, kFSAllocNoRoundUpMask, fsFromStart, 0, static_cast<UInt64>(forkSize), nullptr);

  char* buffer = static_cast<char*>(params->copyBuffer);
  SInt64 remaining = forkSize;
  while (err == noErr && remaining > 0) {
    // The minimum is taken in 64 bits, so a very large fork is not cut by the conversion. A fork
    // of 600000 bytes with a buffer of 262144 goes in pieces of 262144, 262144 and 75712.
    ByteCount wanted = static_cast<ByteCount>(std::min<SInt64>(params->copyBufferSize, remaining));
    ByteCount got = 0;
    // A short read means the source changed under the copy: an error.
    err = FSReadFork(sourceFork, fsAtMark | noCacheMask, 0, wanted, buffer, &got);
    if (err != noErr) break;
    ByteCount toWrite = got;
    // Local volumes take whole blocks; the fork is cut to size below.
    if (local && got % 512 != 0) {
      // In that example the last piece is padded with zeros to 148 blocks, 75776 bytes, and the
      // fork is later cut from 600064 to 600000. Where the buffer has no room for the padding, the
      // piece is written as it is.
      ByteCount padded = (got + 511) / 512 * 512;
      if (padded <= params->copyBufferSize) {
        std::memset(buffer + got, 0, padded - got);
        toWrite = padded;
      }
    }
    err = FSWriteFork(destFork, fsAtMark | noCacheMask, 0, toWrite, buffer, nullptr);
    remaining -= static_cast<SInt64>(got);
  }
  if (err == noErr && local && forkSize % 512 != 0) err = FSSetForkSize(destFork, fsFromStart, forkSize);

  if (sourceFork != 0) {
    OSErr closeErr = FSCloseFork(sourceFork);
    if (err == noErr) err = closeErr;
  }
  if (openedHere) {
    OSErr closeErr = FSCloseFork(destFork);
    if (err == noErr) err = closeErr;
  }
  return err;
}

bool IdenticalHFSUniStr255(const HFSUniStr255* a, const HFSUniStr255* b) {
  return a->length == b->length && std::memcmp(a->unicode, b->unicode, a->length * sizeof(UniChar)) == 0;
}

// A quarter of the speed in whole blocks of 512 bytes, held between 1024 and 2097152; 0 stands for
// an unknown speed and gives 262144. A speed of 5000000 gives 2441 blocks, 1249792 bytes. Both
// bounds are multiples of 512 as well, so CopyFork has room to pad a last piece.
UInt32 BufferSizeForThisVolumeSpeed(UInt32 speed) {
  UInt32 size = speed == 0 ? 262144 : (speed >> 11) << 9;
  return std::clamp<UInt32>(size, 1024, 2097152);
}

UInt32 BufferSizeForThisVolume(short vRefNum) {
  UInt32 speed = 0;
  if (GetFileSystemInfo(vRefNum, nullptr, nullptr, &speed) != noErr) speed = 0;
  return BufferSizeForThisVolumeSpeed(speed);
}

// Asks the volume for its parameters; a null output pointer is skipped. A server address of 0 is
// what makes a volume local. On an error the outputs stay untouched.
OSErr GetFileSystemInfo(short vRefNum, UInt8* asyncSupport, UInt8* isLocal, UInt32* speed) {
  GetVolParmsInfoBuffer parms{};
  HParamBlockRec block{};
  block.ioParam.ioVRefNum = vRefNum;
  block.ioParam.ioBuffer = reinterpret_cast<Ptr>(&parms);
  block.ioParam.ioReqCount = sizeof parms;
  OSErr err = PBHGetVolParmsSync(&block);
  if (err != noErr) return err;
  if (asyncSupport) *asyncSupport = (parms.vMAttrib >> bSupportsAsyncRequests) & 1;
  if (isLocal) *isLocal = parms.vMServerAdr == 0;
  // The grade gives a speed as a negative number: -5000000 becomes 5000000, a positive one becomes
  // 0, unknown. The sign is turned in 64 bits, since the lowest 32-bit value has no positive
  // counterpart.
  if (speed) {
    // Older replies end before the volume grade.
    bool holdsGrade = static_cast<size_t>(block.ioParam.ioActCount) >=
                      offsetof(GetVolParmsInfoBuffer, vMVolumeGrade) + sizeof parms.vMVolumeGrade;
    *speed = holdsGrade && parms.vMVolumeGrade <= 0 ? static_cast<UInt32>(-static_cast<SInt64>(parms.vMVolumeGrade)) : 0;
  }
  return noErr;
}

OSErr VolumeContainingFSRef(const FSRef* ref, short* vRefNum) {
  FSCatalogInfo info;
  OSErr err = FSGetCatalogInfo(ref, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
  if (err == noErr && vRefNum) *vRefNum = info.volume;
  return err;
}

// ---- The installation copy with its interface --------------------------------

namespace {

OSStatus CopyFileTaskEntry(void* params) { return CopyFileTask(static_cast<const CopyTaskParams*>(params)); }

// The copy ends without the finish panel: why, and Back to go elsewhere.
void CopyFailed(const char* what, OSErr err) {
  char text[160];
  if (err != noErr)
    std::snprintf(text, sizeof text, "%s: %d", what, static_cast<int>(err));
  else
    std::snprintf(text, sizeof text, "%s", what);
  SetControlText(CopyCurrentCtr, text);
  EnableControl(PrevCtr);
}

}  // namespace

// Waits for the copy before it returns, since the buffer lent to the task is disposed of here.
OSErr CopyFile() {
  _BreakCopying = 0;
  if (!_FoundFolder) {
    DebugAlert("No destination folder");
    CopyFailed("No destination folder. Please go back and choose one.", noErr);
    return dirNFErr;
  }
  if (!_SourceFolder) {
    DebugAlert("No source folder");
    CopyFailed("No source folder: this installer carries no plug-ins.", noErr);
    return fnfErr;
  }
  short sourceVolume = 0, destVolume = 0;
  OSErr err = VolumeContainingFSRef(_SourceFolder, &sourceVolume);
  if (err == noErr) err = VolumeContainingFSRef(_FoundFolder, &destVolume);
  if (err != noErr) {
    CopyFailed("Cannot copy. Some error has occured", err);
    return err;
  }
  UInt32 size = BufferSizeForThisVolume(sourceVolume);
  if (destVolume != sourceVolume) size = std::min(size, BufferSizeForThisVolume(destVolume));
  // Cleared: the padding of a last block never carries old memory.
  void* buffer = NewPtrClear(static_cast<Size>(size));
  if (!buffer) {
    CopyFailed("Cannot copy. Some error has occured", memFullErr);
    return memFullErr;
  }
  ShowControl(CopyProgressCtr);
  ShowControl(CopyStopCtr);
  err = CopyItemTopLevelMP(_SourceFolder, _FoundFolder, buffer, size);
  HideControl(CopyProgressCtr);
  HideControl(CopyStopCtr);
  DisposePtr(static_cast<Ptr>(buffer));
  return err;
}

// Runs CopyItemTopLevel as a task and shows the outcome. params lies in this frame and the task
// reads it through a pointer, so the function must not return before the task has ended.
OSErr CopyItemTopLevelMP(const FSRef* source, const FSRef* destFolder, void* buffer, UInt32 bufferSize) {
  CopyTaskParams params = {source, destFolder, buffer, bufferSize};
  _TaskMail.Clear();
  MPQueueID queue = nullptr;
  OSStatus err = MPCreateQueue(&queue);
  if (err == noErr) {
    err = MPCreateTask(CopyFileTaskEntry, &params, 23872, queue, nullptr, nullptr, 0, &_theCopyTask);
    if (err != noErr) MPDeleteQueue(queue);  // no task: no wait (it would never end)
  }
  if (err != noErr) {
    CopyFailed("Cannot copy. Some error has occured", static_cast<OSErr>(err));
    return static_cast<OSErr>(err);
  }
  _TaskRunning = true;
  OSStatus result = noErr;
  OSStatus waited = WaitForTask(queue, CopyCurrentCtr, result);
  _TaskRunning = false;
  MPDeleteQueue(queue);
  if (waited != noErr) result = waited;
  if (_QuitWhenTaskEnds) {
    QuitApplicationEventLoop();
    return static_cast<OSErr>(result);
  }
  // Checked before the result, because a stopped copy ends with noErr and would otherwise bring up
  // the finish panel.
  if (_BreakCopying) {
    SetControlText(CopyCurrentCtr, "The Coppying process has been stopped");
    EnableControl(PrevCtr);
  } else if (result != noErr) {
    // Never the finish panel after an error.
    char text[128];
    std::snprintf(text, sizeof text, "Cannot copy. Some error has occured: %d", static_cast<int>(result));
    DebugAlert(text);
    CopyFailed("Cannot copy. Some error has occured", static_cast<OSErr>(result));
  } else {
    _State = kPanelFinish;
    HideControl(PrevCtr);
    HideControl(NextCtr);
    ShowControl(CloseCtr);
    ShowCurPannel();
  }
  return static_cast<OSErr>(result);
}
