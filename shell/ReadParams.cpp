/*
 * Loads a preset file and copies its values into the effect's parameters by name. BeginScan puts
 * the text into one global buffer, and the reading functions then move a single shared position
 * through it, so only one scan can be open at a time and EndScan must close it.
 * LoadParametersFromFile goes line by line: FintStr finds the line, ReadStr takes the name,
 * FinIbyName finds the parameter and ApplyLine reads the numbers through GetNumber. What one
 * function leaves unread is where the next one starts, so the order of the calls matters.
 */
#include "ReadParams.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "HostSuites.h"
#include "LowMemory.h"
#include "RenderState.h"
#include "platform/Files.h"
#include "platform/MemoryManager.h"

// The open scan: StrBuf is null when there is none, FileSize leaves out the closing zero, and
// CurStrPos stays between 0 and FileSize.
char* StrBuf = nullptr;
long FileSize = 0;
long CurStrPos = 0;

namespace {

const char kPresetHeader[] = "Glimmerforge parameters";
constexpr int kPresetHeaderLength = 23;
// The longest number text read in one go; further digits stay in the data and are met by the next
// read.
constexpr int kNumberRun = 64;
// Preset files and lists are a few kilobytes; anything far larger is not one.
constexpr long kMaxScanFile = 16L << 20;

// The next byte, or -1 at the end of the data.
int NextByte() {
  if (!StrBuf || CurStrPos >= FileSize) return -1;
  // The cast keeps a byte of 255 apart from the -1 that marks the end.
  return static_cast<unsigned char>(StrBuf[CurStrPos++]);
}

void StepBack() {
  if (CurStrPos > 0) --CurStrPos;
}

bool IsLineEnd(int b) { return b == 13 || b == 10; }

// A point or a plus sign does not start a number and is skipped, so ".5" reads as 5 and a fraction
// needs its leading zero. An 'e' does start one, so words containing it must not stand before a
// value.
bool StartsNumber(int b) { return (b >= '0' && b <= '9') || b == '-' || b == 'e' || b == 'E'; }

// A comma stays inside the run, but the conversion stops at it: "1,5" gives 1. Several values on
// one line therefore need blanks between them.
bool InNumber(int b) { return StartsNumber(b) || b == '.' || b == ','; }

// Taken as a signed char, 13 or less: a control byte or one of 128 or more.
bool EndsName(int b) { return static_cast<signed char>(b) <= 13; }

// The number texts of a preset are read as in the POSIX locale, whatever
// locale the host process runs in.
double ToDouble(const char* text) {
  // Made once and kept for the life of the process. Should it fail, atof is used and follows the
  // host's locale after all.
  static locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return posix ? strtod_l(text, nullptr, posix) : std::atof(text);
}

// Conversion toward zero into an int, saturating where the value does not
// fit (a preset can hold any number); NaN gives 0.
int32_t Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t SaturatingProduct(int32_t a, int32_t b) {
  // The product is formed in 64 bits, where two 32-bit factors cannot overflow, and is limited
  // afterwards.
  int64_t product = static_cast<int64_t>(a) * b;
  if (product > INT32_MAX) return INT32_MAX;
  if (product < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(product);
}

// Keeps the low eight bits and does not limit: 300 becomes 44 and -1 becomes 255.
A_u_char LowByte(double v) { return static_cast<A_u_char>(static_cast<uint32_t>(Trunc(v)) & 0xFF); }

// Reads count numbers of the current line; false when one of them cannot
// be read (the data ends or a ']' comes), and the parameter is left alone.
bool ReadNumbers(float* values, int count) {
  for (int k = 0; k < count; ++k)
    if (GetNumber(values[k]) < 0) return false;
  return true;
}

// All numbers of a line are read before the parameter is touched, so a short line cannot leave it
// half changed. Sliders and checkboxes are flagged as changed when the value differs; the other
// known types are flagged on each successful read.
void ApplyLine(PF_ParamDef& def, unsigned char type) {
  float v[4] = {0, 0, 0, 0};
  switch (type) {
    case PF_Param_SLIDER: {
      if (!ReadNumbers(v, 1)) return;
      A_long value = Trunc(v[0]);
      if (value != def.u.sd.value) def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      def.u.sd.value = value;
      return;
    }
    case PF_Param_FIX_SLIDER: {
      if (!ReadNumbers(v, 1)) return;
      // The host's fixed-point values carry 16 fraction bits: 1.5 becomes 98304.
      PF_Fixed value = Trunc(v[0] * 65536);
      if (value != def.u.fd.value) def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      def.u.fd.value = value;
      return;
    }
    case PF_Param_ANGLE:
      if (!ReadNumbers(v, 1)) return;
      def.u.ad.value = Trunc(v[0] * 65536);
      def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      return;
    case PF_Param_CHECKBOX: {
      if (!ReadNumbers(v, 1)) return;
      PF_Boolean value = LowByte(v[0]);
      if (value != def.u.bd.value) def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      def.u.bd.value = value;
      return;
    }
    case PF_Param_COLOR:
      if (!ReadNumbers(v, 4)) return;
      def.u.cd.value.red = LowByte(v[0]);
      def.u.cd.value.green = LowByte(v[1]);
      def.u.cd.value.blue = LowByte(v[2]);
      def.u.cd.value.alpha = LowByte(v[3]);
      def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      return;
    case PF_Param_POINT:
      if (!ReadNumbers(v, 2)) return;
      // Points are stored as fractions of the frame, so a preset fits any size: 0.5 is 32768 in
      // fixed point, and times a width of 1920 it is 62914560, which is pixel 960.
      def.u.td.x_value = SaturatingProduct(Trunc(v[0] * 65536), _width);
      def.u.td.y_value = SaturatingProduct(Trunc(v[1] * 65536), _height);
      def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      return;
    case PF_Param_POPUP:
      if (!ReadNumbers(v, 1)) return;
      def.u.pd.value = LowByte(v[0]);
      def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      return;
    case PF_Param_FLOAT_SLIDER:
      if (!ReadNumbers(v, 1)) return;
      def.u.fs_d.value = v[0];
      def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
      return;
    default:
      GetNumber(v[0]);  // read and ignored
      return;
  }
}

// The size of the buffer for size bytes once every line end is CR LF.
long NormalizedSize(const unsigned char* bytes, long size) {
  long out = 0;
  for (long i = 0; i < size; ++i) {
    if (bytes[i] == 13) {
      if (i + 1 < size && bytes[i + 1] == 10) ++i;
      out += 2;
    } else if (bytes[i] == 10) {
      out += 2;
    } else {
      ++out;
    }
  }
  if (size > 0 && !IsLineEnd(bytes[size - 1])) out += 2;
  return out;
}

// Two bytes per line end are needed by the readers: GetNumber uses up the byte after a number, and
// FintStr then still has to find a line end. With a single LF it would run on and skip the next
// line. The pair added at the end lets a number on the last line finish.
void Normalize(const unsigned char* bytes, long size, char* into) {
  long o = 0;
  for (long i = 0; i < size; ++i) {
    if (bytes[i] == 13 || bytes[i] == 10) {
      if (bytes[i] == 13 && i + 1 < size && bytes[i + 1] == 10) ++i;
      into[o++] = 13;
      into[o++] = 10;
    } else {
      into[o++] = static_cast<char>(bytes[i]);
    }
  }
  if (size > 0 && !IsLineEnd(bytes[size - 1])) {
    into[o++] = 13;
    into[o++] = 10;
  }
  into[o] = 0;
}

}  // namespace

// Closes any scan still open, so the old buffer is lost even when the new file cannot be read.
// Only kScanStarted leaves data to scan.
TScanStart BeginScan(const char* path) {
  EndScan();
  if (!path || !path[0]) return kScanCannotOpen;
  // A fifo or a device is never opened: it would block or never end.
  FILE* file = platform::OpenRegularFile(path);
  if (!file) return kScanCannotOpen;
  TScanStart result = kScanNoMemory;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (size >= 0 && size <= kMaxScanFile) {
    Ptr raw = NewPtr(size);
    if (raw) {
      // From here on the count really read is used, not the size asked for, so a short read never
      // exposes unfilled bytes.
      long got = static_cast<long>(std::fread(raw, 1, static_cast<size_t>(size), file));
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(raw);
      long normalized = NormalizedSize(bytes, got);
      StrBuf = NewPtr(normalized + 1);
      if (StrBuf) {
        Normalize(bytes, got, StrBuf);
        FileSize = normalized;
        CurStrPos = 0;
        result = kScanStarted;
      }
      DisposePtr(raw);
    }
  }
  std::fclose(file);
  // A size that is unknown or over the limit gives the same result code, but the low-memory note
  // is kept for failed allocations.
  if (result == kScanNoMemory && size >= 0 && size <= kMaxScanFile) NoteLowMemory();
  return result;
}

void EndScan() {
  if (StrBuf) DisposePtr(StrBuf);
  StrBuf = nullptr;
  FileSize = 0;
  CurStrPos = 0;
}

// Takes a block of up to n bytes, whatever lines it spans. After a zero byte the rest is filled
// with zeros, and no terminator is added, so the caller must go by got.
int ReadStr(char* dst, int n, unsigned long* got) {
  if (got) *got = 0;
  if (!StrBuf || CurStrPos >= FileSize || n <= 0) return 0;
  long take = FileSize - CurStrPos < n ? FileSize - CurStrPos : n;
  const char* from = StrBuf + CurStrPos;
  CurStrPos += take;
  long k = 0;
  for (; k < take && from[k] != 0; ++k) dst[k] = from[k];
  for (; k < take; ++k) dst[k] = 0;
  if (got) *got = static_cast<unsigned long>(take);
  return 1;
}

// Reads a name up to a tab, line end or other byte that EndsName accepts, and uses that byte up. A
// name too long for the buffer is cut but read to its end, and trailing blanks are dropped. The
// result is 0 when the data ends first.
int ReadStr(char* line, int size) {
  int length = 0;
  int result = 0;
  for (int b; (b = NextByte()) >= 0;) {
    if (EndsName(b)) {
      result = 1;
      break;
    }
    if (length < size - 1) line[length++] = static_cast<char>(b);
  }
  while (length > 0 && line[length - 1] == ' ') --length;
  if (size > 0) line[length] = 0;
  return result;
}

// Leaves the position on the first byte of the next line that is neither empty nor a ';' comment,
// with that byte in c. It looks for a line end first, so calling it at the start of a line skips
// that line.
int FintStr(char& c) {
  do {
    int b;
    do {
      if ((b = NextByte()) < 0) return 0;
    } while (!IsLineEnd(b));
    do {
      if ((b = NextByte()) < 0) return 0;
    } while (IsLineEnd(b));
    StepBack();
    c = static_cast<char>(b);
  } while (c == ';');
  return 1;
}

int GetWordStart() {
  int skipped = 0;
  for (int b; (b = NextByte()) >= 0; ++skipped) {
    if (static_cast<signed char>(b) > 32) {
      if (b == ']') return -2;
      StepBack();
      return skipped;
    }
  }
  return -1;
}

// Returns the bytes used, skipped ones and the separator included: two blanks, "ab" and a blank
// give 5. A ']' gives -2 and the end of the data -1, though word may then already hold text.
int GetWord(char* word, int size) {
  if (size > 0) word[0] = 0;
  long began = CurStrPos;
  int start = GetWordStart();
  if (start < 0) return start;
  int length = 0;
  int result = -1;
  for (int b; (b = NextByte()) >= 0;) {
    if (b == ']') {
      result = -2;
      break;
    }
    if (b <= 32 || b >= 128) {
      result = static_cast<int>(CurStrPos - began);
      break;
    }
    if (length < size - 1) word[length++] = static_cast<char>(b);
  }
  if (size > 0) word[length] = 0;
  return result;
}

int GetNumberStart() {
  int skipped = 0;
  for (int b; (b = NextByte()) >= 0; ++skipped) {
    if (b == ']') return -2;
    if (StartsNumber(b)) {
      StepBack();
      return skipped;
    }
  }
  return -1;
}

// Counts like GetWord: a blank, "-12.5" and CR give 7. Blanks and line ends before the number are
// skipped alike, so a line without a value takes one from a later line. On a negative result value
// is unchanged.
int GetNumber(float& value) {
  long began = CurStrPos;
  int start = GetNumberStart();
  if (start < 0) return start;
  char text[kNumberRun + 1];
  int length = 0;
  while (length < kNumberRun) {
    int b = NextByte();
    if (b < 0) return -1;
    if (b == ']') return -2;
    if (!InNumber(b)) break;
    text[length++] = static_cast<char>(b);
  }
  text[length] = 0;
  value = static_cast<float>(ToDouble(text));
  return static_cast<int>(CurStrPos - began);
}

// Returns with the position still on the '[', so the caller reads the bracket itself next.
int FindTag() {
  char c;
  while (FintStr(c))
    if (c == '[') return 1;
  return 0;
}

// Compares whole names without regard to the case of A to Z. When two parameters share a name the
// first one wins, and type is set only on a match.
int FinIbyName(int n, PF_ParamDef* params[], const char* name, unsigned char& type) {
  if (!params || !name) return -1;
  for (int i = 0; i < n; ++i) {
    if (!params[i]) continue;
    const char* own = params[i]->name;
    size_t k = 0;
    // The host's names are terminated within their field; the bound keeps a
    // damaged one from being read past it.
    for (; k < sizeof params[i]->name; ++k) {
      unsigned char a = static_cast<unsigned char>(own[k]), b = static_cast<unsigned char>(name[k]);
      if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
      if (a != b) break;
      if (a == 0) {
        type = static_cast<unsigned char>(params[i]->param_type & 0xFF);
        return i;
      }
    }
  }
  return -1;
}

int FinIbyID(int n, PF_ParamDef* params[], short id) {
  if (!params) return -1;
  for (int i = 0; i < n; ++i)
    if (params[i] && params[i]->uu.id == id) return i;
  return -1;
}

void ReadParams(const char* path, int n, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  if (BeginScan(path) == kScanStarted) LoadParametersFromFile(n, in_data, out_data, params);
  EndScan();
}

// The caller must have just started the scan, because the header is expected at the current
// position.
void LoadParametersFromFile(int n, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  // Point parameters are scaled by these; a host width of 0 leaves the earlier frame size in
  // force.
  if (in_data && in_data->width != 0) {
    _width = in_data->width;
    _height = in_data->height;
  }
  char header[kPresetHeaderLength];
  unsigned long got = 0;
  char c;
  // A file that is too short or starts otherwise changes no parameter, though the request to
  // refresh the interface below is still made.
  bool headed = ReadStr(header, kPresetHeaderLength, &got) && got == kPresetHeaderLength &&
                std::memcmp(header, kPresetHeader, kPresetHeaderLength) == 0;
  const void* suite = nullptr;
  if (headed && FintStr(c)) {
    AcquireSuite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1, &suite);
    if (!suite) return;  // without the suite nothing is changed
    char name[kScanLineSize];
    do {
      // The data ended inside the name, so no value can follow.
      if (!ReadStr(name)) break;
      unsigned char type = 0;
      // A line of blanks names nothing (the input layer and group ends have
      // empty names, and would take a number from the next line).
      int index = name[0] ? FinIbyName(n, params, name, type) : -1;
      if (index >= 0) ApplyLine(*params[index], type);
    } while (FintStr(c));
  }
  if (out_data) out_data->out_flags |= PF_OutFlag_REFRESH_UI;
  if (suite) ReleaseSuite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1, const_cast<void*>(suite));
}
