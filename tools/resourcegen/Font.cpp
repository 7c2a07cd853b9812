#include "Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace resourcegen {

struct Font::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::~Font() = default;

namespace {

// The labels are plain ASCII; any other byte is drawn as '?'.
std::u32string Decode(const std::string& text) {
  std::u32string out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c) : U'?');
  return out;
}

struct Placement {
  FT_UInt glyph;
  FT_Pos penX;  // 26.6
};

// Glyphs are hinted vertically only and placed at fractional pen positions
// with their unhinted advances, which keeps the letter spacing even.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

std::vector<Placement> Layout(FT_Face face, const std::u32string& text, float tracking, int& advance) {
  std::vector<Placement> placements;
  FT_Pos pen = 0;  // 26.6
  FT_UInt previous = 0;
  for (char32_t code : text) {
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
    }
    placements.push_back({glyph, pen});
    if (FT_Load_Glyph(face, glyph, kLoadFlags) == 0) pen += face->glyph->linearHoriAdvance >> 10;
    pen += static_cast<FT_Pos>(std::lround(tracking * 64.0f));
    previous = glyph;
  }
  if (!placements.empty()) pen -= static_cast<FT_Pos>(std::lround(tracking * 64.0f));
  advance = static_cast<int>((pen + 32) >> 6);
  return placements;
}

}  // namespace

int Font::Measure(const std::string& text, float pixelSize, float tracking) const {
  FT_Face face = face_->face;
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
  int advance = 0;
  Layout(face, Decode(text), tracking, advance);
  return advance;
}

TextLine Font::Render(const std::string& text, float pixelSize, float tracking) const {
  FT_Face face = face_->face;
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
  TextLine line;
  std::vector<Placement> placements = Layout(face, Decode(text), tracking, line.advance);

  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6) + 2;
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6) + 2;
  const int margin = static_cast<int>(std::ceil(pixelSize * 0.25f)) + 2;
  line.left = -margin;
  line.top = -ascent;
  line.coverage = Mask(line.advance + 2 * margin, ascent + descent);

  FT_UInt capital = FT_Get_Char_Index(face, U'H');
  if (capital && FT_Load_Glyph(face, capital, kLoadFlags) == 0)
    line.capHeight = static_cast<int>((face->glyph->metrics.horiBearingY + 32) >> 6);

  for (const Placement& p : placements) {
    if (FT_Load_Glyph(face, p.glyph, kLoadFlags) != 0) continue;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    FT_Outline_Translate(&face->glyph->outline, p.penX & 63, 0);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int x0 = static_cast<int>(p.penX >> 6) + face->glyph->bitmap_left - line.left;
    const int y0 = -face->glyph->bitmap_top - line.top;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col) {
        int x = x0 + static_cast<int>(col), y = y0 + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= line.coverage.width() || y >= line.coverage.height()) continue;
        float v = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col] / 255.0f;
        float& dst = line.coverage.at(x, y);
        dst = std::min(1.0f, dst + v);
      }
  }
  return line;
}

FontLibrary::FontLibrary() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

FontLibrary::~FontLibrary() {
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<Font> FontLibrary::Open(const std::string& path, std::string& error) {
  if (!library_) {
    error = "FreeType could not be initialised";
    return nullptr;
  }
  auto face = std::make_unique<Font::Face>();
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face->face) != 0) {
    face->face = nullptr;
    error = "cannot open the font " + path;
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(std::move(face)));
}

}  // namespace resourcegen
