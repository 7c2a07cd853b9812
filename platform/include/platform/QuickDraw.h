// QuickDraw: ports as pixel buffers, offscreen graphics worlds, the current
// port and device, colours, rectangles, polygons and CopyBits.
//
// Every port here is an in-memory picture of 32-bit pixels (8 bits per
// channel) covering its bounds; a window's port and an offscreen world are
// the same kind of thing. Drawing goes to the current port and is clipped to
// its bounds. Coordinates are the port's own: h to the right, v down.
#pragma once

#include <cstdint>

#include "platform/MacTypes.h"
#include "platform/PngImage.h"

typedef struct GrafPort* CGrafPtr;
typedef CGrafPtr GrafPtr;
typedef CGrafPtr GWorldPtr;
typedef struct GDevice** GDHandle;
typedef struct ColorTable** CTabHandle;
typedef struct OpaqueRgnHandle* RgnHandle;
typedef struct QDPolygon* PolyHandle;
typedef struct GrafPort BitMap;  // CopyBits reads ports themselves
typedef int16_t QDErr;
typedef uint32_t GWorldFlags;

struct RGBColor {
  unsigned short red;
  unsigned short green;
  unsigned short blue;
};

enum : short { srcCopy = 0 };

// A world of pixelDepth 32 (0 also means 32; other depths are refused with
// paramErr) covering boundsRect. Its pixels start white.
QUORELITE_PLATFORM_API QDErr NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                                       CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
QUORELITE_PLATFORM_API void DisposeGWorld(GWorldPtr offscreenGWorld);

QUORELITE_PLATFORM_API void GetGWorld(CGrafPtr* port, GDHandle* gdh);
QUORELITE_PLATFORM_API void SetGWorld(CGrafPtr port, GDHandle gdh);
QUORELITE_PLATFORM_API void GetPort(GrafPtr* port);
QUORELITE_PLATFORM_API void SetPort(GrafPtr port);
QUORELITE_PLATFORM_API GDHandle GetMainDevice();
QUORELITE_PLATFORM_API Rect* GetPortBounds(CGrafPtr port, Rect* rect);

// Colours of the current port: the foreground colour fills shapes, the
// background colour is what erasing paints.
QUORELITE_PLATFORM_API void RGBForeColor(const RGBColor* color);
QUORELITE_PLATFORM_API void RGBBackColor(const RGBColor* color);
QUORELITE_PLATFORM_API void EraseRect(const Rect* rect);
QUORELITE_PLATFORM_API void PaintRect(const Rect* rect);
QUORELITE_PLATFORM_API void SetCPixel(short h, short v, const RGBColor* color);
QUORELITE_PLATFORM_API void GetCPixel(short h, short v, RGBColor* color);

// The pen, and polygons: between OpenPoly and ClosePoly the pen's moves and
// lines are recorded into the polygon instead of drawn.
QUORELITE_PLATFORM_API void MoveTo(short h, short v);
QUORELITE_PLATFORM_API void LineTo(short h, short v);
QUORELITE_PLATFORM_API PolyHandle OpenPoly();
QUORELITE_PLATFORM_API void ClosePoly();
// Fills the polygon's inside (even-odd, by pixel centres) with the
// background colour.
QUORELITE_PLATFORM_API void ErasePoly(PolyHandle poly);
QUORELITE_PLATFORM_API void PaintPoly(PolyHandle poly);
QUORELITE_PLATFORM_API void KillPoly(PolyHandle poly);

// CopyBits between ports: srcRect of the source (its coordinates) lands on
// dstRect of the destination, scaled by nearest pixel when the sizes
// differ. Only srcCopy is drawn; the mask region is ignored.
QUORELITE_PLATFORM_API const BitMap* GetPortBitMapForCopyBits(CGrafPtr port);
QUORELITE_PLATFORM_API void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect,
                                     const Rect* dstRect, short mode, RgnHandle maskRgn);

namespace platform {

// Saves the current port and device and makes port current, for as long
// as the object lives.
class PortScope {
 public:
  explicit PortScope(CGrafPtr port) {
    GetGWorld(&savedPort_, &savedDevice_);
    SetGWorld(port, nullptr);
  }
  ~PortScope() { SetGWorld(savedPort_, savedDevice_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  CGrafPtr savedPort_ = nullptr;
  GDHandle savedDevice_ = nullptr;
};

// The port's pixels as an 8-bit RGB image (rows from its top bound), for
// snapshots of windows and panels. An empty image for a null port.
QUORELITE_PLATFORM_API PngImage PortImage(CGrafPtr port);

// Number of ports that exist, for leak checks.
QUORELITE_PLATFORM_API long LivePortCount();

}  // namespace platform
