/*
 * Holds frames in the plug-in's pixel layout and converts them from and to PNG samples, besides
 * shrinking them by whole factors. A World keeps A, R, G, B with 8 bits per channel, or deep with
 * 16-bit channels that run from 0 to PF_MAX_CHAN16, while PNG wants R, G, B, A and the full 16-bit
 * range. FillFromPng brings an image in; ToPng returns a whole image, and PngRowsOf packs single
 * rows on demand. All conversions between ranges go through the four small rounding functions.
 */
#include "FrameIo.h"

#include <algorithm>

namespace host {

World::World(int width, int height, bool deep) {
  size_t pixelBytes = deep ? sizeof(PF_Pixel16) : sizeof(PF_Pixel);
  size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
  // The byte total is halved with rounding up, so an odd total would still be covered. Rows follow
  // each other without padding: 100 pixels take 400 bytes, or 800 when deep.
  storage_.assign((rowBytes * static_cast<size_t>(height) + 1) / 2, 0);
  layer_.world_flags = PF_WorldFlag_WRITEABLE | (deep ? PF_WorldFlag_DEEP : 0);
  layer_.data = storage_.data();
  layer_.rowbytes = static_cast<A_long>(rowBytes);
  layer_.width = width;
  layer_.height = height;
  layer_.extent_hint = PF_LRect{0, 0, width, height};
}

// Zero in all four channels is transparent black, also when deep.
void World::Clear() { std::fill(storage_.begin(), storage_.end(), 0); }

// Channel c counts 0 alpha, 1 red, 2 green, 3 blue, in either depth. The caller must keep x, y and
// c within the frame.
unsigned World::Sample(int x, int y, int c) const {
  const char* row = static_cast<const char*>(layer_.data) + static_cast<size_t>(y) * layer_.rowbytes;
  if (Deep()) {
    const PF_Pixel16& p = reinterpret_cast<const PF_Pixel16*>(row)[x];
    const A_u_short channels[4] = {p.alpha, p.red, p.green, p.blue};
    return channels[c];
  }
  const PF_Pixel& p = reinterpret_cast<const PF_Pixel*>(row)[x];
  const A_u_char channels[4] = {p.alpha, p.red, p.green, p.blue};
  return channels[c];
}

// The value is cut to the channel's width, not limited, so it must already be in the range of this
// world's depth.
void World::SetSample(int x, int y, int c, unsigned value) {
  char* row = static_cast<char*>(layer_.data) + static_cast<size_t>(y) * layer_.rowbytes;
  if (Deep()) {
    PF_Pixel16& p = reinterpret_cast<PF_Pixel16*>(row)[x];
    A_u_short* channels[4] = {&p.alpha, &p.red, &p.green, &p.blue};
    *channels[c] = static_cast<A_u_short>(value);
  } else {
    PF_Pixel& p = reinterpret_cast<PF_Pixel*>(row)[x];
    A_u_char* channels[4] = {&p.alpha, &p.red, &p.green, &p.blue};
    *channels[c] = static_cast<A_u_char>(value);
  }
}

// Half the divisor is added so that the division rounds to nearest. With PF_MAX_CHAN16 at 32768,
// 65535 gives exactly 32768 and the sum still fits in 32 bits.
uint16_t FromPng16(uint16_t sample) {
  return static_cast<uint16_t>((static_cast<uint32_t>(sample) * PF_MAX_CHAN16 + 65535 / 2) / 65535);
}

uint16_t ToPng16(uint16_t value) {
  // A deep channel can hold more than PF_MAX_CHAN16; limiting it first keeps the result within
  // 65535. Example: 16384 becomes 32768.
  uint32_t v = std::min<uint32_t>(value, PF_MAX_CHAN16);
  return static_cast<uint16_t>((v * 65535 + PF_MAX_CHAN16 / 2) / PF_MAX_CHAN16);
}

// Rounds to nearest, and Flatten16 undoes it: 128 becomes 16448, which flattens to 128 again.
uint16_t Deepen8(uint8_t value) {
  return static_cast<uint16_t>((static_cast<uint32_t>(value) * PF_MAX_CHAN16 + 127) / 255);
}

uint8_t Flatten16(uint16_t value) {
  uint32_t v = std::min<uint32_t>(value, PF_MAX_CHAN16);
  return static_cast<uint8_t>((v * 255 + PF_MAX_CHAN16 / 2) / PF_MAX_CHAN16);
}

// Loops over the world's size but steps by the image's width, so the image must be at least as
// large as the world. It converts for each pairing of depths.
void FillFromPng(const platform::PngImage& image, World& world) {
  // The PNG holds R, G, B, A; the world A, R, G, B.
  static const int kPngChannel[4] = {3, 0, 1, 2};
  for (int y = 0; y < world.Height(); ++y) {
    for (int x = 0; x < world.Width(); ++x) {
      const uint16_t* pixel = image.samples.data() + (static_cast<size_t>(y) * image.width + x) * 4;
      for (int c = 0; c < 4; ++c) {
        uint16_t sample = pixel[kPngChannel[c]];
        unsigned value;
        if (world.Deep())
          value = image.bitDepth == 16 ? FromPng16(sample) : Deepen8(static_cast<uint8_t>(sample));
        else
          value = image.bitDepth == 16 ? Flatten16(FromPng16(sample)) : sample;
        world.SetSample(x, y, c, value);
      }
    }
  }
}

namespace {

// An 8-bit row as PNG samples: R, G, B, A from A, R, G, B.
template <typename T>
void Rgba8(const PF_Pixel* in, int width, T* out) {
  for (int x = 0; x < width; ++x, out += 4) {
    out[0] = in[x].red;
    out[1] = in[x].green;
    out[2] = in[x].blue;
    out[3] = in[x].alpha;
  }
}

}  // namespace

platform::PngImage ToPng(const World& world) {
  platform::PngImage image;
  image.width = world.Width();
  image.height = world.Height();
  image.bitDepth = world.Deep() ? 16 : 8;
  image.hasAlpha = true;
  // Four samples per pixel, each in a 16-bit element even when the image is 8 bits deep; Rgba8
  // then stores 0 to 255 unscaled.
  image.samples.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  // Whole rows from the world's memory: R, G, B, A from A, R, G, B.
  for (int y = 0; y < image.height; ++y) {
    uint16_t* out = image.samples.data() + static_cast<size_t>(y) * image.width * 4;
    if (world.Deep()) {
      const auto* in = static_cast<const PF_Pixel16*>(world.Row(y));
      for (int x = 0; x < image.width; ++x, out += 4) {
        out[0] = ToPng16(in[x].red);
        out[1] = ToPng16(in[x].green);
        out[2] = ToPng16(in[x].blue);
        out[3] = ToPng16(in[x].alpha);
      }
    } else {
      Rgba8(static_cast<const PF_Pixel*>(world.Row(y)), image.width, out);
    }
  }
  return image;
}

platform::PngFormat PngFormatOf(const World& world) {
  platform::PngFormat format;
  format.width = world.Width();
  format.height = world.Height();
  format.bitDepth = world.Deep() ? 16 : 8;
  format.hasAlpha = true;
  return format;
}

// Writes one row as file bytes, so out needs 4 bytes per pixel, or 8 when the world is deep.
void PackPngRow(const World& world, int y, unsigned char* out) {
  const int width = world.Width();
  if (world.Deep()) {
    const auto* in = static_cast<const PF_Pixel16*>(world.Row(y));
    auto put = [&out](uint16_t value) {
      uint16_t sample = ToPng16(value);
      out[0] = static_cast<unsigned char>(sample >> 8);  // PNG is big-endian
      out[1] = static_cast<unsigned char>(sample & 0xFF);
      out += 2;
    };
    for (int x = 0; x < width; ++x) {
      put(in[x].red);
      put(in[x].green);
      put(in[x].blue);
      put(in[x].alpha);
    }
  } else {
    Rgba8(static_cast<const PF_Pixel*>(world.Row(y)), width, out);
  }
}

// The packer refers to the world and does not copy it, so the world must outlive it and rows show
// its pixels at the time of the call.
platform::PngRowPacker PngRowsOf(const World& world) {
  return [&world](int y, unsigned char* row) { PackPngRow(world, y, row); };
}

// Rounds up, so a partial block at the edge still gets a pixel: 5 at factor 2 gives 3.
int DownsampledSize(int size, int factor) { return (size + factor - 1) / factor; }

// Averages each block channel by channel, without weighting colour by alpha. The target may not
// exceed DownsampledSize of the source, or a block would hold no pixels to divide by.
void Downsample(const World& source, World& target, int factor) {
  for (int y = 0; y < target.Height(); ++y) {
    for (int x = 0; x < target.Width(); ++x) {
      int x0 = x * factor, y0 = y * factor;
      // Blocks are cut at the source's edge: at width 5 and factor 2, the third block covers only
      // column 4 and is averaged over what it has.
      int x1 = std::min(x0 + factor, source.Width()), y1 = std::min(y0 + factor, source.Height());
      uint64_t count = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
      for (int c = 0; c < 4; ++c) {
        uint64_t sum = 0;
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx) sum += source.Sample(sx, sy, c);
        // Rounds to nearest, halves upwards: a sum of 10 over 4 pixels gives 3.
        target.SetSample(x, y, c, static_cast<unsigned>((sum + count / 2) / count));
      }
    }
  }
}

}  // namespace host
