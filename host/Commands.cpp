/*
 * Carries out the commands: the text of a CommandLine is turned into checked values, the effect is
 * found and opened, and the result is written. RunQuorelite is the way in; it parses, picks the
 * command's function and turns a HostError into one message line and an exit status. Params,
 * render and panel share OpenEffect, which brings an effect to the state the options describe,
 * while list sets up each plug-in just far enough to count its parameters. Render and panel check
 * their options and output files before OpenEffect loads any plug-in code, and new checks belong
 * ahead of that call too.
 */
#include "Commands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>

#include "About.h"
#include "Bundle.h"
#include "Effect.h"
#include "FrameIo.h"
#include "FrameWriter.h"
#include "HostError.h"
#include "MaskPath.h"
#include "ParamReport.h"
#include "Panel.h"
#include "ParamValue.h"
#include "Presets.h"
#include "Sequence.h"
#include "platform/OutputFile.h"
#include "platform/PngImage.h"

namespace host {
namespace {

// The effect of a command, loaded, set up and with the command's values:
// the preset first, clicked in the panel as a user would, then each --set.
// With panel, the panel stays open for the command (and shows the values).
std::unique_ptr<Effect> OpenEffect(const CommandLine& line, const LayerSize& layer, const MaskPath* path,
                                   std::unique_ptr<Panel>* panel = nullptr) {
  std::string folder = ResolvePluginsFolder(line.plugins);
  BundleInfo bundle = FindEffect(folder, line.effect);
  PF_EntryPointFunc entry = LoadBundle(bundle);
  auto effect = std::make_unique<Effect>(bundle, entry, layer);
  effect->Open();
  // Done before the presets and --set values, so that those act on an effect that already has its
  // path, and a --set can still change the choice.
  if (path) effect->ChoosePath(effect->AddPath(*path));
  // Declared after effect, so that it is destroyed first if anything below throws or the caller
  // wants no panel.
  std::unique_ptr<Panel> shown;
  // Presets are applied through a panel, so one is needed for them even when the caller did not
  // ask for it. The controls' state is updated first, since the panel is made from the effect.
  if (!line.presets.empty() || panel) {
    effect->UpdateParamsUI();
    shown = std::make_unique<Panel>(*effect);
    ApplyPresets(*shown, bundle, line.presets);
  }
  // After the presets, so a --set overrides what a preset gave the same parameter; of two --set
  // for one name the later is applied last.
  for (const auto& set : line.sets) effect->SetValue(set.first, set.second);
  effect->UpdateParamsUI();
  if (panel) {
    // These values were set behind the panel's back, after it was made, so it is drawn again
    // before the caller gets it.
    if (!line.sets.empty()) shown->Draw();
    *panel = std::move(shown);
  }
  return effect;
}

// A CommandLine::PointerEvent with its point parsed, so that RunPanel can refuse a malformed point
// before the plug-in is loaded.
struct PanelEvent {
  bool click;
  int x, y;
};

MaskPath ReadPathOption(const std::string& file) {
  MaskPath path;
  std::string error;
  if (!ReadMaskPathFile(file, path, error)) throw HostError("bad --path: " + error);
  return path;
}

// A progress line on a terminal: frame k of n written and the frames per
// second.
class Progress {
 public:
  // Stays silent for a single frame and when standard error is not a terminal, where the carriage
  // returns would clutter a log.
  explicit Progress(size_t total) : total_(total), shown_(total > 1 && isatty(STDERR_FILENO)) {}
  // Ends the line that FrameDone keeps rewriting, so that a following message, such as an error,
  // starts on a line of its own.
  ~Progress() {
    if (shown_ && done_ > 0) std::fputc('\n', stderr);
  }
  // The rate is the average since construction, not that of the latest frame: 50 frames after 4
  // seconds show 12.5 fps. The leading "\r" overwrites the previous text in place.
  void FrameDone() {
    ++done_;
    if (!shown_) return;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    double fps = seconds > 0 ? done_ / seconds : 0;
    std::fprintf(stderr, "\rframe %zu of %zu, %.1f fps ", done_, total_, fps);
    std::fflush(stderr);
  }

 private:
  size_t total_;
  size_t done_ = 0;
  bool shown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The fallback is the input image's own depth, or 8 when there is no image. The text must match
// exactly, so "08" is refused.
int ParseDepth(const std::string& text, int fallback) {
  if (text.empty()) return fallback;
  if (text == "8") return 8;
  if (text == "16") return 16;
  throw HostError("bad --depth \"" + text + "\": give 8 or 16");
}

PF_Quality ParseQuality(const std::string& text) {
  if (text.empty() || text == "high") return PF_Quality_HI;
  if (text == "draft") return PF_Quality_LO;
  throw HostError("bad --quality \"" + text + "\": give high or draft");
}

// Every output of the command is checked before anything is rendered, so
// that an output that cannot be written leaves no earlier frame behind.
void CheckOutputsOrThrow(const std::vector<std::string>& files) {
  std::string error;
  if (!platform::CheckOutputs(files, error)) throw HostError("cannot write output: " + error);
}

int ParseCompression(const std::string& text) {
  if (text.empty()) return platform::kDefaultPngCompression;
  long long level;
  // ParseInteger comes first because level has no value until it succeeds. The range is tested on
  // the long long, before the cast to int could cut anything off.
  if (!ParseInteger(text, level) || level < 0 || level > 9)
    throw HostError("bad --compression \"" + text + "\": give a zlib level from 0 (none) to 9 (smallest)");
  return static_cast<int>(level);
}

int ParseDownsample(const std::string& text) {
  if (text.empty()) return 1;
  long long factor;
  if (!ParseInteger(text, factor) || factor < 1 || factor > 64)
    throw HostError("bad --downsample \"" + text + "\": give a whole number from 1 to 64");
  return static_cast<int>(factor);
}

}  // namespace

// Splits at the first lowercase "x": "1920x1080" gives 1920 and 1080, while "1920X1080" is
// refused. The option's name is passed in for the error message.
LayerSize ParseSize(const std::string& text, const char* option) {
  size_t x = text.find('x');
  long long width = 0, height = 0;
  // Each side is digits alone: no sign on either.
  auto side = [](const std::string& digits, long long& value) {
    // The cast matters: isdigit is undefined for a negative char, which a byte outside ASCII can
    // be.
    return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0])) && ParseInteger(digits, value);
  };
  if (x == std::string::npos || !side(text.substr(0, x), width) || !side(text.substr(x + 1), height) || width < 1 ||
      height < 1 || width > kMaxLayerSide || height > kMaxLayerSide)
    throw HostError(std::string("bad ") + option + " \"" + text + "\": give WxH, each from 1 to " +
                    std::to_string(kMaxLayerSide));
  LayerSize size;
  size.width = static_cast<int>(width);
  size.height = static_cast<int>(height);
  return size;
}

// One bad plug-in does not end the list: its error is printed, the rest are still tried, and the
// worst status is thrown at the end. A folder without any bundles only gives a note and counts as
// success.
void RunList(const CommandLine& line, std::ostream& out, std::ostream& err) {
  std::string folder = ResolvePluginsFolder(line.plugins);
  std::vector<std::string> skipped;
  std::vector<BundleInfo> bundles = FindBundles(folder, &skipped);
  for (const std::string& reason : skipped) err << "quorelite: skipped " << reason << "\n";
  if (bundles.empty()) err << "quorelite: no plug-ins in " << folder << "\n";
  int status = skipped.empty() ? kExitSuccess : kExitFailure;
  for (const BundleInfo& bundle : bundles) {
    try {
      // Stops short of Open, since the version and parameter count need only these two steps, in
      // this order.
      Effect effect(bundle, LoadBundle(bundle), LayerSize());
      effect.GlobalSetup();
      effect.ParamsSetup();
      out << bundle.name << "  " << VersionText(effect.Version()) << "  " << effect.Parameters().size()
          << " parameters\n";
    } catch (const HostError& error) {
      err << "quorelite: " << error.what() << "\n";
      // Keeps the highest status met so far, so that a later, lesser error does not hide it.
      status = std::max(status, error.status());
    }
  }
  if (status != kExitSuccess) throw HostError("some plug-ins could not be listed", status);
}

// Presets and --set values are applied before printing, so the table shows their effect. Without
// --path the pointer stays null and OpenEffect adds no path.
void RunParams(const CommandLine& line, std::ostream& out) {
  LayerSize layer = line.size.empty() ? LayerSize() : ParseSize(line.size, "--size");
  std::unique_ptr<MaskPath> path;
  if (!line.path.empty()) path = std::make_unique<MaskPath>(ReadPathOption(line.path));
  std::unique_ptr<Effect> effect = OpenEffect(line, layer, path.get());
  if (line.json)
    PrintParamJson(out, *effect);
  else
    PrintParamTable(out, *effect);
}

void RunRender(const CommandLine& line, std::ostream& out) {
  // Everything the user gave is checked before the plug-in runs, so that
  // bad input writes nothing.
  if (line.input.empty() == line.size.empty()) throw HostError("render needs either --input IMG or --size WxH");
  if (line.output.empty()) throw HostError("render needs --output OUT.png or a pattern such as out/frame_%04d.png");
  platform::PngImage image;
  LayerSize layer;
  int depth;
  if (!line.input.empty()) {
    std::string error;
    if (!platform::ReadPng(line.input, image, error)) throw HostError("bad --input: " + error);
    // Holds an image to the same limit that ParseSize sets for --size, so later code sees one
    // range of sizes whatever the source.
    if (image.width > kMaxLayerSide || image.height > kMaxLayerSide)
      throw HostError("bad --input: " + line.input + " is larger than " + std::to_string(kMaxLayerSide) +
                      " pixels a side");
    layer.width = image.width;
    layer.height = image.height;
    depth = ParseDepth(line.depth, image.bitDepth);
  } else {
    layer = ParseSize(line.size, "--size");
    depth = ParseDepth(line.depth, 8);
  }
  PF_Quality quality = ParseQuality(line.quality);
  int factor = ParseDownsample(line.downsample);
  int compression = ParseCompression(line.compression);
  // The defaults go through the same parsers as given text, so there is one route to a TimeBase
  // and a frame list.
  TimeBase base = ParseFps(line.fps.empty() ? "25" : line.fps);
  std::vector<int> frames = ParseFrames(line.frames.empty() ? "0" : line.frames);
  OutputPattern output(line.output);
  // Without a number in the name, each frame would replace the one before it.
  if (frames.size() > 1 && !output.HasFrameNumber())
    throw HostError("--output \"" + line.output + "\" names one file for " + std::to_string(frames.size()) +
                    " frames: use a pattern such as out/frame_%04d.png");
  std::unique_ptr<MaskPath> path;
  if (!line.path.empty()) path = std::make_unique<MaskPath>(ReadPathOption(line.path));
  std::vector<std::string> files;
  // Keeps files[k] the file of frames[k], which the render loop relies on.
  for (int f : frames) files.push_back(output.FileFor(f));
  CheckOutputsOrThrow(files);

  std::unique_ptr<Effect> effect = OpenEffect(line, layer, path.get());

  bool deep = depth == 16;
  World source(layer.width, layer.height, deep);
  if (!line.input.empty()) FillFromPng(image, source);
  // The pixels now live in source and the size and depth are already copied, so the decoded image
  // is dropped before the rendering starts.
  image = platform::PngImage();
  int outputWidth = DownsampledSize(layer.width, factor), outputHeight = DownsampledSize(layer.height, factor);
  std::unique_ptr<World> reduced;
  // At factor 1 no second World is made and input refers to source itself. Otherwise the effect
  // gets the reduced layer, whose size matches the output frame because both use outputWidth and
  // outputHeight.
  if (factor > 1) {
    reduced = std::make_unique<World>(outputWidth, outputHeight, deep);
    Downsample(source, *reduced, factor);
  }
  World& input = reduced ? *reduced : source;
  World frame(outputWidth, outputHeight, deep);

  // The highest frame number, not the last in the list: "0-5,0" gives 5.
  int lastFrame = 0;
  for (int f : frames) lastFrame = std::max(lastFrame, f);
  // Declared before the writer, whose callback holds a reference to it, so that it is destroyed
  // after the writer.
  Progress progress(frames.size());
  // Each frame's file is compressed and written while the next renders;
  // the plug-in renders on this thread alone, in order.
  size_t writerThreads = FrameWriter::ThreadsFor(outputWidth, outputHeight, deep, frames.size());
  FrameWriter writer(outputWidth, outputHeight, deep, compression, writerThreads,
                     [&progress] { progress.FrameDone(); });
  for (size_t k = 0; k < frames.size(); ++k) {
    // Asked before each render and not just at the end, so that trouble with an earlier file need
    // not wait for the remaining frames.
    writer.Check();
    RenderRequest request;
    request.time = TimeOfFrame(base, frames[k], lastFrame);
    request.quality = quality;
    request.downsample = factor;
    // One World serves all the frames; clearing it keeps the last picture from showing where the
    // effect leaves pixels alone.
    frame.Clear();
    effect->Render(request, input, frame);
    writer.Write(frame, files[k]);
  }
  // The last files may still be in the making when the loop ends, so the command must not return
  // as done before this.
  writer.Finish();
  (void)out;
}

void RunPanel(const CommandLine& line, std::ostream&) {
  if (line.output.empty()) throw HostError("panel needs --output PANEL.png");
  std::vector<PanelEvent> events;
  for (const CommandLine::PointerEvent& pointer : line.pointer) {
    PanelEvent event{pointer.click, 0, 0};
    ParsePanelPoint(pointer.point, pointer.click ? "--click" : "--move", event.x, event.y);
    events.push_back(event);
  }
  LayerSize layer = line.size.empty() ? LayerSize() : ParseSize(line.size, "--size");
  std::unique_ptr<MaskPath> path;
  if (!line.path.empty()) path = std::make_unique<MaskPath>(ReadPathOption(line.path));
  CheckOutputsOrThrow({line.output});
  std::unique_ptr<Panel> panel;
  std::unique_ptr<Effect> effect = OpenEffect(line, layer, path.get(), &panel);
  // Replayed in the order given, as each event may act on what the earlier ones left. The image is
  // taken once, after the last.
  for (const PanelEvent& event : events) {
    if (event.click)
      panel->Click(event.x, event.y);
    else
      panel->Move(event.x, event.y);
  }
  std::string error;
  if (!platform::WritePng(line.output, panel->Image(), error)) throw HostError("cannot write output: " + error);
  panel.reset();  // before the effect it shows
}

void RunPresets(const CommandLine& line, std::ostream& out) {
  BundleInfo bundle = FindEffect(ResolvePluginsFolder(line.plugins), line.effect);
  std::vector<PresetChoice> presets = ListPresets(bundle);
  std::vector<std::array<std::string, 4>> rows = {{"name", "browser", "file", "comment"}};
  for (const PresetChoice& preset : presets)
    rows.push_back({preset.name, preset.section, preset.entry.file, PresetComment(bundle, preset)});
  // The header row is measured as well. The comment column has no width, as nothing follows it.
  size_t widths[3] = {0, 0, 0};
  for (const auto& row : rows)
    for (size_t c = 0; c < 3; ++c) widths[c] = std::max(widths[c], row[c].size());
  for (const auto& row : rows) {
    std::string text;
    // Each cell is filled up to its column plus two blanks: in a column 7 wide, a name of 4
    // characters gets 5.
    for (size_t c = 0; c < 3; ++c) text += row[c] + std::string(widths[c] - row[c].size() + 2, ' ');
    text += row[3];
    // Cuts the blanks left at the end when a comment is empty. For a row of blanks alone npos + 1
    // wraps to 0, which gives an empty line.
    out << text.substr(0, text.find_last_not_of(' ') + 1) << "\n";
  }
}

int RunQuorelite(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  try {
    CommandLine line = ParseCommandLine(arguments);
    // ParseCommandLine lets only commands of its table through, so there is no final else. A new
    // command needs a branch here, or it would do nothing and report success.
    if (line.command == "help") {
      out << UsageText(line.topic);
    } else if (line.command == "list") {
      RunList(line, out, err);
    } else if (line.command == "params") {
      RunParams(line, out);
    } else if (line.command == "render") {
      RunRender(line, out);
    } else if (line.command == "panel") {
      RunPanel(line, out);
    } else if (line.command == "presets") {
      RunPresets(line, out);
    } else if (line.command == "about") {
      RunAbout(line, out);
    }
    out.flush();
    return kExitSuccess;
  } catch (const HostError& error) {
    // Messages can quote what the user typed, so line breaks become blanks and the error stays on
    // one line.
    std::string message = error.what();
    for (char& c : message)
      if (c == '\n' || c == '\r') c = ' ';
    err << "quorelite: " << message << "\n";
    return error.status();
  } catch (const std::bad_alloc&) {
    // Told apart from a HostError by its own exit status. Other exception types are not caught
    // here and pass to the caller.
    err << "quorelite: out of memory\n";
    return kExitOutOfMemory;
  }
}

}  // namespace host
