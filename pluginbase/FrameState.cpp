/*
 * Defines the shared frame globals with their starting values: no buffers, 8-bit depth, high
 * quality and scale 1.
 */
#include "FrameState.h"

int _width = 0, _height = 0;
int _rowbytes = 0, _rowbytesIn = 0;
unsigned char* _byte = nullptr;
unsigned char* _byte0 = nullptr;
uint16_t* _B = nullptr;
uint16_t* _B1 = nullptr;
int _planes = 4;
unsigned char _Deep = 0;
unsigned char _Quality = 1;
float _Scalei = 1.0f;
int current_time = 0, total_time = 1;
int _widthIn = 0, _heightIn = 0;
