// Basic toolbox types and result codes used throughout the system.
#pragma once

#include <cstdint>

// Gives the other headers fixed-width integers, shared result codes, QuickDraw coordinates and the
// export mark for library functions.
typedef int32_t OSStatus;
typedef int16_t OSErr;
typedef unsigned char Boolean;
typedef char* Ptr;
typedef Ptr* Handle;
typedef long Size;
typedef unsigned char Str255[256];
typedef const unsigned char* ConstStr255Param;
typedef uint32_t FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
// FileManager.h declares this and several names below again, which compiles only while both name
// the same type, so change them together.
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef uint64_t UInt64;
typedef unsigned long ItemCount;
typedef unsigned long ByteCount;
typedef float Float32;
typedef double Float64;

enum : OSStatus {
  noErr = 0,
  memFullErr = -108,
  eventNotHandledErr = -9874,
  paramErr = -50,
  fnfErr = -43,
  errAECoercionFail = -1700,
  eventParameterNotFoundErr = -9870,
  errUnknownControl = -30584,
};

// QuickDraw coordinates: v is the row, h the column.
struct Point {
  // The row comes first, so {10, 20} is row 10, column 20.
  short v;
  short h;
};

struct Rect {
  short top;
  short left;
  short bottom;
  short right;
};

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#if defined(QUORELITE_PLATFORM_BUILD)
// Keeps a marked function exported even when the library is built with -fvisibility=hidden.
#define QUORELITE_PLATFORM_API __attribute__((visibility("default")))
#else
#define QUORELITE_PLATFORM_API
#endif
