// Lensaura's entry point: the parameter table the host sees, the commands,
// the five browsers of the sequence data, global setup and the panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "FakeHost.h"
#include "LensauraParams.h"
#include "Patterns.h"
#include "PresetFixture.h"
#include "SequenceData.h"
#include "TestFiles.h"
#include "platform/CoreFoundation.h"
#include "platform/Dialogs.h"

namespace fs = std::filesystem;

namespace {

// ---- The parameter table, read from its description ---------------------------------

struct ExpectedRow {
  // Index 0 is the input layer, which the host supplies itself; the comparison skips that row.
  int index = 0;
  // The cells stay text because their meaning depends on the type: the default is one number for a
  // slider, two for a point and three for a colour.
  std::string type, name, dflt, limits, other;
};

// Strips spaces only, not tabs. A cell of nothing but spaces gives an empty string, since there is
// no first character to start from.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Collects the numbers of a cell in order and ignores the words between them, so "0 to 100" gives
// 0 and 100. A minus directly before a digit counts as a sign: "0-100" would give 0 and -100.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  // Static, so the expression is compiled once and not for every cell.
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stod(it->str()));
  return numbers;
}

// Returns what stands between the first two quotes, or an empty string when either is missing.
// Without a first quote the second search starts again at 0, because npos + 1 wraps round, and
// finds nothing either.
std::string Quoted(const std::string& text) {
  size_t a = text.find('"'), b = text.find('"', a + 1);
  return a == std::string::npos || b == std::string::npos ? "" : text.substr(a + 1, b - a - 1);
}

struct ExpectedTable {
  std::vector<ExpectedRow> rows;
  // Keyed by parameter index; only popups have an entry.
  std::map<int, std::string> choices;
};

// Reads the table from the source tree, so QUORELITE_SOURCE_DIR has to be set. A file that cannot
// be opened gives an empty table, which the caller's check for 127 rows turns into a failure.
ExpectedTable ReadExpected() {
  ExpectedTable table;
  std::ifstream in(fs::path(std::getenv("QUORELITE_SOURCE_DIR")) / "tests" / "lensaura" / "parameters.txt");
  for (std::string line; std::getline(in, line);) {
    // Only lines that begin with a bar and a space are rows. Their first cell must be a number, as
    // stoi throws on anything else, and six cells are read without a check of how many there are.
    if (line.rfind("| ", 0) == 0) {
      std::vector<std::string> cells;
      // The leading bar is dropped first; otherwise an empty cell would come before the index and
      // shift all the others.
      std::stringstream split(line.substr(1));
      for (std::string cell; std::getline(split, cell, '|');) cells.push_back(Trim(cell));
      ExpectedRow row;
      row.index = std::stoi(cells[0]);
      row.type = cells[1];
      row.name = Quoted(cells[2]);
      row.dflt = cells[3];
      row.limits = cells[4];
      row.other = cells[5];
      table.rows.push_back(row);
    } else if (line.rfind("- ", 0) == 0) {
      // The choices have lines of their own because they contain bars, which would split a table
      // cell. stoi stops at the first character after the index.
      int index = std::stoi(line.substr(2));
      size_t colon = line.find("\": \"");
      // The separator is four characters long, and the 5 also takes off the closing quote. In - 9
      // "A": "x|y" the separator is at 6 and the line has 14 characters, so 3 are taken from
      // position 10: x|y.
      table.choices[index] = line.substr(colon + 4, line.size() - colon - 5);
    }
  }
  return table;
}

PF_ParamType TypeNamed(const std::string& name) {
  static const std::map<std::string, PF_ParamType> types = {
      {"LAYER", PF_Param_LAYER},         {"NO_DATA", PF_Param_NO_DATA}, {"POINT", PF_Param_POINT},
      {"FIX_SLIDER", PF_Param_FIX_SLIDER}, {"SLIDER", PF_Param_SLIDER},  {"ANGLE", PF_Param_ANGLE},
      {"GROUP_START", PF_Param_GROUP_START}, {"GROUP_END", PF_Param_GROUP_END}, {"POPUP", PF_Param_POPUP},
      {"COLOR", PF_Param_COLOR},         {"CHECKBOX", PF_Param_CHECKBOX}};
  // An unknown type name throws here, so a misspelt row cannot pass as some other type.
  return types.at(name);
}

// Converts to 16.16 fixed point: 1.5 becomes 98304. The cast cuts off any remainder towards zero.
PF_Fixed Fixed(double v) { return static_cast<PF_Fixed>(v * 65536); }

class Lensaura : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetAlertEcho(false);
    // Bundles left by an earlier test go first, so that only the one registered here can be found.
    platform::UnregisterAllBundles();
    platform::RegisterBundle("com.adobe.Glimmerforge.Lensaura",
                             (ScratchFolder("lensaura") / "Lensaura.plugin").c_str());
  }
  void TearDown() override { platform::UnregisterAllBundles(); }
};

TEST_F(Lensaura, TheHostSeesExactlyTheTable) {
  FakeHost host;
  host.SetUp();
  const ExpectedTable expected = ReadExpected();
  ASSERT_EQ(expected.rows.size(), 127u);
  // These counts must hold before the loop runs, because it uses each row's index to reach into
  // the host's definitions. The 127 include the input layer.
  ASSERT_EQ(host.defs.size(), 127u);
  EXPECT_EQ(host.out_data.num_params, 127);
  ASSERT_EQ(host.registeredUI.size(), 1u);
  EXPECT_EQ(host.registeredUI[0].events, PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER | PF_CustomEFlag_EFFECT);
  for (const ExpectedRow& row : expected.rows) {
    if (row.index == 0) continue;
    SCOPED_TRACE(std::to_string(row.index) + " " + row.name);
    const PF_ParamDef& def = host.defs[row.index];
    const PF_ParamType type = TypeNamed(row.type);
    ASSERT_EQ(def.param_type, type);
    // The name of a group's end is not compared.
    if (type != PF_Param_GROUP_END) {
      EXPECT_STREQ(def.name, row.name.c_str());
    }
    // The flag is expected on 23 to 60 and from 94 up; a parameter inserted into the table moves
    // these limits.
    const bool flagged = (row.index >= 23 && row.index <= 60) || row.index >= 94;
    EXPECT_EQ(def.flags, flagged ? 1 : 0);
    const bool custom = row.other.rfind("custom interface", 0) == 0;
    EXPECT_EQ(def.ui_flags, custom ? PF_PUI_CONTROL : 0);
    // For a custom interface the last cell holds width and height, in that order; every other
    // control must report 0 by 0.
    const std::vector<double> size = custom ? Numbers(row.other) : std::vector<double>{0, 0};
    EXPECT_EQ(def.ui_width, size[0]);
    EXPECT_EQ(def.ui_height, size[1]);
    const std::vector<double> d = Numbers(row.dflt), limits = Numbers(row.limits);
    switch (type) {
      case PF_Param_FIX_SLIDER:
        // The four limits are the valid range followed by the slider's range.
        ASSERT_EQ(limits.size(), 4u);
        EXPECT_EQ(def.u.fd.value, Fixed(d[0]));
        EXPECT_EQ(def.u.fd.dephault, Fixed(d[0]));
        EXPECT_EQ(def.u.fd.valid_min, Fixed(limits[0]));
        EXPECT_EQ(def.u.fd.valid_max, Fixed(limits[1]));
        EXPECT_EQ(def.u.fd.slider_min, Fixed(limits[2]));
        EXPECT_EQ(def.u.fd.slider_max, Fixed(limits[3]));
        EXPECT_EQ(def.u.fd.precision, 2);
        EXPECT_EQ(def.u.fd.display_flags, 0);
        break;
      case PF_Param_SLIDER:
        ASSERT_EQ(limits.size(), 4u);
        EXPECT_EQ(def.u.sd.value, d[0]);
        EXPECT_EQ(def.u.sd.dephault, d[0]);
        EXPECT_EQ(def.u.sd.valid_min, limits[0]);
        EXPECT_EQ(def.u.sd.valid_max, limits[1]);
        EXPECT_EQ(def.u.sd.slider_min, limits[2]);
        EXPECT_EQ(def.u.sd.slider_max, limits[3]);
        break;
      case PF_Param_ANGLE:
        EXPECT_EQ(def.u.ad.value, Fixed(d[0]));
        EXPECT_EQ(def.u.ad.dephault, Fixed(d[0]));
        break;
      case PF_Param_POPUP:
        EXPECT_EQ(def.u.pd.value, d[0]);
        EXPECT_EQ(def.u.pd.dephault, d[0]);
        EXPECT_EQ(def.u.pd.num_choices, Numbers(row.other)[0]);
        // Comparing a null pointer with a std::string is undefined, so the test has to stop here
        // if the names are missing.
        ASSERT_NE(def.u.pd.u.namesptr, nullptr);
        EXPECT_EQ(def.u.pd.u.namesptr, expected.choices.at(row.index));
        break;
      case PF_Param_CHECKBOX:
        EXPECT_EQ(def.u.bd.value, d[0]);
        EXPECT_EQ(def.u.bd.dephault, d[0]);
        EXPECT_STREQ(def.u.bd.u.nameptr, "");
        break;
      case PF_Param_COLOR: {
        // Alpha comes first in the pixel. The byte comparison covers it too, so the plug-in must
        // leave it at 0.
        const PF_Pixel colour{0, static_cast<A_u_char>(d[0]), static_cast<A_u_char>(d[1]),
                              static_cast<A_u_char>(d[2])};
        EXPECT_EQ(std::memcmp(&def.u.cd.value, &colour, sizeof colour), 0);
        EXPECT_EQ(std::memcmp(&def.u.cd.dephault, &colour, sizeof colour), 0);
        break;
      }
      case PF_Param_POINT:
        EXPECT_EQ(def.u.td.x_dephault, Fixed(d[0]));
        EXPECT_EQ(def.u.td.y_dephault, Fixed(d[1]));
        EXPECT_EQ(def.u.td.restrict_bounds, 0);
        break;
      default:
        break;
    }
  }
}

TEST_F(Lensaura, AFailingAddParamStopsTheSetup) {
  FakeHost host;
  // The 61st parameter is refused. Setup must return at once, before it reports the number of
  // parameters or registers its interface, as the checks below show.
  host.failAddParamAt = 61;
  EXPECT_EQ(host.Send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host.defs.size(), 61u);  // the input layer and 60 parameters
  EXPECT_EQ(host.out_data.num_params, 0);
  EXPECT_TRUE(host.registeredUI.empty());
}

TEST_F(Lensaura, CommandsWithoutAnEntryDoNothing) {
  FakeHost host;
  // Commands the plug-in does not handle must count as success, not as an error.
  for (PF_Cmd cmd : {2, 9, 10, 12, 16, 99}) EXPECT_EQ(host.Send(cmd), PF_Err_NONE) << cmd;
  EXPECT_EQ(host.Send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
}

// ---- Sequence data ---------------------------------------------------------------------

class Browsers : public Lensaura {
 protected:
  // The base version is not called, as it would register the bundle in a different scratch folder;
  // its TearDown still applies.
  void SetUp() override {
    platform::SetAlertEcho(false);
    platform::UnregisterAllBundles();
    root = presettest::MakePluginsFolder("lensaura-browsers", "Lensaura", "Lensaura");
    // Sections with 1 to 5 entries, in an order of their own: each browser
    // must find its own.
    presettest::WriteText(root / "LensFlare" / "lensflare.prs",
                          presettest::WithLineEnds("Glimmerforge presets\n[Misc]\nm.txt m.bmp\nm.txt m.bmp\n"
                                                   "m.txt m.bmp\nm.txt m.bmp\nm.txt m.bmp\n[Galo]\ng.txt g.bmp\n"
                                                   "[Hoop]\nh.txt h.bmp\nh.txt h.bmp\nh.txt h.bmp\nh.txt h.bmp\n"
                                                   "[Rays]\nr.txt r.bmp\nr.txt r.bmp\n"
                                                   "[Spread]\ns.txt s.bmp\ns.txt s.bmp\ns.txt s.bmp\n"));
  }
  // The folder that holds both the plug-in and its preset folder; tests add their own files below
  // it.
  fs::path root;
};

TEST_F(Browsers, FiveBrowsersEachFromItsSection) {
  FakeHost host;
  host.SetUp();
  PF_Handle handle = host.in_data.sequence_data;
  ASSERT_NE(handle, nullptr);
  // The record's own size is flattened, not that of a 32-bit machine.
  EXPECT_EQ(host.out_data.flat_sdata_size, static_cast<A_long>(sizeof(TWizardSeqData)));
  EXPECT_GE(GetHandleSize(handle), static_cast<Size>(sizeof(TWizardSeqData)));
  auto* record = reinterpret_cast<TWizardSeqData*>(*handle);
  ASSERT_EQ(record->wizardCount, 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(record->wizards[k].count, k + 1) << "browser " << k;
    EXPECT_EQ(record->wizards[k].hot, 255);
  }
  // RESETUP with sequence data keeps the browsers; after FLATTEN it builds
  // new ones.
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
  EXPECT_EQ(host.in_data.sequence_data, handle);
  EXPECT_EQ(reinterpret_cast<TWizardSeqData*>(*handle)->wizards, record->wizards);
  // Flattening gives up the live record, so the host is left without sequence data until the next
  // resetup.
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_FLATTEN), PF_Err_NONE);
  EXPECT_EQ(host.in_data.sequence_data, nullptr);
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_RESETUP), PF_Err_NONE);
  ASSERT_NE(host.in_data.sequence_data, nullptr);
  EXPECT_EQ(reinterpret_cast<TWizardSeqData*>(*host.in_data.sequence_data)->wizardCount, 5);
}

TEST_F(Browsers, AFailedHandleIsTheMemoryError) {
  FakeHost host;
  // The setup commands are sent one by one because the failing allocator has to be in place before
  // the sequence setup, yet after the two earlier commands.
  host.Send(PF_Cmd_GLOBAL_SETUP);
  host.Send(PF_Cmd_PARAMS_SETUP);
  host.utils.host_new_handle = [](A_u_longlong) -> PF_Handle { return nullptr; };
  // -108 is the Mac Toolbox's memFullErr, passed to the host as it is.
  EXPECT_EQ(host.Send(PF_Cmd_SEQUENCE_SETUP), -108);
  EXPECT_EQ(host.in_data.sequence_data, nullptr);
}

// ---- Global setup ------------------------------------------------------------------------

std::vector<uint8_t> GreyBmp(int size, uint8_t level) {
  // Three bytes a pixel for 24 bits: a side of 100 takes 30000 bytes. The cast makes the product a
  // size_t before it can overflow an int.
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 3, level);
  return MakeBmp(size, size, 24, pixels);
}

TEST_F(Browsers, GlobalSetupLoadsTheSpreadShapesAfterTheByteOrder) {
  const fs::path resources = root / "Lensaura.plugin" / "Contents" / "Resources";
  // Each shape has a grey level of its own, so a file loaded into the wrong raster would show in
  // the values read below.
  WriteFile(resources / "blickromb.bmp", GreyBmp(100, 10));
  WriteFile(resources / "blickround.bmp", GreyBmp(100, 20));
  WriteFile(resources / "blick5.bmp", GreyBmp(120, 30));  // smaller than the 200 x 200 asked for
  FakeHost host;
  ASSERT_EQ(host.Send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
  EXPECT_EQ(_RombSpread01.width, 100);
  EXPECT_EQ(_RombSpread01.GetValue(3, 4, 0), 10);
  EXPECT_EQ(_RoundSpread01.height, 100);
  EXPECT_EQ(_RoundSpread01.GetValue(99, 0, 0), 20);
  EXPECT_EQ(_5Spread01.data, nullptr);  // an empty raster reads 0
  EXPECT_EQ(_5Spread01.GetValue(5, 5, 0), 0);
  EXPECT_EQ(host.out_data.my_version, 0x100001);
  EXPECT_EQ(host.out_data.out_flags, 0x6008454);
  EXPECT_EQ(host.out_data.out_flags2, 8);
  // The log starts with Lensaura's two lines, then the byte order.
  std::vector<std::string> log = LogLines();
  // Gives the position of the first line equal to the text, or -1.
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == text) return static_cast<int>(i);
    return -1;
  };
  // This has to come first: with the line missing, at() gives -1, and the next check would then
  // look for its text at position 0.
  ASSERT_GE(at("Global Setup"), 0);
  EXPECT_EQ(at("before DetectPPC()"), at("Global Setup") + 1);
  EXPECT_EQ(at("DETECTED TYPE OG PROCESSOR IS INTEL"), at("Global Setup") + 2);
}

// ---- The panel ----------------------------------------------------------------------------

// One browser control in a panel of the test's own: a title row above it.
const Rect kTitle = presettest::MakeRect(0, 0, 16, 300), kControl = presettest::MakeRect(16, 8, 91, 233);

// Draws the control and then clicks it, so the click meets a panel that has been drawn. Returns
// the flags the plug-in set for the click alone.
A_long Click(FakeHost& host, presettest::TestPort& port, int index, int x, int y) {
  presettest::HostEvent draw(PF_Event_DRAW, index, port.get(), kControl, kTitle, 0, 0);
  SetPort(port.get());
  host.Send(PF_Cmd_EVENT, &draw.extra);
  // x and y count from the control's corner at (8, 16): the click at (64, 30) below lands on (72,
  // 46) of the port.
  presettest::HostEvent click(PF_Event_DO_CLICK, index, port.get(), kControl, kTitle, kControl.left + x,
                              kControl.top + y);
  host.Send(PF_Cmd_EVENT, &click.extra);
  return click.extra.evt_out_flags;
}

TEST_F(Browsers, APresetOfAnyBrowserIsReadAgainstEveryParameter) {
  // The hoop's preset also sets the halo and the mix.
  presettest::WriteText(root / "LensFlare" / "h.txt",
                        presettest::WithLineEnds("Glimmerforge parameters\nType of chroma hoop\t8\n"
                                                 "Type of halo\t5\nMix with original\t1\n"));
  FakeHost host;
  host.SetUp();
  presettest::TestPort port(300, 120);
  // Outside the thumbnails, on the strip's edge: nothing.
  EXPECT_EQ(Click(host, port, kLensauraHoopPresets, 23, 30), PF_EO_NONE);
  // Still the default, so the click beside the thumbnails applied no preset.
  EXPECT_EQ(host.defs[kLensauraTypeOfChromaHoop].u.pd.value, 1);
  // The strip starts at 24, so this is 40 inside it. All four hoop entries name h.txt, so the
  // result does not depend on which thumbnail is hit.
  EXPECT_EQ(Click(host, port, kLensauraHoopPresets, 24 + 40, 30), PF_EO_HANDLED_EVENT);
  EXPECT_EQ(host.defs[kLensauraTypeOfChromaHoop].u.pd.value, 8);
  EXPECT_EQ(host.defs[kLensauraTypeOfHalo].u.pd.value, 5);
  EXPECT_EQ(host.defs[kLensauraMixWithOriginal].u.pd.value, 1);
  // A control that is no browser takes no click.
  EXPECT_EQ(Click(host, port, kLensauraSize, 24 + 40, 30), PF_EO_NONE);
}

}  // namespace
