/*
 * Hands out reference-counted icons for the roots of volumes and draws them as a picture of a disk
 * computed in memory. An icon holds nothing but its count, so they all look alike. DiskPixels
 * paints shapes from back to front through Over, each weighted by its coverage, and
 * PlotIconRefInContext wraps the resulting bytes in an image and draws it. GetIconRefFromFile
 * gives its caller one reference, to be balanced by ReleaseIconRef.
 */
#include "platform/IconServices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

struct OpaqueIconRef {
  std::atomic<int> references{1};
};

namespace {

std::atomic<long> gLiveIcons{0};

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Coverage of a rounded rectangle at a pixel centre, softened by a pixel.
float RoundedRect(float x, float y, float left, float top, float right, float bottom, float radius) {
  // The nearest point of the rectangle shrunk by the radius; the distance to it rounds the
  // corners. Each side must be at least twice the radius, or the bounds given to clamp would
  // cross. A point on the outline gets coverage 0.5, and one half a unit inside gets 1.
  float cx = std::clamp(x, left + radius, right - radius);
  float cy = std::clamp(y, top + radius, bottom - radius);
  float distance = std::hypot(x - cx, y - cy) - radius;
  return Clamp01(0.5f - distance);
}

void Over(float* pixel, float r, float g, float b, float alpha) {
  if (alpha <= 0) return;
  // Colours are kept unmultiplied by alpha, hence the division by out below. Alpha 0.5 over 0.25
  // gives 0.5 + 0.25 * 0.5 = 0.625. pixel[3] is stored last because the loop still needs the old
  // value.
  float out = alpha + pixel[3] * (1 - alpha);
  if (out <= 0) return;
  for (int c = 0; c < 3; ++c) {
    float over = c == 0 ? r : c == 1 ? g : b;
    pixel[c] = (over * alpha + pixel[c] * pixel[3] * (1 - alpha)) / out;
  }
  pixel[3] = out;
}

// A generic disk: a brushed metal case seen a little from above, with a
// dark front, a slot and a green light, drawn at the size asked for.
std::vector<unsigned char> DiskPixels(int width, int height) {
  std::vector<float> pixels(static_cast<size_t>(width) * height * 4, 0.0f);
  // The shorter side sets the scale and the picture is centred on the longer one: at 96 by 48, s
  // is 1 and ox is 24, leaving transparent margins left and right.
  float s = std::min(width, height) / 48.0f;
  float ox = (width - 48 * s) / 2, oy = (height - 48 * s) / 2;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      float x = (i + 0.5f - ox) / s, y = (j + 0.5f - oy) / s;  // in a 48-unit square
      float* p = &pixels[(static_cast<size_t>(j) * width + i) * 4];
      // Shadow under the case.
      Over(p, 0, 0, 0, 0.25f * RoundedRect(x, y, 5, 16, 45, 41, 5));
      // The top face, lit.
      float top = RoundedRect(x, y, 4, 12, 44, 30, 4);
      float shade = 0.93f - 0.15f * (y - 12) / 18;
      Over(p, shade, shade, shade * 1.02f, top);
      // The front face, darker.
      float front = RoundedRect(x, y, 4, 26, 44, 38, 3);
      float frontShade = 0.55f - 0.12f * (y - 26) / 12;
      Over(p, frontShade, frontShade, frontShade + 0.02f, front);
      // The edge between them.
      if (y > 25.5f && y < 27) Over(p, 0.98f, 0.98f, 0.98f, 0.7f * front);
      // The slot and the light.
      Over(p, 0.16f, 0.16f, 0.18f, RoundedRect(x, y, 9, 31, 30, 33.5f, 1));
      float light = Clamp01(1.8f - std::hypot(x - 38, y - 32));
      Over(p, 0.25f, 0.9f, 0.35f, light);
    }
  std::vector<unsigned char> bytes(pixels.size());
  // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128.
  for (size_t k = 0; k < pixels.size(); ++k)
    bytes[k] = static_cast<unsigned char>(Clamp01(pixels[k]) * 255.0f + 0.5f);
  return bytes;
}

}  // namespace

OSErr GetIconRefFromFile(const FSSpec* theFile, IconRef* theIconRef, SInt16* theLabel) {
  if (theIconRef) *theIconRef = nullptr;
  if (theLabel) *theLabel = 0;
  if (!theFile || !theIconRef) return paramErr;
  if (static_cast<UInt32>(theFile->parID) != fsRtDirID || theFile->name[0] != 0) return fnfErr;
  // No information is requested; the call serves only to learn whether the volume exists, and any
  // failure is reported as nsvErr.
  if (FSGetVolumeInfo(theFile->vRefNum, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, nullptr) != noErr)
    return nsvErr;
  *theIconRef = new OpaqueIconRef;
  ++gLiveIcons;
  return noErr;
}

OSErr AcquireIconRef(IconRef theIconRef) {
  if (!theIconRef) return paramErr;
  ++theIconRef->references;
  return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
  if (!theIconRef) return paramErr;
  // The decrement and the test are one atomic step, so when several threads release together just
  // one sees 0 and deletes the icon.
  if (--theIconRef->references == 0) {
    delete theIconRef;
    --gLiveIcons;
  }
  return noErr;
}

OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect, IconAlignmentType, IconTransformType,
                              const RGBColor*, PlotIconRefFlags, IconRef inIconRef) {
  if (!inContext || !inRect || !inIconRef) return paramErr;
  int width = static_cast<int>(std::lround(std::fabs(inRect->size.width)));
  int height = static_cast<int>(std::lround(std::fabs(inRect->size.height)));
  // Sizes are checked after rounding, so a side of 0.4 becomes 0 and is refused. The upper limit
  // bounds the buffer at 4 MB.
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return paramErr;
  std::vector<unsigned char> pixels = DiskPixels(width, height);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // The provider gets no release callback and does not own the bytes, so pixels has to outlive the
  // drawing below.
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr);
  // kCGImageAlphaLast means RGBA with colours not premultiplied, which is the form Over produces.
  CGImageRef image = CGImageCreate(static_cast<size_t>(width), static_cast<size_t>(height), 8, 32,
                                   static_cast<size_t>(width) * 4, space, kCGImageAlphaLast, provider, nullptr, false,
                                   kCGRenderingIntentDefault);
  CGContextDrawImage(inContext, *inRect, image);
  CGImageRelease(image);
  CGDataProviderRelease(provider);
  CGColorSpaceRelease(space);
  return noErr;
}

namespace platform {
// Counts icons not yet deleted, not references: one icon acquired twice more still counts as 1.
long LiveIconCount() { return gLiveIcons.load(); }
}  // namespace platform
