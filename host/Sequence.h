// What a render command renders: the frames, their times, the files.
#pragma once

#include <string>
#include <vector>

#include "platform/EffectInterface.h"

namespace host {

// "0-47", "0-5,0", "7": ranges and single frames, in the order given.
// Throws HostError for anything else, for a range that runs backwards and
// for more frames than a render takes.
std::vector<int> ParseFrames(const std::string& text);

// Frames per second as a time base: ticks per second and ticks per frame,
// e.g. 25 -> 25/1, 29.97 -> 2997/100. Throws HostError outside (0, 1000] or
// with more than three decimals.
struct TimeBase {
  A_u_long time_scale = 25;
  A_long time_step = 1;
};
TimeBase ParseFps(const std::string& text);

// The host's time fields for one frame of a render whose last frame is
// lastFrame: current_time = frame * time_step, total_time the duration up to
// the end of lastFrame, the layer's step equal to the composition's.
struct FrameTime {
  A_long current_time = 0;
  A_long time_step = 1;
  A_long local_time_step = 1;
  A_long total_time = 1;
  A_u_long time_scale = 25;
};
FrameTime TimeOfFrame(const TimeBase& base, int frame, int lastFrame);

// An output name: a file, or a printf-style pattern with exactly one integer
// conversion (%d, %i or %u with flags "-+ 0" and a width up to 32, e.g.
// star_%04d.png); "%%" is a percent sign. Throws HostError for any other %
// directive, for two conversions, and for several frames without one.
class OutputPattern {
 public:
  explicit OutputPattern(const std::string& pattern);
  bool HasFrameNumber() const { return hasConversion_; }
  std::string FileFor(int frame) const;

 private:
  std::string prefix_, suffix_, format_;
  bool hasConversion_ = false;
};

}  // namespace host
