// Presets by name: found in the effect's preset list and applied by
// clicking their thumbnails in the panel, as a user would.
#pragma once

#include <string>
#include <vector>

#include "Bundle.h"
#include "Panel.h"
#include "PresetList.h"

namespace host {

struct PresetChoice {
  std::string name;    // PresetName of the file
  PresetEntry entry;   // file and thumbnail, relative to the preset folder
  int browserParam;    // the custom control that shows it
  std::string section;
  size_t place;        // its place in that browser's strip
  size_t placeCount;   // the places of that strip, the unfilled ones too
};

// The effect's preset folder beside its bundle, with a trailing "/".
std::string PresetFolder(const BundleInfo& bundle);

// Every preset of the effect, browser by browser in strip order. Throws
// HostError when the effect has no presets or its list cannot be read.
std::vector<PresetChoice> ListPresets(const BundleInfo& bundle);

// Applies the preset named name (without regard to case; the file name with
// its extension also does): scrolls its browser with the arrows until its
// thumbnail shows, then moves the pointer onto it and clicks, so that the
// plug-in reads the preset itself. Throws HostError (status 2) for an
// unknown name, listing the names there are, and for a listed preset whose
// file cannot be read, naming the file; (status 1) when the plug-in applies
// nothing all the same.
void ApplyPreset(Panel& panel, const BundleInfo& bundle, const std::string& name);

// Applies the presets named, in the order given, at most one of each
// browser (an emitter and a stars preset, say). Every name is checked, and
// every file, before the first is applied: a second preset of a browser is
// status 2, as for ApplyPreset's bad input.
void ApplyPresets(Panel& panel, const BundleInfo& bundle, const std::vector<std::string>& names);

// The preset's comment: the first comment line of its file (";" and the
// blanks after it dropped), "" when the file has none or cannot be read.
std::string PresetComment(const BundleInfo& bundle, const PresetChoice& preset);

// Where the browser's scroll state puts things, from the control's frame:
// the same layout and scroll rules the browser follows, so that the host
// knows what the user sees. Fresh browsers start at the first entry.
class BrowserView {
 public:
  BrowserView(const Rect& frame, int count);
  // Whether place shows well enough to be clicked (its middle in the strip).
  bool Shows(int place) const;
  // The middle of place's thumbnail, in the panel's coordinates.
  void PointOf(int place, int& x, int& y) const;
  // An arrow's middle, and the scroll its click makes.
  void LeftArrow(int& x, int& y) const;
  void RightArrow(int& x, int& y) const;
  void ScrollBy(int step);
  int First() const { return first_; }
  int Offset() const { return offset_; }

 private:
  void Normalize();
  Rect frame_;
  int count_;
  int stripX_, stripY_, stripWidth_;
  int first_ = 0;
  int offset_ = 0;
  int last_ = 0;
};

}  // namespace host
