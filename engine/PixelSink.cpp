#include "PixelSink.h"

#include <algorithm>

using pixel_sink::TDepth;

void SetPixel(int x, int y, float value) { SetPixelInline(x, y, value); }

namespace {

// One pixel of the mix. Written without early exits so that the compiler can
// run several pixels at once; the arithmetic is the same either way.
template <bool Deep, unsigned char Mode>
inline void MixPixel(typename TDepth<Deep>::TChannel* out, const typename TDepth<Deep>::TChannel* in) {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  const float M = D::M;
  const int la = out[0];
  const int ia = in[0];
  const float a = D::Fraction(static_cast<float>(la));
  T mixed[4];
  if (Mode == 2) {
    const float rest = 1 - a;
    for (int c = 1; c < 4; ++c)
      mixed[c] = pixel_sink::Store<T>(static_cast<float>(out[c]) * a + static_cast<float>(in[c]) * rest);
    mixed[0] = static_cast<T>(la > ia ? la : ia);
  } else if (Mode == 3) {
    // Premultiply the input by its alpha unless it is opaque (I x 1 is I).
    const float premultiply = ia < static_cast<int>(M) ? D::Fraction(static_cast<float>(ia)) : 1.0f;
    for (int c = 1; c < 4; ++c) {
      float sum = static_cast<float>(in[c]) * premultiply + static_cast<float>(out[c]) * a;
      mixed[c] = pixel_sink::Store<T>(sum > M ? M : sum);
    }
    int alpha = la + ia;
    mixed[0] = static_cast<T>(alpha > static_cast<int>(M) ? static_cast<int>(M) : alpha);
  } else {
    for (int c = 0; c < 4; ++c) mixed[c] = out[c];
  }
  // A transparent light pixel gives the input pixel bit for bit.
  const bool copy = la == 0;
  for (int c = 0; c < 4; ++c) out[c] = copy ? in[c] : mixed[c];
}

template <bool Deep, unsigned char Mode>
void MixFrame() {
  typedef TDepth<Deep> D;
  typedef typename D::TChannel T;
  T* const outFrame = D::Frame();
  const T* const inFrame = Deep ? reinterpret_cast<const T*>(_B1) : reinterpret_cast<const T*>(_byte0);
  // The input is read only inside its own size; beyond it, it is transparent.
  const int inWidth = std::max(0, std::min(_width, _widthIn));
  const int inHeight = std::max(0, std::min(_height, _heightIn));
  static const T kTransparent[4] = {0, 0, 0, 0};
  for (int y = 0; y < _height; ++y) {
    T* out = outFrame + static_cast<ptrdiff_t>(y) * _rowbytes;
    int x = 0;
    if (y < inHeight) {
      const T* in = inFrame + static_cast<ptrdiff_t>(y) * _rowbytesIn;
      for (; x < inWidth; ++x) MixPixel<Deep, Mode>(out + 4 * x, in + 4 * x);
    }
    for (; x < _width; ++x) MixPixel<Deep, Mode>(out + 4 * x, kTransparent);
  }
}

template <bool Deep>
void MixFrame(unsigned char mode) {
  if (mode == 2)
    MixFrame<Deep, 2>();
  else if (mode == 3)
    MixFrame<Deep, 3>();
  else
    MixFrame<Deep, 0>();
}

}  // namespace

void MixWithOriginal(unsigned char mode) {
  if (_Deep)
    MixFrame<true>(mode);
  else
    MixFrame<false>(mode);
}
