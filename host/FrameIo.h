// Frames as the host hands them to a plug-in, and PNG files in and out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/EffectInterface.h"
#include "platform/PngImage.h"

namespace host {

// A frame of A, R, G, B pixels: 8 bits (0..255) or deep (16 bits, 0..32768),
// cleared to transparent black, rows packed.
class World {
 public:
  World(int width, int height, bool deep);
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  PF_LayerDef& Layer() { return layer_; }
  const PF_LayerDef& Layer() const { return layer_; }
  int Width() const { return layer_.width; }
  int Height() const { return layer_.height; }
  bool Deep() const { return (layer_.world_flags & PF_WorldFlag_DEEP) != 0; }
  void Clear();  // transparent black again

  // Pixels of row y.
  const void* Row(int y) const {
    return static_cast<const char*>(layer_.data) + static_cast<size_t>(y) * layer_.rowbytes;
  }
  // Channel c (0 alpha, 1 red, 2 green, 3 blue) of pixel (x, y).
  unsigned Sample(int x, int y, int c) const;
  void SetSample(int x, int y, int c, unsigned value);

 private:
  std::vector<uint16_t> storage_;  // 16-bit units keep deep pixels aligned
  PF_LayerDef layer_{};
};

// Largest layer side the host takes.
constexpr int kMaxLayerSide = 16384;

// The frames' 16-bit range and the PNG's, rounded to nearest both ways;
// FromPng16(ToPng16(v)) == v for every v in 0..32768.
uint16_t FromPng16(uint16_t sample);
uint16_t ToPng16(uint16_t value);  // values above 32768 count as 32768
// 8 and 16 bits of the frames, rounded to nearest.
uint16_t Deepen8(uint8_t value);
uint8_t Flatten16(uint16_t value);

// Fills world (of the image's size) from a PNG image, converting to the
// world's depth. Channels are carried as they are: nothing is premultiplied.
void FillFromPng(const platform::PngImage& image, World& world);

// The world as a PNG image at the world's depth, with alpha.
platform::PngImage ToPng(const World& world);
// The same as a PNG file holds it: the layout, and row y as its bytes
// (R, G, B, A; 16-bit samples big-endian); PngRowsOf packs the world's rows
// for the encoder.
platform::PngFormat PngFormatOf(const World& world);
void PackPngRow(const World& world, int y, unsigned char* row);
platform::PngRowPacker PngRowsOf(const World& world);

// Averages factor x factor blocks of source into target (of the size
// DownsampledSize gives).
int DownsampledSize(int size, int factor);
void Downsample(const World& source, World& target, int factor);

}  // namespace host
