// Our own strict PCX reader: 1-bit and 4-plane 16-colour, 8-bit paletted, 24-bit and 32-bit images.
#include <algorithm>
#include <vector>

#include "platform/image/codecs/ByteReader.h"
#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {

// The first byte of every PCX header.
constexpr uint8_t kManufacturer = 0x0A;
constexpr size_t kHeaderSize = 128;
constexpr size_t kHeaderPaletteOffset = 16;
constexpr size_t kPlanesOffset = 65;
constexpr size_t kBytesPerLineOffset = 66;
// In an 8-bit file, this byte comes just before the 768-byte palette at the end.
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr uint8_t kVersionWithPalette = 5;
constexpr size_t kTrailingPaletteSize = 768;
// A byte with both top bits set is a run count, held in its low six bits, so 63 at most.
constexpr uint8_t kRunMask = 0xC0;
constexpr int64_t kMaxRunLength = 63;

}  // namespace

bool DecodePcxImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  ByteReader reader(pData, nSize);
  const uint8_t* pHeader = reader.Take(kHeaderSize);
  // Byte 2 is the encoding: 0 means raw and 1 means run-length; any other value is refused.
  if (!pHeader || pHeader[0] != kManufacturer || pHeader[2] > 1)
    return false;
  const bool bRle = pHeader[2] == 1;
  const int nBits = pHeader[3];
  // Header fields are 16-bit little-endian.
  const auto u16 = [pHeader](size_t n) { return static_cast<int>(pHeader[n] | (pHeader[n + 1] << 8)); };
  const int nXMin = u16(4), nYMin = u16(6), nXMax = u16(8), nYMax = u16(10);
  const int nPlanes = pHeader[kPlanesOffset];
  const int nBytesPerLine = u16(kBytesPerLineOffset);
  if (nXMax < nXMin || nYMax < nYMin)
    return false;
  // The bounds are inclusive: xmin 0 and xmax 639 give a width of 640.
  const int nWidth = nXMax - nXMin + 1;
  const int nHeight = nYMax - nYMin + 1;
  const bool bKnown = (nBits == 1 && (nPlanes == 1 || nPlanes == 4)) || (nBits == 4 && nPlanes == 1) ||
                      (nBits == 8 && (nPlanes == 1 || nPlanes == 3 || nPlanes == 4));
  if (!bKnown || !IsImageSizeAllowed(nWidth, nHeight))
    return false;
  // One plane's line must hold the row's bits: 640 pixels at 1 bit need at least 80 bytes.
  if (static_cast<int64_t>(nBytesPerLine) * 8 < static_cast<int64_t>(nWidth) * nBits)
    return false;

  // Decode every scan line (all planes of a row, one after the other) into one buffer.
  const size_t nLineBytes = static_cast<size_t>(nBytesPerLine) * static_cast<size_t>(nPlanes);
  const int64_t nAllLines = static_cast<int64_t>(nLineBytes) * nHeight;
  // One byte of data yields at most 63 decoded bytes under run-length coding, or exactly one when
  // raw, so a file too short for the picture is refused before the buffer is allocated.
  if (nAllLines > static_cast<int64_t>(reader.Remaining()) * (bRle ? kMaxRunLength : 1))
    return false;  // the data cannot fill the picture
  std::vector<uint8_t> lines(nLineBytes * static_cast<size_t>(nHeight));
  if (!bRle) {
    const uint8_t* p = reader.Take(lines.size());
    if (!p)
      return false;
    std::copy(p, p + lines.size(), lines.begin());
  } else {
    size_t nDone = 0;
    while (nDone < lines.size()) {
      uint8_t nByte = 0;
      if (!reader.U8(nByte))
        return false;
      size_t nCount = 1;
      // A run takes the next byte as its value; a count of 0 writes nothing, and any other byte
      // stands for itself once.
      if ((nByte & kRunMask) == kRunMask) {
        nCount = nByte & static_cast<uint8_t>(~kRunMask);
        if (!reader.U8(nByte))
          return false;
      }
      // Runs may cross line and plane boundaries, since all lines decode as one stream; a run past
      // the picture's end is cut short.
      nCount = std::min(nCount, lines.size() - nDone);
      std::fill_n(lines.begin() + static_cast<std::ptrdiff_t>(nDone), nCount, nByte);
      nDone += nCount;
    }
  }

  // The palette: 16 entries in the header, or 256 after a marker at the end of an 8-bit file.
  std::vector<KitColor> palette(256);
  const uint8_t* pPalette = pHeader + kHeaderPaletteOffset;
  int nPaletteEntries = 16;
  if (nBits == 8 && nPlanes == 1) {
    // The trailing palette counts only when the file is long enough to hold a header, the marker
    // and the 768 bytes after them.
    if (nSize >= kHeaderSize + kTrailingPaletteSize + 1 && pData[nSize - kTrailingPaletteSize - 1] == kPaletteMarker) {
      pPalette = pData + nSize - kTrailingPaletteSize;
      nPaletteEntries = 256;
    } else if (pHeader[1] >= kVersionWithPalette) {
      return false;  // the palette this version promises is missing: the file is cut short
    } else {
      pPalette = nullptr;  // older 8-bit files without a palette are grey
    }
  }
  for (int i = 0; i < 256; ++i) {
    if (pPalette && i < nPaletteEntries)
      palette[static_cast<size_t>(i)] = {pPalette[3 * i + 2], pPalette[3 * i + 1], pPalette[3 * i], 255};
    else
      palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                         255};
  }
  if (nBits == 1 && nPlanes == 1) {  // monochrome is black and white whatever the header says
    palette[0] = {0, 0, 0, 255};
    palette[1] = {255, 255, 255, 255};
  }

  if (!out.Create(nWidth, nHeight, 24, kImageFormatPcx))
    return false;
  // An 8-bit file with four planes has alpha in its fourth plane.
  if (nPlanes == 4 && nBits == 8)
    out.AlphaCreate();
  uint8_t* pAlpha = out.GetAlphaBits();
  for (int nRow = 0; nRow < nHeight; ++nRow) {
    const uint8_t* pLine = lines.data() + static_cast<size_t>(nRow) * nLineBytes;
    const auto plane = [pLine, nBytesPerLine](int nPlane) {
      return pLine + static_cast<size_t>(nPlane) * static_cast<size_t>(nBytesPerLine);
    };
    // y is the bottom-first row, the one the alpha buffer uses.
    const int y = nHeight - 1 - nRow;
    for (int x = 0; x < nWidth; ++x) {
      if (nBits == 8 && nPlanes >= 3) {
        // Planes 0, 1 and 2 hold the row's red, green and blue.
        PutTopDownPixel(out, x, nRow, plane(0)[x], plane(1)[x], plane(2)[x]);
        if (pAlpha)
          pAlpha[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)] = plane(3)[x];
        continue;
      }
      int nIndex = 0;
      if (nBits == 8) {
        nIndex = pLine[x];
      } else if (nBits == 4) {
        // The high nibble holds the even pixel.
        nIndex = (pLine[x / 2] >> ((x % 2 == 0) ? 4 : 0)) & 0x0F;
      } else {
        // Bit (7 - x % 8) of each plane's byte gives bit p of the index: for x 10 that is bit 5 of
        // byte 1, and four planes build an index from 0 to 15.
        for (int p = 0; p < nPlanes; ++p)
          nIndex |= ((plane(p)[x / 8] >> (7 - x % 8)) & 1) << p;
      }
      // The index is at most 255, so it always lies within the 256-entry palette.
      const KitColor& color = palette[static_cast<size_t>(nIndex)];
      PutTopDownPixel(out, x, nRow, color.nRed, color.nGreen, color.nBlue);
    }
  }
  return true;
}

}  // namespace plat
