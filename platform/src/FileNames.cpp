/*
 * Converts names between UTF-8 and UTF-16 and compares them without regard to letter case.
 * CompareNames decodes both names, folds them one unit at a time and orders the results by the
 * numeric value of their UTF-16 units, not by any language's alphabet; SameName goes through it
 * only when the bytes differ. The functions share no state and report no errors: malformed text is
 * replaced and the conversion goes on.
 */
#include "FileNames.h"

#include <algorithm>

namespace platform::files {

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = bytes[i];
    uint32_t code = b;
    // The lead byte tells how many continuation bytes follow. 0xC0 and 0xC1 could only begin
    // overlong forms, and bytes above 0xF4 only values past Unicode, so they get 0 like a stray
    // continuation byte and count as invalid.
    size_t extra = (b >= 0xC2 && b <= 0xDF) ? 1 : (b >= 0xE0 && b <= 0xEF) ? 2 : (b >= 0xF0 && b <= 0xF4) ? 3 : 0;
    bool valid = b < 0x80 || extra > 0;
    if (extra > 0) {
      if (i + extra >= n) valid = false;
      if (valid) {
        // Keeps the payload of the lead byte: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For C3 A9
        // that is 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
        code = b & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
          unsigned char c = bytes[i + k];
          if ((c & 0xC0) != 0x80) {
            valid = false;
            break;
          }
          code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are invalid.
        if (valid && ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
                      (code >= 0xD800 && code <= 0xDFFF)))
          valid = false;
      }
    }
    if (!valid) {
      // Only one byte is consumed, so a good character right after a broken sequence survives: E2
      // 41 gives 0x00E2 and then 'A'.
      out.push_back(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += extra + 1;
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i skips
      // the low half.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;  // a lone surrogate
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

UniChar FoldCase(UniChar c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // These have no small letter right after them, so they must leave before the parity rule
    // below, which would turn 0x130 into 0x131.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (evenUpper) return (c % 2 == 0) ? c + 1 : c;
    return (c % 2 == 1) ? c + 1 : c;  // 0x139..0x148 and 0x179..0x17E
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::u16string Folded(const std::u16string& text) {
  std::u16string out(text);
  for (char16_t& c : out) c = FoldCase(c);
  return out;
}

int CompareNames(const std::string& a, const std::string& b) {
  std::u16string fa = Folded(Utf8ToUtf16(a));
  std::u16string fb = Folded(Utf8ToUtf16(b));
  return fa.compare(fb);
}

bool SameName(const std::string& a, const std::string& b) { return a == b || CompareNames(a, b) == 0; }

}  // namespace platform::files
