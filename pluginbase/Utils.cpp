/*
 * Gathers the debug log, byte-order helpers, text scanners and number conversions. Two flags carry
 * state between calls: one records that the log was started, the other caches the processor's byte
 * order. The blank and key scanners advance the caller's cursor, while the number scanners leave
 * it alone.
 */
#include "Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MessageBox.h"
#include "platform/Settings.h"

unsigned char FileExist = 0;
unsigned char _UsePPC = 255;

void _Logf(const char* text) {
  // The first call empties the old log and later calls append. Closing after each line keeps what
  // was written if the host crashes.
  const char* mode = FileExist == 0 ? "wb" : "ab";
  FileExist = 1;
  FILE* file = std::fopen(GetSetting(platform::kLogFile), mode);
  if (!file) return;
  std::fseek(file, 0, SEEK_END);
  if (text) std::fwrite(text, 1, std::strlen(text), file);
  std::fputc('\n', file);
  std::fclose(file);
}

void _LogfInt(const char* format, int value) {
  char line[1024];
  std::snprintf(line, sizeof line, format ? format : "%d", value);
  _Logf(line);
}

// Works on the low 32 bits: 0x11223344 becomes 0x44332211.
unsigned long PPCMirror(unsigned long value) {
  uint32_t v = static_cast<uint32_t>(value);
  return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

unsigned short PPCMirror(unsigned short value) {
  return static_cast<unsigned short>(((value & 0xFFu) << 8) | (value >> 8));
}

void DetectPPC() {
  if (_UsePPC != 255) return;
  uint32_t word = 1;
  unsigned char first;
  std::memcpy(&first, &word, 1);
  if (first == 1) {
    _UsePPC = 0;
    _Logf("DETECTED TYPE OG PROCESSOR IS INTEL");
  } else {
    _UsePPC = 1;
    _Logf("DETECTED TYPE OG PROCESSOR IS PPC");
  }
}

void SeekOnStartStr(char*& cursor) {
  while (*cursor == ' ') ++cursor;
}

// Needs four characters before the terminator; otherwise, or at a ';', it returns 0 and the cursor
// stays put. The key is in native byte order, so "ABCD" is 0x44434241 on a little-endian machine.
unsigned long GetStrKey(char*& cursor) {
  if (cursor[0] == ';') return 0;
  for (int i = 0; i < 4; ++i)
    if (cursor[i] == 0) return 0;
  uint32_t key;
  std::memcpy(&key, cursor, 4);
  cursor += 4;
  return key;
}

namespace {

// The longest leading run of number characters, at most 64 of them.
void NumberPrefix(const char* text, char (&number)[65]) {
  int n = 0;
  // The zero test is needed because strchr would also match the terminator.
  while (n < 64 && text[n] != 0 && std::strchr("0123456789.,-eE", text[n])) {
    number[n] = text[n];
    ++n;
  }
  number[n] = 0;
}

}  // namespace

void StrGetBool(char* text, unsigned char* out) {
  char number[65];
  NumberPrefix(text, number);
  *out = static_cast<unsigned char>(std::atoi(number) & 0xFF);
}

void StrGetInt(char* text, int* out) {
  char number[65];
  NumberPrefix(text, number);
  *out = std::atoi(number);
}

void StrGetFloat(char* text, double* out) {
  char number[65];
  NumberPrefix(text, number);
  *out = std::atof(number);
}

void MyFtoA(char* text, double value) {
  double whole = std::trunc(value);
  char message[96];
  std::snprintf(message, sizeof message, "l = %64.0f ", whole);
  DebugAlert(message);
  // Digits come out least significant first; the text is reversed after.
  int length = 0;
  // 123 is stored as 3, 2, 1. A value below 1 yields an empty string, and text needs room for up
  // to 401 bytes.
  while (whole >= 1.0 && length < 400) {
    text[length++] = static_cast<char>('0' + static_cast<int>(std::fmod(whole, 10.0)));
    whole = std::trunc(whole / 10.0);
  }
  text[length] = 0;
  for (int i = 0; i < length / 2; ++i) {
    char c = text[i];
    text[i] = text[length - 1 - i];
    text[length - 1 - i] = c;
  }
}

double MyAtoF(char* text) {
  double value = 0;
  for (const char* c = text; *c; ++c) value = value * 10 + ((*c >= '0' && *c <= '9') ? *c - '0' : 0);
  char shown[412];
  MyFtoA(shown, value);
  DebugAlert(shown);
  return value;
}

// The plug-ins create no progress control: there is nothing to update.
void SETPROGRESSOR(float, float) {}

// 32768 counts as full: 16384 gives 128, and 32768 gives 256, which is cut to 255.
int Convert16to8(unsigned short v) {
  int c = v >> 7;
  return c < 255 ? c : 255;
}

// Points on any of the four edges count as inside.
bool PointInRect(Point& p, Rect& r) { return r.left <= p.h && p.h <= r.right && r.top <= p.v && p.v <= r.bottom; }

void LoadPresetsSETS(char*) {}

void ReadTextAndPresetsLists(char* a, char* b) {
  if (a) a[0] = 0;
  if (b) b[0] = 0;
}
