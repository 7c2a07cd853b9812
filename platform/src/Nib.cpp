// Reads the window descriptions of docs/nib-format.md.
#include <cctype>
#include <fstream>
#include <sstream>

#include "WindowModel.h"

namespace platform {
namespace {

constexpr size_t kMaxFileSize = 1 << 20;
// Bounds coordinates as well as sides, so the largest right or bottom edge is 4000 + 4000 = 8000,
// which still fits the short fields of a Rect.
constexpr int kMaxSide = 4000;
// Applies to the controls of one window and, separately, to the items of one menu.
constexpr size_t kMaxControls = 1000;

struct Token {
  std::string text;
  // Kept because the text alone loses the quotes: Word, Number and Signature refuse a quoted
  // token, Text demands one, and an empty string is still a token.
  bool quoted = false;
};

// Thrown by the parsing helpers with the reason alone; ReadNibFile catches it and puts the path
// and line number in front.
class Failure {
 public:
  explicit Failure(std::string reason) : reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Blank-separated words and "quoted strings" (with \" \\ \n); '#' outside
// a string starts a comment.
std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // Reached only where a token would start, so a '#' inside a word, as in a#b, belongs to the
    // word.
    if (c == '#') break;
    Token token;
    // A quote also ends the word before it, so title"OK" gives the same two tokens as title "OK".
    if (c == '"') {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash at the very end of the line leaves the string open, so it is reported as
          // not closed.
          if (i >= line.size()) break;
          char e = line[i++];
          if (e == 'n')
            token.text += '\n';
          else if (e == '"' || e == '\\')
            token.text += e;
          else
            throw Failure(std::string("unknown escape \\") + e + " in a string");
        } else {
          token.text += d;
        }
      }
      if (!closed) throw Failure("a string is not closed");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

int Number(const Token& token, int low, int high, const char* what) {
  const std::string& text = token.text;
  // A lone "-" is not taken as a sign, so it fails the digit test instead of reaching stoi with no
  // digits.
  size_t start = text.size() > 1 && text[0] == '-' ? 1 : 0;
  // At most six digits besides the sign, so stoi cannot overflow: -999999 passes, 1000000 is
  // refused here before any range check. A leading plus is refused too.
  bool digits = !token.quoted && text.size() > start && text.size() <= start + 6;
  for (size_t i = start; digits && i < text.size(); ++i) digits = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
  if (!digits) throw Failure(std::string(what) + " must be a whole number, not \"" + text + "\"");
  int value = std::stoi(text);
  if (value < low || value > high)
    throw Failure(std::string(what) + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  return value;
}

void Expect(const std::vector<Token>& tokens, size_t count, const char* usage) {
  // The count includes the keyword itself, so a line with four values expects 5.
  if (tokens.size() != count) throw Failure(std::string("expected \"") + usage + "\"");
}

std::string Word(const Token& token, const char* what) {
  if (token.quoted) throw Failure(std::string(what) + " is a word, not a string");
  return token.text;
}

std::string Text(const Token& token, const char* what) {
  if (!token.quoted) throw Failure(std::string(what) + " must be a \"quoted string\"");
  return token.text;
}

RGBColor Colour(const std::vector<Token>& tokens, const char* usage) {
  Expect(tokens, 4, usage);
  auto channel = [&](size_t i) {
    // Multiplying by 0x101 repeats the byte in both halves of the 16-bit channel: 0 stays 0, 128
    // (0x80) becomes 0x8080 and 255 becomes 65535, the full range.
    return static_cast<unsigned short>(Number(tokens[i], 0, 255, "a colour channel") * 0x101);
  };
  return RGBColor{channel(1), channel(2), channel(3)};
}

struct KindName {
  const char* name;
  ControlKind kind;
};
const KindName kKinds[] = {
    {"push-button", ControlKind::PushButton},   {"static-text", ControlKind::StaticText},
    {"user-pane", ControlKind::UserPane},       {"radio-button", ControlKind::RadioButton},
    {"scroll-bar", ControlKind::ScrollBar},     {"progress-bar", ControlKind::ProgressBar},
    {"text-view", ControlKind::TextView},       {"separator", ControlKind::Separator},
    {"group-box", ControlKind::GroupBox},
};
const char* const kKindList =
    "push-button, static-text, user-pane, radio-button, scroll-bar, progress-bar, text-view, separator or group-box";

const char* const kWindowClasses[] = {"document", "movable-modal", "modal", "alert", "floating"};

// Declared ahead of its definition because the parent attribute below needs it.
OSType Signature(const Token& token);

// One attribute line of a control.
void ReadControlAttribute(const std::vector<Token>& tokens, ControlDescription& control, bool& framed) {
  const std::string key = tokens[0].text;
  // These flags decide which keywords a kind accepts. A known keyword on the wrong kind, such as
  // align on a push button, matches no branch and ends in the final error.
  bool isRadio = control.kind == ControlKind::RadioButton;
  bool isButton = control.kind == ControlKind::PushButton || isRadio;
  bool isText = control.kind == ControlKind::StaticText || control.kind == ControlKind::TextView;
  bool hasValue = isRadio || control.kind == ControlKind::ScrollBar || control.kind == ControlKind::ProgressBar;
  if (key == "frame") {
    Expect(tokens, 5, "frame LEFT TOP WIDTH HEIGHT");
    int left = Number(tokens[1], -kMaxSide, kMaxSide, "left"), top = Number(tokens[2], -kMaxSide, kMaxSide, "top");
    int width = Number(tokens[3], 0, kMaxSide, "width"), height = Number(tokens[4], 0, kMaxSide, "height");
    // The file gives position and size, but Rect wants top, left, bottom, right: frame 10 20 100
    // 30 becomes {20, 10, 50, 110}.
    control.frame = Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(top + height),
                         static_cast<short>(left + width)};
    // Lets ReadNibFile accept the next control or the window's end, both of which it refuses while
    // a frame is owed.
    framed = true;
  } else if ((key == "title" && isButton) || (key == "text" && isText)) {
    Expect(tokens, 2, isButton ? "title \"TEXT\"" : "text \"TEXT\"");
    control.text = Text(tokens[1], key.c_str());
  } else if (key == "font" && (isButton || isText)) {
    Expect(tokens, 2, "font NAME");
    // The name is checked to be unquoted before the lookup, which writes the font straight into
    // the control.
    if (!ThemeFontByName(Word(tokens[1], "the font"), control.font))
      throw Failure("unknown font \"" + tokens[1].text +
                    "\" (system, emphasized, small-system, small-emphasized or label)");
  } else if (key == "align" && isText) {
    Expect(tokens, 2, "align left|center|right");
    std::string value = Word(tokens[1], "the alignment");
    if (value == "left")
      control.alignment = TextAlignment::Left;
    else if (value == "center")
      control.alignment = TextAlignment::Center;
    else if (value == "right")
      control.alignment = TextAlignment::Right;
    else
      throw Failure("unknown alignment \"" + value + "\" (left, center or right)");
  } else if (key == "color" && isText) {
    control.colour = Colour(tokens, "color RED GREEN BLUE");
  } else if ((key == "value" || key == "minimum" || key == "maximum") && hasValue) {
    Expect(tokens, 2, (key + " NUMBER").c_str());
    int number = Number(tokens[1], -999999, 999999, key.c_str());
    (key == "value" ? control.value : key == "minimum" ? control.minimum : control.maximum) = number;
  } else if (key == "parent") {
    Expect(tokens, 3, "parent SIGNATURE ID");
    control.hasParent = true;
    // Only recorded here; whether such a control exists is checked when the window ends.
    control.parent = ControlID{Signature(tokens[1]), Number(tokens[2], -99999, 999999, "the id")};
  } else if ((key == "default" || key == "cancel") && control.kind == ControlKind::PushButton) {
    Expect(tokens, 1, key.c_str());
    (key == "default" ? control.isDefault : control.isCancel) = true;
  } else if (key == "hidden" || key == "disabled") {
    Expect(tokens, 1, key.c_str());
    (key == "hidden" ? control.hidden : control.disabled) = true;
  } else {
    throw Failure("\"" + key + "\" is not an attribute of a control of this kind");
  }
}

void ReadWindowAttribute(const std::vector<Token>& tokens, WindowDescription& window, bool& sized) {
  const std::string key = tokens[0].text;
  if (!window.controls.empty()) throw Failure("\"" + key + "\" belongs before the window's first control");
  if (key == "title") {
    Expect(tokens, 2, "title \"TEXT\"");
    window.title = Text(tokens[1], "the title");
  } else if (key == "size") {
    Expect(tokens, 3, "size WIDTH HEIGHT");
    window.width = Number(tokens[1], 1, kMaxSide, "the width");
    window.height = Number(tokens[2], 1, kMaxSide, "the height");
    // A window's end is refused until this is set, so size is the one attribute a window must
    // have.
    sized = true;
  } else if (key == "position") {
    Expect(tokens, 3, "position X Y");
    window.x = Number(tokens[1], -kMaxSide, kMaxSide, "x");
    window.y = Number(tokens[2], -kMaxSide, kMaxSide, "y");
  } else if (key == "class") {
    Expect(tokens, 2, "class NAME");
    std::string value = Word(tokens[1], "the class");
    // The name is stored as text, so it is matched against the list first and windowClass is
    // assigned only a listed name.
    bool known = false;
    for (const char* name : kWindowClasses) known = known || value == name;
    if (!known) throw Failure("unknown window class \"" + value + "\"");
    window.windowClass = value;
  } else if (key == "background") {
    window.background = Colour(tokens, "background RED GREEN BLUE");
  } else {
    throw Failure("unknown keyword \"" + key + "\"");
  }
}

OSType Signature(const Token& token) {
  const std::string& text = token.text;
  bool printable = !token.quoted && text.size() == 4;
  // Blanks, control characters and bytes from 0x7F up are refused. A byte above 0x7F fails whether
  // char is signed (it is negative) or unsigned (the second test catches it).
  for (char c : text) printable = printable && c > ' ' && static_cast<unsigned char>(c) < 0x7F;
  if (!printable) throw Failure("a signature is four printable characters, not \"" + text + "\"");
  // The first character lands in the highest byte: ABCD gives 0x41424344. The casts to unsigned
  // char and OSType come before the shifts, so no sign bits spread.
  return static_cast<OSType>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<OSType>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<OSType>(static_cast<unsigned char>(text[2])) << 8 | static_cast<unsigned char>(text[3]);
}

// The lines of the file whatever their line ends.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Empty lines are kept as well, so that the position in the list matches the line number in
      // error messages.
      lines.push_back(line);
      line.clear();
      // Takes a CR LF pair as one line end; otherwise each such line would count twice.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line end, without adding an empty one after a file that ends
  // with one.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

// Reads the whole file, then walks its lines as a small state machine: window and bar point to the
// block that is open, and at most one of them is set. Returns false with error filled on failure;
// windows is then empty and menuBars untouched. On success menuBars, if given, is replaced by the
// bars found.
bool ReadNibFile(const std::string& path, std::vector<WindowDescription>& windows, std::string& error,
                 std::vector<MenuBarDescription>* menuBars) {
  windows.clear();
  std::vector<MenuBarDescription> bars;
  // Binary mode keeps the bytes as stored, leaving all line-end handling to Lines.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream content;
  content << file.rdbuf();
  std::string bytes = content.str();
  if (bytes.size() > kMaxFileSize) {
    error = path + ": larger than a window description can be";
    return false;
  }
  if (bytes.find('\0') != std::string::npos) {
    error = path + ": not a text file";
    return false;
  }

  std::vector<std::string> lines = Lines(bytes);
  // Counts from 1 once the loop runs. Failures found after the last line carry that line's number,
  // or 0 for an empty file.
  size_t number = 0;
  try {
    // framed starts true because no control is waiting for its frame yet.
    bool headed = false, sized = false, framed = true;
    // Points into windows, which may move its elements when it grows. That is sound because a new
    // window is added only after the last one ended and this was reset to null.
    WindowDescription* window = nullptr;
    MenuBarDescription* bar = nullptr;
    for (const std::string& line : lines) {
      ++number;
      std::vector<Token> tokens = Tokenize(line);
      if (tokens.empty()) continue;
      const std::string& key = tokens[0].text;
      if (tokens[0].quoted) throw Failure("a line starts with a keyword, not a string");
      // Blank and comment lines were skipped already, so the header may follow them.
      if (!headed) {
        if (key != "nib" || tokens.size() != 2 || tokens[1].text != "1")
          throw Failure("the first line must be \"nib 1\"");
        headed = true;
        continue;
      }
      // Tested before the line is dispatched, so a missing frame is reported at the next control
      // or end, not at the control itself.
      if (!framed && (key == "control" || key == "end")) throw Failure("the control above has no frame");
      if (bar) {
        // A menu bar: its menus and their items, up to its "end".
        if (key == "end") {
          Expect(tokens, 1, "end");
          bar = nullptr;
        } else if (key == "menu") {
          Expect(tokens, 2, "menu \"TITLE\"");
          bar->menus.push_back(MenuDescription{Text(tokens[1], "the menu's title"), {}});
        } else if (key == "item") {
          Expect(tokens, 3, "item \"TITLE\" COMMAND");
          // Items go to the latest menu, so back() needs at least one.
          if (bar->menus.empty()) throw Failure("an item outside a menu");
          if (bar->menus.back().items.size() >= kMaxControls) throw Failure("too many items");
          bar->menus.back().items.push_back(MenuItemDescription{Text(tokens[1], "the item's title"), Signature(tokens[2])});
        } else {
          throw Failure("\"" + key + "\" in a menu bar (menu, item or end)");
        }
        continue;
      }
      // Inside a window this test fails, and the word is then treated as an attribute and refused.
      if (key == "menubar" && !window) {
        Expect(tokens, 2, "menubar NAME");
        bars.push_back(MenuBarDescription{tokens[1].text, {}});
        bar = &bars.back();
        // The new bar is already the last element, so the loop stops before it; otherwise it would
        // match its own name.
        for (size_t i = 0; i + 1 < bars.size(); ++i)
          if (bars[i].name == bar->name) throw Failure("a second menu bar \"" + bar->name + "\"");
        continue;
      }
      if (key == "window") {
        if (window) throw Failure("a window starts before the one above ends");
        Expect(tokens, 2, "window NAME");
        windows.emplace_back();
        window = &windows.back();
        window->name = tokens[1].text;
        for (size_t i = 0; i + 1 < windows.size(); ++i)
          if (windows[i].name == window->name) throw Failure("a second window \"" + window->name + "\"");
        sized = false;
      } else if (!window) {
        throw Failure("\"" + key + "\" outside a window");
      } else if (key == "end") {
        Expect(tokens, 1, "end");
        if (!sized) throw Failure("the window \"" + window->name + "\" has no size");
        // Each control looks for its parent among those before it, so control 2 can name 0 or 1
        // but not itself or 3. This rules out cycles and lets a consumer create the controls in
        // order. Signature and ID must both match.
        for (size_t c = 0; c < window->controls.size(); ++c) {
          const ControlDescription& control = window->controls[c];
          bool found = !control.hasParent;
          for (size_t p = 0; p < c && !found; ++p)
            found = window->controls[p].id.signature == control.parent.signature &&
                    window->controls[p].id.id == control.parent.id;
          if (!found) throw Failure("control " + std::to_string(control.id.id) + " names a parent " +
                                    std::to_string(control.parent.id) + " that is not listed before it");
        }
        window = nullptr;
      } else if (key == "control") {
        // The identity is optional but comes as a pair: the keyword and kind make 2 tokens, with
        // signature and ID 4.
        if (tokens.size() != 2 && tokens.size() != 4) throw Failure("expected \"control KIND [SIGNATURE ID]\"");
        if (window->controls.size() >= kMaxControls) throw Failure("too many controls");
        ControlDescription control;
        bool known = false;
        for (const KindName& kind : kKinds)
          if (tokens[1].text == kind.name) {
            control.kind = kind.kind;
            known = true;
          }
        if (!known)
          throw Failure("unknown control kind \"" + tokens[1].text + "\" (" + kKindList + ")");
        if (tokens.size() == 4) control.id = ControlID{Signature(tokens[2]), Number(tokens[3], -99999, 999999, "the id")};
        // Added before its attributes are read; the following lines fill it in through back().
        window->controls.push_back(control);
        framed = false;
      } else if (!window->controls.empty()) {
        // Once a window has a control, its remaining attribute lines go to the latest one: a title
        // after a push-button names the button, not the window.
        ReadControlAttribute(tokens, window->controls.back(), framed);
      } else {
        ReadWindowAttribute(tokens, *window, sized);
      }
    }
    // The checks after the loop catch what no line can reveal: a file without content, or a block
    // still open at the end.
    if (!headed) throw Failure("the first line must be \"nib 1\"");
    if (window) throw Failure("the window \"" + window->name + "\" has no \"end\"");
    if (bar) throw Failure("the menu bar \"" + bar->name + "\" has no \"end\"");
  } catch (const Failure& failure) {
    // Drops the windows read before the faulty line, so a caller never gets half a file.
    windows.clear();
    error = path + ":" + std::to_string(number) + ": " + failure.reason();
    return false;
  }
  // Bars were collected in a local list, so the caller's is replaced only after the whole file has
  // passed. They are parsed and checked even when the caller passes null.
  if (menuBars) *menuBars = std::move(bars);
  return true;
}

}  // namespace platform
