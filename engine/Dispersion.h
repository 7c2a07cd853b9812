// The random dispersions of a light's colour, shared by the composers that
// scatter lights: one rand() call each, in the caller's order.
#pragma once

// Channel c (0 .. 255) moved by "Color dispersion" (_HLColorDispersion),
// clamped to 0 .. 255.
int DisperseChannel(int c);
