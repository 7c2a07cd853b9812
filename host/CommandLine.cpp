/*
 * Turns the program's arguments into a CommandLine and builds the usage text, both from two static
 * tables: the commands with the options they accept, and the options with their kind and target
 * field. ParseCommandLine settles the command first, then looks for a help request among the
 * remaining arguments, and after that reads the options one by one against both tables. It stores
 * values as text; sizes, numbers and points are parsed later by the code that runs the command.
 * UsageText walks the same tables, in their order, so an entry added to them appears in the help
 * by itself.
 */
#include "CommandLine.h"

#include <cstring>

#include "HostError.h"
#include "ParamValue.h"
#include "platform/Settings.h"

namespace host {
namespace {

// ParseCommandLine tests for kFlag alone; it tells the repeatable options apart by name. A new
// repeatable option therefore needs its own branch there, or it would reach the final branch,
// which writes through field.
enum class Kind {
  kValue,       // once, into a field
  kRepeatable,  // any number of times, in order
  kFlag,        // no value
};

// An option without a value has "" as its value text, not null: UsageText reads the first
// character to decide whether to print a blank before it.
struct OptionSpec {
  const char* name;
  Kind kind;
  // A pointer to member, so that one assignment in ParseCommandLine fills whichever string the
  // option belongs to. It is null for repeatable options and flags.
  std::string CommandLine::*field;  // kValue only
  const char* value;                // what follows the option in the usage
  const char* help;
};

// The names in options must also stand in Options(): ParseCommandLine wants a match in both tables
// and otherwise reports the option as unknown.
struct CommandSpec {
  const char* name;
  bool takesEffect;
  std::vector<const char*> options;
  const char* synopsis;  // after "quorelite "; its further lines go under the effect
  const char* summary;
};

// New commands and options join these tables; the usage is made from them.
const std::vector<CommandSpec>& Commands() {
  // Built on the first call and returned by reference, so the pointers FindCommand hands out stay
  // valid and UsageText can compare commands by address.
  static const std::vector<CommandSpec> commands = {
      {"list", false, {"--plugins"}, "list", "the plug-ins found, with version and parameter count"},
      {"params",
       true,
       {"--plugins", "--set", "--preset", "--json", "--size", "--path"},
       "params EFFECT [--set NAME=VALUE]... [--preset NAME]... [--json] [--size WxH] [--path FILE]",
       "the parameter table: values, defaults, ranges and greyed-out controls"},
      {"render",
       true,
       {"--plugins", "--input", "--size", "--output", "--frames", "--set", "--preset", "--depth", "--quality",
        "--downsample", "--path", "--fps", "--compression"},
       "render EFFECT (--input IMG.png | --size WxH) --output OUT.png|PATTERN_%04d.png\n"
       "[--frames A-B|LIST] [--set NAME=VALUE]... [--preset NAME]... [--depth 8|16]\n"
       "[--quality high|draft] [--downsample N] [--path FILE] [--fps N] [--compression N]",
       "frames of the effect over an image or a transparent layer, as PNG files"},
      {"panel",
       true,
       {"--plugins", "--output", "--move", "--click", "--set", "--preset", "--size", "--path"},
       "panel EFFECT --output PANEL.png [--move X,Y]... [--click X,Y]... [--preset NAME]...\n"
       "[--set NAME=VALUE]... [--size WxH] [--path FILE]",
       "the Effect Controls panel after the pointer events, as a PNG file"},
      {"presets", true, {"--plugins"}, "presets EFFECT", "the presets of the effect's browsers, with their comments"},
      {"about",
       true,
       {"--plugins", "--output", "--key", "--click"},
       "about EFFECT --output ABOUT.png [--key esc|KEY]... [--click ID]...",
       "the About window after the keys and clicks, as a PNG file; the URLs its buttons opened"},
      {"help", false, {}, "help [COMMAND]", "this text, or the usage of one command"},
  };
  return commands;
}

const std::vector<OptionSpec>& Options() {
  // The usage lists options in this order. An entry is shared by the commands that take it, which
  // is why the help of --click covers both panel and about.
  static const std::vector<OptionSpec> options = {
      {"--plugins", Kind::kValue, &CommandLine::plugins, "DIR",
       "the plug-ins folder (else QUORELITE_PLUGINS, else the one beside the program)"},
      {"--set", Kind::kRepeatable, nullptr, "NAME=VALUE",
       "a parameter's value, in the units params shows (below); applied after the presets"},
      {"--preset", Kind::kRepeatable, nullptr, "NAME",
       "a preset that presets EFFECT lists, one per browser, applied in the order given"},
      {"--json", Kind::kFlag, nullptr, "", "the table as JSON, one object per parameter"},
      {"--input", Kind::kValue, &CommandLine::input, "IMG.png", "the layer: a PNG of 8 or 16 bits"},
      {"--size", Kind::kValue, &CommandLine::size, "WxH",
       "the layer's size, 1 to 16384 a side (default 1920x1080); render: a transparent layer"},
      {"--output", Kind::kValue, &CommandLine::output, "OUT.png",
       "the file written, - for standard output; several frames need a pattern such as out/star_%04d.png"},
      {"--frames", Kind::kValue, &CommandLine::frames, "A-B|LIST",
       "frames rendered in the order given: 0-47, 0-5,0 or 12 (default 0)"},
      {"--depth", Kind::kValue, &CommandLine::depth, "8|16", "bits per channel (default the input's, 8 with --size)"},
      {"--quality", Kind::kValue, &CommandLine::quality, "high|draft", "the render quality (default high)"},
      {"--downsample", Kind::kValue, &CommandLine::downsample, "N", "renders at 1/N of the layer's size, 1 to 64"},
      {"--path", Kind::kValue, &CommandLine::path, "FILE",
       "a mask path as SVG path data (M, L, C, Z in layer pixels), chosen in the effect"},
      {"--fps", Kind::kValue, &CommandLine::fps, "N", "frames per second, up to three decimals (default 25)"},
      {"--compression", Kind::kValue, &CommandLine::compression, "N",
       "zlib level of the PNG files: 0 stores them, 9 makes them smallest (default 6)"},
      {"--move", Kind::kRepeatable, nullptr, "X,Y", "the pointer moved to a point of the panel"},
      {"--click", Kind::kRepeatable, nullptr, "X,Y|ID",
       "panel: a click at a point of the panel; about: a click on the window's control ID"},
      {"--key", Kind::kRepeatable, nullptr, "KEY", "about: a key pressed in the window: esc, return, tab, space or a character"},
  };
  return options;
}

// Null when no option has exactly this name; case counts and abbreviations do not match.
const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& option : Options())
    if (name == option.name) return &option;
  return nullptr;
}

const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& spec : Commands())
    if (name == spec.name) return &spec;
  return nullptr;
}

bool Takes(const CommandSpec& command, const std::string& option) {
  for (const char* name : command.options)
    if (option == name) return true;
  return false;
}

// Text that fills the column still gets two blanks, so that it does not run into what follows.
// With width 22, "--quality high|draft" (20 characters) gets 2 blanks to reach the column.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text + "  " : text + std::string(width - text.size(), ' ');
}

const char* const kValuesText =
    "values of --set, as params shows them:\n"
    "  popup      a choice name (any case) or its number: \"Type of blink=Cross 2\", \"Type of blink=5\"\n"
    "  checkbox   on or off\n"
    "  slider     a number within its range: \"Size=25\"\n"
    "  angle      degrees: \"Angle=15\" or \"Angle=15 deg\"\n"
    "  colour     R,G,B, each 0 to 255: \"Color=255,200,120\"\n"
    "  point      x,y in percent of the layer: \"Position=50,30\" or \"Position=50,30 %\"\n"
    "  path       none (or 0), or 1 for the path of --path\n"
    "Names are matched without regard to case; blanks around a name or a value do not count.\n";

std::string SettingsText() {
  struct Line {
    const platform::SettingName& setting;
    const char* meaning;
  };
  const Line lines[] = {
      {platform::kPluginsFolder, "the plug-ins folder"},
      {platform::kLogFile, "the plug-ins' debug log file"},
      {platform::kBundleDomain, "leading components of the bundle identifiers"},
      {platform::kHomePageURL, "the maker's home page"},
      {platform::kTutorialsPageURL, "the tutorials page"},
      {platform::kUpdatePageURL, "the update page"},
      {platform::kURLOpener, "the program that opens a page"},
  };
  std::string text = "settings, from the environment:\n";
  for (const Line& line : lines) {
    // An empty default would leave the usage line blank, so it is described in words.
    std::string fallback = *line.setting.defaultValue ? line.setting.defaultValue : "the plugins/ folder beside the program";
    std::string row = "  " + Padded(line.setting.variable, 25) + line.meaning;
    std::string dflt = "default " + fallback;
    // The 2 and the 1 count the " (" and ")" around the default. A row of 50 characters with a
    // default text of 47 makes exactly 100 and stays on one line; with 48 the default moves to the
    // next line, indented by 27 (2 blanks plus the column of 25) to stand under the meaning.
    if (row.size() + 2 + dflt.size() + 1 <= 100)
      text += row + " (" + dflt + ")\n";
    else
      text += row + ",\n" + std::string(27, ' ') + dflt + "\n";
  }
  return text;
}

}  // namespace

std::string UsageText(const std::string& topic) {
  // A topic that names no command leaves this null and gives the full usage, just as an empty
  // topic does. ParseCommandLine refuses such topics beforehand.
  const CommandSpec* only = topic.empty() ? nullptr : FindCommand(topic);
  std::string text = "usage:\n";
  for (const CommandSpec& command : Commands()) {
    if (only && only != &command) continue;
    // Lines up the further synopsis lines with the first word after the command: for render that
    // is 12 + 6 + 1 = 19 blanks, the column of EFFECT.
    const std::string indent(std::strlen("  quorelite ") + std::strlen(command.name) + 1, ' ');
    std::string synopsis = command.synopsis;
    for (size_t at = synopsis.find('\n'); at != std::string::npos; at = synopsis.find('\n', at + 1))
      synopsis.insert(at + 1, indent);
    text += "  quorelite " + synopsis + "\n      " + command.summary + "\n";
  }
  text += "COMMAND --help, or help COMMAND, shows the usage of one command.\n\noptions:\n";
  // The full usage includes the --set values from the start; the usage of one command includes
  // them once --set turns up among its options.
  bool takesSet = !only;
  for (const OptionSpec& option : Options()) {
    if (only && !Takes(*only, option.name)) continue;
    takesSet = takesSet || std::strcmp(option.name, "--set") == 0;
    std::string head = std::string(option.name) + (*option.value ? " " : "") + option.value;
    text += "  " + Padded(head, 22) + option.help + "\n";
  }
  if (takesSet) text += std::string("\n") + kValuesText;
  text += "\n" + SettingsText();
  text += "\nexit status: 0 done, 1 a plug-in failed, 2 bad input (and nothing is written)\n";
  return text;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // The command has to come first: an option in its place, such as --plugins, is looked up as a
  // command and refused.
  line.command = arguments.empty() ? "help" : arguments[0];
  // From here "--help render" is read just like "help render".
  if (line.command == "--help" || line.command == "-h") line.command = "help";
  const CommandSpec* command = FindCommand(line.command);
  if (!command) {
    // The commands named from their table, so that a new one is never missing here.
    std::string names;
    for (const CommandSpec& known : Commands()) {
      if (std::strcmp(known.name, "help") == 0) continue;
      names += (names.empty() ? "" : ", ") + std::string(known.name);
    }
    throw HostError("unknown command \"" + line.command + "\" (" + names + "; see quorelite help)");
  }
  if (line.command == "help") {
    // Handled apart from the option loop because the one word allowed after help is a command, not
    // an effect. "help --help" leaves the topic empty and so shows everything.
    if (arguments.size() > 2) throw HostError("help takes one COMMAND at most");
    if (arguments.size() == 2 && arguments[1] != "--help" && arguments[1] != "-h") {
      if (!FindCommand(arguments[1])) throw HostError("no command \"" + arguments[1] + "\" to help with");
      line.topic = arguments[1];
    }
    return line;
  }
  // This pass runs before any option is checked, so a help request wins over mistakes elsewhere:
  // "render --nonsense -h" shows the usage of render. It also wins where a value would stand, as
  // in "--output -h".
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--help" || arguments[i] == "-h") {
      CommandLine help;
      help.command = "help";
      help.topic = line.command;
      return help;
    }
  }

  std::vector<std::string> seen;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    // Whatever lacks the leading "--" is taken as the effect. A second one is refused, as is any
    // for a command without an effect, such as list.
    if (argument.compare(0, 2, "--") != 0) {
      if (!command->takesEffect || !line.effect.empty())
        throw HostError("unexpected argument \"" + argument + "\" for " + line.command);
      line.effect = argument;
      continue;
    }
    std::string name = argument, value;
    bool hasValue = false;
    // Splits at the first "=", so "--set=Size=25" gives the name --set and the value "Size=25".
    // "--size=" counts as having a value, an empty one, and does not consume the next argument.
    size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    const OptionSpec* option = FindOption(name);
    if (!option || !Takes(*command, name)) throw HostError("unknown option \"" + name + "\" for " + line.command);
    if (option->kind == Kind::kFlag) {
      if (hasValue) throw HostError(name + " takes no value");
      // --json is the one flag in the table, so it is set without looking at the name. Another
      // flag would need a test here.
      line.json = true;
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= arguments.size()) throw HostError(name + " needs a value");
      // The next argument is taken as it stands, even with a leading dash, so "-" can be given to
      // --output. Advancing i keeps the loop from reading it again as an option or effect.
      value = arguments[++i];
    }
    // Must come before the general --click test below: for about the value is a control's ID, for
    // panel a point.
    if (line.command == "about" && (name == "--key" || name == "--click")) {
      line.aboutEvents.push_back({name == "--key", value});
    } else if (name == "--move" || name == "--click") {
      line.pointer.push_back({name == "--click", value});
    } else if (name == "--set") {
      // The first "=" separates name and value, so the value may itself hold one. A missing "="
      // and a blank name both end in an empty parameter and share one error. "Size = 25" is stored
      // as "Size" and " 25".
      size_t split = value.find('=');
      std::string parameter = split == std::string::npos ? "" : TrimBlanks(value.substr(0, split));
      if (parameter.empty()) throw HostError("--set needs NAME=VALUE, got \"" + value + "\"");
      line.sets.emplace_back(parameter, value.substr(split + 1));
    } else if (name == "--preset") {
      line.presets.push_back(value);
    } else {
      // Names are remembered, rather than testing whether the field is filled, so that an empty
      // first value counts too: "--size= --size=10x10" is refused.
      for (const std::string& earlier : seen)
        if (earlier == name) throw HostError(name + " given twice");
      seen.push_back(name);
      line.*(option->field) = value;
    }
  }
  // Tested only after the loop because the effect may stand before, between or after the options.
  if (command->takesEffect && line.effect.empty()) throw HostError(line.command + " needs an EFFECT (see quorelite list)");
  return line;
}

}  // namespace host
