// primitivesheet: draws each of the engine's further primitives into a frame
// of its own and writes it as a PNG, for people to look at.
//
//   primitivesheet OUT_DIR
//
// OUT_DIR receives star.png, flash.png, ring.png, ray-vect.png, ray.png,
// galo.png, circles.png, wide-line.png and rainbow.png, 300 x 180 each, the
// light layer over transparent black.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PluginVariant.h"
#include "Primitives.h"
#include "RenderState.h"
#include "platform/PngImage.h"

// The engine reads the plug-in's variant switches; this program draws as a
// plug-in that spends no rand() on the quad edge would.
const TPluginVariant _PluginVariant = {
    false,  // logsBmpConstruct
    true,   // quadEdgeByRand
};

namespace {

constexpr int kWidth = 300, kHeight = 180;

struct Picture {
  const char* file;
  std::function<void()> draw;
};

void DrawingState() {
  _MixMode = 1;
  _UseRainbow = 0;
  _Rainbow = 0;
  _moire = 0;
  _Transparancy = 1;
  _Quality = 1;
  _GaloPatternType = 1;
  _GaloMoireParam = 0;
}

bool Write(const std::string& path, const std::vector<unsigned char>& frame, std::string& error) {
  platform::PngImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.samples.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < image.samples.size(); i += 4) {
    image.samples[i] = frame[i + 1];
    image.samples[i + 1] = frame[i + 2];
    image.samples[i + 2] = frame[i + 3];
    image.samples[i + 3] = frame[i];
  }
  return platform::WritePng(path, image, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: primitivesheet OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<unsigned char> frame(static_cast<size_t>(kWidth) * kHeight * 4);
  _width = _widthIn = kWidth;
  _height = _heightIn = kHeight;
  _rowbytes = _rowbytesIn = kWidth * 4;
  _planes = 4;
  _Deep = 0;
  _byte = frame.data();
  _byte0 = frame.data();

  const std::vector<Picture> pictures = {
      {"star.png", [] { DrawStar(150, 90, 50, 8, 20, 6, 255, 210, 140, 0.9f); }},
      {"flash.png",
       [] {
         _Left = 150, _Top = 90;
         _FlashUse = 1, _FlashSize = 120, _FlashAngle = 30, _FlashValue = 1;
         _FlashR = 180, _FlashG = 220, _FlashB = 255;
         DrawFlash();
       }},
      {"ring.png",
       [] {
         // Over, so that the circles' overlapping points do not add up.
         _MixMode = 0;
         _Rainbow = 150;
         DrawRing(150, 90, 60, 10, 255, 160, 90, 1, 1);
       }},
      {"ray-vect.png",
       [] {
         for (int k = 0; k < 8; ++k) DrawRayVect(0, 150, 90, 70, 4, k * 45.0f);
       }},
      {"ray.png",
       [] {
         _UseRainbow = 1;
         _Rainbow = 80;
         for (int k = 0; k < 6; ++k) DrawRay(150, 90, 80, 6, k * 60.0f + 15, 255, 230, 180);
       }},
      {"galo.png",
       [] {
         DrawGalo(120, 0.8f, 90, 90, 255, 200, 120);
         _moire = 0.6f;
         DrawGalo(90, 0.8f, 220, 90, 160, 200, 255);
       }},
      {"circles.png",
       [] {
         for (int k = 0; k < 5; ++k) DrawCircleS(1, 40 + k * 55, 60, 4.0f + k * 8);
         for (int k = 0; k < 5; ++k) DrawCircleS(0, 40 + k * 55, 130, 4.0f + k * 8);
       }},
      {"wide-line.png",
       [] {
         _UseRainbow = 1;
         _Rainbow = 120;
         for (int k = 0; k < 12; ++k) DrawRayRhiseSharpen(150, 90, 85, 4, k * 30.0f, 255, 240, 200);
       }},
      {"rainbow.png",
       [] {
         // TestRainbow writes row 100: the strip is drawn again and again
         // with the frame moved up one row each time, rows 100 to 159.
         _UseRainbow = 1;
         _Rainbow = 150;
         unsigned char* const top = _byte;
         for (int row = 0; row < 60; ++row) {
           _byte = top + static_cast<size_t>(row) * _rowbytes;
           TestRainbow(255, 120, 60);
         }
         _byte = top;
       }},
  };

  for (const Picture& picture : pictures) {
    std::fill(frame.begin(), frame.end(), 0);
    DrawingState();
    picture.draw();
    std::string error;
    if (!Write(dir + "/" + picture.file, frame, error)) {
      std::fprintf(stderr, "primitivesheet: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
