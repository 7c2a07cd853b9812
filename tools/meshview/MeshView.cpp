// Draws the mask mesh of a picture's alpha channel: every triangle filled
// with the colour of its region (inside the shape warm, outside blue, other
// colours as they come) and shaded by its height, the outline's restricted
// sides in white over the other sides.
//
// Usage: meshview IN.png OUT.png [--step N] [--tolerance T] [--scale S]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MeshBuilder.h"
#include "platform/PngImage.h"

namespace {

// Turns a picture's alpha into a mask of 0 and 255, has CMeshBuilder triangulate it, and paints
// the result on a Canvas that is saved as a PNG. Fills come first, then plain sides, then
// restricted ones, because each drawing step covers or blends over what is already there. Vertex
// coordinates are multiplied by the scale on the way to the canvas, so the mesh itself does not
// depend on it. The exit code is 2 for bad arguments or an unreadable picture and 1 when meshing
// or saving fails.
struct Options {
  std::string input, output;
  int step = 30;
  float tolerance = 1.0f;
  int scale = 1;
};

struct Rgb {
  double r, g, b;
};

// Options may stand before, between or after the two paths. An option given last, without its
// value, falls through to the unknown-option case and is refused.
bool ParseArguments(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--step" && hasValue) {
      options.step = std::atoi(argv[++i]);
    } else if (arg == "--tolerance" && hasValue) {
      options.tolerance = static_cast<float>(std::atof(argv[++i]));
    } else if (arg == "--scale" && hasValue) {
      options.scale = std::atoi(argv[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  // atoi gives 0 for text that is not a number, so "--scale abc" is refused here by the lower
  // bound.
  if (positional.size() != 2 || options.scale < 1 || options.scale > 8) return false;
  options.input = positional[0];
  options.output = positional[1];
  return true;
}

// The region's colour, from the mask value the triangle carries.
Rgb RegionColour(unsigned char colour) {
  switch (colour) {
    case 255: return {0.95, 0.62, 0.22};  // inside the shape
    case 0: return {0.16, 0.30, 0.62};    // outside it
    case 121: return {0.45, 0.45, 0.45};  // reached by no rib
    default: return {0.70, 0.25, 0.70};
  }
}

// Pixels lie row by row without padding, as doubles that are only rounded to bytes in Write, so
// repeated blending loses no precision.
class Canvas {
 public:
  Canvas(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width) * height) {
    // Magenta where no triangle covers the frame: gaps show at once.
    std::fill(pixels.begin(), pixels.end(), Rgb{1.0, 0.0, 1.0});
  }

  void FillTriangle(const std::array<double, 6>& xy, const std::array<double, 3>& z, Rgb colour) {
    double x0 = xy[0], y0 = xy[1], x1 = xy[2], y1 = xy[3], x2 = xy[4], y2 = xy[5];
    // Twice the signed area. Its sign follows the winding, and dividing by it below makes the
    // weights positive inside for either winding. A triangle without area is skipped, which also
    // avoids a division by zero.
    double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0) return;
    // The bounding box is clipped to the canvas, so a triangle wholly outside gives an empty loop.
    int left = std::max(0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
    int right = std::min(width - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
    int top = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
    int bottom = std::min(height - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        double px = x + 0.5, py = y + 0.5;
        // Barycentric weights of the pixel's centre. For (0,0), (4,0), (0,4) the area is 16, and
        // pixel (1,1) with its centre at (1.5,1.5) gets 0.25, 0.375 and 0.375.
        double w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
        double w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
        double w2 = 1 - w0 - w1;
        // A weight of exactly 0 counts as inside, so a centre on a shared side is filled by both
        // triangles and the later one wins, rather than leaving a magenta gap.
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Heights run 0..30: the deepest points are the brightest.
        double height = w0 * z[0] + w1 * z[1] + w2 * z[2];
        // The floor of 0.2 keeps the region's colour visible at height 0; height 15 gives 0.6 and
        // 30 or more gives 1.
        double shade = 0.2 + 0.8 * std::clamp(height / 30.0, 0.0, 1.0);
        pixels[static_cast<size_t>(y) * width + x] = {colour.r * shade, colour.g * shade, colour.b * shade};
      }
  }

  void Line(double x0, double y0, double x1, double y1, Rgb colour, double opacity) {
    // At least two samples per pixel along the longer axis, so the line has no holes. The added 1
    // keeps the division below valid when both ends coincide.
    int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2)) + 1;
    for (int i = 0; i <= steps; ++i) {
      double t = static_cast<double>(i) / steps;
      int x = static_cast<int>(std::floor(x0 + (x1 - x0) * t));
      int y = static_cast<int>(std::floor(y0 + (y1 - y0) * t));
      // Tested for each sample, so a line that leaves the canvas keeps its visible part. A point
      // at x equal to the width is already outside.
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      Rgb& p = pixels[static_cast<size_t>(y) * width + x];
      // The opacity applies per sample, and a pixel is usually hit more than once: two hits at 0.3
      // cover it by 0.51.
      p = {p.r + (colour.r - p.r) * opacity, p.g + (colour.g - p.g) * opacity, p.b + (colour.b - p.b) * opacity};
    }
  }

  bool Write(const std::string& path, std::string& error) const {
    platform::PngImage image;
    image.width = width;
    image.height = height;
    image.hasAlpha = false;
    // Four samples per pixel are stored even though the picture is written without alpha.
    image.samples.resize(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
      const Rgb& p = pixels[i];
      image.samples[i * 4 + 0] = static_cast<uint16_t>(std::clamp(p.r, 0.0, 1.0) * 255 + 0.5);
      image.samples[i * 4 + 1] = static_cast<uint16_t>(std::clamp(p.g, 0.0, 1.0) * 255 + 0.5);
      image.samples[i * 4 + 2] = static_cast<uint16_t>(std::clamp(p.b, 0.0, 1.0) * 255 + 0.5);
      image.samples[i * 4 + 3] = 255;
    }
    return platform::WritePng(path, image, error);
  }

 private:
  int width, height;
  std::vector<Rgb> pixels;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(stderr, "usage: meshview IN.png OUT.png [--step N] [--tolerance T] [--scale S]\n");
    return 2;
  }
  platform::PngImage picture;
  std::string error;
  if (!platform::ReadPng(options.input, picture, error)) {
    std::fprintf(stderr, "meshview: %s\n", error.c_str());
    return 2;
  }
  // The render drivers' mask: 255 where the alpha is not 0.
  std::vector<unsigned char> mask(static_cast<size_t>(picture.width) * picture.height);
  // Even an alpha of 1 counts as inside the shape; there is no threshold.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = picture.samples[i * 4 + 3] != 0 ? 255 : 0;

  CMeshBuilder builder;
  CTriangle** triangles = nullptr;
  int count = 0;
  auto start = std::chrono::steady_clock::now();
  bool built = builder.Go(picture.width, picture.height, picture.width, mask.data(), options.tolerance, options.step,
                          &triangles, &count);
  // Only the call to Go is timed, not the reading or the drawing.
  double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!built) {
    std::fprintf(stderr, "meshview: no mesh for %s (the reason is in the log)\n", options.input.c_str());
    return 1;
  }

  const int scale = options.scale;
  Canvas canvas(picture.width * scale, picture.height * scale);
  int restricted = 0;
  for (int i = 0; i < count; ++i) {
    const CTriangle& t = *triangles[i];
    std::array<double, 6> xy;
    std::array<double, 3> z;
    for (int v = 0; v < 3; ++v) {
      xy[v * 2] = t.vertices[v]->x * scale;
      xy[v * 2 + 1] = t.vertices[v]->y * scale;
      z[v] = t.vertices[v]->z;
    }
    canvas.FillTriangle(xy, z, RegionColour(t.color));
  }
  // Plain sides first, the outline's ribs over them.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < count; ++i) {
      const CTriangle& t = *triangles[i];
      for (int s = 0; s < 3; ++s) {
        // The first pass takes sides whose restricted flag is 0, the second the others, so no
        // black side drawn later can dim a white one.
        if ((t.restricted[s] != 0) != (pass == 1)) continue;
        const CMyPoint& a = *t.vertices[s];
        // Side s runs from vertex s to the next one, and the modulo closes the triangle: side 2
        // goes from vertex 2 back to 0.
        const CMyPoint& b = *t.vertices[(s + 1) % 3];
        if (pass == 1) ++restricted;
        canvas.Line(a.x * scale, a.y * scale, b.x * scale, b.y * scale, pass == 1 ? Rgb{1, 1, 1} : Rgb{0, 0, 0},
                    pass == 1 ? 0.9 : 0.3);
      }
    }
  if (!canvas.Write(options.output, error)) {
    std::fprintf(stderr, "meshview: %s\n", error.c_str());
    return 1;
  }
  // Printed after the picture is saved, so these figures appear only when the run succeeded.
  std::printf("%zu points, %d triangles, %d restricted sides (each counted from both sides), built in %.1f ms\n",
              builder.points.size(), count, restricted, milliseconds);
  return 0;
}
