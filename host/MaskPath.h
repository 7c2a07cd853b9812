// Mask paths for the path suites, read from SVG path data.
#pragma once

#include <string>
#include <vector>

#include "platform/EffectInterface.h"

namespace host {

// One mask path of the layer, in layer pixels (x to the right, y down, from
// the layer's top-left corner). Each vertex carries its absolute in- and
// out-tangent points; a straight side has tangent points on its vertices.
struct MaskPath {
  bool closed = false;
  std::vector<PF_PathVertex> vertices;
};

// Reads one path from SVG path data: the commands M, L, C and Z, absolute
// (upper case) or relative (lower case), with implicit repeats (extra pairs
// after M are lines). Also accepts a whole SVG document and reads the "d"
// attribute of its first <path> element. On failure returns false and a
// one-line reason.
bool ParseMaskPath(const std::string& text, MaskPath& path, std::string& error);

// Reads a file with ParseMaskPath; the reason names the file.
bool ReadMaskPathFile(const std::string& fileName, MaskPath& path, std::string& error);

}  // namespace host
