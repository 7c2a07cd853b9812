// The Effect Controls panel of one effect: laid out from the registered
// parameters, a title row for each and the plug-in's own controls at their
// registered sizes below theirs, drawn into a window port and driven with
// the events a host sends (draw, pointer moves, clicks).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Effect.h"
#include "platform/PngImage.h"
#include "platform/QuickDraw.h"

namespace resourcegen {
class Font;
class FontLibrary;
}  // namespace resourcegen

namespace host {

class Panel {
 public:
  // A custom control of the panel: its title row and, unless it is twirled
  // closed, its frame.
  struct Control {
    int index = 0;
    Rect title{};
    Rect frame{};
    bool shown = false;
  };

  // Lays the panel out and draws it (the effect must be open).
  explicit Panel(Effect& effect);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Paints the rows and sends a draw event to every shown custom control.
  void Draw();
  // The pointer at (x, y): an ADJUST_CURSOR event for the custom control
  // whose title row or frame holds the point. False when there is none.
  bool Move(int x, int y);
  // A click at (x, y), sent like a move. Values the plug-in changed are
  // read back; when it changed any or asked for a refresh the host updates
  // the controls (UPDATE_PARAMS_UI) and redraws the panel. The result says
  // what the plug-in did; a click outside every custom control does nothing.
  EventResult Click(int x, int y);

  // The custom control of parameter index, or null.
  const Control* ControlOf(int index) const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  platform::PngImage Image() const;

 private:
  struct Row {
    int index;
    int depth;
    Rect title;
  };

  void Layout();
  void DrawRow(const Row& row);
  void DrawText(int x, int baseline, const std::string& text, uint32_t rgb, int maxX);
  const Control* ControlAt(int x, int y) const;
  EventResult Send(A_long type, const Control& control, int x, int y);

  Effect& effect_;
  std::unique_ptr<resourcegen::FontLibrary> fonts_;
  std::unique_ptr<resourcegen::Font> font_;
  CGrafPtr port_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<Row> rows_;
  std::vector<Control> controls_;
};

// "120,45" -> {120, 45}; throws HostError naming option.
void ParsePanelPoint(const std::string& text, const char* option, int& x, int& y);

}  // namespace host
