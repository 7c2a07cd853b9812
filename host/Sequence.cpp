/*
 * Turns the text of --frames, --fps and --output into what a render loop needs, and rejects bad
 * input with a HostError. Frame numbers from ParseFrames and the TimeBase from ParseFps meet in
 * TimeOfFrame, which works in whole ticks so that no rounding builds up over a long render.
 * OutputPattern takes its pattern apart once, when it is built, and FileFor then joins the pieces
 * around a frame's number.
 */
#include "Sequence.h"

#include <cctype>
#include <cstdio>
#include <numeric>

#include "HostError.h"
#include "ParamValue.h"

namespace host {
namespace {

constexpr int kMaxFrame = 999999;
// Counted over the whole option, repeated frames included.
constexpr size_t kMaxFrames = 100000;

int Frame(const std::string& text, const std::string& whole) {
  long long number;
  // Frame numbers carry no sign, so "+5" is refused along with negative ones. whole is the full
  // option text, for the message.
  if (!ParseInteger(text, number) || text[0] == '+' || text[0] == '-' || number > kMaxFrame)
    throw HostError("bad --frames \"" + whole + "\": frames are numbers from 0 to " + std::to_string(kMaxFrame));
  return static_cast<int>(number);
}

// Literal text of a pattern: "%%" becomes "%".
std::string Literal(const std::string& text) {
  // Relies on the constructor, which accepts a '%' outside the conversion only as half of a pair:
  // the first is copied, the second skipped.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%') ++i;
  }
  return out;
}

}  // namespace

std::vector<int> ParseFrames(const std::string& text) {
  std::vector<int> frames;
  if (text.empty()) throw HostError("bad --frames \"\": give frames such as 0-47 or 0-5,0");
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t dash = item.find('-');
    int first, last;
    if (dash == std::string::npos) {
      first = last = Frame(item, text);
    } else {
      first = Frame(item.substr(0, dash), text);
      last = Frame(item.substr(dash + 1), text);
      if (last < first) throw HostError("bad --frames \"" + text + "\": the range " + item + " runs backwards");
    }
    // Tested before the range is stored, so 0-999999 is refused without building a million
    // entries. "0-5,0" counts as 7 frames.
    if (frames.size() + static_cast<size_t>(last - first) + 1 > kMaxFrames)
      throw HostError("bad --frames \"" + text + "\": more than " + std::to_string(kMaxFrames) + " frames");
    for (int frame = first; frame <= last; ++frame) frames.push_back(frame);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return frames;
}

TimeBase ParseFps(const std::string& text) {
  // Read as thousandths so that the base is exact.
  size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  long long wholeValue = 0, fractionValue = 0;
  // The isdigit tests keep a sign out of either part. "25." and ".5" fail because one side of the
  // point is empty; four digits are enough for 1000.
  bool ok = !whole.empty() && whole.size() <= 4 && fraction.size() <= 3 && ParseInteger(whole, wholeValue) &&
            std::isdigit(static_cast<unsigned char>(whole[0])) &&
            (point == std::string::npos ||
             (!fraction.empty() && std::isdigit(static_cast<unsigned char>(fraction[0])) &&
              ParseInteger(fraction, fractionValue)));
  if (ok) {
    // Pads to thousandths: the "97" of 29.97 becomes 970, so the rate is 29970. Divided by the
    // common divisor 10, that is 2997 ticks per second and 100 per frame.
    for (size_t k = fraction.size(); k < 3; ++k) fractionValue *= 10;
    long long thousandths = wholeValue * 1000 + fractionValue;
    if (thousandths > 0 && thousandths <= 1000 * 1000) {
      long long divisor = std::gcd(thousandths, 1000LL);
      TimeBase base;
      base.time_scale = static_cast<A_u_long>(thousandths / divisor);
      base.time_step = static_cast<A_long>(1000 / divisor);
      return base;
    }
  }
  throw HostError("bad --fps \"" + text + "\": give frames per second above 0 and up to 1000, such as 25 or 29.97");
}

FrameTime TimeOfFrame(const TimeBase& base, int frame, int lastFrame) {
  FrameTime time;
  time.time_scale = base.time_scale;
  time.time_step = base.time_step;
  time.local_time_step = base.time_step;
  // With frames up to 999999 and at most 1000 ticks per frame, as the parsers give them, the
  // products reach 1000000 * 1000, which 32 bits hold. At 29.97, frame 10 starts at tick 1000.
  time.current_time = static_cast<A_long>(frame) * base.time_step;
  time.total_time = static_cast<A_long>(lastFrame + 1) * base.time_step;
  return time;
}

OutputPattern::OutputPattern(const std::string& pattern) {
  if (pattern.empty()) throw HostError("--output needs a file name");
  size_t conversionStart = std::string::npos, conversionEnd = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t k = i + 1;
    std::string flags;
    // A leading zero is taken as a flag, so "%04d" has flags "0" and width "4".
    while (k < pattern.size() && (pattern[k] == '-' || pattern[k] == '+' || pattern[k] == ' ' || pattern[k] == '0'))
      flags += pattern[k++];
    std::string width;
    while (k < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[k]))) width += pattern[k++];
    // The length test comes before std::stoi, which thus sees two digits at most and cannot
    // overflow.
    if (k >= pattern.size() || (pattern[k] != 'd' && pattern[k] != 'i' && pattern[k] != 'u') || flags.size() > 4 ||
        width.size() > 2 || (!width.empty() && std::stoi(width) > 32))
      throw HostError("bad output pattern \"" + pattern +
                      "\": the only % directive is one frame number such as %04d (write %% for a percent sign)");
    if (hasConversion_)
      throw HostError("bad output pattern \"" + pattern + "\": it holds more than one frame number");
    hasConversion_ = true;
    conversionStart = i;
    conversionEnd = k + 1;
    // %i and %u become %d too, which fits the int that FileFor passes. "star_%04d.png" is kept as
    // "star_", "%04d" and ".png", and frame 7 gives star_0007.png.
    format_ = "%" + flags + width + "d";
    i = k;
  }
  if (hasConversion_) {
    prefix_ = Literal(pattern.substr(0, conversionStart));
    suffix_ = Literal(pattern.substr(conversionEnd));
  } else {
    prefix_ = Literal(pattern);
  }
}

std::string OutputPattern::FileFor(int frame) const {
  if (!hasConversion_) return prefix_;
  // Room for a field of 32, the widest the constructor accepts, and for an int with its sign.
  char number[64];
  // format_ was rebuilt from checked flags and width: one int conversion.
  std::snprintf(number, sizeof number, format_.c_str(), frame);
  return prefix_ + number + suffix_;
}

}  // namespace host
