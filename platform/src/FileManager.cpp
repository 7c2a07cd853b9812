/*
 * Implements File Manager calls on top of POSIX files. An FSRef holds a number from a registry of
 * paths kept in memory; the calls turn it back into a path, work on the disk and map errno to Mac
 * error codes. What the disk cannot express, such as Finder information, creation dates and named
 * forks, goes into a hidden sidecar folder beside the item. Volumes come from a configured folder
 * or from the machine's mounts, and a small description file can override their properties. Open
 * forks and iterators live in one locked table, and a separate trace can record fork operations.
 */
#include "platform/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "FileNames.h"
#include "platform/Files.h"
#include "platform/Settings.h"

using namespace platform::files;

// ---- Items ------------------------------------------------------------------

namespace {

constexpr uint32_t kRefMagic = 0x514C4652;  // marks a reference this layer made
constexpr uint32_t kFirstNodeID = 16;      // ids below are the roots' and reserved

// Every item a reference was made for, by its path as the disk spells it.
// An FSRef carries the item's number in this registry.
class NodeRegistry {
 public:
  // Numbers start at 1 because the size is taken after the push: the first path gets 1 and sits at
  // paths_[0]. Entries are not removed, so a path keeps its number for the whole run. The number
  // stands for the path and not for the file that happens to be there.
  uint64_t IdOf(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = ids_.find(path);
    if (found != ids_.end()) return found->second;
    paths_.push_back(path);
    ids_.emplace(path, paths_.size());
    return paths_.size();
  }
  bool PathOf(uint64_t id, std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Zero and numbers not handed out yet are refused, which also rejects references left over
    // from another run with a longer registry.
    if (id == 0 || id > paths_.size()) return false;
    path = paths_[id - 1];
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, uint64_t> ids_;
  std::vector<std::string> paths_;
};

NodeRegistry& Nodes() {
  static NodeRegistry registry;
  return registry;
}

void MakeRef(const std::string& path, FSRef* ref) {
  if (!ref) return;
  // Clearing the unused bytes first makes two references to the same path identical byte for byte.
  std::memset(ref, 0, sizeof *ref);
  uint64_t id = Nodes().IdOf(path);
  // Copied with memcpy because hidden is a plain byte array with no promised alignment. The number
  // takes bytes 0 to 7 and the mark follows at 8.
  std::memcpy(ref->hidden, &id, sizeof id);
  std::memcpy(ref->hidden + 8, &kRefMagic, sizeof kRefMagic);
}

bool RefPath(const FSRef* ref, std::string& path) {
  if (!ref) return false;
  uint32_t magic;
  uint64_t id;
  std::memcpy(&magic, ref->hidden + 8, sizeof magic);
  std::memcpy(&id, ref->hidden, sizeof id);
  // Says nothing about whether the item still exists; ItemPath adds that test.
  return magic == kRefMagic && Nodes().PathOf(id, path);
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  // The parent of "/a" is "/", and "/" is its own parent, so walking upwards ends at the root.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  // The root already ends in a slash; without this case its items would be spelled "//name" and
  // get numbers of their own in the registry.
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool IsHiddenName(const std::string& name) {
  // Compared without regard to case, like other names here, so no spelling of the two reserved
  // names can be listed or created.
  return SameName(name, platform::kSidecarFolder) || SameName(name, platform::kVolumeDescriptionFile);
}

OSErr ErrnoToOSErr(int error) {
  switch (error) {
    case ENOENT: return fnfErr;
    case EEXIST: return dupFNErr;
    case EACCES:
    case EPERM: return permErr;
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case EROFS: return wPrErr;
    case ENOTEMPTY: return fBsyErr;
    case ENAMETOOLONG: return bdNamErr;
    case ENOTDIR: return dirNFErr;
    case EISDIR: return errFSBadForkName;
    // Errors without a counterpart above are reported as a general input/output error.
    default: return ioErr;
  }
}

// The visible names of a folder, in the order the original lists them. A
// folder another file system is mounted on belongs to that volume, not to
// this one (/proc and /sys are not items of "/").
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  struct stat own;
  if (stat(folder.c_str(), &own) != 0) return false;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  names.clear();
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || IsHiddenName(name)) continue;
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link to a folder on another file system stays
    // listed while a real mount point is left out.
    if (lstat(Join(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev != own.st_dev) continue;
    names.push_back(name);
  }
  closedir(dir);
  // The folded form of a name is worked out once and sorted together with the name, instead of
  // being recomputed for each comparison. Names that differ only in case fall back to their exact
  // spelling, which keeps the order stable between listings.
  std::vector<std::pair<std::u16string, std::string>> keyed;
  keyed.reserve(names.size());
  // std::move is only a cast here: the string is taken when the pair is built, after Folded has
  // already produced its key.
  for (std::string& name : names) keyed.emplace_back(Folded(Utf8ToUtf16(name)), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& entry : keyed) names.push_back(std::move(entry.second));
  return true;
}

// The item of a folder whose name matches without regard to case, the one
// spelled exactly as asked first.
bool FindInFolder(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  // Trying the exact spelling first avoids listing the folder in the usual case, and picks the
  // right item when "Readme" and "README" both exist.
  if (!IsHiddenName(name) && lstat(Join(folder, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  std::vector<std::string> names;
  if (!ListFolder(folder, names)) return false;
  // Several names may match when case is ignored; the first in sorted order wins, so the choice is
  // repeatable.
  for (const std::string& candidate : names) {
    if (SameName(candidate, name)) {
      found = candidate;
      return true;
    }
  }
  return false;
}

bool ValidName(const std::string& name) {
  // Refuses what would lead out of the folder or be cut short on its way to a system call, as well
  // as the names this layer keeps for itself.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && !IsHiddenName(name);
}

// ---- Volumes ------------------------------------------------------------------

struct Volume {
  // The canonical path of the volume's top folder. It identifies the volume in path comparisons
  // and keys its reference number.
  std::string root;
  FSVolumeRefNum refNum = 0;
  std::string name;
  platform::VolumeDescription description;
  bool readOnly = false;
  UInt64 totalBytes = 0;
  UInt64 freeBytes = 0;
};

std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  // An empty result means that the path does not exist or cannot be resolved; callers test for
  // that.
  if (!realpath(path.c_str(), resolved)) return {};
  return resolved;
}

std::string DecodeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // The mount table writes awkward bytes as a backslash and three octal digits: "\040" is 4 * 8
    // = 32, a space. A backslash not followed by three such digits is kept as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        if (c < '0' || c > '7') octal = false;
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out.push_back(static_cast<char>(value));
        // Together with the loop's own step this moves past all four characters of the escape.
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<std::string> ReadListedRoots();

// The roots of the listed volumes, in index order. The list is read again
// when the volumes root changes (its modification time), or after two
// seconds for the machine's mounts.
std::vector<std::string> ListedRoots() {
  static std::mutex mutex;
  // What the cached list was made from: the setting's text and the folder's modification time. A
  // difference in either makes the list stale.
  static std::string setting;
  static timespec changed{};
  static std::chrono::steady_clock::time_point read;
  static std::vector<std::string> roots;
  static bool valid = false;
  const char* now = GetSetting(platform::kVolumesRoot);
  std::string current = now ? now : "";
  timespec modified{};
  struct stat st;
  if (!current.empty() && stat(current.c_str(), &st) == 0) modified = st.st_mtim;
  auto age = std::chrono::steady_clock::now() - read;
  std::lock_guard<std::mutex> lock(mutex);
  // With a configured folder the modification time decides and age does not matter. Without one
  // there is no such time to compare, so the list simply expires after two seconds.
  bool fresh = valid && current == setting && modified.tv_sec == changed.tv_sec && modified.tv_nsec == changed.tv_nsec &&
               (!current.empty() || age < std::chrono::seconds(2));
  if (!fresh) {
    roots = ReadListedRoots();
    setting = current;
    changed = modified;
    read = std::chrono::steady_clock::now();
    valid = true;
  }
  return roots;
}

std::vector<std::string> ReadListedRoots() {
  std::vector<std::string> roots;
  const char* setting = GetSetting(platform::kVolumesRoot);
  if (setting && *setting) {
    std::string base = Canonical(setting);
    std::vector<std::string> names;
    if (base.empty() || !ListFolder(base, names)) return roots;
    for (const std::string& name : names) {
      struct stat st;
      std::string path = Join(base, name);
      // stat follows links, so a link to a folder counts as a volume. Its resolved path is stored
      // because item paths are resolved too, and RootOfPath compares them as text.
      if (name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) roots.push_back(Canonical(path));
    }
    return roots;
  }
  // Placed first, so volume index 1 is the startup volume when no folder is configured.
  roots.push_back("/");
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    // The fields are separated by spaces: the first is the source and the second the mount point.
    // Spaces inside a field are escaped, which makes this simple split reliable.
    size_t first = line.find(' ');
    size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) continue;
    std::string source = line.substr(0, first);
    std::string point = DecodeMountField(line.substr(first + 1, second - first - 1));
    // Keeps mounts backed by a device and leaves out kernel file systems such as proc.
    if (source.compare(0, 5, "/dev/") != 0) continue;
    struct stat st;
    if (stat(point.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // The same mount point can occur more than once, and "/" is already in the list.
    if (std::find(roots.begin(), roots.end(), point) == roots.end()) roots.push_back(point);
  }
  return roots;
}

// Reference numbers stay with their volume's root for the whole run.
FSVolumeRefNum RefNumOfRoot(const std::string& root) {
  static std::mutex mutex;
  static std::map<std::string, FSVolumeRefNum> refNums;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = refNums.find(root);
  if (found != refNums.end()) return found->second;
  // The first root seen gets -1, the second -2 and so on. Nothing is removed from the map, so its
  // size yields a number not used before.
  FSVolumeRefNum refNum = static_cast<FSVolumeRefNum>(-1 - static_cast<int>(refNums.size()));
  refNums.emplace(root, refNum);
  return refNum;
}

// The first 64 KiB of a regular file (a fifo there would never end).
std::string ReadDescriptionText(const std::string& path) {
  FILE* file = platform::OpenRegularFile(path.c_str());
  if (!file) return {};
  std::string text(64 * 1024, '\0');
  // Shrinks the text to what was read; a failed or empty read leaves an empty string, which
  // describes nothing.
  text.resize(std::fread(&text[0], 1, text.size(), file));
  std::fclose(file);
  return text;
}

Volume DescribeVolume(const std::string& root) {
  Volume volume;
  volume.root = root;
  volume.refNum = RefNumOfRoot(root);
  volume.description = platform::ParseVolumeDescription(ReadDescriptionText(Join(root, platform::kVolumeDescriptionFile)));
  const char* setting = GetSetting(platform::kVolumesRoot);
  bool underRoot = setting && *setting && root != "/";
  // The described name wins. Otherwise a volume in the configured folder is called after its own
  // folder, and a mounted one after its full path.
  volume.name = volume.description.hasName ? volume.description.name : underRoot ? BaseName(root) : root;
  struct statvfs vfs;
  if (statvfs(root.c_str(), &vfs) == 0) {
    volume.readOnly = (vfs.f_flag & ST_RDONLY) != 0;
    // Block counts are in units of f_frsize, so 1000 blocks of 4096 bytes make 4,096,000. Widening
    // before the multiplication prevents overflow. If statvfs fails, the sizes stay 0.
    volume.totalBytes = static_cast<UInt64>(vfs.f_blocks) * vfs.f_frsize;
    // f_bavail is the room open to ordinary users, without the blocks reserved for the superuser.
    volume.freeBytes = static_cast<UInt64>(vfs.f_bavail) * vfs.f_frsize;
  }
  // Comes after the real figures so that the description can replace them.
  if (volume.description.hasTotal) volume.totalBytes = volume.description.totalBytes;
  if (volume.description.hasFree) volume.freeBytes = volume.description.freeBytes;
  return volume;
}

bool VolumeByIndex(ItemCount index, Volume& volume) {
  std::vector<std::string> roots = ListedRoots();
  // Indexes start at 1, and the end of the list is how a caller counting upwards learns that it
  // has seen the volumes.
  if (index == 0 || index > roots.size()) return false;
  volume = DescribeVolume(roots[index - 1]);
  return true;
}

bool Within(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  // The slash after the root's text matters: "/Volumes/Disk2" begins with "/Volumes/Disk" but is
  // not inside it.
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The listed volume whose root holds the path (the deepest one), or the
// startup volume.
std::string RootOfPath(const std::string& path) {
  std::string best;
  for (const std::string& root : ListedRoots())
    if (Within(path, root) && root.size() > best.size()) best = root;
  return best.empty() ? "/" : best;
}

bool VolumeByRefNum(FSVolumeRefNum refNum, Volume& volume) {
  std::vector<std::string> roots = ListedRoots();
  // A configured list need not contain "/", yet items outside it are assigned to that root and
  // their volume number must resolve too.
  roots.push_back("/");
  for (const std::string& root : roots) {
    if (RefNumOfRoot(root) == refNum) {
      volume = DescribeVolume(root);
      return true;
    }
  }
  return false;
}

UInt16 VolumeFlags(const Volume& volume) {
  UInt16 flags = 0;
  // A file system mounted read-only is reported like a volume described as locked by hardware.
  if (volume.description.locked == 2 || volume.readOnly) flags |= kFSVolFlagHardwareLockedMask;
  if (volume.description.locked == 1) flags |= kFSVolFlagSoftwareLockedMask;
  return flags;
}

bool IsNetwork(const Volume& volume) { return !volume.description.server.empty(); }

// Creating on a locked volume fails as the original's does.
OSErr WritableVolumeOf(const std::string& path) {
  Volume volume = DescribeVolume(RootOfPath(path));
  // The hardware lock is tested first, so a volume with both flags reports wPrErr.
  UInt16 flags = VolumeFlags(volume);
  if (flags & kFSVolFlagHardwareLockedMask) return wPrErr;
  if (flags & kFSVolFlagSoftwareLockedMask) return vLckdErr;
  return noErr;
}

// ---- Dates --------------------------------------------------------------------

constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

UTCDateTime ToUTC(const timespec& time) {
  // Mac dates count from 1904 and Unix ones from 1970. The difference is 66 years with 17 leap
  // days: 24107 days of 86400 seconds.
  int64_t seconds = static_cast<int64_t>(time.tv_sec) + kSecondsFrom1904To1970;
  // Dates before 1904 cannot be expressed in the unsigned fields and become the earliest one.
  if (seconds < 0) seconds = 0;
  UTCDateTime date;
  // The seconds take 48 bits, split into the upper 16 and the lower 32.
  date.highSeconds = static_cast<UInt16>(static_cast<uint64_t>(seconds) >> 32);
  date.lowSeconds = static_cast<UInt32>(seconds);
  // The fraction counts 65536ths of a second, so 500,000,000 ns becomes 32768.
  date.fraction = static_cast<UInt16>((static_cast<uint64_t>(time.tv_nsec) << 16) / 1000000000ULL);
  return date;
}

timespec FromUTC(const UTCDateTime& date) {
  int64_t seconds = (static_cast<int64_t>(date.highSeconds) << 32) | date.lowSeconds;
  timespec time;
  time.tv_sec = static_cast<time_t>(seconds - kSecondsFrom1904To1970);
  // The reverse of ToUTC, rounding down. A round trip can lose up to one 65536th of a second, so
  // dates should not be compared by their nanoseconds.
  time.tv_nsec = static_cast<long>((static_cast<uint64_t>(date.fraction) * 1000000000ULL) >> 16);
  return time;
}

uint64_t PackDate(const UTCDateTime& date) {
  // One 64-bit number with the upper seconds in bits 48 to 63, the lower seconds in 16 to 47 and
  // the fraction below, so packed dates sort in time order.
  return (static_cast<uint64_t>(date.highSeconds) << 48) | (static_cast<uint64_t>(date.lowSeconds) << 16) |
         date.fraction;
}

UTCDateTime UnpackDate(uint64_t packed) {
  UTCDateTime date;
  date.highSeconds = static_cast<UInt16>(packed >> 48);
  date.lowSeconds = static_cast<UInt32>(packed >> 16);
  date.fraction = static_cast<UInt16>(packed);
  return date;
}

// ---- The sidecar ----------------------------------------------------------------

// What the disk cannot hold of an item's catalog information.
struct SidecarInfo {
  UInt8 finderInfo[16] = {};
  UInt8 extFinderInfo[16] = {};
  UInt16 nodeFlags = 0;
  // These tell a date that was never set from one that was set to zero; FillCatalogInfo uses the
  // file's own dates when hasCreate or hasAttrMod is false.
  bool hasCreate = false, hasAttrMod = false, hasBackup = false;
  UTCDateTime createDate{}, attributeModDate{}, backupDate{};
};

constexpr char kSidecarMagic[4] = {'Q', 'L', 'C', 'I'};
// The mark, two Finder blocks, the node flags, one byte of has bits and three packed dates: 63
// bytes in all.
constexpr size_t kSidecarRecordSize = 4 + 16 + 16 + 2 + 1 + 3 * 8;

bool IsRootPath(const std::string& path) { return path == "/"; }

std::string SidecarOf(const std::string& path) {
  // An item has a folder of its own inside its parent's sidecar folder, holding the "info" record
  // and one file per named fork.
  return Join(Join(Parent(path), platform::kSidecarFolder), BaseName(path));
}

SidecarInfo ReadSidecar(const std::string& path) {
  SidecarInfo info;
  // The root has no parent folder to hold a sidecar, so it reports plain defaults.
  if (IsRootPath(path)) return info;
  FILE* file = platform::OpenRegularFile(Join(SidecarOf(path), "info").c_str());
  if (!file) return info;
  // One byte more than a record holds, so that a file which is too long reads as 64 bytes and is
  // refused instead of passing as a valid record.
  unsigned char record[kSidecarRecordSize + 1];
  size_t got = std::fread(record, 1, sizeof record, file);
  std::fclose(file);
  // A record that is short, long or wrongly marked is treated as absent, and the item falls back
  // to what the disk says.
  if (got != kSidecarRecordSize) return info;
  if (std::memcmp(record, kSidecarMagic, 4) != 0) return info;
  const unsigned char* p = record + 4;
  std::memcpy(info.finderInfo, p, 16);
  std::memcpy(info.extFinderInfo, p + 16, 16);
  // Numbers are stored low byte first and put together by hand, so the record reads the same on
  // any machine.
  info.nodeFlags = static_cast<UInt16>(p[32] | (p[33] << 8));
  UInt8 has = p[34];
  uint64_t dates[3];
  for (int d = 0; d < 3; ++d) {
    dates[d] = 0;
    // The three dates start at offsets 35, 43 and 51 after the mark, in the order creation,
    // attribute change, backup.
    for (int b = 0; b < 8; ++b) dates[d] |= static_cast<uint64_t>(p[35 + d * 8 + b]) << (8 * b);
  }
  info.hasCreate = has & 1;
  info.hasAttrMod = has & 2;
  info.hasBackup = has & 4;
  info.createDate = UnpackDate(dates[0]);
  info.attributeModDate = UnpackDate(dates[1]);
  info.backupDate = UnpackDate(dates[2]);
  return info;
}

OSErr MakeFolders(const std::string& path) {
  // A folder that already exists is success, also when someone else created it a moment ago.
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return noErr;
  if (errno != ENOENT) return ErrnoToOSErr(errno);
  // A missing parent is created first and the folder is then tried again. The recursion ends at
  // "/" at the latest, which exists.
  OSErr err = MakeFolders(Parent(path));
  if (err != noErr) return err;
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return noErr;
  return ErrnoToOSErr(errno);
}

// True when the record holds nothing the disk does not say already: no
// Finder information, no flags, no backup date, and a creation date that
// is the content's date (what an item without a record reports).
bool SaysNothing(const SidecarInfo& info, const std::string& path) {
  static const UInt8 zeros[16] = {};
  if (std::memcmp(info.finderInfo, zeros, 16) != 0 || std::memcmp(info.extFinderInfo, zeros, 16) != 0) return false;
  // A backup date of zero is what an item without a record reports, so it needs none.
  if (info.nodeFlags != 0 || (info.hasBackup && PackDate(info.backupDate) != 0)) return false;
  if (!info.hasCreate) return true;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  UTCDateTime content = ToUTC(st.st_mtim);
  // Fractions are left out of the comparison, since a file system may store times more coarsely
  // than they were given.
  return content.highSeconds == info.createDate.highSeconds && content.lowSeconds == info.createDate.lowSeconds;
}

OSErr WriteSidecar(const std::string& path, const SidecarInfo& info) {
  if (IsRootPath(path)) return permErr;
  std::string folder = SidecarOf(path);
  if (SaysNothing(info, path)) {
    // No record: the item's folder in the sidecar goes when no fork is
    // left in it, and the sidecar when it is empty.
    unlink(Join(folder, "info").c_str());
    // rmdir refuses a folder that is not empty. That is what protects remaining forks here and
    // other items' records on the next line, so the results can be ignored.
    rmdir(folder.c_str());
    rmdir(Join(Parent(path), platform::kSidecarFolder).c_str());
    return noErr;
  }
  OSErr err = MakeFolders(folder);
  if (err != noErr) return err;
  unsigned char record[kSidecarRecordSize];
  std::memcpy(record, kSidecarMagic, 4);
  unsigned char* p = record + 4;
  std::memcpy(p, info.finderInfo, 16);
  std::memcpy(p + 16, info.extFinderInfo, 16);
  p[32] = static_cast<unsigned char>(info.nodeFlags);
  p[33] = static_cast<unsigned char>(info.nodeFlags >> 8);
  // Bit 0 stands for the creation date, bit 1 for the attribute date and bit 2 for the backup
  // date, as ReadSidecar expects.
  p[34] = static_cast<unsigned char>((info.hasCreate ? 1 : 0) | (info.hasAttrMod ? 2 : 0) | (info.hasBackup ? 4 : 0));
  uint64_t dates[3] = {PackDate(info.createDate), PackDate(info.attributeModDate), PackDate(info.backupDate)};
  for (int d = 0; d < 3; ++d)
    for (int b = 0; b < 8; ++b) p[35 + d * 8 + b] = static_cast<unsigned char>(dates[d] >> (8 * b));
  // Truncating replaces the old record as a whole; a longer leftover would make ReadSidecar refuse
  // it.
  std::ofstream file(Join(folder, "info"), std::ios::binary | std::ios::trunc);
  if (!file.write(reinterpret_cast<const char*>(record), sizeof record)) return ioErr;
  return noErr;
}

void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat keeps a symbolic link from being followed, so the link is removed and what it points to
  // stays.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      // The names are collected and the folder closed before going deeper, so deep trees do not
      // pile up open descriptors and nothing is deleted in the middle of a listing.
      closedir(dir);
      for (const std::string& name : names) RemoveTree(Join(path, name));
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// Drops an item's sidecar, and the sidecar folder once it is empty.
void RemoveSidecar(const std::string& path) {
  if (IsRootPath(path)) return;
  RemoveTree(SidecarOf(path));
  rmdir(Join(Parent(path), platform::kSidecarFolder).c_str());
}

// Named forks on disk: "fork-" and the name's UTF-8, with '%', '/' and
// control bytes escaped.
std::string ForkFileName(const std::string& forkName) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "fork-";
  for (unsigned char c : forkName) {
    // A slash would split the file name and a percent sign would be mistaken for an escape. The
    // fork name "a/b" becomes "fork-a%2Fb".
    if (c < 0x20 || c == '%' || c == '/' || c == 0x7F) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ForkNameOfFile(const std::string& file, std::string& forkName) {
  // The prefix separates forks from the "info" record in the same folder, which is thereby left
  // out of fork listings.
  if (file.compare(0, 5, "fork-") != 0) return false;
  forkName.clear();
  for (size_t i = 5; i < file.size(); ++i) {
    // Undoes ForkFileName: "%2F" is 2 * 16 + 15 = 47, a slash. A percent sign without two hex
    // digits after it is taken literally.
    if (file[i] == '%' && i + 2 < file.size() && HexDigit(file[i + 1]) >= 0 && HexDigit(file[i + 2]) >= 0) {
      forkName.push_back(static_cast<char>(HexDigit(file[i + 1]) * 16 + HexDigit(file[i + 2])));
      i += 2;
    } else {
      forkName.push_back(file[i]);
    }
  }
  return true;
}

std::string NamedForkPath(const std::string& path, const std::string& forkName) {
  return Join(SidecarOf(path), ForkFileName(forkName));
}

// The item's named forks in name order.
std::vector<std::string> NamedForks(const std::string& path) {
  std::vector<std::string> forks;
  if (IsRootPath(path)) return forks;
  DIR* dir = opendir(SidecarOf(path).c_str());
  if (!dir) return forks;
  while (dirent* entry = readdir(dir)) {
    std::string forkName;
    if (ForkNameOfFile(entry->d_name, forkName)) forks.push_back(forkName);
  }
  closedir(dir);
  // FSIterateForks steps through this list by position and rebuilds it for each call, so the order
  // must not depend on how the folder is read.
  std::sort(forks.begin(), forks.end(), [](const std::string& a, const std::string& b) {
    return Folded(Utf8ToUtf16(a)) < Folded(Utf8ToUtf16(b));
  });
  return forks;
}

UInt64 SizeOfFile(const std::string& path) {
  struct stat st;
  // A missing file counts as size 0, which fits the rule that an empty fork is the same as none.
  return stat(path.c_str(), &st) == 0 ? static_cast<UInt64>(st.st_size) : 0;
}

// ---- Catalog information ---------------------------------------------------------

UInt32 NodeIDOf(const std::string& path, const std::string& root) {
  if (path == root) return fsRtDirID;
  // The offset keeps ordinary items clear of the low reserved numbers: the first registered path
  // gets 17.
  uint64_t id = Nodes().IdOf(path) + kFirstNodeID;
  // Node IDs have 32 bits, so a larger number is held at the maximum and not allowed to wrap round
  // to a reserved one.
  return static_cast<UInt32>(std::min<uint64_t>(id, UINT32_MAX));
}

UInt8 UserPrivileges(const std::string& path, bool folder) {
  UInt8 privileges = 0;
  // Seeing into a folder takes both listing it and passing through it; lacking either sets both
  // no-see bits.
  if (folder && access(path.c_str(), R_OK | X_OK) != 0)
    privileges |= kioACUserNoSeeFolderMask | kioACUserNoSeeFilesMask;
  if (access(path.c_str(), W_OK) != 0) privileges |= kioACUserNoMakeChangesMask;
  // The superuser is not marked as a non-owner, whoever owns the item.
  if (geteuid() != 0) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_uid != geteuid()) privileges |= kioACUserNotOwnerMask;
  }
  return privileges;
}

UInt32 Valence(const std::string& folder) {
  std::vector<std::string> names;
  return ListFolder(folder, names) ? static_cast<UInt32>(names.size()) : 0;
}

void FillCatalogInfo(const std::string& path, const struct stat& st, FSCatalogInfoBitmap which,
                     FSCatalogInfo* info) {
  // Fields are filled whether or not they were asked for. Just the privileges and the valence
  // depend on the bitmap, because they cost extra system calls or a folder listing.
  std::memset(info, 0, sizeof *info);
  bool folder = S_ISDIR(st.st_mode);
  std::string root = RootOfPath(path);
  SidecarInfo sidecar = ReadSidecar(path);
  // The locked bit comes from the record, while the folder bit is taken from the disk and so
  // cannot go stale.
  info->nodeFlags = static_cast<UInt16>((sidecar.nodeFlags & kFSNodeLockedMask) | (folder ? kFSNodeIsDirectoryMask : 0));
  info->volume = RefNumOfRoot(root);
  info->nodeID = NodeIDOf(path, root);
  // A volume's root has a fixed parent number, so a caller climbing upwards can see that it has
  // reached the top.
  info->parentDirID = path == root ? fsRtParID : NodeIDOf(Parent(path), root);
  if (which & kFSCatInfoUserPrivs) info->userPrivileges = UserPrivileges(path, folder);
  // Without a recorded creation date the modification date stands in. SaysNothing relies on the
  // same choice when it decides that a record can be dropped.
  info->createDate = sidecar.hasCreate ? sidecar.createDate : ToUTC(st.st_mtim);
  info->contentModDate = ToUTC(st.st_mtim);
  info->attributeModDate = sidecar.hasAttrMod ? sidecar.attributeModDate : ToUTC(st.st_ctim);
  info->accessDate = ToUTC(st.st_atim);
  if (sidecar.hasBackup) info->backupDate = sidecar.backupDate;
  FSPermissionInfo permissions{};
  permissions.userID = st.st_uid;
  permissions.groupID = st.st_gid;
  permissions.mode = static_cast<UInt16>(st.st_mode);
  static_assert(sizeof permissions == sizeof info->permissions, "the permissions' room");
  std::memcpy(info->permissions, &permissions, sizeof permissions);
  std::memcpy(info->finderInfo, sidecar.finderInfo, 16);
  std::memcpy(info->extFinderInfo, sidecar.extFinderInfo, 16);
  if (!folder) {
    info->dataLogicalSize = static_cast<UInt64>(st.st_size);
    // st_blocks counts units of 512 bytes whatever the file system's block size is, so a sparse
    // file can occupy less than its logical size.
    info->dataPhysicalSize = static_cast<UInt64>(st.st_blocks) * 512;
    HFSUniStr255 resource;
    FSGetResourceForkName(&resource);
    std::string resourcePath = NamedForkPath(path, platform::HFSUniStr255ToUtf8(resource));
    info->rsrcLogicalSize = SizeOfFile(resourcePath);
    // Rounded up to whole 512-byte blocks: 513 bytes report 1024, and 0 stays 0.
    info->rsrcPhysicalSize = (info->rsrcLogicalSize + 511) / 512 * 512;
  } else if (which & kFSCatInfoValence) {
    info->valence = Valence(path);
  }
}

// Applies the settable information. Permissions keep the owner's right to
// write, so that a copy can still fill what it created read-only; a mode
// of 0 (information that never had one) is not applied.
OSErr ApplyCatalogInfo(const std::string& path, FSCatalogInfoBitmap which, const FSCatalogInfo* info,
                       bool keepWritable) {
  constexpr FSCatalogInfoBitmap sidecarBits =
      kFSCatInfoNodeFlags | kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo | kFSCatInfoCreateDate |
      kFSCatInfoAttrMod | kFSCatInfoBackupDate;
  if (which & kFSCatInfoPermissions) {
    FSPermissionInfo permissions;
    std::memcpy(&permissions, info->permissions, sizeof permissions);
    // Just the permission and special bits are passed on; the file type is also part of the stored
    // mode and cannot be changed.
    mode_t mode = permissions.mode & 07777;
    if (keepWritable) mode |= S_IWUSR | S_IRUSR;
    if (permissions.mode != 0 && chmod(path.c_str(), mode) != 0) return ErrnoToOSErr(errno);
  }
  if (which & (kFSCatInfoContentMod | kFSCatInfoAccessDate)) {
    timespec times[2];
    // UTIME_OMIT leaves a time as it is, so setting one of the two dates does not disturb the
    // other.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (which & kFSCatInfoAccessDate) times[0] = FromUTC(info->accessDate);
    if (which & kFSCatInfoContentMod) times[1] = FromUTC(info->contentModDate);
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return ErrnoToOSErr(errno);
  }
  // After the dates on disk, which decide whether a record is needed.
  if ((which & sidecarBits) && !IsRootPath(path)) {
    // Starts from the present record, so information that was not selected survives the rewrite.
    SidecarInfo sidecar = ReadSidecar(path);
    if (which & kFSCatInfoNodeFlags) sidecar.nodeFlags = info->nodeFlags & kFSNodeLockedMask;
    if (which & kFSCatInfoFinderInfo) std::memcpy(sidecar.finderInfo, info->finderInfo, 16);
    if (which & kFSCatInfoFinderXInfo) std::memcpy(sidecar.extFinderInfo, info->extFinderInfo, 16);
    if (which & kFSCatInfoCreateDate) {
      sidecar.hasCreate = true;
      sidecar.createDate = info->createDate;
    }
    if (which & kFSCatInfoAttrMod) {
      sidecar.hasAttrMod = true;
      sidecar.attributeModDate = info->attributeModDate;
    }
    if (which & kFSCatInfoBackupDate) {
      sidecar.hasBackup = true;
      sidecar.backupDate = info->backupDate;
    }
    // WriteSidecar decides by itself whether a record is needed and removes an existing one that
    // has become pointless.
    OSErr err = WriteSidecar(path, sidecar);
    if (err != noErr) return err;
  }
  return noErr;
}

void FillSpec(const std::string& path, FSSpec* spec) {
  if (!spec) return;
  std::memset(spec, 0, sizeof *spec);
  std::string root = RootOfPath(path);
  spec->vRefNum = RefNumOfRoot(root);
  // A root is named by its volume with fsRtParID and an empty name; other items carry their
  // parent's number and their own name.
  spec->parID = static_cast<SInt32>(path == root ? fsRtParID : NodeIDOf(Parent(path), root));
  std::string name = path == root ? std::string() : BaseName(path);
  // The name field holds a length byte and up to 63 bytes of text, so longer names are cut.
  size_t length = std::min<size_t>(name.size(), 63);
  spec->name[0] = static_cast<unsigned char>(length);
  std::memcpy(spec->name + 1, name.data(), length);
}

OSErr NameOf(const std::string& path, HFSUniStr255* name) {
  if (!name) return noErr;
  std::string root = RootOfPath(path);
  if (path == root) {
    // The root's folder name is of no interest to a user, so the volume's name is given in its
    // place.
    platform::Utf8ToHFSUniStr255(DescribeVolume(root).name, *name);
  } else {
    platform::Utf8ToHFSUniStr255(BaseName(path), *name);
  }
  return noErr;
}

// ---- Iterators and forks ---------------------------------------------------------

struct IteratorState {
  std::string folder;
  // The names as they were when the iterator was opened. Items added later are not reported, and
  // items removed since are noticed one by one.
  std::vector<std::string> names;
  size_t next = 0;
};

struct OpenFork {
  int fd = -1;
  // Where the next read or write at the mark begins. It is kept here because pread and pwrite
  // leave the descriptor's own position alone.
  SInt64 mark = 0;
};

class OpenTables {
 public:
  FSIterator AddIterator(std::unique_ptr<IteratorState> state) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The state's address serves as the iterator. It is taken before ownership moves into the map
    // and is unique while the state exists.
    auto* key = reinterpret_cast<FSIterator>(state.get());
    iterators_.emplace(key, std::move(state));
    return key;
  }
  IteratorState* Iterator(FSIterator key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = iterators_.find(key);
    // The pointer is used after the lock has been released, so an iterator must not be closed
    // while a bulk call is still working with it.
    return found == iterators_.end() ? nullptr : found->second.get();
  }
  bool RemoveIterator(FSIterator key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return iterators_.erase(key) > 0;
  }
  SInt16 AddFork(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int tries = 0; tries < 32767; ++tries) {
      // Numbers run from 1 to 32767 and then start over, passing by those still open. A number
      // just closed is thus not handed out again at once, and 0 stays free to mean that the table
      // is full.
      nextFork_ = static_cast<SInt16>(nextFork_ >= 32767 ? 1 : nextFork_ + 1);
      if (!forks_.count(nextFork_)) {
        forks_[nextFork_].fd = fd;
        return nextFork_;
      }
    }
    return 0;
  }
  // Runs work on the open fork under the table's lock; rfNumErr when the
  // number names no open fork.
  template <typename Work>
  OSErr WithFork(SInt16 refNum, Work work) {
    // The lock is held for the whole of work, which keeps reading the mark, the transfer and the
    // new mark together. work must not call Tables() functions itself, because this mutex cannot
    // be locked twice by one thread.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = forks_.find(refNum);
    if (found == forks_.end()) return rfNumErr;
    return work(found->second);
  }
  bool RemoveFork(SInt16 refNum, int& fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = forks_.find(refNum);
    if (found == forks_.end()) return false;
    // The descriptor is handed back to be closed by the caller, outside the lock.
    fd = found->second.fd;
    forks_.erase(found);
    return true;
  }
  long ForkCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<long>(forks_.size());
  }
  long IteratorCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<long>(iterators_.size());
  }

 private:
  std::mutex mutex_;
  std::map<FSIterator, std::unique_ptr<IteratorState>> iterators_;
  std::map<SInt16, OpenFork> forks_;
  SInt16 nextFork_ = 0;
};

OpenTables& Tables() {
  static OpenTables tables;
  return tables;
}

class ForkTrace {
 public:
  void Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    operations_.clear();
    recording_ = true;
  }
  std::vector<platform::ForkOperation> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the list also ends the recording; Start has to be called again for a new one.
    recording_ = false;
    return std::move(operations_);
  }
  void Record(platform::ForkOperation::Kind kind, SInt16 refNum, UInt16 mode, UInt64 requested, UInt64 actual,
              const void* bytes = nullptr) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!recording_) return;
    // Covers the bytes actually transferred and not the ones asked for, since the rest of the
    // buffer holds nothing of this operation.
    UInt32 checksum = bytes ? platform::ForkChecksum(bytes, static_cast<size_t>(actual)) : 0;
    operations_.push_back({kind, refNum, mode, requested, actual, checksum});
  }

 private:
  std::mutex mutex_;
  bool recording_ = false;
  std::vector<platform::ForkOperation> operations_;
};

ForkTrace& Trace() {
  static ForkTrace trace;
  return trace;
}

// The position a fork call names, from its mode and offset.
bool Position(const OpenFork& fork, UInt16 positionMode, SInt64 offset, SInt64& position) {
  // The two lowest bits select the base and the others are ignored. At the mark the offset is not
  // used at all.
  switch (positionMode & 3) {
    case fsAtMark: position = fork.mark; break;
    case fsFromStart: position = offset; break;
    case fsFromLEOF: {
      struct stat st;
      if (fstat(fork.fd, &st) != 0) return false;
      // Counted from the end: a fork of 500 bytes with offset -10 gives 490.
      position = st.st_size + offset;
      break;
    }
    // The remaining value is relative to the mark: mark 100 with offset -20 gives 80.
    default: position = fork.mark + offset; break;
  }
  // A position past the end is allowed, since writing there extends the fork. One before the start
  // is refused, and callers report posErr.
  return position >= 0;
}

bool ItemPath(const FSRef* ref, std::string& path, struct stat& st) {
  // lstat describes the item itself, so a symbolic link is seen as a link and not as what it leads
  // to.
  return RefPath(ref, path) && lstat(path.c_str(), &st) == 0;
}

}  // namespace

// ---- Names --------------------------------------------------------------------------

namespace platform {

void Utf8ToHFSUniStr255(const std::string& text, HFSUniStr255& name) {
  std::u16string units = Utf8ToUtf16(text);
  // The structure has room for 255 UTF-16 units; the rest of a longer name is dropped.
  name.length = static_cast<UInt16>(std::min<size_t>(units.size(), 255));
  std::copy(units.begin(), units.begin() + name.length, name.unicode);
}

std::string HFSUniStr255ToUtf8(const HFSUniStr255& name) {
  // The length comes from the caller, so it is limited to the array's size before the text is
  // read.
  return UniCharsToUtf8(name.unicode, std::min<UniCharCount>(name.length, 255));
}

std::string UniCharsToUtf8(const UniChar* text, UniCharCount length) {
  if (!text) return {};
  return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(text), length));
}

namespace {

bool ParseBytes(const std::string& value, UInt64& number) {
  // The largest 64-bit number has 20 digits, so anything longer cannot fit. number is left alone
  // unless the whole text is valid.
  if (value.empty() || value.size() > 20) return false;
  UInt64 result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    UInt64 digit = static_cast<UInt64>(c - '0');
    // Tests before multiplying whether the result would still fit; afterwards the overflow could
    // no longer be seen.
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  number = result;
  return true;
}

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

}  // namespace

VolumeDescription ParseVolumeDescription(const std::string& text) {
  VolumeDescription description;
  size_t start = 0;
  const size_t limit = std::min<size_t>(text.size(), 64 * 1024);
  while (start < limit) {
    size_t end = start;
    while (end < limit && text[end] != '\n' && text[end] != '\r') ++end;
    std::string line = Trimmed(text.substr(start, end - start));
    // Either line ending closes a line, so a carriage return and line feed pair yields an empty
    // line, which is skipped below.
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Spaces around the equals sign and the case of the key do not matter: " Total = 1000 " sets
    // total to 1000. When a key is repeated, the later valid line wins.
    std::string key = Lower(Trimmed(line.substr(0, equals)));
    std::string value = Trimmed(line.substr(equals + 1));
    UInt64 number = 0;
    if (key == "name" && !value.empty() && value.find('\0') == std::string::npos) {
      HFSUniStr255 cut;
      // The trip through the fixed-size structure cuts the name to what FSGetVolumeInfo can
      // return.
      Utf8ToHFSUniStr255(value, cut);
      description.name = HFSUniStr255ToUtf8(cut);
      description.hasName = true;
    } else if (key == "locked") {
      // A word other than these three leaves the lock as it was.
      std::string lower = Lower(value);
      if (lower == "no") description.locked = 0;
      else if (lower == "software") description.locked = 1;
      else if (lower == "hardware") description.locked = 2;
    } else if (key == "server") {
      // "no" means a local volume, and an empty server text is exactly what IsNetwork tests for.
      description.server = Lower(value) == "no" ? std::string() : value;
    } else if (key == "total" && ParseBytes(value, number)) {
      description.hasTotal = true;
      description.totalBytes = number;
    } else if (key == "free" && ParseBytes(value, number)) {
      description.hasFree = true;
      description.freeBytes = number;
    } else if (key == "speed" && ParseBytes(value, number)) {
      description.speed = number;
    }
  }
  return description;
}

UInt32 ForkChecksum(const void* bytes, size_t count) {
  // This is the 32-bit FNV-1a hash: a byte is mixed in first and the multiplication follows, with
  // overflow wrapping as usual for unsigned numbers. It detects differences and has no
  // cryptographic strength.
  UInt32 hash = 2166136261u;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) hash = (hash ^ p[i]) * 16777619u;
  return hash;
}

void StartForkTrace() { Trace().Start(); }

std::vector<ForkOperation> TakeForkTrace() { return Trace().Take(); }

long OpenForkCount() { return Tables().ForkCount(); }

long OpenIteratorCount() { return Tables().IteratorCount(); }

}  // namespace platform

// ---- Volumes ---------------------------------------------------------------------------

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap, FSVolumeInfo* info, HFSUniStr255* volumeName, FSRef* rootDirectory) {
  Volume found;
  // An invalid volume number means that the index selects the volume, which is how callers
  // enumerate them; otherwise the index is ignored.
  bool ok = volume == kFSInvalidVolumeRefNum ? VolumeByIndex(volumeIndex, found) : VolumeByRefNum(volume, found);
  if (!ok) return nsvErr;
  if (actualVolume) *actualVolume = found.refNum;
  if (info) {
    std::memset(info, 0, sizeof *info);
    info->totalBytes = found.totalBytes;
    info->freeBytes = found.freeBytes;
    info->blockSize = 4096;
    // Sizes are expressed in 4096-byte blocks, so 1 GiB is 262144. The count is held at the 32-bit
    // maximum, which volumes of 16 TiB and more would exceed.
    info->totalBlocks = static_cast<UInt32>(std::min<UInt64>(found.totalBytes / 4096, UINT32_MAX));
    info->freeBlocks = static_cast<UInt32>(std::min<UInt64>(found.freeBytes / 4096, UINT32_MAX));
    info->flags = VolumeFlags(found);
    info->signature = 0x482B;
  }
  if (volumeName) platform::Utf8ToHFSUniStr255(found.name, *volumeName);
  if (rootDirectory) MakeRef(found.root, rootDirectory);
  return noErr;
}

OSErr PBHGetVolParmsSync(HParmBlkPtr paramBlock) {
  if (!paramBlock || !paramBlock->ioParam.ioBuffer || paramBlock->ioParam.ioReqCount < 0) return paramErr;
  Volume found;
  if (!VolumeByRefNum(paramBlock->ioParam.ioVRefNum, found)) {
    paramBlock->ioParam.ioResult = nsvErr;
    return nsvErr;
  }
  GetVolParmsInfoBuffer parms{};
  parms.vMVersion = 2;
  parms.vMAttrib = IsNetwork(found) ? 0 : (1 << bSupportsAsyncRequests);
  // Any number that is not 0 stands for the server's address.
  parms.vMServerAdr = IsNetwork(found) ? static_cast<SInt32>(std::hash<std::string>()(found.description.server) | 1) : 0;
  // Faster volumes get a lower grade: a speed of 1000 becomes -1000, and an unknown speed of 0
  // stays 0. The limit keeps the negation within 32 bits.
  parms.vMVolumeGrade = -static_cast<SInt32>(std::min<UInt64>(found.description.speed, INT32_MAX));
  // Copies no more than the caller has room for, so a caller with a shorter structure gets the
  // leading fields and learns the length from ioActCount.
  size_t count = std::min<size_t>(static_cast<size_t>(paramBlock->ioParam.ioReqCount), sizeof parms);
  std::memcpy(paramBlock->ioParam.ioBuffer, &parms, count);
  paramBlock->ioParam.ioActCount = static_cast<SInt32>(count);
  paramBlock->ioParam.ioResult = noErr;
  return noErr;
}

OSErr PBHGetVInfoSync(HParmBlkPtr paramBlock) {
  if (!paramBlock) return paramErr;
  HVolumeParam& p = paramBlock->volumeParam;
  Volume found;
  // A positive index counts through the volumes, zero uses the reference number, and a negative
  // index is refused with nsvErr.
  bool ok = p.ioVolIndex > 0 ? VolumeByIndex(static_cast<ItemCount>(p.ioVolIndex), found)
            : p.ioVolIndex == 0 ? VolumeByRefNum(p.ioVRefNum, found)
                                : false;
  if (!ok) {
    p.ioResult = nsvErr;
    return nsvErr;
  }
  p.ioVRefNum = found.refNum;
  p.ioVAtrb = VolumeFlags(found);
  p.ioVAlBlkSiz = 4096;
  p.ioVNmAlBlks = static_cast<UInt32>(std::min<UInt64>(found.totalBytes / 4096, UINT32_MAX));
  p.ioVFrBlk = static_cast<UInt32>(std::min<UInt64>(found.freeBytes / 4096, UINT32_MAX));
  if (p.ioNamePtr) {
    // Written as a Pascal string with a length byte and at most 27 bytes of name, so the caller's
    // buffer must hold 28.
    size_t length = std::min<size_t>(found.name.size(), 27);
    p.ioNamePtr[0] = static_cast<unsigned char>(length);
    std::memcpy(p.ioNamePtr + 1, found.name.data(), length);
  }
  p.ioResult = noErr;
  return noErr;
}

// ---- References ----------------------------------------------------------------------------

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (!path || !ref) return paramErr;
  std::string text(reinterpret_cast<const char*>(path));
  if (text.empty()) return fnfErr;
  std::string current;
  // Relative paths start from the working directory, absolute ones from the root.
  if (text[0] == '/') {
    current = "/";
  } else {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return ioErr;
    current = cwd;
  }
  size_t start = 0;
  // The components are looked up one at a time because each of them may be spelled in a different
  // case from the disk. The loop ends when start has moved beyond the text.
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string component = text.substr(start, end - start);
    start = end + 1;
    // Doubled and trailing slashes produce empty components, which change nothing.
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      current = Parent(current);
      continue;
    }
    struct stat st;
    // Reported separately from a missing item: dirNFErr says that the way there is not a folder.
    // stat follows links, so a link to a folder may be walked through.
    if (stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
    std::string found;
    if (!FindInFolder(current, component, found)) return fnfErr;
    current = Join(current, found);
  }
  // Resolving links gives an item reached by different routes the same path and therefore the same
  // number in the registry.
  std::string canonical = Canonical(current);
  if (canonical.empty()) return fnfErr;
  struct stat st;
  if (stat(canonical.c_str(), &st) != 0) return fnfErr;
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  MakeRef(canonical, ref);
  return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  std::string text;
  if (!path || maxPathSize == 0) return paramErr;
  if (!RefPath(ref, text)) return errFSBadFSRef;
  // The ending zero byte needs room as well: "/tmp" takes 5 bytes. A path that does not fit is
  // refused whole and not cut.
  if (text.size() + 1 > maxPathSize) return errFSNameTooLong;
  std::memcpy(path, text.c_str(), text.size() + 1);
  return noErr;
}

OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
  std::string a, b;
  if (!RefPath(ref1, a) || !RefPath(ref2, b)) return errFSBadFSRef;
  if (a == b) return noErr;
  // The same item reached by two spellings (links, mounts) is one item.
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
    return noErr;
  return errFSRefsDifferent;
}

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
  std::string parent;
  struct stat st;
  if (!ItemPath(parentRef, parent, st)) return errFSBadFSRef;
  if (!S_ISDIR(st.st_mode)) return dirNFErr;
  if (!name && nameLength) return paramErr;
  std::string wanted = platform::UniCharsToUtf8(name, nameLength);
  // An impossible name is simply not found when looking something up, while PrepareCreation calls
  // it a bad name.
  if (!ValidName(wanted)) return fnfErr;
  std::string found;
  if (!FindInFolder(parent, wanted, found)) return fnfErr;
  // The path takes the spelling found on disk, so asking in different cases leads to the same
  // reference.
  MakeRef(Join(parent, found), newRef);
  return noErr;
}

// ---- Catalog information --------------------------------------------------------------------

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
  std::string path;
  struct stat st;
  // Two errors are kept apart: a reference this layer did not make, and a good one whose item has
  // since disappeared.
  if (!RefPath(ref, path)) return errFSBadFSRef;
  if (lstat(path.c_str(), &st) != 0) return fnfErr;
  if (catalogInfo) FillCatalogInfo(path, st, whichInfo, catalogInfo);
  // NameOf, FillSpec and MakeRef do nothing for a null output, so callers pass just what they want
  // to know.
  NameOf(path, outName);
  FillSpec(path, fsSpec);
  if (parentRef) {
    // A volume's root has no parent to refer to. The zeroed reference lacks the mark, so RefPath
    // rejects it if it is used.
    if (path == RootOfPath(path))
      std::memset(parentRef, 0, sizeof *parentRef);
    else
      MakeRef(Parent(path), parentRef);
  }
  return noErr;
}

OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo) {
  std::string path;
  struct stat st;
  if (!ItemPath(ref, path, st)) return errFSBadFSRef;
  if (!catalogInfo) return paramErr;
  // Bits that cannot be set are dropped silently. The mode is applied exactly as given, even if it
  // takes the owner's right to write.
  return ApplyCatalogInfo(path, whichInfo & kFSCatInfoSettableInfo, catalogInfo, false);
}

namespace {

// The checks both creations share: the parent, the name, the volume, and
// no item of that name in any letter case.
OSErr PrepareCreation(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, std::string& path) {
  std::string parent;
  struct stat st;
  if (!ItemPath(parentRef, parent, st)) return errFSBadFSRef;
  if (!S_ISDIR(st.st_mode)) return dirNFErr;
  if (!name || nameLength == 0 || nameLength > 255) return bdNamErr;
  std::string wanted = platform::UniCharsToUtf8(name, nameLength);
  if (!ValidName(wanted)) return bdNamErr;
  // Checked before the name is looked for, so a locked volume is reported even when the name is
  // taken.
  OSErr err = WritableVolumeOf(parent);
  if (err != noErr) return err;
  std::string existing;
  // The search ignores case, so "README" is refused next to an existing "Readme" although the disk
  // could hold both.
  if (FindInFolder(parent, wanted, existing)) return dupFNErr;
  path = Join(parent, wanted);
  return noErr;
}

}  // namespace

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec) {
  std::string path;
  OSErr err = PrepareCreation(parentRef, nameLength, name, path);
  if (err != noErr) return err;
  // O_EXCL makes the creation fail if the name has appeared since PrepareCreation looked, instead
  // of opening someone else's file.
  int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoToOSErr(errno);
  close(fd);
  RemoveSidecar(path);  // what a deleted item of that name left
  if (catalogInfo && whichInfo) {
    // Passes true for keepWritable, since the caller usually opens the new file next to write its
    // contents.
    err = ApplyCatalogInfo(path, whichInfo & kFSCatInfoSettableInfo, catalogInfo, true);
    if (err != noErr) {
      // Creation succeeds completely or leaves nothing: the file goes, and so does what was
      // already stored in its sidecar.
      unlink(path.c_str());
      RemoveSidecar(path);
      return err;
    }
  }
  MakeRef(path, newRef);
  FillSpec(path, newSpec);
  return noErr;
}

OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                               FSSpec* newSpec, UInt32* newDirID) {
  std::string path;
  OSErr err = PrepareCreation(parentRef, nameLength, name, path);
  if (err != noErr) return err;
  if (mkdir(path.c_str(), 0755) != 0) return ErrnoToOSErr(errno);
  RemoveSidecar(path);
  if (catalogInfo && whichInfo) {
    // Works on a copy because the caller's information is const and the permissions are changed
    // below.
    FSCatalogInfo info = *catalogInfo;
    FSPermissionInfo permissions;
    std::memcpy(&permissions, info.permissions, sizeof permissions);
    // Besides reading and writing, a folder needs the execute bit before items can be created in
    // it. A mode of 0 stays 0, so that it is still not applied.
    if (permissions.mode != 0) permissions.mode |= S_IRWXU;  // the copy still has to fill it
    std::memcpy(info.permissions, &permissions, sizeof permissions);
    err = ApplyCatalogInfo(path, whichInfo & kFSCatInfoSettableInfo, &info, true);
    if (err != noErr) {
      // The folder is new and empty, so rmdir is enough to take it back.
      rmdir(path.c_str());
      RemoveSidecar(path);
      return err;
    }
  }
  MakeRef(path, newRef);
  FillSpec(path, newSpec);
  if (newDirID) *newDirID = NodeIDOf(path, RootOfPath(path));
  return noErr;
}

OSErr FSDeleteObject(const FSRef* ref) {
  std::string path;
  struct stat st;
  if (!ItemPath(ref, path, st)) return errFSBadFSRef;
  // Deleting a volume's root is refused before anything on the disk is touched.
  if (path == RootOfPath(path)) return permErr;
  OSErr err = WritableVolumeOf(path);
  if (err != noErr) return err;
  if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> names;
    if (!ListFolder(path, names)) return ErrnoToOSErr(errno);
    // Only empty folders can be deleted, and visible items are what counts. This test must come
    // before the hidden contents are removed below.
    if (!names.empty()) return fBsyErr;
    // What is left is hidden: the items' sidecar folder and a description.
    RemoveTree(Join(path, platform::kSidecarFolder));
    unlink(Join(path, platform::kVolumeDescriptionFile).c_str());
    if (rmdir(path.c_str()) != 0) return ErrnoToOSErr(errno);
  } else if (unlink(path.c_str()) != 0) {
    return ErrnoToOSErr(errno);
  }
  // The record and the named forks belong to the item; left behind, they would attach themselves
  // to a later item of the same name.
  RemoveSidecar(path);
  return noErr;
}

// ---- Iteration ---------------------------------------------------------------------------------

OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator) {
  if (!iterator) return paramErr;
  *iterator = nullptr;
  if (iteratorFlags != kFSIterateFlat) return paramErr;
  std::string path;
  struct stat st;
  if (!ItemPath(container, path, st)) return errFSBadFSRef;
  if (!S_ISDIR(st.st_mode)) return errFSNotAFolder;
  auto state = std::make_unique<IteratorState>();
  state->folder = path;
  // The whole listing is taken here, so later changes to the folder cannot make the iterator skip
  // or repeat names.
  if (!ListFolder(path, state->names)) return ErrnoToOSErr(errno);
  *iterator = Tables().AddIterator(std::move(state));
  return noErr;
}

OSErr FSCloseIterator(FSIterator iterator) {
  if (!Tables().RemoveIterator(iterator)) return errFSIteratorNotFound;
  return noErr;
}

OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfos,
                           FSRef* refs, FSSpec* specs, HFSUniStr255* names) {
  if (actualObjects) *actualObjects = 0;
  if (containerChanged) *containerChanged = false;
  IteratorState* state = Tables().Iterator(iterator);
  if (!state) return errFSIteratorNotFound;
  if (maximumObjects == 0) return errFSBadItemCount;
  ItemCount count = 0;
  // count advances only for items that still exist, so the output arrays have no holes even when
  // some names are skipped.
  while (count < maximumObjects && state->next < state->names.size()) {
    std::string path = Join(state->folder, state->names[state->next++]);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (containerChanged) *containerChanged = true;  // gone since the listing
      continue;
    }
    if (catalogInfos) FillCatalogInfo(path, st, whichInfo, &catalogInfos[count]);
    if (refs) MakeRef(path, &refs[count]);
    if (specs) FillSpec(path, &specs[count]);
    if (names) NameOf(path, &names[count]);
    ++count;
  }
  if (actualObjects) *actualObjects = count;
  // The end can be reported together with items, so callers must use actualObjects before looking
  // at the error. Five items fetched three at a time give 3 with noErr and then 2 with
  // errFSNoMoreItems.
  if (state->next >= state->names.size()) return errFSNoMoreItems;
  return noErr;
}

// ---- Forks ------------------------------------------------------------------------------------------

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (!dataForkName) return paramErr;
  // The data fork is the one with the empty name, which is why a name length of 0 selects it in
  // the fork calls.
  dataForkName->length = 0;
  return noErr;
}

OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName) {
  if (!resourceForkName) return paramErr;
  platform::Utf8ToHFSUniStr255("RESOURCE_FORK", *resourceForkName);
  return noErr;
}

OSErr FSIterateForks(const FSRef* ref, CatPositionRec* forkIterator, HFSUniStr255* forkName, SInt64* forkSize,
                     UInt64* forkPhysicalSize) {
  if (!forkIterator) return paramErr;
  std::string path;
  struct stat st;
  if (!ItemPath(ref, path, st)) return errFSBadFSRef;
  std::vector<std::string> forks;
  bool file = !S_ISDIR(st.st_mode);
  // A file's data fork comes first, even when it is empty. A folder has no data fork and lists its
  // named forks alone.
  if (file) forks.push_back(std::string());
  for (std::string& name : NamedForks(path)) forks.push_back(std::move(name));
  // The initialize field serves as the position in the list. Callers set it to 0 for the first
  // call and leave it alone afterwards; the list is built anew each time.
  if (forkIterator->initialize < 0 || static_cast<size_t>(forkIterator->initialize) >= forks.size())
    return errFSNoMoreItems;
  const std::string& name = forks[static_cast<size_t>(forkIterator->initialize)];
  ++forkIterator->initialize;
  UInt64 size = name.empty() ? static_cast<UInt64>(st.st_size) : SizeOfFile(NamedForkPath(path, name));
  if (forkName) platform::Utf8ToHFSUniStr255(name, *forkName);
  if (forkSize) *forkSize = static_cast<SInt64>(size);
  if (forkPhysicalSize) *forkPhysicalSize = (size + 511) / 512 * 512;
  return noErr;
}

// As on the original, an empty fork counts as not there: creating it again
// succeeds, and a file's empty data fork can be created.
OSErr FSCreateFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName) {
  std::string path;
  struct stat st;
  if (!ItemPath(ref, path, st)) return errFSBadFSRef;
  // The data fork is the file itself, so there is nothing to create; the answer just depends on
  // whether it holds any bytes.
  if (forkNameLength == 0) {
    if (S_ISDIR(st.st_mode)) return errFSBadForkName;
    if (st.st_size > 0) return errFSForkExists;
    return noErr;
  }
  if (!forkName || forkNameLength > 255 || IsRootPath(path)) return errFSBadForkName;
  OSErr err = WritableVolumeOf(path);
  if (err != noErr) return err;
  err = MakeFolders(SidecarOf(path));
  if (err != noErr) return err;
  std::string forkPath = NamedForkPath(path, platform::UniCharsToUtf8(forkName, forkNameLength));
  // Opened without O_EXCL and O_TRUNC, so an existing fork is opened with its contents intact and
  // its size can be examined below.
  int fd = open(forkPath.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoToOSErr(errno);
  struct stat forkStat;
  bool filled = fstat(fd, &forkStat) == 0 && forkStat.st_size > 0;
  close(fd);
  if (filled) return errFSForkExists;
  return noErr;
}

OSErr FSDeleteFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName) {
  std::string path;
  struct stat st;
  if (!ItemPath(ref, path, st)) return errFSBadFSRef;
  // The data fork cannot be deleted by itself, as it goes with its file.
  if (forkNameLength == 0 || !forkName) return errFSBadForkName;
  std::string forkPath = NamedForkPath(path, platform::UniCharsToUtf8(forkName, forkNameLength));
  // A missing file in the sidecar means that the item has no such fork, which has an error of its
  // own.
  if (unlink(forkPath.c_str()) != 0) return errno == ENOENT ? static_cast<OSErr>(errFSForkNotFound) : ErrnoToOSErr(errno);
  return noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 SInt16* forkRefNum) {
  if (!forkRefNum) return paramErr;
  *forkRefNum = 0;
  std::string path;
  struct stat st;
  if (!ItemPath(ref, path, st)) return errFSBadFSRef;
  std::string forkPath;
  if (forkNameLength == 0) {
    if (S_ISDIR(st.st_mode)) return errFSBadForkName;
    forkPath = path;
  } else {
    if (!forkName || forkNameLength > 255) return errFSBadForkName;
    forkPath = NamedForkPath(path, platform::UniCharsToUtf8(forkName, forkNameLength));
    // Named forks must have been created first; testing here gives the fork error instead of the
    // general file-not-found one.
    if (access(forkPath.c_str(), F_OK) != 0) return errFSForkNotFound;
  }
  bool write = (permissions & fsWrPerm) != 0;
  if (write) {
    // The volume's lock may exist only in its description, which the system's open knows nothing
    // about.
    OSErr err = WritableVolumeOf(path);
    if (err != noErr) return err;
  }
  // Without write permission the fork is opened for reading, even if the read bit is missing too.
  int flags = (permissions & fsRdPerm) && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  // Only a regular file has forks to read or write: a fifo, a device or a
  // socket (or a link to one) is refused without waiting on it.
  int fd = open(forkPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ErrnoToOSErr(errno);
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return permErr;
  }
  int status = fcntl(fd, F_GETFL);
  // O_NONBLOCK was wanted just for the opening; it is cleared again so that later transfers behave
  // normally.
  if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  SInt16 refNum = Tables().AddFork(fd);
  if (refNum == 0) {
    // Without a number in the table nobody could close the descriptor later, so it is closed here.
    close(fd);
    return tmfoErr;
  }
  *forkRefNum = refNum;
  return noErr;
}

OSErr FSReadFork(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount) {
  if (actualCount) *actualCount = 0;
  if (!buffer && requestCount) return paramErr;
  ByteCount done = 0;
  OSErr err = Tables().WithFork(forkRefNum, [&](OpenFork& fork) -> OSErr {
    SInt64 position;
    if (!Position(fork, positionMode, positionOffset, position)) return posErr;
    // A single pread may return less than was asked for, so the loop goes on until the request is
    // met or the end is reached.
    while (done < requestCount) {
      ssize_t got = pread(fork.fd, static_cast<char*>(buffer) + done, requestCount - done,
                          static_cast<off_t>(position + static_cast<SInt64>(done)));
      if (got < 0) {
        if (errno == EINTR) continue;
        return ErrnoToOSErr(errno);
      }
      if (got == 0) break;
      done += static_cast<ByteCount>(got);
    }
    // The mark ends up behind the last byte read, also at the end of the fork. Reading 8 bytes at
    // 6 from a fork of 10 delivers 4, leaves the mark at 10 and returns eofErr. After a failed
    // transfer the mark stays where it was.
    fork.mark = position + static_cast<SInt64>(done);
    if (done < requestCount) return eofErr;
    return noErr;
  });
  if (actualCount) *actualCount = done;
  // Recorded after the table's lock has been released, and for failed calls too, with the count
  // that was reached.
  Trace().Record(platform::ForkOperation::Read, forkRefNum, positionMode, requestCount, done, buffer);
  return err;
}

OSErr FSWriteFork(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount) {
  if (actualCount) *actualCount = 0;
  if (!buffer && requestCount) return paramErr;
  ByteCount done = 0;
  OSErr err = Tables().WithFork(forkRefNum, [&](OpenFork& fork) -> OSErr {
    SInt64 position;
    if (!Position(fork, positionMode, positionOffset, position)) return posErr;
    while (done < requestCount) {
      ssize_t put = pwrite(fork.fd, static_cast<const char*>(buffer) + done, requestCount - done,
                           static_cast<off_t>(position + static_cast<SInt64>(done)));
      if (put < 0) {
        if (errno == EINTR) continue;
        // Writing through a descriptor opened for reading fails with EBADF. The number was just
        // found in the table, so that means missing write permission here.
        return errno == EBADF ? static_cast<OSErr>(wrPermErr) : ErrnoToOSErr(errno);
      }
      done += static_cast<ByteCount>(put);
    }
    // Moves past the written bytes once the whole request is done; an error on the way returns
    // earlier and keeps the old mark.
    fork.mark = position + static_cast<SInt64>(done);
    return noErr;
  });
  if (actualCount) *actualCount = done;
  Trace().Record(platform::ForkOperation::Write, forkRefNum, positionMode, requestCount, done, buffer);
  return err;
}

OSErr FSAllocateFork(SInt16 forkRefNum, FSAllocationFlags, UInt16 positionMode, SInt64 positionOffset,
                     UInt64 requestCount, UInt64* actualCount) {
  if (actualCount) *actualCount = 0;
  OSErr err = Tables().WithFork(forkRefNum, [&](OpenFork& fork) -> OSErr {
    SInt64 position;
    if (!Position(fork, positionMode, positionOffset, position)) return posErr;
    if (requestCount == 0) return noErr;
    // Room only: the fork keeps its size. A file system that cannot
    // reserve room still takes the bytes when they are written.
    if (fallocate(fork.fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(position), static_cast<off_t>(requestCount)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
      return errno == EBADF ? static_cast<OSErr>(wrPermErr) : ErrnoToOSErr(errno);
    return noErr;
  });
  // Reports the full request even when the file system cannot reserve room, as the later writes
  // are what counts. The mark is not moved.
  if (err == noErr && actualCount) *actualCount = requestCount;
  Trace().Record(platform::ForkOperation::Allocate, forkRefNum, positionMode, requestCount,
                 err == noErr ? requestCount : 0);
  return err;
}

OSErr FSSetForkSize(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  SInt64 size = 0;
  OSErr err = Tables().WithFork(forkRefNum, [&](OpenFork& fork) -> OSErr {
    if (!Position(fork, positionMode, positionOffset, size)) return posErr;
    // Works in both directions: a shorter size cuts the fork, a longer one extends it with zero
    // bytes.
    if (ftruncate(fork.fd, static_cast<off_t>(size)) != 0)
      return errno == EINVAL || errno == EBADF ? static_cast<OSErr>(wrPermErr) : ErrnoToOSErr(errno);
    // A mark beyond the new end is pulled back to it, so that the next write at the mark does not
    // leave a gap.
    if (fork.mark > size) fork.mark = size;
    return noErr;
  });
  Trace().Record(platform::ForkOperation::SetSize, forkRefNum, positionMode, static_cast<UInt64>(size),
                 static_cast<UInt64>(size));
  return err;
}

OSErr FSGetForkSize(SInt16 forkRefNum, SInt64* forkSize) {
  if (!forkSize) return paramErr;
  return Tables().WithFork(forkRefNum, [&](OpenFork& fork) -> OSErr {
    struct stat st;
    if (fstat(fork.fd, &st) != 0) return ErrnoToOSErr(errno);
    *forkSize = st.st_size;
    return noErr;
  });
}

OSErr FSCloseFork(SInt16 forkRefNum) {
  int fd;
  // The number is given up before the descriptor is closed, so it is invalid afterwards even if
  // closing reports an error, and a second close returns rfNumErr.
  if (!Tables().RemoveFork(forkRefNum, fd)) return rfNumErr;
  if (close(fd) != 0) return ioErr;
  return noErr;
}
