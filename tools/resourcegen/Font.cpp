/*
 * Adapts the platform's typefaces to the generator's own TextLine and Mask. FontLibrary::Open
 * creates the fonts, and Measure and Render pass their arguments through unchanged to the typeface
 * each font owns.
 */
#include "Font.h"

#include "platform/Text.h"

namespace resourcegen {

// The lettering is the platform's: the same typefaces and layout as the
// windows draw with.
struct Font::Face {
  // Set by Open before a Font exists, which is why Measure and Render use it without a null test.
  std::unique_ptr<platform::Typeface> typeface;
};

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::~Font() = default;

int Font::Measure(const std::string& text, float pixelSize, float tracking) const {
  return face_->typeface->Measure(text, pixelSize, tracking);
}

TextLine Font::Render(const std::string& text, float pixelSize, float tracking) const {
  platform::TextCoverage coverage = face_->typeface->Render(text, pixelSize, tracking);
  TextLine line;
  line.left = coverage.left;
  line.top = coverage.top;
  line.advance = coverage.advance;
  line.capHeight = coverage.capHeight;
  line.coverage = Mask(coverage.width, coverage.height);
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x) line.coverage.at(x, y) = coverage.at(x, y);
  return line;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

std::unique_ptr<Font> FontLibrary::Open(const std::string& path, std::string& error) {
  auto face = std::make_unique<Font::Face>();
  face->typeface = platform::Typeface::Open(path, error);
  if (!face->typeface) return nullptr;
  // Font's constructor is private and open to FontLibrary as a friend; std::make_unique could not
  // call it.
  return std::unique_ptr<Font>(new Font(std::move(face)));
}

}  // namespace resourcegen
