// The source layer under a ray or a particle, on the 0 to 255 scale in both
// depths.
#pragma once

struct TSourcePixel {
  int r, g, b;
  float alpha;  // opacity, 0 to 1
};

// The input pixel at (x, y) truncated and clamped into the frame; outside the
// input layer's own size it is transparent black.
TSourcePixel SourceAt(float x, float y);
