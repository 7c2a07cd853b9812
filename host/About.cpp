/*
 * Turns the command line's key and click events into a queue, runs the effect's About command
 * against it and saves the picture taken when the window closed. Event texts are parsed before the
 * plug-in is loaded, so a malformed one fails early. The session object must exist before anything
 * is queued, because constructing it empties the queue. The results are then judged in order: no
 * window, undelivered events, a failed write, and last the list of opened URLs.
 */
#include "About.h"

#include "Bundle.h"
#include "Effect.h"
#include "HostError.h"
#include "ParamValue.h"
#include "platform/CarbonEvents.h"
#include "platform/LaunchServices.h"
#include "platform/MacWindows.h"

namespace host {
namespace {

// "esc", "return", "tab", "space" or one character.
char ParseKey(const std::string& text) {
  if (text == "esc" || text == "escape") return 27;
  if (text == "return") return '\r';
  if (text == "tab") return '\t';
  if (text == "space") return ' ';
  // The cast keeps bytes above 0x7F from comparing as negative where char is signed. An accented
  // letter in UTF-8 is two bytes and already fails the size test.
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 0x21 && static_cast<unsigned char>(text[0]) < 0x7F)
    return text[0];
  throw HostError("bad --key \"" + text + "\": give esc, return, tab, space or one character");
}

SInt32 ParseControlID(const std::string& text) {
  long long id;
  if (!ParseInteger(text, id) || id < 1 || id > 9999)
    throw HostError("bad --click \"" + text + "\": give the id of a control of the About window, such as 2");
  return static_cast<SInt32>(id);
}

// The events and the window's last look belong to this command alone.
class AboutSession {
 public:
  AboutSession() {
    platform::ClearEventQueue();
    platform::ClearUndeliveredEvents();
    platform::ClearOpenedURLs();
    // The observer holds this object's address, hence the deleted copies and the reset in the
    // destructor. If several windows close, the last image stays.
    platform::SetWindowCloseObserver([this](WindowRef window) {
      image_ = platform::WindowImage(window);
      shown_ = true;
    });
  }
  ~AboutSession() {
    platform::SetWindowCloseObserver({});
    platform::ClearEventQueue();
  }
  AboutSession(const AboutSession&) = delete;
  AboutSession& operator=(const AboutSession&) = delete;

  bool shown() const { return shown_; }
  const platform::PngImage& image() const { return image_; }

 private:
  platform::PngImage image_;
  bool shown_ = false;
};

}  // namespace

void RunAbout(const CommandLine& line, std::ostream& out) {
  if (line.output.empty()) throw HostError("about needs --output ABOUT.png");
  struct Queued {
    bool key;
    char character;
    SInt32 id;
    std::string label;
  };
  std::vector<Queued> events;
  for (const CommandLine::AboutEvent& event : line.aboutEvents) {
    std::string label = (event.key ? "--key " : "--click ") + event.value;
    if (event.key)
      events.push_back({true, ParseKey(event.value), 0, label});
    else
      events.push_back({false, 0, ParseControlID(event.value), label});
  }

  BundleInfo bundle = FindEffect(ResolvePluginsFolder(line.plugins), line.effect);
  Effect effect(bundle, LoadBundle(bundle), LayerSize());
  AboutSession session;
  for (const Queued& event : events) {
    if (event.key)
      platform::QueueKeyDown(event.character, event.label);
    else
      platform::QueueControlClick(ControlID{0, event.id}, event.label);
  }
  effect.GlobalSetup();
  effect.About();
  std::vector<std::string> problems = platform::UndeliveredEvents();
  // Events are taken from the front, so the leftovers are the tail: with 5 events and 2 left, k
  // starts at 3 and reports events[3] and events[4].
  for (size_t left = platform::QueuedEventCount(), k = events.size() - left; k < events.size(); ++k)
    problems.push_back(events[k].label + ": the About window had closed");
  // Tested before the problems, since a window that never opened would also leave its events
  // unused and their messages would hide the cause.
  if (!session.shown()) throw HostError(bundle.name + ": the About window did not open", kExitFailure);
  if (!problems.empty()) {
    std::string message = problems[0];
    for (size_t i = 1; i < problems.size(); ++i) message += "; " + problems[i];
    throw HostError(message);
  }
  std::string error;
  if (!platform::WritePng(line.output, session.image(), error)) throw HostError("cannot write output: " + error);
  for (const std::string& url : platform::OpenedURLs()) out << "opened " << url << "\n";
}

}  // namespace host
