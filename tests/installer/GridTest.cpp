// The volume chooser and the picture control: the grid's geometry, its
// scrolling, choosing a tile, and how tiles and pictures draw.
#include <gtest/gtest.h>

#include "InstallerFixture.h"

namespace fs = std::filesystem;

namespace {

class GridTest : public InstallerFixture {
 protected:
  // Volumes A1, A2, ... and the installer on its volume panel.
  void OpenWithVolumes(int count, int lockedIndex = -1) {
    for (int i = 0; i < count; ++i)
      Volume("A" + std::to_string(i + 1), std::string("total = 5368709120\nfree = 1536\n") +
                                              (i == lockedIndex ? "locked = hardware\n" : ""));
    Open();
    PressNext();
    platform::QueueControlClick(ControlID{0, 1}, "yes");
    PressNext();
    ASSERT_EQ(kPanelVolume, _State);
  }

  static Rect Bounds(ControlRef control) {
    Rect rect;
    GetControlBounds(control, &rect);
    return rect;
  }

  static platform::PngImage Snapshot() { return platform::WindowContentImage(MainDlg); }

  static uint32_t Pixel(const platform::PngImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xDEADu;
    const uint16_t* p = &image.samples[(static_cast<size_t>(y) * image.width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  }

  // The darkest sample inside rect of the window: text drawn there.
  static int Darkest(const platform::PngImage& image, const Rect& rect) {
    int darkest = 255;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        uint32_t p = Pixel(image, x, y);
        darkest = std::min({darkest, static_cast<int>(p >> 16), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)});
      }
    return darkest;
  }

  // Where the disc behind tile i's icon shows, just left of the icon's
  // middle, and the pixel there.
  static void DiscPoint(int i, int& x, int& y) {
    const TPictCtr& tile = GenPict->tiles[i];
    x = static_cast<int>(tile.iconRect.origin.x) - 6;
    y = tile.portBottom - static_cast<int>(tile.iconRect.origin.y) - 24;
  }
  static uint32_t DiscPixel(int i) {
    int x, y;
    DiscPoint(i, x, y);
    return Pixel(Snapshot(), x, y);
  }
};

TEST_F(GridTest, FourVolumesMakeTwoRowsOfThreeAndScrollBy122) {
  OpenWithVolumes(4);
  Rect view = Bounds(HDDScrollCtr);
  EXPECT_EQ(430, view.right - view.left);
  EXPECT_EQ(218, view.bottom - view.top);
  EXPECT_EQ(4, GenPict->count);
  EXPECT_EQ(3, GenPict->columns);
  EXPECT_EQ(2, GenPict->rows);
  EXPECT_EQ(414, GenPict->totalWidth);
  EXPECT_EQ(340, GenPict->totalHeight);
  EXPECT_EQ(122, GetControl32BitMaximum(GenPict->scrollBar));
  // Six slots: tile 4 is the second of the second row, 138 x 170; two fillers.
  Rect fifth = Bounds(Control(1309));
  EXPECT_EQ(138, fifth.left);
  EXPECT_EQ(170, fifth.top);
  EXPECT_EQ(276, fifth.right);
  EXPECT_EQ(340, fifth.bottom);
  EXPECT_EQ(5, GenPict->tiles[3].kind);
  EXPECT_EQ(6, GenPict->tiles[4].kind);
  EXPECT_EQ(6, GenPict->tiles[5].kind);
  EXPECT_EQ(nullptr, Control(1311));
  // The bar stands at the view's right edge.
  Rect bar = Bounds(GenPict->scrollBar);
  EXPECT_EQ(view.right - 25, bar.left);
  EXPECT_EQ(218, bar.bottom);
}

TEST_F(GridTest, UpToThreeVolumesMakeOneRowAsHighAsTheView) {
  OpenWithVolumes(2);
  EXPECT_EQ(1, GenPict->rows);
  EXPECT_EQ(218, GenPict->totalHeight);
  EXPECT_EQ(0, GetControl32BitMaximum(GenPict->scrollBar));
  Rect first = Bounds(Control(1305));
  EXPECT_EQ(218, first.bottom - first.top);
  EXPECT_EQ(6, GenPict->tiles[2].kind);
}

TEST_F(GridTest, TheArrowsMoveByFiveAndStopAtTheEndsAndAPageJumpsToTheEnd) {
  OpenWithVolumes(4);
  ControlRef bar = GenPict->scrollBar;
  auto paneTop = [] { return Bounds(GenPict->pane).top; };
  MyLiveScrollProc(bar, kControlDownButtonPart);
  EXPECT_EQ(5, GetControl32BitValue(bar));
  EXPECT_EQ(-5, GenPict->offset);
  EXPECT_EQ(-5, paneTop());
  for (int i = 0; i < 30; ++i) MyLiveScrollProc(bar, kControlDownButtonPart);
  EXPECT_EQ(122, GetControl32BitValue(bar));
  EXPECT_EQ(-122, GenPict->offset);
  MyLiveScrollProc(bar, kControlUpButtonPart);
  EXPECT_EQ(117, GetControl32BitValue(bar));
  MyLiveScrollProc(bar, kControlPageUpPart);
  EXPECT_EQ(0, GetControl32BitValue(bar));
  EXPECT_EQ(0, paneTop());
  SetControl32BitValue(bar, 3);
  GenPict->offset = -3;
  MyLiveScrollProc(bar, kControlUpButtonPart);  // less than 5 left: to the top
  EXPECT_EQ(0, GetControl32BitValue(bar));
  EXPECT_EQ(0, GenPict->offset);
  MyLiveScrollProc(bar, kControlPageDownPart);
  EXPECT_EQ(122, GetControl32BitValue(bar));
  EXPECT_EQ(-122, paneTop());
  // The thumb: the offset follows the value.
  SetControl32BitValue(bar, 40);
  MyLiveScrollProc(bar, kControlIndicatorPart);
  EXPECT_EQ(-40, GenPict->offset);
  EXPECT_EQ(-40, paneTop());
  EXPECT_EQ(340, Bounds(GenPict->pane).bottom - Bounds(GenPict->pane).top);
}

TEST_F(GridTest, ClickingALockedTileShowsItButChoosesNothing) {
  OpenWithVolumes(3, 1);
  EXPECT_EQ(0, _HDDSelected);  // the first usable one, chosen on entry
  EXPECT_EQ(3, GenPict->tiles[0].state);
  EXPECT_TRUE(Enabled(Control(10)));
  CheckHDDPress(1306);
  EXPECT_EQ(-1, _HDDSelected);
  EXPECT_EQ(0, GenPict->tiles[0].state);
  EXPECT_EQ(3, GenPict->tiles[1].state);
  EXPECT_EQ(-1, aHDDSelected.status);
  EXPECT_FALSE(Enabled(Control(10)));
  CheckHDDPress(1307);
  EXPECT_EQ(2, _HDDSelected);
  EXPECT_TRUE(Enabled(Control(10)));
  // Only tiles count: not the panel, not a filler, not an id outside the range.
  for (int id : {1399, 1304, 1308}) CheckHDDPress(id);
  EXPECT_EQ(2, _HDDSelected);
}

TEST_F(GridTest, AllVolumesUnusableChooseNoneAndNextStaysDisabled) {
  Volume("Locked", "locked = software\n");
  Volume("Network", "server = smb://host/share\n");
  Volume("Small", "free = 10\n");
  Open();
  PressNext();
  platform::QueueControlClick(ControlID{0, 1}, "yes");
  PressNext();
  EXPECT_EQ(-1, _HDDSelected);
  EXPECT_FALSE(Enabled(Control(10)));
  EXPECT_EQ(1, GenPict->infos[0].status);
  EXPECT_EQ(2, GenPict->infos[1].status);
  EXPECT_EQ(3, GenPict->infos[2].status);
  EXPECT_NE(nullptr, GenPict->tiles[0].image);  // the stop sign
  // A click on the disabled Next does nothing; the search panel starts no
  // search without a chosen volume.
  platform::QueueControlClick(ControlID{'inst', 10}, "next");
  platform::QueueCall([](WindowRef) { EXPECT_EQ(kPanelVolume, _State); });
  platform::QueueCall([](WindowRef) { PressNext(); });
  RunApplicationEventLoop();
  MainDlg = nullptr;
  EXPECT_EQ(kPanelFind, _State);
  EXPECT_EQ("", Text(1503));
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(GridTest, ASelectedTileShowsItsDiscAndArrowOrItsStopSign) {
  OpenWithVolumes(2, 1);
  uint32_t green = DiscPixel(0);
  EXPECT_GT((green >> 8) & 255, green >> 16) << std::hex << green;  // green over red
  EXPECT_NE(nullptr, GenPict->tiles[0].imageRollover);              // the arrow
  CheckHDDPress(1306);
  uint32_t red = DiscPixel(1);
  EXPECT_GT(red >> 16, (red >> 8) & 255) << std::hex << red;
  EXPECT_EQ(0xFFFFFFu, DiscPixel(0));  // no longer selected: the tile is white
  // The names: black for the usable volume, grey for the locked one.
  platform::PngImage image = Snapshot();
  auto nameBox = [](int i) {
    const TPictCtr& tile = GenPict->tiles[i];
    int T = tile.portBottom - static_cast<int>(tile.iconRect.origin.y);
    return Rect{static_cast<short>(T + 8), static_cast<short>(tile.bounds.left + 20), static_cast<short>(T + 24),
                static_cast<short>(tile.bounds.right - 20)};
  };
  EXPECT_LT(Darkest(image, nameBox(0)), 60);
  int locked = Darkest(image, nameBox(1));
  EXPECT_GE(locked, 100);
  EXPECT_LT(locked, 160);
  // The size texts of a tile.
  EXPECT_STREQ(" 5.00  GB ", GenPict->tiles[0].sizeText);
  EXPECT_STREQ(" 1.50  KB", GenPict->tiles[0].freeText);
}

TEST_F(GridTest, HoveringGrowsAnIconButLeavesASelectedTileSelected) {
  OpenWithVolumes(3);
  Rect second = Bounds(Control(1306));
  CGRect where = CGRectMake(0, 0, 1, 1);
  HIViewConvertRect(&where, Control(1306), nullptr);
  short h = static_cast<short>(where.origin.x + 60), v = static_cast<short>(where.origin.y + 60);
  (void)second;
  platform::QueueMouseMove(h, v);
  platform::QueueCall([](WindowRef) {
    EXPECT_EQ(1, GenPict->tiles[1].state);
    EXPECT_EQ(3, GenPict->tiles[0].state);
  });
  CGRect first = CGRectMake(0, 0, 1, 1);
  HIViewConvertRect(&first, Control(1305), nullptr);
  platform::QueueMouseMove(static_cast<short>(first.origin.x + 60), static_cast<short>(first.origin.y + 60));
  platform::QueueCall([](WindowRef) {
    EXPECT_EQ(0, GenPict->tiles[1].state);
    EXPECT_EQ(3, GenPict->tiles[0].state);  // latched
  });
  RunApplicationEventLoop();
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
  MainDlg = nullptr;
}

TEST_F(GridTest, ATileScrolledBy170DrawsThatMuchHigherInsideTheView) {
  OpenWithVolumes(7);
  EXPECT_EQ(3, GenPict->rows);
  EXPECT_EQ(292, GetControl32BitMaximum(GenPict->scrollBar));
  const TPictCtr& fourth = GenPict->tiles[3];  // the second row's first
  Rect home = fourth.homeBounds;
  int x, y;
  DiscPoint(0, x, y);
  uint32_t disc = Pixel(Snapshot(), x, y);  // tile 0 is selected: its disc
  SetControl32BitValue(GenPict->scrollBar, 170);
  MyLiveScrollProc(GenPict->scrollBar, kControlIndicatorPart);
  platform::PngImage image = Snapshot();
  EXPECT_EQ(home.top, fourth.homeBounds.top);
  EXPECT_EQ(home.top - 170, fourth.bounds.top);
  // Tile 0 went above the view, clipped away: the panel above shows its own
  // background, and tile 3's white stands where tile 0's disc was.
  CGRect view = CGRectMake(0, 0, 1, 1);
  HIViewConvertRect(&view, HDDScrollCtr, nullptr);
  EXPECT_NE(0xFFFFFFu, Pixel(image, static_cast<int>(view.origin.x) + 60, static_cast<int>(view.origin.y) - 3));
  EXPECT_NE(disc, Pixel(image, x, y));
  EXPECT_EQ(0xFFFFFFu, Pixel(image, static_cast<int>(view.origin.x) + 5, static_cast<int>(view.origin.y) + 5));
}

TEST_F(GridTest, PicturesTakeTheirPicturesSizeAndPlace) {
  Open();
  EXPECT_EQ(197, aIntroPic.bounds.left);
  EXPECT_EQ(0, aIntroPic.bounds.top);
  EXPECT_EQ(453, aIntroPic.width);
  EXPECT_EQ(418, aIntroPic.height);
  EXPECT_EQ(0, aBannerLeft.bounds.left);
  EXPECT_EQ(197, aBannerLeft.width);
  EXPECT_NE(nullptr, aBannerLeft.pict);
  // The left column's picture is drawn at the window's left edge: its
  // night badge is dark, unlike the window's background.
  platform::PngImage image = Snapshot();
  EXPECT_LT(Pixel(image, 10, 10) >> 16, 0x40u);
  // A picture's control takes no clicks; a disabled panel swallows them.
  EXPECT_TRUE(platform::UndeliveredEvents().empty());
}

}  // namespace
