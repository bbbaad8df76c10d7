// The decoders of the codecs back end, one per file kind; each fills a 24-bit kit image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image/KitImage.h"

namespace plat {

// Each answers false for bad or truncated data and then may leave the image half-made: the
// caller clears it. None reads outside [pData, pData + nSize).
bool DecodeBmpImage(const uint8_t* pData, size_t nSize, KitImage& out);
bool DecodeTgaImage(const uint8_t* pData, size_t nSize, KitImage& out);
bool DecodePcxImage(const uint8_t* pData, size_t nSize, KitImage& out);
bool DecodePngImage(const uint8_t* pData, size_t nSize, KitImage& out);
bool DecodeJpegImage(const uint8_t* pData, size_t nSize, KitImage& out);
bool DecodeJpeg2000Image(const uint8_t* pData, size_t nSize, KitImage& out);
bool DecodeGifImage(const uint8_t* pData, size_t nSize, KitImage& out);
// The header of a PNG as DecodePngImage reads it, without the pixels.
// pData holds the first nSize bytes of a file of nFileSize bytes.
bool ProbePngImage(const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape);

// True when nSize bytes of data could plausibly hold nUnits (pixels or raw bytes) at a compression
// ratio of at most nMaxRatio. Checked before allocating, so a few bytes claiming a huge picture are
// refused instead of costing hundreds of megabytes.
inline bool IsPlausibleForDataSize(int64_t nUnits, size_t nSize, int64_t nMaxRatio) {
  constexpr int64_t kAlwaysAllowed = int64_t{1} << 16;
  return nUnits <= kAlwaysAllowed || nUnits / nMaxRatio <= static_cast<int64_t>(nSize);
}

// Writes one pixel of a row counted from the TOP of the picture, as files usually store them.
inline void PutTopDownPixel(KitImage& image, int x, int yFromTop, uint8_t nRed, uint8_t nGreen, uint8_t nBlue) {
  uint8_t* p = image.GetBits(image.GetHeight() - 1 - yFromTop) + 3 * x;
  p[0] = nBlue;
  p[1] = nGreen;
  p[2] = nRed;
}

}  // namespace plat
