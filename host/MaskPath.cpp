/*
 * Turns SVG path data, bare or inside an SVG document, into the vertices and tangent points of one
 * mask path. A file is gathered into memory up to a size limit and handed to the parser, which
 * first cuts out the d attribute when the text starts with '<'. A reader object then walks the
 * data once with a single forward cursor that its helpers share. Syntax and range failures inside
 * it are thrown as strings and caught at its one public entry, so callers get false and a reason.
 * The cursor is not rewound, so each text needs a reader of its own.
 */
#include "MaskPath.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host {
namespace {

// Bounds of what a mask path may hold.
constexpr size_t kMaxFileBytes = 8u << 20;
// Checked before a vertex is added, so a path of exactly this many is still accepted.
constexpr size_t kMaxVertices = 100000;
constexpr double kMaxCoordinate = 1.0e6;  // pixels
constexpr double kSamePoint = 1.0e-6;     // a closing vertex on the first one

// strchr would also find the terminator: an embedded NUL is no member.
bool IsOneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

struct Point2 {
  double x = 0, y = 0;
};

// Keeps a reference to the text, not a copy, so the string must outlive the reader. Every read of
// text_ is guarded by at_ < text_.size() or by a StartsNumber that has just succeeded.
class PathDataReader {
 public:
  explicit PathDataReader(const std::string& text) : text_(text) {}

  // Clears path first, so nothing of an earlier path survives. After a failure path may hold the
  // vertices read up to that point. Only the strings thrown by Fail are caught here;
  // std::bad_alloc passes through to the caller.
  bool Read(MaskPath& path, std::string& error) {
    path = MaskPath();
    try {
      ReadAll(path);
    } catch (const std::string& reason) {
      error = reason;
      return false;
    }
    return true;
  }

 private:
  const std::string& text_;
  size_t at_ = 0;

  // The position counts from 1 within the text the reader was given. For an SVG document that is
  // the value of the d attribute, not the whole file.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw reason + " at character " + std::to_string(at_ + 1);
  }

  // Unprintable bytes are shown in hex, so a NUL appears as "byte 0x00" and cannot cut the message
  // short.
  static std::string Shown(char c) {
    if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02x", static_cast<unsigned char>(c));
    return text;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }

  // Space and at most one comma between two numbers.
  void SkipSeparator() {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      SkipSpace();
      // A comma promises another number, so "10,,20" and a comma before the next command both fail
      // here.
      if (!StartsNumber()) Fail("expected a number after ','");
    }
  }

  // Looks ahead without moving the cursor. A sign or point counts only if a digit follows, with a
  // point allowed between sign and digit: "-.5" starts a number, while "-" and "+-1" do not.
  bool StartsNumber() const {
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
    if (c == '.' || c == '+' || c == '-') {
      size_t next = at_ + 1;
      if (c != '.' && next < text_.size() && text_[next] == '.') ++next;
      return next < text_.size() && std::isdigit(static_cast<unsigned char>(text_[next]));
    }
    return false;
  }

  // sign? (digits ('.' digits?)? | '.' digits) (('e'|'E') sign? digits)?
  double Number() {
    SkipSpace();
    if (!StartsNumber()) Fail("expected a number");
    size_t start = at_;
    auto digits = [&] {
      size_t first = at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      return at_ > first;
    };
    // A sign is taken only here and one point below, so numbers may touch: "10-20" reads as 10 and
    // -20, and "1.5.5" as 1.5 and .5.
    if (text_[at_] == '+' || text_[at_] == '-') ++at_;
    bool whole = digits();
    bool fraction = false;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      fraction = digits();
    }
    if (!whole && !fraction) Fail("expected a number");
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      size_t mark = at_++;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) at_ = mark;  // an 'e' that starts no exponent is not ours
    }
    std::string token = text_.substr(start, at_ - start);
    if (token.size() > 64) Fail("number too long");
    double value = std::strtod(token.c_str(), nullptr);
    // An exponent can overflow to infinity, as in "1e999"; that is refused along with values
    // beyond the limit.
    if (!std::isfinite(value) || std::fabs(value) > kMaxCoordinate)
      Fail("coordinate " + token + " out of range");
    return value;
  }

  Point2 Pair(const Point2& origin, bool relative) {
    Point2 p;
    p.x = Number();
    SkipSeparator();
    p.y = Number();
    // Also takes the comma between pairs, so "C 1,2,3,4,5,6" reads as three pairs.
    SkipSeparator();
    if (relative) {
      p.x += origin.x;
      p.y += origin.y;
      // Each number passed its own check, but the sum may not: 900000 from an origin at 200000
      // gives 1100000 and fails.
      if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate) Fail("coordinate out of range");
    }
    return p;
  }

  static PF_PathVertex Vertex(const Point2& p) { return PF_PathVertex{p.x, p.y, p.x, p.y, p.x, p.y}; }

  void Add(MaskPath& path, const PF_PathVertex& vertex) {
    if (path.vertices.size() >= kMaxVertices) Fail("more than " + std::to_string(kMaxVertices) + " vertices");
    path.vertices.push_back(vertex);
  }

  // The last command stays in force between rounds of the loop, so bare numbers repeat it. For
  // example, "m 5,5 10,0" gives a vertex at (5,5) and, as a relative line, one at (15,5).
  void ReadAll(MaskPath& path) {
    Point2 current;
    bool closed = false;
    char command = 0;
    SkipSpace();
    if (at_ >= text_.size()) Fail("no path data");
    while (true) {
      SkipSpace();
      if (at_ >= text_.size()) break;
      char c = text_[at_];
      if (std::isalpha(static_cast<unsigned char>(c))) {
        ++at_;
        if (!IsOneOf(c, "MmLlCcZz")) Fail("unsupported path command " + Shown(c) + " (use M, L, C and Z)");
        if (closed) Fail("only one path is read, but the data goes on after Z");
        if (command == 0 && c != 'M' && c != 'm') Fail("path data must begin with M");
        if ((c == 'M' || c == 'm') && command != 0) Fail("only one path is read, but a second M begins another");
        command = c;
        if (c == 'Z' || c == 'z') {
          Close(path);
          closed = true;
          continue;
        }
      } else if (!StartsNumber()) {
        Fail("unexpected " + Shown(c));
      } else if (command == 0) {
        Fail("path data must begin with M");
      } else if (command == 'Z' || command == 'z') {
        Fail("Z takes no numbers");
      }
      // Arguments of the command; a repeat after M or m is a line.
      bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
      switch (command) {
        case 'M':
        case 'm':
          current = Pair(current, relative);
          Add(path, Vertex(current));
          // Without this switch a second pair would be taken as another start point rather than a
          // line.
          command = relative ? 'l' : 'L';
          break;
        case 'L':
        case 'l':
          current = Pair(current, relative);
          Add(path, Vertex(current));
          break;
        case 'C':
        case 'c': {
          Point2 first = Pair(current, relative);
          // All three pairs are relative to the start of the curve, not to each other. From
          // (100,50), "c 10,0 20,10 30,10" puts the tangent points at (110,50) and (120,60) and
          // the end at (130,60).
          Point2 second = Pair(current, relative);
          Point2 end = Pair(current, relative);
          // A vertex exists here, because the data must begin with M and M adds one. It is changed
          // before Add, which may move the vertices in memory.
          path.vertices.back().tan_out_x = first.x;
          path.vertices.back().tan_out_y = first.y;
          PF_PathVertex vertex = Vertex(end);
          vertex.tan_in_x = second.x;
          vertex.tan_in_y = second.y;
          Add(path, vertex);
          current = end;
          break;
        }
      }
    }
    if (path.vertices.empty()) Fail("no path data");
  }

  // A closing vertex that lands on the first one is the first one: it hands
  // its in-tangent over and goes.
  static void Close(MaskPath& path) {
    path.closed = true;
    // With a single vertex, first and last are the same one, and removing it would leave the path
    // empty.
    if (path.vertices.size() < 2) return;
    PF_PathVertex& first = path.vertices.front();
    const PF_PathVertex& last = path.vertices.back();
    // "M0,0 L10,0 L10,10 L0,0 Z" ends with three vertices, not four. The tangent is copied before
    // pop_back, since last refers to the element that goes.
    if (std::fabs(last.x - first.x) <= kSamePoint && std::fabs(last.y - first.y) <= kSamePoint) {
      first.tan_in_x = last.tan_in_x;
      first.tan_in_y = last.tan_in_y;
      path.vertices.pop_back();
    }
  }
};

// The "d" attribute of the first <path> element of an SVG document.
bool PathDataOfDocument(const std::string& document, std::string& data, std::string& error) {
  size_t at = 0;
  while ((at = document.find("<path", at)) != std::string::npos) {
    size_t after = at + 5;
    // The character after the name must end it, so an element whose name merely begins with "path"
    // is passed over.
    if (after < document.size() && IsOneOf(document[after], " \t\r\n/>")) break;
    at = after;
  }
  if (at == std::string::npos) {
    error = "the SVG document has no <path> element";
    return false;
  }
  size_t end = document.find('>', at);
  if (end == std::string::npos) {
    error = "the <path> element is not closed";
    return false;
  }
  std::string tag = document.substr(at, end - at);
  for (size_t i = 5; i + 1 < tag.size(); ++i) {
    // The space before the d keeps "id=" from matching, and the check for '=' further on rules out
    // longer names that begin with d.
    if (!IsOneOf(tag[i], " \t\r\n") || tag[i + 1] != 'd') continue;
    size_t k = i + 2;
    while (k < tag.size() && IsOneOf(tag[k], " \t\r\n")) ++k;
    if (k >= tag.size() || tag[k] != '=') continue;
    ++k;
    while (k < tag.size() && IsOneOf(tag[k], " \t\r\n")) ++k;
    if (k >= tag.size() || (tag[k] != '"' && tag[k] != '\'')) continue;
    size_t close = tag.find(tag[k], k + 1);
    if (close == std::string::npos) break;
    data = tag.substr(k + 1, close - k - 1);
    return true;
  }
  error = "the first <path> element has no d attribute";
  return false;
}

}  // namespace

bool ParseMaskPath(const std::string& text, MaskPath& path, std::string& error) {
  size_t first = text.find_first_not_of(" \t\r\n\f");
  // Path data cannot begin with '<', so this one character tells a document from bare data.
  if (first != std::string::npos && text[first] == '<') {
    std::string data;
    if (!PathDataOfDocument(text, data, error)) return false;
    return PathDataReader(data).Read(path, error);
  }
  return PathDataReader(text).Read(path, error);
}

bool ReadMaskPathFile(const std::string& fileName, MaskPath& path, std::string& error) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    error = fileName + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  // The last read usually comes up short and fails, yet still delivers bytes; gcount keeps that
  // tail from being lost.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(file.gcount()));
    // Checked after each block, so an oversized file is given up at most one buffer past the
    // limit.
    if (text.size() > kMaxFileBytes) {
      error = fileName + ": path file larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
      return false;
    }
  }
  if (file.bad()) {
    error = fileName + ": read error";
    return false;
  }
  if (!ParseMaskPath(text, path, error)) {
    error = fileName + ": " + error;
    return false;
  }
  return true;
}

}  // namespace host
