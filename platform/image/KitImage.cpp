// The imaging kit's image: storage, pixel and palette access, alpha, and the exact transforms.
#include "platform/image/KitImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/image/ImageCodec.h"

namespace plat {

namespace {
constexpr int kPaletteEntries8Bpp = 256;
}

// The product is taken in 64 bits so that huge sides cannot overflow before the pixel limit is
// checked; 16384 by 16384 is exactly 2^28 pixels and still passes.
bool IsImageSizeAllowed(int64_t nWidth, int64_t nHeight) {
  return nWidth > 0 && nHeight > 0 && nWidth <= kMaxImageSide && nHeight <= kMaxImageSide &&
         nWidth * nHeight <= kMaxImagePixels;
}

bool KitImage::Create(int nWidth, int nHeight, int nBpp, int nFormatTag) {
  // Any earlier contents are dropped first, so a refused request leaves the image without pixels
  // rather than with its old ones.
  Destroy();
  if ((nBpp != 24 && nBpp != 8) || !IsImageSizeAllowed(nWidth, nHeight))
    return false;
  // Rows are rounded up to a multiple of 4 bytes: a 24-bit row 5 pixels wide needs 15 bytes and
  // gets a stride of 16, and an 8-bit row 5 pixels wide gets 8.
  const int64_t nStride = (static_cast<int64_t>(nWidth) * (nBpp / 8) + 3) & ~int64_t{3};
  m_Pixels.assign(static_cast<size_t>(nStride * nHeight), 0);
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nBpp = nBpp;
  m_nStride = static_cast<int>(nStride);
  m_nFormatTag = nFormatTag;
  if (nBpp == 8) {
    m_Palette.resize(kPaletteEntries8Bpp);
    for (int i = 0; i < kPaletteEntries8Bpp; ++i) {
      const auto n = static_cast<uint8_t>(i);
      // Each entry maps index i to grey level i; its stored alpha is 0, but GetPixelColor replaces
      // the alpha anyway.
      m_Palette[static_cast<size_t>(i)] = {n, n, n, 0};
    }
  }
  return true;
}

void KitImage::Destroy() {
  m_nWidth = m_nHeight = m_nBpp = m_nStride = m_nFormatTag = 0;
  m_Pixels.clear();
  // shrink_to_fit releases the buffers' memory rather than only emptying them.
  m_Pixels.shrink_to_fit();
  m_Palette.clear();
  m_Alpha.clear();
  m_Alpha.shrink_to_fit();
}

bool KitImage::Decode(const uint8_t* pData, size_t nSize, int nFormat) {
  // The codec fills this image directly, so any result it leaves here is the image's new state.
  return GetImageCodec().Decode(nFormat, pData, nSize, *this);
}

uint8_t* KitImage::GetBits(int nRow) {
  if (m_Pixels.empty() || nRow < 0 || nRow >= m_nHeight)
    return nullptr;
  return m_Pixels.data() + static_cast<size_t>(nRow) * static_cast<size_t>(m_nStride);
}

const uint8_t* KitImage::GetBits(int nRow) const {
  // The non-const overload only computes a pointer and changes nothing, so casting away const here
  // is sound.
  return const_cast<KitImage*>(this)->GetBits(nRow);
}

KitColor KitImage::GetPixelColor(int x, int y, bool bGetAlpha) const {
  if (!Contains(x, y))
    return m_Background;
  KitColor color;
  const uint8_t* p = m_Pixels.data() + PixelOffset(x, y);
  if (m_nBpp == 8) {
    color = GetPaletteColor(*p);
  } else {
    color.nBlue = p[0];
    color.nGreen = p[1];
    color.nRed = p[2];
  }
  // A paletted pixel's alpha comes from the alpha plane, never from the palette entry.
  color.nAlpha = (bGetAlpha && HasAlpha()) ? m_Alpha[AlphaOffset(x, y)] : 255;
  return color;
}

void KitImage::SetPixelColor(int x, int y, KitColor color, bool bSetAlpha) {
  if (!Contains(x, y))
    return;
  uint8_t* p = m_Pixels.data() + PixelOffset(x, y);
  if (m_nBpp == 8) {
    *p = static_cast<uint8_t>(GetNearestIndex(color));
  } else {
    p[0] = color.nBlue;
    p[1] = color.nGreen;
    p[2] = color.nRed;
  }
  if (bSetAlpha && HasAlpha())
    m_Alpha[AlphaOffset(x, y)] = color.nAlpha;
}

KitColor KitImage::GetPaletteColor(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetPaletteSize())
    return {};
  return m_Palette[static_cast<size_t>(nIndex)];
}

bool KitImage::SetPaletteColor(int nIndex, KitColor color) {
  if (nIndex < 0 || nIndex >= GetPaletteSize())
    return false;
  m_Palette[static_cast<size_t>(nIndex)] = color;
  return true;
}

int KitImage::GetNearestIndex(KitColor color) const {
  int nBest = 0;
  // Squared distances reach at most 3 * 255 * 255 = 195075, well within int, so this start value
  // is beaten by the first entry.
  int nBestDistance = 0x7fffffff;
  for (int i = 0; i < GetPaletteSize(); ++i) {
    const KitColor& entry = m_Palette[static_cast<size_t>(i)];
    const int nB = entry.nBlue - color.nBlue;
    const int nG = entry.nGreen - color.nGreen;
    const int nR = entry.nRed - color.nRed;
    const int nDistance = nB * nB + nG * nG + nR * nR;
    // The strict comparison keeps the lowest index among equally close entries, and an exact match
    // ends the search early.
    if (nDistance < nBestDistance) {
      nBestDistance = nDistance;
      nBest = i;
      if (nDistance == 0)
        break;
    }
  }
  return nBest;
}

int KitImage::GetPixelIndex(int x, int y) const {
  if (m_nBpp != 8 || !Contains(x, y))
    return 0;
  return m_Pixels[PixelOffset(x, y)];
}

void KitImage::SetPixelIndex(int x, int y, int nIndex) {
  // An index past the palette is ignored, so stored indices always name an existing entry.
  if (m_nBpp != 8 || !Contains(x, y) || nIndex < 0 || nIndex >= GetPaletteSize())
    return;
  m_Pixels[PixelOffset(x, y)] = static_cast<uint8_t>(nIndex);
}

bool KitImage::AlphaCreate() {
  if (!IsValid())
    return false;
  // An existing plane keeps its values, so calling this twice does not reset alpha to 255.
  if (m_Alpha.empty())
    m_Alpha.assign(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), 255);
  return true;
}

uint8_t KitImage::AlphaGet(int x, int y) const {
  if (!HasAlpha() || !Contains(x, y))
    return 0;
  return m_Alpha[AlphaOffset(x, y)];
}

void KitImage::AlphaSet(int x, int y, uint8_t nAlpha) {
  if (HasAlpha() && Contains(x, y))
    m_Alpha[AlphaOffset(x, y)] = nAlpha;
}

bool KitImage::ConvertTo24Bpp() {
  if (!IsValid())
    return false;
  if (m_nBpp == 24)
    return true;
  KitImage wide;
  if (!wide.Create(m_nWidth, m_nHeight, 24, m_nFormatTag))
    return false;
  for (int y = 0; y < m_nHeight; ++y) {
    const uint8_t* pSrc = GetBits(y);
    uint8_t* pDst = wide.GetBits(y);
    for (int x = 0; x < m_nWidth; ++x) {
      const KitColor color = GetPaletteColor(pSrc[x]);
      pDst[3 * x] = color.nBlue;
      pDst[3 * x + 1] = color.nGreen;
      pDst[3 * x + 2] = color.nRed;
    }
  }
  // The alpha plane moves across unchanged because the pixel grid keeps its size; the new image
  // has no palette, so GetPaletteSize becomes 0.
  wide.m_Alpha = std::move(m_Alpha);
  wide.m_Background = m_Background;
  *this = std::move(wide);
  return true;
}

template <class SourceOf>
void KitImage::Remap(int nNewWidth, int nNewHeight, SourceOf sourceOf) {
  const int nBytes = BytesPerPixel();
  const int nNewStride = (nNewWidth * nBytes + 3) & ~3;
  std::vector<uint8_t> pixels(static_cast<size_t>(nNewStride) * static_cast<size_t>(nNewHeight));
  // Without an alpha plane the rebuilt image stays without one.
  std::vector<uint8_t> alpha(m_Alpha.empty() ? 0 : static_cast<size_t>(nNewWidth) * static_cast<size_t>(nNewHeight));
  for (int y = 0; y < nNewHeight; ++y) {
    uint8_t* pRow = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(nNewStride);
    for (int x = 0; x < nNewWidth; ++x) {
      const auto [sx, sy] = sourceOf(x, y);
      // PixelOffset and AlphaOffset still use the old stride and width here, which is why those
      // fields are only replaced after the loops.
      std::memcpy(pRow + static_cast<size_t>(x) * nBytes, m_Pixels.data() + PixelOffset(sx, sy),
                  static_cast<size_t>(nBytes));
      if (!alpha.empty())
        alpha[static_cast<size_t>(y) * static_cast<size_t>(nNewWidth) + static_cast<size_t>(x)] =
            m_Alpha[AlphaOffset(sx, sy)];
    }
  }
  m_Pixels = std::move(pixels);
  m_Alpha = std::move(alpha);
  m_nWidth = nNewWidth;
  m_nHeight = nNewHeight;
  m_nStride = nNewStride;
}

bool KitImage::Flip() {
  if (!IsValid())
    return false;
  const int nHeight = m_nHeight;
  // Destination row y takes source row nHeight - 1 - y; with 4 rows, row 0 reads row 3.
  Remap(m_nWidth, m_nHeight, [nHeight](int x, int y) { return std::pair(x, nHeight - 1 - y); });
  return true;
}

bool KitImage::Mirror() {
  if (!IsValid())
    return false;
  const int nWidth = m_nWidth;
  Remap(m_nWidth, m_nHeight, [nWidth](int x, int y) { return std::pair(nWidth - 1 - x, y); });
  return true;
}

// Rows run upward, so a clockwise turn as displayed takes the destination's bottom row from the
// source's right column and its left column from the source's bottom row read right to left.
bool KitImage::RotateRight() {
  if (!IsValid())
    return false;
  const int nWidth = m_nWidth;
  // Width and height swap; for a source 3 wide and 2 high, destination (0, 0) reads source (2, 0).
  Remap(m_nHeight, m_nWidth, [nWidth](int x, int y) { return std::pair(nWidth - 1 - y, x); });
  return true;
}

bool KitImage::RotateLeft() {
  if (!IsValid())
    return false;
  const int nHeight = m_nHeight;
  // Destination (x, y) reads source (y, nHeight - 1 - x); with 2 source rows, destination (0, 0)
  // reads source (0, 1).
  Remap(m_nHeight, m_nWidth, [nHeight](int x, int y) { return std::pair(y, nHeight - 1 - x); });
  return true;
}

bool KitImage::Rotate180() {
  if (!IsValid())
    return false;
  const int nWidth = m_nWidth;
  const int nHeight = m_nHeight;
  // Each destination pixel reads the point reflected through the centre, so the size is unchanged.
  Remap(nWidth, nHeight, [nWidth, nHeight](int x, int y) { return std::pair(nWidth - 1 - x, nHeight - 1 - y); });
  return true;
}

}  // namespace plat
