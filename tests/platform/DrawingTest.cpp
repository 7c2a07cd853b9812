// CoreGraphics over the ports (which way is up, blending, images, masks),
// pictures, the interface's text, and what a window looks like.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestFiles.h"
#include "WindowFixture.h"
#include "platform/CoreGraphics.h"
#include "platform/Text.h"

namespace {

using windowtest::PixelOf;

// A port of the given size, its pixels white.
class Port {
 public:
  Port(short width, short height) {
    // A Rect is ordered top, left, bottom, right, so the height comes before the width.
    Rect bounds{0, 0, height, width};
    NewGWorld(&port_, 32, &bounds, nullptr, nullptr, 0);
  }
  ~Port() { DisposeGWorld(port_); }
  CGrafPtr get() const { return port_; }
  // Here y counts down from the top and the result is 0xRRGGBB, whereas the contexts below count y
  // up from the bottom.
  uint32_t Pixel(int x, int y) const { return PixelOf(platform::PortImage(port_), x, y); }

 private:
  CGrafPtr port_ = nullptr;
};

// An RGBA image whose pixels are the function of (x, y).
template <typename F>
CGImageRef MakeImage(int width, int height, bool alpha, F pixel) {
  // The function returns 0xRRGGBBAA, and the bytes are laid out in that order whatever the
  // machine's own byte order.
  std::vector<unsigned char> bytes;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixel(x, y);
      bytes.insert(bytes.end(), {static_cast<unsigned char>(p >> 24), static_cast<unsigned char>(p >> 16),
                                 static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)});
    }
  // The image reads its pixels after this function has returned, so they go into a block of their
  // own that the provider's callback frees.
  auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), copy);
  CGDataProviderRef provider = CGDataProviderCreateWithData(
      nullptr, copy, bytes.size(), [](void*, const void* data, size_t) { std::free(const_cast<void*>(data)); });
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  CGImageRef image = CGImageCreate(width, height, 8, 32, width * 4, rgb, alpha ? kCGImageAlphaLast : kCGImageAlphaNone,
                                   provider, nullptr, false, kCGRenderingIntentDefault);
  // The image holds its own references to the colour space and the provider. Dropping ours leaves
  // the caller one thing to release, the image.
  CGColorSpaceRelease(rgb);
  CGDataProviderRelease(provider);
  return image;
}

// Each test must release all the images it makes: the live count is taken before the test and has
// to be the same afterwards.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override { images = platform::LiveImageCount(); }
  void TearDown() override { EXPECT_EQ(platform::LiveImageCount(), images); }
  long images = 0;
};

TEST_F(Drawing, APortsContextMeasuresUpFromTheBottom) {
  Port port(40, 30);
  CGContextRef context = nullptr;
  ASSERT_EQ(QDBeginCGContext(port.get(), &context), noErr);
  CGContextSetRGBFillColor(context, 1, 0, 0, 1);
  CGContextFillRect(context, CGRectMake(0, 0, 10, 10));
  // Heights 20 to 30 from the bottom are rows 0 to 9 from the top. Blue at one half leaves 127.5
  // of the white in red and green, rounded to 0x80.
  CGContextSetRGBFillColor(context, 0, 0, 1, 0.5f);
  CGContextFillRect(context, CGRectMake(30, 20, 10, 10));
  QDEndCGContext(port.get(), &context);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(port.Pixel(0, 29), 0xFF0000u);  // bottom left
  EXPECT_EQ(port.Pixel(9, 20), 0xFF0000u);
  EXPECT_EQ(port.Pixel(10, 20), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(9, 19), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(35, 5), 0x8080FFu);  // top right, half blue over white
  EXPECT_EQ(port.Pixel(35, 10), 0xFFFFFFu);
}

TEST_F(Drawing, ImagesAreDrawnByNearestPixelAndTheirAlpha) {
  Port port(8, 8);
  // 2 x 2: red, green / blue, half-transparent black.
  CGImageRef image = MakeImage(2, 2, true, [](int x, int y) {
    const uint32_t pixels[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x00000080};
    return pixels[y * 2 + x];
  });
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetWidth(image), 2u);
  CGContextRef context = nullptr;
  QDBeginCGContext(port.get(), &context);
  // In a port 8 high, y from 4 to 8 is rows 0 to 3. Each source pixel covers a 2 x 2 block, and
  // the image's first row stays on top.
  CGContextDrawImage(context, CGRectMake(0, 4, 4, 4), image);  // the top half, scaled twice
  QDEndCGContext(port.get(), &context);
  EXPECT_EQ(port.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(port.Pixel(3, 1), 0x00FF00u);
  EXPECT_EQ(port.Pixel(1, 3), 0x0000FFu);
  // Alpha 0x80 is 128 of 255, slightly more than half, so 127 of the white is left.
  EXPECT_EQ(port.Pixel(3, 3), 0x7F7F7Fu);
  EXPECT_EQ(port.Pixel(5, 5), 0xFFFFFFu);
  CGImageRelease(image);
}

// Counted in a global because the release callback is a plain function pointer and its lambda can
// capture nothing.
int gReleased = 0;

TEST_F(Drawing, AGreyMaskMakesWhiteTransparentWhenItsDecodeIsInverted) {
  gReleased = 0;
  auto* grey = static_cast<unsigned char*>(std::malloc(2));
  grey[0] = 255;  // white
  grey[1] = 0;    // black
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, grey, 2, [](void*, const void* data, size_t) {
    ++gReleased;
    std::free(const_cast<void*>(data));
  });
  CGColorSpaceRef space = CGColorSpaceCreateDeviceGray();
  // The decode array maps sample 0 to 1 and 255 to 0. The mask then works as an alpha, where 0
  // draws nothing.
  const CGFloat inverted[] = {1, 0};
  CGImageRef mask = CGImageCreate(2, 1, 8, 8, 2, space, kCGImageAlphaNone, provider, inverted, false,
                                  kCGRenderingIntentDefault);
  CGDataProviderRelease(provider);
  CGColorSpaceRelease(space);
  ASSERT_NE(mask, nullptr);
  CGImageRef image = MakeImage(2, 1, false, [](int, int) { return 0x2040C0FFu; });
  CGImageRef masked = CGImageCreateWithMask(image, mask);
  CGImageRelease(mask);
  CGImageRelease(image);
  EXPECT_EQ(gReleased, 0);  // the masked image still needs the mask's pixels
  Port port(2, 1);
  CGContextRef context = nullptr;
  QDBeginCGContext(port.get(), &context);
  CGContextDrawImage(context, CGRectMake(0, 0, 2, 1), masked);
  QDEndCGContext(port.get(), &context);
  EXPECT_EQ(port.Pixel(0, 0), 0xFFFFFFu);  // white in the mask: nothing drawn
  EXPECT_EQ(port.Pixel(1, 0), 0x2040C0u);  // black: all of it
  // This was the last holder of the mask, so its pixels are freed now, and only once.
  CGImageRelease(masked);
  EXPECT_EQ(gReleased, 1);
}

TEST_F(Drawing, MaskingColoursNeedAnImageWithoutAlpha) {
  CGImageRef opaque = MakeImage(2, 1, false, [](int x, int) { return x ? 0x10F010FFu : 0xF01010FFu; });
  // The array holds a lowest and a highest value for each channel, and a pixel vanishes only if
  // all three fit. 0x10F010 is (16, 240, 16) and fits; 0xF01010 fails on red already.
  const CGFloat greens[] = {0, 40, 200, 255, 0, 40};
  CGImageRef keyed = CGImageCreateWithMaskingColors(opaque, greens);
  ASSERT_NE(keyed, nullptr);
  Port port(2, 1);
  CGContextRef context = nullptr;
  QDBeginCGContext(port.get(), &context);
  CGContextDrawImage(context, CGRectMake(0, 0, 2, 1), keyed);
  QDEndCGContext(port.get(), &context);
  EXPECT_EQ(port.Pixel(0, 0), 0xF01010u);
  EXPECT_EQ(port.Pixel(1, 0), 0xFFFFFFu);  // the green one is gone
  CGImageRef withAlpha = MakeImage(1, 1, true, [](int, int) { return 0x000000FFu; });
  // The refusal returns null and creates nothing, so just three images are left to release.
  EXPECT_EQ(CGImageCreateWithMaskingColors(withAlpha, greens), nullptr);
  for (CGImageRef image : {opaque, keyed, withAlpha}) CGImageRelease(image);
}

TEST_F(Drawing, ABitmapContextOfGreyTakesTheLightnessOfWhatIsDrawn) {
  CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray();
  // With no buffer given, the context owns its pixels, so they are read before it is released. A
  // row length of 0 leaves that choice to the context.
  CGContextRef context = CGBitmapContextCreate(nullptr, 2, 1, 8, 0, grey, kCGImageAlphaNone);
  ASSERT_NE(context, nullptr);
  CGImageRef image = MakeImage(2, 1, false, [](int x, int) { return x ? 0xFFFFFFFFu : 0xFF0000FFu; });
  CGContextDrawImage(context, CGRectMake(0, 0, 2, 1), image);
  auto* pixels = static_cast<unsigned char*>(CGBitmapContextGetData(context));
  EXPECT_EQ(pixels[0], 76);  // red: 0.299 of white
  EXPECT_EQ(pixels[1], 255);
  // Grey at 16 bits a channel is refused with null.
  EXPECT_EQ(CGBitmapContextCreate(nullptr, 2, 1, 16, 0, grey, kCGImageAlphaNone), nullptr);
  CGImageRelease(image);
  CGContextRelease(context);
  CGColorSpaceRelease(grey);
}

TEST_F(Drawing, APictureIsReadFromItsFile) {
  std::filesystem::path folder = ScratchFolder("pictures");
  platform::PngImage png;
  png.width = 3;
  png.height = 2;
  png.hasAlpha = false;
  // Four samples are stored for each pixel even though the picture has no alpha.
  for (int i = 0; i < 6; ++i) png.samples.insert(png.samples.end(), {10, 20, 30, 255});
  // Resources are looked up in Contents/Resources of the bundle's folder, so the files must lie
  // there before they are asked for by name.
  std::filesystem::path resources = folder / "B.plugin/Contents/Resources";
  std::filesystem::create_directories(resources);
  std::string error;
  ASSERT_TRUE(platform::WritePng((resources / "p.pct").string(), png, error));
  // The file exists, so its URL is found and the failure comes from reading the picture.
  WriteFile(resources / "broken.pct", {1, 2, 3});
  platform::RegisterBundle("com.example.Pictures", (folder / "B.plugin").c_str());
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR("com.example.Pictures"));
  CFURLRef url = CFBundleCopyResourceURL(bundle, CFSTR("p"), CFSTR("pct"), nullptr);
  QDPictRef picture = QDPictCreateWithURL(url);
  CFRelease(url);
  ASSERT_NE(picture, nullptr);
  CGRect bounds = QDPictGetBounds(picture);
  EXPECT_EQ(bounds.size.width, 3);
  EXPECT_EQ(bounds.size.height, 2);
  Port port(4, 4);
  CGContextRef context = nullptr;
  QDBeginCGContext(port.get(), &context);
  // The rectangle covers columns 0 to 2 and rows 0 and 1 of the 4 x 4 port. The pixels just right
  // of it and just below it must stay white.
  EXPECT_EQ(QDPictDrawToCGContext(context, CGRectMake(0, 2, 3, 2), picture), noErr);
  QDEndCGContext(port.get(), &context);
  EXPECT_EQ(port.Pixel(2, 1), 0x0A141Eu);
  EXPECT_EQ(port.Pixel(3, 1), 0xFFFFFFu);
  EXPECT_EQ(port.Pixel(0, 2), 0xFFFFFFu);
  QDPictRelease(picture);

  CFURLRef broken = CFBundleCopyResourceURL(bundle, CFSTR("broken"), CFSTR("pct"), nullptr);
  EXPECT_EQ(QDPictCreateWithURL(broken), nullptr);
  CFRelease(broken);
  EXPECT_EQ(QDPictCreateWithURL(nullptr), nullptr);
  EXPECT_EQ(QDPictGetBounds(nullptr).size.width, 0);
  // The registered bundles are shared by the whole program and would otherwise be found by later
  // tests.
  platform::UnregisterAllBundles();
}

TEST_F(Drawing, TextIsBrokenIntoLinesThatFitItsBox) {
  ASSERT_NE(platform::ThemeTypeface(platform::ThemeFont::System), nullptr) << "the DejaVu fonts are missing";
  ASSERT_NE(platform::ThemeTypeface(platform::ThemeFont::EmphasizedSystem), nullptr);
  std::vector<std::string> lines =
      platform::WrapText("one two three four five six seven", platform::ThemeFont::System, 90);
  ASSERT_GT(lines.size(), 1u);
  // Measured at size 13, no line may be wider than the 90 it was wrapped to.
  for (const std::string& line : lines)
    EXPECT_LE(platform::ThemeTypeface(platform::ThemeFont::System)->Measure(line, 13), 90) << line;
  // A newline breaks the line even where the width leaves plenty of room.
  EXPECT_EQ(platform::WrapText("a\nb", platform::ThemeFont::System, 500), (std::vector<std::string>{"a", "b"}));

  Port port(120, 60);
  // DrawTextBox takes no port and draws into the current one, so the test sets its own and puts
  // the former back.
  CGrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port.get());
  // Top 10, left 10, bottom 40, right 100: the box is 90 wide and 30 high, and the text needs more
  // than one line in it.
  Rect box{10, 10, 40, 100};
  platform::DrawTextBox("one two three four five six seven", platform::ThemeFont::System,
                        platform::TextAlignment::Left, RGBColor{0, 0, 0}, box);
  SetPort(saved);
  platform::PngImage image = platform::PortImage(port.get());
  int inside = 0, outside = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      if (PixelOf(image, x, y) != 0xFFFFFFu) ++(inBox ? inside : outside);
    }
  // The lower bound keeps the test from passing when nothing is drawn at all, since an empty port
  // also has no ink outside the box.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(Drawing, AWindowIsShownInItsFrameWithItsButtons) {
  platform::UnregisterAllBundles();
  windowtest::WriteNib(windowtest::MakeBundle("look"), R"(nib 1
window W
  title "Look"
  size 120 60
  control push-button Test 1
    frame 10 10 100 24
    title "Go"
    default
  control push-button Test 2
    frame 10 36 100 20
    disabled
end
)");
  // Counted before opening, so that the same number at the end shows the window has gone.
  long windows = platform::LiveWindowCount();
  WindowRef window = windowtest::OpenWindow("W");
  ASSERT_NE(window, nullptr);
  ShowWindow(window);
  platform::PngImage shot = platform::WindowImage(window);
  // The frame adds one pixel on each side, and 24 in height: 22 for the title bar and one pixel
  // above and below.
  EXPECT_EQ(shot.width, 122);
  EXPECT_EQ(shot.height, 60 + 22 + 2);
  // The content starts at (1, 23) in the shot. Content point (30, 14) lies in the first button,
  // left of its centred title, and (30, 46) lies in the second.
  uint32_t face = PixelOf(shot, 1 + 30, 23 + 14);
  EXPECT_GT(face & 0xFF, (face >> 16) & 0xFF) << "the default button is blue";
  uint32_t disabled = PixelOf(shot, 1 + 30, 23 + 46);
  EXPECT_EQ((disabled >> 16) & 0xFF, disabled & 0xFF) << "a disabled button is grey";
  int titleInk = 0;
  // The strip crosses the title bar, and a pixel counts as ink when its blue is below half.
  for (int x = 40; x < 80; ++x)
    for (int y = 4; y < 20; ++y) titleInk += (PixelOf(shot, x, y) & 0xFF) < 0x80;
  EXPECT_GT(titleInk, 5) << "the title is lettered";

  // Held down, the button looks pressed; released, as before.
  uint32_t held = 0;
  // Nothing happens yet: the queued steps run in this order inside the modal loop. The first call
  // therefore sees the button between press and release, and the second sees it after.
  platform::QueueMouseDown(30, 20);
  platform::QueueCall([&](WindowRef w) { held = PixelOf(platform::WindowContentImage(w), 30, 14); });
  platform::QueueMouseUp(30, 20);
  platform::QueueCall([&](WindowRef w) { EXPECT_EQ(PixelOf(platform::WindowContentImage(w), 30, 14), face); });
  // The queued calls hold references to held and face, so both variables must last until the loop
  // returns.
  RunAppModalLoopForWindow(window);
  EXPECT_NE(held, face);
  EXPECT_EQ(platform::LiveWindowCount(), windows);
  platform::UnregisterAllBundles();
}

}  // namespace
