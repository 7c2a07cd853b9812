/*
 * Decodes a PNG once per path and keeps it, then builds a new FakeWorld from it on each call, with
 * alpha moved to the front and samples rescaled to the asked depth.
 */
#include "SceneWorld.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/PngImage.h"

namespace {

const platform::PngImage& Scene(const char* path) {
  static std::map<std::string, platform::PngImage> scenes;
  auto found = scenes.find(path);
  if (found != scenes.end()) return found->second;
  platform::PngImage image;
  std::string error;
  if (!platform::ReadPng(path, image, error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    std::exit(2);
  }
  // Map nodes do not move, so the returned reference survives later insertions.
  return scenes.emplace(path, std::move(image)).first->second;
}

}  // namespace

FakeWorld SceneWorld(const char* path, bool deep) {
  const platform::PngImage& scene = Scene(path);
  FakeWorld world(scene.width, scene.height, deep);
  const double top = scene.bitDepth == 16 ? 65535.0 : 255.0;
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) {
      const uint16_t* p = &scene.samples[(static_cast<size_t>(y) * scene.width + x) * 4];
      int c[4] = {p[3], p[0], p[1], p[2]};
      if (deep)
        for (int& v : c) v = static_cast<int>(v * 32768.0 / top + 0.5);
      else if (scene.bitDepth == 16)
        for (int& v : c) v = static_cast<int>(v * 255.0 / top + 0.5);
      world.SetPixel(x, y, c[0], c[1], c[2], c[3]);
    }
  return world;
}
