/*
 * Lays out and draws an effect's parameters as a panel in an offscreen port, and passes pointer
 * events on to the effect's custom controls. Each Draw rebuilds the rows and controls from the
 * current parameters, replaces the port if the size changed, paints the header and rows, and then
 * has the effect draw its own controls on top. Moves and clicks are matched against the rectangles
 * left by the last layout, and a click that changes something leads to another Draw. Layout must
 * therefore come before any painting or hit test; the constructor sees to the first one.
 */
#include "Panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Font.h"
#include "HostError.h"
#include "ParamValue.h"

namespace host {
namespace {

constexpr int kPanelWidth = 360;
constexpr int kHeaderHeight = 22;
constexpr int kRowHeight = 18;
constexpr int kIndent = 14;
constexpr int kNameX = 18;
// Left edge of the value column. Names are cut off 6 pixels before it, at 216.
constexpr int kValueX = 222;
constexpr int kBottomMargin = 6;
constexpr float kTextSize = 11.0f;

// Colours are written as 0xRRGGBB and widened to 16 bits a channel by Color.
constexpr uint32_t kBackground = 0xDFDFDF;
constexpr uint32_t kGroupRow = 0xD3D3D3;
constexpr uint32_t kHeader = 0xBEBEBE;
constexpr uint32_t kRule = 0xC6C6C6;
constexpr uint32_t kName = 0x1E1E1E;
constexpr uint32_t kNameDisabled = 0x9C9C9C;
constexpr uint32_t kValue = 0x2350B4;
constexpr uint32_t kValueDisabled = 0x9AA4BE;
constexpr uint32_t kTwirly = 0x4A4A4A;

// Multiplying by 0x101 repeats the byte, so the full range is reached: 0xDF becomes 0xDFDF and
// 0xFF becomes 0xFFFF.
RGBColor Color(uint32_t rgb) {
  return {static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101),
          static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101), static_cast<unsigned short>((rgb & 0xFF) * 0x101)};
}

// Takes the edges in the order of Rect's fields: top before left, bottom before right.
Rect MakeRect(int top, int left, int bottom, int right) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom),
              static_cast<short>(right)};
}

// Paints into the current port and leaves its foreground colour changed, so callers need a
// PortScope and must set their own colour before drawing otherwise.
void Fill(const Rect& rect, uint32_t rgb) {
  RGBColor color = Color(rgb);
  RGBForeColor(&color);
  PaintRect(&rect);
}

// Right and bottom edges are outside, so a point on the border of two rows belongs to one of them:
// y = 40 is in the second row (40..57), not the first (22..39). An empty rectangle contains no
// point.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The current port for the span of one panel operation.
using platform::PortScope;

// A twirly: pointing down when open, right when closed.
void DrawTwirly(int x, int top, bool open) {
  RGBColor color = Color(kTwirly);
  RGBForeColor(&color);
  // Until ClosePoly the lines are recorded rather than drawn. Two sides are enough, as painting
  // closes the shape; the polygon must then be freed with KillPoly.
  PolyHandle triangle = OpenPoly();
  int y = top + kRowHeight / 2;
  if (open) {
    MoveTo(static_cast<short>(x), static_cast<short>(y - 3));
    LineTo(static_cast<short>(x + 8), static_cast<short>(y - 3));
    LineTo(static_cast<short>(x + 4), static_cast<short>(y + 2));
  } else {
    MoveTo(static_cast<short>(x + 2), static_cast<short>(y - 4));
    LineTo(static_cast<short>(x + 7), static_cast<short>(y));
    LineTo(static_cast<short>(x + 2), static_cast<short>(y + 4));
  }
  ClosePoly();
  PaintPoly(triangle);
  KillPoly(triangle);
}

std::string PointText(PF_Fixed value) {
  char text[32];
  // 16.16 fixed point, divided as a double to keep the fraction: 98304 shows as 1.5.
  std::snprintf(text, sizeof text, "%.1f", value / 65536.0);
  return text;
}

// The value of a standard control as the panel shows it.
std::string ValueText(const Parameter& parameter) {
  const PF_ParamDef& def = parameter.def;
  switch (def.param_type) {
    case PF_Param_SLIDER:
      return std::to_string(def.u.sd.value);
    case PF_Param_FIX_SLIDER:
      return FormatFixed(def.u.fd.value);
    case PF_Param_ANGLE:
      return FormatFixed(def.u.ad.value) + " deg";
    case PF_Param_POINT:
      return PointText(def.u.td.x_value) + ", " + PointText(def.u.td.y_value);
    case PF_Param_POPUP: {
      A_long value = def.u.pd.value;
      // Popup values count from 1, so 2 shows choices[1]. A value outside the list, or one whose
      // choice is empty, shows as its number, such as "#0".
      if (value >= 1 && static_cast<size_t>(value) <= parameter.choices.size() &&
          !parameter.choices[static_cast<size_t>(value) - 1].empty())
        return parameter.choices[static_cast<size_t>(value) - 1];
      return "#" + std::to_string(value);
    }
    case PF_Param_PATH:
      return def.u.path_d.path_id ? "Mask " + std::to_string(def.u.path_d.path_id) : "None";
    case PF_Param_FLOAT_SLIDER: {
      char text[32];
      std::snprintf(text, sizeof text, "%g", def.u.fs_d.value);
      return text;
    }
    // Groups and other types without a text value give an empty string, which DrawText skips.
    default:
      return "";
  }
}

}  // namespace

void ParsePanelPoint(const std::string& text, const char* option, int& x, int& y) {
  size_t comma = text.find(',');
  long long px, py;
  // The missing comma must be tested first: the substr calls rely on a real position. The limits
  // let points lie outside the panel, where they hit no control, yet keep them within the short
  // coordinates that Send uses.
  if (comma == std::string::npos || !ParseInteger(text.substr(0, comma), px) ||
      !ParseInteger(text.substr(comma + 1), py) || px < -10000 || px > 10000 || py < -10000 || py > 30000)
    throw HostError(std::string("bad ") + option + " \"" + text + "\": give X,Y in panel pixels");
  x = static_cast<int>(px);
  y = static_cast<int>(py);
}

Panel::Panel(Effect& effect) : effect_(effect), fonts_(std::make_unique<resourcegen::FontLibrary>()) {
  std::string error;
  // Without the font the titles stay blank; the controls work all the same.
  font_ = fonts_->Open(QUORELITE_PANEL_FONT, error);
  // Creates the port and fills rows_ and controls_, so Move, Click and Image work right after
  // construction. It also sends the effect its first draw events.
  Draw();
}

Panel::~Panel() {
  if (port_) DisposeGWorld(port_);
}

// Stacks the visible rows downwards from the header, with the frame of each open custom control
// below its title. The port's size follows from the result, so it is settled last.
void Panel::Layout() {
  rows_.clear();
  controls_.clear();
  const std::vector<Parameter>& parameters = effect_.Parameters();
  int y = kHeaderHeight;
  int depth = 0;
  int hiddenFrom = -1;  // the depth at which a collapsed group hides its contents
  // Parameter 0 is the effect's input layer in this interface and gets no row.
  for (size_t i = 1; i < parameters.size(); ++i) {
    const PF_ParamDef& def = parameters[i].def;
    if (def.param_type == PF_Param_GROUP_END) {
      if (depth > 0) --depth;
      // Only the end of the group that started the hiding clears it. If a collapsed group at depth
      // 0 sets hiddenFrom to 1, the end of a group nested in it brings depth back to 1 and changes
      // nothing; its own end brings depth to 0 and shows rows again.
      if (hiddenFrom >= 0 && depth < hiddenFrom) hiddenFrom = -1;
      continue;
    }
    bool hidden = hiddenFrom >= 0;
    if (!hidden) {
      rows_.push_back({static_cast<int>(i), depth, MakeRect(y, 0, y + kRowHeight, kPanelWidth)});
      y += kRowHeight;
      if (def.ui_flags & PF_PUI_CONTROL) {
        Control control;
        control.index = static_cast<int>(i);
        control.title = rows_.back().title;
        // A collapsed control has no frame and gets no draw event, but its title still takes moves
        // and clicks.
        control.shown = !(def.flags & PF_ParamFlag_COLLAPSE_TWIRLY);
        if (control.shown) {
          int left = kNameX - 2 + kIndent * depth;
          control.frame = MakeRect(y, left, y + def.ui_height, left + def.ui_width);
          y += def.ui_height;
        }
        controls_.push_back(control);
      }
    }
    if (def.param_type == PF_Param_GROUP_START) {
      ++depth;
      bool collapsed = effect_.GroupsMayStartCollapsed() && (def.flags & PF_ParamFlag_START_COLLAPSED);
      // A group already hidden must not set this, or its own end would reveal the rest of the
      // outer group. The collapsed group's own row was added above and stays visible.
      if (!hidden && collapsed) hiddenFrom = depth;
    }
  }
  int height = y + kBottomMargin;
  int width = kPanelWidth;
  // A wide control widens the panel: at depth 0 its frame starts at 16, so a ui_width of 400 gives
  // 16 + 400 + 8 = 424 pixels.
  for (const Control& control : controls_)
    if (control.shown) width = std::max<int>(width, control.frame.right + 8);
  if (!port_ || height != height_ || width != width_) {
    if (port_) DisposeGWorld(port_);
    // Cleared before the new allocation, so that if it fails the destructor does not dispose of
    // the old port a second time.
    port_ = nullptr;
    Rect bounds = MakeRect(0, 0, height, width);
    if (NewGWorld(&port_, 32, &bounds, nullptr, nullptr, 0) != noErr || !port_)
      throw HostError("out of memory for the panel", kExitOutOfMemory);
    width_ = width;
    height_ = height;
  }
  // The rows were built with the default width; the final one is known only now. Stretching them
  // makes a title respond across the whole panel.
  for (Row& row : rows_) row.title.right = static_cast<short>(width_);
  for (Control& control : controls_) control.title.right = static_cast<short>(width_);
}

// Blends the rendered text into the current port pixel by pixel, using its coverage as opacity.
// Pixels from maxX onwards are dropped, so a long text is cut off, even within a letter.
void Panel::DrawText(int x, int baseline, const std::string& text, uint32_t rgb, int maxX) {
  if (!font_ || text.empty()) return;
  resourcegen::TextLine line = font_->Render(text, kTextSize);
  RGBColor ink = Color(rgb);
  for (int j = 0; j < line.coverage.height(); ++j) {
    for (int i = 0; i < line.coverage.width(); ++i) {
      float cover = std::min(1.0f, line.coverage.at(i, j));
      int px = x + line.left + i, py = baseline + line.top + j;
      if (cover <= 0.0f || px >= maxX) continue;
      RGBColor under;
      GetCPixel(static_cast<short>(px), static_cast<short>(py), &under);
      auto mix = [cover](unsigned short a, unsigned short b) {
        // The difference is taken as int, so it may be negative: from 40000 towards 0 at a cover
        // of 0.25 gives 30000.
        return static_cast<unsigned short>(std::lround(a + (b - a) * static_cast<double>(cover)));
      };
      RGBColor blended{mix(under.red, ink.red), mix(under.green, ink.green), mix(under.blue, ink.blue)};
      SetCPixel(static_cast<short>(px), static_cast<short>(py), &blended);
    }
  }
}

void Panel::DrawRow(const Row& row) {
  const Parameter& parameter = effect_.Parameters()[static_cast<size_t>(row.index)];
  const PF_ParamDef& def = parameter.def;
  bool disabled = parameter.Disabled();
  bool group = def.param_type == PF_Param_GROUP_START;
  bool custom = (def.ui_flags & PF_PUI_CONTROL) != 0;
  if (group) Fill(row.title, kGroupRow);
  // Drawn after the group's fill, which covers the same bottom line and would hide the rule.
  Fill(MakeRect(row.title.bottom - 1, 0, row.title.bottom, width_), kRule);
  int x = kNameX + kIndent * row.depth;
  int baseline = row.title.top + 13;
  if (group || custom) {
    // The same conditions as in Layout, so the twirly agrees with what is shown below it.
    bool open = group ? !(effect_.GroupsMayStartCollapsed() && (def.flags & PF_ParamFlag_START_COLLAPSED))
                      : !(def.flags & PF_ParamFlag_COLLAPSE_TWIRLY);
    DrawTwirly(x - 13, row.title.top, open);
  }
  DrawText(x, baseline, parameter.Name(), disabled ? kNameDisabled : kName, kValueX - 6);
  uint32_t valueInk = disabled ? kValueDisabled : kValue;
  switch (def.param_type) {
    case PF_Param_COLOR: {
      Rect swatch = MakeRect(row.title.top + 3, kValueX, row.title.top + 14, kValueX + 30);
      Fill(swatch, disabled ? kNameDisabled : 0x505050);
      Rect inner = MakeRect(swatch.top + 1, swatch.left + 1, swatch.bottom - 1, swatch.right - 1);
      const PF_Pixel& p = def.u.cd.value;
      // Packs the channels for Fill and leaves out alpha: red 0x12, green 0x34 and blue 0x56 give
      // 0x123456.
      Fill(inner, static_cast<uint32_t>(p.red) << 16 | static_cast<uint32_t>(p.green) << 8 | p.blue);
      break;
    }
    case PF_Param_CHECKBOX: {
      Rect box = MakeRect(row.title.top + 3, kValueX, row.title.top + 14, kValueX + 11);
      Fill(box, disabled ? kNameDisabled : 0x606060);
      Fill(MakeRect(box.top + 1, box.left + 1, box.bottom - 1, box.right - 1), 0xFAFAFA);
      if (def.u.bd.value) {
        // A check mark of two strokes, two pixels thick.
        for (int k = 0; k < 3; ++k)
          Fill(MakeRect(box.top + 5 + k, box.left + 2 + k, box.top + 7 + k, box.left + 3 + k), valueInk);
        // The first stroke falls through columns 2 to 4 of the box; this one rises through 5 to 9,
        // the last column inside the border.
        for (int k = 0; k < 5; ++k)
          Fill(MakeRect(box.top + 6 - k, box.left + 5 + k, box.top + 8 - k, box.left + 6 + k), valueInk);
      }
      DrawText(kValueX + 16, baseline, parameter.label, disabled ? kNameDisabled : kName, width_ - 4);
      break;
    }
    default:
      DrawText(kValueX, baseline, ValueText(parameter), valueInk, width_ - 4);
      break;
  }
}

void Panel::Draw() {
  // May replace port_, so it has to run before the scope below makes the port current.
  Layout();
  {
    PortScope scope(port_);
    Fill(MakeRect(0, 0, height_, width_), kBackground);
    Fill(MakeRect(0, 0, kHeaderHeight, width_), kHeader);
    Fill(MakeRect(kHeaderHeight - 1, 0, kHeaderHeight, width_), 0xA8A8A8);
    DrawText(8, 15, effect_.Bundle().name, kName, width_ - 4);
    for (const Row& row : rows_) DrawRow(row);
  }
  // Sent after the background and rows are painted, which would otherwise cover what the effect
  // draws.
  for (const Control& control : controls_)
    if (control.shown) Send(PF_Event_DRAW, control, 0, 0);
}

// Null for a parameter without a custom control and for one inside a collapsed group. The pointer
// leads into controls_ and is good only until the next Layout.
const Panel::Control* Panel::ControlOf(int index) const {
  for (const Control& control : controls_)
    if (control.index == index) return &control;
  return nullptr;
}

const Panel::Control* Panel::ControlAt(int x, int y) const {
  for (const Control& control : controls_)
    if (Inside(control.title, x, y) || (control.shown && Inside(control.frame, x, y))) return &control;
  return nullptr;
}

EventResult Panel::Send(A_long type, const Control& control, int x, int y) {
  PF_Context context{};
  context.w_type = PF_Window_EFFECT;
  context.port = port_;
  PF_EventExtra extra{};
  extra.contextH = &context;
  extra.e_type = type;
  // Point holds the vertical coordinate first, hence y before x.
  Point point{static_cast<short>(y), static_cast<short>(x)};
  if (type == PF_Event_DO_CLICK) {
    extra.u.do_click.screen_point = point;
    extra.u.do_click.num_clicks = 1;
  } else if (type == PF_Event_ADJUST_CURSOR) {
    extra.u.adjust_cursor.screen_point = point;
  }
  extra.effect_win.index = control.index;
  // The conditional applies to the whole || expression: a draw event counts as the control area
  // whatever the point, while other events do so only inside a shown frame.
  extra.effect_win.area =
      type == PF_Event_DRAW || (control.shown && Inside(control.frame, x, y)) ? PF_EA_CONTROL : PF_EA_PARAM_TITLE;
  extra.effect_win.current_frame = control.shown ? control.frame : control.title;
  extra.effect_win.param_title_frame = control.title;
  extra.evt_in_flags = PF_EI_NONE;
  PortScope scope(port_);  // plug-ins draw into the current port
  return effect_.SendEvent(extra);
}

// True only over a custom control's title or shown frame; ordinary rows give false and send
// nothing. The panel is not redrawn here.
bool Panel::Move(int x, int y) {
  const Control* control = ControlAt(x, y);
  if (!control) return false;
  Send(PF_Event_ADJUST_CURSOR, *control, x, y);
  return true;
}

EventResult Panel::Click(int x, int y) {
  const Control* control = ControlAt(x, y);
  if (!control) return EventResult();
  EventResult result = Send(PF_Event_DO_CLICK, *control, x, y);
  if (result.refresh || result.changed) {
    // Comes before Draw so that the new picture shows the updated parameter states. Draw rebuilds
    // controls_, so control must not be used after it.
    effect_.UpdateParamsUI();
    Draw();
  }
  return result;
}

// Shows the port as the last Draw and any events since have left it; nothing is redrawn for it.
platform::PngImage Panel::Image() const { return platform::PortImage(port_); }

}  // namespace host
