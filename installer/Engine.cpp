/*
 * Reads the installer's configuration, looks at volumes and finds the After Effects folder the
 * payload goes into. FindFolderThreadStart runs the search as a task: FindFolder walks a volume
 * through IterateFolder and DoSomethingWithThisObject, which call each other, and reports through
 * _TaskMail. _BreakFinding carries both the request to stop and the result: 0 while searching, -1
 * for a stop, 2 to 4 for the version found. It must be cleared before a search begins.
 * GetPathDialog lets the user choose instead; both ways leave the folder in _FoundFolder and its
 * path in _Path.
 */
#include "Engine.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CopyProc.h"
#include "UI.h"
#include "yesnodialog.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/MemoryManager.h"
#include "platform/Navigation.h"

// ---- Configuration ---------------------------------------------------------

char ScriptsPath[kPathSize];
char _Version[64];
UInt64 _NeededSpace = 7000000;
char _Copyright[256];
char _Intro[1024];
char _CopyIntro[1024];
char _StoreFolder[64];
char _Congratulation[512];

namespace {

// A value cut to its buffer, never inside a UTF-8 character.
void CopyValue(char* target, size_t size, const char* value) {
  // The byte at length is the first one dropped; while it continues a character, the cut moves
  // back to that character's start. With size 4 and a value of a, b and a two-byte character,
  // length goes from 3 to 2 and "ab" is kept.
  size_t length = std::strlen(value);
  if (length >= size) {
    length = size - 1;
    while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(target, value, length);
  target[length] = 0;
}

bool Append(char* path, size_t size, const char* tail) {
  size_t used = std::strlen(path);
  size_t more = std::strlen(tail);
  if (used + more + 1 > size) return false;
  std::memcpy(path + used, tail, more + 1);
  return true;
}

}  // namespace

void ResetConfig() {
  _Version[0] = _Copyright[0] = _Intro[0] = _CopyIntro[0] = _StoreFolder[0] = _Congratulation[0] = 0;
  _NeededSpace = 7000000;
}

void SeekOnStartStr(char*& s) {
  while (*s == ' ') ++s;
}

void SeekOnEndStr(char*& s) {
  size_t length = std::strlen(s);
  while (length > 0 && s[length - 1] == ' ') s[--length] = 0;
}

// Reads one line into line, which must hold kConfigLineSize bytes. Returns 1 for an empty line too
// and 0 only when nothing is left, so ParseConfig can loop on it.
int ReadStr(FILE* f, char* line) {
  size_t length = 0;
  bool any = false;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\t') byte = ' ';
    // Tabs have become spaces by now, so a control byte up to 13 ends the line. In a CR LF file
    // the CR ends it and the LF yields an empty line of its own, which GetArgVal passes over.
    bool ends = byte <= 13 && byte != ' ';
    if (byte == '\r' || byte == '\n') byte = 0;
    // What does not fit into the line is skipped up to its end.
    if (length < kConfigLineSize - 1) line[length++] = static_cast<char>(byte);
    if (ends) break;
  }
  // A last line without its line end still counts.
  if (!any) return 0;
  line[length] = 0;
  while (length > 0 && line[length - 1] == 0) --length;
  while (length > 0 && line[length - 1] == ' ') --length;
  line[length] = 0;
  return 1;
}

// Splits line in place: key and value point into it and live as long as it does. "Version = 2.0 ;
// final" gives the key "Version" and the value "2.0"; a value can therefore hold no semicolon,
// while a second equals sign stays in it. A line without a pair leaves both null.
void GetArgVal(char* line, char*& key, char*& value) {
  key = nullptr;
  value = nullptr;
  if (std::strlen(line) < 2 || line[0] == ';') return;
  char* equals = std::strchr(line, '=');
  if (!equals) return;
  *equals = 0;
  key = line;
  value = equals + 1;
  SeekOnStartStr(value);
  if (char* comment = std::strchr(value, ';')) *comment = 0;
  SeekOnEndStr(key);
  SeekOnEndStr(value);
}

// Reads a decimal number and stops at the first other character; without digits it is 0. Numbers
// too large are held at the nearest limit instead of overflowing.
SInt64 ReadNeededSize(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
  uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    uint64_t digit = static_cast<uint64_t>(*text - '0');
    // Tested before multiplying: with the positive limit 9223372036854775807 and value
    // 922337203685477580, a digit 7 still fits, while a digit 8 gives the limit. Once there, value
    // stays there.
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  if (!negative) return static_cast<SInt64>(value);
  // INT64_MIN is named directly, because its magnitude has no positive SInt64 to negate.
  return value == limit ? INT64_MIN : -static_cast<SInt64>(value);
}

// Reads config.txt from ScriptsPath line by line. A key that does not occur leaves its setting as
// it was, an unknown one is passed over, and of a repeated key the last wins. Returns 0 only when
// the file cannot be opened.
int ParseConfig() {
  char path[kPathSize];
  path[0] = 0;
  FILE* f = nullptr;
  // A regular file only: a fifo in its place would never end.
  if (Append(path, sizeof path, ScriptsPath) && Append(path, sizeof path, "config.txt"))
    f = platform::OpenRegularFile(path);
  if (!f) {
    DebugAlert("Cannot read config file");
    return 0;
  }
  struct Text {
    const char* key;
    char* value;
    size_t size;
  };
  const Text texts[] = {{"Version", _Version, sizeof _Version},
                        {"Copyright", _Copyright, sizeof _Copyright},
                        {"Intro", _Intro, sizeof _Intro},
                        {"CopyIntro", _CopyIntro, sizeof _CopyIntro},
                        {"Subfolder", _StoreFolder, sizeof _StoreFolder},
                        {"Congratulation", _Congratulation, sizeof _Congratulation}};
  char line[kConfigLineSize];
  while (ReadStr(f, line)) {
    char* s = line;
    SeekOnStartStr(s);
    char* key;
    char* value;
    GetArgVal(s, key, value);
    if (!key) continue;
    if (std::strcmp(key, "NeededSize") == 0) {
      _NeededSpace = static_cast<UInt64>(ReadNeededSize(value));
      continue;
    }
    for (const Text& text : texts) {
      if (std::strcmp(key, text.key) == 0) {
        CopyValue(text.value, text.size, value);
        break;
      }
    }
  }
  std::fclose(f);
  return 1;
}

// Builds fullPath/Contents/Resources/storeFolder. An absolute storeFolder or one with a part that
// is exactly ".." is refused, so its parts do not lead back out of Resources: "a/../b" fails,
// "a..b" passes. After false the content of path may be unfinished and must not be used.
bool MakeSourcePath(const char* fullPath, const char* storeFolder, char* path, size_t size) {
  if (storeFolder[0] == '/') return false;
  for (const char* part = storeFolder; *part;) {
    const char* end = std::strchr(part, '/');
    size_t length = end ? static_cast<size_t>(end - part) : std::strlen(part);
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    part += length;
    if (*part == '/') ++part;
  }
  path[0] = 0;
  return Append(path, size, fullPath) && Append(path, size, "/Contents/Resources/") && Append(path, size, storeFolder);
}

// ---- Volumes ---------------------------------------------------------------

OSErr FSGetMountedVolumes(FSRef*** volumeRefsHandle, UInt32* numVolumes) {
  // Indexes count from 1 until nsvErr, and the number of volumes is known only then, so the
  // references are gathered in a vector first. On success the caller owns the handle; after a
  // later error the outputs are null and 0.
  if (!volumeRefsHandle || !numVolumes) return paramErr;
  *volumeRefsHandle = nullptr;
  *numVolumes = 0;
  std::vector<FSRef> roots;
  for (ItemCount index = 1;; ++index) {
    FSRef root;
    OSErr err = FSGetVolumeInfo(kFSInvalidVolumeRefNum, index, nullptr, kFSVolInfoNone, nullptr, nullptr, &root);
    if (err == nsvErr) break;
    if (err != noErr) return err;
    roots.push_back(root);
  }
  Handle handle = NewHandle(static_cast<Size>(roots.size() * sizeof(FSRef)));
  if (!handle) return memFullErr;
  if (!roots.empty()) std::memcpy(*handle, roots.data(), roots.size() * sizeof(FSRef));
  *volumeRefsHandle = reinterpret_cast<FSRef**>(handle);
  *numVolumes = static_cast<UInt32>(roots.size());
  return noErr;
}

namespace {

OSErr VolumeInfo(UInt32 volIndex, short vRefNum, FSVolumeInfoBitmap which, FSVolumeInfo* info,
                 HFSUniStr255* name, FSRef* root) {
  FSVolumeRefNum volume = vRefNum;  // 0, kFSInvalidVolumeRefNum: by index
  return FSGetVolumeInfo(volume, vRefNum ? 0 : volIndex, nullptr, which, info, name, root);
}

}  // namespace

OSErr FSGetVInfo(UInt32 volIndex, HFSUniStr255* volumeName, UInt64* freeBytes, UInt64* totalBytes, short vRefNum) {
  FSVolumeInfo info;
  bool sizes = freeBytes || totalBytes;
  OSErr err = VolumeInfo(volIndex, vRefNum, sizes ? kFSVolInfoSizes : kFSVolInfoNone, &info, volumeName, nullptr);
  if (err != noErr) {
    DebugAlert("Cannot get info");
    return err;
  }
  if (freeBytes) *freeBytes = info.freeBytes;
  if (totalBytes) *totalBytes = info.totalBytes;
  return noErr;
}

OSErr FSCheckLock(UInt32 volIndex, short vRefNum) {
  FSVolumeInfo info;
  OSErr err = VolumeInfo(volIndex, vRefNum, kFSVolInfoFlags, &info, nullptr, nullptr);
  if (err != noErr) return err;
  if (info.flags & kFSVolFlagHardwareLockedMask) return wPrErr;
  if (info.flags & kFSVolFlagSoftwareLockedMask) return vLckdErr;
  return noErr;
}

OSErr CheckNetwork(UInt32 volIndex, char* isNetwork, short vRefNum) {
  if (!isNetwork) return paramErr;
  *isNetwork = 0;
  // GetFileSystemInfo takes a reference number only, so a volume given by index is first resolved
  // through the catalog entry of its root.
  if (vRefNum == 0) {
    FSRef root;
    OSErr err = VolumeInfo(volIndex, 0, kFSVolInfoNone, nullptr, nullptr, &root);
    if (err != noErr) return err;
    FSCatalogInfo info;
    err = FSGetCatalogInfo(&root, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
    if (err != noErr) return err;
    vRefNum = info.volume;
  }
  UInt8 isLocal = 1;
  OSErr err = GetFileSystemInfo(vRefNum, nullptr, &isLocal, nullptr);  // the server address, as the copy reads it
  if (err != noErr) return err;
  *isNetwork = isLocal ? 0 : 1;
  return noErr;
}

void SizeToStr(UInt64 bytes, char* text) {
  float size = static_cast<float>(bytes);
  if (size > 1073741824)
    std::snprintf(text, 64, " %.2f  GB ", size / 1073741824);
  else if (size > 1048576)
    std::snprintf(text, 64, " %.2f  MB", size / 1048576);
  else if (size > 1024)
    std::snprintf(text, 64, " %.2f  KB", size / 1024);
  else
    std::snprintf(text, 64, " %u ", static_cast<unsigned>(bytes));
}

// ---- What a task hands to the interface thread -----------------------------

TTaskMail _TaskMail;

// There is one slot, not a queue: a text posted before the last was taken replaces it, so the task
// does not wait for the interface.
void TTaskMail::PostText(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = text;
  hasText_ = true;
}

void TTaskMail::PostEnableBack() {
  std::lock_guard<std::mutex> lock(mutex_);
  enableBack_ = true;
}

bool TTaskMail::TakeText(std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!hasText_) return false;
  text = text_;
  hasText_ = false;
  return true;
}

bool TTaskMail::TakeEnableBack() {
  std::lock_guard<std::mutex> lock(mutex_);
  bool enable = enableBack_;
  enableBack_ = false;
  return enable;
}

void TTaskMail::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  hasText_ = false;
  enableBack_ = false;
  text_.clear();
}

// ---- The search ------------------------------------------------------------

std::atomic<signed char> _BreakFinding{0};
// Set when the user turns down a found version, so that the next search passes over it.
UInt8 _NoCS4 = 0, _NoCS3 = 0, _NoCS2 = 0;
// The answer of a walk inside a host folder; valid right after it, as DoSomethingWithThisObject
// clears it before.
UInt8 _PlugInFound = 0;
FSRef _aFoundFolder;
FSRef* _FoundFolder = nullptr;
char _Path[kPathSize] = "/";
int _HDDSelected = -1;
void (*_FindVisitHook)(const char* name) = nullptr;

namespace {

constexpr ItemCount kFindBulkItems = 113;

// Where text first occurs in name, letters compared without regard to case.
size_t FindNoCase(const std::string& name, const char* text) {
  // Bytes go to tolower as unsigned char, since a negative value, as from a UTF-8 byte, is not
  // allowed there.
  size_t length = std::strlen(text);
  for (size_t at = 0; at + length <= name.size(); ++at) {
    size_t k = 0;
    while (k < length && std::tolower(static_cast<unsigned char>(name[at + k])) ==
                             std::tolower(static_cast<unsigned char>(text[k])))
      ++k;
    if (k == length) return at;
  }
  return std::string::npos;
}

}  // namespace

// The Stop button clears nothing here: the flag is cleared before the task
// starts, so that a Stop clicked before it first runs still counts.
OSStatus FindFolderTask(void*) { return FindFolder(static_cast<UInt32>(_HDDSelected + 1)); }

void FindFolderSincronously() {
  _BreakFinding = 0;
  FindFolder(static_cast<UInt32>(_HDDSelected + 1));
}

// volIndex counts from 1, hence the + 1 on _HDDSelected. The outcome is read from _BreakFinding,
// not from what IterateFolder returns, and Back is enabled last.
OSErr FindFolder(UInt32 volIndex) {
  FSRef root;
  OSErr err = FSGetVolumeInfo(kFSInvalidVolumeRefNum, volIndex, nullptr, kFSVolInfoNone, nullptr, nullptr, &root);
  if (err != noErr) return err;
  _TaskMail.PostText("Finding After Effects plug-ins folder");
  IterateFolder(&root, 0);
  signed char outcome = _BreakFinding;
  if (outcome == -1) {
    _TaskMail.PostText("Finding has been stopped");
  } else if (outcome != 0 && _FoundFolder) {
    _TaskMail.PostText("After Effects Plug-in's folder has been successfully located");
    UInt8 path[kPathSize];
    if (FSRefMakePath(_FoundFolder, path, sizeof path) == noErr) std::memcpy(_Path, path, sizeof _Path);
  } else {
    _TaskMail.PostText("Finding is completed");
  }
  _TaskMail.PostEnableBack();
  return noErr;
}

// Walks one folder and hands its items to DoSomethingWithThisObject, which calls back here for
// subfolders. With inHost set the walk goes no deeper: the items are only looked at for a plug-in
// folder.
OSErr IterateFolder(FSRef* folder, char inHost) {
  if (_BreakFinding != 0) return noErr;
  FSIterator iterator;
  OSErr err = FSOpenIterator(folder, kFSIterateFlat, &iterator);
  if (err != noErr) return err;
  auto* infos = reinterpret_cast<FSCatalogInfo*>(NewPtr(kFindBulkItems * sizeof(FSCatalogInfo)));
  auto* refs = reinterpret_cast<FSRef*>(NewPtr(kFindBulkItems * sizeof(FSRef)));
  if (!infos || !refs) {
    DisposePtr(reinterpret_cast<Ptr>(infos));
    DisposePtr(reinterpret_cast<Ptr>(refs));
    FSCloseIterator(iterator);
    return memFullErr;
  }
  do {
    ItemCount count = 0;
    // The batch that ends the folder brings its items with errFSNoMoreItems.
    err = FSGetCatalogInfoBulk(iterator, kFindBulkItems, &count, nullptr, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo,
                               infos, refs, nullptr, nullptr);
    OSErr itemErr = noErr;
    for (ItemCount i = 0; i < count && _BreakFinding == 0 && itemErr == noErr; ++i)
      itemErr = DoSomethingWithThisObject(&infos[i], &refs[i], inHost);
    if (itemErr != noErr) err = itemErr;
  } while (err == noErr && _BreakFinding == 0);
  if (err == errFSNoMoreItems) err = noErr;
  DisposePtr(reinterpret_cast<Ptr>(infos));
  DisposePtr(reinterpret_cast<Ptr>(refs));
  FSCloseIterator(iterator);
  return err;
}

// Decides about one item: files, folders whose name begins with a dot and names with ".app" in
// them are passed over, a host folder is examined, and other folders are walked into.
OSErr DoSomethingWithThisObject(const FSCatalogInfo* info, FSRef* ref, char inHost) {
  if (_BreakFinding != 0 || !(info->nodeFlags & kFSNodeIsDirectoryMask)) return noErr;
  HFSUniStr255 unicodeName;
  OSErr err = FSGetCatalogInfo(ref, kFSCatInfoNone, nullptr, &unicodeName, nullptr, nullptr);
  if (err != noErr) return err;
  std::string name = platform::HFSUniStr255ToUtf8(unicodeName);
  if (_FindVisitHook) _FindVisitHook(name.c_str());
  if (name.empty() || name[0] == '.') return noErr;
  if (FindNoCase(name, ".app") != std::string::npos) return noErr;
  if (inHost) {
    // The whole name must match, in either case of letters: eight characters with the text at
    // their start.
    if (name.size() == 8 && FindNoCase(name, "Plug-Ins") == 0) _PlugInFound = 1;
    return noErr;
  }
  struct Version {
    const char* text;
    const UInt8* excluded;
    signed char found;
  };
  // The text has to end the name: "Adobe After Effects CS4" matches, "After Effects CS4 Samples"
  // does not and is walked like another folder.
  const Version versions[] = {
      {"After Effects CS4", &_NoCS4, 4}, {"After Effects CS3", &_NoCS3, 3}, {"After Effects CS2", &_NoCS2, 2}};
  for (const Version& version : versions) {
    if (*version.excluded) continue;
    size_t at = FindNoCase(name, version.text);
    if (at == std::string::npos || at + std::strlen(version.text) != name.size()) continue;
    _PlugInFound = 0;
    IterateFolder(ref, 1);
    if (!_PlugInFound) continue;
    // Only a host folder that holds "Plug-ins/Effects" is an installation;
    // without it the walk goes on and the destination stays as it was.
    FSRef* before = _FoundFolder;
    // _FoundFolder may already point at _aFoundFolder, so the pointer alone would not bring the
    // old destination back: the contents are saved too.
    FSRef saved = _aFoundFolder;
    _aFoundFolder = *ref;
    _FoundFolder = &_aFoundFolder;
    AddPluginsFilters();
    if (_FoundFolder) {
      signed char searching = 0;
      _BreakFinding.compare_exchange_strong(searching, version.found);  // a Stop clicked meanwhile stays
      return noErr;
    }
    _aFoundFolder = saved;
    _FoundFolder = before;
  }
  // Reached for an ordinary folder and for a host folder that was excluded or incomplete; an
  // installation may lie deeper.
  return IterateFolder(ref, 0);
}

// Takes _FoundFolder as the host folder and moves it on to Plug-ins/Effects inside it. If that is
// not a folder, _FoundFolder becomes null, which the caller reads as no installation.
void AddPluginsFilters() {
  if (!_FoundFolder) return;
  char path[kPathSize];
  if (FSRefMakePath(_FoundFolder, reinterpret_cast<UInt8*>(path), sizeof path) == noErr &&
      Append(path, sizeof path, "/Plug-ins/Effects")) {
    FSRef effects;
    Boolean isDirectory = false;
    if (FSPathMakeRef(reinterpret_cast<UInt8*>(path), &effects, &isDirectory) == noErr && isDirectory) {
      _aFoundFolder = effects;
      return;
    }
  }
  _FoundFolder = nullptr;
}

// Only a whole last component names the payload folder: ".../Plugins" is
// cut for "Plugins", ".../MyPlugins" is not, and an empty name cuts nothing.
void CheckSubFolderInPath() {
  // The copy makes the payload folder inside the destination, so choosing that folder itself would
  // nest one in the other.
  if (!_FoundFolder || _StoreFolder[0] == 0) return;
  char path[kPathSize];
  if (FSRefMakePath(_FoundFolder, reinterpret_cast<UInt8*>(path), sizeof path) != noErr) return;
  size_t length = std::strlen(path);
  size_t name = std::strlen(_StoreFolder);
  // "/Effects/Plugins" has 16 characters and "Plugins" 7, so the slash must stand at index 8;
  // cutting there leaves "/Effects".
  if (length <= name || path[length - name - 1] != '/') return;
  for (size_t i = 0; i < name; ++i)
    if (std::tolower(static_cast<unsigned char>(path[length - name + i])) !=
        std::tolower(static_cast<unsigned char>(_StoreFolder[i])))
      return;
  size_t cut = length - name - 1;
  // A folder directly under the root keeps its slash, so the path becomes "/" and not empty.
  path[cut == 0 ? 1 : cut] = 0;
  FSRef parent;
  Boolean isDirectory = false;
  if (FSPathMakeRef(reinterpret_cast<UInt8*>(path), &parent, &isDirectory) == noErr && isDirectory)
    _aFoundFolder = parent;
}

// ---- The search with its interface -------------------------------------------

namespace {

void ShowTaskMail(ControlRef statusControl) {
  std::string text;
  if (_TaskMail.TakeText(text)) SetControlText(statusControl, text.c_str());
  if (_TaskMail.TakeEnableBack()) EnableControl(PrevCtr);
}

void EndSearchControls() {
  HideControl(FindStopCtr);
  HideControl(FindProgressCtr);
  EnableControl(FindChangeCtr);
  EnableControl(NextCtr);
  EnableControl(PrevCtr);
}

}  // namespace

// Starts the search as a task, waits for it and asks about what it found. After a No it excludes
// that version and calls itself to search again; with three versions to exclude, this ends.
void FindFolderThreadStart() {
  ShowControl(FindStopCtr);
  ShowControl(FindProgressCtr);
  DisableControl(FindChangeCtr);
  DisableControl(NextCtr);
  DisableControl(PrevCtr);
  // Cleared before the task exists: a Stop clicked before it first runs
  // still stops it.
  _BreakFinding = 0;
  _TaskMail.Clear();
  MPQueueID queue = nullptr;
  OSStatus err = MPCreateQueue(&queue);
  if (err == noErr) {
    err = MPCreateTask(FindFolderTask, nullptr, 0, queue, nullptr, nullptr, 0, nullptr);
    if (err != noErr) MPDeleteQueue(queue);
  }
  if (err != noErr) {
    // No task to wait for: say so, and leave the panel usable.
    char text[128];
    std::snprintf(text, sizeof text, "Cannot search. Some error has occured: %d", static_cast<int>(err));
    SetControlText(FindIndicCtr, text);
    EndSearchControls();
    return;
  }
  // What the task says as it starts, shown at once.
  SetControlText(FindIndicCtr, "Finding After Effects plug-ins folder");
  _TaskRunning = true;
  OSStatus result = noErr;
  WaitForTask(queue, FindIndicCtr, result);
  _TaskRunning = false;
  MPDeleteQueue(queue);
  EndSearchControls();
  // Takes what the task posted after the wait last looked, such as its closing text.
  ShowTaskMail(FindIndicCtr);
  SetControlText(FindPathCtr, _Path);
  if (_QuitWhenTaskEnds) {
    QuitApplicationEventLoop();
    return;
  }
  // 2 to 4 is a version, 0 a walk that found none; -1, a stop, needs no message here, since the
  // task has posted one.
  signed char outcome = _BreakFinding;
  if (outcome >= 2 && outcome <= 4) {
    // Room for the longest path and the words around it.
    char question[kPathSize + 128];
    std::snprintf(question, sizeof question,
                  "Adobe After Effects CS%d was found \nDo you want to install the plug-in here?\n\n%s", outcome, _Path);
    if (YesNoAlert(question)) return;
    UInt8* exclusion = outcome == 4 ? &_NoCS4 : outcome == 3 ? &_NoCS3 : &_NoCS2;
    *exclusion = 1;
    FindFolderThreadStart();
  } else if (outcome == 0) {
    DebugAlert("Could not locate alternate plug-ins folders, please browse to a location below");
  }
}

OSErr GetFSRefFromNavReply(const NavReplyRecord* reply, FSRef& ref) {
  long count = 0;
  OSErr err = AECountItems(&reply->selection, &count);
  if (err != noErr) return err;
  if (count < 1) return errAEDescNotFound;
  AEKeyword keyword;
  DescType type;
  Size size;
  return AEGetNthPtr(&reply->selection, 1, typeFSRef, &keyword, &type, &ref, sizeof ref, &size);
}

void GetPathDialog() {
  // Lets the user choose the destination. Lock, network and free space are looked at first, and
  // the destination and the texts change only when none of them refuses, so a refused or cancelled
  // choice leaves them as they were.
  NavDialogCreationOptions options;
  NavGetDefaultDialogCreationOptions(&options);
  options.optionFlags |= 0x3001;  // no type pop-up, packages shown and opened
  options.modality = kWindowModalityAppModal;
  NavDialogRef dialog = nullptr;
  if (NavCreateChooseFolderDialog(&options, nullptr, nullptr, nullptr, &dialog) != noErr) return;
  NavDialogRun(dialog);
  NavUserAction action = NavDialogGetUserAction(dialog);
  NavReplyRecord reply;
  if (action != kNavUserActionCancel && action != kNavUserActionNone && NavDialogGetReply(dialog, &reply) == noErr) {
    FSRef chosen;
    FSCatalogInfo info;
    if (reply.validRecord && GetFSRefFromNavReply(&reply, chosen) == noErr &&
        FSGetCatalogInfo(&chosen, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) == noErr) {
      short volume = info.volume;
      char network = 0;
      HFSUniStr255 name;
      UInt64 freeBytes = 0;
      if (FSCheckLock(0, volume) != noErr) {
        DebugAlert("The selected Disk is Locked.\n Please select another.");
      } else if (CheckNetwork(0, &network, volume) == noErr && network) {
        DebugAlert("It is a network disk. Please select another.");
      } else if (FSGetVInfo(0, &name, &freeBytes, nullptr, volume) == noErr) {
        if (freeBytes < _NeededSpace) {
          DebugAlert("Not enough free space.\n Please, select another disk.");
        } else {
          SetControlText(FindHDDCtr, platform::HFSUniStr255ToUtf8(name).c_str());
          _aFoundFolder = chosen;
          _FoundFolder = &_aFoundFolder;
          // Before the path is read, so that the path shown is the folder the payload will go
          // into.
          CheckSubFolderInPath();
          UInt8 path[kPathSize];
          if (FSRefMakePath(_FoundFolder, path, sizeof path) == noErr) std::memcpy(_Path, path, sizeof _Path);
          SetControlText(FindPathCtr, _Path);
        }
      }
    }
    NavDisposeReply(&reply);
  }
  NavDialogDispose(dialog);
}
