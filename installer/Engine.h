// The installer's engine: its configuration file, the volumes, the search
// for the host's plug-ins folder, and what a task hands to the interface.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/FileManager.h"

// ---- Configuration ---------------------------------------------------------

constexpr size_t kPathSize = 1024;
constexpr size_t kConfigLineSize = 1024;  // 1023 characters and the NUL

extern char ScriptsPath[kPathSize];
extern char _Version[64];
extern UInt64 _NeededSpace;
extern char _Copyright[256];
extern char _Intro[1024];
extern char _CopyIntro[1024];
extern char _StoreFolder[64];
extern char _Congratulation[512];

// Reads ScriptsPath + "config.txt" into the globals above.
int ParseConfig();
// Sets the globals to their values without a file.
void ResetConfig();
// One line of at most kConfigLineSize - 1 characters into line (the rest of
// a longer line is skipped); 1 when a line came, 0 at the end of the file.
int ReadStr(FILE* f, char* line);
void GetArgVal(char* line, char*& key, char*& value);
void SeekOnStartStr(char*& s);
void SeekOnEndStr(char*& s);
// "NeededSize" as the standard library's atoi reads it (blanks, a sign,
// digits), held at the ends of the 64-bit range instead of overflowing.
SInt64 ReadNeededSize(const char* text);

// The payload folder's path: FullPath + "/Contents/Resources/" + the
// subfolder. False when it does not fit or when the subfolder would lead
// out of the bundle (a leading '/' or a ".." component).
bool MakeSourcePath(const char* fullPath, const char* storeFolder, char* path, size_t size);

// ---- Volumes ---------------------------------------------------------------

struct _HDDInfo {
  UInt8 status;  // 0 usable, 1 locked, 2 network volume, 3 too little free space
  UInt64 total;
  UInt64 free;
  HFSUniStr255 name;
};

OSErr FSGetMountedVolumes(FSRef*** volumeRefsHandle, UInt32* numVolumes);
OSErr FSGetVInfo(UInt32 volIndex, HFSUniStr255* volumeName, UInt64* freeBytes, UInt64* totalBytes, short vRefNum);
OSErr FSCheckLock(UInt32 volIndex, short vRefNum);
OSErr CheckNetwork(UInt32 volIndex, char* isNetwork, short vRefNum);
void SizeToStr(UInt64 bytes, char* text);  // text holds 64 bytes

// ---- What a task hands to the interface thread -----------------------------

// The latest status text of the running task and whether Back is to be
// enabled; the interface thread takes them while it waits for the task and
// once more after its end.
class TTaskMail {
 public:
  void PostText(const char* text);
  void PostEnableBack();
  bool TakeText(std::string& text);
  bool TakeEnableBack();
  void Clear();

 private:
  std::mutex mutex_;
  std::string text_;
  bool hasText_ = false;
  bool enableBack_ = false;
};

extern TTaskMail _TaskMail;

// ---- The search ------------------------------------------------------------

extern std::atomic<signed char> _BreakFinding;
extern UInt8 _NoCS4, _NoCS3, _NoCS2;
extern UInt8 _PlugInFound;
extern FSRef _aFoundFolder;
extern FSRef* _FoundFolder;
extern char _Path[kPathSize];
extern int _HDDSelected;

// Test hook: called on the walking thread with the name of every folder the
// walk looks at, before it looks.
extern void (*_FindVisitHook)(const char* name);

OSStatus FindFolderTask(void* parameter);
OSErr FindFolder(UInt32 volIndex);
void FindFolderSincronously();
OSErr IterateFolder(FSRef* folder, char inHost);
OSErr DoSomethingWithThisObject(const FSCatalogInfo* info, FSRef* ref, char inHost);
void AddPluginsFilters();
void CheckSubFolderInPath();
