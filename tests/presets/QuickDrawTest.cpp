// The platform's drawing: ports, offscreen worlds, polygons, CopyBits and
// the theme's bevel buttons.
#include <gtest/gtest.h>

#include "PresetFixture.h"
#include "platform/Appearance.h"
#include "platform/QuickDraw.h"

namespace {

using presettest::MakeRect;
using presettest::TestPort;

const RGBColor kRed{0xFF00, 0, 0};
const RGBColor kBlue{0, 0, 0xFF00};

int Luma(uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF); }

TEST(QuickDraw, WorldsUseTheirBoundsAsCoordinatesAndDropWhatFallsOutside) {
  Rect bounds = MakeRect(100, 50, 110, 60);  // 10 x 10 at (50, 100)
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  SetGWorld(world, nullptr);
  SetCPixel(50, 100, &kRed);
  SetCPixel(59, 109, &kBlue);
  SetCPixel(60, 100, &kRed);  // right of the bounds
  SetCPixel(49, 99, &kRed);   // above and left
  RGBColor seen;
  GetCPixel(50, 100, &seen);
  EXPECT_EQ(seen.red, 0xFFFF);
  EXPECT_EQ(seen.blue, 0);
  GetCPixel(59, 109, &seen);
  EXPECT_EQ(seen.blue, 0xFFFF);
  SetGWorld(savedPort, savedDevice);
  platform::PngImage image = platform::PortImage(world);
  ASSERT_EQ(image.width, 10);
  ASSERT_EQ(image.height, 10);
  EXPECT_EQ(image.samples[0], 255);      // (50, 100) red
  EXPECT_EQ(image.samples[4 * 9], 255);  // (59, 100) still white
  EXPECT_EQ(image.samples[4 * 9 + 1], 255);
  DisposeGWorld(world);
  EXPECT_EQ(NewGWorld(&world, 8, &bounds, nullptr, nullptr, 0), paramErr);
  EXPECT_EQ(world, nullptr);
}

TEST(QuickDraw, EraseRectPaintsTheBackgroundColourInsideThePort) {
  TestPort port(20, 10);
  RGBBackColor(&kBlue);
  Rect rect = MakeRect(-5, 15, 4, 40);
  EraseRect(&rect);
  EXPECT_EQ(port.Pixel(15, 0), 0x0000FFu);
  EXPECT_EQ(port.Pixel(19, 3), 0x0000FFu);
  EXPECT_EQ(port.Pixel(14, 0), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(15, 4), 0xFFFFFFu);
}

TEST(QuickDraw, AnErasedPolygonFillsItsInsideAndIsNotStroked) {
  TestPort port(40, 80);
  RGBForeColor(&kRed);
  RGBBackColor(&kRed);
  // The left arrow's triangle of a browser at (0, 0).
  PolyHandle triangle = OpenPoly();
  MoveTo(7, 37);
  LineTo(14, 23);
  LineTo(14, 52);
  LineTo(7, 37);
  ClosePoly();
  EXPECT_EQ(port.Pixel(14, 30), 0xFFFFFFu);  // recording draws nothing
  ErasePoly(triangle);
  KillPoly(triangle);
  EXPECT_EQ(port.Pixel(12, 37), 0xFF0000u);
  EXPECT_EQ(port.Pixel(13, 25), 0xFF0000u);
  EXPECT_EQ(port.Pixel(13, 50), 0xFF0000u);
  EXPECT_EQ(port.Pixel(6, 37), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(14, 37), 0xFFFFFFu);  // right of the base
  EXPECT_EQ(port.Pixel(13, 22), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(13, 53), 0xFFFFFFu);
}

TEST(QuickDraw, CopyBitsCopiesByCoordinatesAndClipsToTheTarget) {
  TestPort port(30, 30);
  Rect bounds = MakeRect(20, 20, 40, 40);  // half of it outside the port
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetGWorld(world, nullptr);
  RGBBackColor(&kBlue);
  EraseRect(&bounds);
  SetCPixel(25, 25, &kRed);
  SetGWorld(port.get(), nullptr);
  CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port.get()), &bounds, &bounds, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(20, 20), 0x0000FFu);
  EXPECT_EQ(port.Pixel(25, 25), 0xFF0000u);
  EXPECT_EQ(port.Pixel(29, 29), 0x0000FFu);
  EXPECT_EQ(port.Pixel(19, 19), 0xFFFFFFu);
  // A source rectangle reaching outside the source leaves those pixels.
  port.Fill(0x00FF00);
  Rect wide = MakeRect(10, 10, 30, 30);
  CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port.get()), &wide, &wide, srcCopy, nullptr);
  EXPECT_EQ(port.Pixel(15, 15), 0x00FF00u);
  EXPECT_EQ(port.Pixel(22, 22), 0x0000FFu);
  DisposeGWorld(world);
}

TEST(QuickDraw, DisposingTheCurrentWorldLeavesNoPortCurrent) {
  long before = platform::LivePortCount();
  Rect bounds = MakeRect(0, 0, 4, 4);
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0), noErr);
  EXPECT_EQ(platform::LivePortCount(), before + 1);
  SetPort(world);
  DisposeGWorld(world);
  GrafPtr current = reinterpret_cast<GrafPtr>(1);
  GetPort(&current);
  EXPECT_EQ(current, nullptr);
  SetCPixel(1, 1, &kRed);  // no port: nothing happens
  EXPECT_EQ(platform::LivePortCount(), before);
}

// Bevel buttons must read as buttons: lit from above when raised, shaded
// from above when pressed, faded when inactive.
TEST(ThemeButton, TheThreeStatesReadAsRaisedPressedAndInactive) {
  TestPort port(300, 80);
  port.Fill(0xDFDFDF);
  const ThemeDrawState states[] = {kThemeStateActive, kThemeStatePressed, kThemeStateInactive};
  for (int k = 0; k < 3; ++k) {
    Rect r = MakeRect(5, 5 + 100 * k, 76, 99 + 100 * k);
    ThemeButtonDrawInfo info{states[k], k == 1 ? kThemeButtonOn : kThemeButtonOff, kThemeAdornmentDefault};
    EXPECT_EQ(DrawThemeButton(&r, kThemeLargeBevelButton, &info, nullptr, nullptr, nullptr, nullptr), noErr);
  }
  auto face = [&](int k) { return Luma(port.Pixel(50 + 100 * k, 40)); };
  auto border = [&](int k) { return Luma(port.Pixel(5 + 100 * k, 40)); };
  auto innerTop = [&](int k) { return Luma(port.Pixel(50 + 100 * k, 6)); };
  auto innerBottom = [&](int k) { return Luma(port.Pixel(50 + 100 * k, 74)); };
  EXPECT_GT(innerTop(0), innerBottom(0));  // raised: light above, shade below
  EXPECT_LT(innerTop(1), innerBottom(1));  // pressed: sunken
  EXPECT_LT(face(1), face(0) - 60);        // pressed is clearly darker
  EXPECT_LT(border(0), face(0) - 150);     // the edge stands out
  EXPECT_GT(border(2), border(0) + 60);    // inactive is faded
  EXPECT_LT(std::abs(innerTop(2) - innerBottom(2)), 60);
  EXPECT_EQ(port.Pixel(4, 40), 0xDFDFDFu);  // nothing outside the bounds
  EXPECT_EQ(port.Pixel(99, 40), 0xDFDFDFu);
}

}  // namespace
