/*
 * Finds lightness and saturation from the largest and smallest channels, then hue from which
 * channel is largest, rounding in integer arithmetic.
 */
#include "ColorConvert.h"

#include <algorithm>

void RGB2HLS(int r, int g, int b, int& h, int& l, int& s) {
  int mx = std::max(std::max(r, g), b);
  int mn = std::min(std::min(r, g), b);
  l = ((mx + mn) * 240 + 255) / 510;
  if (mx == mn) {
    s = 0;
    h = 160;
    return;
  }
  // The denominators are positive for channels in 0..255; a caller's
  // out-of-range colour must not divide by zero.
  int denominator = l <= 120 ? mx + mn : 510 - mx - mn;
  int half = l <= 120 ? (mx + mn) / 2 : (510 - mx - mn) / 2;
  s = denominator != 0 ? ((mx - mn) * 240 + half) / denominator : 0;
  int spread = mx - mn;
  // Each delta runs from 0 for the largest channel to 40 for the smallest.
  int deltaR = ((mx - r) * 40 + spread / 2) / spread;
  int deltaG = ((mx - g) * 40 + spread / 2) / spread;
  int deltaB = ((mx - b) * 40 + spread / 2) / spread;
  if (r == mx)
    h = deltaB - deltaG;
  else if (g == mx)
    h = 80 + deltaR - deltaB;
  else
    h = 160 + deltaG - deltaR;
  // RGB 255, 0, 128 gives 20 - 40 = -20, which wraps to 220.
  if (h < 0) h += 240;
  if (h > 240) h -= 240;
}
