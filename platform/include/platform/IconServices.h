// Icon Services: the icon of a volume's root folder (a generic disk) and
// icons drawn into a CoreGraphics context.
#pragma once

#include "platform/CoreGraphics.h"
#include "platform/FileManager.h"

typedef struct OpaqueIconRef* IconRef;
typedef SInt16 IconAlignmentType;
typedef SInt16 IconTransformType;
typedef UInt32 PlotIconRefFlags;
enum : IconAlignmentType { kAlignNone = 0 };
enum : IconTransformType { kTransformNone = 0, kTransformSelected = 0x4000 };
enum : PlotIconRefFlags { kPlotIconRefNormalFlags = 0 };

// The icon of the item the FSSpec names; only volume roots
// (parID fsRtDirID, an empty name) have one here, the generic disk, which
// every volume shares. fnfErr for anything else.
QUORELITE_PLATFORM_API OSErr GetIconRefFromFile(const FSSpec* theFile, IconRef* theIconRef, SInt16* theLabel);
QUORELITE_PLATFORM_API OSErr AcquireIconRef(IconRef theIconRef);
QUORELITE_PLATFORM_API OSErr ReleaseIconRef(IconRef theIconRef);
// Draws the icon filling rect (CoreGraphics coordinates of the context).
QUORELITE_PLATFORM_API OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect,
                                                     IconAlignmentType inAlign, IconTransformType inTransform,
                                                     const RGBColor* inLabelColor, PlotIconRefFlags inFlags,
                                                     IconRef inIconRef);

namespace platform {
// Icon references held, for leak checks.
QUORELITE_PLATFORM_API long LiveIconCount();
}  // namespace platform
