// An 8-bit and a 16-bit light layer of the same settings, compared channel
// by channel in 8-bit units, where 8-bit c stands for 16-bit c x 32768 / 255.
//
// Every write stores its float result truncated to the frame's channel: an
// 8-bit channel lies up to 1 unit below the exact value, a 16-bit one up to
// 1 / 128.5 of a unit. A channel that is the largest of single writes (the
// lighten modes 20, 21 and 31, and the alpha of the over rule) therefore
// differs by less than kOneWrite between the depths. The modes that add up
// their writes gather up to one unit per write instead, and the over rule's
// colour depends on whether the pixel was empty, which a write of less than
// one 8-bit unit leaves it in one depth and not in the other: those are not
// held to this bound.
#pragma once

#include <algorithm>
#include <cmath>

#include "FakeHost.h"

constexpr double kOneWrite = 1 + 1 / 128.5;

struct TDepthDifference {
  double alpha = 0;   // the largest difference of an alpha channel, 8-bit units
  double colour = 0;  // the largest of a colour channel
  long lit = 0;       // pixels lit in either frame
};

inline TDepthDifference CompareDepths(const FakeWorld& eight, const FakeWorld& sixteen) {
  TDepthDifference d;
  for (int y = 0; y < eight.def.height; ++y)
    for (int x = 0; x < eight.def.width; ++x) {
      bool lit = false;
      for (int c = 0; c < 4; ++c) {
        const int a = eight.Channel(x, y, c), b = sixteen.Channel(x, y, c);
        lit = lit || a != 0 || b != 0;
        double& largest = c == 0 ? d.alpha : d.colour;
        largest = std::max(largest, std::fabs(b * 255.0 / 32768 - a));
      }
      d.lit += lit;
    }
  return d;
}
