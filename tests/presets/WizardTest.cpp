// The preset browser: its entries from the preset list, its scroll states,
// the pointer and the clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "BundlePaths.h"
#include "PresetFixture.h"
#include "TestFiles.h"
#include "Wizard.h"

namespace fs = std::filesystem;

namespace {

using presettest::MakeRect;
using presettest::TestPort;
using presettest::WithLineEnds;

// The browser's control: 225 x 75, so that the strip is 177 pixels wide and
// shows two thumbnails, the second one partly.
constexpr int kLeft = 10, kTop = 20, kRight = 235, kBottom = 95;
// The strip leaves 24 pixels on either side for the arrows: 225 - 48 = 177.
constexpr int kStripX = kLeft + 24, kStripY = kTop + 2;

// Entries 0 to 4 get the red values 30, 70, 110, 150 and 190, so one pixel tells which picture is
// showing. From entry 6 on the value would no longer fit a byte.
uint8_t Shade(int entry) { return static_cast<uint8_t>(30 + 40 * entry); }

// Runs a CWizard against a scratch preset folder. SetUp points the globals PresetDir and
// PresetFile there and writes five one-colour pictures; a test then writes its list, calls Make,
// and after Draw judges the browser by its fields and by the pixels in port_. The list must be
// written before Make, because Construct reads it.
class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchFolder("wizard") / "Pelluvia";
    fs::create_directories(folder_);
    // The closing slash is needed: file names are appended to PresetDir as they stand.
    std::snprintf(PresetDir, sizeof PresetDir, "%s/", folder_.c_str());
    std::snprintf(PresetFile, sizeof PresetFile, "%sPelluvia.prs", PresetDir);
    for (int i = 0; i < 5; ++i)
      WriteFile(folder_ / ("n" + std::to_string(i) + ".bmp"), presettest::SolidBmp(88, 67, Shade(i), 0, 0));
  }

  // A list whose section "Emmiter" holds count entries n0 .. n<count-1>.
  void WriteEntries(int count) {
    // Line one is a title because a header there would not be found. Only n0 to n4 have pictures,
    // so count should not exceed 5.
    std::string text = "Presets\n[Emmiter presets]\n";
    for (int i = 0; i < count; ++i) text += "n" + std::to_string(i) + ".txt n" + std::to_string(i) + ".bmp\n";
    presettest::WriteText(PresetFile, WithLineEnds(text));
  }

  std::unique_ptr<CWizard> Make(const char* section = "Emmiter") {
    auto wizard = std::make_unique<CWizard>();
    // 255 is what hot holds while the pointer is on no thumbnail.
    wizard->hot = 255;
    wizard->Construct(PlugDefDir, section);
    return wizard;
  }

  void Draw(CWizard& wizard) {
    // MakeRect takes top, left, bottom, right, unlike the x, y order of the mouse calls.
    Rect frame = MakeRect(kTop, kLeft, kBottom, kRight);
    wizard.Draw(frame);
  }

  // The entry whose thumbnail shows at strip column x, or -1 for the grey.
  int ShownAt(int x) const {
    // Thumbnails are 88 pixels wide in slots of 94, so a column on a slot's bevel gives -1 as
    // well. Tests therefore probe some way into a slot.
    uint32_t pixel = port_.Pixel(kStripX + x, kStripY + 30);
    for (int i = 0; i < 5; ++i)
      if (pixel == static_cast<uint32_t>(Shade(i)) << 16) return i;
    return -1;
  }
  // The probed pixel lies on the arrow's glyph, which is black only while the arrow is enabled.
  bool LeftEnabled() const { return port_.Pixel(kLeft + 12, kTop + 37) == 0; }
  bool RightEnabled() const { return port_.Pixel(kRight - 11, kTop + 37) == 0; }

  fs::path folder_;
  TestPort port_{260, 120};
};

TEST_F(Browser, EntriesComeFromTheFirstMatchingSectionAfterLineOne) {
  presettest::WriteText(PresetFile, WithLineEnds("[Emmiter] in line 1 is never examined\n"
                                                 "[Geometry presets]\n"
                                                 "g0.txt g0.bmp\n"
                                                 "[Emmiter presets]\n"
                                                 "; a comment\n"
                                                 "n0.txt n0.bmp\n"
                                                 "\n"
                                                 "n1.txt   n1.bmp  and further words\n"
                                                 "n2.txt\n"
                                                 "n2.bmp\n"
                                                 "n3.txt n3.bmp\n"
                                                 "[Emmiter again]\n"
                                                 "x.txt x.bmp\n"));
  // Slots are counted by lines, but words are sought across line ends. "n2.txt" thus takes
  // "n2.bmp" from the line below as its thumbnail, and four entries use up the five lines.
  // "[Emmiter again]" ends the section and adds nothing to it.
  auto wizard = Make();
  ASSERT_EQ(wizard->count, 5);  // five lines, one of them the second word of a one-word line
  const std::string dir = PresetDir;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wizard->nails[i].presetPath, dir + "n" + std::to_string(i) + ".txt") << i;
    EXPECT_EQ(wizard->nails[i].index, i);
    EXPECT_EQ(wizard->nails[i].thumb.width, 88) << i;
  }
  EXPECT_STREQ(wizard->nails[4].presetPath, "");  // never reached: an empty slot
  EXPECT_EQ(wizard->nails[4].thumb.data, nullptr);
  auto geometry = Make("Geometry");
  ASSERT_EQ(geometry->count, 1);
  EXPECT_EQ(geometry->nails[0].presetPath, dir + "g0.txt");
  auto none = Make("Galo");
  // A section that is not in the list leaves no array at all, so count must be checked before
  // nails is used.
  EXPECT_EQ(none->count, 0);
  EXPECT_EQ(none->nails, nullptr);
}

TEST_F(Browser, EntriesNameFilesInsideThePresetFolderOnly) {
  WriteFile(folder_ / "sub" / "n1.bmp", presettest::SolidBmp(88, 67, Shade(1), 0, 0));
  presettest::WriteText(PresetFile, WithLineEnds("list\n[Emmiter]\n"
                                                 "../../etc/passwd n0.bmp\n"
                                                 "/etc/passwd n0.bmp\n"
                                                 "n0.txt ../n0.bmp\n"
                                                 "sub/..x.txt sub/n1.bmp\n"
                                                 "sub/../../n2.txt n2.bmp\n"));
  auto wizard = Make();
  ASSERT_EQ(wizard->count, 5);
  const std::string dir = PresetDir;
  // Path and thumbnail are judged separately, and a refused name empties its own half while the
  // entry keeps its slot. Two dots count only as a whole path part: "sub/..x.txt" is accepted,
  // while "sub/../../n2.txt" is refused although it begins in a subfolder.
  const struct {
    std::string path;
    bool thumb;
  } expected[] = {{"", true}, {"", true}, {dir + "n0.txt", false}, {dir + "sub/..x.txt", true}, {"", true}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(wizard->nails[i].presetPath, expected[i].path) << i;
    EXPECT_EQ(wizard->nails[i].thumb.data != nullptr, expected[i].thumb) << i;
  }
}

TEST_F(Browser, AHeaderInLineOneIsNeverFound) {
  presettest::WriteText(PresetFile, WithLineEnds("[Emmiter]\nn0.txt n0.bmp\n"));
  EXPECT_EQ(Make()->count, 0);
}

TEST_F(Browser, SectionNamesMatchTheirCase) {
  // A header may go on after the section name, as "[Emmiter presets]" does, but one that stops
  // short of it, like "[Emmit]", is no match.
  presettest::WriteText(PresetFile, WithLineEnds("list\n[emmiter]\nn0.txt n0.bmp\n[Emmit]\nn1.txt n1.bmp\n"));
  EXPECT_EQ(Make()->count, 0);
}

TEST_F(Browser, ListsWithAnyLineEndsGiveTheSameEntries) {
  const std::string text = "list\n[Emmiter]\nn0.txt n0.bmp\n;c\n\nn1.txt n1.bmp\nn2.txt n2.bmp\n[Geometry]\n";
  for (const std::string& end : {std::string("\r\n"), std::string("\n"), std::string("\r")}) {
    presettest::WriteText(PresetFile, WithLineEnds(text, end));
    auto wizard = Make();
    ASSERT_EQ(wizard->count, 3) << int(end.back());
    EXPECT_EQ(std::string(wizard->nails[2].presetPath), std::string(PresetDir) + "n2.txt");
    EXPECT_EQ(wizard->nails[2].thumb.width, 88);
  }
  // The last line has no line end here. It must still count as an entry and give its second word
  // whole.
  presettest::WriteText(PresetFile, "list\r\n[Emmiter]\r\nn0.txt n0.bmp\r\nn1.txt n1.bmp");
  auto wizard = Make();
  ASSERT_EQ(wizard->count, 2);
  EXPECT_EQ(std::string(wizard->nails[1].presetPath), std::string(PresetDir) + "n1.txt");
  EXPECT_EQ(wizard->nails[1].thumb.width, 88);
}

TEST_F(Browser, AMissingListIsLoggedAndGivesAnEmptyBrowser) {
  fs::remove(PresetFile);
  auto wizard = Make();
  EXPECT_EQ(wizard->count, 0);
  std::vector<std::string> lines = LogLines();
  // The message and the path are the last two log lines, so the index below needs at least two.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "ERROR. Cannot open file");
  EXPECT_EQ(lines.back(), PresetFile);
  Draw(*wizard);  // the frame, two disabled arrows and the grey strip
  EXPECT_FALSE(LeftEnabled());
  EXPECT_FALSE(RightEnabled());
  EXPECT_EQ(port_.Pixel(kStripX + 50, kStripY + 30), 0xE8E8E8u);
}

TEST_F(Browser, NamesTooLongForTheirBuffersAreCutAndPathsNeverOverrun) {
  const std::string longWord(300, 'w');
  const std::string fits(200, 'f');
  presettest::WriteText(PresetFile,
                        WithLineEnds("list\n[Emmiter]\n" + longWord + " " + longWord + "\n" + fits + " n0.bmp\n"));
  auto wizard = Make();
  // The overlong line still takes one slot, and its cut-off rest does not spill into the next
  // entry.
  ASSERT_EQ(wizard->count, 2);
  // The word is cut to 255 bytes, and folder plus word do not fit 255: a
  // path cut short would name another file, so the entry holds none.
  EXPECT_STREQ(wizard->nails[0].presetPath, "");
  EXPECT_EQ(wizard->nails[0].thumb.data, nullptr);
  const std::string joined = std::string(PresetDir) + fits;
  // Whether this path fits depends on how long the scratch folder's name is, so the test works it
  // out at run time. The comparison is strict to leave room for the closing zero.
  if (joined.size() < sizeof wizard->nails[1].presetPath)
    EXPECT_EQ(wizard->nails[1].presetPath, joined);
  else
    EXPECT_STREQ(wizard->nails[1].presetPath, "");
}

TEST_F(Browser, FiveEntriesScrollOneByOneToTheLastAndBack) {
  WriteEntries(5);
  auto wizard = Make();
  Draw(*wizard);
  EXPECT_EQ(wizard->stripWidth, 177);
  EXPECT_EQ(ShownAt(10), 0);
  EXPECT_EQ(ShownAt(94 + 10), 1);
  EXPECT_EQ(ShownAt(176), 1);  // entry 1 shows 83 pixels
  EXPECT_FALSE(LeftEnabled());
  EXPECT_TRUE(RightEnabled());
  // Two slots are in view, the second only in part: 5 - 2 = 3.
  EXPECT_EQ(wizard->remaining, 3);

  // Three clicks bring entries 3 and 4 into view. The fourth leaves first at 3 and shifts the
  // strip by offset instead, so that entry 4 shows in full.
  const int expectedFirst[] = {1, 2, 3, 3};
  for (int click = 0; click < 4; ++click) {
    EXPECT_EQ(wizard->MouseClick(0, kRight - 10, kTop + 37), nullptr);
    EXPECT_EQ(wizard->first, expectedFirst[click]) << click;
  }
  // 177 % 94 is 83, and 83 - 94 = -11: slot 3 starts 11 pixels left of the strip and slot 4 fills
  // columns 83 to 176. The pixels below are right without a call to Draw, since a click on an
  // arrow redraws the strip.
  EXPECT_EQ(wizard->offset, 177 % 94 - 94);
  EXPECT_EQ(ShownAt(150), 4);  // aligned on the last thumbnail
  EXPECT_EQ(ShownAt(0), 3);
  EXPECT_EQ(ShownAt(176), -1);  // the last slot's edge ends the strip
  EXPECT_FALSE(RightEnabled());
  EXPECT_TRUE(LeftEnabled());

  // The first click back only undoes the shift. Entry 4 is cut off again, which enables the right
  // arrow.
  EXPECT_EQ(wizard->MouseClick(0, kLeft + 10, kTop + 37), nullptr);
  EXPECT_EQ(wizard->first, 3);
  EXPECT_EQ(wizard->offset, 0);
  EXPECT_EQ(ShownAt(10), 3);
  EXPECT_EQ(ShownAt(94 + 10), 4);
  EXPECT_TRUE(RightEnabled());
}

TEST_F(Browser, TwoEntriesKeepTheRightArrowUntilAlignedOnTheLast) {
  WriteEntries(2);
  auto wizard = Make();
  Draw(*wizard);
  EXPECT_EQ(wizard->remaining, 0);
  EXPECT_EQ(ShownAt(10), 0);
  EXPECT_EQ(ShownAt(104), 1);
  // Nothing remains beyond the two slots, yet 11 pixels of entry 1 are hidden, so there is still a
  // step to take.
  EXPECT_TRUE(RightEnabled());
  EXPECT_FALSE(LeftEnabled());
  wizard->MouseClick(0, kRight - 3, kTop + 60);
  EXPECT_EQ(wizard->first, 0);
  EXPECT_EQ(wizard->offset, -11);
  EXPECT_EQ(ShownAt(150), 1);
  EXPECT_FALSE(RightEnabled());
  // The left arrow depends on offset as well as first, which is still 0 here.
  EXPECT_TRUE(LeftEnabled());
}

TEST_F(Browser, OneEntryDisablesBothArrows) {
  WriteEntries(1);
  auto wizard = Make();
  Draw(*wizard);
  // One entry for two slots gives 1 - 2 = -1, so remaining can be negative.
  EXPECT_EQ(wizard->remaining, -1);
  EXPECT_FALSE(RightEnabled());
  EXPECT_FALSE(LeftEnabled());
  EXPECT_EQ(ShownAt(10), 0);
  EXPECT_EQ(ShownAt(110), -1);
  wizard->MouseClick(0, kRight - 10, kTop + 37);  // scrolls nowhere
  EXPECT_EQ(wizard->first, 0);
  EXPECT_EQ(wizard->offset, 0);
}

TEST_F(Browser, ClickingAPartlyShownThumbnailAppliesItAndBringsItIntoView) {
  WriteEntries(5);
  auto wizard = Make();
  Draw(*wizard);
  // Strip column 134 lies in the second slot, which begins at 94.
  CNails* entry = wizard->MouseClick(0, kStripX + 94 + 40, kStripY + 30);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->index, 1);
  // Unlike an arrow click, this one changes first at once but leaves the strip to the next Draw.
  EXPECT_EQ(wizard->first, 1);  // the next drawing scrolls by one
  Draw(*wizard);
  EXPECT_EQ(ShownAt(10), 1);

  // From entry 1 the clicks lead to 2, to 3, and then to the shift of -11.
  for (int i = 0; i < 3; ++i) wizard->MouseClick(0, kRight - 10, kTop + 37);
  ASSERT_EQ(wizard->offset, -11);
  ASSERT_EQ(wizard->first, 3);
  // With the strip shifted by -11, column 5 is column 16 of entry 3. Choosing it must bring offset
  // back to 0 while first stays.
  entry = wizard->MouseClick(0, kStripX + 5, kStripY + 30);  // the partly hidden first slot
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->index, 3);
  Draw(*wizard);
  EXPECT_EQ(wizard->offset, 0);
  EXPECT_EQ(wizard->first, 3);
  EXPECT_EQ(ShownAt(10), 3);
}

TEST_F(Browser, ClicksBetweenZonesAndOutsideTheFrameSelectNothing) {
  WriteEntries(5);
  auto wizard = Make();
  Draw(*wizard);
  EXPECT_EQ(wizard->MouseClick(0, kLeft + 23, kTop + 37), nullptr);  // between the arrow and the strip
  EXPECT_EQ(wizard->first, 0);
  // The strip ends 24 pixels before the right edge, so this column belongs to neither the strip
  // nor the right arrow.
  EXPECT_EQ(wizard->MouseClick(0, kRight - 23, kTop + 37), nullptr);
  EXPECT_EQ(wizard->MouseClick(0, kRight + 1, kTop + 37), nullptr);
  EXPECT_EQ(wizard->active, 0);
  EXPECT_EQ(wizard->MouseClick(0, kStripX + 10, kBottom + 1), nullptr);
  // Above and below the strip, inside the frame: the column's thumbnail.
  CNails* entry = wizard->MouseClick(0, kStripX + 10, kTop + 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->index, 0);
  EXPECT_EQ(wizard->active, 1);
  // The bottom edge itself still counts as inside the frame; one pixel lower, tried above, does
  // not.
  entry = wizard->MouseClick(0, kStripX + 10, kBottom);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->index, 0);
}

TEST_F(Browser, AClickBeyondTheEntriesSelectsNothing) {
  WriteEntries(1);
  auto wizard = Make();
  Draw(*wizard);
  // Column 120 falls in the second slot, which is in view but has no entry behind it.
  EXPECT_EQ(wizard->MouseClick(0, kStripX + 120, kStripY + 30), nullptr);
}

TEST_F(Browser, ThePointerPressesTheThumbnailUnderItAndReleasesTheArrows) {
  WriteEntries(5);
  auto wizard = Make();
  Draw(*wizard);
  const int bevelX = kStripX + 94 + 1, bevelY = kStripY + 35;  // the inner bevel beside entry 1
  // Taken before the pointer arrives, as the value that the pressed bevel must be darker than.
  uint32_t raised = port_.Pixel(bevelX, bevelY);
  wizard->MouseMove(0, kStripX + 94 + 30, kStripY + 20, kLeft, kTop);
  EXPECT_EQ(wizard->active, 1);
  EXPECT_EQ(wizard->hot, 1);
  EXPECT_LT(port_.Pixel(bevelX, bevelY) & 0xFF, raised & 0xFF);  // drawn pressed
  EXPECT_EQ(ShownAt(94 + 10), 1);

  wizard->MouseClick(0, kRight - 10, kTop + 37);
  // The arrow stays pressed after the click until a pointer move releases it.
  EXPECT_EQ(wizard->rightPressed, 1);
  uint32_t pressedArrow = port_.Pixel(kRight - 5, kTop + 10);
  // This row is one above the strip. A pointer there is on no thumbnail, although a click at that
  // height does choose one.
  wizard->MouseMove(0, kLeft + 30, kTop + 1, kLeft, kTop);  // inside the frame, above the buttons
  EXPECT_EQ(wizard->rightPressed, 0);
  EXPECT_EQ(wizard->active, 0);
  EXPECT_EQ(wizard->hot, 255);
  EXPECT_GT(port_.Pixel(kRight - 5, kTop + 10) & 0xFF, pressedArrow & 0xFF);
}

TEST_F(Browser, ThePointerMovesTheFrameAlong) {
  WriteEntries(2);
  auto wizard = Make();
  Draw(*wizard);
  // The last two arguments are the frame's new left and top. The other edges and the strip must
  // shift by the same 5 and 3 pixels, even with the pointer outside the frame.
  wizard->MouseMove(0, 0, 0, kLeft + 5, kTop + 3);
  EXPECT_EQ(wizard->left, kLeft + 5);
  EXPECT_EQ(wizard->right, kRight + 5);
  EXPECT_EQ(wizard->bottom, kBottom + 3);
  EXPECT_EQ(wizard->stripX, kStripX + 5);
}

TEST_F(Browser, APointerMoveBeforeTheFirstDrawingIsHarmless) {
  WriteEntries(3);
  // Counted once port_ exists and compared while the wizard is still alive, so a port that was
  // freed only by its destructor would fail the test.
  long ports = platform::LivePortCount();
  auto wizard = Make();
  wizard->MouseMove(0, 5, 5, 0, 0);
  // Until Draw has given the wizard a frame, no click can hit an entry, although the list is
  // already loaded.
  EXPECT_EQ(wizard->MouseClick(0, 5, 5), nullptr);
  Draw(*wizard);
  EXPECT_EQ(platform::LivePortCount(), ports);  // every strip world is disposed of
}

}  // namespace
