// Drawing primitives of the generator: seeded noise, light added to a
// canvas (glows, sparkles, streaks, rings), anti-aliased shapes and text.
// Everything is a pure function of its arguments, so the output is the same
// on every run.
#pragma once

#include <cstdint>

#include "Font.h"
#include "Image.h"

namespace resourcegen {

// Noise -----------------------------------------------------------------

// A well-mixed 32-bit hash of two coordinates and a seed.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed);
// A number in [0, 1) from the hash.
float Random01(uint32_t a, uint32_t b, uint32_t seed);

// Smooth value noise on a lattice of unit cells, 0..1. With a period > 0
// the lattice repeats every period cells, so the noise tiles.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);

// Light (added to the canvas) ---------------------------------------------

// A round glow: a bright core of the given radius with a faint wide halo.
void AddGlow(Image& image, float cx, float cy, float radius, Rgb colour, float strength);

// A star of thin tapering spikes: `points` spikes of the given length
// starting at angle (radians), and as many shorter ones between them.
void AddSparkle(Image& image, float cx, float cy, float length, float angle, int points, Rgb colour, float strength);

// A soft line from (x0, y0) to (x1, y1) whose brightness grows from the
// tail (0) to the head (1): the trail of a moving particle.
void AddStreak(Image& image, float x0, float y0, float x1, float y1, float width, Rgb colour, float strength);

// A thin ring; with rainbow set its colour runs through the spectrum across
// its width, as the chromatic ring of a lens does.
void AddRing(Image& image, float cx, float cy, float radius, float width, Rgb colour, float strength,
             bool rainbow);

// The colour of a spectrum position 0..1 (red through violet).
Rgb Spectrum(float t);

// Shapes ----------------------------------------------------------------

// Signed distance to a rectangle with rounded corners (negative inside).
float RoundedRectDistance(float px, float py, float left, float top, float right, float bottom, float radius);
// Pixel coverage of a shape from its signed distance at the pixel centre.
float Coverage(float distance);

// Fills a rounded rectangle with a vertical gradient from top to bottom.
void FillRoundedRect(Image& image, float left, float top, float right, float bottom, float radius, Rgb topColour,
                     Rgb bottomColour, float opacity = 1.0f);
// Strokes the outline of a rounded rectangle with a line of the given width,
// its colour running from top to bottom.
void StrokeRoundedRect(Image& image, float left, float top, float right, float bottom, float radius, float width,
                       Rgb topColour, Rgb bottomColour, float opacity = 1.0f);
// Strokes a circle.
void StrokeCircle(Image& image, float cx, float cy, float radius, float width, Rgb colour, float opacity = 1.0f);

// Text ------------------------------------------------------------------

// Blends text with its pen at (x, baseline), its colour running from
// topColour at the cap height to bottomColour at the baseline.
void DrawText(Image& image, const TextLine& text, int x, int baseline, Rgb topColour, Rgb bottomColour,
              float opacity = 1.0f);
// A soft shadow or glow of text: its coverage blurred, blended in colour.
void DrawTextHalo(Image& image, const TextLine& text, int x, int baseline, float sigma, Rgb colour, float opacity,
                  bool additive = false);

}  // namespace resourcegen
