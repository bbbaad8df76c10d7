// Pixel-format codes of textures, surfaces and stored image data, their normalisation and conversion.
#include "Src/graphics/KivPixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// Codes are laid out 0xFFSSSSVV, so the family sits in the top byte. Any code below family 2,
// including 0, is treated as the default 32-bit word by the functions below.
constexpr KivPixelFormat kFirstFamilyCode = 0x2000000;  // codes below stand for the default
constexpr uint32_t kFamilyShift = 24;
constexpr uint32_t kVariantMask = 0xFF;
constexpr uint32_t kVariantNoAlpha = 1;
constexpr uint32_t kVariantWithAlpha = 2;
constexpr uint32_t kVariantOwnA = 3;
constexpr uint32_t kVariantOwnB = 4;

KivPixelFormat DefaultIfBelowFamilies(KivPixelFormat nFormat) {
  return nFormat < kFirstFamilyCode ? kKivPixelFormatDefault : nFormat;
}

// Replaces only the low variant byte and keeps the family and layout: ARGB4444 0x4000100 with
// variant 2 becomes 0x4000102.
KivPixelFormat WithVariant(KivPixelFormat nFormat, uint32_t nVariant) {
  return (nFormat & ~kVariantMask) | nVariant;
}

// The code a layout is looked up by: variants 0, 3 and 4 stay, 1 and 2 (and anything else) drop.
KivPixelFormat MatchCode(KivPixelFormat nFormat) {
  // Clearing variants 1 and 2 makes XRGB8888 0x2000101 and ARGB8888 0x2000102 both match
  // 0x2000100, the default. RGB888 0x3000103, L8 and A8 keep their variants 3 and 4, so they still
  // hit their own cases in ReaderFor.
  nFormat = DefaultIfBelowFamilies(nFormat);
  const uint32_t nVariant = nFormat & kVariantMask;
  if (nVariant == 0 || nVariant == kVariantOwnA || nVariant == kVariantOwnB)
    return nFormat;
  return nFormat & ~kVariantMask;
}

// Little-endian regardless of host byte order: bytes 11 22 33 44 read as 0x44332211. This is why
// the default word lies in memory as blue, green, red, alpha.
uint32_t Word32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t Word16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}
void PutWord32(uint32_t n, uint8_t* p) {
  p[0] = static_cast<uint8_t>(n);
  p[1] = static_cast<uint8_t>(n >> 8);
  p[2] = static_cast<uint8_t>(n >> 16);
  p[3] = static_cast<uint8_t>(n >> 24);
}
void PutWord16(uint32_t n, uint8_t* p) {
  p[0] = static_cast<uint8_t>(n);
  p[1] = static_cast<uint8_t>(n >> 8);
}

// These accessors pick channels out of the 0xAARRGGBB word that every reader below produces and
// every writer consumes.
uint32_t A(uint32_t n) {
  return n >> 24;
}
uint32_t R(uint32_t n) {
  return (n >> 16) & 0xFF;
}
uint32_t G(uint32_t n) {
  return (n >> 8) & 0xFF;
}
uint32_t B(uint32_t n) {
  return n & 0xFF;
}
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
// Widens a 4-bit channel to 8 bits by multiplying by 17, which repeats the nibble: 0xF gives 0xFF,
// 0x8 gives 0x88 (136) and 0 stays 0.
uint32_t Nibble(uint32_t nWord, int nShift) {
  return ((nWord >> nShift) & 0xF) * 17;
}

using ReadPixel = uint32_t (*)(const uint8_t*);
using WritePixel = void (*)(uint32_t, uint8_t*);

// Reads one pixel of the layout as the word 0xAARRGGBB; null for a layout without a reader.
ReadPixel ReaderFor(KivPixelFormat nMatchCode) {
  // Switches on the match code, so the variant byte of a with-alpha or no-alpha code never
  // prevents a layout from being found.
  switch (nMatchCode) {
    case kKivPixelFormatABGR8888:
      return [](const uint8_t* p) {
        const uint32_t n = Word32(p);
        return Argb(A(n), B(n), G(n), R(n));
      };
    case kKivPixelFormatRGBA8888:
      return [](const uint8_t* p) {
        const uint32_t n = Word32(p);
        return Argb(n & 0xFF, n >> 24, (n >> 16) & 0xFF, (n >> 8) & 0xFF);
      };
    case kKivPixelFormatBGRA8888:
      return [](const uint8_t* p) {
        const uint32_t n = Word32(p);
        return Argb(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF, n >> 24);
      };
    case kKivPixelFormatRGB888:
      // Layouts without an alpha channel read alpha as 0, not 0xFF.
      return [](const uint8_t* p) { return Argb(0, p[0], p[1], p[2]); };
    case kKivPixelFormatBGR888:
      return [](const uint8_t* p) { return Argb(0, p[2], p[1], p[0]); };
    case kKivPixelFormatRGB565:
      return [](const uint8_t* p) {
        const uint32_t n = Word16(p);
        // The 5- and 6-bit fields are scaled to 0..255 with truncating division: red 31 gives 255,
        // red 16 gives 16*255/31 = 131, and green 63 gives 255.
        return Argb(0, (n >> 11) * 255 / 31, ((n >> 5) & 0x3F) * 255 / 63, (n & 0x1F) * 255 / 31);
      };
    case kKivPixelFormatBGR565:
      return [](const uint8_t* p) {
        const uint32_t n = Word16(p);
        return Argb(0, (n & 0x1F) * 255 / 31, ((n >> 5) & 0x3F) * 255 / 63, (n >> 11) * 255 / 31);
      };
    case kKivPixelFormatARGB4444:
      return [](const uint8_t* p) {
        const uint32_t n = Word16(p);
        return Argb(Nibble(n, 12), Nibble(n, 8), Nibble(n, 4), Nibble(n, 0));
      };
    case kKivPixelFormatABGR4444:
      return [](const uint8_t* p) {
        const uint32_t n = Word16(p);
        return Argb(Nibble(n, 12), Nibble(n, 0), Nibble(n, 4), Nibble(n, 8));
      };
    case kKivPixelFormatRGBA4444:
      return [](const uint8_t* p) {
        const uint32_t n = Word16(p);
        return Argb(Nibble(n, 0), Nibble(n, 12), Nibble(n, 8), Nibble(n, 4));
      };
    case kKivPixelFormatBGRA4444:
      return [](const uint8_t* p) {
        const uint32_t n = Word16(p);
        return Argb(Nibble(n, 0), Nibble(n, 4), Nibble(n, 8), Nibble(n, 12));
      };
    case kKivPixelFormatL8:
      return [](const uint8_t* p) { return Argb(0, p[0], p[0], p[0]); };
    case kKivPixelFormatA8:
      // A coverage byte reads as white carrying that alpha: 0x80 gives 0x80FFFFFF.
      return [](const uint8_t* p) { return Argb(p[0], 0xFF, 0xFF, 0xFF); };
    default:
      return nullptr;
  }
}

// Writes the word 0xAARRGGBB in the layout; null for a layout without a writer. The 8-bit formats
// have none: a grey or coverage byte cannot hold a colour, so such a conversion fails.
WritePixel WriterFor(KivPixelFormat nOwnCode) {
  // Switches on the destination's own code, not its match code, so the whole code including its
  // variant byte must equal one of the cases.
  switch (nOwnCode) {
    case kKivPixelFormatABGR8888:
      return [](uint32_t n, uint8_t* p) { PutWord32(Argb(A(n), B(n), G(n), R(n)), p); };
    case kKivPixelFormatRGBA8888:
      return [](uint32_t n, uint8_t* p) { PutWord32((R(n) << 24) | (G(n) << 16) | (B(n) << 8) | A(n), p); };
    case kKivPixelFormatBGRA8888:
      return [](uint32_t n, uint8_t* p) { PutWord32((B(n) << 24) | (G(n) << 16) | (R(n) << 8) | A(n), p); };
    case kKivPixelFormatRGB888:
      return [](uint32_t n, uint8_t* p) {
        p[0] = static_cast<uint8_t>(R(n));
        p[1] = static_cast<uint8_t>(G(n));
        p[2] = static_cast<uint8_t>(B(n));
      };
    case kKivPixelFormatBGR888:
      return [](uint32_t n, uint8_t* p) {
        p[0] = static_cast<uint8_t>(B(n));
        p[1] = static_cast<uint8_t>(G(n));
        p[2] = static_cast<uint8_t>(R(n));
      };
    case kKivPixelFormatRGB565:
      // The 565 writers keep the top bits of each channel. Red 0xFF becomes 31 and reads back as
      // 255, but red 0x84 (132) becomes 16 and reads back as 131.
      return [](uint32_t n, uint8_t* p) { PutWord16(((R(n) >> 3) << 11) | ((G(n) >> 2) << 5) | (B(n) >> 3), p); };
    case kKivPixelFormatBGR565:
      return [](uint32_t n, uint8_t* p) { PutWord16(((B(n) >> 3) << 11) | ((G(n) >> 2) << 5) | (R(n) >> 3), p); };
    case kKivPixelFormatARGB4444:
      return [](uint32_t n, uint8_t* p) {
        // The 4444 writers keep each channel's top nibble: 0x9A is stored as 9 and reads back as
        // 0x99.
        PutWord16(((A(n) >> 4) << 12) | ((R(n) >> 4) << 8) | ((G(n) >> 4) << 4) | (B(n) >> 4), p);
      };
    case kKivPixelFormatABGR4444:
      return [](uint32_t n, uint8_t* p) {
        PutWord16(((A(n) >> 4) << 12) | ((B(n) >> 4) << 8) | ((G(n) >> 4) << 4) | (R(n) >> 4), p);
      };
    case kKivPixelFormatRGBA4444:
      return [](uint32_t n, uint8_t* p) {
        PutWord16(((R(n) >> 4) << 12) | ((G(n) >> 4) << 8) | ((B(n) >> 4) << 4) | (A(n) >> 4), p);
      };
    case kKivPixelFormatBGRA4444:
      return [](uint32_t n, uint8_t* p) {
        PutWord16(((B(n) >> 4) << 12) | ((G(n) >> 4) << 8) | ((R(n) >> 4) << 4) | (A(n) >> 4), p);
      };
    default:
      return nullptr;
  }
}

// The row step of a pitch (0: tight); 0 when the pitch cannot hold a row.
int64_t RowStep(int nPitch, int64_t nTightRow) {
  // For a width of 10 three-byte pixels the tight row is 30 bytes. Pitch 0 steps 30 bytes and
  // pitch 32 steps 32, while pitch 28 gives 0 and the caller fails.
  if (nPitch == 0)
    return nTightRow;
  return nPitch >= nTightRow ? nPitch : 0;
}

// Whether nHeight rows nStep apart, the last one nTight long, fit in nLimit bytes. Tested by division: a step
// of up to 2^33 bytes times 2^31 rows leaves the 64-bit range.
bool RowsFit(int nHeight, int64_t nStep, int64_t nTight, uint64_t nLimit) {
  // Every row but the last needs a full step and the last only its tight bytes. For height 4, step
  // 32 and tight 30 that is 3*32+30 = 126 bytes, so a limit of 126 passes and 125 fails.
  if (nStep <= 0 || nTight < 0 || static_cast<uint64_t>(nTight) > nLimit)
    return false;
  return static_cast<uint64_t>(nHeight - 1) <= (nLimit - static_cast<uint64_t>(nTight)) / static_cast<uint64_t>(nStep);
}

// One pass over the rows; the destination must hold every row at its pitch, the last one tight.
bool ConvertDirect(const uint8_t* pSrc, uint32_t nSrcBytes, int nSrcPitch, ReadPixel read, uint8_t* pDst,
                   uint32_t nDstBytes, uint32_t nDstSize, int nDstPitch, WritePixel write, int nWidth, int nHeight) {
  // Row sizes are computed in 64 bits: a width near 2^31 times 4 bytes would overflow 32-bit
  // arithmetic.
  const int64_t nSrcTight = static_cast<int64_t>(nWidth) * nSrcBytes;
  const int64_t nSrcStep = RowStep(nSrcPitch, nSrcTight);
  const int64_t nDstTight = static_cast<int64_t>(nWidth) * nDstBytes;
  const int64_t nDstStep = RowStep(nDstPitch, nDstTight);
  if (nSrcStep == 0 || nDstStep == 0 || !RowsFit(nHeight, nDstStep, nDstTight, nDstSize))
    return false;
  // The caller's source holds as many bytes as its rows span; a span no address range can hold is refused
  // rather than walked with a wrapped offset.
  if (!RowsFit(nHeight, nSrcStep, nSrcTight, PTRDIFF_MAX))
    return false;
  // Rows are addressed from the base with 64-bit offsets, and pixels inside a row advance by each
  // side's own bytes per pixel.
  for (int y = 0; y < nHeight; ++y) {
    const uint8_t* s = pSrc + static_cast<int64_t>(y) * nSrcStep;
    uint8_t* d = pDst + static_cast<int64_t>(y) * nDstStep;
    for (int x = 0; x < nWidth; ++x, s += nSrcBytes, d += nDstBytes)
      write(read(s), d);
  }
  return true;
}

// The default word is read and written as four little-endian bytes with no change to the channels.
uint32_t ReadDefault(const uint8_t* p) {
  return Word32(p);
}
void WriteDefault(uint32_t n, uint8_t* p) {
  PutWord32(n, p);
}

}  // namespace

uint32_t Kiv_PixelFormatBytesPerPixel(KivPixelFormat nFormat) {
  // The family is the top byte after default substitution: code 0 becomes 0x2000100, family 2, 4
  // bytes, and RGB565 0x5000100 is family 5, 2 bytes.
  const uint32_t nFamily = DefaultIfBelowFamilies(nFormat) >> kFamilyShift;
  if (nFamily == 2)
    return 4;
  if (nFamily == 3)
    return 3;
  if (nFamily >= 4 && nFamily <= 7)
    return 2;
  if (nFamily == 8)
    return 1;
  return 0;
}

// Variants 3 and 4 are returned as they are, as in the with-alpha form below. Any other variant,
// bare 0 included, becomes 1: ARGB8888 0x2000102 gives XRGB8888 0x2000101.
KivPixelFormat Kiv_PixelFormatNoAlpha(KivPixelFormat nFormat) {
  nFormat = DefaultIfBelowFamilies(nFormat);
  const uint32_t nVariant = nFormat & kVariantMask;
  if (nVariant == kVariantNoAlpha || nVariant == kVariantOwnA || nVariant == kVariantOwnB)
    return nFormat;
  return WithVariant(nFormat, kVariantNoAlpha);
}

KivPixelFormat Kiv_PixelFormatWithAlpha(KivPixelFormat nFormat) {
  nFormat = DefaultIfBelowFamilies(nFormat);
  const uint32_t nVariant = nFormat & kVariantMask;
  if (nVariant == kVariantWithAlpha || nVariant == kVariantOwnA || nVariant == kVariantOwnB)
    return nFormat;
  return WithVariant(nFormat, kVariantWithAlpha);
}

// Only the variant changes, so the family and the pixel size stay the same. A bare or out-of-range
// variant becomes 1: RGB565 0x5000100 normalises to 0x5000101.
KivPixelFormat Kiv_PixelFormatNormalize(KivPixelFormat nFormat) {
  nFormat = DefaultIfBelowFamilies(nFormat);
  const uint32_t nVariant = nFormat & kVariantMask;
  if (nVariant >= kVariantNoAlpha && nVariant <= kVariantOwnB)
    return nFormat;
  return WithVariant(nFormat, kVariantNoAlpha);
}

bool Kiv_ConvertPixels(KivPixelFormat nSrcFormat, KivPixelFormat nDstFormat, const void* pSrc, int nWidth, int nHeight,
                       void* pDst, uint32_t nDstSize, int nSrcPitch, int nDstPitch) {
  // Negative pitches and empty sizes are refused before any format is examined.
  if (pSrc == nullptr || pDst == nullptr || nWidth <= 0 || nHeight <= 0 || nSrcPitch < 0 || nDstPitch < 0)
    return false;
  const KivPixelFormat nSrcMatch = MatchCode(nSrcFormat);
  const KivPixelFormat nDstMatch = MatchCode(nDstFormat);
  const auto* pSrcBytes = static_cast<const uint8_t*>(pSrc);
  auto* pDstBytes = static_cast<uint8_t*>(pDst);
  const uint32_t nSrcBytes = Kiv_PixelFormatBytesPerPixel(nSrcFormat);
  const uint32_t nDstBytes = Kiv_PixelFormatBytesPerPixel(nDstFormat);

  // A default source covers XRGB8888, ARGB8888 and every code below family 2, so its pixels are
  // read as plain words.
  if (nSrcMatch == kKivPixelFormatDefault) {
    // 32-bit to 32-bit is no conversion; the destination's own code picks its layout.
    const WritePixel write = WriterFor(DefaultIfBelowFamilies(nDstFormat));
    if (nDstMatch == kKivPixelFormatDefault || write == nullptr)
      return false;
    return ConvertDirect(pSrcBytes, 4, nSrcPitch, ReadDefault, pDstBytes, nDstBytes, nDstSize, nDstPitch, write, nWidth,
                         nHeight);
  }
  // Here only the source needs a reader, and the destination is written as 4-byte default words.
  if (nDstMatch == kKivPixelFormatDefault) {
    const ReadPixel read = ReaderFor(nSrcMatch);
    if (read == nullptr)
      return false;
    return ConvertDirect(pSrcBytes, nSrcBytes, nSrcPitch, read, pDstBytes, 4, nDstSize, nDstPitch, WriteDefault, nWidth,
                         nHeight);
  }
  // Any other pair goes through a temporary 32-bit buffer.
  std::unique_ptr<uint8_t[]> pTemp;
  // The first hop writes a tight 32-bit buffer, so the second hop takes source pitch 0. For
  // example, RGB565 to RGB888 at 10x2 pixels goes through an 80-byte temporary.
  uint32_t nTempSize = 0;
  if (!Kiv_ConvertPixelsAlloc(nSrcFormat, kKivPixelFormatDefault, pSrc, nWidth, nHeight, pTemp, nTempSize, nSrcPitch,
                              0))
    return false;
  return Kiv_ConvertPixels(kKivPixelFormatDefault, nDstFormat, pTemp.get(), nWidth, nHeight, pDst, nDstSize, 0,
                           nDstPitch);
}

bool Kiv_ConvertPixelsAlloc(KivPixelFormat nSrcFormat, KivPixelFormat nDstFormat, const void* pSrc, int nWidth,
                            int nHeight, std::unique_ptr<uint8_t[]>& pDst, uint32_t& nDstSize, int nSrcPitch,
                            int nDstPitch) {
  // Both outputs are cleared before any check, so every failure path leaves them empty.
  pDst.reset();
  nDstSize = 0;
  if (nWidth <= 0 || nHeight <= 0 || nDstPitch < 0)
    return false;
  // For 100x50 RGB565 pixels with pitch 0 a row is 200 bytes and the total 10000. A pitch of 256
  // gives 12800. An unknown family gives a 0-byte row, which is refused.
  const int64_t nRow =
      nDstPitch != 0 ? nDstPitch : static_cast<int64_t>(nWidth) * Kiv_PixelFormatBytesPerPixel(nDstFormat);
  // A row of up to 2^33 bytes times 2^31 rows leaves the 64-bit range: test the size before forming it.
  if (nRow <= 0 || nRow > static_cast<int64_t>(UINT32_MAX) / nHeight)
    return false;
  // The check above keeps nRow*nHeight within UINT32_MAX, so this product and the later casts to
  // uint32_t lose nothing.
  const int64_t nSize = nRow * nHeight;
  // With nothrow new, a failed allocation gives a null buffer and a false result instead of an
  // exception.
  std::unique_ptr<uint8_t[]> pBuffer(new (std::nothrow) uint8_t[static_cast<size_t>(nSize)]);
  if (!pBuffer)
    return false;
  if (!Kiv_ConvertPixels(nSrcFormat, nDstFormat, pSrc, nWidth, nHeight, pBuffer.get(), static_cast<uint32_t>(nSize),
                         nSrcPitch, nDstPitch))
    return false;
  // The buffer is handed to the caller only after the conversion succeeded. On failure it is freed
  // when pBuffer goes out of scope.
  pDst = std::move(pBuffer);
  nDstSize = static_cast<uint32_t>(nSize);
  return true;
}
