/*
 * Paints the picture of the About window and writes it, with a text layout of that window, into a
 * plug-in's resource folder. The picture is built in floating-point light: a sky, then a separate
 * layer of stars and flare added to it, then tone mapping, lettering and conversion to 8-bit RGB.
 * The caller makes the picture once from the fonts and can pass it to the writing step for each
 * plug-in, since only the layout depends on the face. Both halves share the picture's size
 * constants, so the pane follows a change of size, while the other frames are fixed numbers.
 */
#include "AboutWindow.h"

#include <cmath>
#include <fstream>

#include "BmpWriter.h"
#include "Paint.h"
#include "platform/PngImage.h"

namespace resourcegen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgb kWhite = {1.0f, 1.0f, 1.0f};
const Rgb kBlack = {0.0f, 0.0f, 0.0f};

// A deep night, bluer at the top, with faint clouds of the five colours.
Image Sky() {
  constexpr int w = kAboutPictureWidth, h = kAboutPictureHeight;
  Image image(w, h);
  const std::vector<PluginFace>& faces = PluginFaces();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
      Rgb base = Mix(Rgb8(20, 26, 48), Rgb8(5, 6, 12), fy);
      // Each face gets a soft vertical band, centred at 0.1 + 0.2k of the width: with five faces,
      // at pixels 40, 120, 200, 280 and 360. A sixth would be centred at 1.1, beyond the right
      // edge.
      for (size_t k = 0; k < faces.size(); ++k) {
        float cloud = ValueNoise(x / 46.0f, y / 30.0f, 0xAB0u + static_cast<uint32_t>(k));
        float band = std::exp(-std::pow((fx - (0.1f + 0.2f * k)) / 0.16f, 2.0f));
        base += faces[k].accent * (0.05f * cloud * band);
      }
      // The darkening is centred a little above the middle. At the bottom corners it takes off
      // about 0.6 * (0.25 + 1.2 * 0.336) = 0.39, so the factor stays positive.
      float vx = fx - 0.5f, vy = fy - 0.42f;
      image.at(x, y) = base * (1.0f - 0.6f * (vx * vx + 1.2f * vy * vy));
    }
  return image;
}

// A scatter of faint stars, and the bright star the name hangs from.
void PaintLight(Image& light) {
  constexpr int w = kAboutPictureWidth, h = kAboutPictureHeight;
  for (uint32_t i = 0; i < 140; ++i) {
    // The second argument tells the draws of one star apart; reusing a number would tie two of its
    // properties together.
    float x = Random01(i, 1, 0x57A2u) * w, y = Random01(i, 2, 0x57A2u) * h * 0.8f;
    // Cubing keeps most stars dim: a draw of 0.5 gives 0.15 + 0.5 * 0.125 = 0.21, against 0.65 at
    // the very top.
    float strength = 0.15f + 0.5f * std::pow(Random01(i, 3, 0x57A2u), 3.0f);
    AddGlow(light, x, y, 0.6f, Mix(Rgb8(170, 190, 255), kWhite, Random01(i, 4, 0x57A2u)), strength);
  }
  const float sx = 318.0f, sy = 52.0f;
  const Rgb warm = Rgb8(255, 214, 150), blue = Rgb8(120, 170, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
      // The streak is about a pixel thick and falls to 1/e of its strength 110 pixels to either
      // side.
      float streak = std::exp(-dy * dy / 2.0f) * std::exp(-std::fabs(dx) / 110.0f);
      light.at(x, y) += Mix(blue, kWhite, 0.4f) * (0.55f * streak);
    }
  AddGlow(light, sx, sy, 7.0f, Mix(warm, kWhite, 0.6f), 2.0f);
  AddGlow(light, sx, sy, 30.0f, warm, 0.35f);
  AddSparkle(light, sx, sy, 46.0f, 15.0f * kPi / 180.0f, 4, Mix(warm, kWhite, 0.5f), 0.8f);
  AddRing(light, sx, sy, 34.0f, 1.6f, kWhite, 0.16f, true);
  // Ghosts along the axis through the centre of the picture.
  const float cx = 200.0f, cy = 105.0f;
  // "along" is 0 at the bright star and 1 at the centre, and larger values lie beyond it: 1.35
  // lands at x = 318 - 118 * 1.35 = 158.7, y = 52 + 53 * 1.35 = 123.6.
  const struct {
    float along, radius;
    Rgb colour;
  } ghosts[] = {{0.55f, 5.0f, warm}, {1.35f, 9.0f, Rgb8(140, 255, 190)}, {1.7f, 4.0f, blue}};
  for (const auto& g : ghosts)
    AddGlow(light, sx + (cx - sx) * g.along, sy + (cy - sy) * g.along, g.radius, g.colour, 0.22f);
}

// The halos must go down before the letters, or they would cover them. A glow of 0 leaves just the
// dark halo, set one pixel lower.
void DrawLabel(Image& image, const TextLine& text, int x, int baseline, Rgb top, Rgb bottom, float glow) {
  DrawTextHalo(image, text, x, baseline + 1, 2.0f, kBlack, 0.9f);
  if (glow > 0.0f) DrawTextHalo(image, text, x, baseline, 5.0f, top, glow, true);
  DrawText(image, text, x, baseline, top, bottom);
}

void PaintLettering(Image& image, const Fonts& fonts) {
  TextLine maker = fonts.bold.Render("GLIMMERFORGE", 11.0f, 3.0f);
  DrawLabel(image, maker, 30, 74, Rgb8(196, 206, 236), Rgb8(160, 172, 210), 0.0f);
  TextLine name = fonts.bold.Render("Quorelite", 56.0f, 0.5f);
  DrawLabel(image, name, 26, 128, kWhite, Rgb8(190, 206, 255), 0.3f);
  TextLine tagline = fonts.regular.Render("Light effects for compositing", 13.0f, 0.4f);
  DrawLabel(image, tagline, 30, 152, Rgb8(200, 206, 222), Rgb8(176, 182, 200), 0.0f);

  // The five plug-ins along the bottom, each behind a dot of its colour.
  const std::vector<PluginFace>& faces = PluginFaces();
  const float size = 10.5f;
  int total = 0;
  std::vector<TextLine> names;
  for (const PluginFace& face : faces) {
    names.push_back(fonts.regular.Render(face.name, size, 0.3f));
    // The 12 pixels are the room for the dot in front of the name; the drawing loop below must
    // step by the same amount.
    total += names.back().advance + 12;
  }
  // Shares the space left between 20-pixel margins among the gaps: names totalling 300 leave 60,
  // or 15 for each of four gaps. It needs at least two faces, and goes negative if the names are
  // wider than 360.
  const int gap = (kAboutPictureWidth - 40 - total) / static_cast<int>(faces.size() - 1);
  int x = 20;
  for (size_t k = 0; k < faces.size(); ++k) {
    // The dot is drawn in a scratch image of full size so that its coordinates match the
    // picture's; just the small box around it is added back.
    Image dot(kAboutPictureWidth, kAboutPictureHeight);
    AddGlow(dot, x + 3.5f, 186.5f, 1.6f, faces[k].accent, 1.4f);
    for (int y = 178; y < 196; ++y)
      for (int px = x - 4; px < x + 12; ++px)
        if (image.Contains(px, y)) image.at(px, y) += dot.at(px, y);
    DrawLabel(image, names[k], x + 12, 190, Rgb8(214, 220, 236), Rgb8(184, 190, 208), 0.0f);
    x += names[k].advance + 12 + gap;
  }
}

// What each plug-in makes, in a sentence under its name.
std::string Description(const std::string& name) {
  // The names must match those in PluginFaces() exactly. An unknown name yields an empty sentence,
  // not an error.
  if (name == "Meteorine") return "Star particles thrown from a point, a path or the edge of the layer.";
  if (name == "Sheenlace") return "Star-shaped highlights scattered over the bright parts of the layer.";
  if (name == "Beamcaster") return "Rays of light spread along a path or over the whole frame.";
  if (name == "Glintora") return "A single glint: crosses, ray stars, round and arched glints.";
  if (name == "Lensaura") return "A lens flare: halo, rays, rings and ghosts along its axis.";
  return "";
}

}  // namespace

Picture MakeAboutPicture(const Fonts& fonts) {
  Image image = Sky();
  Image light(kAboutPictureWidth, kAboutPictureHeight);
  PaintLight(light);
  for (int y = 0; y < kAboutPictureHeight; ++y)
    for (int x = 0; x < kAboutPictureWidth; ++x) image.at(x, y) += light.at(x, y);
  // Tone mapping comes after sky and light are summed, so that it sees their total, and before the
  // lettering, whose colours it would otherwise change. SettleLight follows the lettering because
  // the dots add light again.
  ToneMap(image);
  PaintLettering(image, fonts);
  SettleLight(image);
  return {image.width(), image.height(), ToRgb8(image)};
}

// Properties belong to the control line above them, so the order of the calls is part of the
// layout. The width of 440 is the 400-pixel picture plus 20 on each side.
std::string MakeAboutNib(const PluginFace& face) {
  std::string nib;
  auto line = [&nib](const std::string& text) { nib += text + "\n"; };
  line("nib 1");
  line("# The About window of " + face.name + ", written by resourcegen.");
  line("window About");
  line("  title " + NibQuoted("About " + face.name));
  line("  size 440 346");
  line("  class movable-modal");
  line("  control user-pane QrLt 4");
  line("    frame 20 16 " + std::to_string(kAboutPictureWidth) + " " + std::to_string(kAboutPictureHeight));
  line("  control static-text");
  line("    frame 20 240 300 18");
  line("    text " + NibQuoted(face.name));
  line("    font emphasized");
  line("  control static-text");
  line("    frame 300 242 62 16");
  line("    text \"Version\"");
  line("    font small-system");
  line("    align right");
  line("    color 110 110 116");
  // This control has no text line: the version itself is not part of the layout, and the pane is
  // known by its id.
  line("  control static-text QrLt 8");
  line("    frame 368 242 52 16");
  line("    font small-emphasized");
  line("  control static-text");
  line("    frame 20 260 400 32");
  // The line break here is a real one; NibQuoted turns it into an escape, which keeps the property
  // on a single line.
  line("    text " + NibQuoted(Description(face.name) + "\nA plug-in of Glimmerforge Quorelite, five light effects for compositing."));
  line("    font small-system");
  line("    color 70 70 76");
  line("  control push-button QrLt 7");
  line("    frame 20 306 84 24");
  line("    title \"Tutorials\"");
  line("  control push-button QrLt 9");
  line("    frame 112 306 92 24");
  line("    title \"Home page\"");
  line("  control push-button QrLt 10");
  line("    frame 212 306 128 24");
  line("    title \"Check for updates\"");
  line("  control push-button QrLt 2");
  line("    frame 348 306 72 24");
  line("    title \"Close\"");
  line("    default");
  line("end");
  return nib;
}

std::string NibQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Handled before the general escape, so that the backslash written here is not doubled. A
    // quote or backslash in the text gets one backslash in front: a"b becomes "a\"b".
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error) {
  platform::PngImage png;
  png.width = picture.width;
  png.height = picture.height;
  png.hasAlpha = false;
  png.samples.reserve(static_cast<size_t>(picture.width) * picture.height * 4);
  // Widens RGB to the four samples per pixel of PngImage, with an opaque alpha even though
  // hasAlpha is false. The bound i + 2 skips an incomplete last pixel and copes with an empty
  // picture.
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    png.samples.insert(png.samples.end(), {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2], 255});
  return platform::WritePng(path, png, error);
}

bool WriteAboutResources(const std::string& dir, const PluginFace& face, const Picture& picture,
                         std::string& error) {
  // The picture goes first, and a failure there returns before the layout is written. If the
  // layout fails instead, the picture already written stays in the folder.
  if (!WritePicturePng(dir + "/Quorelite400m.pct", picture, error)) return false;
  std::string nib = MakeAboutNib(face);
  return WriteFileBytes(dir + "/Quorelite.nib", std::vector<uint8_t>(nib.begin(), nib.end()), error);
}

}  // namespace resourcegen
