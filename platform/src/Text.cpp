/*
 * Turns UTF-8 text into antialiased coverage with FreeType, and wraps and draws it in the theme's
 * fonts. A string is decoded to code points, laid out as glyphs at fractional pen positions, then
 * either reduced to its advance or rasterised into one line of coverage. Measuring and rendering
 * share that layout, so line breaks and alignment agree with what is drawn. The two theme
 * typefaces are opened on first use and kept, and callers must allow for a null one.
 */
#include "platform/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <functional>

#include "QuickDrawPort.h"
#include "StyledText.h"

#ifndef QUORELITE_FONT_REGULAR
#define QUORELITE_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef QUORELITE_FONT_BOLD
#define QUORELITE_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace platform {

// Each typeface has a FreeType library of its own, so that faces can be
// opened and dropped in any order.
struct Typeface::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    // The face must go before its library: FT_Done_FreeType destroys the faces still open in it,
    // and releasing one afterwards would touch freed memory.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Typeface::Typeface(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Typeface::~Typeface() = default;

namespace {

// UTF-8 to code points; a byte that starts no valid sequence is drawn as '?'.
std::u32string Decode(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The leading bits give the sequence length, 0 for a byte that cannot start one. For C3 A9 the
    // length is 2, the first byte leaves 3, and 3 << 6 | 0x29 gives U+00E9.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the text is refused here, before its missing bytes are
    // read.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next >> 6) == 2;
      code = code << 6 | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(U'?');
      // Only one byte is skipped, so decoding resumes at the very next one. E2 82 at the end of a
      // text gives two question marks.
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

struct Placement {
  FT_UInt glyph;
  FT_Pos penX;  // 26.6
};

// Glyphs are hinted vertically only and placed at fractional pen positions
// with their unhinted advances, which keeps the letter spacing even.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// The caller must have called SetSize, since kerning and advances come from the face's current
// size. The advance is returned in whole pixels, the placements in 64ths.
std::vector<Placement> Layout(FT_Face face, const std::u32string& text, float tracking, int& advance) {
  std::vector<Placement> placements;
  FT_Pos pen = 0;  // 26.6
  FT_UInt previous = 0;
  for (char32_t code : text) {
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    // Glyph 0 is the missing-character glyph, so pairs with it are not kerned.
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
    }
    placements.push_back({glyph, pen});
    // linearHoriAdvance is in 16.16 pixels and the shift makes it 26.6: 7.5 pixels, 491520,
    // becomes 480. A glyph that fails to load keeps its placement but adds no width of its own.
    if (FT_Load_Glyph(face, glyph, kLoadFlags) == 0) pen += face->glyph->linearHoriAdvance >> 10;
    pen += static_cast<FT_Pos>(std::lround(tracking * 64.0f));
    previous = glyph;
  }
  // Tracking belongs between glyphs, so the amount added after the last one is taken off again.
  if (!placements.empty()) pen -= static_cast<FT_Pos>(std::lround(tracking * 64.0f));
  // Adding half a pixel rounds to the nearest: 480 gives 512 >> 6 = 8.
  advance = static_cast<int>((pen + 32) >> 6);
  return placements;
}

void SetSize(FT_Face face, float pixelSize) {
  // At 72 dots per inch a point is one pixel, so the size can be passed as pixels in 26.6 units:
  // 13 becomes 832.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72);
}

}  // namespace

std::unique_ptr<Typeface> Typeface::Open(const std::string& path, std::string& error) {
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    // A null handle keeps ~Face from releasing a library that was never made.
    face->library = nullptr;
    error = "FreeType could not be initialised";
    return nullptr;
  }
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
    face->face = nullptr;
    error = "cannot open the font " + path;
    return nullptr;
  }
  return std::unique_ptr<Typeface>(new Typeface(std::move(face)));
}

int Typeface::Measure(const std::string& text, float pixelSize, float tracking) const {
  FT_Face face = face_->face;
  // The FT_Face remembers the last size set by any call, so each method sets its own before
  // reading metrics or glyphs.
  SetSize(face, pixelSize);
  int advance = 0;
  Layout(face, Decode(text), tracking, advance);
  return advance;
}

int Typeface::Ascent(float pixelSize) const {
  SetSize(face_->face, pixelSize);
  // Rounds up to whole pixels: 770 in 26.6 units, just over 12 pixels, gives 13.
  return static_cast<int>((face_->face->size->metrics.ascender + 63) >> 6);
}

int Typeface::Descent(float pixelSize) const {
  SetSize(face_->face, pixelSize);
  // FreeType gives the descender as negative below the baseline, so it is negated before rounding
  // up.
  return static_cast<int>((-face_->face->size->metrics.descender + 63) >> 6);
}

TextCoverage Typeface::Render(const std::string& text, float pixelSize, float tracking) const {
  FT_Face face = face_->face;
  SetSize(face, pixelSize);
  TextCoverage line;
  std::vector<Placement> placements = Layout(face, Decode(text), tracking, line.advance);

  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6) + 2;
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6) + 2;
  // Glyphs can reach outside their advance, so the line gets room on both sides: at size 12 the
  // margin is 3 + 2 = 5, making the coverage 10 pixels wider than the advance.
  const int margin = static_cast<int>(std::ceil(pixelSize * 0.25f)) + 2;
  line.left = -margin;
  line.top = -ascent;
  line.width = line.advance + 2 * margin;
  line.height = ascent + descent;
  line.values.assign(static_cast<size_t>(line.width) * line.height, 0.0f);

  // The capital height is measured from the letter H and keeps its initial value if the font
  // cannot supply one.
  FT_UInt capital = FT_Get_Char_Index(face, U'H');
  if (capital && FT_Load_Glyph(face, capital, kLoadFlags) == 0)
    line.capHeight = static_cast<int>((face->glyph->metrics.horiBearingY + 32) >> 6);

  for (const Placement& p : placements) {
    // The face has one glyph slot, overwritten by each load, so the glyphs visited during layout
    // are loaded again here.
    if (FT_Load_Glyph(face, p.glyph, kLoadFlags) != 0) continue;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    // The fraction of the pen position shifts the outline before rasterising, and the whole pixels
    // go into x0. A pen at 100 splits into 1 pixel and 36/64.
    FT_Outline_Translate(&face->glyph->outline, p.penX & 63, 0);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int x0 = static_cast<int>(p.penX >> 6) + face->glyph->bitmap_left - line.left;
    // bitmap_top counts up from the baseline while rows count down from line.top: with 9 and -14
    // the glyph starts at row 5.
    const int y0 = -face->glyph->bitmap_top - line.top;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col) {
        int x = x0 + static_cast<int>(col), y = y0 + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= line.width || y >= line.height) continue;
        float v = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col] / 255.0f;
        float& dst = line.values[static_cast<size_t>(y) * line.width + x];
        // Neighbouring glyphs may share a pixel, so their coverage is added and held at full.
        dst = std::min(1.0f, dst + v);
      }
  }
  return line;
}

namespace {

struct ThemeFaces {
  std::unique_ptr<Typeface> regular;
  std::unique_ptr<Typeface> bold;
  // A font that cannot be opened leaves its pointer null and the error text is dropped; the users
  // of ThemeTypeface test for null.
  ThemeFaces() {
    std::string error;
    regular = Typeface::Open(QUORELITE_FONT_REGULAR, error);
    bold = Typeface::Open(QUORELITE_FONT_BOLD, error);
  }
};

const ThemeFaces& Faces() {
  static const ThemeFaces faces;
  return faces;
}

bool IsBold(ThemeFont font) { return font == ThemeFont::EmphasizedSystem || font == ThemeFont::SmallEmphasized; }

}  // namespace

const Typeface* ThemeTypeface(ThemeFont font) {
  return IsBold(font) ? Faces().bold.get() : Faces().regular.get();
}

float ThemeFontSize(ThemeFont font) {
  switch (font) {
    case ThemeFont::System:
    case ThemeFont::EmphasizedSystem: return 13.0f;
    case ThemeFont::SmallSystem:
    case ThemeFont::SmallEmphasized: return 11.0f;
    case ThemeFont::Label: return 10.0f;
  }
  return 13.0f;
}

// Names must match exactly, and font is left unchanged when none does.
bool ThemeFontByName(const std::string& name, ThemeFont& font) {
  static const struct {
    const char* name;
    ThemeFont font;
  } kNames[] = {{"system", ThemeFont::System},
                {"emphasized", ThemeFont::EmphasizedSystem},
                {"small-system", ThemeFont::SmallSystem},
                {"small-emphasized", ThemeFont::SmallEmphasized},
                {"label", ThemeFont::Label}};
  for (const auto& entry : kNames)
    if (name == entry.name) {
      font = entry.font;
      return true;
    }
  return false;
}

int DrawTextLine(const std::string& text, ThemeFont font, short x, short baseline, const RGBColor& colour,
                 const Rect& clip) {
  const Typeface* face = ThemeTypeface(font);
  CGrafPtr port = nullptr;
  GetPort(&port);
  if (!face || !port || text.empty()) return 0;
  TextCoverage line = face->Render(text, ThemeFontSize(font));
  int red = colour.red >> 8, green = colour.green >> 8, blue = colour.blue >> 8;
  for (int j = 0; j < line.height; ++j) {
    int v = baseline + line.top + j;
    if (v < clip.top || v >= clip.bottom) continue;
    for (int i = 0; i < line.width; ++i) {
      int h = x + line.left + i;
      if (h < clip.left || h >= clip.right) continue;
      if (uint32_t* pixel = port->Writable(h, v)) BlendPixel(*pixel, red, green, blue, line.at(i, j));
    }
  }
  return line.advance;
}

namespace {

// A word wider than the box goes on lines of its own: broken after its last
// '/' that fits (paths), else after its last character that fits.
void BreakLongWord(std::string& word, int width, const std::function<int(const std::string&)>& measure,
                   std::vector<std::string>& lines) {
  // Each turn removes at least one character, so the loop ends. What remains stays in word for the
  // caller to continue the line with.
  while (word.size() > 1 && measure(word) > width) {
    size_t fit = 0;
    for (size_t at = 1; at <= word.size(); ++at) {
      if (at < word.size() && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) continue;  // inside a character
      if (measure(word.substr(0, at)) > width) break;
      fit = at;
    }
    if (fit == 0) {
      // Not even the first character fits, so it is taken whole with its continuation bytes;
      // cutting nothing would loop forever.
      fit = 1;
      while (fit < word.size() && (static_cast<unsigned char>(word[fit]) & 0xC0) == 0x80) ++fit;
    }
    // The search starts at the last byte that fits, and the slash stays on the upper line:
    // "/usr/share" with 7 bytes fitting splits into "/usr/" and "share". A slash at position 0 is
    // passed over, as it would stand alone on a line.
    size_t slash = word.rfind('/', fit - 1);
    size_t cut = slash != std::string::npos && slash > 0 ? slash + 1 : fit;
    lines.push_back(word.substr(0, cut));
    word.erase(0, cut);
  }
}

}  // namespace

std::vector<std::string> WrapLines(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The equal case matters: empty text still gives one empty line, and text ending in "\n" gives
  // an empty last line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t blank = paragraph.find(' ', at);
      // Two blanks in a row give an empty word, which keeps the extra blank inside a line. Blanks
      // at the start of a paragraph vanish, because line is still empty there.
      std::string word = paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && measure(candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      // Only a word that begins a line can be too wide, since anything longer was measured before
      // being accepted.
      if (line == word) BreakLongWord(line, width, measure, lines);
      if (blank == std::string::npos) break;
      at = blank + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> WrapText(const std::string& text, ThemeFont font, int width) {
  const Typeface* face = ThemeTypeface(font);
  float size = ThemeFontSize(font);
  return WrapLines(text, width, [face, size](const std::string& line) { return face ? face->Measure(line, size) : 0; });
}

void DrawTextBox(const std::string& text, ThemeFont font, TextAlignment alignment, const RGBColor& colour,
                 const Rect& box) {
  const Typeface* face = ThemeTypeface(font);
  if (!face) return;
  float size = ThemeFontSize(font);
  int ascent = face->Ascent(size);
  int lineHeight = ascent + face->Descent(size) + 1;
  int width = box.right - box.left;
  int baseline = box.top + ascent;
  for (const std::string& line : WrapText(text, font, width)) {
    // The top of the line is compared, so a line cut by the bottom edge is still drawn, clipped to
    // the box.
    if (baseline - ascent >= box.bottom) break;
    int advance = face->Measure(line, size);
    int x = box.left;
    if (alignment == TextAlignment::Center) x += (width - advance) / 2;
    if (alignment == TextAlignment::Right) x += width - advance;
    DrawTextLine(line, font, static_cast<short>(std::max<int>(x, box.left)), static_cast<short>(baseline), colour,
                 box);
    baseline += lineHeight;
  }
}

}  // namespace platform
