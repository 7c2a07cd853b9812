/*
 * Lays out the volume tiles, judges each volume and keeps the choice and the scroll position. Init
 * needs the window and its HDDScrollCtr view, and fills tiles and infos under the same index.
 * Scrolling runs from the scroll bar through MyLiveScrollProc into the shared offset, which
 * MovePanels applies to the pane and the tiles read back through TileGridOffset when they draw. A
 * click goes through CheckHDDPress, which marks one tile, fills the panel aHDDSelected and sets
 * _HDDSelected and the Next button together.
 */
#include "GeneratedPict.h"

#include <algorithm>
#include <cstring>

#include "UI.h"
#include "platform/MemoryManager.h"

TGeneratedPict aGenPict;
TGeneratedPict* GenPict = &aGenPict;
TPictCtr aHDDSelected;

namespace {

constexpr int kFirstTileID = 1305;
constexpr int kLastTileID = 1398;
constexpr int kRowHeight = 170;

// What is made transparent around the arrow and the stop sign.
const float kTileBackground[6] = {200, 240, 200, 240, 180, 220};

}  // namespace

// Zero at the top and negative once scrolled: -20 draws the tiles 20 pixels higher.
int TileGridOffset() { return GenPict->offset; }

TGeneratedPict::TGeneratedPict()
    : buttons(nullptr),
      tiles(nullptr),
      count(0),
      columns(1),
      rows(1),
      infos(nullptr),
      volumes(nullptr),
      pane(nullptr),
      scrollBar(nullptr),
      offset(0),
      totalWidth(0),
      totalHeight(0) {}

TGeneratedPict::~TGeneratedPict() {
  DisposePtr(reinterpret_cast<Ptr>(buttons));
  delete[] tiles;  // last to first
  DisposePtr(reinterpret_cast<Ptr>(infos));
  DisposeHandle(volumes);
}

void TGeneratedPict::Init(int newCount) {
  count = std::max(newCount, 0);
  // Rounded up to a multiple of 3 so that blank tiles fill the last row: 4 volumes give 4 + 3 - 1
  // = 6 slots.
  int slots = count % 3 ? count + 3 - count % 3 : count;
  buttons = reinterpret_cast<ControlRef*>(NewPtrClear(static_cast<Size>(std::max(slots, 1) * sizeof(ControlRef))));
  tiles = new TPictCtr[std::max(slots, 1)];
  infos = reinterpret_cast<_HDDInfo*>(NewPtrClear(static_cast<Size>(std::max(count, 1) * sizeof(_HDDInfo))));
  if (!buttons || !infos) return;

  Rect r;
  GetControlBounds(HDDScrollCtr, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  // A view 465 wide gives tiles of (465 - 15) / 3 = 150 and then 465 / 150 = 3 columns.
  int tw = std::max(1, (w - 15) / 3);
  columns = std::max(1, w / tw);
  rows = count / columns + (count % columns ? 1 : 0);
  int rowHeight = kRowHeight;
  // A single row, or none, takes the full height of the view, so the scroll bar's maximum,
  // totalHeight - h, becomes 0.
  if (rows < 2) {
    rows = 1;
    rowHeight = h;
  }
  totalWidth = columns * tw;
  totalHeight = rows * rowHeight;

  Rect none{0, 0, 0, 0};
  CreateUserPaneControl(MainDlg, &none, kControlSupportsEmbedding, &pane);
  EmbedControl(pane, HDDScrollCtr);
  Rect paneBounds{0, 0, static_cast<short>(std::max(h, totalHeight)), static_cast<short>(totalWidth)};
  SetControlBounds(pane, &paneBounds);

  CreateScrollBarControl(MainDlg, &none, 0, 0, totalHeight - h, 1, true, MyLiveScrollProc, &scrollBar);
  EmbedControl(scrollBar, HDDScrollCtr);
  Rect barBounds{0, static_cast<short>(r.right - 25), static_cast<short>(h), r.right};
  SetControlBounds(scrollBar, &barBounds);

  // The tile view in the window, which clips the tiles.
  CGRect view = CGRectMake(0, 0, w, h);
  HIViewConvertRect(&view, HDDScrollCtr, nullptr);
  Rect clip{static_cast<short>(view.origin.y), static_cast<short>(view.origin.x),
            static_cast<short>(view.origin.y + h), static_cast<short>(view.origin.x + w)};
  for (int i = 0; i < slots; ++i) {
    int row = i / columns, column = i % columns;
    CreatePushButtonControl(MainDlg, &none, CFSTR("TITLE"), &buttons[i]);
    EmbedControl(buttons[i], pane);
    Rect tile{static_cast<short>(row * rowHeight), static_cast<short>(column * tw),
              static_cast<short>(row * rowHeight + rowHeight), static_cast<short>(column * tw + tw)};
    SetControlBounds(buttons[i], &tile);
    // The ID has to be set before the tile's Init, which finds its control by this ID.
    ControlID id{'inst', kFirstTileID + i};
    SetControlID(buttons[i], &id);
    tiles[i].kind = i < count ? 5 : 6;
    tiles[i].Init(kFirstTileID + i, MainDlg, 1, &clip);
  }

  for (int i = 0; i < count; ++i) {
    UInt32 volume = static_cast<UInt32>(i + 1);
    _HDDInfo& info = infos[i];
    IconRef volumeIcon = GetVolIcon(i + 1);
    OSErr lock = FSCheckLock(volume, 0);
    info.status = (lock == wPrErr || lock == vLckdErr) ? 1 : 0;
    char network = 0;
    // A network volume is reported as such even when it is also locked, because this check comes
    // second and overwrites the status.
    if (CheckNetwork(volume, &network, 0) == noErr && network) info.status = 2;
    FSGetVInfo(volume, &info.name, &info.free, &info.total, 0);
    // The icon goes in first: LoadImgsHDD places the arrow and the stop sign relative to the
    // icon's rectangle.
    tiles[i].SetIcon(volumeIcon);
    // Needs the free bytes that FSGetVInfo has just filled in. A locked or network volume keeps
    // that reason, however little space it has.
    if (info.status == 0 && info.free < _NeededSpace) info.status = 3;
    if (info.status == 0) {
      tiles[i].LoadImgsHDD(nullptr, CFSTR("greenarr.png"));
      if (tiles[i].imageRollover)
        tiles[i].SetColorMsk(tiles[i].imageRollover, kTileBackground);
      else
        DebugAlert("iPictCtr[i].iActivImg==NULL");
    } else {
      tiles[i].LoadImgsHDD(CFSTR("StopSign.png"), nullptr);
      if (tiles[i].image) tiles[i].SetColorMsk(tiles[i].image, kTileBackground);
    }
    // Taken after the icon and the image are placed, since each drawing starts from these saved
    // rectangles.
    tiles[i].CopyOff();
    tiles[i].CopyHDDInfo(info);
  }
}

void TGeneratedPict::MovePanels() {
  Rect bounds;
  GetControlBounds(pane, &bounds);
  bounds.top = static_cast<short>(offset);
  bounds.bottom = static_cast<short>(offset + totalHeight);
  SetControlBounds(pane, &bounds);
}

// Returns an icon reference that the caller must release, or null on failure. Init hands it to the
// tile, which releases it later.
IconRef GetVolIcon(int volIndex) {
  HParamBlockRec block{};
  block.volumeParam.ioVolIndex = static_cast<SInt16>(volIndex);
  if (PBHGetVInfoSync(&block) != noErr) return nullptr;
  FSSpec root{};
  root.vRefNum = block.volumeParam.ioVRefNum;
  root.parID = fsRtDirID;
  IconRef icon = nullptr;
  if (GetIconRefFromFile(&root, &icon, nullptr) != noErr) return nullptr;
  return icon;
}

void MyLiveScrollProc(ControlRef control, ControlPartCode part) {
  SInt32 v = GetControl32BitValue(control), lo = GetControl32BitMinimum(control), hi = GetControl32BitMaximum(control);
  SInt32 d = 0;
  switch (part) {
    case kControlUpButtonPart:
      // Steps are 5 but stop at the end: with v = 3 and lo = 0 the step is -3.
      if (v > lo) d = v - lo < 5 ? lo - v : -5;
      break;
    case kControlDownButtonPart:
      if (v < hi) d = std::min(hi - v, 5);
      break;
    case kControlPageUpPart:
      if (v > lo) d = lo - v;
      break;
    case kControlPageDownPart:
      if (v < hi) d = hi - v;
      break;
    default: break;
  }
  if (d != 0) {
    // The value and the offset move in opposite directions, which keeps offset equal to lo -
    // value.
    SetControl32BitValue(control, v + d);
    GenPict->offset -= d;
    GenPict->MovePanels();
  } else if (part == kControlIndicatorPart) {
    // When the thumb is dragged the control already holds the new value, so the offset is computed
    // from it.
    GenPict->offset = lo - v;
    GenPict->MovePanels();
  }
}

void CheckHDDPress(int id) {
  if (!GenPict->tiles || id < kFirstTileID || id > kLastTileID) return;
  int i = id - kFirstTileID;
  // The blank tiles at the end have IDs too, but no volume behind them.
  if (i >= GenPict->count) return;
  for (int k = 0; k < GenPict->count; ++k)
    if (k != i && GenPict->tiles[k].state == 3) GenPict->tiles[k].SetState(0);
  GenPict->tiles[i].SetState(3);
  aHDDSelected.CopySelected(GenPict->tiles[i], GenPict->infos[i]);
  Draw1Control(HDDSelectedCtr);
  // An unusable volume can still be clicked, so that the panel shows the reason, but it leaves no
  // selection and Next stays disabled.
  if (GenPict->infos[i].status != 0) {
    _HDDSelected = -1;
    DisableControl(NextCtr);
  } else {
    _HDDSelected = i;
    EnableControl(NextCtr);
  }
}
