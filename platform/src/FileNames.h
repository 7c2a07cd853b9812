// Names as the File Manager compares them: UTF-16, folded to one letter
// case. Shared by the File Manager's sources; not part of the interface.
#pragma once

#include <string>

#include "platform/FileManager.h"

namespace platform::files {

// The UTF-16 units of UTF-8 text; invalid bytes count as Latin-1.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

// One letter case for the comparisons of names: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic capitals become small letters.
UniChar FoldCase(UniChar c);
std::u16string Folded(const std::u16string& text);

// Folded UTF-16 names of two UTF-8 names compared: < 0, 0 or > 0.
int CompareNames(const std::string& a, const std::string& b);
bool SameName(const std::string& a, const std::string& b);

}  // namespace platform::files
