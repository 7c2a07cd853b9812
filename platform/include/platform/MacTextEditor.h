// The Multilingual Text Engine: the document of a text view (a control of
// kind text-view, which scrolls it with a bar of its own) read from a file,
// its selection shown, and text boxes drawn into the current port.
#pragma once

#include <string>

#include "platform/ControlDefinitions.h"
#include "platform/CoreGraphics.h"

typedef struct OpaqueTXNObject* TXNObject;
typedef UInt32 TXNOffset;
typedef struct OpaqueATSUStyle* ATSUStyle;
struct TXNTextBoxOptionsData;

enum : TXNOffset { kTXNStartOffset = 0, kTXNEndOffset = 0x7FFFFFFF };
enum : OSStatus { kTXNInvalidRunIndex = -22010, kTXNCantOpenFile = -22030 };

// The text view's document; null for anything else.
QUORELITE_PLATFORM_API TXNObject HITextViewGetTXNObject(HIViewRef inTextView);
// Replaces the document (UTF-8 text; CR LF and CR become line breaks) with
// the file's; kTXNCantOpenFile when it cannot be read (the document stays).
QUORELITE_PLATFORM_API OSStatus TXNReadFromCFURL(TXNObject iTXNObject, TXNOffset iStartOffset, TXNOffset iEndOffset,
                                                 CFDictionaryRef iReadOptions, CFURLRef iFileURL,
                                                 CFDictionaryRef* oDocumentAttributes);
// The document as last read.
QUORELITE_PLATFORM_API OSStatus TXNRevert(TXNObject iTXNObject);
QUORELITE_PLATFORM_API OSStatus TXNSetSelection(TXNObject iTXNObject, TXNOffset iStartOffset, TXNOffset iEndOffset);
// Scrolls the view so that the selection's start (its end with
// iShowEnd) is in sight.
QUORELITE_PLATFORM_API void TXNShowSelection(TXNObject iTXNObject, Boolean iShowEnd);
QUORELITE_PLATFORM_API OSStatus HITextViewSetBackgroundColor(HIViewRef inTextView, CGColorRef inColor);

// Draws the string into the current port in box (12 pixels, plain, the
// port's foreground colour), broken into lines at blanks to fit its width.
QUORELITE_PLATFORM_API OSStatus TXNDrawCFStringTextBox(CFStringRef iText, const Rect* ioBox, ATSUStyle iStyle,
                                                       const TXNTextBoxOptionsData* iOptions);

namespace platform {
// A text view's document and the first line in sight, for tests.
QUORELITE_PLATFORM_API std::string TextViewDocument(ControlRef textView);
QUORELITE_PLATFORM_API int TextViewFirstLine(ControlRef textView);
}  // namespace platform
