/*
 * Draws the installer's pictures and writes its window description as text. The pictures start as
 * float canvases; the larger ones gather their light on a second canvas that is added or mixed in
 * before ToPicture makes bytes of them. WriteInstallerResources runs it all and stores each result
 * under a fixed file name. The window constants set both picture sizes and control frames, so the
 * two parts have to be changed together.
 */
#include "InstallerArt.h"

#include <cmath>

#include "AboutWindow.h"
#include "BmpWriter.h"
#include "Paint.h"
#include "Preview.h"
#include "platform/PngImage.h"

namespace resourcegen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgb kWhite = {1.0f, 1.0f, 1.0f};
const Rgb kBlack = {0.0f, 0.0f, 0.0f};

// The main window: the step column on the left, the panels beside it.
constexpr int kWindowWidth = 650, kWindowHeight = 460;
constexpr int kColumnWidth = 197;
// The backdrop takes what the column leaves, 650 - 197 = 453 pixels. Its height ends where the
// line above the buttons begins, at 418.
constexpr int kBackdropWidth = kWindowWidth - kColumnWidth, kBackdropHeight = 418;

// The tiles' pictures stand on this colour, which the installer makes
// transparent (red and green 200..240, blue 180..220).
const Rgb kKeyColour = Rgb8(220, 220, 200);

// The dither is under half a step, so a flat 8-bit colour passes unchanged. The key colour
// therefore leaves here as exactly 220, 220, 200.
Picture ToPicture(const Image& image) { return {image.width(), image.height(), ToRgb8(image)}; }

// A star of light: core, halo and spikes.
void AddStar(Image& light, float x, float y, float size, Rgb colour, float strength) {
  // Strengths add up on the light canvas and may pass 1. Both callers run ToneMap afterwards,
  // which folds the excess back and lets it bleed towards white.
  AddGlow(light, x, y, size * 0.12f, Mix(colour, kWhite, 0.6f), 1.6f * strength);
  AddGlow(light, x, y, size * 0.5f, colour, 0.3f * strength);
  AddSparkle(light, x, y, size, 12.0f * kPi / 180.0f, 4, Mix(colour, kWhite, 0.5f), 0.7f * strength);
}

// The light canvas must be at least as large as the image, because at() checks no bounds. Sums are
// left unclamped for ToneMap.
void Add(Image& image, const Image& light) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.at(x, y) += light.at(x, y);
}

// The step column: a night badge with the name at the top, a pale column
// below for the step list.
Picture MakeColumn(const Fonts& fonts) {
  constexpr int w = kColumnWidth, h = kWindowHeight, badge = 128;
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fy = (y + 0.5f) / h, fx = (x + 0.5f) / w;
      Rgb pale = Mix(Rgb8(232, 236, 246), Rgb8(208, 216, 236), fy) * (1.0f - 0.04f * fx);
      // Below the badge this fraction passes 1 and the mix runs beyond its second colour. That
      // never shows, as the edge weight is already 1 from row 130 on.
      Rgb night = Mix(Rgb8(24, 30, 58), Rgb8(10, 12, 26), (y + 0.5f) / badge);
      float cloud = ValueNoise(x / 30.0f, y / 22.0f, 0x1A57u);
      night += Rgb8(70, 60, 140) * (0.08f * cloud);
      // Fades from night to pale between rows 122 and 130, with an even mix at row 126.
      float edge = SmoothStep(badge - 6.0f, badge + 2.0f, static_cast<float>(y));
      image.at(x, y) = Mix(night, pale, edge);
    }
  // The edge to the panels.
  for (int y = 0; y < h; ++y) image.Blend(w - 1, y, Rgb8(170, 176, 196), 1.0f);
  Image light(w, h);
  for (uint32_t i = 0; i < 40; ++i) {
    // The second argument of Random01 differs for place, tint and brightness, so each draws its
    // own number. The factor 128 - 20 = 108 keeps the centres above the fade as long as those
    // numbers stay within 0..1.
    float x = Random01(i, 1, 0x5E7u) * w, y = Random01(i, 2, 0x5E7u) * (badge - 20);
    AddGlow(light, x, y, 0.6f, Mix(Rgb8(170, 190, 255), kWhite, Random01(i, 3, 0x5E7u)),
            0.2f + 0.5f * std::pow(Random01(i, 4, 0x5E7u), 3.0f));
  }
  AddStar(light, 152, 34, 30, Rgb8(255, 220, 160), 1.0f);
  AddRing(light, 152, 34, 20, 1.2f, kWhite, 0.14f, true);
  Add(image, light);
  // Comes before the lettering, because it would pull full white down to about 0.90. It also
  // shifts the pale column: a red of 232 ends up near 219, so the colours written above are not
  // those of the finished picture.
  ToneMap(image);
  TextLine maker = fonts.bold.Render("GLIMMERFORGE", 9.0f, 2.5f);
  DrawText(image, maker, 18, 50, Rgb8(190, 200, 230), Rgb8(160, 170, 210));
  TextLine name = fonts.bold.Render("Quorelite", 30.0f, 0.2f);
  // The halo goes first so that the letters lie on top of it.
  DrawTextHalo(image, name, 16, 88, 2.0f, kBlack, 0.9f);
  DrawText(image, name, 16, 88, kWhite, Rgb8(190, 206, 255));
  TextLine setup = fonts.regular.Render("Setup", 14.0f, 1.5f);
  DrawText(image, setup, 18, 110, Rgb8(210, 216, 236), Rgb8(180, 188, 214));
  // Clips channels above 1 and leaves the rest alone; a second ToneMap here would darken the white
  // name.
  SettleLight(image);
  return ToPicture(image);
}

// The panels' backdrop: a pale page with a soft flare in its upper right
// corner, light enough for the texts that lie over it.
Picture MakeBackdrop() {
  constexpr int w = kBackdropWidth, h = kBackdropHeight;
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
      // The weight is 0 at the top edge, 0.6 at the bottom left and 1 at the bottom right, so the
      // page darkens mostly downwards.
      image.at(x, y) = Mix(Rgb8(246, 247, 251), Rgb8(234, 237, 245), 0.6f * fy + 0.4f * fx * fy);
    }
  Image light(w, h);
  const float sx = w - 60.0f, sy = 58.0f;
  AddGlow(light, sx, sy, 5.0f, Rgb8(255, 236, 200), 0.9f);
  AddGlow(light, sx, sy, 40.0f, Rgb8(255, 200, 140), 0.30f);
  AddSparkle(light, sx, sy, 90.0f, 18.0f * kPi / 180.0f, 6, Rgb8(255, 196, 130), 0.55f);
  AddRing(light, sx, sy, 48.0f, 2.5f, kWhite, 0.35f, true);
  // Ghosts along the axis towards the lower left.
  const float ax = w * 0.30f, ay = h * 0.80f;
  const struct {
    float along, radius, strength;
    Rgb colour;
  } ghosts[] = {{0.30f, 12.0f, 0.16f, Rgb8(130, 180, 255)},
                {0.55f, 6.0f, 0.20f, Rgb8(255, 180, 120)},
                {0.85f, 26.0f, 0.10f, Rgb8(140, 240, 190)},
                {1.10f, 9.0f, 0.12f, Rgb8(200, 150, 255)}};
  for (const auto& g : ghosts) {
    // Runs from the flare at (393, 58) through (135.9, 334.4). An along of 0.30 lands near (316,
    // 141); 1.10 goes past the second point to about (110, 362), still on the page.
    float gx = sx + (ax - sx) * g.along, gy = sy + (ay - sy) * g.along;
    AddGlow(light, gx, gy, g.radius, g.colour, g.strength);
    AddRing(light, gx, gy, g.radius * 1.6f, 1.2f, g.colour, g.strength * 0.8f, false);
  }
  // Light on a pale page darkens nothing: it is mixed towards the colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb l = light.at(x, y);
      Rgb& p = image.at(x, y);
      // The first part moves each channel towards 1 by the light's strength, which hardly shows on
      // a page this pale. The subtraction adds the tint by lowering the channels the light is weak
      // in: for a page of (0.96, 0.97, 0.98) and light of (0.5, 0.4, 0.2), blue falls to 0.954
      // while red rises to 0.98. Results stay within 0..1, so no ToneMap follows.
      p = {p.r + (1.0f - p.r) * Clamp01(l.r) - 0.06f * Clamp01(l.b - l.r),
           p.g + (1.0f - p.g) * Clamp01(l.g) - 0.03f * Clamp01(l.r - l.g),
           p.b + (1.0f - p.b) * Clamp01(l.b) - 0.10f * Clamp01(l.r - l.b)};
    }
  return ToPicture(image);
}

// The question's icon: a night tile with a glint.
Picture MakeIcon() {
  constexpr int s = 64;
  Image image(s, s, Rgb8(236, 236, 236));
  FillRoundedRect(image, 4, 4, 60, 60, 12, Rgb8(36, 44, 86), Rgb8(12, 14, 32));
  Image light(s, s);
  AddStar(light, 34, 30, 26, Rgb8(255, 214, 150), 1.0f);
  AddRing(light, 34, 30, 14, 1.0f, kWhite, 0.18f, true);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Holds the light inside the tile, so that the star's spikes do not spill onto the grey
      // around it. The rectangle and radius must match those of FillRoundedRect above.
      float inside = Coverage(RoundedRectDistance(x + 0.5f, y + 0.5f, 4, 4, 60, 60, 12));
      image.at(x, y) += light.at(x, y) * inside;
    }
  // Half a pixel inside the tile's edge, so a line one pixel wide centred on this path covers 4 to
  // 5 and stays on the tile.
  StrokeRoundedRect(image, 4.5f, 4.5f, 59.5f, 59.5f, 12, 1.0f, Rgb8(120, 130, 180), Rgb8(40, 44, 70));
  ToneMap(image);
  return ToPicture(image);
}

// A stop sign: a red octagon with a white bar, on the key colour.
Picture MakeStopSign() {
  constexpr int s = 26;
  Image image(s, s, kKeyColour);
  const float c = s / 2.0f, r = 11.5f;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Measured from the centre to the middle of the pixel, so values run from -12.5 to 12.5 and
      // the sign comes out symmetric.
      float px = x + 0.5f - c, py = y + 0.5f - c;
      // The octagon: the larger of the two squares' distances.
      float d = std::max(std::max(std::fabs(px), std::fabs(py)), (std::fabs(px) + std::fabs(py)) / std::sqrt(2.0f));
      // At (8.5, 8.5) the diagonal term is 17 / 1.414 = 12.02, beyond 11.5, so that corner is cut
      // off; (11.5, 0.5) has d = 11.5 and still belongs to the rim.
      bool inside = d <= r;
      bool rim = inside && d > r - 1.5f;
      bool bar = std::fabs(py) <= 2.0f && std::fabs(px) <= 6.5f;
      if (!inside) continue;
      // The bar wins over the rim and the rim over the fill. Pixels are either sign or key colour
      // with no blend between them, as a blended edge would leave a fringe once the key is made
      // transparent. ToneMap is left out too: it would move the key's 220 to about 212.
      image.at(x, y) = bar ? kWhite : rim ? Rgb8(150, 10, 16) : Mix(Rgb8(232, 40, 40), Rgb8(190, 20, 24), (y + 0.5f) / s);
    }
  return ToPicture(image);
}

// A green arrow pointing down into the disk, on the key colour.
Picture MakeArrow() {
  constexpr int w = 22, h = 24;
  Image image(w, h, kKeyColour);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      bool shaft = std::fabs(px - w / 2.0f) <= 4.0f && py >= 1 && py <= 13;
      // The half-width shrinks by one pixel per row: 10.5 at row 12, the full 22 columns, down to
      // 0.5 at row 22, the two columns of the tip. Row 12 belongs to both shaft and head, so no
      // gap opens between them.
      bool head = py > 12 && py <= 23 && std::fabs(px - w / 2.0f) <= (23 - py);
      if (!shaft && !head) continue;
      bool edge = (shaft && (std::fabs(px - w / 2.0f) > 3.0f || py < 2)) ||
                  (head && std::fabs(px - w / 2.0f) > (23 - py) - 1.3f);
      // The light green of 210 lies in the key's range for green, but its red of 90 does not, so
      // the arrow stays visible.
      image.at(x, y) = edge ? Rgb8(20, 110, 30) : Mix(Rgb8(90, 210, 90), Rgb8(30, 150, 40), py / h);
    }
  return ToPicture(image);
}

}  // namespace

// Builds the description line by line in one string. The helpers below append to it, so the order
// of calls is the order in the text: a control's text, title, font and state lines must directly
// follow its own control call. Parents are written before their children.
std::string MakeInstallerNib() {
  std::string nib;
  auto line = [&nib](const std::string& text) { nib += text + "\n"; };
  auto control = [&](const std::string& kind, int id, const std::string& parent, int left, int top, int width,
                     int height) {
    // An id of 0 writes no instance number, which suits labels that nothing else in the text
    // refers to. An empty parent likewise leaves out the parent line, as for the step list and the
    // bottom buttons.
    line("  control " + kind + (id ? " inst " + std::to_string(id) : std::string()));
    if (!parent.empty()) line("    parent inst " + parent);
    line("    frame " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " +
         std::to_string(height));
  };
  auto text = [&](const std::string& value) { line("    text " + NibQuoted(value)); };
  auto title = [&](const std::string& value) { line("    title " + NibQuoted(value)); };
  line("nib 1");
  line("# The installer's windows and menu bar, written by resourcegen.");
  line("menubar MenuBar");
  line("  menu \"Quorelite Setup\"");
  line("    item \"About Quorelite Setup\" abou");
  line("    item \"Quit Quorelite Setup\" quit");
  line("end");
  line("");
  line("window MainWindow");
  line("  title \"Quorelite Setup\"");
  line("  size " + std::to_string(kWindowWidth) + " " + std::to_string(kWindowHeight));
  line("  class document");
  control("user-pane", 9, "", 0, 0, kColumnWidth, kWindowHeight);
  const char* steps[] = {"Introduction", "License", "Select Volume", "Find Location", "Installing", "Finish"};
  // Gives the labels the ids 101 to 106 and tops from 156 to 306, below the badge, which has faded
  // out by row 130. The count must match the array. The panels follow the same order of steps, but
  // their ids do not: the licence is 14 and the volume 13.
  for (int k = 0; k < 6; ++k) {
    control("static-text", 101 + k, "", 28, 156 + 30 * k, 160, 20);
    text(steps[k]);
  }

  // Introduction.
  control("user-pane", 12, "", 200, 15, 450, 400);
  line("    hidden");
  // Width and height follow the constants and match the picture from MakeBackdrop, but the left
  // edge of 197 is a literal equal to kColumnWidth. A new column width must be repeated here and
  // for control 1701.
  control("user-pane", 1201, "12", 197, 0, kBackdropWidth, kBackdropHeight);
  control("static-text", 0, "12", 20, 22, 410, 24);
  text("Welcome to Quorelite");
  line("    font emphasized");
  control("static-text", 0, "12", 20, 50, 280, 40);
  text("This installer puts five light effects into the plug-ins folder of your compositing host.");
  line("    font small-system");
  line("    color 70 70 80");
  control("static-text", 1203, "12", 155, 140, 56, 18);
  text("Version:");
  line("    font small-emphasized");
  control("static-text", 1202, "12", 215, 140, 215, 18);
  line("    font small-system");
  control("static-text", 1204, "12", 20, 384, 210, 16);
  line("    font label");
  line("    color 90 90 100");
  control("static-text", 1205, "12", 70, 100, 170, 32);
  line("    font small-system");

  // Licence.
  control("user-pane", 14, "", 200, 15, 450, 400);
  line("    hidden");
  control("static-text", 0, "14", 12, 8, 420, 20);
  text("Please read the license agreement:");
  line("    font emphasized");
  control("group-box", 1405, "14", 10, 30, 430, 360);
  control("user-pane", 1403, "1405", 10, 10, 410, 345);
  // Fills its parent 1403 exactly, so the two sizes have to change together.
  control("text-view", 1404, "1403", 0, 0, 410, 345);
  control("radio-button", 1401, "14", 20, 372, 120, 18);
  title("I agree");
  line("    hidden");
  // Starts selected through its value of 1, so agreeing takes a deliberate choice.
  control("radio-button", 1402, "14", 160, 372, 160, 18);
  title("I do not agree");
  line("    value 1");
  line("    hidden");

  // Volume.
  control("user-pane", 13, "", 200, 15, 450, 400);
  line("    hidden");
  control("static-text", 0, "13", 12, 8, 420, 20);
  text("Select the volume to install the plug-ins on:");
  line("    font emphasized");
  control("user-pane", 1301, "13", 10, 32, 430, 218);
  control("user-pane", 1399, "13", 15, 265, 420, 120);

  // Search.
  control("user-pane", 15, "", 200, 15, 450, 400);
  line("    hidden");
  control("static-text", 0, "15", 12, 8, 420, 20);
  text("Find the plug-ins folder of the host");
  line("    font emphasized");
  control("static-text", 1501, "15", 20, 50, 410, 64);
  text("The installer looks on the chosen volume for the plug-ins folder of After Effects CS4, CS3 or CS2. "
       "You can also choose the folder to install into with Change.");
  line("    font small-system");
  control("progress-bar", 1502, "15", 20, 150, 330, 25);
  line("    hidden");
  control("static-text", 1503, "15", 20, 120, 410, 22);
  control("push-button", 1504, "15", 360, 150, 70, 24);
  title("Stop");
  line("    hidden");
  control("separator", 1507, "15", 20, 200, 410, 1);
  control("static-text", 1509, "15", 20, 220, 150, 20);
  text("Volume:");
  line("    font small-emphasized");
  control("static-text", 1510, "15", 25, 240, 405, 20);
  control("static-text", 1511, "15", 20, 275, 410, 20);
  text("The plug-ins will be installed into:");
  line("    font small-emphasized");
  control("push-button", 1506, "15", 340, 293, 90, 24);
  title("Change...");
  // Ends at 25 + 305 = 330, ten pixels before the Change button, and leaves room below for a path
  // of several lines.
  control("static-text", 1505, "15", 25, 298, 305, 92);
  line("    font small-system");

  // Copying.
  control("user-pane", 16, "", 200, 15, 450, 400);
  line("    hidden");
  control("static-text", 0, "16", 12, 8, 420, 20);
  text("Installing");
  line("    font emphasized");
  control("static-text", 1601, "16", 20, 50, 410, 80);
  control("static-text", 1602, "16", 20, 130, 410, 20);
  line("    font small-system");
  // Bar and Stop button repeat the frames of 1502 and 1504 in the search panel; moving one pair
  // alone would make them jump between the steps.
  control("progress-bar", 1603, "16", 20, 150, 330, 25);
  line("    hidden");
  control("push-button", 1604, "16", 360, 150, 70, 24);
  title("Stop");
  line("    hidden");

  // Finish.
  control("user-pane", 17, "", 200, 15, 450, 400);
  line("    hidden");
  control("user-pane", 1701, "17", 197, 0, kBackdropWidth, kBackdropHeight);
  control("static-text", 0, "17", 20, 22, 410, 24);
  text("The installation is complete");
  line("    font emphasized");
  control("static-text", 0, "17", 20, 50, 300, 48);
  // The names are literals and do not come from PluginFaces, so a change to the family must be
  // repeated here and in the count of five in the introduction.
  text("Meteorine, Sheenlace, Beamcaster, Glintora and Lensaura are in place, with their presets and help pages "
       "beside them.");
  line("    font small-system");
  line("    color 70 70 80");
  control("static-text", 1702, "17", 170, 330, 280, 50);
  line("    font emphasized");
  control("static-text", 1703, "17", 15, 360, 150, 18);
  text("Installed into:");
  line("    font small-emphasized");
  control("static-text", 1704, "17", 20, 380, 410, 15);
  line("    font label");

  // The buttons under the panels.
  control("separator", 0, "", 212, 418, 426, 2);
  control("push-button", 11, "", 438, 426, 96, 24);
  title("Go Back");
  line("    disabled");
  control("push-button", 10, "", 544, 426, 96, 24);
  title("Continue");
  line("    default");
  // Has the same frame as Continue and is also marked as default, so the two cover each other and
  // take turns.
  control("push-button", 8, "", 544, 426, 96, 24);
  title("Close");
  line("    default");
  line("end");
  line("");

  line("window YesNoDlg");
  line("  title \"Quorelite Setup\"");
  line("  size 460 172");
  line("  class movable-modal");
  // The 64 x 64 frame equals the size of the picture from MakeIcon.
  control("user-pane", 4, "", 20, 20, 64, 64);
  control("static-text", 3, "", 100, 18, 340, 108);
  control("push-button", 2, "", 270, 134, 80, 24);
  title("No");
  line("    cancel");
  control("push-button", 1, "", 360, 134, 80, 24);
  title("Yes");
  line("    default");
  line("end");
  return nib;
}

bool WriteInstallerResources(const std::string& dir, const Fonts& fonts, std::string& error) {
  std::string nib = MakeInstallerNib();
  // The chain stops at the first failure, whose reason is left in error; later pictures are not
  // even drawn, while files already written stay in place. The directory must exist, since opening
  // a file does not create it. The .pct files go through the same writer as the .png ones.
  return WriteFileBytes(dir + "/main.nib", std::vector<uint8_t>(nib.begin(), nib.end()), error) &&
         WritePicturePng(dir + "/MacInstallerLeft.pct", MakeColumn(fonts), error) &&
         WritePicturePng(dir + "/MacInstallerRight.pct", MakeBackdrop(), error) &&
         WritePicturePng(dir + "/QuoreliteMacIcon64.pct", MakeIcon(), error) &&
         WritePicturePng(dir + "/StopSign.png", MakeStopSign(), error) &&
         WritePicturePng(dir + "/greenarr.png", MakeArrow(), error);
}

}  // namespace resourcegen
