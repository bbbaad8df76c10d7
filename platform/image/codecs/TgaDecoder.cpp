// Our own strict TGA reader: colour-mapped, true-colour and grey images, plain or run-length coded.
#include <algorithm>
#include <vector>

#include "platform/image/codecs/ByteReader.h"
#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {

// The three image kinds, before the run-length flag is added.
constexpr uint8_t kTypeMapped = 1;
constexpr uint8_t kTypeTrueColor = 2;
constexpr uint8_t kTypeGray = 3;
// Adding this flag to a kind makes it run-length coded: 9, 10 or 11.
constexpr uint8_t kRleFlag = 8;
// Descriptor bits 4 and 5 place the first pixel on the right or at the top instead of the default
// bottom left.
constexpr uint8_t kDescriptorRightToLeft = 0x10;
constexpr uint8_t kDescriptorTopDown = 0x20;
// The low four bits of the descriptor give the number of alpha bits per pixel.
constexpr uint8_t kDescriptorAlphaBits = 0x0F;
constexpr uint16_t kMaxMapEntries = 4096;
// A packet header's low seven bits plus one give 1 to 128 pixels.
constexpr int64_t kMaxPixelsPerPacket = 128;

// A colour in the order the file stores its bytes.
struct Bgra {
  uint8_t nBlue, nGreen, nRed, nAlpha;
};

// Widens 5 bits to 8 by repeating the top bits in the low ones: 31 gives 255, 16 gives 132.
uint8_t Expand5(unsigned nValue) {
  return static_cast<uint8_t>((nValue << 3) | (nValue >> 2));
}

// A 15/16/24/32-bit colour as the file stores it.
Bgra ReadColor(const uint8_t* p, int nBits) {
  switch (nBits) {
    case 15:
    case 16: {
      // Blue is in the low five bits of a little-endian word, then green, then red; the top bit is
      // ignored.
      const unsigned n = p[0] | (p[1] << 8);
      return {Expand5(n & 0x1F), Expand5((n >> 5) & 0x1F), Expand5((n >> 10) & 0x1F), 255};
    }
    case 24:
      return {p[0], p[1], p[2], 255};
    default:
      // Only 32 reaches here, since callers pass 15, 16, 24 or 32 alone; its fourth byte is alpha.
      return {p[0], p[1], p[2], p[3]};
  }
}

}  // namespace

bool DecodeTgaImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  ByteReader reader(pData, nSize);
  uint8_t nIdLength = 0, nMapType = 0, nImageType = 0, nMapEntryBits = 0, nDepth = 0, nDescriptor = 0;
  uint16_t nMapFirst = 0, nMapLength = 0, nXOrigin = 0, nYOrigin = 0, nWidth = 0, nHeight = 0;
  // The 18-byte header, read field by field in file order.
  if (!reader.U8(nIdLength) || !reader.U8(nMapType) || !reader.U8(nImageType) || !reader.U16(nMapFirst) ||
      !reader.U16(nMapLength) || !reader.U8(nMapEntryBits) || !reader.U16(nXOrigin) || !reader.U16(nYOrigin) ||
      !reader.U16(nWidth) || !reader.U16(nHeight) || !reader.U8(nDepth) || !reader.U8(nDescriptor))
    return false;
  const uint8_t nKind = nImageType & static_cast<uint8_t>(~kRleFlag);
  const bool bRle = (nImageType & kRleFlag) != 0;
  // The map type must be 0 or 1, and the kind 1 to 3 once the run-length flag is removed.
  if (nKind < kTypeMapped || nKind > kTypeGray || nMapType > 1 || !IsImageSizeAllowed(nWidth, nHeight))
    return false;
  // A mapped image needs 8-bit indices and a map; grey must be 8-bit.
  const bool bDepthOk = (nKind == kTypeMapped && nDepth == 8 && nMapType == 1) ||
                        (nKind == kTypeTrueColor && (nDepth == 15 || nDepth == 16 || nDepth == 24 || nDepth == 32)) ||
                        (nKind == kTypeGray && nDepth == 8);
  // The image ID field follows the header and is skipped.
  if (!bDepthOk || !reader.Skip(nIdLength))
    return false;

  std::vector<Bgra> map;
  // A map is read whenever one is declared, even for true-colour or grey images that never use it,
  // so the reader gets past it.
  if (nMapType == 1) {
    if (nMapEntryBits != 15 && nMapEntryBits != 16 && nMapEntryBits != 24 && nMapEntryBits != 32)
      return false;
    if (nMapLength > kMaxMapEntries)
      return false;
    // Whole bytes per entry: 15 or 16 bits take 2, 24 take 3 and 32 take 4.
    const int nEntryBytes = (nMapEntryBits + 7) / 8;
    const uint8_t* p = reader.Take(uint64_t{nMapLength} * static_cast<uint64_t>(nEntryBytes));
    if (!p)
      return false;
    map.resize(nMapLength);
    for (size_t i = 0; i < map.size(); ++i)
      map[i] = ReadColor(p + i * static_cast<size_t>(nEntryBytes), nMapEntryBits);
  }

  // Unpack the pixel stream in file order, as raw pixels of nPixelBytes.
  const int nPixelBytes = (nDepth + 7) / 8;
  const size_t nPixelCount = static_cast<size_t>(nWidth) * nHeight;
  std::vector<uint8_t> raw;
  const uint8_t* pRaw = nullptr;
  if (!bRle) {
    pRaw = reader.Take(static_cast<uint64_t>(nPixelCount) * static_cast<uint64_t>(nPixelBytes));
    if (!pRaw)
      return false;
  } else {
    // Each byte left yields at most 128 pixels, so a picture the data cannot reach is refused
    // before the buffer is allocated.
    if (static_cast<int64_t>(nPixelCount) > static_cast<int64_t>(reader.Remaining()) * kMaxPixelsPerPacket)
      return false;  // the packets cannot cover the picture
    raw.resize(nPixelCount * static_cast<size_t>(nPixelBytes));
    size_t nDone = 0;
    while (nDone < nPixelCount) {
      uint8_t nPacket = 0;
      if (!reader.U8(nPacket))
        return false;
      // A packet that reaches past the picture only fills the pixels still missing.
      const size_t nCount = std::min<size_t>((nPacket & 0x7Fu) + 1u, nPixelCount - nDone);
      uint8_t* pDst = raw.data() + nDone * static_cast<size_t>(nPixelBytes);
      // A run packet stores one pixel and repeats it.
      if (nPacket & 0x80) {
        const uint8_t* pPixel = reader.Take(static_cast<uint64_t>(nPixelBytes));
        if (!pPixel)
          return false;
        for (size_t i = 0; i < nCount; ++i)
          std::copy(pPixel, pPixel + nPixelBytes, pDst + i * static_cast<size_t>(nPixelBytes));
      } else {
        // A raw packet that overshoots the picture is still read whole, so the stream stays in step.
        const size_t nPacketCount = (nPacket & 0x7Fu) + 1u;
        const uint8_t* pPixels = reader.Take(static_cast<uint64_t>(nPacketCount) * static_cast<uint64_t>(nPixelBytes));
        if (!pPixels)
          return false;
        std::copy(pPixels, pPixels + nCount * static_cast<size_t>(nPixelBytes), pDst);
      }
      nDone += nCount;
    }
    pRaw = raw.data();
  }

  if (!out.Create(nWidth, nHeight, 24, kImageFormatTga))
    return false;
  const bool bAlphaSource = (nKind == kTypeTrueColor && nDepth == 32) || (nKind == kTypeMapped && nMapEntryBits == 32);
  std::vector<uint8_t> alpha(bAlphaSource ? nPixelCount : 0);
  bool bAnyAlpha = false;
  for (int nFileRow = 0; nFileRow < nHeight; ++nFileRow) {
    // The default bottom-up order matches the kit's rows, which are stored bottom first; the
    // top-down flag flips it.
    const int y = (nDescriptor & kDescriptorTopDown) ? nHeight - 1 - nFileRow : nFileRow;
    uint8_t* pRow = out.GetBits(y);
    for (int nFileCol = 0; nFileCol < nWidth; ++nFileCol) {
      // Right-to-left files are mirrored back into place.
      const int x = (nDescriptor & kDescriptorRightToLeft) ? nWidth - 1 - nFileCol : nFileCol;
      const uint8_t* p = pRaw + (static_cast<size_t>(nFileRow) * nWidth + static_cast<size_t>(nFileCol)) *
                                    static_cast<size_t>(nPixelBytes);
      Bgra color{};
      if (nKind == kTypeGray) {
        color = {p[0], p[0], p[0], 255};
      } else if (nKind == kTypeMapped) {
        // Indices count from nMapFirst; an index below it or past the map's end gives black.
        const int nIndex = p[0] - nMapFirst;
        color = (nIndex >= 0 && static_cast<size_t>(nIndex) < map.size()) ? map[static_cast<size_t>(nIndex)]
                                                                          : Bgra{0, 0, 0, 255};
      } else {
        color = ReadColor(p, nDepth);
      }
      pRow[3 * x] = color.nBlue;
      pRow[3 * x + 1] = color.nGreen;
      pRow[3 * x + 2] = color.nRed;
      if (bAlphaSource) {
        // Alpha goes to its own buffer, laid out like the kit's rows, because the alpha plane is
        // created only once the whole picture is known.
        alpha[static_cast<size_t>(y) * nWidth + static_cast<size_t>(x)] = color.nAlpha;
        // Notes whether any pixel has a nonzero alpha byte.
        bAnyAlpha = bAnyAlpha || color.nAlpha != 0;
      }
    }
  }
  // A file that declares no alpha bits and leaves the fourth byte zero has no real alpha.
  if (bAlphaSource && (bAnyAlpha || (nDescriptor & kDescriptorAlphaBits) != 0)) {
    out.AlphaCreate();
    std::copy(alpha.begin(), alpha.end(), out.GetAlphaBits());
  }
  return true;
}

}  // namespace plat
