// Small services of the shared tree: the debug log, byte order, string
// scanners and number helpers.
#pragma once

#include "platform/MacTypes.h"

extern unsigned char FileExist;  // 1 once this plug-in has started its log
extern unsigned char _UsePPC;    // 255 undetermined, 0 little-endian, 1 big-endian

void _Logf(const char* text);
void _LogfInt(const char* format, int value);

unsigned long PPCMirror(unsigned long value);
unsigned short PPCMirror(unsigned short value);
void DetectPPC();

void SeekOnStartStr(char*& cursor);
unsigned long GetStrKey(char*& cursor);
void StrGetBool(char* text, unsigned char* out);
void StrGetInt(char* text, int* out);
void StrGetFloat(char* text, double* out);

void MyFtoA(char* text, double value);
double MyAtoF(char* text);

void SETPROGRESSOR(float value, float maximum);

int Convert16to8(unsigned short v);
bool PointInRect(Point& p, Rect& r);

void LoadPresetsSETS(char*);
void ReadTextAndPresetsLists(char* a, char* b);
