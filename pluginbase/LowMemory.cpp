/*
 * Holds the single failure flag shared by the code that allocates.
 */
#include "LowMemory.h"

unsigned char _LowMemory = 0;
