// PNG through libpng's own memory reader; colour straight into the kit's rows, alpha split out.
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {
constexpr int64_t kMaxDeflateRatio = 1032;
}

bool DecodePngImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // libpng reports errors through its own error exits and cleans up after a failed call.
  if (!png_image_begin_read_from_memory(&image, pData, nSize))
    return false;
  const int nWidth = static_cast<int>(image.width);
  const int nHeight = static_cast<int>(image.height);
  // The fewest bytes the rows can inflate to (one bit per pixel and a filter byte per row), so that
  // no real picture, however flat, is refused.
  const int64_t nRawBytes = (int64_t{1} + (int64_t{image.width} + 7) / 8) * image.height;
  if (!IsImageSizeAllowed(image.width, image.height) || !IsPlausibleForDataSize(nRawBytes, nSize, kMaxDeflateRatio) ||
      !out.Create(nWidth, nHeight, 24, kImageFormatPng)) {
    png_image_free(&image);
    return false;
  }
  // Alpha comes from an alpha channel or from a tRNS chunk alike.
  if ((image.format & PNG_FORMAT_FLAG_ALPHA) == 0) {
    image.format = PNG_FORMAT_BGR;
    // A negative stride asks for the bottom row first: the kit's own row order.
    return png_image_finish_read(&image, nullptr, out.GetBits(0), -out.GetStride(), nullptr) != 0;
  }
  image.format = PNG_FORMAT_BGRA;
  const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
  std::vector<uint8_t> bgra(nPixels * 4);
  if (!png_image_finish_read(&image, nullptr, bgra.data(), -(nWidth * 4), nullptr))
    return false;
  out.AlphaCreate();
  uint8_t* pAlpha = out.GetAlphaBits();
  const uint8_t* pSrc = bgra.data();
  for (int y = 0; y < nHeight; ++y) {
    uint8_t* pRow = out.GetBits(y);
    for (int x = 0; x < nWidth; ++x, pSrc += 4) {
      pRow[3 * x] = pSrc[0];
      pRow[3 * x + 1] = pSrc[1];
      pRow[3 * x + 2] = pSrc[2];
      *pAlpha++ = pSrc[3];
    }
  }
  return true;
}

}  // namespace plat
