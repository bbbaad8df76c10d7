// Our own strict BMP reader: 1/4/8-bit paletted (plain or RLE), 16, 24 and 32 bits, bit-field masks.
#include <algorithm>
#include <vector>

#include "platform/image/codecs/ByteReader.h"
#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr int64_t kMaxRlePixelsPerByte = 16384;

// One colour channel of a bit-field pixel: where it sits and how wide it is.
struct MaskChannel {
  int nShift = 0;
  int nBits = 0;

  explicit MaskChannel(uint32_t nMask) {
    if (nMask == 0)
      return;
    while ((nMask & 1u) == 0) {
      nMask >>= 1;
      ++nShift;
    }
    while ((nMask & 1u) != 0) {
      nMask >>= 1;
      ++nBits;
    }
  }
  bool IsContiguousIn(uint32_t nMask) const {
    if (nBits == 0)
      return nMask == 0;
    const uint64_t nExpected = ((uint64_t{1} << nBits) - 1) << nShift;
    return nExpected == nMask;
  }
  uint8_t Extract(uint32_t nPixel) const {
    if (nBits == 0)
      return 0;
    const uint32_t nValue = (nPixel >> nShift) & ((nBits >= 32) ? 0xFFFFFFFFu : ((1u << nBits) - 1));
    if (nBits >= 8)
      return static_cast<uint8_t>(nValue >> (nBits - 8));
    // Spread a narrow field over 0..255 so that its largest value is white.
    return static_cast<uint8_t>((nValue * 255u + ((1u << nBits) - 1) / 2) / ((1u << nBits) - 1));
  }
};

struct BmpHeader {
  int nWidth = 0;
  int nHeight = 0;  // always positive here
  bool bTopDown = false;
  int nBpp = 0;
  uint32_t nCompression = 0;
  uint32_t nColorsUsed = 0;
  uint32_t aMasks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool bHasMasks = false;
};

// Decodes RLE8 or RLE4 into one palette index per pixel, rows bottom first. Pixels a run puts past
// a row's end are dropped; data that ends before the end-of-bitmap mark fails.
bool DecodeRle(ByteReader& reader, const BmpHeader& header, std::vector<uint8_t>& indices) {
  const bool bFour = header.nCompression == kRle4;
  int x = 0;
  int y = 0;
  auto put = [&](uint8_t nIndex) {
    if (x < header.nWidth && y < header.nHeight)
      indices[static_cast<size_t>(y) * static_cast<size_t>(header.nWidth) + static_cast<size_t>(x)] = nIndex;
    ++x;
  };
  for (;;) {
    uint8_t nCount = 0;
    uint8_t nValue = 0;
    if (!reader.U8(nCount) || !reader.U8(nValue))
      return false;
    if (nCount > 0) {
      for (int i = 0; i < nCount; ++i)
        put(bFour ? static_cast<uint8_t>((i % 2 == 0) ? (nValue >> 4) : (nValue & 0x0F)) : nValue);
      continue;
    }
    if (nValue == 0) {  // end of line
      x = 0;
      ++y;
    } else if (nValue == 1) {  // end of bitmap
      return true;
    } else if (nValue == 2) {  // move right and up
      uint8_t nDx = 0;
      uint8_t nDy = 0;
      if (!reader.U8(nDx) || !reader.U8(nDy))
        return false;
      x += nDx;
      y += nDy;
    } else {  // a literal run, padded to a 16-bit boundary
      const size_t nBytes = bFour ? (nValue + 1u) / 2u : nValue;
      const uint8_t* p = reader.Take(nBytes);
      if (!p || !reader.Skip(nBytes % 2))
        return false;
      for (int i = 0; i < nValue; ++i)
        put(bFour ? static_cast<uint8_t>((i % 2 == 0) ? (p[i / 2] >> 4) : (p[i / 2] & 0x0F)) : p[i]);
    }
    if (y >= header.nHeight)
      return true;  // everything further would fall outside the picture
  }
}

bool ReadHeader(ByteReader& reader, BmpHeader& header, uint32_t& nHeaderSize) {
  if (!reader.Seek(kFileHeaderSize) || !reader.U32(nHeaderSize))
    return false;
  if (nHeaderSize == kCoreHeaderSize) {
    uint16_t nWidth = 0, nHeight = 0, nPlanes = 0, nBpp = 0;
    if (!reader.U16(nWidth) || !reader.U16(nHeight) || !reader.U16(nPlanes) || !reader.U16(nBpp))
      return false;
    header.nWidth = nWidth;
    header.nHeight = nHeight;
    header.nBpp = nBpp;
    return nPlanes == 1;
  }
  if (nHeaderSize < kInfoHeaderSize || nHeaderSize > kV5HeaderSize)
    return false;
  int32_t nWidth = 0, nHeight = 0;
  uint16_t nPlanes = 0, nBpp = 0;
  uint32_t nImageSize = 0, nColorsImportant = 0;
  int32_t nXppm = 0, nYppm = 0;
  if (!reader.I32(nWidth) || !reader.I32(nHeight) || !reader.U16(nPlanes) || !reader.U16(nBpp) ||
      !reader.U32(header.nCompression) || !reader.U32(nImageSize) || !reader.I32(nXppm) || !reader.I32(nYppm) ||
      !reader.U32(header.nColorsUsed) || !reader.U32(nColorsImportant))
    return false;
  if (nPlanes != 1 || nWidth <= 0 || nHeight == 0 || nHeight == INT32_MIN)
    return false;
  header.nWidth = nWidth;
  header.bTopDown = nHeight < 0;
  header.nHeight = nHeight < 0 ? -nHeight : nHeight;
  header.nBpp = nBpp;
  // Masks sit inside the larger headers, or right after the 40-byte one.
  const int nMaskCount = header.nCompression == kAlphaBitFields ? 4 : 3;
  if (header.nCompression == kBitFields || header.nCompression == kAlphaBitFields) {
    for (int i = 0; i < nMaskCount; ++i) {
      if (!reader.U32(header.aMasks[i]))
        return false;
    }
    header.bHasMasks = true;
    if (nMaskCount == 3 && nHeaderSize >= 56 && !reader.U32(header.aMasks[3]))
      return false;
  }
  return true;
}

}  // namespace

bool DecodeBmpImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  ByteReader reader(pData, nSize);
  const uint8_t* pMagic = reader.Take(2);
  uint32_t nFileSize = 0, nReserved = 0, nDataOffset = 0;
  if (!pMagic || pMagic[0] != 'B' || pMagic[1] != 'M' || !reader.U32(nFileSize) || !reader.U32(nReserved) ||
      !reader.U32(nDataOffset))
    return false;
  BmpHeader header;
  uint32_t nHeaderSize = 0;
  if (!ReadHeader(reader, header, nHeaderSize) || !IsImageSizeAllowed(header.nWidth, header.nHeight))
    return false;

  const bool bPaletted = header.nBpp == 1 || header.nBpp == 4 || header.nBpp == 8;
  const uint32_t c = header.nCompression;
  const bool bValid =
      (bPaletted && (c == kRgb || (header.nBpp == 8 && c == kRle8) || (header.nBpp == 4 && c == kRle4))) ||
      (header.nBpp == 24 && c == kRgb) ||
      ((header.nBpp == 16 || header.nBpp == 32) && (c == kRgb || c == kBitFields || c == kAlphaBitFields));
  if (!bValid || (header.bTopDown && (c == kRle8 || c == kRle4)))
    return false;

  // The palette follows the header (and the masks that trail a 40-byte header).
  std::vector<KitColor> palette;
  if (bPaletted) {
    const uint32_t nMaxEntries = 1u << header.nBpp;
    uint32_t nEntries = header.nColorsUsed == 0 ? nMaxEntries : header.nColorsUsed;
    if (nEntries > kMaxPaletteEntries)
      return false;
    nEntries = std::min(nEntries, nMaxEntries);
    const uint32_t nEntrySize = nHeaderSize == kCoreHeaderSize ? 3 : 4;
    if (!reader.Seek(uint64_t{kFileHeaderSize} + nHeaderSize))
      return false;
    const uint8_t* p = reader.Take(uint64_t{nEntries} * nEntrySize);
    if (!p)
      return false;
    palette.resize(nMaxEntries);
    for (uint32_t i = 0; i < nEntries; ++i)
      palette[i] = {p[i * nEntrySize], p[i * nEntrySize + 1], p[i * nEntrySize + 2], 255};
  }

  // Plain rows must all be there before the picture is allocated. Run-length data may skip much of
  // a picture with its escapes (a delta moves up to 255 x 255 pixels in 4 bytes, an end of line
  // finishes a row in 2), so its bound is loose.
  const uint64_t nRowBytes = ((static_cast<uint64_t>(header.nWidth) * header.nBpp + 31) / 32) * 4;
  const bool bRle = c == kRle8 || c == kRle4;
  if (!reader.Seek(nDataOffset))
    return false;
  if (bRle ? !IsPlausibleForDataSize(int64_t{header.nWidth} * header.nHeight, reader.Remaining(), kMaxRlePixelsPerByte)
           : nRowBytes * static_cast<uint64_t>(header.nHeight) > reader.Remaining())
    return false;
  if (!out.Create(header.nWidth, header.nHeight, 24, kImageFormatBmp))
    return false;
  const int nWidth = header.nWidth;
  const int nHeight = header.nHeight;

  if (bRle) {
    std::vector<uint8_t> indices(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0);
    if (!DecodeRle(reader, header, indices))
      return false;
    for (int y = 0; y < nHeight; ++y) {
      uint8_t* pRow = out.GetBits(y);
      for (int x = 0; x < nWidth; ++x) {
        const KitColor& color =
            palette[indices[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)]];
        pRow[3 * x] = color.nBlue;
        pRow[3 * x + 1] = color.nGreen;
        pRow[3 * x + 2] = color.nRed;
      }
    }
    return true;
  }

  const uint8_t* pPixels = reader.Take(nRowBytes * static_cast<uint64_t>(nHeight));
  if (!pPixels)
    return false;

  uint32_t aMasks[4] = {header.aMasks[0], header.aMasks[1], header.aMasks[2], header.aMasks[3]};
  if (!header.bHasMasks) {
    if (header.nBpp == 16) {
      aMasks[0] = 0x7C00;
      aMasks[1] = 0x03E0;
      aMasks[2] = 0x001F;
    } else if (header.nBpp == 32) {
      aMasks[0] = 0x00FF0000;
      aMasks[1] = 0x0000FF00;
      aMasks[2] = 0x000000FF;
      aMasks[3] = 0xFF000000;  // a plain 32-bit file keeps its alpha in the fourth byte
    }
  }
  const MaskChannel red(aMasks[0]), green(aMasks[1]), blue(aMasks[2]), alpha(aMasks[3]);
  if (header.nBpp == 16 || header.nBpp == 32) {
    for (int i = 0; i < 4; ++i) {
      if (!MaskChannel(aMasks[i]).IsContiguousIn(aMasks[i]))
        return false;
    }
  }

  std::vector<uint8_t> alphaPlane;
  if (alpha.nBits > 0)
    alphaPlane.resize(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
  bool bAnyAlpha = false;
  for (int nFileRow = 0; nFileRow < nHeight; ++nFileRow) {
    const uint8_t* pSrc = pPixels + nRowBytes * static_cast<uint64_t>(nFileRow);
    const int y = header.bTopDown ? nHeight - 1 - nFileRow : nFileRow;
    uint8_t* pRow = out.GetBits(y);
    for (int x = 0; x < nWidth; ++x) {
      uint8_t* pDst = pRow + 3 * x;
      if (bPaletted) {
        const int nBit = x * header.nBpp;
        const int nIndex = (pSrc[nBit / 8] >> (8 - header.nBpp - nBit % 8)) & ((1 << header.nBpp) - 1);
        const KitColor& color = palette[static_cast<size_t>(nIndex)];
        pDst[0] = color.nBlue;
        pDst[1] = color.nGreen;
        pDst[2] = color.nRed;
      } else if (header.nBpp == 24) {
        pDst[0] = pSrc[3 * x];
        pDst[1] = pSrc[3 * x + 1];
        pDst[2] = pSrc[3 * x + 2];
      } else {
        const uint8_t* p = pSrc + x * (header.nBpp / 8);
        const uint32_t nPixel = header.nBpp == 16 ? static_cast<uint32_t>(p[0] | (p[1] << 8))
                                                  : static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
                                                        (static_cast<uint32_t>(p[3]) << 24);
        pDst[0] = blue.Extract(nPixel);
        pDst[1] = green.Extract(nPixel);
        pDst[2] = red.Extract(nPixel);
        if (!alphaPlane.empty()) {
          const uint8_t nAlpha = alpha.Extract(nPixel);
          alphaPlane[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)] = nAlpha;
          bAnyAlpha = bAnyAlpha || nAlpha != 0;
        }
      }
    }
  }
  // Many writers leave the fourth byte zero; an all-zero alpha means "no alpha", not "invisible".
  if (bAnyAlpha) {
    out.AlphaCreate();
    std::copy(alphaPlane.begin(), alphaPlane.end(), out.GetAlphaBits());
  }
  return true;
}

}  // namespace plat
