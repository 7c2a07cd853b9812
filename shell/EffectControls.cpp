/*
 * Draw, cursor and click events go from HandleEvent to their handlers, which pass them through
 * PassesGate, lock the sequence record, act on it and unlock it. The browser number from
 * PassesGate picks the branch: a negative one means the banner, another a CWizard reached through
 * the locked record. Banner hits and button positions both come from kSpots. Images go through
 * DrawBMPS_IDB, which composes them off screen and copies them to the current port, so a handler
 * must have the right port set by then.
 */
#include "EffectControls.h"

#include "About.h"
#include "PluginDescriptor.h"
#include "ReadParams.h"
#include "SequenceData.h"
#include "Wizard.h"
#include "platform/QuickDraw.h"

TBmpColor _Banner;
TBmpColor _Banner_About_Up;
TBmpColor _Banner_About_Down;
TBmpColor _Banner_Help_Up;
TBmpColor _Banner_Help_Down;
TBmpColor _Banner_Link_Up;
TBmpColor _Banner_Link_Down;

namespace {

// QuickDraw channels have 16 bits; the high byte, 0xDF or 223, is the 8-bit shade.
const RGBColor kPanelGrey{0xDF00, 0xDF00, 0xDF00};

struct TSpotBounds {
  TBannerSpot spot;
  int left, right, top, bottom;  // both ends included
  int dx, dy;                    // where its button image is drawn
};

// In the order a click tests them.
const TSpotBounds kSpots[] = {
    {kBannerAbout, 2, 47, 58, 97, 2, 58},
    {kBannerHelp, 48, 89, 61, 97, 48, 61},
    {kBannerLink, 2, 54, 2, 57, 2, 2},
};

// The browser shown by parameter index, or -1.
int BrowserOf(int index) {
  // The position in wizardParams is the browser's number, and BrowserIn uses the same number in
  // the record's wizards array, so both must keep one order. With wizardParams {5, 9}, index 9
  // gives 1.
  for (int k = 0; k < _Plugin.wizardCount; ++k)
    if (_Plugin.wizardParams[k] == index) return k;
  return -1;
}

// The gate every handler passes first: one of this plug-in's custom
// controls, not twirled closed, in the effect window.
bool PassesGate(PF_ParamDef* params[], PF_EventExtra* extra, int& browser) {
  if (!extra || !params) return false;
  int index = extra->effect_win.index;
  // Handlers read a negative browser as the banner, so this is written before any index is let
  // through.
  browser = BrowserOf(index);
  if (index != kBannerParam && browser < 0) return false;
  // The range is tested before params is indexed with the host's number.
  if (index < 0 || index >= _Plugin.paramCount || !params[index]) return false;
  if (params[index]->flags & PF_ParamFlag_COLLAPSE_TWIRLY) return false;
  return extra->contextH && extra->contextH->w_type == PF_Window_EFFECT;
}

// Browser k of the locked record, or null when the record holds none.
CWizard* BrowserIn(void* record, int k) {
  // The result is reached through the locked record, so handlers use it only before they unlock.
  TWizardSeqData* browsers = WizardSeqData(record);
  if (!browsers || !browsers->wizards || k < 0 || k >= browsers->wizardCount) return nullptr;
  return &browsers->wizards[k];
}

// The up image is shown while the pointer is over the spot and the down image otherwise. Both
// states are repainted on each move, so no last state has to be remembered.
void DrawButton(Rect& frame, int rx, int ry, const TSpotBounds& spot, TBmpColor& up, TBmpColor& down) {
  DrawBMPS_IDB(frame, BannerSpotAt(rx, ry) == spot.spot ? up : down, spot.dx, spot.dy, 0);
}

}  // namespace

// With both ends included, neighbouring spots meet without overlapping: at ry 70, rx 47 is About
// and rx 48 is Help. A point in no rectangle, such as (60, 30), gives kBannerNoSpot.
TBannerSpot BannerSpotAt(int rx, int ry) {
  for (const TSpotBounds& spot : kSpots)
    if (spot.left <= rx && rx <= spot.right && spot.top <= ry && ry <= spot.bottom) return spot.spot;
  return kBannerNoSpot;
}

PF_Err HandleEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                   PF_EventExtra* extra) {
  if (!extra) return PF_Err_NONE;
  switch (extra->e_type) {
    case PF_Event_DRAW:
      return DrawEvent(in_data, out_data, params, output, extra);
    case PF_Event_ADJUST_CURSOR:
      return MouseMoveEvent(in_data, out_data, params, output, extra);
    case PF_Event_DO_CLICK:
      return ClickEvent(in_data, out_data, params, output, extra);
    default:
      return PF_Err_NONE;
  }
}

// Without sequence data (after a flatten, before the resetup) every handler
// does nothing and leaves the event unhandled.
PF_Err DrawEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef*,
                 PF_EventExtra* extra) {
  int browser;
  if (!PassesGate(params, extra, browser)) return PF_Err_NONE;
  if ((extra->evt_in_flags & PF_EI_DONT_DRAW) || extra->effect_win.area != PF_EA_CONTROL) return PF_Err_NONE;
  // Once the lock succeeds, the path must reach UnlockSequenceHandle, so nothing below returns
  // early.
  void* record = LockSequenceHandle(in_data, out_data->sequence_data);
  if (!record) return PF_Err_NONE;
  if (browser < 0) {
    // The banner is drawn with erase, which greys whatever part of the frame the image does not
    // cover.
    DrawBMPS_IDB(extra->effect_win.current_frame, _Banner, 0, 0, 1);
  } else if (CWizard* wizard = BrowserIn(record, browser)) {
    wizard->Draw(extra->effect_win.current_frame);
  }
  UnlockSequenceHandle(in_data, out_data->sequence_data);
  extra->evt_out_flags = PF_EO_HANDLED_EVENT;
  return PF_Err_NONE;
}

PF_Err MouseMoveEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef*,
                      PF_EventExtra* extra) {
  int browser;
  if (!PassesGate(params, extra, browser)) return PF_Err_NONE;
  void* record = LockSequenceHandle(in_data, out_data->sequence_data);
  if (!record) return PF_Err_NONE;
  GrafPtr saved;
  // DrawBMPS_IDB copies into whichever port is current, so the effect window's port is set here
  // and the previous one put back before returning.
  GetPort(&saved);
  CGrafPtr port = extra->contextH->port;
  SetPort(port);
  Rect& frame = extra->effect_win.current_frame;
  int x = extra->u.adjust_cursor.screen_point.h, y = extra->u.adjust_cursor.screen_point.v;
  // When the title and the control start at the same height nothing is redrawn, though the event
  // still counts as handled.
  if (extra->effect_win.param_title_frame.top != frame.top) {
    if (browser >= 0) {
      if (CWizard* wizard = BrowserIn(record, browser))
        wizard->MouseMove(reinterpret_cast<uintptr_t>(port), x, y, frame.left, frame.top);
    } else {
      int rx = x - frame.left, ry = y - frame.top;
      // The numbers are positions in kSpots (0 About, 1 Help, 2 Link); reordering that table would
      // pair images with the wrong spots here.
      DrawButton(frame, rx, ry, kSpots[0], _Banner_About_Up, _Banner_About_Down);
      DrawButton(frame, rx, ry, kSpots[2], _Banner_Link_Up, _Banner_Link_Down);
      DrawButton(frame, rx, ry, kSpots[1], _Banner_Help_Up, _Banner_Help_Down);
    }
  }
  UnlockSequenceHandle(in_data, out_data->sequence_data);
  SetPort(saved);
  extra->evt_out_flags = PF_EO_HANDLED_EVENT;
  return PF_Err_NONE;
}

PF_Err ClickEvent(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef*,
                  PF_EventExtra* extra) {
  int browser;
  if (!PassesGate(params, extra, browser)) return PF_Err_NONE;
  void* record = LockSequenceHandle(in_data, out_data->sequence_data);
  if (!record) return PF_Err_NONE;
  int x = extra->u.do_click.screen_point.h, y = extra->u.do_click.screen_point.v;
  if (browser >= 0) {
    CWizard* wizard = BrowserIn(record, browser);
    // MouseClick receives the event record as its first argument, where MouseMove receives the
    // port.
    CNails* entry = wizard ? wizard->MouseClick(reinterpret_cast<uintptr_t>(extra), x, y) : nullptr;
    if (entry) {
      // The entry came from a wizard of the locked record, so the preset is read before the
      // unlock.
      ReadParams(entry->presetPath, _Plugin.paramCount, in_data, out_data, params);
      extra->evt_out_flags = PF_EO_HANDLED_EVENT;
    }
  } else {
    const Rect& frame = extra->effect_win.current_frame;
    // Spots are relative to the frame: with the frame at (100, 200), a click at (150, 270) becomes
    // (50, 70) and hits Help.
    switch (BannerSpotAt(x - frame.left, y - frame.top)) {
      case kBannerAbout: ShowAboutDlg(); break;
      case kBannerHelp: ShowHelp(0); break;
      case kBannerLink: ShowURL(HomePageURL()); break;
      case kBannerNoSpot: break;
    }
  }
  UnlockSequenceHandle(in_data, out_data->sequence_data);
  return PF_Err_NONE;
}

void DrawBMPS_IDB(Rect& frame, TBmpColor& image, int dx, int dy, unsigned char erase) {
  if (frame.bottom <= frame.top || frame.right <= frame.left) return;
  GWorldPtr world = nullptr;
  // The world takes frame as its bounds, so window coordinates hold off screen too and CopyBits
  // can use one rectangle for source and destination.
  if (NewGWorld(&world, 32, &frame, nullptr, nullptr, 0) != noErr || !world) return;
  CGrafPtr port;
  GDHandle device;
  // The saved port is both what must be restored and where the finished picture is copied.
  GetGWorld(&port, &device);
  SetGWorld(world, nullptr);
  if (erase) {
    // Set after the switch to the world, so the window's own background colour stays unchanged.
    RGBBackColor(&kPanelGrey);
    EraseRect(&frame);
  }
  int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  if (image.data) {
    // These limits ignore dx and dy; pixels an offset pushes past the frame fall outside the
    // world's bounds and QuickDraw clips them.
    int rows = frameHeight < image.height ? frameHeight : image.height;
    int columns = frameWidth < image.width ? frameWidth : image.width;
    for (int r = 0; r < rows; ++r) {
      // Rows are packed, three 16-bit samples per pixel, and the stride uses the full image width
      // even when columns are clipped: at width 88, row 2 starts at sample 528.
      const uint16_t* row = image.data + static_cast<size_t>(r) * image.width * 3;
      for (int c = 0; c < columns; ++c) {
        RGBColor color{row[c * 3], row[c * 3 + 1], row[c * 3 + 2]};
        SetCPixel(static_cast<short>(frame.left + dx + c), static_cast<short>(frame.top + dy + r), &color);
      }
    }
  }
  // The world must no longer be the current port when it is disposed of below.
  SetGWorld(port, device);
  Rect copied = frame;
  // Without erase the world holds meaningful pixels only where the image was drawn, so only that
  // part is copied. An image 42 wide at dx 48 covers frame.left + 48 up to frame.left + 90, cut at
  // frame.right.
  if (!erase) {
    int left = frame.left + dx, top = frame.top + dy;
    int right = left + image.width < frame.right ? left + image.width : frame.right;
    int bottom = top + image.height < frame.bottom ? top + image.height : frame.bottom;
    copied = Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom),
                  static_cast<short>(right)};
  }
  if (port)
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &copied, &copied, srcCopy, nullptr);
  DisposeGWorld(world);
}
