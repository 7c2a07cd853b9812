#include "BundlePaths.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "LowMemory.h"
#include "MessageBox.h"
#include "PluginDescriptor.h"
#include "Utils.h"
#include "platform/Settings.h"

char _COMIDENTIFY[256];
char FullPath[kPathSize];
char BMPPaths[kPathSize];
char PluginPath[kPathSize];
char PlugDefDir[kPathSize];
char PresetDir[kPathSize];
char PresetFile[kPathSize];
char HelpPath[kPathSize];
CFBundleRef widgetBundle = nullptr;

namespace {

// Every copy into a path global is cut to the global's size.
template <size_t N>
void Join(char (&into)[N], const char* first, const char* second) {
  std::snprintf(into, N, "%s%s", first ? first : "", second ? second : "");
}

}  // namespace

void BuildIdentifier() {
  std::snprintf(_COMIDENTIFY, sizeof _COMIDENTIFY, "%s.Glimmerforge.%s", GetSetting(platform::kBundleDomain),
                _Plugin.name);
}

void GetPaths() {
  _Logf("GetPaths begin");
  BuildIdentifier();
  CFStringRef identifier = CFStringCreateWithCString(kCFAllocatorDefault, _COMIDENTIFY, CFStringGetSystemEncoding());
  widgetBundle = CFBundleGetBundleWithIdentifier(identifier);
  CFRelease(identifier);
  if (!widgetBundle) {
    DebugAlert("CFBundleGetBundleWithIdentifier=NULL");
    return;
  }
  CFURLRef url = CFBundleCopyBundleURL(widgetBundle);
  if (!url) {
    DebugAlert("CFBundleCopyBundleURL = NULL");
    return;
  }
  _Logf("After CFBundleCopyBundleURL");
  Boolean converted =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<unsigned char*>(FullPath), kPathSize);
  _Logf("After CFURLGetFileSystemRepresentation");
  if (!converted) DebugAlert("Error convert bundle to FS Path!");
  CFRelease(url);
  _Logf("After CFRelease(BundleURL)");

  Join(BMPPaths, FullPath, "/Contents/Resources/");
  // The folder is cut at the bundle's own last slash, whatever the bundle
  // is named: a bundle renamed or copied beside another keeps its presets.
  size_t end = std::strlen(FullPath);
  while (end > 0 && FullPath[end - 1] == '/') --end;
  while (end > 0 && FullPath[end - 1] != '/') --end;
  size_t folderLength = end;
  std::memcpy(PluginPath, FullPath, folderLength);
  PluginPath[folderLength] = 0;
  Join(PlugDefDir, PluginPath, "");
  Join(PresetDir, PlugDefDir, _Plugin.presetFolder);
  Join(PresetFile, PresetDir, _Plugin.presetListFile);
  char* encoded = URLEncode2(PluginPath);
  Join(HelpPath, encoded, "QuoreliteDoc/");
  delete[] encoded;
  _Logf("GetPaths End<==");
}

// The help folder as a URL path: every byte a URL path cannot carry as it
// is (a blank as %20, but also "#", "%", "?", quotes and non-ASCII bytes)
// is written as "%" and two hexadecimal digits, so that the page opens from
// any folder.
char* URLEncode2(const char* text) {
  if (!text) return nullptr;
  static const char kHex[] = "0123456789ABCDEF";
  auto kept = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~/", c) != nullptr;
  };
  size_t length = 0;
  for (const char* c = text; *c; ++c) length += kept(static_cast<unsigned char>(*c)) ? 1 : 3;
  char* encoded = new (std::nothrow) char[length + 1];
  if (!encoded) {
    NoteLowMemory();
    return nullptr;  // counts as empty
  }
  char* out = encoded;
  for (const char* c = text; *c; ++c) {
    auto byte = static_cast<unsigned char>(*c);
    if (kept(byte)) {
      *out++ = *c;
    } else {
      *out++ = '%';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 15];
    }
  }
  *out = 0;
  return encoded;
}

CGImageRef LoadPictureChar(const char* name) {
  _Logf("LoadPictureChar Start. url is:");
  _Logf(name ? name : "");
  CFStringRef resourceName = CFStringCreateWithCString(kCFAllocatorDefault, name, CFStringGetSystemEncoding());
  if (!resourceName) {
    _Logf("FAIL CFStringCreateWithCString");
    return nullptr;
  }
  if (!widgetBundle) {
    _Logf("Fial: widgetBundle==NULL");
    CFRelease(resourceName);
    return nullptr;
  }
  _Logf("before CFBundleCopyResourceURL");
  CFURLRef url = CFBundleCopyResourceURL(widgetBundle, resourceName, nullptr, nullptr);
  if (!url) {
    _Logf("Fail: CFURLCreateWithString");
    CFRelease(resourceName);
    return nullptr;
  }
  _Logf("urlRef != NULL");
  CGImageRef image = nullptr;
  CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
  if (!source) {
    _Logf("Fail CGImageSourceCreateWithURL");
  } else {
    image = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
    if (!image) _Logf("FAIL CGImageSourceCreateImageAtIndex");
    CFRelease(source);
  }
  CFRelease(resourceName);
  CFRelease(url);
  return image;
}
