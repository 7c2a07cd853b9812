// Fixtures of the preset and panel tests: a plug-ins folder in the build
// tree with a registered bundle, its pictures and preset folder, ports to
// draw into, and the events a host sends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/EffectInterface.h"
#include "platform/QuickDraw.h"

namespace presettest {

// Text with each "\n" written as end (CR LF by default).
std::string WithLineEnds(const std::string& text, const std::string& end = "\r\n");
void WriteText(const std::filesystem::path& path, const std::string& text);

// A 24-bit BMP of one colour.
std::vector<uint8_t> SolidBmp(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// scratch/<name>/Plug-ins/ with <bundle>.plugin registered under
// com.adobe.Glimmerforge.<identifierName>. Returns the Plug-ins folder.
std::filesystem::path MakePluginsFolder(const std::string& name, const std::string& bundle = "Meteorine",
                                        const std::string& identifierName = "Meteorine");

// A port of the given bounds, current while it lives.
class TestPort {
 public:
  TestPort(int width, int height);
  ~TestPort();
  TestPort(const TestPort&) = delete;
  TestPort& operator=(const TestPort&) = delete;
  CGrafPtr get() const { return port_; }
  // The pixel at (h, v) as 0xRRGGBB.
  uint32_t Pixel(int h, int v) const;
  void Fill(uint32_t rgb);

 private:
  CGrafPtr port_ = nullptr;
  CGrafPtr saved_ = nullptr;
};

inline Rect MakeRect(int top, int left, int bottom, int right) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom),
              static_cast<short>(right)};
}

// An event for parameter index of the effect window as a host fills it:
// the point in both the click and the pointer fields.
struct HostEvent {
  PF_Context context{};
  PF_EventExtra extra{};
  HostEvent(A_long type, int index, CGrafPtr port, Rect control, Rect title, int x, int y);
};

// Parameters of every value type, for the preset reader.
struct ParamSet {
  std::vector<PF_ParamDef> defs;
  std::vector<PF_ParamDef*> pointers;
  explicit ParamSet(std::vector<PF_ParamDef> list);
  ParamSet(ParamSet&&) = default;  // the pointers move with the definitions
  ParamSet& operator=(ParamSet&&) = default;
  PF_ParamDef** data() { return pointers.data(); }
  PF_ParamDef& operator[](size_t i) { return defs[i]; }
  int size() const { return static_cast<int>(defs.size()); }
};
PF_ParamDef Def(PF_ParamType type, const char* name);

// An in-data whose host offers the "PF Param Utils Suite" (or not).
struct SuiteHost {
  PF_InData in_data{};
  PF_OutData out_data{};
  explicit SuiteHost(bool offerSuite = true, int width = 640, int height = 480);
  static int acquired;
  static int released;
};

}  // namespace presettest
