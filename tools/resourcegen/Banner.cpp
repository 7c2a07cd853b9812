#include "Banner.h"

#include <algorithm>
#include <cmath>

#include "Paint.h"
#include "Shapes.h"

namespace resourcegen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgb kWhite = {1.0f, 1.0f, 1.0f};
const Rgb kBlack = {0.0f, 0.0f, 0.0f};
// The panel's own grey, around the banner's rounded corners.
const Rgb kPanelGrey = Rgb8(0xDF, 0xDF, 0xDF);

float Degrees(float d) { return d * kPi / 180.0f; }

// The face -----------------------------------------------------------------

Image Background(const PluginFace& face, uint32_t seed) {
  Image image(kBannerWidth, kBannerHeight);
  for (int y = 0; y < kBannerHeight; ++y)
    for (int x = 0; x < kBannerWidth; ++x) {
      float fy = (y + 0.5f) / kBannerHeight, fx = (x + 0.5f) / kBannerWidth;
      Rgb base = Mix(Rgb8(19, 22, 35), Rgb8(6, 7, 12), fy);
      // A faint nebula of the plug-in's colour behind the light.
      float cloud = 0.6f * ValueNoise(x / 30.0f, y / 22.0f, seed) + 0.4f * ValueNoise(x / 12.0f, y / 10.0f, seed + 1);
      base += face.accent * (0.07f * cloud * SmoothStep(0.2f, 1.0f, fx));
      float vx = fx - 0.55f, vy = fy - 0.45f;
      float vignette = 1.0f - 0.55f * (vx * vx + 1.4f * vy * vy);
      image.at(x, y) = base * vignette;
    }
  return image;
}

// Light is kept low where the buttons and the maker's mark sit, so that they
// stay easy to read, and left to shine on the rest of the banner.
float Calm(int x, int y) {
  float buttons = (1.0f - SmoothStep(78.0f, 118.0f, x + 0.5f)) * SmoothStep(44.0f, 66.0f, y + 0.5f);
  float mark = (1.0f - SmoothStep(40.0f, 72.0f, x + 0.5f)) * (1.0f - SmoothStep(46.0f, 64.0f, y + 0.5f));
  float tagline = SmoothStep(140.0f, 160.0f, x + 0.5f) * SmoothStep(80.0f, 86.0f, y + 0.5f);
  float makerLine = SmoothStep(54.0f, 62.0f, x + 0.5f) * (1.0f - SmoothStep(196.0f, 206.0f, x + 0.5f)) *
                    SmoothStep(36.0f, 39.0f, y + 0.5f) * (1.0f - SmoothStep(47.0f, 50.0f, y + 0.5f));
  return 1.0f - 0.8f * std::max(buttons, mark) - 0.7f * std::max(tagline, makerLine);
}

// Meteorine: a stream of star particles thrown from an emitter at the top
// right, widening as it falls and cooling from white-gold to ember.
void PaintParticles(Image& light, Rgb accent) {
  // The stream follows a quadratic curve from the emitter.
  const float ex = 211.0f, ey = 12.0f, kx = 150.0f, ky = 16.0f, fx = 112.0f, fy = 96.0f;
  auto curve = [&](float t, float& x, float& y, float& tx, float& ty) {
    float u = 1.0f - t;
    x = u * u * ex + 2.0f * u * t * kx + t * t * fx;
    y = u * u * ey + 2.0f * u * t * ky + t * t * fy;
    tx = 2.0f * u * (kx - ex) + 2.0f * t * (fx - kx);
    ty = 2.0f * u * (ky - ey) + 2.0f * t * (fy - ky);
    float n = std::sqrt(tx * tx + ty * ty);
    tx /= n;
    ty /= n;
  };
  const Rgb ember = Rgb8(255, 96, 48);
  const Rgb spark = Rgb8(255, 248, 226);
  for (uint32_t k = 0; k < 240; ++k) {
    float t = std::pow(Random01(k, 1, 0x3E7Eu), 0.65f);
    float x, y, tx, ty;
    curve(t, x, y, tx, ty);
    // Spread across the stream, wider downstream, denser near its middle.
    float across = (Random01(k, 2, 0x3E7Eu) + Random01(k, 3, 0x3E7Eu) - 1.0f) * (4.0f + 46.0f * t);
    float along = (Random01(k, 4, 0x3E7Eu) - 0.5f) * 8.0f;
    x += -ty * across + tx * along;
    y += tx * across + ty * along;
    if (x < -4.0f || x > kBannerWidth + 4.0f || y < -4.0f || y > kBannerHeight + 4.0f) continue;
    float size = 0.45f + 1.55f * std::pow(Random01(k, 5, 0x3E7Eu), 3.0f);
    float strength = (0.35f + 0.65f * Random01(k, 6, 0x3E7Eu)) * (1.0f - 0.6f * t);
    Rgb colour = Mix(Mix(spark, accent, Clamp01(t * 1.8f)), ember, Clamp01((t - 0.45f) * 1.6f));
    float trail = 2.0f + 6.0f * size;
    AddStreak(light, x - tx * trail, y - ty * trail, x, y, 0.45f * size + 0.25f, colour, 0.35f * strength);
    AddGlow(light, x, y, 0.55f + 0.5f * size, colour, strength);
    if (size > 1.2f)
      AddSparkle(light, x, y, 3.0f + 6.0f * size, Degrees(10.0f * Random01(k, 7, 0x3E7Eu)), 4, colour,
                 0.5f * strength);
  }
  // The haze of the stream: its light, widening and fading as it falls.
  for (int step = 0; step <= 40; ++step) {
    float t = step / 40.0f, x, y, tx, ty;
    curve(t, x, y, tx, ty);
    AddGlow(light, x, y, 3.0f + 14.0f * t, Mix(accent, ember, t), 0.035f * (1.0f - 0.7f * t));
  }
  // A faint field of distant stars behind the stream.
  for (uint32_t k = 0; k < 50; ++k) {
    float x = 90.0f + 135.0f * Random01(k, 8, 0x3E7Eu), y = 100.0f * Random01(k, 9, 0x3E7Eu);
    AddGlow(light, x, y, 0.45f, Mix(accent, kWhite, 0.7f), 0.12f + 0.2f * Random01(k, 10, 0x3E7Eu));
  }
  // The emitter itself.
  Rgb hot = Mix(accent, kWhite, 0.65f);
  AddGlow(light, ex, ey, 3.5f, hot, 1.7f);
  AddGlow(light, ex, ey, 13.0f, accent, 0.3f);
  AddSparkle(light, ex, ey, 26.0f, Degrees(12.0f), 4, hot, 0.9f);
}

// Sheenlace: a sheen running diagonally over the face, strewn with
// four-pointed highlights.
void PaintHighlights(Image& light, Rgb accent) {
  const Rgb rose = Rgb8(255, 190, 228);
  // The sheen: a soft band with a brighter thread in it.
  const float nx = 0.894f, ny = 0.447f;  // normal of the band
  for (int y = 0; y < kBannerHeight; ++y)
    for (int x = 0; x < kBannerWidth; ++x) {
      float d = (x + 0.5f - 158.0f) * nx + (y + 0.5f - 50.0f) * ny;
      float band = 0.20f * std::exp(-d * d / (18.0f * 18.0f)) + 0.08f * std::exp(-d * d / 9.0f);
      light.at(x, y) += Mix(accent, kWhite, 0.4f) * band;
    }
  // A few large highlights along the sheen carry the picture.
  const float heroes[][3] = {{197.0f, 18.0f, 24.0f}, {171.0f, 59.0f, 17.0f}, {143.0f, 82.0f, 10.0f},
                             {214.0f, 66.0f, 8.0f}};
  for (const auto& h : heroes) {
    Rgb colour = Mix(accent, kWhite, 0.7f);
    AddGlow(light, h[0], h[1], 0.6f + h[2] / 12.0f, colour, 1.2f);
    AddSparkle(light, h[0], h[1], h[2], 0.0f, 4, colour, 1.0f);
    AddGlow(light, h[0], h[1], h[2] / 3.0f, accent, 0.12f);
  }
  // Smaller ones gather about the sheen, a few stray from it; the lettering
  // at the bottom right is left clear.
  for (uint32_t k = 0; k < 40; ++k) {
    float along = Random01(k, 1, 0x5EE1u) * 150.0f - 75.0f;
    float spread = (Random01(k, 2, 0x5EE1u) - 0.5f) * (k % 3 == 0 ? 90.0f : 34.0f);
    float x = 158.0f - ny * along + nx * spread, y = 50.0f + nx * along + ny * spread;
    if (x < 4.0f || x > kBannerWidth - 4.0f || y < 3.0f || y > kBannerHeight - 3.0f) continue;
    if (x > 160.0f && y > 78.0f) continue;
    float size = std::pow(Random01(k, 3, 0x5EE1u), 2.0f);
    Rgb colour = k % 3 == 1 ? rose : Mix(accent, kWhite, 0.5f);
    float strength = 0.35f + 0.45f * Random01(k, 4, 0x5EE1u);
    float angle = k % 5 == 0 ? Degrees(45.0f) : 0.0f;
    AddSparkle(light, x, y, 2.5f + 9.0f * size, angle, 4, colour, strength);
    AddGlow(light, x, y, 0.5f + 0.9f * size, colour, strength);
  }
  // Dust of tiny glints.
  for (uint32_t k = 0; k < 60; ++k) {
    float x = 60.0f + Random01(k, 6, 0x5EE1u) * 165.0f, y = Random01(k, 7, 0x5EE1u) * kBannerHeight;
    AddGlow(light, x, y, 0.5f, Mix(accent, kWhite, 0.6f), 0.25f + 0.4f * Random01(k, 8, 0x5EE1u));
  }
}

// Beamcaster: rays fanning out from a source just beyond the right edge.
void PaintRays(Image& light, Rgb accent) {
  const float sx = 232.0f, sy = 20.0f;
  struct Beam {
    float angle, width, weight;
  };
  std::vector<Beam> beams;
  for (uint32_t k = 0; k < 44; ++k)
    beams.push_back({Degrees(128.0f + 92.0f * Random01(k, 1, 0xBEA3u)),
                     Degrees(0.25f + 1.9f * std::pow(Random01(k, 2, 0xBEA3u), 1.5f)),
                     0.08f + 0.42f * std::pow(Random01(k, 3, 0xBEA3u), 1.4f)});
  for (int y = 0; y < kBannerHeight; ++y)
    for (int x = 0; x < kBannerWidth; ++x) {
      float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
      float r = std::sqrt(dx * dx + dy * dy);
      float phi = std::atan2(dy, dx);
      if (phi < 0.0f) phi += 2.0f * kPi;
      float sum = 0.0f;
      for (const Beam& b : beams) {
        float off = (phi - b.angle) / b.width;
        sum += b.weight * std::exp(-off * off);
      }
      float reach = 1.0f / (1.0f + r / 70.0f);
      Rgb colour = Mix(accent, kWhite, std::exp(-r / 45.0f));
      light.at(x, y) += colour * (sum * reach * 0.95f);
    }
  // Motes caught in the beams.
  for (uint32_t k = 0; k < 46; ++k) {
    float r = 25.0f + 210.0f * Random01(k, 4, 0xBEA3u);
    float a = Degrees(130.0f + 88.0f * Random01(k, 5, 0xBEA3u));
    AddGlow(light, sx + r * std::cos(a), sy + r * std::sin(a), 0.55f, Mix(accent, kWhite, 0.5f),
            0.15f + 0.35f * Random01(k, 6, 0xBEA3u));
  }
  Rgb hot = Mix(accent, kWhite, 0.7f);
  AddGlow(light, sx - 6.0f, sy, 7.0f, hot, 1.4f);
  AddGlow(light, sx - 6.0f, sy, 22.0f, accent, 0.3f);
}

// Glintora: one glint with long horizontal and shorter vertical spikes, a
// rainbow ring and a few small glints about it.
void PaintGlint(Image& light, Rgb accent) {
  const float cx = 176.0f, cy = 60.0f;
  Rgb hot = Mix(accent, kWhite, 0.6f);
  AddGlow(light, cx, cy, 5.0f, hot, 1.7f);
  AddGlow(light, cx, cy, 16.0f, accent, 0.32f);
  AddSparkle(light, cx, cy, 100.0f, 0.0f, 2, hot, 1.1f);
  AddSparkle(light, cx, cy, 52.0f, kPi / 2, 2, hot, 0.9f);
  AddSparkle(light, cx, cy, 24.0f, kPi / 4, 4, accent, 0.55f);
  AddRing(light, cx, cy, 21.0f, 1.5f, kWhite, 0.32f, true);
  AddRing(light, cx, cy, 33.0f, 3.5f, accent, 0.07f, false);
  const float small[][3] = {{128.0f, 28.0f, 9.0f}, {204.0f, 74.0f, 7.0f}, {122.0f, 84.0f, 5.0f},
                            {214.0f, 30.0f, 5.0f}, {150.0f, 92.0f, 4.0f}};
  for (const auto& s : small) {
    AddGlow(light, s[0], s[1], 0.6f + s[2] / 12.0f, accent, 0.7f);
    AddSparkle(light, s[0], s[1], 1.6f * s[2], 0.0f, 4, hot, 0.9f);
  }
}

// A lens ghost as light: an even, faint body with a brighter rim and soft
// edges whose outer fringe shifts in hue, as light through glass does.
void AddGhost(Image& light, float cx, float cy, float radius, bool aperture, Rgb colour, float strength) {
  const float soft = 0.8f + radius * 0.05f;
  for (int y = static_cast<int>(cy - radius - 4.0f); y <= static_cast<int>(cy + radius + 4.0f); ++y)
    for (int x = static_cast<int>(cx - radius - 4.0f); x <= static_cast<int>(cx + radius + 4.0f); ++x) {
      if (!light.Contains(x, y)) continue;
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = aperture ? ApertureDistance(dx, dy, radius, radius * 0.14f) : std::sqrt(dx * dx + dy * dy) - radius;
      if (d > 3.0f * soft) continue;
      float body = 1.0f - SmoothStep(-soft, soft, d);
      float rim = std::exp(-std::pow((d + 1.2f) / 1.3f, 2.0f));
      float fringe = std::exp(-std::pow((d - 0.6f) / 1.0f, 2.0f));
      Rgb c = colour * (0.7f * body + 0.35f * rim) + Spectrum(0.15f) * colour * (0.2f * fringe);
      light.at(x, y) += c * strength;
    }
}

// Lensaura: a light at the top right with its halo, streak and ring, and a
// row of ghosts along the axis through the middle of the banner.
void PaintFlare(Image& light, Rgb accent) {
  const float sx = 204.0f, sy = 22.0f, cx = 130.0f, cy = 70.0f;
  const Rgb blue = Rgb8(110, 160, 255), green = Rgb8(140, 255, 170), warm = Rgb8(255, 200, 120);
  Rgb hot = Mix(accent, kWhite, 0.6f);
  // The anamorphic streak through the light.
  for (int y = 0; y < kBannerHeight; ++y)
    for (int x = 0; x < kBannerWidth; ++x) {
      float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
      float v = std::exp(-dy * dy / 1.4f) * std::exp(-std::fabs(dx) / 60.0f);
      light.at(x, y) += Mix(blue, kWhite, 0.35f) * (0.7f * v);
    }
  AddGlow(light, sx, sy, 5.5f, hot, 1.8f);
  AddGlow(light, sx, sy, 18.0f, accent, 0.35f);
  AddSparkle(light, sx, sy, 30.0f, Degrees(15.0f), 6, hot, 0.55f);
  AddRing(light, sx, sy, 19.0f, 1.5f, kWhite, 0.18f, true);

  struct Ghost {
    float along, diameter;
    bool aperture;
    Rgb colour;
    float strength;
  };
  const Ghost ghosts[] = {{0.36f, 8.0f, false, warm, 0.42f},    {0.60f, 15.0f, true, green, 0.30f},
                          {0.80f, 5.0f, false, blue, 0.55f},    {1.00f, 24.0f, true, blue, 0.26f},
                          {1.22f, 10.0f, false, accent, 0.38f}, {1.40f, 13.0f, true, warm, 0.3f}};
  for (const Ghost& g : ghosts) {
    float x = sx + (cx - sx) * g.along, y = sy + (cy - sy) * g.along;
    AddGhost(light, x, y, g.diameter / 2.0f, g.aperture, g.colour, g.strength);
    AddGlow(light, x, y, g.diameter * 0.3f, g.colour, g.strength * 0.12f);
  }
}

void PaintLight(Image& light, const PluginFace& face) {
  switch (face.look) {
    case Look::Glow: PaintParticles(light, face.accent); break;
    case Look::Highlights: PaintHighlights(light, face.accent); break;
    case Look::Rays: PaintRays(light, face.accent); break;
    case Look::Glint: PaintGlint(light, face.accent); break;
    case Look::Flare: PaintFlare(light, face.accent); break;
  }
}

// Title, maker line and tagline, each with a dark shadow that keeps it
// legible over the light.
void PaintLettering(Image& image, const PluginFace& face, const Fonts& fonts) {
  constexpr int kTextLeft = 61;
  constexpr int kTextRight = 219;
  float size = 25.0f;
  while (size > 12.0f && fonts.bold.Measure(face.name, size, 0.3f) > kTextRight - kTextLeft) size -= 0.5f;
  TextLine title = fonts.bold.Render(face.name, size, 0.3f);
  const int titleBaseline = 34;
  DrawTextHalo(image, title, kTextLeft, titleBaseline + 1, 1.8f, kBlack, 0.9f);
  DrawTextHalo(image, title, kTextLeft, titleBaseline, 4.0f, face.accent, 0.35f, true);
  DrawText(image, title, kTextLeft, titleBaseline, kWhite, Mix(face.accent, kWhite, 0.55f));

  TextLine maker = fonts.bold.Render("GLIMMERFORGE QUORELITE", 7.0f, 1.15f);
  const int makerBaseline = 46;
  DrawTextHalo(image, maker, kTextLeft + 1, makerBaseline, 1.2f, kBlack, 0.95f);
  Rgb makerColour = Mix(face.accent, kWhite, 0.35f);
  DrawText(image, maker, kTextLeft + 1, makerBaseline, makerColour, makerColour, 0.95f);

  TextLine tag = fonts.regular.Render(face.tagline, 7.0f, 0.9f);
  const int tagX = kTextRight - tag.advance, tagBaseline = 92;
  DrawTextHalo(image, tag, tagX, tagBaseline, 1.2f, kBlack, 0.8f);
  DrawText(image, tag, tagX, tagBaseline, Rgb8(178, 184, 200), Rgb8(150, 156, 172), 0.9f);
}

// The rim of the face, with the panel's grey outside its rounded corners.
void PaintFrame(Image& image) {
  const float w = kBannerWidth, h = kBannerHeight, radius = 5.0f;
  for (int y = 0; y < kBannerHeight; ++y)
    for (int x = 0; x < kBannerWidth; ++x) {
      float d = RoundedRectDistance(x + 0.5f, y + 0.5f, 0.0f, 0.0f, w, h, radius);
      image.Blend(x, y, kPanelGrey, Clamp01(0.5f + d));
    }
  StrokeRoundedRect(image, 0.0f, 0.0f, w, h, radius, 1.0f, Rgb8(84, 92, 114), Rgb8(30, 33, 44));
  StrokeRoundedRect(image, 1.0f, 1.0f, w - 1.0f, h - 1.0f, radius - 1.0f, 1.0f, Rgb8(255, 255, 255),
                    Rgb8(255, 255, 255), 0.05f);
}

// Buttons --------------------------------------------------------------------

enum class Icon { Info, Question };

// Soft light around a rounded rectangle, added outside it.
void AddRectGlow(Image& image, float left, float top, float right, float bottom, float radius, float spread,
                 Rgb colour, float strength) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      float d = RoundedRectDistance(x + 0.5f, y + 0.5f, left, top, right, bottom, radius);
      if (d > 0.0f) image.at(x, y) += colour * (strength * std::exp(-d / spread));
    }
}

void DrawCentred(Image& image, const TextLine& text, float centreX, int baseline, Rgb colour, float opacity) {
  int x = static_cast<int>(std::lround(centreX - text.advance / 2.0f));
  DrawText(image, text, x, baseline, colour, colour, opacity);
}

// A push button of the face: an icon in a ring above its label. Idle, it is
// a dark glassy plate; lit, it takes the plug-in's colour and glows.
struct Plate {
  float left, top, right, bottom;  // in banner coordinates
};

// About and Help sit side by side on one line, with the same size.
constexpr Plate kAboutPlate = {4.5f, 63.5f, 43.5f, 95.5f};
constexpr Plate kHelpPlate = {49.5f, 63.5f, 88.5f, 95.5f};
constexpr Plate kLinkPlate = {4.5f, 4.5f, 52.5f, 56.5f};

Image MakeButton(const Image& under, const Spot& spot, const Plate& plate, bool lit, Icon icon,
                 const std::string& label, const PluginFace& face, const Fonts& fonts) {
  Image image = under;
  const float left = plate.left - spot.x, top = plate.top - spot.y;
  const float right = plate.right - spot.x, bottom = plate.bottom - spot.y, radius = 6.0f;
  const Rgb accent = face.accent;
  const float cx = (left + right) / 2.0f, iconY = top + 10.5f, iconRadius = 7.0f;

  if (lit) {
    AddRectGlow(image, left, top, right, bottom, radius, 1.6f, accent, 0.55f);
    FillRoundedRect(image, left, top, right, bottom, radius, Mix(Rgb8(40, 44, 60), accent, 0.45f),
                    Mix(Rgb8(16, 18, 26), accent, 0.18f), 0.96f);
    // Glassy shine over the upper half.
    FillRoundedRect(image, left + 1.0f, top + 1.0f, right - 1.0f, top + (bottom - top) * 0.48f, radius - 1.0f,
                    kWhite, kWhite, 0.10f);
    StrokeRoundedRect(image, left, top, right, bottom, radius, 1.2f, Mix(accent, kWhite, 0.6f), accent, 1.0f);
  } else {
    FillRoundedRect(image, left, top, right, bottom, radius, Rgb8(44, 49, 64), Rgb8(18, 20, 28), 0.93f);
    FillRoundedRect(image, left + 1.0f, top + 1.0f, right - 1.0f, top + (bottom - top) * 0.48f, radius - 1.0f,
                    kWhite, kWhite, 0.04f);
    StrokeRoundedRect(image, left, top, right, bottom, radius, 1.0f, Rgb8(104, 112, 134), Rgb8(38, 42, 56), 1.0f);
  }

  const Rgb ink = lit ? kWhite : Rgb8(172, 178, 196);
  if (lit) {
    Image light(image.width(), image.height());
    AddGlow(light, cx, iconY, iconRadius * 0.9f, accent, 0.45f);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.at(x, y) += light.at(x, y);
  }
  StrokeCircle(image, cx, iconY, iconRadius, 1.3f, ink, lit ? 1.0f : 0.9f);
  TextLine glyph = fonts.bold.Render(icon == Icon::Info ? "i" : "?", 10.0f);
  DrawCentred(image, glyph, cx, static_cast<int>(std::lround(iconY + glyph.capHeight / 2.0f)), ink, 1.0f);

  TextLine text = (lit ? fonts.bold : fonts.regular).Render(label, 8.5f, lit ? 0.1f : 0.3f);
  const int baseline = static_cast<int>(std::lround(bottom - 4.5f));
  if (lit) DrawTextHalo(image, text, static_cast<int>(std::lround(cx - text.advance / 2.0f)), baseline, 2.0f,
                        accent, 0.6f, true);
  DrawCentred(image, text, cx, baseline, ink, 1.0f);
  SettleLight(image);
  return image;
}

// Inside test of the four-pointed spark of the maker's mark: an astroid,
// whose concave sides meet in four sharp points.
bool InSpark(float x, float y, float radius) {
  float ax = std::fabs(x) / radius, ay = std::fabs(y) / radius;
  return std::cbrt(ax * ax) + std::cbrt(ay * ay) < 1.0f;
}

// The maker's mark, which links to the maker's home page: a spark in a
// ring over the maker's name. Idle it is quiet silver on a faint plate; lit
// the spark burns in the plug-in's colour and the plate lights up.
Image MakeMark(const Image& under, bool lit, const PluginFace& face, const Fonts& fonts) {
  Image image = under;
  const Spot& spot = kLinkSpot;
  const float left = kLinkPlate.left - spot.x, top = kLinkPlate.top - spot.y;
  const float right = kLinkPlate.right - spot.x, bottom = kLinkPlate.bottom - spot.y, radius = 6.0f;
  const Rgb accent = face.accent;
  const float cx = (left + right) / 2.0f, cy = 20.5f, ring = 14.0f;

  if (lit) {
    AddRectGlow(image, left, top, right, bottom, radius, 1.6f, accent, 0.45f);
    FillRoundedRect(image, left, top, right, bottom, radius, Mix(Rgb8(30, 34, 48), accent, 0.30f),
                    Mix(Rgb8(12, 14, 20), accent, 0.12f), 0.90f);
    StrokeRoundedRect(image, left, top, right, bottom, radius, 1.2f, Mix(accent, kWhite, 0.5f), accent, 0.9f);
  } else {
    FillRoundedRect(image, left, top, right, bottom, radius, Rgb8(34, 38, 52), Rgb8(12, 14, 20), 0.55f);
    StrokeRoundedRect(image, left, top, right, bottom, radius, 1.0f, Rgb8(84, 92, 112), Rgb8(36, 40, 52), 0.7f);
  }

  const Rgb silver = Rgb8(176, 182, 198);
  const Rgb ink = lit ? kWhite : silver;
  if (lit) {
    Image light(image.width(), image.height());
    AddGlow(light, cx, cy, 6.0f, accent, 0.7f);
    AddSparkle(light, cx, cy, 19.0f, Degrees(45.0f), 4, Mix(accent, kWhite, 0.4f), 0.35f);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.at(x, y) += light.at(x, y);
  }
  StrokeCircle(image, cx, cy, ring, 1.2f, lit ? Mix(accent, kWhite, 0.45f) : silver, lit ? 1.0f : 0.75f);
  // The spark, supersampled for smooth points.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      int inside = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          if (InSpark(x + (i + 0.5f) / 4.0f - cx, y + (j + 0.5f) / 4.0f - cy, ring - 3.0f)) ++inside;
      if (inside == 0) continue;
      float t = Clamp01((y + 0.5f - (cy - ring)) / (2.0f * ring));
      Rgb fill = lit ? Mix(kWhite, Mix(accent, kWhite, 0.3f), t) : Mix(Rgb8(214, 218, 228), Rgb8(120, 126, 142), t);
      image.Blend(x, y, fill, inside / 16.0f);
    }

  TextLine upper = fonts.bold.Render("GLIMMER", 7.0f, 0.9f);
  TextLine lower = fonts.bold.Render("FORGE", 7.0f, 0.9f);
  DrawCentred(image, upper, cx + 0.45f, 44, ink, lit ? 1.0f : 0.9f);
  DrawCentred(image, lower, cx + 0.45f, 52, lit ? Mix(accent, kWhite, 0.5f) : silver, lit ? 1.0f : 0.9f);
  SettleLight(image);
  return image;
}

}  // namespace

const std::vector<PluginFace>& PluginFaces() {
  static const std::vector<PluginFace> faces = {
      {"Meteorine", "banners_pelluvia.bmp", "STAR PARTICLES", Rgb8(255, 184, 72), Look::Glow, false},
      {"Sheenlace", "banners_highlight.bmp", "HIGHLIGHTS", Rgb8(150, 212, 255), Look::Highlights, false},
      {"Beamcaster", "banners_rays.bmp", "LIGHT RAYS", Rgb8(72, 236, 196), Look::Rays, false},
      {"Glintora", "banners_blink.bmp", "GLINTS", Rgb8(206, 128, 255), Look::Glint, false},
      {"Lensaura", "banners_flare.bmp", "LENS FLARES", Rgb8(255, 140, 60), Look::Flare, true},
  };
  return faces;
}

BannerSet MakeBannerSet(const PluginFace& face, const Fonts& fonts) {
  const uint32_t seed = Hash(static_cast<uint32_t>(face.look), 7, 0xFACEu);
  Image base = Background(face, seed);
  Image light(kBannerWidth, kBannerHeight);
  PaintLight(light, face);
  for (int y = 0; y < kBannerHeight; ++y)
    for (int x = 0; x < kBannerWidth; ++x) base.at(x, y) += light.at(x, y) * Calm(x, y);
  ToneMap(base);
  PaintLettering(base, face, fonts);
  SettleLight(base);
  PaintFrame(base);

  auto crop = [&](const Spot& s) { return base.Crop(s.x, s.y, s.width, s.height); };
  BannerSet set;
  set.aboutUp = MakeButton(crop(kAboutSpot), kAboutSpot, kAboutPlate, true, Icon::Info, "About", face, fonts);
  set.aboutDown = MakeButton(crop(kAboutSpot), kAboutSpot, kAboutPlate, false, Icon::Info, "About", face, fonts);
  set.helpUp = MakeButton(crop(kHelpSpot), kHelpSpot, kHelpPlate, true, Icon::Question, "Help", face, fonts);
  set.helpDown = MakeButton(crop(kHelpSpot), kHelpSpot, kHelpPlate, false, Icon::Question, "Help", face, fonts);
  set.linkUp = MakeMark(crop(kLinkSpot), true, face, fonts);
  set.linkDown = MakeMark(crop(kLinkSpot), false, face, fonts);

  // The banner is drawn alone until the pointer first moves over it, so it
  // carries the idle buttons itself.
  set.banner = base;
  set.banner.Paste(set.aboutDown, kAboutSpot.x, kAboutSpot.y);
  set.banner.Paste(set.helpDown, kHelpSpot.x, kHelpSpot.y);
  set.banner.Paste(set.linkDown, kLinkSpot.x, kLinkSpot.y);
  return set;
}

}  // namespace resourcegen
