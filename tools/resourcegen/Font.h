// Text through the platform's FreeType typefaces: a line of text rendered
// into a coverage mask.
#pragma once

#include <memory>
#include <string>

#include "Image.h"

namespace resourcegen {

// One line of text as coverage. Mask pixel (i, j) belongs at
// (penX + left + i, baseline + top + j); advance is the pen's travel.
struct TextLine {
  Mask coverage;
  int left = 0;
  int top = 0;
  int advance = 0;
  int capHeight = 0;  // height of a capital above the baseline, in pixels
};

class FontLibrary;

// A typeface opened from a font file. Text is laid out with the font's own
// advances and kerning at fractional positions, hinted vertically only, so
// that small labels keep even spacing and crisp baselines; tracking adds
// space between letters.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  TextLine Render(const std::string& text, float pixelSize, float tracking = 0.0f) const;
  int Measure(const std::string& text, float pixelSize, float tracking = 0.0f) const;

 private:
  friend class FontLibrary;
  struct Face;
  explicit Font(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Opens a font file; null with a reason on failure.
  std::unique_ptr<Font> Open(const std::string& path, std::string& error);
};

}  // namespace resourcegen
