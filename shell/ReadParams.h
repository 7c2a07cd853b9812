// Preset parameter files, and the text scanner they share with the preset
// list reader: one file at a time is read whole into memory and consumed
// byte by byte.
#pragma once

#include "platform/EffectInterface.h"

// The scan state: the file in one block, its size and the next byte to read.
extern char* StrBuf;
extern long FileSize;
extern long CurStrPos;

constexpr int kScanLineSize = 1024;  // a parameter name read by ReadStr(line)
constexpr int kScanWordSize = 256;   // a word of the preset list

// How a scan began.
enum TScanStart { kScanStarted, kScanCannotOpen, kScanNoMemory };

// Opens path ("rb") and reads it whole into StrBuf, with its line ends made
// CR LF whatever they were (LF alone, CR alone) and a CR LF after a last
// line that had none, followed by a NUL. Only regular files of a sane size
// are read. Ends with the file closed.
TScanStart BeginScan(const char* path);
// Frees the block and zeroes the size and position.
void EndScan();

// Block read: up to n bytes into dst (a NUL cuts the copy short and the rest
// is NUL-filled); got is the count taken. 0 at the end of the data.
int ReadStr(char* dst, int n, unsigned long* got);
// The rest of the line up to a byte that as a signed char is 13 or less,
// which is consumed; trailing blanks are removed. A longer text than size - 1
// bytes is cut (its rest is still consumed). 0 when the data ends first.
int ReadStr(char* line, int size = kScanLineSize);
// To the start of the next line, skipping comment lines (';'); c is its
// first byte. 0 when the data ends on the way.
int FintStr(char& c);
int GetWordStart();
// A word of bytes 33 to 127, cut to size - 1 bytes and always terminated.
int GetWord(char* word, int size = kScanWordSize);
int GetNumberStart();
int GetNumber(float& value);
// To the next line that begins with '['.
int FindTag();

void ReadParams(const char* path, int n, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);
void LoadParametersFromFile(int n, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);
int FinIbyName(int n, PF_ParamDef* params[], const char* name, unsigned char& type);
int FinIbyID(int n, PF_ParamDef* params[], short id);
