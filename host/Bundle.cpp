/*
 * Finds plug-in bundles in a folder, reads each property list into a BundleInfo and loads the
 * chosen executable to get its entry point. A lookup by effect name scans the whole folder, and
 * the record it returns is what the loader needs. Errors are thrown as HostError, but the folder
 * scan catches them per bundle, so one broken bundle does not hide the others. Loaded entry points
 * are kept in a table shared by all callers under a mutex.
 */
#include "Bundle.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "HostError.h"
#include "ParamValue.h"
#include "SharedObject.h"
#include "platform/CoreFoundation.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace host {
namespace {

// A bundle's property list is a few hundred bytes.
constexpr size_t kMaxPlistBytes = 1 << 20;

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Symbolic links are resolved too. A path that cannot be resolved comes back unchanged, so the
// result may still be relative.
std::string Absolute(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so one byte is held back for it.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  buffer[length] = 0;
  std::string path(buffer);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// One pass, never rescanning what it wrote: "&amp;lt;" becomes "&lt;", not "<". An ampersand that
// starts none of the five entities is copied as it stands.
std::string Unescape(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& entity : kEntities) {
        size_t length = std::strlen(entity.first);
        if (text.compare(i, length, entity.first) == 0) {
          out += entity.second;
          i += length;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A name that stays inside the folder it is looked up in.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

// A plain text search for the first matching key, not an XML parse. An absent key, a value that is
// not a string and an unclosed string all give "", which callers treat as not set.
std::string PlistString(const std::string& plist, const std::string& key) {
  std::string tag = "<key>" + key + "</key>";
  size_t at = plist.find(tag);
  if (at == std::string::npos) return "";
  at += tag.size();
  while (at < plist.size() && std::strchr(" \t\r\n", plist[at])) ++at;
  static const std::string kOpen = "<string>", kClose = "</string>";
  if (plist.compare(at, kOpen.size(), kOpen) != 0) return "";
  at += kOpen.size();
  size_t end = plist.find(kClose, at);
  if (end == std::string::npos) return "";
  // Unescaping comes after the closing tag is found, so an escaped tag inside the value cannot end
  // it early.
  return Trim(Unescape(plist.substr(at, end - at)));
}

std::string ResolvePluginsFolder(const std::string& given) {
  std::string folder = given;
  if (folder.empty()) folder = GetSetting(platform::kPluginsFolder);
  if (folder.empty()) {
    // The build's bin/ and plugins/, or an installed bin/ and lib/quorelite/plugins/.
    folder = ProgramFolder() + "/../plugins";
    std::string installed = ProgramFolder() + "/../lib/quorelite/plugins";
    // The installed folder is taken only when the first is absent; if neither exists, the error
    // names the first.
    if (!IsDirectory(folder) && IsDirectory(installed)) folder = installed;
  }
  if (!IsDirectory(folder)) throw HostError("plug-ins folder not found: " + folder);
  return Absolute(folder);
}

BundleInfo ReadBundle(const std::string& bundleFolder) {
  std::string plistPath = bundleFolder + "/Contents/Info.plist";
  std::string plist, error;
  if (!platform::ReadRegularFile(plistPath, kMaxPlistBytes, plist, error)) {
    // Reads the errno left by the failed read, so no other call may come between them.
    if (errno == ENOENT) throw HostError(bundleFolder + ": no Contents/Info.plist");
    throw HostError(bundleFolder + ": cannot read Contents/Info.plist (" + error + ")");
  }
  BundleInfo bundle = ParseBundlePlist(bundleFolder, plist);
  if (!IsFile(bundle.executable))
    throw HostError(bundleFolder + ": missing Contents/Linux/" +
                    bundle.executable.substr(bundle.executable.rfind('/') + 1));
  return bundle;
}

BundleInfo ParseBundlePlist(const std::string& bundleFolder, const std::string& plist) {
  BundleInfo bundle;
  bundle.folder = Absolute(bundleFolder);
  bundle.identifier = PlistString(plist, "CFBundleIdentifier");
  bundle.version = PlistString(plist, "CFBundleShortVersionString");
  bundle.name = PlistString(plist, "CFBundleName");
  if (bundle.name.empty()) {
    std::string base = bundle.folder.substr(bundle.folder.rfind('/') + 1);
    // With no CFBundleName, "/p/Glow.plugin" gives "Glow". The last seven characters are cut
    // without a check that they are the suffix.
    bundle.name = base.substr(0, base.size() - std::strlen(".plugin"));
  }
  std::string executable = PlistString(plist, "CFBundleExecutable");
  if (bundle.identifier.empty()) throw HostError(bundleFolder + ": Info.plist has no CFBundleIdentifier");
  if (!IsPlainFileName(executable)) throw HostError(bundleFolder + ": Info.plist names no usable CFBundleExecutable");
  bundle.executable = bundle.folder + "/Contents/Linux/" + executable;
  bundle.presetList = PlistString(plist, "QuorelitePresetList");
  if (!bundle.presetList.empty()) {
    // Any ".." is refused, even inside a longer name such as "a..b".
    if (bundle.presetList[0] == '/' || bundle.presetList.find("..") != std::string::npos)
      throw HostError(bundleFolder + ": QuorelitePresetList must name a file beside the bundle");
    // Once a preset list is named, the browsers are required: an absent key arrives as "", which
    // the parser rejects.
    bundle.presetBrowsers = ParsePresetBrowsers(PlistString(plist, "QuorelitePresetBrowsers"));
  }
  return bundle;
}

// Keeps the trailing slash: "/p/Glow.plugin" gives "/p/", ready for a file name to be appended.
std::string BundleInfo::PluginsFolder() const { return folder.substr(0, folder.rfind('/') + 1); }

// "3 Lens Flares|5 Glow" gives {3, "Lens Flares"} and {5, "Glow"}: the first blank ends the index
// and the section may hold more. An empty item, as after a trailing bar, fails the whole text.
std::vector<BundleInfo::Browser> ParsePresetBrowsers(const std::string& text) {
  std::vector<BundleInfo::Browser> browsers;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    std::string item = Trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    size_t blank = item.find(' ');
    long long index = 0;
    std::string section = blank == std::string::npos ? "" : Trim(item.substr(blank + 1));
    if (blank == std::string::npos || !ParseInteger(item.substr(0, blank), index) || index < 1 ||
        index >= PF_MAX_EFFECT_PARAMS || section.empty())
      throw HostError("bad QuorelitePresetBrowsers \"" + text + "\": give INDEX SECTION|INDEX SECTION...");
    browsers.push_back({static_cast<int>(index), section});
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return browsers;
}

// A folder that cannot be opened gives an empty result, not an error.
std::vector<BundleInfo> FindBundles(const std::string& folder, std::vector<std::string>* skipped) {
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      const std::string suffix = ".plugin";
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          IsDirectory(folder + "/" + name))
        names.push_back(name);
    }
    closedir(directory);
  }
  // readdir promises no order; sorting makes the result repeatable and decides which bundle wins
  // when two share a name.
  std::sort(names.begin(), names.end());
  std::vector<BundleInfo> bundles;
  for (const std::string& name : names) {
    try {
      bundles.push_back(ReadBundle(folder + "/" + name));
    } catch (const HostError& error) {
      if (skipped) skipped->push_back(error.what());
    }
  }
  return bundles;
}

// Broken bundles are dropped without a message here, so asking for one reports that no such effect
// exists.
BundleInfo FindEffect(const std::string& folder, const std::string& name) {
  for (const BundleInfo& bundle : FindBundles(folder))
    if (EqualsIgnoringCase(bundle.name, name)) return bundle;
  throw HostError("no effect named \"" + name + "\" in " + folder + " (see quorelite list)");
}

PF_EntryPointFunc LoadBundle(const BundleInfo& bundle) {
  static std::mutex mutex;
  static std::map<std::string, PF_EntryPointFunc> loaded;
  // Held through the whole load, so two threads asking for the same executable cannot both load
  // it. Failures are not stored, and a later call tries again.
  std::lock_guard<std::mutex> lock(mutex);
  auto found = loaded.find(bundle.executable);
  if (found != loaded.end()) return found->second;

  // The loader trusts what it maps: a damaged object is reported here.
  std::string reason;
  // The probe runs only if the file check passed; whichever fails supplies the reason.
  if (!CheckSharedObject(bundle.executable, reason) || !ProbeLoad(bundle.executable, reason))
    throw HostError(bundle.name + ": cannot load " + bundle.executable + ": " + reason, kExitFailure);
  void* library = dlopen(bundle.executable.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    throw HostError(bundle.name + ": cannot load " + bundle.executable + ": " + (reason ? reason : "unknown error"),
                    kExitFailure);
  }
  auto entry = reinterpret_cast<PF_EntryPointFunc>(dlsym(library, "EntryPointFunc"));
  if (!entry) {
    dlclose(library);
    throw HostError(bundle.name + ": " + bundle.executable + " exports no EntryPointFunc", kExitFailure);
  }
  platform::RegisterBundle(bundle.identifier.c_str(), bundle.folder.c_str());
  // The library handle is not closed on this path, so the stored pointer stays valid for later
  // calls.
  loaded[bundle.executable] = entry;
  return entry;
}

}  // namespace host
