#include "platform/CoreFoundation.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/PngImage.h"

enum class ObjectKind { String, URL, Bundle, ImageSource, Image };

struct __CFObject {
  ObjectKind kind;
  std::atomic<int> references{1};
  std::string text;  // the string, the URL's path, the bundle's folder
  std::string identifier;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // images: RGBA, 8 bits
  explicit __CFObject(ObjectKind k) : kind(k) {}
};

namespace {

std::mutex gRegistryMutex;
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

__CFObject* Make(ObjectKind kind, std::string text) {
  auto* object = new __CFObject(kind);
  object->text = std::move(text);
  return object;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void CFRelease(CFTypeRef object) {
  if (!object || object->kind == ObjectKind::Bundle) return;
  auto* mutableObject = const_cast<__CFObject*>(object);
  if (--mutableObject->references == 0) delete mutableObject;
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object && object->kind != ObjectKind::Bundle) ++const_cast<__CFObject*>(object)->references;
  return object;
}

CFStringEncoding CFStringGetSystemEncoding() { return kCFStringEncodingUTF8; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding) {
  if (!cStr) return nullptr;
  return Make(ObjectKind::String, cStr);
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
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
  std::string path = bundle->text + "/Contents/Resources/";
  if (subDirName && !subDirName->text.empty()) path += subDirName->text + "/";
  path += resourceName->text;
  if (resourceType && !resourceType->text.empty()) path += "." + resourceType->text;
  if (!FileExists(path)) return nullptr;
  return Make(ObjectKind::URL, path);
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, unsigned char* buffer, CFIndex maxBufLen) {
  if (!url || !buffer || maxBufLen <= 0) return false;
  if (static_cast<CFIndex>(url->text.size()) + 1 > maxBufLen) return false;
  std::memcpy(buffer, url->text.c_str(), url->text.size() + 1);
  return true;
}

CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef) {
  if (!url || !FileExists(url->text)) return nullptr;
  return Make(ObjectKind::ImageSource, url->text);
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index, CFDictionaryRef) {
  if (!source || index != 0) return nullptr;
  platform::PngImage png;
  std::string error;
  if (!platform::ReadPng(source->text, png, error)) return nullptr;
  auto* image = Make(ObjectKind::Image, source->text);
  image->width = png.width;
  image->height = png.height;
  image->pixels.resize(static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4);
  int shift = png.bitDepth == 16 ? 8 : 0;
  for (size_t i = 0; i < image->pixels.size(); ++i)
    image->pixels[i] = static_cast<unsigned char>(png.samples[i] >> shift);
  return image;
}

size_t CGImageGetWidth(CGImageRef image) { return image ? static_cast<size_t>(image->width) : 0; }

size_t CGImageGetHeight(CGImageRef image) { return image ? static_cast<size_t>(image->height) : 0; }

void CGImageRelease(CGImageRef image) { CFRelease(image); }

namespace platform {

void RegisterBundle(const char* identifier, const char* bundlePath) {
  if (!identifier || !bundlePath) return;
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  auto bundle = std::make_unique<__CFObject>(ObjectKind::Bundle);
  bundle->identifier = identifier;
  bundle->text = bundlePath;
  while (bundle->text.size() > 1 && bundle->text.back() == '/') bundle->text.pop_back();
  Registry()[identifier] = bundle.get();
  AllBundles().push_back(std::move(bundle));
}

void UnregisterAllBundles() {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  Registry().clear();
}

std::vector<std::string> TakeMissedBundleIdentifiers() {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  std::vector<std::string> missed;
  missed.swap(MissedIdentifiers());
  return missed;
}

const unsigned char* ImagePixels(CGImageRef image) {
  return image && image->kind == ObjectKind::Image ? image->pixels.data() : nullptr;
}

}  // namespace platform
