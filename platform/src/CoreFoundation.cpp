/*
 * Provides strings, URLs, bundles and images as one reference-counted object type, told apart by
 * its kind, with the text field holding the string, path or URL. Strings made as constants and
 * bundles are exempt from counting and stay for the process. Registered bundles are found by
 * identifier and the main bundle by path, each lookup under its own mutex. An image goes from URL
 * to source to pixels, and the PNG is decoded only in the last step.
 */
#include "platform/CoreFoundation.h"

#include "CFObject.h"
#include "FileNames.h"
#include "platform/CoreGraphics.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/PngImage.h"

namespace {

std::mutex gRegistryMutex;
// Built on first use, so it also works when called during static initialisation. Callers hold
// gRegistryMutex while they use the returned map.
std::map<std::string, CFBundleRef>& Registry() {
  static std::map<std::string, CFBundleRef> registry;
  return registry;
}
std::vector<std::string>& MissedIdentifiers() {
  static std::vector<std::string> missed;
  return missed;
}
// Bundles live for the process: plug-ins keep their references in globals.
std::vector<std::unique_ptr<__CFObject>>& AllBundles() {
  static std::vector<std::unique_ptr<__CFObject>> bundles;
  return bundles;
}

__CFObject* Make(ObjectKind kind, std::string text) { return platform::MakeObject(kind, std::move(text)); }

// Changed only by the object's constructor and destructor, so every image is counted however it is
// made or freed.
std::atomic<long> gLiveImages{0};

bool CountsAsImage(ObjectKind kind) { return kind == ObjectKind::Image || kind == ObjectKind::Picture; }

// Characters a URL may hold as they are (RFC 3986: unreserved, reserved);
// "%" is checked with its two digits.
bool IsURLCharacter(unsigned char c) {
  if (std::isalnum(c)) return true;
  // strchr also matches the terminating zero of its list, so a zero byte has to be ruled out
  // separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr && c != 0;
}

// The cast matters because isxdigit is undefined for negative values, which a plain char above 127
// can be.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void CFRelease(CFTypeRef object) {
  // The same exemptions as in CFRetain, so the two stay in balance: null, bundles and immortal
  // strings are left alone.
  if (!object || object->kind == ObjectKind::Bundle || object->immortal) return;
  auto* mutableObject = const_cast<__CFObject*>(object);
  if (--mutableObject->references == 0) delete mutableObject;
}

__CFObject::__CFObject(ObjectKind k) : kind(k) {
  if (CountsAsImage(kind)) ++gLiveImages;
}

__CFObject::~__CFObject() {
  if (CountsAsImage(kind)) --gLiveImages;
  // The callback runs first, while the objects in retained are still held. Releasing those may in
  // turn delete them.
  if (release) release(info, data, size);
  for (CFTypeRef object : retained) CFRelease(object);
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object && object->kind != ObjectKind::Bundle && !object->immortal)
    ++const_cast<__CFObject*>(object)->references;
  return object;
}

CFStringEncoding CFStringGetSystemEncoding() { return kCFStringEncodingUTF8; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding) {
  if (!cStr) return nullptr;
  return Make(ObjectKind::String, cStr);
}

CFStringRef CFStringMakeConstantString(const char* cStr) {
  static std::mutex mutex;
  // The map is never destroyed, so constant strings remain valid even while the process is
  // exiting.
  static auto* strings = new std::map<std::string, __CFObject*>;
  std::lock_guard<std::mutex> lock(mutex);
  std::string text = cStr ? cStr : "";
  // A reference to the map's slot, which is null the first time a text is seen. Equal texts
  // therefore give the same pointer, and a null cStr shares the object of the empty text.
  __CFObject*& string = (*strings)[text];
  if (!string) {
    string = Make(ObjectKind::String, text);
    string->immortal = true;
  }
  return string;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
  // The terminator needs room too: five bytes of text need a buffer of six. A text that does not
  // fit is refused whole, leaving the buffer untouched.
  if (static_cast<CFIndex>(string->text.size()) + 1 > bufferSize) return false;
  std::memcpy(buffer, string->text.c_str(), string->text.size() + 1);
  return true;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
  if (!bundleID) return nullptr;
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  auto found = Registry().find(bundleID->text);
  if (found != Registry().end()) return found->second;
  std::vector<std::string>& missed = MissedIdentifiers();
  // Each unknown identifier is noted once, until TakeMissedBundleIdentifiers empties the list.
  if (std::find(missed.begin(), missed.end(), bundleID->text) == missed.end()) missed.push_back(bundleID->text);
  return nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  if (!bundle) return nullptr;
  return Make(ObjectKind::URL, bundle->text);
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName) {
  if (!bundle || !resourceName) return nullptr;
  // Bundle /a/B.app with subfolder img, name icon and type png gives
  // /a/B.app/Contents/Resources/img/icon.png. The result is null unless that is a regular file.
  std::string path = bundle->text + "/Contents/Resources/";
  if (subDirName && !subDirName->text.empty()) path += subDirName->text + "/";
  path += resourceName->text;
  if (resourceType && !resourceType->text.empty()) path += "." + resourceType->text;
  if (!FileExists(path)) return nullptr;
  return Make(ObjectKind::URL, path);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) {
  // Resolving against a base is not supported, so any base URL gives null.
  if (!URLString || baseURL || URLString->kind != ObjectKind::String) return nullptr;
  const std::string& text = URLString->text;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must lie within the text: "%4" at the end is refused and "%41" passes. The
      // step of two below, plus the loop's own, moves past the whole escape.
      if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return nullptr;
      i += 2;
    } else if (!IsURLCharacter(c)) {
      return nullptr;
    }
  }
  __CFObject* url = Make(ObjectKind::URL, text);
  // Marks the text as a URL instead of a plain path; CFURLGetFileSystemRepresentation refuses such
  // objects and URLFilePath looks at their scheme.
  url->urlFromString = true;
  return url;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, unsigned char* buffer, CFIndex maxBufLen) {
  if (!url || !buffer || maxBufLen <= 0 || url->urlFromString) return false;
  if (static_cast<CFIndex>(url->text.size()) + 1 > maxBufLen) return false;
  std::memcpy(buffer, url->text.c_str(), url->text.size() + 1);
  return true;
}

namespace {

// Guards the path below and also the map inside CFBundleGetMainBundle.
std::mutex gMainBundleMutex;
std::string gMainBundlePath;  // set by SetMainBundlePath

// The ".app" folder of a program at .../X.app/Contents/Linux/Name.
std::string BundleOfProgram() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  // readlink adds no terminator, so the string is built from the returned length.
  std::string program(path, static_cast<size_t>(length));
  const std::string marker = "/Contents/Linux/";
  size_t at = program.rfind(marker);
  // The program must sit directly in the marker's folder; a further slash after it means a deeper
  // path and no bundle.
  if (at == std::string::npos || program.find('/', at + marker.size()) != std::string::npos) return {};
  std::string bundle = program.substr(0, at);
  // The size test comes first because size() - 4 would wrap around for a shorter text.
  if (bundle.size() < 5 || bundle.compare(bundle.size() - 4, 4, ".app") != 0) return {};
  return bundle;
}

}  // namespace

CFBundleRef CFBundleGetMainBundle() {
  static std::map<std::string, CFBundleRef>* bundles = new std::map<std::string, CFBundleRef>;
  std::lock_guard<std::mutex> lock(gMainBundleMutex);
  std::string path = gMainBundlePath.empty() ? BundleOfProgram() : gMainBundlePath;
  if (path.empty()) return nullptr;
  // One bundle is kept per path, so a later change of path yields another object while references
  // to the earlier one stay valid.
  CFBundleRef& bundle = (*bundles)[path];
  if (!bundle) {
    bundle = new __CFObject(ObjectKind::Bundle);  // lives for the process, as every bundle
    bundle->text = path;
    bundle->identifier = "main";
  }
  return bundle;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle, Boolean) {
  if (!filePath || filePath->kind != ObjectKind::String || filePath->text.empty()) return nullptr;
  return Make(ObjectKind::URL, filePath->text);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const uint16_t* chars, CFIndex numChars) {
  if (!chars && numChars > 0) return nullptr;
  // A negative count is treated as zero.
  std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(std::max<CFIndex>(numChars, 0)));
  return Make(ObjectKind::String, platform::files::Utf16ToUtf8(units));
}

CFIndex CFStringGetLength(CFStringRef string) {
  if (!string || string->kind != ObjectKind::String) return 0;
  // Counts UTF-16 units, not the stored UTF-8 bytes: a two-byte é counts as one and a four-byte
  // emoji as two.
  return static_cast<CFIndex>(platform::files::Utf8ToUtf16(string->text).size());
}

CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef) {
  if (!url || !FileExists(url->text)) return nullptr;
  return Make(ObjectKind::ImageSource, url->text);
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index, CFDictionaryRef) {
  // Each source offers a single image, at index 0.
  if (!source || index != 0) return nullptr;
  platform::PngImage png;
  std::string error;
  if (!platform::ReadPng(source->text, png, error)) return nullptr;
  auto* image = Make(ObjectKind::Image, source->text);
  image->width = png.width;
  image->height = png.height;
  image->hasAlpha = png.hasAlpha;
  image->pixels.resize(static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4);
  // Samples of 16 bits keep only their high byte, so 0xABCD becomes 0xAB. The buffer holds four
  // bytes a pixel, 24 for a 2 by 3 image.
  int shift = png.bitDepth == 16 ? 8 : 0;
  for (size_t i = 0; i < image->pixels.size(); ++i)
    image->pixels[i] = static_cast<unsigned char>(png.samples[i] >> shift);
  return image;
}

size_t CGImageGetWidth(CGImageRef image) { return image ? static_cast<size_t>(image->width) : 0; }

size_t CGImageGetHeight(CGImageRef image) { return image ? static_cast<size_t>(image->height) : 0; }

void CGImageRelease(CGImageRef image) { CFRelease(image); }

namespace platform {

__CFObject* MakeObject(ObjectKind kind, std::string text) {
  auto* object = new __CFObject(kind);
  object->text = std::move(text);
  return object;
}

long LiveImageCount() { return gLiveImages.load(); }

void RegisterBundle(const char* identifier, const char* bundlePath) {
  if (!identifier || !bundlePath) return;
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  auto bundle = std::make_unique<__CFObject>(ObjectKind::Bundle);
  bundle->identifier = identifier;
  bundle->text = bundlePath;
  while (bundle->text.size() > 1 && bundle->text.back() == '/') bundle->text.pop_back();
  // Registering an identifier again points it at the new bundle. The earlier one stays in
  // AllBundles, so references to it still work.
  Registry()[identifier] = bundle.get();
  AllBundles().push_back(std::move(bundle));
}

void UnregisterAllBundles() {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  // Only the lookup is emptied; the bundle objects themselves stay alive.
  Registry().clear();
}

std::vector<std::string> TakeMissedBundleIdentifiers() {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  std::vector<std::string> missed;
  // Swapping hands over the list and empties it under the same lock, so no miss is lost or
  // reported twice.
  missed.swap(MissedIdentifiers());
  return missed;
}

const unsigned char* ImagePixels(CGImageRef image) {
  // The pixels belong to the image, so the pointer is valid only while the image lives. Other
  // kinds, Picture included, give null.
  return image && image->kind == ObjectKind::Image ? image->pixels.data() : nullptr;
}

void SetMainBundlePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(gMainBundleMutex);
  // An empty path makes CFBundleGetMainBundle work the bundle out from the running program again.
  // Trailing slashes are dropped so that one folder does not get two bundles.
  gMainBundlePath = path;
  while (gMainBundlePath.size() > 1 && gMainBundlePath.back() == '/') gMainBundlePath.pop_back();
}

std::string URLFilePath(CFURLRef url) {
  if (!url || url->kind != ObjectKind::URL) return {};
  if (!url->urlFromString) return url->text;
  const std::string& text = url->text;
  if (text.compare(0, 7, "file://") == 0) return text.substr(7);
  if (text.find(':') == std::string::npos) return text;
  return {};
}

}  // namespace platform
