/*
 * Paints rectangles, ellipses and images into a QuickDraw port or an 8-bit bitmap, entirely in
 * software. A drawing call turns its y-up rectangle into a range of pixel rows counted from the
 * top, cuts that range to the surface, and passes the pixels one by one to Target::Blend, which
 * applies the clips and mixes the colour. Images are unpacked to RGBA when they are created, so
 * all picture drawing shares one sampling loop. Colour spaces, providers, images and colours are
 * __CFObject values told apart by their kind, which the calls check before reading other fields.
 */
#include "platform/CoreGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CFObject.h"
#include "QuickDrawPort.h"

// When port is set, the bitmap fields below keep their defaults, so code that needs the surface's
// size must ask Target instead of reading width and height here.
struct CGContext {
  // Into a port (y measured up from its bottom edge), or into a bitmap.
  GrafPort* port = nullptr;
  // Points either at the caller's memory or into owned; deleting the context frees just the
  // latter.
  unsigned char* data = nullptr;
  std::vector<unsigned char> owned;
  int width = 0;
  int height = 0;
  // May be larger than width * components, in which case the extra bytes at the end of a row are
  // padding.
  size_t bytesPerRow = 0;
  int components = 0;  // 1 grey, 4 RGBA
  // The fill colour in use. state.fill is merely its place in a saved entry, filled by
  // CGContextSaveGState and copied back by CGContextRestoreGState.
  float fill[4] = {0, 0, 0, 1};
  // What the context may paint, in pixel rows from the top, and the rest of
  // the graphics state that CGContextSaveGState keeps.
  struct State {
    // Half-open bounds. The starting values of plus and minus 2^30 lie far outside a bitmap's
    // 32768-pixel limit, so a new context is in effect unclipped.
    int clipLeft = -(1 << 30), clipTop = -(1 << 30), clipRight = 1 << 30, clipBottom = 1 << 30;
    float fill[4] = {0, 0, 0, 1};
    float stroke[4] = {0, 0, 0, 1};
    float lineWidth = 1;
  } state;
  std::vector<State> saved;
};

namespace {

// Integer pixel span [from, to) covered by the edges a and b: a pixel counts
// when its centre lies inside.
void Span(CGFloat a, CGFloat b, int& from, int& to) {
  // A rectangle with a negative width or height gives its edges in reverse order; swapping them
  // makes it cover the same pixels as its positive twin.
  if (b < a) std::swap(a, b);
  // Pixel i has its centre at i + 0.5, so the first one inside is ceil(a - 0.5). Edges 1.2 and 3.6
  // give ceil(0.7) = 1 and ceil(3.1) = 4, that is pixels 1, 2 and 3. A centre exactly on an edge
  // belongs to the span that starts there, so two rectangles sharing an edge neither overlap nor
  // leave a gap.
  from = static_cast<int>(std::ceil(a - 0.5f));
  to = static_cast<int>(std::ceil(b - 0.5f));
}

// The pixels of a context: rows from the top (y down) whatever its kind.
struct Target {
  CGContext& context;
  int width() const { return context.port ? context.port->width : context.width; }
  int height() const { return context.port ? context.port->height : context.height; }
  // Blends an 8-bit colour with alpha 0..1 into pixel (x, row).
  void Blend(int x, int row, float r, float g, float b, float alpha) const {
    // Nothing here tests x and row against the surface's size: callers must have limited them with
    // Cover first, or the pixel address below would fall outside the buffer.
    if (alpha <= 0.0f) return;
    const CGContext::State& state = context.state;
    if (x < state.clipLeft || x >= state.clipRight || row < state.clipTop || row >= state.clipBottom) return;
    if (context.port) {
      // The port's own clip, in its coordinates.
      const Rect& clip = context.port->clip;
      // The port's clip is kept in local coordinates whose origin is bounds, so with bounds.left
      // at 10 the pixel column 3 is tested as h = 13.
      int h = x + context.port->bounds.left, v = row + context.port->bounds.top;
      if (h < clip.left || h >= clip.right || v < clip.top || v >= clip.bottom) return;
      platform::BlendPixel(context.port->pixels[static_cast<size_t>(row) * context.port->width + x],
                           static_cast<int>(r + 0.5f), static_cast<int>(g + 0.5f), static_cast<int>(b + 0.5f), alpha);
      return;
    }
    unsigned char* p = context.data + static_cast<size_t>(row) * context.bytesPerRow + static_cast<size_t>(x) * context.components;
    // Moves the stored byte towards the new colour by alpha: 100 under 200 at alpha 0.25 gives
    // 125. The 0.5 added after the clamp rounds to nearest, and 255.5 still truncates to 255.
    auto mix = [alpha](unsigned char under, float over) {
      return static_cast<unsigned char>(std::clamp(under + (over - under) * alpha, 0.0f, 255.0f) + 0.5f);
    };
    if (context.components == 1) {
      // A grey bitmap stores the weighted brightness of the colour; opaque pure red becomes 0.299
      // * 255, stored as 76.
      p[0] = mix(p[0], 0.299f * r + 0.587f * g + 0.114f * b);
    } else {
      p[0] = mix(p[0], r);
      p[1] = mix(p[1], g);
      p[2] = mix(p[2], b);
      // Mixing alpha towards 255 accumulates coverage: a half-opaque colour over an empty pixel
      // leaves 128, and a second one raises it further.
      p[3] = mix(p[3], 255.0f);
    }
  }
};

// The pixel rows and columns a CoreGraphics rectangle covers, clipped.
bool Cover(const Target& target, CGRect rect, int& left, int& top, int& right, int& bottom) {
  Span(rect.origin.x, rect.origin.x + rect.size.width, left, right);
  int low, high;  // in y-up rows
  Span(rect.origin.y, rect.origin.y + rect.size.height, low, high);
  // Rows count down while y counts up, so the upper edge becomes the first row. On a surface 100
  // high, y from 10 to 30 gives top 70 and bottom 90.
  top = target.height() - high;
  bottom = target.height() - low;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, target.width());
  bottom = std::min(bottom, target.height());
  // False means that nothing is left to paint; the outputs may then be inverted and must not be
  // used as a range.
  return left < right && top < bottom;
}

// Draws RGBA pixels (8 bits, rows from the top) into rect, nearest sample.
void DrawPixels(CGContext* context, CGRect rect, const unsigned char* pixels, int width, int height) {
  if (!context || !pixels || width <= 0 || height <= 0) return;
  Target target{*context};
  int left, top, right, bottom;
  if (!Cover(target, rect, left, top, right, bottom)) return;
  // Sampling is measured from the rectangle's unclipped corner, so a picture partly off the
  // surface is cut there and not shifted or squeezed.
  float x0 = std::min(rect.origin.x, rect.origin.x + rect.size.width);
  float yTop = target.height() - std::max(rect.origin.y, rect.origin.y + rect.size.height);
  float w = std::fabs(rect.size.width), h = std::fabs(rect.size.height);
  for (int row = top; row < bottom; ++row) {
    // Maps the centre of the row back into the picture. Two picture rows drawn 4 high from yTop 0
    // give 0.25 for row 0 and 1.25 for row 2, so they take picture rows 0 and 1. The clamp catches
    // rounding at the edges. h and w cannot be zero here, because Cover has already turned away an
    // empty rectangle.
    int sy = std::clamp(static_cast<int>((row + 0.5f - yTop) * height / h), 0, height - 1);
    for (int x = left; x < right; ++x) {
      int sx = std::clamp(static_cast<int>((x + 0.5f - x0) * width / w), 0, width - 1);
      const unsigned char* p = pixels + (static_cast<size_t>(sy) * width + sx) * 4;
      // The colour bytes are used as they are, not multiplied by alpha beforehand; only the alpha
      // byte is scaled to the 0 to 1 that Blend expects.
      target.Blend(x, row, p[0], p[1], p[2], p[3] / 255.0f);
    }
  }
}

bool IsImage(CGImageRef image) { return image && image->kind == ObjectKind::Image; }

__CFObject* MakeImage(int width, int height) {
  __CFObject* image = platform::MakeObject(ObjectKind::Image);
  image->width = width;
  image->height = height;
  // Four bytes per pixel whatever the source had, starting as transparent black. The cast comes
  // first because 32768 * 32768 * 4 would overflow an int.
  image->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  return image;
}

}  // namespace

// Clears the output before checking the port, so a refused port leaves a null context. The port
// pointer is kept as given, and the port must therefore outlive the context.
OSStatus QDBeginCGContext(CGrafPtr inPort, CGContextRef* outContext) {
  if (!outContext) return paramErr;
  *outContext = nullptr;
  if (!inPort) return paramErr;
  auto* context = new CGContext;
  context->port = inPort;
  *outContext = context;
  return noErr;
}

OSStatus QDEndCGContext(CGrafPtr, CGContextRef* inoutContext) {
  if (!inoutContext || !*inoutContext) return paramErr;
  // Drawing went straight into the port's pixels, so ending the context has nothing to flush and
  // just frees it.
  delete *inoutContext;
  *inoutContext = nullptr;
  return noErr;
}

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo) {
  if (!space || space->kind != ObjectKind::ColorSpace || bitsPerComponent != 8 || width == 0 || height == 0 ||
      width > 1 << 15 || height > 1 << 15)
    return nullptr;
  int components = space->grey ? 1 : 4;
  // A row length of zero asks for tightly packed rows. It has to be filled in before the next
  // test, which would otherwise refuse it as too short.
  if (bytesPerRow == 0) bytesPerRow = width * components;
  if (bytesPerRow < width * components) return nullptr;
  auto* context = new CGContext;
  context->width = static_cast<int>(width);
  context->height = static_cast<int>(height);
  context->bytesPerRow = bytesPerRow;
  context->components = components;
  if (data) {
    // The caller's memory is painted in place and keeps its present contents; it has to stay valid
    // for as long as the context draws.
    context->data = static_cast<unsigned char*>(data);
  } else {
    context->owned.assign(bytesPerRow * height, 0);
    context->data = context->owned.data();
  }
  return context;
}

// For a bitmap made without caller memory the pointer leads into the context's own buffer and dies
// with the context. A port context has no such data and gives null.
void* CGBitmapContextGetData(CGContextRef context) { return context && !context->port ? context->data : nullptr; }

void CGContextRelease(CGContextRef context) { delete context; }

// Has no effect, since DrawPixels knows one way of sampling.
void CGContextSetInterpolationQuality(CGContextRef, CGInterpolationQuality) {}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (!context) return;
  context->fill[0] = std::clamp(red, 0.0f, 1.0f);
  context->fill[1] = std::clamp(green, 0.0f, 1.0f);
  context->fill[2] = std::clamp(blue, 0.0f, 1.0f);
  context->fill[3] = std::clamp(alpha, 0.0f, 1.0f);
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
  if (!context) return;
  Target target{*context};
  int left, top, right, bottom;
  if (!Cover(target, rect, left, top, right, bottom)) return;
  // Colours are stored as 0 to 1 and scaled to 0 to 255 here, while alpha stays as it is, because
  // that is the mix of ranges Blend takes.
  for (int row = top; row < bottom; ++row)
    for (int x = left; x < right; ++x)
      target.Blend(x, row, context->fill[0] * 255.0f, context->fill[1] * 255.0f, context->fill[2] * 255.0f,
                   context->fill[3]);
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image) {
  if (IsImage(image)) DrawPixels(context, rect, image->pixels.data(), image->width, image->height);
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray() {
  __CFObject* space = platform::MakeObject(ObjectKind::ColorSpace);
  // The grey flag is what later selects one byte per pixel instead of four, both for bitmaps and
  // for image data.
  space->grey = true;
  return space;
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() { return platform::MakeObject(ObjectKind::ColorSpace); }

void CGColorSpaceRelease(CGColorSpaceRef space) { CFRelease(space); }

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData) {
  __CFObject* provider = platform::MakeObject(ObjectKind::DataProvider);
  provider->info = info;
  // Keeps the pointer and not a copy of the bytes, so they must remain readable until the provider
  // is done with.
  provider->data = data;
  provider->size = size;
  provider->release = releaseData;
  return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider) { CFRelease(provider); }

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool, CGColorRenderingIntent) {
  if (!space || space->kind != ObjectKind::ColorSpace || !provider || provider->kind != ObjectKind::DataProvider ||
      bitsPerComponent != 8 || width == 0 || height == 0 || width > 1 << 15 || height > 1 << 15)
    return nullptr;
  size_t components = space->grey ? 1 : 4;
  // The last row needs no padding: 10 RGBA pixels by 3 rows at 48 bytes per row require 48 * 2 +
  // 40 = 136 bytes. Checking this here lets the loops below read without further tests.
  if (bitsPerPixel != components * 8 || bytesPerRow < width * components || !provider->data ||
      provider->size < bytesPerRow * (height - 1) + width * components)
    return nullptr;
  __CFObject* image = MakeImage(static_cast<int>(width), static_cast<int>(height));
  image->grey = space->grey;
  image->hasAlpha = !space->grey && bitmapInfo != kCGImageAlphaNone;
  const auto* bytes = static_cast<const unsigned char*>(provider->data);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      const unsigned char* in = bytes + y * bytesPerRow + x * components;
      unsigned char* out = &image->pixels[(y * width + x) * 4];
      for (size_t c = 0; c < 4; ++c) {
        // Picks the source byte for an output channel. Grey input feeds its single byte to red,
        // green and blue, and 4 marks an alpha that has no source and becomes 255.
        size_t from = components == 1 ? (c < 3 ? 0 : 4) : c;
        if (from == 4 || (c == 3 && !image->hasAlpha)) {
          out[c] = 255;
          continue;
        }
        float value = in[from] / 255.0f;
        // A decode pair gives the values that 0 and 255 stand for, so {1, 0} inverts: 51 is 0.2,
        // becomes 0.8 and is stored as 204. Alpha is not decoded.
        if (decode && c < 3) {
          const CGFloat* range = decode + 2 * from;
          value = range[0] + value * (range[1] - range[0]);
        }
        out[c] = static_cast<unsigned char>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
  CFRetain(provider);
  image->retained.push_back(provider);
  return image;
}

CGImageRef CGImageCreateWithMask(CGImageRef image, CGImageRef mask) {
  if (!IsImage(image) || !IsImage(mask) || mask->width <= 0 || mask->height <= 0) return nullptr;
  __CFObject* masked = MakeImage(image->width, image->height);
  masked->hasAlpha = true;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      // Stretches the mask over the image by integer scaling. With an image 100 wide and a mask 50
      // wide, column 99 reads mask column 49, so the index stays inside the mask.
      int mx = x * mask->width / image->width, my = y * mask->height / image->height;
      const unsigned char* m = &mask->pixels[(static_cast<size_t>(my) * mask->width + mx) * 4];
      // The mask's brightness becomes opacity: white keeps a pixel and black hides it. A grey mask
      // holds the same value in all three channels, so one byte is enough.
      float alpha = mask->grey ? m[0] / 255.0f : (0.299f * m[0] + 0.587f * m[1] + 0.114f * m[2]) / 255.0f;
      const unsigned char* in = &image->pixels[(static_cast<size_t>(y) * image->width + x) * 4];
      unsigned char* out = &masked->pixels[(static_cast<size_t>(y) * image->width + x) * 4];
      std::memcpy(out, in, 3);
      // Multiplies with the alpha the image already had, so a mask can hide pixels but not bring
      // transparent ones back.
      out[3] = static_cast<unsigned char>(in[3] * alpha + 0.5f);
    }
  CFRetain(mask);
  masked->retained.push_back(mask);
  return masked;
}

CGImageRef CGImageCreateWithMaskingColors(CGImageRef image, const CGFloat* components) {
  if (!IsImage(image) || !components || image->hasAlpha) return nullptr;
  __CFObject* masked = MakeImage(image->width, image->height);
  masked->hasAlpha = true;
  masked->pixels = image->pixels;
  for (size_t i = 0; i < masked->pixels.size(); i += 4) {
    bool inside = true;
    for (int c = 0; c < 3; ++c) {
      // Compared on the 0 to 255 scale, with an inclusive minimum and maximum for each channel.
      // Ranges of {250, 255} in all three remove near-white pixels, and a single channel outside
      // its range keeps the pixel.
      float value = masked->pixels[i + c];
      inside = inside && value >= components[2 * c] && value <= components[2 * c + 1];
    }
    if (inside) masked->pixels[i + 3] = 0;
  }
  return masked;
}

CGImageRef CGImageRetain(CGImageRef image) {
  CFRetain(image);
  return image;
}

QDPictRef QDPictCreateWithURL(CFURLRef url) {
  CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
  CGImageRef image = source ? CGImageSourceCreateImageAtIndex(source, 0, nullptr) : nullptr;
  CFRelease(source);
  if (!image) return nullptr;
  __CFObject* picture = platform::MakeObject(ObjectKind::Picture, image->text);
  picture->width = image->width;
  picture->height = image->height;
  // Takes the pixels over instead of copying them. The image is unusable for drawing afterwards,
  // which is fine as it is released on the next line.
  picture->pixels = std::move(image->pixels);
  CGImageRelease(image);
  return picture;
}

CGRect QDPictGetBounds(QDPictRef picture) {
  if (!picture || picture->kind != ObjectKind::Picture) return CGRectMake(0, 0, 0, 0);
  return CGRectMake(0, 0, static_cast<CGFloat>(picture->width), static_cast<CGFloat>(picture->height));
}

OSStatus QDPictDrawToCGContext(CGContextRef context, CGRect rect, QDPictRef picture) {
  if (!context || !picture || picture->kind != ObjectKind::Picture) return paramErr;
  DrawPixels(context, rect, picture->pixels.data(), picture->width, picture->height);
  return noErr;
}

QDPictRef QDPictRetain(QDPictRef picture) {
  CFRetain(picture);
  return picture;
}

void QDPictRelease(QDPictRef picture) { CFRelease(picture); }

// ---- Clipping, state, ellipses and colours ---------------------------------

void CGContextClipToRect(CGContextRef context, CGRect rect) {
  if (!context) return;
  Target target{*context};
  int left, top, right, bottom;
  // The same conversion as in Cover, but without limiting the result to the surface, since Cover
  // does that again for whatever is drawn.
  Span(rect.origin.x, rect.origin.x + rect.size.width, left, right);
  int low, high;
  Span(rect.origin.y, rect.origin.y + rect.size.height, low, high);
  top = target.height() - high;
  bottom = target.height() - low;
  CGContext::State& state = context->state;
  // Intersects with the clip in force, so 10 to 50 followed by 30 to 80 leaves 30 to 50. A clip
  // can thus shrink but not grow, except by restoring a saved state. If nothing is left, left is
  // no longer below right and Blend rejects the pixels.
  state.clipLeft = std::max(state.clipLeft, left);
  state.clipTop = std::max(state.clipTop, top);
  state.clipRight = std::min(state.clipRight, right);
  state.clipBottom = std::min(state.clipBottom, bottom);
}

void CGContextSaveGState(CGContextRef context) {
  if (!context) return;
  // The fill colour lives outside state and must be copied in first, or the saved entry would hold
  // an outdated one. The stroke colour and line width are already part of state.
  std::copy(context->fill, context->fill + 4, context->state.fill);
  context->saved.push_back(context->state);
}

void CGContextRestoreGState(CGContextRef context) {
  // A restore without a matching save is ignored and leaves the current state alone.
  if (!context || context->saved.empty()) return;
  context->state = context->saved.back();
  context->saved.pop_back();
  std::copy(context->state.fill, context->state.fill + 4, context->fill);
}

void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  if (!context) return;
  float* stroke = context->state.stroke;
  stroke[0] = std::clamp(red, 0.0f, 1.0f);
  stroke[1] = std::clamp(green, 0.0f, 1.0f);
  stroke[2] = std::clamp(blue, 0.0f, 1.0f);
  stroke[3] = std::clamp(alpha, 0.0f, 1.0f);
}

void CGContextSetLineWidth(CGContextRef context, CGFloat width) {
  // Negative widths count as zero, which CGContextStrokeEllipseInRect later raises to a hairline.
  if (context) context->state.lineWidth = std::max(width, 0.0f);
}

namespace {

// Paints the pixels of an ellipse's inside (ring 0) or of a band of the
// given width along its edge, with coverage from 4 x 4 samples per pixel.
void PaintEllipse(CGContext* context, CGRect rect, const float* colour, float band) {
  Target target{*context};
  float cx = rect.origin.x + rect.size.width / 2, cy = rect.origin.y + rect.size.height / 2;
  float rx = std::fabs(rect.size.width) / 2, ry = std::fabs(rect.size.height) / 2;
  if (rx <= 0 || ry <= 0) return;
  // The band straddles the edge, half outside and half inside, so the outer radius grows by this
  // amount and the inner one shrinks by it.
  float grow = band / 2;
  CGRect bound = CGRectMake(cx - rx - grow - 1, cy - ry - grow - 1, 2 * (rx + grow) + 2, 2 * (ry + grow) + 2);
  int left, top, right, bottom;
  if (!Cover(target, bound, left, top, right, bottom)) return;
  // False for a radius of zero or less. When the band is wider than the ellipse, such as rx 3 with
  // a band of 8, the inner radius is -1, no hole is cut and the shape comes out solid.
  auto inside = [](float dx, float dy, float ax, float ay) {
    return ax > 0 && ay > 0 && (dx * dx) / (ax * ax) + (dy * dy) / (ay * ay) <= 1.0f;
  };
  for (int row = top; row < bottom; ++row)
    for (int x = left; x < right; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // The samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel. The row is turned back
          // into y-up coordinates to match cy.
          float px = x + (sx + 0.5f) / 4, py = target.height() - (row + (sy + 0.5f) / 4);
          float dx = px - cx, dy = py - cy;
          bool in = band <= 0 ? inside(dx, dy, rx, ry)
                              : inside(dx, dy, rx + grow, ry + grow) && !inside(dx, dy, rx - grow, ry - grow);
          hits += in;
        }
      // The share of samples that hit scales the colour's alpha, so 8 of 16 paints at half
      // strength and gives a smooth edge.
      if (hits)
        target.Blend(x, row, colour[0] * 255.0f, colour[1] * 255.0f, colour[2] * 255.0f, colour[3] * hits / 16.0f);
    }
}

}  // namespace

void CGContextFillEllipseInRect(CGContextRef context, CGRect rect) {
  if (context) PaintEllipse(context, rect, context->fill, 0);
}

void CGContextStrokeEllipseInRect(CGContextRef context, CGRect rect) {
  // PaintEllipse takes a band of 0 to mean a filled ellipse, so a line width of zero is raised
  // slightly to remain a stroke.
  if (context) PaintEllipse(context, rect, context->state.stroke, std::max(context->state.lineWidth, 0.01f));
}

// The name is not looked at; the result is the same four-component space as
// CGColorSpaceCreateDeviceRGB gives.
CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef) { return platform::MakeObject(ObjectKind::ColorSpace); }

CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components) {
  if (!space || space->kind != ObjectKind::ColorSpace || !components) return nullptr;
  __CFObject* colour = platform::MakeObject(ObjectKind::Color);
  colour->pixels.resize(4 * sizeof(CGFloat));
  // The floats are stored as raw bytes in the pixel buffer, and components must point at four of
  // them.
  std::memcpy(colour->pixels.data(), components, 4 * sizeof(CGFloat));
  return colour;
}

const CGFloat* CGColorGetComponents(CGColorRef colour) {
  if (!colour || colour->kind != ObjectKind::Color) return nullptr;
  // Points into the colour object itself, so the values can be read only while the colour is
  // alive.
  return reinterpret_cast<const CGFloat*>(colour->pixels.data());
}

void CGColorRelease(CGColorRef colour) { CFRelease(colour); }
