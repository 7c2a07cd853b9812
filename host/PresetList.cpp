#include "PresetList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

namespace host {
namespace {

// The browsers' scan of a list, byte by byte: the host must find every
// entry at the place where the plug-in shows it, quirks included.
class ListScan {
 public:
  explicit ListScan(const std::string& text) : text_(text) {}

  // To the first byte of the next line, past comment lines; false at the end.
  bool NextLine(char& first) {
    do {
      int b;
      do {
        if ((b = Next()) < 0) return false;
      } while (!IsLineEnd(b));
      do {
        if ((b = Next()) < 0) return false;
      } while (IsLineEnd(b));
      --pos_;
      first = static_cast<char>(b);
    } while (first == ';');
    return true;
  }

  void Skip() { ++pos_; }

  // The rest of the line up to a control byte or one of 128 or more, cut to
  // 255 bytes, without trailing blanks.
  std::string RestOfLine() {
    std::string line;
    for (int b; (b = Next()) >= 0;) {
      if (b <= 13 || b >= 128) break;
      if (line.size() < kTextLimit) line += static_cast<char>(b);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }

  // A word of bytes 33 to 127, sought across line ends, cut to 255 bytes; a
  // ']' or the end of the text ends it early.
  std::string Word() {
    std::string word;
    int b;
    while ((b = Next()) >= 0 && (b <= 32 || b >= 128)) {
    }
    if (b < 0 || b == ']') return word;
    --pos_;
    while ((b = Next()) >= 0) {
      if (b == ']' || b <= 32 || b >= 128) break;
      if (word.size() < kTextLimit) word += static_cast<char>(b);
    }
    return word;
  }

  size_t Position() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos; }

 private:
  static constexpr size_t kTextLimit = 255;
  static bool IsLineEnd(int b) { return b == 13 || b == 10; }
  int Next() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }

  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

std::string WithCrLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') out += "\r\n";
  return out;
}

std::vector<PresetEntry> ReadPresetSection(const std::string& listText, const std::string& section) {
  const std::string text = WithCrLfLineEnds(listText);
  ListScan scan(text);
  char first;
  for (;;) {
    if (!scan.NextLine(first)) return {};
    if (first != '[') continue;
    scan.Skip();
    std::string header = scan.RestOfLine();
    if (header.compare(0, section.size(), section) == 0 && header.size() >= section.size()) break;
  }
  size_t entries = scan.Position();
  size_t lines = 0;
  while (scan.NextLine(first) && first != '[') ++lines;
  std::vector<PresetEntry> places(lines);
  scan.Seek(entries);
  for (size_t i = 0; i < lines && scan.NextLine(first) && first != '['; ++i) {
    places[i].file = scan.Word();
    places[i].thumbnail = scan.Word();
    // As the browsers take them: a place that names a file outside the
    // preset folder is left unfilled.
    if (!platform::NamesInsideFolder(places[i].file.c_str())) places[i].file.clear();
    if (!platform::NamesInsideFolder(places[i].thumbnail.c_str())) places[i].thumbnail.clear();
  }
  return places;
}

bool IsPresetFile(const std::string& path, std::string& reason) {
  static const char kHeader[] = "Glimmerforge parameters";
  constexpr size_t kHeaderLength = sizeof kHeader - 1;
  FILE* file = platform::OpenRegularFile(path.c_str());
  if (!file) {
    if (errno == ENOENT) return true;
    reason = errno == EINVAL ? "it is not a regular file" : std::strerror(errno);
    return false;
  }
  char start[kHeaderLength];
  bool headed = std::fread(start, 1, kHeaderLength, file) == kHeaderLength &&
                std::memcmp(start, kHeader, kHeaderLength) == 0;
  std::fclose(file);
  if (!headed) reason = std::string("it does not begin with \"") + kHeader + "\"";
  return headed;
}

std::string PresetName(const std::string& file) {
  size_t slash = file.rfind('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace host
