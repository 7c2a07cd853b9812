/*
 * Copies what the host passes for a render call into the shared render globals, and converts
 * parameters and source pixels into the forms kept there. SetRenderContext goes first, since it
 * sets the buffers and byte strides that later steps read. ClearOutputAndSetDepth follows and, in
 * deep frames, turns those strides into 16-bit units. The mask builders index with the result, so
 * they need both to have run; FreeSourceMasks releases what they allocate.
 */
#include "RenderDriver.h"

#include <cstring>

#include "LowMemory.h"
#include "PixelSink.h"
#include "FrameBands.h"
#include "platform/MemoryManager.h"

unsigned char* _bytemask255 = nullptr;

bool SetRenderContext(PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
  // A host that gives no layer width scales nothing, as a zero quotient
  // does: the quotient would be infinite.
  _Scalei = in_data->width != 0 ? static_cast<float>(output->width) / static_cast<float>(in_data->width) : 0.0f;
  if (_Scalei == 0) _Scalei = 1.0f;
  _width = output->width;
  _height = output->height;
  _rowbytes = output->rowbytes;
  _byte = static_cast<unsigned char*>(output->data);
  const PF_LayerDef& input = params[0]->u.ld;
  _rowbytesIn = input.rowbytes;
  _byte0 = static_cast<unsigned char*>(input.data);
  // An input without pixels counts as 0 by 0, so InputHas is false everywhere and the mask loops
  // have no rows to visit.
  _widthIn = input.data ? input.width : 0;
  _heightIn = input.data ? input.height : 0;
  return _width > 0 && _height > 0 && _byte;
}

void SetFrameIndex(PF_InData* in_data) {
  // A time of 3003 with a step of 1001 is frame 3. A zero step cannot divide, so it gives frame 0
  // of 1.
  if (in_data->local_time_step != 0) {
    current_time = in_data->current_time / in_data->local_time_step;
    total_time = in_data->total_time / in_data->local_time_step;
  } else {
    current_time = 0;
    total_time = 1;
  }
}

void ClearOutputAndSetDepth(PF_InData* in_data, PF_LayerDef* output) {
  // In a frame drawn by bands, each band clears its own rows.
  if (!frame_bands::RecordClear(static_cast<size_t>(_rowbytes)))
    std::memset(_byte, 0, static_cast<size_t>(_height) * static_cast<size_t>(_rowbytes));
  _Quality = in_data->quality == PF_Quality_HI ? 1 : 0;
  _Deep = (output->world_flags & PF_WorldFlag_DEEP) ? 1 : 0;
  // The clear above takes the stride in bytes, so the halving comes after it: 15360 bytes become
  // 7680 16-bit units. A second call without a new SetRenderContext would halve them again.
  if (_Deep) {
    _rowbytes /= 2;
    _rowbytesIn /= 2;
    _B = reinterpret_cast<uint16_t*>(_byte);
    _B1 = reinterpret_cast<uint16_t*>(_byte0);
  }
}

float ParamFixed(PF_ParamDef* params[], int index) { return static_cast<float>(params[index]->u.fd.value / 65536.0); }

float ParamFixedOver(PF_ParamDef* params[], int index, double divisor) {
  return static_cast<float>(params[index]->u.fd.value / 65536.0 / divisor);
}

int ParamSlider(PF_ParamDef* params[], int index) { return params[index]->u.sd.value; }

// Checkbox and popup values lie in different union members, so the parameter's type decides which
// one is read.
unsigned char ParamPopup(PF_ParamDef* params[], int index) {
  return params[index]->param_type == PF_Param_CHECKBOX ? params[index]->u.bd.value
                                                        : static_cast<unsigned char>(params[index]->u.pd.value);
}

void ParamColor(PF_ParamDef* params[], int index, int& red, int& green, int& blue) {
  // The colour as one unsigned word: its top byte (blue) stays positive.
  const PF_Pixel& pixel = params[index]->u.cd.value;
  // Red 255, green 128, blue 0 and alpha 255 pack to 0x0080FFFF, and the shifts below take out
  // 255, 128 and 0 again.
  uint32_t word = static_cast<uint32_t>(pixel.alpha) | static_cast<uint32_t>(pixel.red) << 8 |
                  static_cast<uint32_t>(pixel.green) << 16 | static_cast<uint32_t>(pixel.blue) << 24;
  red = static_cast<int>((word >> 8) & 255);
  green = static_cast<int>((word >> 16) & 255);
  blue = static_cast<int>(word >> 24);
}

// The shift drops the 16 fraction bits and so rounds down: 10.75 becomes 10, and -0.5 becomes -1.
void ParamPointPixels(PF_ParamDef* params[], int index, float& x, float& y) {
  x = static_cast<float>(params[index]->u.td.x_value >> 16);
  y = static_cast<float>(params[index]->u.td.y_value >> 16);
}

void BuildRasterMask() {
  size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
  // Zero-filled, because pixels outside the input or with zero alpha are skipped below and must
  // read as 0.
  _bytemask = reinterpret_cast<float*>(NewPtrClear(static_cast<Size>(count * sizeof(float))));
  if (!_bytemask) {
    NoteLowMemory();
    return;
  }
  int rows = _height < _heightIn ? _height : _heightIn;
  int columns = _width < _widthIn ? _width : _widthIn;
  // Each pixel from its own input pixel: by rows on the render pool, whole
  // before the emitter reads it.
  auto fill = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < columns; ++x) {
        // Counts channels, in bytes or 16-bit words to match the stride. Alpha is the first
        // channel of a pixel, the colours are the next three.
        size_t at = static_cast<size_t>(x) * _planes + static_cast<size_t>(y) * _rowbytesIn;
        float m;
        if (_Deep) {
          if (_B1[at] == 0) continue;
          // The last divisor brings 16-bit white, 32768, to about 255, so both depths share one
          // brightness scale.
          m = (_B1[at + 1] + _B1[at + 2] + _B1[at + 3]) / 3.0f / 128.50197f;
        } else {
          if (_byte0[at] == 0) continue;
          m = (_byte0[at + 1] + _byte0[at + 2] + _byte0[at + 3]) / 3.0f;
        }
        if (m > 0) _bytemask[x + static_cast<size_t>(_width) * y] = m;
      }
  };
  frame_bands::ForRows(rows, fill);
}

void BuildAlphaMask255() {
  size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
  _bytemask255 = reinterpret_cast<unsigned char*>(NewPtrClear(static_cast<Size>(count)));
  if (!_bytemask255) {
    NoteLowMemory();
    return;
  }
  int rows = _height < _heightIn ? _height : _heightIn;
  int columns = _width < _widthIn ? _width : _widthIn;
  auto fill = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < columns; ++x) {
        size_t at = static_cast<size_t>(x) * _planes + static_cast<size_t>(y) * _rowbytesIn;
        // The deep test is on the scaled alpha: 128 gives 0.996, which truncates to 0 and leaves
        // the pixel out, while 129 counts. At 8 bits an alpha of 1 is enough.
        bool opaque = _Deep ? static_cast<int>(_B1[at] / 128.50197f) != 0 : _byte0[at] != 0;
        if (opaque) _bytemask255[x + static_cast<size_t>(_width) * y] = 255;
      }
  };
  frame_bands::ForRows(rows, fill);
}

// The pointers are cleared so that a repeated call does nothing; a mask that was not built is
// passed over.
void FreeSourceMasks() {
  if (_bytemask) DisposePtr(reinterpret_cast<Ptr>(_bytemask));
  _bytemask = nullptr;
  if (_bytemask255) DisposePtr(reinterpret_cast<Ptr>(_bytemask255));
  _bytemask255 = nullptr;
}

void MixIfAsked(unsigned char mixMode) {
  if (mixMode > 1) MixWithOriginal(mixMode);
}
