/*
 * Turns a text script into queued clicks, commands, dialog answers, pointer moves and keys,
 * checking each line as it is read. QueueScript only fills the platform's queue, in line order;
 * the event loops deliver it later. A bad line empties the queue and ends the parse. Snapshots are
 * queued as calls too, so a failed one comes too late for QueueScript's result and goes into a
 * shared list that SnapshotErrors copies out.
 */
#include "Script.h"

#include <cstdlib>
#include <sstream>

#include "platform/ControlDefinitions.h"
#include "platform/EventLoop.h"
#include "platform/MacWindows.h"
#include "platform/PngImage.h"

namespace {

std::vector<std::string>& Failures() {
  static std::vector<std::string> failures;
  return failures;
}

// The whole word must be a decimal number: "12x" stops strtol at the x and is refused. A number
// too big for a long comes back as the nearest limit, which the callers' ranges then refuse.
bool Number(const std::string& word, long low, long high, long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtol(word.c_str(), &end, 10);
  return *end == 0 && value >= low && value <= high;
}

// Takes what is left of the line after the words already read, so a path may hold blanks; only the
// leading ones are dropped.
std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  size_t start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : rest.substr(start);
}

void QueueSnapshot(const std::string& file, bool content) {
  // The file name and the flag are captured by value, because the call runs after this function's
  // arguments are gone.
  platform::QueueCall([file, content](WindowRef window) {
    platform::PngImage image = content ? platform::WindowContentImage(window) : platform::WindowImage(window);
    std::string error;
    if (image.width == 0)
      Failures().push_back(file + ": no window to take");
    else if (!platform::WritePng(file, image, error))
      Failures().push_back(file + ": " + error);
  });
}

}  // namespace

std::vector<std::string> SnapshotErrors() { return Failures(); }

bool QueueScript(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& reason) {
    error = "line " + std::to_string(number) + ": " + reason;
    platform::ClearEventQueue();  // nothing of a faulty script runs
    return false;
  };
  while (std::getline(lines, line)) {
    // Skipped lines count too, so the number in an error is the line's place in the text.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string action;
    if (!(words >> action) || action[0] == '#') continue;
    auto click = [&](OSType signature, SInt32 id) {
      platform::QueueControlClick(ControlID{signature, id}, line);
    };
    if (action == "next") {
      click('inst', 10);
    } else if (action == "back") {
      click('inst', 11);
    } else if (action == "yes" || action == "no") {
      click(0, action == "yes" ? 1 : 2);  // the question's buttons, by id alone
    } else if (action == "close") {
      platform::QueueClose(line);
    } else if (action == "about" || action == "quit") {
      platform::QueueCommand(action == "about" ? kHICommandAbout : kHICommandQuit, line);
    } else if (action == "menu") {
      std::string code;
      if (!(words >> code) || code.size() != 4) return fail("menu takes a command of four characters");
      // The first character goes into the highest byte: "abou" gives 0x61626F75. The casts to
      // unsigned char keep a byte above 127 from spreading its sign over the others.
      UInt32 command = static_cast<UInt32>(static_cast<unsigned char>(code[0])) << 24 |
                       static_cast<UInt32>(static_cast<unsigned char>(code[1])) << 16 |
                       static_cast<UInt32>(static_cast<unsigned char>(code[2])) << 8 | static_cast<unsigned char>(code[3]);
      platform::QueueCommand(command, line);
    } else if (action == "click") {
      std::string word;
      long id;
      if (!(words >> word) || !Number(word, -99999, 999999, id)) return fail("click takes a control id");
      click(0, static_cast<SInt32>(id));
    } else if (action == "choose") {
      std::string path = Rest(words);
      if (path.empty()) return fail("choose takes a folder's path");
      platform::QueueAnswer(path, line);
    } else if (action == "cancel") {
      // An empty answer means cancel; choose refuses an empty path, so the two stay distinct.
      platform::QueueAnswer("", line);
    } else if (action == "move" || action == "down" || action == "up" || action == "press" || action == "wheel") {
      std::string x, y, extra;
      long h, v, lines = 0;
      if (!(words >> x >> y) || !Number(x, -32768, 32767, h) || !Number(y, -32768, 32767, v))
        return fail(action + " takes X and Y");
      if (action == "wheel" && (!(words >> extra) || !Number(extra, -1000, 1000, lines)))
        return fail("wheel takes X, Y and the lines turned");
      auto sh = static_cast<short>(h), sv = static_cast<short>(v);
      if (action == "move") platform::QueueMouseMove(sh, sv);
      // A press passes both this test and the next, which queues the button down and then up at
      // one point.
      if (action == "down" || action == "press") platform::QueueMouseDown(sh, sv);
      if (action == "up" || action == "press") platform::QueueMouseUp(sh, sv);
      if (action == "wheel") platform::QueueScroll(sh, sv, static_cast<int>(lines), line);
    } else if (action == "key") {
      std::string key;
      if (!(words >> key)) return fail("key takes a character");
      char c = key == "return" ? '\r' : key == "escape" ? 27 : key == "tab" ? '\t' : key == "space" ? ' ' : key[0];
      // A named key maps to a character other than its own first letter, so a longer word that
      // still yields its first letter, such as "enter" giving 'e', is unknown.
      if (key.size() != 1 && c == key[0]) return fail("unknown key \"" + key + "\"");
      platform::QueueKeyDown(c, line);
    } else if (action == "snapshot" || action == "snapshot-content") {
      std::string file = Rest(words);
      if (file.empty()) return fail(action + " takes a file");
      QueueSnapshot(file, action == "snapshot-content");
    } else {
      return fail("unknown action \"" + action + "\"");
    }
  }
  return true;
}
