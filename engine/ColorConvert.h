// Integer conversions between RGB (0..255) and HLS (0..240), with the
// undefined hue 160.
#pragma once

void RGB2HLS(int r, int g, int b, int& h, int& l, int& s);

// Inline: the rainbow shading rebuilds a colour for every pixel.
inline int HueToRGB(int m1, int m2, int hue) {
  if (hue < 0)
    hue = hue % 240 + 240;
  else if (hue > 240)
    hue = (hue - 240) % 240;
  if (hue < 40) return m1 + ((m2 - m1) * hue + 20) / 40;
  if (hue < 120) return m2;
  if (hue >= 160) return m1;
  return m1 + ((m2 - m1) * (160 - hue) + 20) / 40;
}

inline void HLS2RGB(int h, int l, int s, int& r, int& g, int& b) {
  if (s == 0) {
    r = g = b = (l * 255) / 240;
    return;
  }
  int m2 = l <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
  int m1 = 2 * l - m2;
  r = (HueToRGB(m1, m2, h + 80) * 255 + 120) / 240;
  g = (HueToRGB(m1, m2, h) * 255 + 120) / 240;
  b = (HueToRGB(m1, m2, h - 80) * 255 + 120) / 240;
}
