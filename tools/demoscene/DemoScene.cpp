// Writes the demo scene: a dusky landscape whose subject, a faceted crystal
// on a rock, is cut out by the alpha channel; the sky is transparent so that
// the contour emitter has an outline to trace.
//
// Usage: demoscene OUT.png [WIDTH HEIGHT] [--opaque]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/PngImage.h"

namespace {

struct Color {
  double r, g, b;
};

Color Mix(Color a, Color b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Cheap deterministic value noise.
double Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  double fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Signed distance to a convex polygon given counter-clockwise in unit space.
bool InsidePolygon(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: demoscene OUT.png [WIDTH HEIGHT] [--opaque]\n");
    return 2;
  }
  int width = 960, height = 540;
  bool opaque = false;
  int positional = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--opaque") == 0) {
      opaque = true;
    } else if (positional == 0) {
      width = std::atoi(argv[i]);
      ++positional;
    } else {
      height = std::atoi(argv[i]);
      ++positional;
    }
  }
  if (width < 16 || height < 16 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "demoscene: size out of range\n");
    return 2;
  }

  platform::PngImage image;
  image.width = width;
  image.height = height;
  image.bitDepth = 8;
  image.hasAlpha = true;
  image.samples.resize(static_cast<size_t>(width) * height * 4);

  // The crystal: facets of a tall hexagonal prism seen from the side.
  const std::vector<std::pair<double, double>> crystal = {
      {0.46, 0.78}, {0.44, 0.42}, {0.50, 0.18}, {0.56, 0.40}, {0.55, 0.78}};
  const std::vector<std::pair<double, double>> shard = {{0.57, 0.79}, {0.58, 0.55}, {0.62, 0.44}, {0.645, 0.57}, {0.63, 0.80}};
  const std::vector<std::pair<double, double>> small = {{0.38, 0.80}, {0.385, 0.64}, {0.41, 0.57}, {0.43, 0.66}, {0.425, 0.80}};
  const Color skyTop{0.03, 0.04, 0.12}, skyLow{0.22, 0.13, 0.28};
  const Color rockDark{0.08, 0.07, 0.09}, rockLight{0.27, 0.23, 0.24};
  const Color iceDeep{0.10, 0.30, 0.62}, iceLight{0.70, 0.90, 1.00};

  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double u = (x + 0.5) / width, v = (y + 0.5) / height;
      double aspect = static_cast<double>(width) / height;
      Color c = Mix(skyTop, skyLow, v);
      double alpha = opaque ? 1.0 : 0.0;
      // A rocky ridge across the lower third, with a mound under the crystal.
      double ridge = 0.80 - 0.05 * std::sin(u * 9.0) - 0.03 * Noise(u * 24, 0.5) -
                     0.12 * std::exp(-std::pow((u - 0.51) * 5.0, 2));
      bool inCrystal = InsidePolygon(crystal, u, v) || InsidePolygon(shard, u, v) || InsidePolygon(small, u, v);
      if (v > ridge) {
        double n = Noise(u * 40 * aspect, v * 40);
        c = Mix(rockDark, rockLight, 0.25 + 0.45 * n * (1.2 - (v - ridge) * 3));
        alpha = 1.0;
      }
      if (inCrystal) {
        // Facets: brightness by which side of the ridge line the pixel is.
        double facet = u < 0.50 ? 0.35 + 0.5 * (v - 0.18) : 0.75 - 0.3 * (v - 0.18);
        double sparkle = Noise(u * 90, v * 90);
        c = Mix(iceDeep, iceLight, std::clamp(facet + 0.15 * sparkle, 0.0, 1.0));
        alpha = 1.0;
      }
      size_t at = (static_cast<size_t>(y) * width + x) * 4;
      image.samples[at + 0] = static_cast<uint16_t>(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
      image.samples[at + 1] = static_cast<uint16_t>(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
      image.samples[at + 2] = static_cast<uint16_t>(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
      image.samples[at + 3] = static_cast<uint16_t>(alpha * 255);
    }

  std::string error;
  if (!platform::WritePng(argv[1], image, error)) {
    std::fprintf(stderr, "demoscene: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
