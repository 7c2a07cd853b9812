// A plug-in's preset list as its preset browsers read it: which entry sits
// at which place of a browser's strip, and the presets' names.
#pragma once

#include <string>
#include <vector>

namespace host {

// One place of a browser's strip: the preset file and its thumbnail, both
// relative to the preset folder. Places the browser counts but never fills
// (after a line with one word) have both empty.
struct PresetEntry {
  std::string file;
  std::string thumbnail;
};

// Every line end (CR LF, LF, CR) as CR LF, and one after a last line that
// has none: the text the browsers scan.
std::string WithCrLfLineEnds(const std::string& text);

// The places of the browser that shows section, read from the list text
// exactly as the plug-ins' browser reads it: the first header after line 1
// whose text begins with section, one place per line up to the next header
// (comments and empty lines aside), two words per place sought across line
// ends. Empty when the section is missing.
std::vector<PresetEntry> ReadPresetSection(const std::string& listText, const std::string& section);

// Whether what is at path could be a preset file the plug-ins apply: false
// with a reason when it is not a regular file or does not begin with the
// header "Glimmerforge parameters" (a plug-in asks for a refresh after such
// a file although it changes nothing). A missing file is not judged here.
bool IsPresetFile(const std::string& path, std::string& reason);

// The name a user gives a preset: its file name without folder and
// extension ("Emitters/comet-tail.txt" is "comet-tail").
std::string PresetName(const std::string& file);

}  // namespace host
