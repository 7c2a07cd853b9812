/*
 * Composes the generated pictures into PNG sheets for looking at, enlarged so that single pixels
 * can be seen. Both entry points paint on an in-memory Canvas, where later drawing overwrites
 * earlier, and then have Canvas write it out. Sheets are written one after another; the first
 * failure stops the rest and returns false, with files already written left in place.
 */
#include "Preview.h"

#include <cmath>
#include <cstdlib>

#include "Banner.h"
#include "platform/PngImage.h"

namespace resourcegen {

namespace {

// An opaque RGB image, three bytes per pixel, row by row. Drawing clips at its edges, so a picture
// may hang over them.
struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;

  Canvas(int w, int h, uint8_t grey) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, grey) {}

  void Draw(const Picture& picture, int x, int y) {
    for (int j = 0; j < picture.height; ++j)
      for (int i = 0; i < picture.width; ++i) {
        int px = x + i, py = y + j;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        for (int c = 0; c < 3; ++c)
          rgb[(static_cast<size_t>(py) * width + px) * 3 + c] =
              picture.rgb[(static_cast<size_t>(j) * picture.width + i) * 3 + c];
      }
  }

  // The quadrant picture mirrored about its first row and column, centred on
  // (x, y), as the lens spread draws it.
  void DrawMirrored(const Picture& quadrant, int x, int y) {
    for (int j = 0; j < quadrant.height; ++j)
      for (int i = 0; i < quadrant.width; ++i) {
        const uint8_t* p = &quadrant.rgb[(static_cast<size_t>(j) * quadrant.width + i) * 3];
        // Where i or j is 0 the mirrored copies land on the same pixel and rewrite the same value,
        // so a quadrant 100 wide spans 199 pixels, not 200.
        for (int sx : {1, -1})
          for (int sy : {1, -1}) {
            int px = x + sx * i, py = y + sy * j;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(py) * width + px) * 3 + c] = p[c];
          }
      }
  }

  bool Write(const std::string& path, int scale, std::string& error) const {
    platform::PngImage image;
    image.width = width * scale;
    image.height = height * scale;
    image.bitDepth = 8;
    image.hasAlpha = false;
    // Four samples per pixel even though hasAlpha is false; the fourth is filled with 255.
    image.samples.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        // Integer division repeats each source pixel in a scale x scale block, so edges stay
        // sharp: at scale 3, columns 0 to 2 all read column 0.
        const uint8_t* p = &rgb[(static_cast<size_t>(y / scale) * width + x / scale) * 3];
        uint16_t* q = &image.samples[(static_cast<size_t>(y) * image.width + x) * 4];
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        q[3] = 255;
      }
    return platform::WritePng(path, image, error);
  }
};

}  // namespace

bool WritePanelPreview(const std::string& dir, const std::string& name, const BannerPictures& pictures,
                       std::string& error) {
  constexpr int kMargin = 6;
  constexpr int kPanelGrey = 0xDF;
  const int cellHeight = kBannerHeight + kMargin;
  Canvas canvas(kBannerWidth + 2 * kMargin, 4 * cellHeight + kMargin, kPanelGrey);
  // Row 0 as first drawn; rows 1 to 3 after a pointer move over one spot,
  // which redraws all three buttons, the one under the pointer lit.
  for (int row = 0; row < 4; ++row) {
    int x = kMargin, y = kMargin + row * cellHeight;
    canvas.Draw(pictures.banner, x, y);
    if (row == 0) continue;
    // The Up picture marks the lit button: about in row 1, help in row 2, link in row 3. The
    // banner must be drawn first, or it would cover them.
    canvas.Draw(row == 1 ? pictures.aboutUp : pictures.aboutDown, x + kAboutSpot.x, y + kAboutSpot.y);
    canvas.Draw(row == 3 ? pictures.linkUp : pictures.linkDown, x + kLinkSpot.x, y + kLinkSpot.y);
    canvas.Draw(row == 2 ? pictures.helpUp : pictures.helpDown, x + kHelpSpot.x, y + kHelpSpot.y);
  }
  return canvas.Write(dir + "/" + name + "-panel.png", 3, error) &&
         canvas.Write(dir + "/" + name + "-panel-1x.png", 1, error);
}

bool WriteShapePreview(const std::string& dir, const Picture& pattern, const Picture& rhomb, const Picture& round,
                       const Picture& aperture, std::string& error) {
  Canvas tiles(pattern.width * 3, pattern.height * 3, 0);
  // Nine copies edge to edge show any seam where the pattern repeats.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) tiles.Draw(pattern, i * pattern.width, j * pattern.height);
  if (!tiles.Write(dir + "/pattern01-tiled.png", 6, error)) return false;

  // Halos textured the way the halo renderer samples the pattern: radius
  // from the column offset, turn from the row offset, a 3 x 3 box mean.
  auto sample = [&](int x, int y) {
    // Negative coordinates do occur: rad below runs from -850 to at most -370, so a plain % would
    // index before the pattern.
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    int sum = 0;
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i)
        sum += pattern.rgb[(static_cast<size_t>(wrap(y + j, pattern.height)) * pattern.width +
                            wrap(x + i, pattern.width)) * 3];
    return sum / 9.0f;
  };
  // Three cells of 130 pixels, one per moire value, each holding a disc of radius 60 around its
  // centre at 65.
  Canvas halos(3 * 130, 130, 0);
  const float moire[] = {0.1f, 0.35f, 1.0f};
  for (int h = 0; h < 3; ++h) {
    const float m = moire[h];
    for (int j = -60; j < 60; ++j)
      for (int i = -60; i < 60; ++i) {
        float d = std::sqrt(static_cast<float>(i * i + j * j));
        if (d > 60.0f) continue;
        // The turn varies slowly with the row: 60 rows add about 0.38 radians. Columns enter
        // through abs(i), so left and right halves match.
        float a = m + 3.141592f * j / 500.0f;
        float rad = static_cast<float>(std::abs(i) * 8) * m - 850.0f;
        float p = sample(static_cast<int>(rad * std::cos(a) + 0.5f), static_cast<int>(rad * std::sin(a) + 0.5f));
        float q = (d / 60.0f) * (d / 60.0f);
        // The pattern modulates only 60 percent of the brightness: k runs from 102 to 255, which
        // fits a byte. The factor 1 - q then fades it to black at the rim, with 0.75 left at half
        // the radius.
        float k = 0.6f * p + 0.4f * 255.0f;
        uint8_t v = static_cast<uint8_t>(k * (1.0f - q));
        uint8_t* px = &halos.rgb[(static_cast<size_t>(65 + j) * halos.width + 65 + h * 130 + i) * 3];
        px[0] = v;
        px[1] = static_cast<uint8_t>(v * 0.85f);
        px[2] = static_cast<uint8_t>(v * 0.6f);
      }
  }
  if (!halos.Write(dir + "/pattern01-halos.png", 2, error)) return false;

  // The mirrored shapes are placed by their centre, the aperture by its top left corner. Quadrants
  // up to 100 pixels wide fit without overlapping.
  Canvas shapes(620, 220, 0);
  shapes.DrawMirrored(rhomb, 110, 110);
  shapes.DrawMirrored(round, 310, 110);
  shapes.Draw(aperture, 410, 10);
  return shapes.Write(dir + "/lens-shapes.png", 2, error);
}

}  // namespace resourcegen
