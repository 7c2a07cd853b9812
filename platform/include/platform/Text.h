// Text through FreeType with the DejaVu typefaces (Debian's
// fonts-dejavu-core): lines laid out and rendered as coverage, the theme
// fonts the controls draw with, and drawing into a QuickDraw port.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/MacTypes.h"
#include "platform/QuickDraw.h"

namespace platform {

// One line of text as coverage 0..1 (or a little above where glyphs
// overlap). Sample (i, j) belongs at (penX + left + i, baseline + top + j);
// advance is the pen's travel.
struct TextCoverage {
  int width = 0;
  int height = 0;
  std::vector<float> values;  // width * height, rows from the top
  int left = 0;
  int top = 0;
  int advance = 0;
  int capHeight = 0;  // height of a capital above the baseline, in pixels
  float at(int i, int j) const { return values[static_cast<size_t>(j) * width + i]; }
};

// A typeface opened from a font file. Text is UTF-8, laid out with the
// font's own advances and kerning at fractional positions and hinted
// vertically only, so that small labels keep even spacing and crisp
// baselines; tracking adds space between letters.
class QUORELITE_PLATFORM_API Typeface {
 public:
  // Null with a reason when the file cannot be opened as a font.
  static std::unique_ptr<Typeface> Open(const std::string& path, std::string& error);
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  TextCoverage Render(const std::string& text, float pixelSize, float tracking = 0.0f) const;
  int Measure(const std::string& text, float pixelSize, float tracking = 0.0f) const;
  // Distance from the baseline to the top and bottom of the line.
  int Ascent(float pixelSize) const;
  int Descent(float pixelSize) const;

 private:
  struct Face;
  explicit Typeface(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

// The fonts of the interface, as the Appearance Manager names them.
enum class ThemeFont {
  System,             // 13 px, push buttons and texts
  EmphasizedSystem,   // 13 px bold, titles
  SmallSystem,        // 11 px
  SmallEmphasized,    // 11 px bold
  Label,              // 10 px
};

// The typeface and pixel size of a theme font; the typeface is null when
// the DejaVu fonts are not installed (text is then left out, nothing else).
QUORELITE_PLATFORM_API const Typeface* ThemeTypeface(ThemeFont font);
QUORELITE_PLATFORM_API float ThemeFontSize(ThemeFont font);
// The theme font named in a window description ("system", "small-system",
// "emphasized", "small-emphasized", "label"); false for another name.
QUORELITE_PLATFORM_API bool ThemeFontByName(const std::string& name, ThemeFont& font);

// Blends one line into the current port with its pen at (x, baseline),
// clipped to clip. Returns the advance.
QUORELITE_PLATFORM_API int DrawTextLine(const std::string& text, ThemeFont font, short x, short baseline,
                                        const RGBColor& colour, const Rect& clip);

enum class TextAlignment { Left, Center, Right };

// Draws text into box of the current port, broken into lines at blanks to
// fit its width (a word wider than the box is broken after its last '/'
// that fits, else where it no longer fits), each line aligned; the
// first baseline sits one ascent below the top. Lines below the box are
// left out. "\n" breaks a line.
QUORELITE_PLATFORM_API void DrawTextBox(const std::string& text, ThemeFont font, TextAlignment alignment,
                                        const RGBColor& colour, const Rect& box);
// The lines DrawTextBox would draw, for measuring.
QUORELITE_PLATFORM_API std::vector<std::string> WrapText(const std::string& text, ThemeFont font, int width);

}  // namespace platform
