// CoreGraphics over the QuickDraw ports: a context that draws into a port
// (QDBeginCGContext) or into a bitmap of the caller's, images made from
// bitmaps, masked and colour-masked images, and QuickDraw pictures.
//
// A port's context measures y up from the port's bottom edge, as
// CoreGraphics does; its pixels are the port's. Images are drawn with
// source-over blending by their alpha, sampled at the nearest pixel (the
// only interpolation the system asks for). A picture ("pct" resource) is
// held here as a PNG file under that type.
#pragma once

#include <cstddef>

#include "platform/CoreFoundation.h"
#include "platform/QuickDraw.h"

typedef float CGFloat;

struct CGPoint {
  CGFloat x;
  CGFloat y;
};
struct CGSize {
  CGFloat width;
  CGFloat height;
};
struct CGRect {
  CGPoint origin;
  CGSize size;
};
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return CGRect{{x, y}, {width, height}};
}

typedef struct CGContext* CGContextRef;
typedef struct __CFObject* CGColorSpaceRef;
typedef struct __CFObject* CGDataProviderRef;
typedef struct __CFObject* QDPictRef;
typedef uint32_t CGBitmapInfo;
typedef int32_t CGColorRenderingIntent;
typedef int32_t CGInterpolationQuality;
typedef void (*CGDataProviderReleaseDataCallback)(void* info, const void* data, size_t size);

enum : CGBitmapInfo {
  kCGImageAlphaNone = 0,
  kCGImageAlphaPremultipliedLast = 1,
  kCGImageAlphaLast = 3,
};
enum : CGInterpolationQuality { kCGInterpolationDefault = 0, kCGInterpolationNone = 1 };
enum : CGColorRenderingIntent { kCGRenderingIntentDefault = 0 };

QUORELITE_PLATFORM_API OSStatus QDBeginCGContext(CGrafPtr inPort, CGContextRef* outContext);
QUORELITE_PLATFORM_API OSStatus QDEndCGContext(CGrafPtr inPort, CGContextRef* inoutContext);

// A bitmap context: 8 bits per component, one component in a grey space,
// four (R, G, B, A) in an RGB space. With data null the context owns its
// pixels, cleared.
QUORELITE_PLATFORM_API CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height,
                                                          size_t bitsPerComponent, size_t bytesPerRow,
                                                          CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
QUORELITE_PLATFORM_API void* CGBitmapContextGetData(CGContextRef context);
QUORELITE_PLATFORM_API void CGContextRelease(CGContextRef context);

QUORELITE_PLATFORM_API void CGContextSetInterpolationQuality(CGContextRef context, CGInterpolationQuality quality);
QUORELITE_PLATFORM_API void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green,
                                                     CGFloat blue, CGFloat alpha);
QUORELITE_PLATFORM_API void CGContextFillRect(CGContextRef context, CGRect rect);
QUORELITE_PLATFORM_API void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);

QUORELITE_PLATFORM_API CGColorSpaceRef CGColorSpaceCreateDeviceGray();
QUORELITE_PLATFORM_API CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
QUORELITE_PLATFORM_API void CGColorSpaceRelease(CGColorSpaceRef space);

// The release callback runs when the last image made from the provider and
// the provider itself are released.
QUORELITE_PLATFORM_API CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                                                      CGDataProviderReleaseDataCallback releaseData);
QUORELITE_PLATFORM_API void CGDataProviderRelease(CGDataProviderRef provider);

// An image of 8-bit grey (bitsPerPixel 8, a grey space) or RGBA (32, an RGB
// space) samples from the provider. decode maps each sample: a grey image
// with decode {1, 0} reads inverted. Null for any other form.
QUORELITE_PLATFORM_API CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent,
                                                size_t bitsPerPixel, size_t bytesPerRow, CGColorSpaceRef space,
                                                CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                                                const CGFloat* decode, bool shouldInterpolate,
                                                CGColorRenderingIntent intent);
// image painted through mask: a grey mask's samples are the alpha (white
// opaque); the mask is scaled to the image. Null when either is missing.
QUORELITE_PLATFORM_API CGImageRef CGImageCreateWithMask(CGImageRef image, CGImageRef mask);
// A copy of image in which pixels whose R, G and B each lie within
// {rmin, rmax, gmin, gmax, bmin, bmax} (sample values 0..255) are
// transparent. Null for an image with an alpha channel, as CoreGraphics.
QUORELITE_PLATFORM_API CGImageRef CGImageCreateWithMaskingColors(CGImageRef image, const CGFloat* components);
QUORELITE_PLATFORM_API CGImageRef CGImageRetain(CGImageRef image);

// A QuickDraw picture from a "pct" file (PNG data); null when it cannot be
// read. Its bounds are its size in pixels, at the origin.
QUORELITE_PLATFORM_API QDPictRef QDPictCreateWithURL(CFURLRef url);
QUORELITE_PLATFORM_API CGRect QDPictGetBounds(QDPictRef picture);
QUORELITE_PLATFORM_API OSStatus QDPictDrawToCGContext(CGContextRef context, CGRect rect, QDPictRef picture);
QUORELITE_PLATFORM_API QDPictRef QDPictRetain(QDPictRef picture);
QUORELITE_PLATFORM_API void QDPictRelease(QDPictRef picture);

// Clipping (to the intersection of every rectangle given since the last
// saved state), the saved graphics state, stroked and filled ellipses, and
// colours of a colour space.
typedef struct __CFObject* CGColorRef;
QUORELITE_PLATFORM_API void CGContextClipToRect(CGContextRef context, CGRect rect);
QUORELITE_PLATFORM_API void CGContextSaveGState(CGContextRef context);
QUORELITE_PLATFORM_API void CGContextRestoreGState(CGContextRef context);
QUORELITE_PLATFORM_API void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green,
                                                       CGFloat blue, CGFloat alpha);
QUORELITE_PLATFORM_API void CGContextSetLineWidth(CGContextRef context, CGFloat width);
QUORELITE_PLATFORM_API void CGContextFillEllipseInRect(CGContextRef context, CGRect rect);
QUORELITE_PLATFORM_API void CGContextStrokeEllipseInRect(CGContextRef context, CGRect rect);
// Every named space is the RGB space here.
#define kCGColorSpaceGenericRGB CFSTR("kCGColorSpaceGenericRGB")
QUORELITE_PLATFORM_API CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name);
// A colour of red, green, blue and alpha, 0 to 1 each.
QUORELITE_PLATFORM_API CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components);
QUORELITE_PLATFORM_API const CGFloat* CGColorGetComponents(CGColorRef colour);
QUORELITE_PLATFORM_API void CGColorRelease(CGColorRef colour);

namespace platform {
// Pictures and images that exist, for leak checks.
QUORELITE_PLATFORM_API long LiveImageCount();
}  // namespace platform
