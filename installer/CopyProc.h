// The payload copy: a file or folder with every fork and its catalog
// information into a folder, on a task the Stop button can end.
#pragma once

#include <atomic>

#include "platform/FileManager.h"
#include "platform/Multiprocessing.h"

struct CopyTaskParams {
  const FSRef* sourceRef;
  const FSRef* destFolderRef;
  void* copyBuffer;
  UInt32 copyBufferSize;
};

struct CopyParams {
  void* copyBuffer;
  UInt32 copyBufferSize;
  SInt32 maxLevels;
  SInt32 currentLevel;
  UInt8 copyingToDropFolder;
  UInt8 copyingToLocalVolume;
};

struct ForkTracker {
  HFSUniStr255 forkName;
  SInt64 forkSize;
  SInt16 forkDestRefNum;
};

// The destination is the source, lies inside it, or is where the source
// already is (a copy onto itself).
constexpr OSErr kDestInsideSourceErr = -1234;

extern std::atomic<unsigned char> _BreakCopying;
extern MPTaskID _theCopyTask;

// Test hook: called on the copying thread with the name of every item
// before it is copied.
extern void (*_CopyVisitHook)(const char* name);

OSStatus CopyFileTask(const CopyTaskParams* params);
OSErr CopyItemTopLevel(const FSRef* source, const FSRef* destFolder, void* buffer, UInt32 bufferSize);
OSErr CopyFolder(const FSRef* source, FSCatalogInfo* sourceInfo, const FSRef* destFolder, const HFSUniStr255* name,
                 CopyParams* params);
OSErr CopyFile(const FSRef* source, FSCatalogInfo* sourceInfo, const FSRef* destFolder, const HFSUniStr255* name,
               CopyParams* params);
OSErr CopyItemsForks(const FSRef* source, const FSRef* dest, CopyParams* params);
OSErr CalculateForksToCopy(const FSRef* source, SInt64* dataSize, ForkTracker** otherForks,
                           ItemCount* otherForksCount);
OSErr OpenAllForks(const FSRef* dest, SInt64 dataSize, SInt16* dataRefNum, ForkTracker* otherForks,
                   ItemCount otherForksCount);
OSErr CloseAllForks(SInt16 dataRefNum, ForkTracker* otherForks, ItemCount otherForksCount);
OSErr CopyFork(const FSRef* source, SInt64 forkSize, const FSRef* dest, SInt16 destRefNum,
               const HFSUniStr255* forkName, const CopyParams* params);
bool IdenticalHFSUniStr255(const HFSUniStr255* a, const HFSUniStr255* b);
OSErr CheckForDestInsideSource(const FSRef* source, const FSRef* dest);

UInt32 BufferSizeForThisVolume(short vRefNum);
UInt32 BufferSizeForThisVolumeSpeed(UInt32 speed);
OSErr GetFileSystemInfo(short vRefNum, UInt8* asyncSupport, UInt8* isLocal, UInt32* speed);
OSErr VolumeContainingFSRef(const FSRef* ref, short* vRefNum);
