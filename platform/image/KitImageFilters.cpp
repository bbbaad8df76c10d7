// The imaging kit's colour filters: brightness and contrast, gamma, and the 3 x 3 convolution.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/image/KitImage.h"

namespace plat {

namespace {

constexpr int kMaxBrightness = 255;
constexpr int kMaxContrast = 100;
constexpr float kMinGamma = 0.1f;
constexpr float kMaxGamma = 5.0f;

using LookupTable = std::array<uint8_t, 256>;

void ApplyTable(KitImage& image, const LookupTable& table) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* pRow = image.GetBits(y);
    // Only width * 3 bytes per row are mapped, so the row padding is untouched; callers convert to
    // 24 bits first, which makes three bytes per pixel hold.
    for (int i = 0; i < image.GetWidth() * 3; ++i)
      pRow[i] = table[pRow[i]];
  }
}

}  // namespace

bool KitImage::Light(int nBrightness, int nContrast) {
  // The arguments are checked before the conversion, so rejected values leave a paletted image as
  // it was.
  if (!IsValid() || std::abs(nBrightness) > kMaxBrightness || std::abs(nContrast) > kMaxContrast || !ConvertTo24Bpp())
    return false;
  // Contrast stretches the channel about its middle, brightness moves it.
  const float fContrast = (100.0f + static_cast<float>(nContrast)) / 100.0f;
  LookupTable table;
  for (int i = 0; i < 256; ++i) {
    // With contrast 100 the factor is 2: value 200 at brightness 0 gives 72 * 2 + 128 = 272,
    // clamped to 255; contrast -100 flattens every value to 128 plus the brightness.
    const float fValue = static_cast<float>(i - 128) * fContrast + static_cast<float>(nBrightness + 128);
    table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(fValue)), 0, 255));
  }
  ApplyTable(*this, table);
  return true;
}

bool KitImage::Gamma(float fGamma) {
  // The negated range test also rejects NaN, which fails every comparison.
  if (!IsValid() || !(fGamma >= kMinGamma && fGamma <= kMaxGamma) || !ConvertTo24Bpp())
    return false;
  LookupTable table;
  for (int i = 0; i < 256; ++i) {
    // With gamma 2, value 64 gives 255 * sqrt(64 / 255) = 127.75, which rounds to 128.
    const double fValue = 255.0 * std::pow(i / 255.0, 1.0 / fGamma);
    table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(std::lround(fValue), 0L, 255L));
  }
  ApplyTable(*this, table);
  return true;
}

bool KitImage::Filter3x3(const int (&aKernel)[9], int nDivisor, int nOffset) {
  if (!IsValid() || !ConvertTo24Bpp())
    return false;
  const int64_t nDiv = nDivisor == 0 ? 1 : nDivisor;
  // The filter reads from this copy so that pixels already written do not feed their neighbours.
  const std::vector<uint8_t> source = m_Pixels;
  for (int y = 0; y < m_nHeight; ++y) {
    uint8_t* pOut = GetBits(y);
    for (int x = 0; x < m_nWidth; ++x) {
      int64_t aSum[3] = {0, 0, 0};
      for (int nRow = 0; nRow < 3; ++nRow) {
        // Kernel row 0 is the upper row as displayed, which is the next stored row.
        const int sy = std::clamp(y + 1 - nRow, 0, m_nHeight - 1);
        for (int nCol = 0; nCol < 3; ++nCol) {
          const int sx = std::clamp(x - 1 + nCol, 0, m_nWidth - 1);
          const uint8_t* p = source.data() + PixelOffset(sx, sy);
          const int64_t nWeight = aKernel[nRow * 3 + nCol];
          for (int c = 0; c < 3; ++c)
            aSum[c] += nWeight * p[c];
        }
      }
      for (int c = 0; c < 3; ++c)
        pOut[3 * x + c] = static_cast<uint8_t>(std::clamp<int64_t>(aSum[c] / nDiv + nOffset, 0, 255));
    }
  }
  return true;
}

}  // namespace plat
