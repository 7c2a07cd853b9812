/*
 * Carries out a set of the Mac's QuickDraw calls in memory, on ports of 32-bit pixels. One
 * process-wide state holds the current port, its device and the polygon being recorded; fills and
 * pixel calls act on the current port and draw nothing without one, so SetPort or SetGWorld comes
 * first. Between OpenPoly and ClosePoly, MoveTo and LineTo collect points, which PaintPoly or
 * ErasePoly then fill until KillPoly frees them. CopyBits works on the two ports it is given, and
 * PortImage turns a port into an image for the PNG code.
 */
#include "platform/QuickDraw.h"

#include "QuickDrawPort.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

struct QDPolygon {
  std::vector<Point> points;
};

struct GDevice {
  int unused;
};

namespace {

// Counts ports from a successful NewGWorld to their DisposeGWorld; a failed creation is never
// counted.
std::atomic<long> gLivePorts{0};

// The process's drawing state, as on the Mac: one current port and device.
struct DrawingState {
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  PolyHandle openPoly = nullptr;
};

DrawingState& State() {
  // Made on first use, so it is ready even for a call during static initialisation.
  static DrawingState state;
  return state;
}

GDevice gMainDevice{0};
// A device handle is a pointer to a pointer, so the main device needs this variable, whose address
// GetMainDevice gives out.
GDevice* gMainDevicePointer = &gMainDevice;

// Keeps the high byte of each 16-bit channel: (0xFFFF, 0x8000, 0x1234) becomes 0x00FF8012.
uint32_t Pack(const RGBColor& c) {
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
}

// Repeats each byte, so that 0xFF becomes the full 0xFFFF and 0x80 becomes 0x8080. Packing the
// result gives the same pixel again.
RGBColor Unpack(uint32_t p) {
  auto channel = [](uint32_t byte) { return static_cast<unsigned short>(byte << 8 | byte); };
  return {channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF)};
}

// The part of rect inside the port's bounds, in port coordinates; false when
// nothing is left.
bool ClipToPort(const GrafPort& port, const Rect& rect, int& left, int& top, int& right, int& bottom) {
  // Right and bottom are exclusive. A rect from 0 to 50, bounds from 10 to 100 and a clip from 20
  // to 40 leave 20 to 40.
  left = std::max<int>({rect.left, port.bounds.left, port.clip.left});
  top = std::max<int>({rect.top, port.bounds.top, port.clip.top});
  right = std::min<int>({rect.right, port.bounds.right, port.clip.right});
  bottom = std::min<int>({rect.bottom, port.bounds.bottom, port.clip.bottom});
  return left < right && top < bottom;
}

uint32_t* PixelAt(GrafPort& port, int h, int v) { return port.At(h, v); }

void FillRect(const Rect* rect, const RGBColor& color) {
  CGrafPtr port = State().port;
  if (!port || !rect) return;
  int left, top, right, bottom;
  if (!ClipToPort(*port, *rect, left, top, right, bottom)) return;
  uint32_t value = Pack(color);
  for (int v = top; v < bottom; ++v) {
    // The clipped area is not empty and lies within the bounds, so the pointer is not null and the
    // run stays inside its row.
    uint32_t* row = PixelAt(*port, left, v);
    std::fill(row, row + (right - left), value);
  }
}

// Even-odd fill by pixel centres: pixel (h, v) is inside when the point
// (h + 0.5, v + 0.5) is.
void FillPoly(PolyHandle poly, const RGBColor& color) {
  CGrafPtr port = State().port;
  if (!port || !poly || poly->points.size() < 3) return;
  const std::vector<Point>& points = poly->points;
  int top = points[0].v, bottom = points[0].v;
  for (const Point& p : points) {
    top = std::min<int>(top, p.v);
    bottom = std::max<int>(bottom, p.v);
  }
  top = std::max<int>({top, port->bounds.top, port->clip.top});
  bottom = std::min<int>({bottom, port->bounds.bottom, port->clip.bottom});
  uint32_t value = Pack(color);
  std::vector<double> crossings;
  for (int v = top; v < bottom; ++v) {
    double y = v + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      // The remainder joins the last point to the first, so the outline is closed even if the
      // caller did not return to its start.
      const Point& b = points[(i + 1) % points.size()];
      // An edge counts only if its ends lie on different sides of the row's centre line. That
      // skips horizontal edges, so the division below never has a zero divisor; and as points are
      // whole numbers and y ends in .5, no line passes through a corner.
      if ((a.v <= y) == (b.v <= y)) continue;
      crossings.push_back(a.h + (y - a.v) * (b.h - a.h) / static_cast<double>(b.v - a.v));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // The first pixel whose centre is at or right of the crossing. Crossings at 2.0 and 5.0 give
      // from 2 and to 5, so pixels 2, 3 and 4 are filled; a centre exactly on an edge belongs to
      // the span starting there, so spans that meet do not overlap.
      int from = static_cast<int>(std::ceil(crossings[k] - 0.5));
      int to = static_cast<int>(std::ceil(crossings[k + 1] - 0.5));
      for (int h = std::max<int>({from, port->bounds.left, port->clip.left});
           h < std::min<int>({to, port->bounds.right, port->clip.right}); ++h)
        *PixelAt(*port, h, v) = value;
    }
  }
}

}  // namespace

QDErr NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect, CTabHandle, GDHandle,
                GWorldFlags) {
  if (!offscreenGWorld) return paramErr;
  *offscreenGWorld = nullptr;
  // A depth of 0 is accepted and gives the same 32-bit pixels.
  if (!boundsRect || (pixelDepth != 32 && pixelDepth != 0)) return paramErr;
  int width = boundsRect->right - boundsRect->left, height = boundsRect->bottom - boundsRect->top;
  if (width < 0 || height < 0) return paramErr;
  auto* port = new (std::nothrow) GrafPort;
  if (!port) return memFullErr;
  port->bounds = *boundsRect;
  port->width = width;
  port->height = height;
  try {
    // A new port starts out white. The vector reports lack of memory by an exception, which is
    // turned into an error code here, with the port freed.
    port->pixels.assign(static_cast<size_t>(width) * height, 0x00FFFFFFu);
  } catch (const std::bad_alloc&) {
    delete port;
    return memFullErr;
  }
  ++gLivePorts;
  *offscreenGWorld = port;
  return noErr;
}

void DisposeGWorld(GWorldPtr offscreenGWorld) {
  if (!offscreenGWorld) return;
  // A disposed port must not stay current, or the next drawing call would use freed memory.
  if (State().port == offscreenGWorld) State().port = nullptr;
  --gLivePorts;
  delete offscreenGWorld;
}

void GetGWorld(CGrafPtr* port, GDHandle* gdh) {
  if (port) *port = State().port;
  // Without a device set, the main one is reported, so the caller gets a handle that SetGWorld can
  // take back.
  if (gdh) *gdh = State().device ? State().device : GetMainDevice();
}

void SetGWorld(CGrafPtr port, GDHandle gdh) {
  State().port = port;
  State().device = gdh;
}

void GetPort(GrafPtr* port) {
  if (port) *port = State().port;
}

// Changes the port alone; the device stays as SetGWorld left it.
void SetPort(GrafPtr port) { State().port = port; }

GDHandle GetMainDevice() { return &gMainDevicePointer; }

Rect* GetPortBounds(CGrafPtr port, Rect* rect) {
  if (rect) *rect = port ? port->bounds : Rect{0, 0, 0, 0};
  return rect;
}

void RGBForeColor(const RGBColor* color) {
  if (State().port && color) State().port->foreColor = *color;
}

void RGBBackColor(const RGBColor* color) {
  if (State().port && color) State().port->backColor = *color;
}

void EraseRect(const Rect* rect) {
  if (State().port) FillRect(rect, State().port->backColor);
}

void PaintRect(const Rect* rect) {
  if (State().port) FillRect(rect, State().port->foreColor);
}

void SetCPixel(short h, short v, const RGBColor* color) {
  CGrafPtr port = State().port;
  if (!port || !color) return;
  // Writable honours the clip as well as the bounds, whereas GetCPixel looks only at the bounds: a
  // clipped pixel can be read but not set.
  if (uint32_t* pixel = port->Writable(h, v)) *pixel = Pack(*color);
}

void GetCPixel(short h, short v, RGBColor* color) {
  if (!color) return;
  CGrafPtr port = State().port;
  uint32_t* pixel = port ? PixelAt(*port, h, v) : nullptr;
  *color = pixel ? Unpack(*pixel) : RGBColor{0, 0, 0};
}

void MoveTo(short h, short v) {
  DrawingState& state = State();
  if (state.port) state.port->pen = Point{v, h};
  // A move inside an open polygon adds a corner like a line does, and a second move does not start
  // a separate outline. Point takes the vertical coordinate first.
  if (state.openPoly) state.openPoly->points.push_back(Point{v, h});
}

// Lines are drawn only into polygons: nothing of this system strokes one.
void LineTo(short h, short v) {
  DrawingState& state = State();
  if (state.port) state.port->pen = Point{v, h};
  if (state.openPoly) state.openPoly->points.push_back(Point{v, h});
}

PolyHandle OpenPoly() {
  DrawingState& state = State();
  delete state.openPoly;  // an earlier polygon that was never closed
  state.openPoly = new (std::nothrow) QDPolygon;
  return state.openPoly;
}

// Only ends the recording. The polygon now belongs to the caller, and a later OpenPoly no longer
// deletes it.
void ClosePoly() { State().openPoly = nullptr; }

void ErasePoly(PolyHandle poly) {
  if (State().port) FillPoly(poly, State().port->backColor);
}

void PaintPoly(PolyHandle poly) {
  if (State().port) FillPoly(poly, State().port->foreColor);
}

void KillPoly(PolyHandle poly) {
  // If it is still being recorded, the state must let go of it, or the next MoveTo would add to
  // freed memory.
  if (State().openPoly == poly) State().openPoly = nullptr;
  delete poly;
}

// A port serves as its own bitmap, and CopyBits uses it as a port again.
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port) { return port; }

void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect, short mode,
              RgnHandle) {
  if (!srcBits || !dstBits || !srcRect || !dstRect || mode != srcCopy) return;
  GrafPort& source = const_cast<GrafPort&>(*srcBits);
  GrafPort& target = const_cast<GrafPort&>(*dstBits);
  int srcWidth = srcRect->right - srcRect->left, srcHeight = srcRect->bottom - srcRect->top;
  int dstWidth = dstRect->right - dstRect->left, dstHeight = dstRect->bottom - dstRect->top;
  if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
  int left, top, right, bottom;
  if (!ClipToPort(target, *dstRect, left, top, right, bottom)) return;
  // Read everything first, so that a port copied onto itself reads its old
  // pixels; -1 marks a source pixel outside the source's bounds.
  std::vector<int64_t> copied;
  copied.reserve(static_cast<size_t>(right - left) * (bottom - top));
  for (int v = top; v < bottom; ++v) {
    // Picks the nearest source row at or before the scaled position: 2 rows copied to 4 give 0, 0,
    // 1, 1. Offsets count from the whole destination rectangle, not its clipped part, so clipping
    // does not shift the picture; 64 bits hold the product of two full-range sizes.
    int sv = srcRect->top + static_cast<int>(static_cast<int64_t>(v - dstRect->top) * srcHeight / dstHeight);
    for (int h = left; h < right; ++h) {
      int sh = srcRect->left + static_cast<int>(static_cast<int64_t>(h - dstRect->left) * srcWidth / dstWidth);
      const uint32_t* pixel = PixelAt(source, sh, sv);
      copied.push_back(pixel ? static_cast<int64_t>(*pixel) : -1);
    }
  }
  size_t k = 0;
  for (int v = top; v < bottom; ++v)
    for (int h = left; h < right; ++h, ++k) {
      // Such a target pixel keeps its old colour.
      if (copied[k] < 0) continue;
      if (uint32_t* pixel = target.Writable(h, v)) *pixel = static_cast<uint32_t>(copied[k]);
    }
}

namespace platform {

// A null port gives an image without samples. Alpha is filled with 255 because samples come in
// fours, and hasAlpha false makes the PNG writer leave it out.
PngImage PortImage(CGrafPtr port) {
  PngImage image;
  image.bitDepth = 8;
  image.hasAlpha = false;
  if (!port) return image;
  image.width = port->width;
  image.height = port->height;
  image.samples.resize(static_cast<size_t>(port->width) * port->height * 4);
  for (size_t i = 0; i < port->pixels.size(); ++i) {
    uint32_t p = port->pixels[i];
    image.samples[i * 4 + 0] = static_cast<uint16_t>((p >> 16) & 0xFF);
    image.samples[i * 4 + 1] = static_cast<uint16_t>((p >> 8) & 0xFF);
    image.samples[i * 4 + 2] = static_cast<uint16_t>(p & 0xFF);
    image.samples[i * 4 + 3] = 255;
  }
  return image;
}

long LivePortCount() { return gLivePorts.load(); }

}  // namespace platform
