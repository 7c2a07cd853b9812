/*
 * One rand() draw shifts a channel by up to 255 times the dispersion.
 */
#include "Dispersion.h"

#include <cstdlib>

#include "RenderState.h"

int DisperseChannel(int c) {
  const int moved = static_cast<int>(c + (rand() % 2000 - 1000) * 255 / 1000.0f * _HLColorDispersion);
  return moved < 0 ? 0 : (moved > 255 ? 255 : moved);
}
