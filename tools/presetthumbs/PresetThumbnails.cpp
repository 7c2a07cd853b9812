// Renders the thumbnail of every preset of a plug-in's library: the host
// applies the preset by clicking it in the panel, renders the frames over a
// sample image, and the last frame, composited over the sample and reduced
// to the browser's picture size, is written as a 24-bit BMP where the
// preset list names it.
//
// Usage: presetthumbs --plugins DIR --effect NAME --input SAMPLE.png
//                     --size WxH [--frames A-B] --work DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "Bundle.h"
#include "Commands.h"
#include "HostError.h"
#include "Presets.h"
#include "platform/PngImage.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string plugins, effect, input, size, frames = "0", work;
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string* target = arg == "--plugins"  ? &options.plugins
                          : arg == "--effect" ? &options.effect
                          : arg == "--input"  ? &options.input
                          : arg == "--size"   ? &options.size
                          : arg == "--frames" ? &options.frames
                          : arg == "--work"   ? &options.work
                                              : nullptr;
    if (!target || i + 1 >= argc) {
      error = target ? arg + " needs a value" : "unknown argument " + arg;
      return false;
    }
    *target = argv[++i];
  }
  if (options.plugins.empty() || options.effect.empty() || options.input.empty() || options.size.empty() ||
      options.work.empty()) {
    error = "--plugins, --effect, --input, --size and --work are required";
    return false;
  }
  return true;
}

// A thumbnail name stays inside the preset folder.
bool InsideFolder(const std::string& name) {
  return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

double Sample(const platform::PngImage& image, int x, int y, int c) {
  double maximum = image.bitDepth == 16 ? 65535.0 : 255.0;
  return image.samples[(static_cast<size_t>(y) * image.width + x) * 4 + c] / maximum;
}

// The frame over the sample image (straight alpha), averaged down to
// width x height: each picture pixel is the mean of the frame pixels whose
// centres fall into it.
std::vector<uint8_t> Reduce(const platform::PngImage& frame, const platform::PngImage& sample, int width, int height) {
  std::vector<double> sum(static_cast<size_t>(width) * height * 3, 0.0);
  std::vector<int> count(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < frame.height; ++y) {
    int ty = std::min(height - 1, y * height / frame.height);
    for (int x = 0; x < frame.width; ++x) {
      int tx = std::min(width - 1, x * width / frame.width);
      double alpha = Sample(frame, x, y, 3);
      size_t at = static_cast<size_t>(ty) * width + tx;
      for (int c = 0; c < 3; ++c) {
        double under = x < sample.width && y < sample.height ? Sample(sample, x, y, c) : 0.0;
        sum[at * 3 + c] += Sample(frame, x, y, c) * alpha + under * (1.0 - alpha);
      }
      ++count[at];
    }
  }
  std::vector<uint8_t> rgb(sum.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    double v = count[i / 3] ? sum[i] / count[i / 3] : 0.0;
    rgb[i] = static_cast<uint8_t>(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
  }
  return rgb;
}

int Run(const Options& options) {
  host::LayerSize picture = host::ParseSize(options.size, "--size");
  platform::PngImage sample;
  std::string error;
  if (!platform::ReadPng(options.input, sample, error)) throw host::HostError("bad --input: " + error);
  host::BundleInfo bundle = host::FindEffect(host::ResolvePluginsFolder(options.plugins), options.effect);
  std::vector<host::PresetChoice> presets = host::ListPresets(bundle);
  const std::string folder = host::PresetFolder(bundle);
  fs::create_directories(options.work);
  int failures = 0;
  for (const host::PresetChoice& preset : presets) {
    if (!InsideFolder(preset.entry.thumbnail)) {
      std::fprintf(stderr, "presetthumbs: %s: thumbnail \"%s\" is not a file of %s\n", preset.name.c_str(),
                   preset.entry.thumbnail.c_str(), folder.c_str());
      ++failures;
      continue;
    }
    const std::string pattern = (fs::path(options.work) / (preset.name + "_%04d.png")).string();
    std::ostringstream out, err;
    int status = host::RunQuorelite({"render", options.effect, "--plugins", options.plugins, "--preset",
                                     preset.entry.file, "--input", options.input, "--frames", options.frames,
                                     "--output", pattern},
                                    out, err);
    if (status != 0) {
      std::fprintf(stderr, "presetthumbs: %s: %s", preset.name.c_str(), err.str().c_str());
      ++failures;
      continue;
    }
    // The frame rendered last is the one written last: the highest number.
    std::vector<fs::path> frames;
    for (const auto& file : fs::directory_iterator(options.work))
      if (file.path().filename().string().rfind(preset.name + "_", 0) == 0) frames.push_back(file.path());
    std::sort(frames.begin(), frames.end());
    platform::PngImage frame;
    if (frames.empty() || !platform::ReadPng(frames.back().string(), frame, error)) {
      std::fprintf(stderr, "presetthumbs: %s: no frame to read\n", preset.name.c_str());
      ++failures;
      continue;
    }
    for (const fs::path& file : frames) fs::remove(file);
    std::vector<uint8_t> rgb = Reduce(frame, sample, picture.width, picture.height);
    fs::path target = fs::path(folder) / preset.entry.thumbnail;
    fs::create_directories(target.parent_path());
    if (!resourcegen::WriteFileBytes(target.string(), resourcegen::EncodeBmp24(picture.width, picture.height, rgb),
                                     error)) {
      std::fprintf(stderr, "presetthumbs: %s\n", error.c_str());
      ++failures;
    }
  }
  std::printf("presetthumbs: %zu thumbnails of %s, %d failed\n", presets.size(), bundle.name.c_str(), failures);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "presetthumbs: %s\n", error.c_str());
    return 2;
  }
  try {
    return Run(options);
  } catch (const host::HostError& failure) {
    std::fprintf(stderr, "presetthumbs: %s\n", failure.what());
    return failure.status();
  }
}
