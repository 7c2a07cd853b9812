// The frame a render driver is drawing: size, strides, buffers, depth,
// quality and scale. The engine draws into it and the geometry measures it.
#pragma once

#include <cstdint>

extern int _width, _height;         // output frame in pixels
extern int _rowbytes, _rowbytesIn;  // row strides in channel elements
extern unsigned char* _byte;        // output, 8-bit view
extern unsigned char* _byte0;       // input layer, 8-bit view
extern uint16_t* _B;                // output, 16-bit view (deep frames)
extern uint16_t* _B1;               // input layer, 16-bit view (deep frames)
extern int _planes;                 // channels per pixel, always 4
extern unsigned char _Deep;         // 1 for 16-bit frames
extern unsigned char _Quality;      // 1 for high quality
extern float _Scalei;               // output width / layer width
extern int current_time, total_time;  // frame index and frame count
// The input layer's own size. The input is read only inside it: a driver
// sets these from params[0] beside _rowbytesIn and _byte0; outside them the
// input layer counts as transparent black.
extern int _widthIn, _heightIn;

