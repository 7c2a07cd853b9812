/*
 * Builds what the preset and panel tests work on: preset text and files, a registered bundle
 * folder, an offscreen port, host events and parameter arrays. Text usually passes through
 * WithLineEnds and then WriteText, so its line ends reach the disk exactly as chosen. A TestPort
 * makes itself current and restores the earlier port when destroyed, so nested ports must end in
 * reverse order. SuiteHost objects share one pair of counters, which grow over the whole run.
 */
#include "PresetFixture.h"

#include <cstring>
#include <fstream>

#include "TestFiles.h"
#include "platform/CoreFoundation.h"

namespace fs = std::filesystem;

namespace presettest {

// Only "\n" is replaced. A "\r" already in the text stays, so "\r\n" would become "\r\r\n" with
// the default end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += end;
    else
      out += c;
  }
  return out;
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps the line ends as given, and the temporary stream closes the file at the end
  // of this statement.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> SolidBmp(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) {
    pixels.push_back(blue);
    pixels.push_back(green);
    pixels.push_back(red);
  }
  return MakeBmp(width, height, 24, pixels);
}

fs::path MakePluginsFolder(const std::string& name, const std::string& bundle, const std::string& identifierName) {
  fs::path root = ScratchFolder(name) / "Plug-ins";
  fs::path folder = root / (bundle + ".plugin");
  fs::create_directories(folder / "Contents" / "Resources");
  platform::RegisterBundle(("com.adobe.Glimmerforge." + identifierName).c_str(), folder.c_str());
  return root;
}

TestPort::TestPort(int width, int height) {
  Rect bounds = MakeRect(0, 0, height, width);
  NewGWorld(&port_, 32, &bounds, nullptr, nullptr, 0);
  // Saved before SetPort, or the destructor would restore the port it is about to dispose.
  GetPort(&saved_);
  SetPort(port_);
}

TestPort::~TestPort() {
  // Restored first, because disposing the current world leaves no port current.
  SetPort(saved_);
  DisposeGWorld(port_);
}

uint32_t TestPort::Pixel(int h, int v) const {
  CGrafPtr current;
  GetPort(&current);
  SetPort(port_);
  RGBColor color;
  GetCPixel(static_cast<short>(h), static_cast<short>(v), &color);
  SetPort(current);
  return static_cast<uint32_t>((color.red >> 8) << 16 | (color.green >> 8) << 8 | (color.blue >> 8));
}

void TestPort::Fill(uint32_t rgb) {
  CGrafPtr current;
  GetPort(&current);
  SetPort(port_);
  // Multiplying by 0x101 widens a byte to 16 bits: 0x80 becomes 0x8080, which Pixel shifts back to
  // 0x80. The port keeps this background colour afterwards.
  RGBColor color{static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101),
                 static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101),
                 static_cast<unsigned short>((rgb & 0xFF) * 0x101)};
  RGBBackColor(&color);
  Rect bounds;
  GetPortBounds(port_, &bounds);
  EraseRect(&bounds);
  SetPort(current);
}

HostEvent::HostEvent(A_long type, int index, CGrafPtr port, Rect control, Rect title, int x, int y) {
  context.w_type = PF_Window_EFFECT;
  context.port = port;
  // Points into this object, so a copied event would still refer to the original's context.
  extra.contextH = &context;
  extra.e_type = type;
  // A Point holds the vertical coordinate first.
  Point point{static_cast<short>(y), static_cast<short>(x)};
  if (type == PF_Event_DO_CLICK) {
    extra.u.do_click.screen_point = point;
    extra.u.do_click.num_clicks = 1;
  } else {
    extra.u.adjust_cursor.screen_point = point;
  }
  extra.effect_win.index = index;
  extra.effect_win.area = PF_EA_CONTROL;
  extra.effect_win.current_frame = control;
  extra.effect_win.param_title_frame = title;
}

ParamSet::ParamSet(std::vector<PF_ParamDef> list) : defs(std::move(list)) {
  // The pointers stay valid only while defs is not resized.
  for (auto& def : defs) pointers.push_back(&def);
}

PF_ParamDef Def(PF_ParamType type, const char* name) {
  PF_ParamDef def{};
  def.param_type = type;
  // The definition starts zeroed, so a name cut at this length still ends in a null.
  std::strncpy(def.name, name, sizeof def.name - 1);
  return def;
}

int SuiteHost::acquired = 0;
int SuiteHost::released = 0;

namespace {

PF_Err NoUpdate(PF_ProgPtr, PF_ParamIndex, const PF_ParamDef*) { return PF_Err_NONE; }
const PF_ParamUtilsSuite1 kSuite = {NoUpdate};

SPErr Acquire(const char* name, A_long version, const void** suite) {
  *suite = nullptr;
  // A refusal leaves the suite null and is not counted, so only successful calls need a Release.
  if (std::strcmp(name, kPFParamUtilsSuite) != 0 || version != 1) return 1;
  *suite = &kSuite;
  ++SuiteHost::acquired;
  return 0;
}

SPErr Release(const char*, A_long) {
  ++SuiteHost::released;
  return 0;
}

SPBasicSuite gWithSuite = {Acquire, Release};
SPBasicSuite gWithout = {[](const char*, A_long, const void** suite) -> SPErr {
                           *suite = nullptr;
                           return 1;
                         },
                         Release};

}  // namespace

SuiteHost::SuiteHost(bool offerSuite, int width, int height) {
  in_data.pica_basicP = offerSuite ? &gWithSuite : &gWithout;
  in_data.width = width;
  in_data.height = height;
}

}  // namespace presettest
