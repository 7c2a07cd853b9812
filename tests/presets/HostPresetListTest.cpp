// The host's reading of preset lists and its view of a browser's strip must
// agree with the plug-ins' own browser, place by place.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Bundle.h"
#include "BundlePaths.h"
#include "HostError.h"
#include "PresetFixture.h"
#include "PresetList.h"
#include "Presets.h"
#include "TestFiles.h"
#include "Wizard.h"

namespace fs = std::filesystem;

namespace {

using presettest::MakeRect;
using presettest::TestPort;
using presettest::WithLineEnds;

// The plug-in's browser on the same text.
std::unique_ptr<CWizard> PluginBrowser(const std::string& text, const std::string& section) {
  // Construct is given no list text, so the text reaches the browser through the file named by
  // these globals. Both paths must be set and the file written before Construct runs.
  fs::path folder = ScratchFolder("host-list") / "Pelluvia";
  std::snprintf(PresetDir, sizeof PresetDir, "%s/", folder.c_str());
  // Built from PresetDir, which already ends in a slash, so the folder has to be printed first.
  std::snprintf(PresetFile, sizeof PresetFile, "%sPelluvia.prs", PresetDir);
  presettest::WriteText(PresetFile, text);
  auto wizard = std::make_unique<CWizard>();
  wizard->hot = 255;
  wizard->Construct(PlugDefDir, section.c_str());
  return wizard;
}

TEST(HostPresetList, EveryPlaceMatchesThePluginsBrowser) {
  // At 300 characters the word alone is past the 255 limit applied below. It stands once as the
  // preset's word and once as the picture's word.
  const std::string longWord(300, 'w');
  struct Case {
    const char* what;
    std::string text;
    std::string section;
  } const cases[] = {
      {"plain", WithLineEnds("list\n[Emmiter]\na.txt a.bmp\nb.txt b.bmp\n[Geometry]\nc.txt c.bmp\n"), "Emmiter"},
      {"second section", WithLineEnds("list\n[Emmiter]\na.txt a.bmp\n[Geometry presets]\nc.txt c.bmp\n"),
       "Geometry"},
      {"header in line 1", WithLineEnds("[Emmiter]\na.txt a.bmp\n"), "Emmiter"},
      {"comments, empty and blank lines", WithLineEnds("l\n[Emmiter]\n;x\n\na.txt a.bmp\n   \nb.txt b.bmp\n"),
       "Emmiter"},
      {"one-word lines", WithLineEnds("l\n[Emmiter]\na.txt\na.bmp\nb.txt b.bmp\nc.txt\n"), "Emmiter"},
      {"brackets in words", WithLineEnds("l\n[Emmiter]\na]b.txt c.bmp\nd.txt ]e\nf.txt f.bmp\n"), "Emmiter"},
      {"long words", WithLineEnds("l\n[Emmiter]\n" + longWord + " x.bmp\ny.txt " + longWord + "\n"), "Emmiter"},
      {"LF only", "l\n[Emmiter]\na.txt a.bmp\nb.txt b.bmp\n", "Emmiter"},
      {"CR only", "l\r[Emmiter]\ra.txt a.bmp\rb.txt b.bmp", "Emmiter"},
      {"the first of two matching headers", WithLineEnds("l\n[Emmiter 2]\na.txt a.bmp\n[Emmiter]\nb.txt b.bmp\n"),
       "Emmiter"},
      {"case of the section", WithLineEnds("l\n[emmiter]\na.txt a.bmp\n"), "Emmiter"},
      {"no section", WithLineEnds("l\n[Rays]\na.txt a.bmp\n"), "Emmiter"},
      {"words after the last line end", "l\r\n[Emmiter]\r\na.txt a.bmp\r\nb.txt", "Emmiter"},
      {"high bytes", WithLineEnds("l\n[Emmiter]\n\xc3\xa9t\xc3\xa9.txt a.bmp\nb.txt b.bmp\n"), "Emmiter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<host::PresetEntry> places = host::ReadPresetSection(c.text, c.section);
    auto wizard = PluginBrowser(c.text, c.section);
    // An assertion that stops the test, because the loop below indexes nails by the host's count.
    ASSERT_EQ(places.size(), static_cast<size_t>(wizard->count));
    for (size_t i = 0; i < places.size(); ++i) {
      // The host gives the file as the list spells it, while the browser holds it with PresetDir
      // in front. An entry without a file must stay empty and not turn into the bare folder.
      std::string expected = places[i].file.empty() ? "" : std::string(PresetDir) + places[i].file;
      if (expected.size() > 255) expected.clear();  // the plug-in holds no path that does not fit
      EXPECT_EQ(std::string(wizard->nails[i].presetPath), expected) << i;
    }
  }
}

TEST(HostPresetList, NamesAndLineEnds) {
  // The folder and the last extension go, so "Emitters/warm.glow.txt" keeps its inner dot. A
  // leading dot starts no extension, which leaves ".hidden" whole.
  EXPECT_EQ(host::PresetName("comet-trail.txt"), "comet-trail");
  EXPECT_EQ(host::PresetName("Emitters/warm.glow.txt"), "warm.glow");
  EXPECT_EQ(host::PresetName(".hidden"), ".hidden");
  EXPECT_EQ(host::PresetName("plain"), "plain");
  // LF, CR and CR LF each count as one line end, and the pair is not doubled. A last line without
  // an end gets one, but empty text stays empty.
  EXPECT_EQ(host::WithCrLfLineEnds("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(host::WithCrLfLineEnds(""), "");
}

TEST(HostPresetList, BrowsersOfTheInfoPlist) {
  auto browsers = host::ParsePresetBrowsers("3 Emmiter|38 Geometry");
  ASSERT_EQ(browsers.size(), 2u);
  EXPECT_EQ(browsers[0].param, 3);
  EXPECT_EQ(browsers[0].section, "Emmiter");
  EXPECT_EQ(browsers[1].param, 38);
  // Blanks around the number, the bar and the section do not become part of the section's name.
  EXPECT_EQ(host::ParsePresetBrowsers(" 9 Galo | 21 Rays ")[1].section, "Rays");
  // Every item needs a positive number and a section, so an empty item after a bar fails the whole
  // list. A number can also be too large, as 200 is.
  for (const char* bad : {"", "Emmiter", "3", "x Emmiter", "0 Emmiter", "3 Emmiter|", "200 Rays"})
    EXPECT_THROW(host::ParsePresetBrowsers(bad), host::HostError) << bad;
}

// The host scrolls and clicks as its view says; the plug-in's browser must
// hand back exactly the entry the host aimed at, for every place of strips
// of every length.
TEST(HostBrowserView, EveryPlaceIsReachedByArrowsAndOneClick) {
  TestPort port(300, 120);
  const Rect frame = MakeRect(20, 10, 95, 235);
  for (int count = 1; count <= 7; ++count) {
    std::string text = "l\n[Emmiter]\n";
    for (int i = 0; i < count; ++i) text += "p" + std::to_string(i) + ".txt p.bmp\n";
    for (int place = 0; place < count; ++place) {
      SCOPED_TRACE(std::to_string(count) + " entries, place " + std::to_string(place));
      // A new browser for each place, so that every search starts from the unscrolled strip, as
      // the new view does.
      auto wizard = PluginBrowser(WithLineEnds(text), "Emmiter");
      Rect drawn = frame;
      wizard->Draw(drawn);
      host::BrowserView view(frame, count);
      int steps = 0;
      // Each turn clicks one arrow in the browser and moves the view one step the same way, then
      // compares both positions. A difference therefore shows at the step that causes it.
      while (!view.Shows(place)) {
        // Allows count + 1 clicks, so 8 for 7 entries. Without the limit, a view that never shows
        // the place would loop forever.
        ASSERT_LT(++steps, count + 2);
        int x, y;
        bool back = place < view.First();
        back ? view.LeftArrow(x, y) : view.RightArrow(x, y);
        // MouseClick receives no frame, so the move that passes the frame's corner comes first,
        // here and at the final click.
        wizard->MouseMove(0, x, y, frame.left, frame.top);
        // An arrow only scrolls; a click hands back an entry only when it lands on one.
        EXPECT_EQ(wizard->MouseClick(0, x, y), nullptr);
        view.ScrollBy(back ? -1 : 1);
        ASSERT_EQ(view.First(), wizard->first);
        ASSERT_EQ(view.Offset(), wizard->offset);
      }
      int x, y;
      view.PointOf(place, x, y);
      wizard->MouseMove(0, x, y, frame.left, frame.top);
      CNails* entry = wizard->MouseClick(0, x, y);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->index, place);
    }
  }
}

// After a click that applied a preset the strip may have moved: the view
// follows arrows back as well.
TEST(HostBrowserView, TheLeftArrowBringsEarlierPlacesBack) {
  host::BrowserView view(MakeRect(0, 0, 75, 225), 5);
  // Four steps over five places end at First 3 with the strip shifted by -11, not at First 4.
  for (int i = 0; i < 4; ++i) view.ScrollBy(1);
  EXPECT_EQ(view.First(), 3);
  EXPECT_EQ(view.Offset(), -11);
  EXPECT_FALSE(view.Shows(0));
  EXPECT_TRUE(view.Shows(4));
  // The first step back only takes up the shift of -11 and leaves First at 3. Three more steps are
  // then enough to show place 0.
  view.ScrollBy(-1);
  EXPECT_EQ(view.First(), 3);
  EXPECT_EQ(view.Offset(), 0);
  view.ScrollBy(-1);
  view.ScrollBy(-1);
  view.ScrollBy(-1);
  EXPECT_TRUE(view.Shows(0));
}

}  // namespace
