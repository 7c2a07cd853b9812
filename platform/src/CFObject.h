// The one record behind every CoreFoundation-style reference of the
// platform (strings, URLs, bundles, image sources, images, pictures, colour
// spaces, data providers), shared by the files that make and read them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/CoreFoundation.h"

enum class ObjectKind { String, URL, Bundle, ImageSource, Image, Picture, ColorSpace, DataProvider, Color };

struct __CFObject {
  ObjectKind kind;
  std::atomic<int> references{1};
  std::string text;  // the string, the URL's path or text, the bundle's folder
  std::string identifier;
  bool urlFromString = false;
  bool immortal = false;  // bundles and constant strings, never freed  // a URL made from its text rather than a path
  // Images and pictures: RGBA, 8 bits, rows from the top.
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  bool hasAlpha = true;
  bool grey = false;  // colour spaces and grey images
  // Data providers: the caller's bytes and what frees them.
  void* info = nullptr;
  const void* data = nullptr;
  size_t size = 0;
  void (*release)(void* info, const void* data, size_t size) = nullptr;
  // Objects this one keeps alive (an image its provider and mask).
  std::vector<CFTypeRef> retained;

  explicit __CFObject(ObjectKind k);
  ~__CFObject();
};

namespace platform {
__CFObject* MakeObject(ObjectKind kind, std::string text = {});
}  // namespace platform
