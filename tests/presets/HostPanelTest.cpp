// The host's panel with a plug-in of the test's own: the layout from the
// registered parameters, the event records as the host fills them, and the
// values read back after a click.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Effect.h"
#include "Panel.h"
#include "platform/QuickDraw.h"

namespace {

// Runs the host's effect and panel against an in-process plug-in entry point and compares what
// each side saw. ProbeEntry registers seven parameters, logs each event into the global probe,
// then paints or changes values in reply. The HostPanel fixture resets probe, opens the effect and
// builds the panel from it, in that order, before each of its tests. The tests then move or click
// on the panel and check the log, the effect's stored parameters and the panel's pixels. The
// constants are parameter indexes; index 0 is not registered here, so numbering starts at 1.
enum { kBanner = 1, kGroup = 2, kCount = 3, kKind = 4, kStrip = 5, kGroupEnd = 6, kClosed = 7, kParamCount = 8 };

// One event as it arrived, held by value so that it can still be checked after the call has
// returned.
struct Seen {
  PF_EventExtra extra;
  PF_Context context;
  A_long countFlags;  // the change flags the plug-in was handed
};

// Global because ProbeEntry is a plain function and sees only its arguments. The two switches let
// a test turn off the value changes and the refresh request separately.
struct ProbeState {
  std::vector<Seen> events;
  int updates = 0;
  bool changeOnClick = true;
  bool refreshOnClick = true;
} probe;

// Builds a parameter that carries no value, only a custom control of the given size. The name is
// copied unchecked, so it must fit def.name.
PF_ParamDef Custom(const char* name, short width, short height, PF_ParamFlags flags = 0) {
  PF_ParamDef def{};
  def.param_type = PF_Param_NO_DATA;
  std::strcpy(def.name, name);
  def.ui_flags = PF_PUI_CONTROL;
  def.ui_width = width;
  def.ui_height = height;
  def.flags = flags;
  return def;
}

PF_Err ProbeEntry(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef*,
                  void* extra) {
  switch (cmd) {
    case PF_Cmd_PARAMS_SETUP: {
      // Slot i becomes parameter i + 1: defs[4], "Strip", is kStrip = 5. A new entry must keep
      // this order in step with the constants.
      std::vector<PF_ParamDef> defs(7);
      defs[0] = Custom("Banner", 200, 50);
      defs[1].param_type = PF_Param_GROUP_START;
      std::strcpy(defs[1].name, "Group");
      defs[2].param_type = PF_Param_SLIDER;
      std::strcpy(defs[2].name, "Count");
      defs[2].u.sd = PF_SliderDef{10, 0, 100, 0, 100, 10};
      defs[3].param_type = PF_Param_POPUP;
      std::strcpy(defs[3].name, "Kind");
      // Popup values count from 1, so the three choices are 1 to 3.
      defs[3].u.pd.value = 1;
      defs[3].u.pd.num_choices = 3;
      defs[3].u.pd.u.namesptr = "One|Two|Three";
      defs[4] = Custom("Strip", 225, 75);
      defs[5].param_type = PF_Param_GROUP_END;
      defs[6] = Custom("Closed", 100, 30, PF_ParamFlag_COLLAPSE_TWIRLY);
      // Index -1 appends, so the order of the loop decides each parameter's index.
      for (PF_ParamDef& def : defs) in_data->inter.add_param(in_data->effect_ref, -1, &def);
      // The count includes index 0: the seven added here make 8.
      out_data->num_params = kParamCount;
      return PF_Err_NONE;
    }
    case PF_Cmd_UPDATE_PARAMS_UI:
      ++probe.updates;
      return PF_Err_NONE;
    case PF_Cmd_EVENT: {
      auto* event = static_cast<PF_EventExtra*>(extra);
      // Logged before any reply is written, so the copies show the host's input: the click branch
      // below overwrites the same change_flags and evt_out_flags.
      probe.events.push_back({*event, *event->contextH, params[kCount]->uu.change_flags});
      if (event->e_type == PF_Event_DRAW) {
        // QuickDraw colour channels are 16 bits wide; the high byte 0xFF is what the tests read
        // back as 0xFF0000.
        RGBColor red{0xFF00, 0, 0};
        RGBForeColor(&red);
        PaintRect(&event->effect_win.current_frame);
        event->evt_out_flags = PF_EO_HANDLED_EVENT;
      }
      // The area is not looked at, so a click on Strip's title row would be answered the same way.
      if (event->e_type == PF_Event_DO_CLICK && event->effect_win.index == kStrip) {
        if (probe.changeOnClick) {
          params[kCount]->u.sd.value = 500;  // beyond the slider's valid range
          params[kCount]->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
          params[kKind]->u.pd.value = 9;  // beyond the menu
          params[kKind]->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
        }
        // The refresh request travels in the out data, apart from the event's own handled flag.
        if (probe.refreshOnClick) out_data->out_flags |= PF_OutFlag_REFRESH_UI;
        event->evt_out_flags = PF_EO_HANDLED_EVENT;
      }
      return PF_Err_NONE;
    }
    default:
      return PF_Err_NONE;
  }
}

class HostPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: the draw events of the setup are logged in probe, and one test checks them
    // without acting on the panel.
    probe = ProbeState();
    host::BundleInfo bundle;
    bundle.name = "Probe";
    effect = std::make_unique<host::Effect>(bundle, ProbeEntry, host::LayerSize{});
    effect->Open();
    panel = std::make_unique<host::Panel>(*effect);
  }
  void TearDown() override {
    // The panel was built on *effect, so it goes before the effect does.
    panel.reset();
    effect.reset();
  }
  int Events(A_long type) const {
    int n = 0;
    for (const Seen& seen : probe.events) n += seen.extra.e_type == type;
    return n;
  }
  // Samples are four to a pixel, row by row: in an image 300 wide, (10, 2) starts at (2 * 300 +
  // 10) * 4 = 2440. The packing expects samples of 0 to 255, and the point must lie inside the
  // image.
  uint32_t Pixel(int x, int y) const {
    platform::PngImage image = panel->Image();
    const uint16_t* p = &image.samples[(static_cast<size_t>(y) * image.width + x) * 4];
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  }

  std::unique_ptr<host::Effect> effect;
  std::unique_ptr<host::Panel> panel;
};

TEST_F(HostPanel, CustomControlsHaveTheirRegisteredSizesBelowTheirTitleRows) {
  const host::Panel::Control* banner = panel->ControlOf(kBanner);
  const host::Panel::Control* strip = panel->ControlOf(kStrip);
  const host::Panel::Control* closed = panel->ControlOf(kClosed);
  ASSERT_TRUE(banner && strip && closed);
  EXPECT_EQ(banner->frame.right - banner->frame.left, 200);
  EXPECT_EQ(banner->frame.bottom - banner->frame.top, 50);
  EXPECT_EQ(strip->frame.right - strip->frame.left, 225);
  EXPECT_EQ(strip->frame.bottom - strip->frame.top, 75);
  EXPECT_EQ(banner->title.bottom, banner->frame.top);
  EXPECT_EQ(strip->title.bottom, strip->frame.top);
  EXPECT_GT(strip->frame.left, banner->frame.left);  // inside the group
  // Title rows of the group and of Count and Kind lie between the two.
  EXPECT_GE(strip->title.top - banner->frame.bottom, 3 * (banner->title.bottom - banner->title.top));
  EXPECT_FALSE(closed->shown);
  EXPECT_EQ(closed->title.top, strip->frame.bottom);  // the group's end has no row
  EXPECT_EQ(panel->Height(), closed->title.bottom + 6);
  // Count is an ordinary slider; only custom controls have an entry here.
  EXPECT_EQ(panel->ControlOf(kCount), nullptr);
}

TEST_F(HostPanel, EveryShownControlIsDrawnWithTheRecordsAHostFills) {
  ASSERT_EQ(Events(PF_Event_DRAW), 2);  // not the twirled-closed one
  for (const Seen& seen : probe.events) {
    const PF_EventExtra& e = seen.extra;
    const host::Panel::Control* control = panel->ControlOf(e.effect_win.index);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(seen.context.w_type, PF_Window_EFFECT);
    EXPECT_NE(seen.context.port, nullptr);
    EXPECT_EQ(e.effect_win.area, PF_EA_CONTROL);
    EXPECT_EQ(std::memcmp(&e.effect_win.current_frame, &control->frame, sizeof(Rect)), 0);
    EXPECT_EQ(std::memcmp(&e.effect_win.param_title_frame, &control->title, sizeof(Rect)), 0);
    EXPECT_EQ(e.evt_in_flags, PF_EI_NONE);
  }
  // What the plug-in drew lands in the panel, inside the frame only.
  const Rect& frame = panel->ControlOf(kStrip)->frame;
  EXPECT_EQ(Pixel(frame.left, frame.top), 0xFF0000u);
  EXPECT_EQ(Pixel(frame.right - 1, frame.bottom - 1), 0xFF0000u);
  // Right and bottom edges are exclusive: the column at frame.right is the first one left
  // unpainted.
  EXPECT_NE(Pixel(frame.right, frame.bottom - 1), 0xFF0000u);
  EXPECT_NE(Pixel(frame.left, frame.top - 1), 0xFF0000u);
}

TEST_F(HostPanel, ThePointerGoesToTheControlUnderIt) {
  // Drops the draws logged during setup, so that events[0] is the first move.
  probe.events.clear();
  const host::Panel::Control* strip = panel->ControlOf(kStrip);
  EXPECT_TRUE(panel->Move(strip->frame.left + 30, strip->frame.top + 40));
  EXPECT_TRUE(panel->Move(strip->title.left + 5, strip->title.top + 3));
  EXPECT_FALSE(panel->Move(strip->frame.left + 30, strip->title.top - 10));  // Kind's row
  // Height() - 1 is 5 below Closed's title row, in the margin of 6 under it, so no control is hit.
  EXPECT_FALSE(panel->Move(panel->ControlOf(kClosed)->title.left + 5, panel->Height() - 1));
  ASSERT_EQ(probe.events.size(), 2u);
  const PF_EventExtra& over = probe.events[0].extra;
  EXPECT_EQ(over.e_type, PF_Event_ADJUST_CURSOR);
  EXPECT_EQ(over.effect_win.index, kStrip);
  EXPECT_EQ(over.effect_win.area, PF_EA_CONTROL);
  EXPECT_EQ(over.u.adjust_cursor.screen_point.h, strip->frame.left + 30);
  EXPECT_EQ(over.u.adjust_cursor.screen_point.v, strip->frame.top + 40);
  EXPECT_EQ(probe.events[1].extra.effect_win.area, PF_EA_PARAM_TITLE);
}

TEST_F(HostPanel, ValuesAClickChangesAreReadBackWithinTheirRangesAndTheControlsUpdated) {
  probe.events.clear();
  // A baseline, as the setup may already have caused updates.
  int updates = probe.updates;
  const host::Panel::Control* strip = panel->ControlOf(kStrip);
  host::EventResult result = panel->Click(strip->frame.left + 60, strip->frame.top + 30);
  EXPECT_TRUE(result.refresh);
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(result.outFlags, PF_EO_HANDLED_EVENT);
  ASSERT_FALSE(probe.events.empty());
  const Seen& click = probe.events[0];
  EXPECT_EQ(click.extra.e_type, PF_Event_DO_CLICK);
  EXPECT_EQ(click.extra.u.do_click.screen_point.h, strip->frame.left + 60);
  EXPECT_EQ(click.extra.u.do_click.num_clicks, 1);
  EXPECT_EQ(click.countFlags, PF_ChangeFlag_NONE);
  // The 500 written by the click is held to the slider's maximum, and the 9 below to the last of
  // three choices.
  EXPECT_EQ(effect->Parameters()[kCount].def.u.sd.value, 100);
  EXPECT_EQ(effect->Parameters()[kKind].def.u.pd.value, 3);
  EXPECT_EQ(probe.updates, updates + 1);
  EXPECT_EQ(Events(PF_Event_DRAW), 2);  // redrawn after the refresh

  // The next event hands the values over afresh, flags cleared.
  panel->Click(strip->frame.left + 60, strip->frame.top + 30);
  EXPECT_EQ(probe.events.back().extra.e_type, PF_Event_DRAW);
  // The second click logs itself and then two redraws, so it stands third from the end.
  EXPECT_EQ(probe.events[probe.events.size() - 3].countFlags, PF_ChangeFlag_NONE);
}

TEST_F(HostPanel, AClickThatChangesNothingUpdatesNothing) {
  probe.changeOnClick = false;
  probe.refreshOnClick = false;
  probe.events.clear();
  int updates = probe.updates;
  const host::Panel::Control* strip = panel->ControlOf(kStrip);
  host::EventResult result = panel->Click(strip->frame.left + 60, strip->frame.top + 30);
  EXPECT_FALSE(result.refresh);
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(probe.updates, updates);
  EXPECT_EQ(Events(PF_Event_DRAW), 0);
  // Two above the bottom edge is still in the margin, so the log keeps only the first click.
  EXPECT_EQ(panel->Click(1, panel->Height() - 2).outFlags, PF_EO_NONE);  // outside every control
  EXPECT_EQ(probe.events.size(), 1u);
}

TEST(PanelPoint, ParsesXAndY) {
  int x = 0, y = 0;
  host::ParsePanelPoint("120,45", "--click", x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 45);
  // The last case is well formed, but 40000 exceeds 32767, the largest value a 16-bit QuickDraw
  // coordinate holds.
  for (const char* bad : {"", "12", "12,", "a,b", "1.5,2", "12,40000"})
    EXPECT_THROW(host::ParsePanelPoint(bad, "--click", x, y), std::exception) << bad;
}

}  // namespace
