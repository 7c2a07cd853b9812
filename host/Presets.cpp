/*
 * Turns a preset name into clicks on the panel. A name is looked up among the entries ListPresets
 * gathers from the list file, its file is checked on disk, and then ClickPreset steers a
 * BrowserView, a model of the browser's scrolling, until the thumbnail can be hit. The model
 * learns nothing back from the panel, so it agrees with the real browser only while both take the
 * same arrow clicks from the same fresh start. ApplyPresets finishes its lookups and checks before
 * the first click, so a bad name leaves the panel as it was.
 */
#include "Presets.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "HostError.h"
#include "ParamValue.h"
#include "platform/Files.h"

namespace host {
namespace {

// The browser's geometry, as it lays itself out in its control.
constexpr int kSlotWidth = 94;
constexpr int kArrowInset = 12;
constexpr int kArrowY = 37;
// Measured from the strip's top, which lies 2 below the frame's: 37 in the frame, level with
// kArrowY.
constexpr int kThumbnailMiddleY = 35;
// The plug-ins hold a preset's path in 256 bytes.
constexpr size_t kPresetPathLimit = 255;
// As the plug-ins' scanner: a list is a few kilobytes.
constexpr size_t kMaxListBytes = 16 << 20;

// No separator is added, so PluginsFolder has to end with one.
std::string ListPath(const BundleInfo& bundle) { return bundle.PluginsFolder() + bundle.presetList; }

}  // namespace

// A list at "Stars/list.txt" yields the plug-ins folder plus "Stars/"; a list without a slash
// yields the plug-ins folder itself.
std::string PresetFolder(const BundleInfo& bundle) {
  size_t slash = bundle.presetList.rfind('/');
  return bundle.PluginsFolder() + (slash == std::string::npos ? "" : bundle.presetList.substr(0, slash + 1));
}

std::vector<PresetChoice> ListPresets(const BundleInfo& bundle) {
  if (bundle.presetList.empty() || bundle.presetBrowsers.empty())
    throw HostError(bundle.name + " has no presets");
  std::string list, error;
  if (!platform::ReadRegularFile(ListPath(bundle), kMaxListBytes, list, error))
    throw HostError(bundle.name + ": cannot read its preset list " + error, kExitFailure);
  std::vector<PresetChoice> choices;
  for (const BundleInfo::Browser& browser : bundle.presetBrowsers) {
    std::vector<PresetEntry> places = ReadPresetSection(list, browser.section);
    for (size_t i = 0; i < places.size(); ++i) {
      // An unfilled place gives no choice but still counts: if place 1 is unfilled, the next
      // preset keeps place 2, where the strip draws it.
      if (places[i].file.empty()) continue;
      PresetChoice choice;
      choice.name = PresetName(places[i].file);
      choice.entry = places[i];
      choice.browserParam = browser.param;
      choice.section = browser.section;
      choice.place = i;
      choice.placeCount = places.size();
      choices.push_back(choice);
    }
  }
  return choices;
}

namespace {

// The result refers into choices, which must outlive it. The first match in browser order wins;
// presets of one name in different folders can be told apart by the listed file, folder included.
const PresetChoice& FindPreset(const std::vector<PresetChoice>& choices, const BundleInfo& bundle,
                               const std::string& name) {
  for (const PresetChoice& choice : choices)
    if (EqualsIgnoringCase(choice.name, name) || EqualsIgnoringCase(choice.entry.file, name)) return choice;
  std::string names;
  for (const PresetChoice& choice : choices) names += (names.empty() ? "" : ", ") + choice.name;
  // ListPresets returns nothing, without throwing, when the sections are missing or their places
  // unfilled.
  if (names.empty()) throw HostError("no preset named \"" + name + "\": the preset list of " + bundle.name + " is empty");
  throw HostError("no preset named \"" + name + "\" for " + bundle.name + "; there are: " + names);
}

// A listed preset whose file is gone is the user's to mend: say which file.
std::string CheckedPresetPath(const BundleInfo& bundle, const PresetChoice& choice, const std::string& name) {
  std::string path = PresetFolder(bundle) + choice.entry.file;
  if (path.size() > kPresetPathLimit)
    throw HostError(bundle.name + " cannot open " + path + ": the path is longer than its 255 bytes", kExitFailure);
  // Must stay ahead of IsPresetFile, which passes a missing file. Opening the stream tests the
  // read permission, which stat does not.
  struct stat info;
  // Cleared so that a path that exists but is no regular file, such as a folder, is reported as
  // "not a file" and not with an older error.
  errno = 0;
  bool readable = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && std::ifstream(path, std::ios::binary);
  if (!readable) {
    std::string reason = errno ? std::strerror(errno) : "not a file";
    throw HostError("the preset \"" + name + "\" of " + bundle.name + " is listed in " + ListPath(bundle) +
                    ", but its file " + path + " cannot be read: " + reason);
  }
  // The plug-in asks for a refresh after any file it opens: one that is no
  // preset would be reported applied although it changed nothing.
  std::string unusable;
  if (!IsPresetFile(path, unusable))
    throw HostError("the preset \"" + name + "\" of " + bundle.name + " is listed in " + ListPath(bundle) +
                    ", but its file " + path + " is no preset: " + unusable);
  return path;
}

void ClickPreset(Panel& panel, const BundleInfo& bundle, const PresetChoice& chosen, const std::string& name,
                 const std::string& path) {
  const Panel::Control* control = panel.ControlOf(chosen.browserParam);
  if (!control || !control->shown)
    throw HostError(bundle.name + ": the browser of \"" + chosen.section + "\" is not in the panel", kExitFailure);

  // A new view stands at the first entry, so the panel's browser must not have been scrolled
  // before. One preset per browser keeps ApplyPresets from breaking this with its own clicks.
  BrowserView view(control->frame, static_cast<int>(chosen.placeCount));
  const int place = static_cast<int>(chosen.place);
  for (size_t step = 0; !view.Shows(place); ++step) {
    // A strip of 6 places gets at most 8 arrow clicks. One beyond the last whole step can be
    // needed to pull the final slot into view; see Normalize.
    if (step > chosen.placeCount + 1)
      throw HostError(bundle.name + ": the browser does not scroll to \"" + name + "\"", kExitFailure);
    int x, y;
    bool back = place < view.First();
    if (back)
      view.LeftArrow(x, y);
    else
      view.RightArrow(x, y);
    panel.Move(x, y);
    panel.Click(x, y);
    // Follows the click just made, so that the next Shows and PointOf describe the strip as it now
    // stands.
    view.ScrollBy(back ? -1 : 1);
  }
  int x, y;
  view.PointOf(place, x, y);
  panel.Move(x, y);
  EventResult result = panel.Click(x, y);
  if (!result.refresh)
    throw HostError(bundle.name + " did not apply the preset \"" + name + "\" (can it read " + path + "?)",
                    kExitFailure);
}

}  // namespace

void ApplyPreset(Panel& panel, const BundleInfo& bundle, const std::string& name) {
  ApplyPresets(panel, bundle, {name});
}

void ApplyPresets(Panel& panel, const BundleInfo& bundle, const std::vector<std::string>& names) {
  if (names.empty()) return;
  const std::vector<PresetChoice> choices = ListPresets(bundle);
  // These point into choices, which stays unchanged until the clicks are done.
  std::vector<const PresetChoice*> chosen;
  std::vector<std::string> paths;
  for (size_t i = 0; i < names.size(); ++i) {
    const PresetChoice& choice = FindPreset(choices, bundle, names[i]);
    for (size_t k = 0; k < chosen.size(); ++k)
      if (chosen[k]->browserParam == choice.browserParam)
        throw HostError("--preset " + names[k] + " and --preset " + names[i] + " are both presets of the \"" +
                        choice.section + "\" browser of " + bundle.name + ": give one preset per browser");
    chosen.push_back(&choice);
    paths.push_back(CheckedPresetPath(bundle, choice, names[i]));
  }
  for (size_t i = 0; i < chosen.size(); ++i) ClickPreset(panel, bundle, *chosen[i], names[i], paths[i]);
}

std::string PresetComment(const BundleInfo& bundle, const PresetChoice& preset) {
  // The comment sits at the top; a few kilobytes are plenty.
  std::ifstream file(PresetFolder(bundle) + preset.entry.file, std::ios::binary);
  std::string head(4096, '\0');
  file.read(&head[0], static_cast<std::streamsize>(head.size()));
  // A short read leaves fewer bytes, and a file that did not open leaves 0, which ends in the
  // empty result.
  head.resize(static_cast<size_t>(file.gcount()));
  const std::string text = WithCrLfLineEnds(head);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    if (start > 0 && text[start] == ';') return TrimBlanks(text.substr(start + 1, end - start - 1));
    start = end + 2;
  }
  return "";
}

BrowserView::BrowserView(const Rect& frame, int count) : frame_(frame), count_(count) {
  // The margins of 24 on either side hold the arrows: a frame from 0 to 348 has a strip of 300.
  stripX_ = frame.left + 24;
  stripY_ = frame.top + 2;
  stripWidth_ = frame.right - frame.left - 48;
  Normalize();
}

void BrowserView::Normalize() {
  if (first_ < 0) {
    first_ = 0;
    offset_ = 0;
  }
  // Slots from first_ up to but not including last_ are laid out, the final one often cut off. A
  // strip of 300 has 300 / 94 + 1 = 4.
  int visible = stripWidth_ / kSlotWidth + 1;
  last_ = first_ + visible;
  if (last_ > count_) {
    // Past the end the strip is aligned to its right edge. With 6 places and a strip of 300,
    // first_ becomes 2 and offset_ 18 - 94 = -76, so the fourth slot ends at 4 * 94 - 76 = 300.
    first_ = count_ - visible;
    if (first_ < 0) first_ = 0;
    last_ = count_;
    offset_ = stripWidth_ % kSlotWidth - kSlotWidth;
  } else if (last_ < count_ && offset_ != 0) {
    // The first step back from that end only undoes the shift: first_, just lowered from 2 to 1,
    // returns to 2 with offset 0, and the strip moves by 76 instead of a whole slot.
    offset_ = 0;
    ++first_;
    ++last_;
  } else if (last_ == count_ && offset_ != 0) {
    offset_ = stripWidth_ % kSlotWidth - kSlotWidth;
  }
  // With fewer places than slots nothing scrolls: 2 places in a strip of 300 stay at the left, and
  // last_ remains 2.
  if (visible > count_) {
    offset_ = 0;
    first_ = 0;
  }
}

bool BrowserView::Shows(int place) const {
  if (place < first_ || place >= last_) return false;
  // In a strip of 300 without offset, the fourth slot's middle is 3 * 94 + 47 = 329 and misses;
  // shifted by -76 it is 253 and can be clicked.
  int middle = offset_ + kSlotWidth * (place - first_) + kSlotWidth / 2;
  return middle >= 0 && middle <= stripWidth_;
}

void BrowserView::PointOf(int place, int& x, int& y) const {
  x = stripX_ + offset_ + kSlotWidth * (place - first_) + kSlotWidth / 2;
  y = stripY_ + kThumbnailMiddleY;
}

void BrowserView::LeftArrow(int& x, int& y) const {
  x = frame_.left + kArrowInset;
  y = frame_.top + kArrowY;
}

void BrowserView::RightArrow(int& x, int& y) const {
  x = frame_.right - kArrowInset;
  y = frame_.top + kArrowY;
}

void BrowserView::ScrollBy(int step) {
  first_ += step;
  Normalize();
}

}  // namespace host
