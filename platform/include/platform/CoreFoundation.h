// CoreFoundation: bundles found by identifier, URLs and strings, and the
// ImageIO calls that load an image file of a bundle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/MacTypes.h"

// Every object is one reference-counted record; the typedefs name its uses.
typedef const struct __CFObject* CFTypeRef;
typedef const struct __CFObject* CFStringRef;
typedef const struct __CFObject* CFURLRef;
typedef struct __CFObject* CFBundleRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef uint32_t CFStringEncoding;
typedef long CFIndex;

#define kCFAllocatorDefault ((CFAllocatorRef) nullptr)
enum : CFStringEncoding { kCFStringEncodingMacRoman = 0, kCFStringEncodingUTF8 = 0x08000100 };

QUORELITE_PLATFORM_API void CFRelease(CFTypeRef object);
QUORELITE_PLATFORM_API CFTypeRef CFRetain(CFTypeRef object);

QUORELITE_PLATFORM_API CFStringEncoding CFStringGetSystemEncoding();
QUORELITE_PLATFORM_API CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                                             CFStringEncoding encoding);
// A string that lives for the process, one per distinct text: CFSTR("...").
// Releasing it does nothing.
QUORELITE_PLATFORM_API CFStringRef CFStringMakeConstantString(const char* cStr);
#define CFSTR(cStr) CFStringMakeConstantString("" cStr "")
QUORELITE_PLATFORM_API Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                                                  CFStringEncoding encoding);

QUORELITE_PLATFORM_API CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
QUORELITE_PLATFORM_API CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
QUORELITE_PLATFORM_API CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                                        CFStringRef resourceType, CFStringRef subDirName);
// A URL from its text, as RFC 3986 allows it: the characters a URL may hold
// unescaped and "%" with two hexadecimal digits; null for anything else (a
// blank, a control or non-ASCII byte, a quote, a stray "%"). baseURL must
// be null.
QUORELITE_PLATFORM_API CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString,
                                                      CFURLRef baseURL);
QUORELITE_PLATFORM_API Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase,
                                                                unsigned char* buffer, CFIndex maxBufLen);

// The application's own bundle: the ".app" folder whose Contents/Linux/
// holds the running program (platform::SetMainBundlePath sets another);
// null when the program does not run from a bundle.
QUORELITE_PLATFORM_API CFBundleRef CFBundleGetMainBundle();
typedef CFIndex CFURLPathStyle;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };
// A file URL of a file-system path, whatever characters the path holds.
QUORELITE_PLATFORM_API CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                                              CFURLPathStyle pathStyle, Boolean isDirectory);
// Strings of UTF-16 units, and their length in units.
QUORELITE_PLATFORM_API CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const uint16_t* chars,
                                                                CFIndex numChars);
QUORELITE_PLATFORM_API CFIndex CFStringGetLength(CFStringRef string);

// ImageIO.
typedef struct __CFObject* CGImageSourceRef;
typedef struct __CFObject* CGImageRef;
typedef const struct __CFDictionary* CFDictionaryRef;

QUORELITE_PLATFORM_API CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef options);
QUORELITE_PLATFORM_API CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index,
                                                                  CFDictionaryRef options);
QUORELITE_PLATFORM_API size_t CGImageGetWidth(CGImageRef image);
QUORELITE_PLATFORM_API size_t CGImageGetHeight(CGImageRef image);
QUORELITE_PLATFORM_API void CGImageRelease(CGImageRef image);

namespace platform {

// The bundle registry: the host registers each bundle it loads, so that the
// bundle can find itself by identifier. bundlePath is its folder.
QUORELITE_PLATFORM_API void RegisterBundle(const char* identifier, const char* bundlePath);
QUORELITE_PLATFORM_API void UnregisterAllBundles();

// The identifiers CFBundleGetBundleWithIdentifier was asked for and did not
// find since the last call, each once, oldest first. A plug-in that cannot
// find its own bundle runs without its pictures and presets; the host tells
// the user which identifier was asked for.
QUORELITE_PLATFORM_API std::vector<std::string> TakeMissedBundleIdentifiers();

// RGBA pixels of an image made by CGImageSourceCreateImageAtIndex, 8 bits
// per channel, rows from the top; null for a null image.
QUORELITE_PLATFORM_API const unsigned char* ImagePixels(CGImageRef image);

// The bundle CFBundleGetMainBundle gives from now on (tests, a program run
// from outside its bundle); an empty path goes back to the program's own.
QUORELITE_PLATFORM_API void SetMainBundlePath(const std::string& path);

// The file a URL names: a file URL's path, a "file://" URL's path, or the
// text of a URL without a scheme; empty for any other URL.
QUORELITE_PLATFORM_API std::string URLFilePath(CFURLRef url);

}  // namespace platform
