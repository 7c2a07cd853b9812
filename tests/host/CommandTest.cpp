// bin/quorelite's list and params commands, and its answers to bad input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HostTestSupport.h"

namespace {

using hosttest::Json;
using hosttest::ParamByName;
using hosttest::RunHost;
using hosttest::RunResult;

const std::string kProbes = "--plugins=" + hosttest::TestPluginsDir();

// Runs params with --json and returns the parsed table. Meteorine comes from the host's default
// folder; for another effect the probes' folder is added, so a call for "HostProbeA" needs no
// --plugins of its own. A failed run is recorded, but its output is parsed all the same.
Json ParamsJson(const std::vector<std::string>& extra, const std::string& effect = "Meteorine") {
  std::vector<std::string> arguments = {"params", effect, "--json"};
  if (effect != "Meteorine") arguments.push_back(kProbes);
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  RunResult run = RunHost(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return hosttest::ParseJson(run.out);
}

// Keeps the table's order, so two results can be compared whole with ==.
std::vector<int> DisabledIndices(const Json& table) {
  std::vector<int> indices;
  for (const Json& entry : table.items)
    if (entry["disabled"].boolean) indices.push_back(static_cast<int>(entry["index"].number));
  return indices;
}

bool IsDisabled(const Json& table, int index) { return table[static_cast<size_t>(index)]["disabled"].boolean; }

// Binary mode keeps the bytes as given, which the PNG files written here depend on. The temporary
// stream closes at the end of the statement, so the file is complete before a host opens it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(ListCommand, ShowsEachPlugInWithVersionAndParameterCount) {
  RunResult run = RunHost({"list"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Meteorine  2.0.0  82 parameters"), std::string::npos) << run.out;
  RunResult probes = RunHost({"list", kProbes});
  EXPECT_NE(probes.out.find("HostProbeA  1.1.0  12 parameters"), std::string::npos) << probes.out;
  EXPECT_NE(probes.out.find("HostProbeB"), std::string::npos);
}

// The variable replaces the default folder and does not add to it: the probes are listed and
// Meteorine is gone.
TEST(ListCommand, PluginsFolderFromTheEnvironment) {
  RunResult run = RunHost({"list"}, {"QUORELITE_PLUGINS=" + hosttest::TestPluginsDir()});
  EXPECT_NE(run.out.find("HostProbeA"), std::string::npos);
  EXPECT_EQ(run.out.find("Meteorine"), std::string::npos);
}

// Pins down the JSON that the other tests read: one entry per parameter, its position equal to its
// index, the same keys in each entry, and choices on popups alone.
TEST(ParamsCommand, MeteorineJsonShape) {
  Json table = ParamsJson({});
  ASSERT_EQ(table.kind, Json::Array);
  ASSERT_EQ(table.items.size(), 82u);
  const std::vector<std::string> keys = {"index", "type", "name", "value", "default", "valid_min", "valid_max",
                                         "slider_min", "slider_max", "ui_width", "ui_height", "ui_flags", "flags",
                                         "disabled"};
  for (size_t i = 0; i < table.items.size(); ++i) {
    const Json& entry = table[i];
    EXPECT_EQ(entry["index"].number, i);
    for (const std::string& key : keys) EXPECT_TRUE(entry.Has(key)) << i << " lacks " << key;
    EXPECT_EQ(entry.Has("choices"), entry["type"].text == "POPUP") << i;
  }
  EXPECT_EQ(table[0]["type"].text, "LAYER");
  EXPECT_EQ(table[1]["type"].text, "NO_DATA");
  EXPECT_EQ(table[1]["ui_width"].number, 225);
  EXPECT_EQ(table[1]["ui_height"].number, 100);
  EXPECT_EQ(table[3]["ui_height"].number, 75);
  EXPECT_EQ(table[4]["type"].text, "PATH");
  EXPECT_EQ(table[11]["type"].text, "GROUP_END");
  EXPECT_EQ(table[11]["name"].text, "");

  const Json& start = ParamByName(table, "Start");
  EXPECT_EQ(start["type"].text, "POINT");
  EXPECT_EQ(start["value"][0].number, 384);  // 20 % of 1920
  // 50 % of 1080. Values are in pixels of the default 1920x1080 layer, whereas a point's default
  // stays in percent.
  EXPECT_EQ(start["value"][1].number, 540);
  const Json& end = ParamByName(table, "End");
  // 65 % of 1920 is 1248. The registered value and default differ here, 65 against 63, so a mix-up
  // of the two fields would show.
  EXPECT_EQ(end["value"][0].number, 1248);  // registered value 65 %
  EXPECT_EQ(end["default"][0].number, 63);  // registered default, in percent
  EXPECT_EQ(end["default"][1].number, 35);

  const Json& orientation = ParamByName(table, "Orientation");
  EXPECT_EQ(orientation["value"].number, 3);
  EXPECT_EQ(orientation["choices"].items.size(), 9u);
  // The range and the list are independent: 10 is the valid maximum though only 9 choices have
  // names.
  EXPECT_EQ(orientation["valid_max"].number, 10);
  EXPECT_EQ(ParamByName(table, "Type")["choices"][0].text, "Dots");

  const Json& intensity = ParamByName(table, "Intensity");
  EXPECT_EQ(intensity["type"].text, "FIX_SLIDER");
  EXPECT_EQ(intensity["value"].number, 5);
  EXPECT_EQ(intensity["valid_max"].number, 10000);
  EXPECT_EQ(intensity["slider_max"].number, 50);
  const Json& stars = ParamByName(table, "Maximum number of stars");
  EXPECT_EQ(stars["type"].text, "SLIDER");
  EXPECT_EQ(stars["slider_min"].number, 10);
  EXPECT_EQ(ParamByName(table, "Direction of wind")["value"].number, 90);
  const Json& colour = ParamByName(table, "Color of particles");
  ASSERT_EQ(colour["value"].items.size(), 4u);
  EXPECT_EQ(colour["value"][0].number, 255);
  EXPECT_EQ(ParamByName(table, "Size depend on source")["value"].kind, Json::Bool);
}

TEST(ParamsCommand, TerminateTypeInfinityDisablesTheTerminateGroup) {
  Json table = ParamsJson({"--set", "Terminate type=Infinity"});
  for (int index : {22, 24, 25, 26, 27, 28, 29}) {
    EXPECT_TRUE(IsDisabled(table, index)) << index;
    // Tested as a bit, since a parameter's flags may hold others beside the disabled bit 0x20.
    EXPECT_EQ(static_cast<int>(table[index]["flags"].number) & 0x20, 0x20) << index;
  }
  EXPECT_FALSE(IsDisabled(table, 23));
  // The same choice by its number and in another case.
  EXPECT_EQ(DisabledIndices(ParamsJson({"--set", "terminate TYPE=1"})), DisabledIndices(table));
  EXPECT_EQ(DisabledIndices(ParamsJson({"--set", "Terminate type=infinity"})), DisabledIndices(table));
}

TEST(ParamsCommand, StandardPathLineDisablesEndAndControlStart) {
  // The neighbours 7 and 10 are checked too, so greying too much fails like greying too little.
  Json table = ParamsJson({"--set", "Standard path=Line"});
  EXPECT_FALSE(IsDisabled(table, 7));
  EXPECT_TRUE(IsDisabled(table, 8));
  EXPECT_TRUE(IsDisabled(table, 9));
  EXPECT_FALSE(IsDisabled(table, 10));
}

TEST(ParamsCommand, SetAppliesToGreyedParametersToo) {
  // "Time of explode" is greyed under "Fade", the default: it still takes a value.
  Json table = ParamsJson({"--set", "Time of explode=12.5"});
  EXPECT_TRUE(IsDisabled(table, 27));
  EXPECT_EQ(table[27]["value"].number, 12.5);
}

TEST(ParamsCommand, SetEveryTypeOfTheProbe) {
  // One --set for each of seven kinds of value. "count" in lower case has to find "Count", and the
  // 400x200 layer turns the percentages of Centre into whole pixels.
  Json table = ParamsJson({"--set", "count=42", "--set", "Amount=-3.25", "--set", "Turn=-90", "--set", "Enabled=on",
                           "--set", "Tint=1,2,3", "--set", "Centre=50,10", "--set", "Mode=Third", "--size", "400x200"},
                          "HostProbeA");
  ASSERT_EQ(table.items.size(), 12u);
  EXPECT_EQ(ParamByName(table, "Count")["value"].number, 42);
  EXPECT_EQ(ParamByName(table, "Amount")["value"].number, -3.25);
  EXPECT_EQ(ParamByName(table, "Amount")["default"].number, 12.5);
  EXPECT_EQ(ParamByName(table, "Turn")["value"].number, -90);
  EXPECT_TRUE(ParamByName(table, "Enabled")["value"].boolean);
  const Json& tint = ParamByName(table, "Tint")["value"];
  EXPECT_EQ(tint[0].number, 1);
  EXPECT_EQ(tint[2].number, 3);
  EXPECT_EQ(tint[3].number, 255);  // the registered alpha stays
  EXPECT_EQ(ParamByName(table, "Centre")["value"][0].number, 200);  // 50 % of 400
  // 10 % of the height of 200. The default checked next is still a percentage, untouched by --set.
  EXPECT_EQ(ParamByName(table, "Centre")["value"][1].number, 20);
  EXPECT_EQ(ParamByName(table, "Centre")["default"][0].number, 25);
  EXPECT_EQ(ParamByName(table, "Mode")["value"].number, 3);
  // The probe's update greys "Count" when "Enabled" is on; the host keeps
  // the flags it was handed.
  EXPECT_TRUE(ParamByName(table, "Count")["disabled"].boolean);
  EXPECT_EQ(ParamByName(table, "Count")["flags"].number, 0x20);
  // The group's end has no name, though the probe left "Panel" in it.
  EXPECT_EQ(table[10]["type"].text, "GROUP_END");
  EXPECT_EQ(table[10]["name"].text, "");
  // A surplus popup choice by number.
  EXPECT_EQ(ParamByName(ParamsJson({"--set", "Mode=4"}, "HostProbeA"), "Mode")["value"].number, 4);
}

TEST(ParamsCommand, TextTableNamesEveryParameter) {
  // The effect is found whatever its case, and the heading shows it in the plug-in's own spelling.
  RunResult run = RunHost({"params", "meteorine", "--set", "Type=Dots"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Meteorine 2.0.0, 82 parameters, layer 1920x1080"), std::string::npos);
  EXPECT_NE(run.out.find("Dots (1)"), std::string::npos);
  EXPECT_NE(run.out.find("Color of particles"), std::string::npos);
  EXPECT_NE(run.out.find("Mix with original"), std::string::npos);
}

TEST(ParamsCommand, PathFromAFileChoosesIt) {
  std::string dir = hosttest::ScratchDir();
  WriteText(dir + "/square.svg", "M 10 10 L 100 10 L 100 100 Z");
  // The option both supplies the file and selects it, so Path reads 1 with no --set.
  Json table = ParamsJson({"--path", dir + "/square.svg"});
  EXPECT_EQ(ParamByName(table, "Path")["value"].number, 1);
  EXPECT_TRUE(IsDisabled(table, 5));  // a chosen path greys "Standard path"
  for (int index : {6, 7, 8, 9, 10}) EXPECT_TRUE(IsDisabled(table, index)) << index;
  // An explicit Path=0 wins over the choice made by --path, and "Standard path" is live again.
  Json without = ParamsJson({"--path", dir + "/square.svg", "--set", "Path=0"});
  EXPECT_FALSE(IsDisabled(without, 5));
}

TEST(ParamsCommand, TheTablesPointIsInPercentAndItsTextFitsAHundredColumns) {
  Json table = ParamsJson({"--set", "End=33.3333,12.5"});
  // The nearest 16.16 number to 33.3333 is 2184531 / 65536, about 33.333298. The percentage
  // therefore has to be written as it was typed, not as such a raw quotient.
  EXPECT_EQ(ParamByName(table, "End")["percent"][0].number, 33.3333);
  EXPECT_EQ(ParamByName(table, "End")["percent"][1].number, 12.5);
  for (const char* effect : {"Meteorine", "Sheenlace", "Glintora", "Beamcaster", "Lensaura"}) {
    RunResult run = RunHost({"params", effect, "--set", "Mix with original=Normal"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << effect << ": " << line;
    // A long choice list is wrapped below its row, whole.
    std::string joined;
    // Blanks and line breaks are taken out, so the choices can be found however the list was
    // wrapped.
    for (char c : run.out)
      if (c != ' ' && c != '\n') joined += c;
    EXPECT_NE(joined.find("Replace|Normal|Add"), std::string::npos) << effect;
  }
}

// The text table, column by column, as its heading places them.
struct TableRow {
  std::string type, name, value;
};
// Splits the text table by the column offsets of its heading instead of fixed widths. The first
// two lines have to be the effect and the heading, in that order, or the offsets mean nothing.
std::vector<TableRow> TableRows(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the effect
  std::getline(lines, line);  // the heading
  const size_t type = line.find("type"), name = line.find("name"), value = line.find("value");
  // Cuts the characters from "from" up to "to" out of a row and trims the blanks at both ends. A
  // row that ends before the column, or has only blanks there, gives an empty string.
  auto cell = [](const std::string& row, size_t from, size_t to) {
    std::string text = row.size() > from ? row.substr(from, to - from) : "";
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  };
  std::vector<TableRow> rows;
  // A line counts as a parameter only if something stands in the type column. Lines that are blank
  // there, such as a wrapped choice list, are skipped.
  while (std::getline(lines, line))
    if (line.size() > type && line[type] != ' ') {
      // A value wider than its column runs on to two blanks or the line's end.
      const size_t end = line.size() > value ? line.find("  ", value) : std::string::npos;
      // Type and name are cut at the next heading's offset. The value ends at two blanks, so
      // "Perpendicularly opposite (4)" with its single blanks stays whole.
      rows.push_back({cell(line, type, name), cell(line, name, value),
                      cell(line, value, end == std::string::npos ? line.size() : end)});
    }
  return rows;
}

// Every value params shows, typed back with --set, gives the same
// parameters: angles with their "deg", points in percent with their "%",
// popups as "Name (n)", paths as "none" or "path 1".
TEST(ParamsCommand, EveryValueTheTableShowsReadsBack) {
  std::string dir = hosttest::ScratchDir();
  WriteText(dir + "/path.svg", "M 10 10 L 100 10 L 100 100 Z");
  // The cases take in values that are awkward to print: a fraction of a percent, a negative angle,
  // a choice given as "Name (n)", and a 333x200 layer, where 10 % of the width is 33.3 pixels.
  struct Case {
    std::string effect;
    std::vector<std::string> options;
  } const cases[] = {
      {"Glintora", {"--set", "Position=33.3333,12.3456", "--set", "Angle=-12.75", "--set", "Type of blink=Arch"}},
      {"Meteorine", {"--set", "End=10.5,90", "--set", "Terminate type=Infinity"}},
      {"Meteorine", {"--path", dir + "/path.svg", "--size", "333x200"}},
      {"Sheenlace", {}},
      {"Beamcaster", {"--set", "Orientation=Perpendicularly opposite (4)"}},
      {"Lensaura", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    std::vector<std::string> shown = {"params", c.effect};
    shown.insert(shown.end(), c.options.begin(), c.options.end());
    RunResult text = RunHost(shown);
    ASSERT_EQ(text.status, 0) << text.err;
    // Both commands start from the same options. The first shows the state they give; the second
    // then sets each value again from the table's text, so a value that reads back differently
    // makes the two tables differ.
    std::vector<std::string> json = shown, typed = shown;
    json.push_back("--json");
    typed.push_back("--json");
    int values = 0;
    for (const TableRow& row : TableRows(text.out)) {
      // Layers, custom controls, groups and rows without a value have nothing to type back;
      // "Information=1", for one, is among the refused commands further down.
      if (row.value.empty() || row.type == "layer" || row.type == "custom" || row.type == "group") continue;
      typed.push_back("--set");
      typed.push_back(row.name + "=" + row.value);
      ++values;
    }
    // Guards against passing for nothing: if TableRows found no rows, the two runs would agree
    // anyway.
    EXPECT_GT(values, 10);
    RunResult before = RunHost(json), after = RunHost(typed);
    ASSERT_EQ(after.status, 0) << after.err;
    Json a = hosttest::ParseJson(before.out), b = hosttest::ParseJson(after.out);
    ASSERT_EQ(a.items.size(), b.items.size());
    for (size_t i = 0; i < a.items.size(); ++i) {
      // Numbers, booleans and lists are all compared, whatever the kind of the value. The
      // comparison is exact, so a digit lost in the text is enough to fail.
      const Json &x = a[i]["value"], &y = b[i]["value"];
      EXPECT_EQ(x.number, y.number) << a[i]["name"].text;
      EXPECT_EQ(x.boolean, y.boolean) << a[i]["name"].text;
      ASSERT_EQ(x.items.size(), y.items.size()) << a[i]["name"].text;
      for (size_t k = 0; k < x.items.size(); ++k) EXPECT_EQ(x[k].number, y[k].number) << a[i]["name"].text;
    }
  }
}

TEST(ParamsCommand, BlanksAroundANameCountForNothing) {
  // Blanks stand around the name and the value, a tab among them, while the one inside "Terminate
  // type" is part of the name.
  Json table = ParamsJson({"--set", "  Terminate type = Explode ", "--set", "Direction =\t15 deg"});
  EXPECT_EQ(ParamByName(table, "Terminate type")["value"].number, 4);
  EXPECT_EQ(ParamByName(table, "Direction")["value"].number, 15);
}

TEST(HelpCommand, EveryWayOfAskingPrintsTheUsage) {
  // No arguments at all is one of the ways, and it too exits with 0 and leaves stderr empty.
  const std::vector<std::vector<std::string>> whole = {{}, {"--help"}, {"-h"}, {"help"}};
  for (const auto& arguments : whole) {
    RunResult run = RunHost(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* part : {"quorelite render EFFECT", "quorelite panel EFFECT", "quorelite presets EFFECT",
                             "values of --set", "x,y in percent of the layer", "QUORELITE_BUNDLE_DOMAIN",
                             "QUORELITE_PLUGINS"})
      EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  }
  // One command's: its synopsis and options, the values and the settings.
  const std::vector<std::vector<std::string>> render = {
      {"help", "render"}, {"render", "--help"}, {"render", "Meteorine", "--size", "1x1", "-h"}};
  // In the last form -h comes after other options and still wins: the command lacks --output,
  // which would otherwise be an error.
  for (const auto& arguments : render) {
    RunResult run = RunHost(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("quorelite render EFFECT"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--downsample N"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--compression N"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("values of --set"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("QUORELITE_LOG"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("quorelite panel"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("--click"), std::string::npos) << run.out;
  }
  RunResult list = RunHost({"help", "list"});
  // The section on --set values appears in render's help but has to stay out of list's.
  EXPECT_EQ(list.out.find("values of --set"), std::string::npos) << list.out;
}

// A plug-in that cannot find its own bundle runs without its banner and
// browsers: the host says which identifier it asked for.
TEST(BadInput, ABundleDomainThatMatchesNoBundleNamesTheIdentifierAskedFor) {
  const std::string out = hosttest::ScratchDir() + "/panel.png";
  // The first element names its type because the range-for deduces the list's type from it; the
  // other two convert to it. The list command is among them though it names no effect: it meets
  // the same failure.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"params", "Glintora"}, {"panel", "Glintora", "--output", out}, {"list"}}) {
    RunResult run = RunHost(arguments, {"QUORELITE_BUNDLE_DOMAIN=org.example"});
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_NE(run.err.find("bundle identifier \"org.example.Glimmerforge.Glintora\" not found"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("QUORELITE_BUNDLE_DOMAIN"), std::string::npos) << run.err;
  }
  // The failing panel run must leave no image behind.
  EXPECT_FALSE(hosttest::FileExists(out));
}

TEST(BadInput, AnUnknownCommandNamesEveryCommand) {
  RunResult run = RunHost({"draw"});
  EXPECT_EQ(run.status, 2);
  for (const char* command : {"list", "params", "render", "panel", "presets", "about"})
    EXPECT_NE(run.err.find(command), std::string::npos) << command << " in " << run.err;
}

// Each bad command: exit status 2, one line on stderr, nothing on stdout
// and no file written.
TEST(BadInput, OneLineErrorExitStatusTwoAndNoOutput) {
  std::string dir = hosttest::ScratchDir();
  // Q, a quadratic curve, is a genuine SVG path command, yet the host is expected to refuse it;
  // the paths used elsewhere here have only M, L and Z.
  WriteText(dir + "/bad.svg", "M 10 10 Q 1 2 3 4");
  WriteText(dir + "/not.png", "this is no PNG at all");
  // A PNG cut short in its image data.
  platform::PngImage image = hosttest::MakeImage(64, 64, 8, true);
  // Varied samples, 0, 138, 25 and so on, instead of one flat colour. The modulus 251 keeps them
  // within 8 bits.
  for (size_t i = 0; i < image.samples.size(); ++i) image.samples[i] = static_cast<uint16_t>((i * 7919) % 251);
  hosttest::WriteImage(dir + "/whole.png", image);
  {
    std::ifstream whole(dir + "/whole.png", std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    WriteText(dir + "/cut.png", bytes.substr(0, bytes.size() / 2));
  }
  const std::string out = dir + "/out.png";
  const std::string pattern = dir + "/out_%04d.png";
  // Some rows are less plain than others: --size together with --input, an output name holding %s,
  // %n or two %d, several frames without a numbered name, a range that runs backwards, and
  // --output given twice.
  const std::vector<std::vector<std::string>> cases = {
      {"draw"},
      {"help", "draw"},
      {"params", "Meteorine", "--set", " =1"},
      {"params"},
      {"params", "NoSuchEffect"},
      {"params", "Meteorine", "--set", "No such parameter=1"},
      {"params", "Meteorine", "--set", "Size=large"},
      {"params", "Meteorine", "--set", "Size"},
      {"params", "Meteorine", "--set", "Size=5000"},
      {"params", "Meteorine", "--set", "Standard path=Spiral"},
      {"params", "Meteorine", "--set", "Standard path=9"},
      {"params", "Meteorine", "--set", "Size depend on source=perhaps"},
      {"params", "Meteorine", "--set", "Start=1"},
      {"params", "Meteorine", "--set", "Color of particles=300,0,0"},
      {"params", "Meteorine", "--set", "Information=1"},
      {"params", "Meteorine", "--set", "Path=1"},
      {"params", "Meteorine", "--size", "0x10"},
      {"params", "Meteorine", "--frames", "0-3"},
      {"params", "Meteorine", "--plugins", dir + "/nowhere"},
      {"render", "NoSuchEffect", "--size", "64x36", "--output", out},
      {"render", "Meteorine", "--size", "64x36"},
      {"render", "Meteorine", "--output", out},
      {"render", "Meteorine", "--size", "64x36", "--input", dir + "/whole.png", "--output", out},
      {"render", "Meteorine", "--input", dir + "/missing.png", "--output", out},
      {"render", "Meteorine", "--input", dir + "/not.png", "--output", out},
      {"render", "Meteorine", "--input", dir + "/cut.png", "--output", out},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--set", "Nope=1"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--set", "Intensity=x"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--path", dir + "/bad.svg"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--path", dir + "/missing.svg"},
      {"render", "Meteorine", "--size", "64x36", "--output", dir + "/out_%s.png"},
      {"render", "Meteorine", "--size", "64x36", "--output", dir + "/out_%d_%d.png", "--frames", "0-1"},
      {"render", "Meteorine", "--size", "64x36", "--output", dir + "/out_%n.png"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--frames", "0-2"},
      {"render", "Meteorine", "--size", "64x36", "--output", pattern, "--frames", "3-1"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--depth", "12"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--quality", "best"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--downsample", "0"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--fps", "0"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--compression", "10"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--compression", "-1"},
      {"render", "Meteorine", "--size", "64x36", "--output", pattern, "--frames", "0-1", "--compression", "fast"},
      {"render", "Meteorine", "--size", "64x36", "--output", out, "--output", out},
      {"render", "Meteorine", "--size", "64x36", "--output", dir + "/no/such/folder/out.png"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    for (const std::string& argument : arguments) shown += argument + " ";
    RunResult run = RunHost(arguments);
    EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
    EXPECT_EQ(run.out, "") << shown;
    // Has to be fatal: on an empty string find gives npos and size() - 1 wraps to the same number,
    // so the one-line check below would pass.
    ASSERT_FALSE(run.err.empty()) << shown;
    EXPECT_EQ(run.err.rfind("quorelite: ", 0), 0u) << shown << run.err;
    // The first newline is also the last character, hence exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << shown << run.err;
    // The cases share this name, so a file left by one row would make the later rows fail as well.
    EXPECT_FALSE(hosttest::FileExists(out)) << shown;
    // Frame 1 of the numbered pattern, for the rows that ask for several frames.
    EXPECT_FALSE(hosttest::FileExists(dir + "/out_0001.png")) << shown;
  }
}

using hosttest::BigEndian;
using hosttest::Chunk;

TEST(BadInput, PngHeaderClaimingMoreImageThanItsFileHolds) {
  // 16000 x 16000 RGBA in a file of a hundred bytes: refused before a
  // gigabyte is allocated for it.
  std::string dir = hosttest::ScratchDir();
  // Width and height, then bit depth 8, colour type 6 for RGBA and three zero bytes. At 4 bytes a
  // pixel the claim comes to 1,024,000,000 bytes. The braces make a string of exactly these five
  // characters.
  std::string header = BigEndian(16000) + BigEndian(16000) + std::string{8, 6, 0, 0, 0};
  // Lengths are given because the image data holds zero bytes, at which a string built from the
  // bare literal would end.
  WriteText(dir + "/huge.png", std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
                                   Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + Chunk("IEND", ""));
  RunResult run = RunHost({"render", "Meteorine", "--input", dir + "/huge.png", "--output", dir + "/out.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("too short"), std::string::npos) << run.err;
  EXPECT_FALSE(hosttest::FileExists(dir + "/out.png"));
}

}  // namespace
