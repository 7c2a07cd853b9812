// QuickDraw's clipping and text: the clip rectangle of the current port,
// and strings drawn at the pen in the port's text size and face.
#pragma once

#include "platform/MacTypes.h"
#include "platform/QuickDraw.h"

// Face bits of TextFace, as QuickDraw numbers them.
enum : short { normal = 0, bold = 1, italic = 2, underline = 4, outline = 8, shadow = 16, condense = 32, extend = 64 };

// Drawing into the current port changes only what lies inside the clip
// (the whole port until ClipRect narrows it).
QUORELITE_PLATFORM_API void ClipRect(const Rect* rect);
QUORELITE_PLATFORM_API RgnHandle NewRgn();
QUORELITE_PLATFORM_API void DisposeRgn(RgnHandle region);
QUORELITE_PLATFORM_API void RectRgn(RgnHandle region, const Rect* rect);
QUORELITE_PLATFORM_API Rect* GetRegionBounds(RgnHandle region, Rect* bounds);
QUORELITE_PLATFORM_API void GetClip(RgnHandle region);
QUORELITE_PLATFORM_API void SetClip(RgnHandle region);

// The text of the current port: DejaVu Sans (bold for the bold face) at the
// size in pixels; condensed letters stand closer, an underline runs below
// the baseline, a shadow is a grey copy one pixel down and right. The
// string is drawn in the foreground colour with its baseline at the pen,
// which moves on by its width.
QUORELITE_PLATFORM_API void TextFont(short font);
QUORELITE_PLATFORM_API void TextSize(short size);
QUORELITE_PLATFORM_API void TextFace(short face);
QUORELITE_PLATFORM_API void DrawString(ConstStr255Param text);
QUORELITE_PLATFORM_API void DrawText(const void* textBuf, short firstByte, short byteCount);
QUORELITE_PLATFORM_API short StringWidth(ConstStr255Param text);
