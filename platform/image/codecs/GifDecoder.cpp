// GIF through giflib: the first frame on its logical screen, the transparent index as alpha 0.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {

// A graphics control block must be at least four bytes long for its transparent index, read as
// pExtension[4], to lie inside the block.
constexpr int kGraphicsControlMinLength = 4;
// Bit 0 of the flags byte (pExtension[1]) says whether the transparent index is valid.
constexpr int kTransparencyFlag = 0x01;
// An interlaced frame sends its rows in four passes that start at these rows and step by
// kInterlaceSteps; for 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
constexpr int kInterlaceOffsets[] = {0, 4, 2, 1};
constexpr int kInterlaceSteps[] = {8, 8, 4, 2};
// LZW strings grow one pixel per code up to 4096 long: no more pixels than that per byte.
constexpr int64_t kMaxPixelsPerByte = 4096;

// The whole file in memory; nPos only moves forward and never passes nSize.
struct MemoryInput {
  const uint8_t* pData;
  size_t nSize;
  size_t nPos;
};

// giflib's read callback: it copies at most the bytes left and returns how many it copied, which
// is fewer than asked, down to 0, at the end of the data.
int ReadInput(GifFileType* pGif, GifByteType* pBuffer, int nBytes) {
  auto* pInput = static_cast<MemoryInput*>(pGif->UserData);
  if (nBytes <= 0)
    return 0;
  const size_t nCount = std::min<size_t>(static_cast<size_t>(nBytes), pInput->nSize - pInput->nPos);
  std::memcpy(pBuffer, pInput->pData + pInput->nPos, nCount);
  pInput->nPos += nCount;
  return static_cast<int>(nCount);
}

// Reads records up to the first image and decodes it; false on any library error.
bool ReadFirstFrame(GifFileType* pGif, size_t nSize, KitImage& out) {
  // -1 means no transparency; each graphics control block before the image overwrites it, so the
  // last one seen applies.
  int nTransparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(pGif, &type) == GIF_ERROR)
      return false;
    if (type == TERMINATE_RECORD_TYPE)
      return false;  // a file without a picture
    if (type == EXTENSION_RECORD_TYPE) {
      int nCode = 0;
      GifByteType* pExtension = nullptr;
      if (DGifGetExtension(pGif, &nCode, &pExtension) == GIF_ERROR)
        return false;
      // The graphics control block: length, flags, delay (2 bytes), transparent index.
      if (nCode == GRAPHICS_EXT_FUNC_CODE && pExtension && pExtension[0] >= kGraphicsControlMinLength)
        nTransparent = (pExtension[1] & kTransparencyFlag) ? pExtension[4] : -1;
      // The extension's remaining sub-blocks are read and dropped until pExtension turns null, so
      // that the next record type is read from the right place.
      while (pExtension) {
        if (DGifGetExtensionNext(pGif, &pExtension) == GIF_ERROR)
          return false;
      }
      continue;
    }
    // Other record types carry nothing this reader uses.
    if (type != IMAGE_DESC_RECORD_TYPE)
      continue;
    if (DGifGetImageDesc(pGif) == GIF_ERROR)
      return false;
    const GifImageDesc& desc = pGif->Image;
    // A frame's own colour map takes precedence over the screen's global one.
    const ColorMapObject* pMap = desc.ColorMap ? desc.ColorMap : pGif->SColorMap;
    // Negative offsets are refused, so every canvas position computed below is at least 0.
    if (!pMap || !pMap->Colors || !IsImageSizeAllowed(desc.Width, desc.Height) || desc.Left < 0 || desc.Top < 0)
      return false;
    int nCanvasWidth = pGif->SWidth;
    int nCanvasHeight = pGif->SHeight;
    // A screen size of zero falls back to the frame's own extent: a 20 x 30 frame at (10, 5) gives
    // a 30 x 35 canvas.
    if (nCanvasWidth <= 0 || nCanvasHeight <= 0) {
      nCanvasWidth = desc.Left + desc.Width;
      nCanvasHeight = desc.Top + desc.Height;
    }
    // The frame and the canvas are checked separately, because a small frame can sit on a much
    // larger screen.
    if (!IsPlausibleForDataSize(int64_t{desc.Width} * desc.Height, nSize, kMaxPixelsPerByte) ||
        !IsPlausibleForDataSize(int64_t{nCanvasWidth} * nCanvasHeight, nSize, kMaxPixelsPerByte) ||
        !out.Create(nCanvasWidth, nCanvasHeight, 24, kImageFormatGif))
      return false;

    // Around the frame: transparent when the frame knows transparency, else the screen's background.
    KitColor background;
    // The background is used only when the global map holds its index; otherwise it keeps its
    // default value.
    if (pGif->SColorMap && pGif->SBackGroundColor >= 0 && pGif->SBackGroundColor < pGif->SColorMap->ColorCount) {
      const GifColorType& c = pGif->SColorMap->Colors[pGif->SBackGroundColor];
      background = {c.Blue, c.Green, c.Red, 255};
    }
    for (int y = 0; y < nCanvasHeight; ++y) {
      for (int x = 0; x < nCanvasWidth; ++x)
        PutTopDownPixel(out, x, y, background.nRed, background.nGreen, background.nBlue);
    }
    if (nTransparent >= 0) {
      out.AlphaCreate();
      // Starting every alpha byte at 0 leaves the canvas outside the frame transparent; the
      // frame's own pixels get 0 or 255 below.
      std::fill_n(out.GetAlphaBits(), static_cast<size_t>(nCanvasWidth) * static_cast<size_t>(nCanvasHeight), 0);
    }
    uint8_t* pAlpha = out.GetAlphaBits();

    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    const int nPasses = desc.Interlace ? 4 : 1;
    for (int nPass = 0; nPass < nPasses; ++nPass) {
      const int nFirst = desc.Interlace ? kInterlaceOffsets[nPass] : 0;
      const int nStep = desc.Interlace ? kInterlaceSteps[nPass] : 1;
      for (int nRow = nFirst; nRow < desc.Height; nRow += nStep) {
        // Each line is read even when it falls off the canvas, because giflib hands out the lines
        // strictly in order.
        if (DGifGetLine(pGif, line.data(), desc.Width) == GIF_ERROR)
          return false;
        const int yTop = desc.Top + nRow;
        if (yTop >= nCanvasHeight)
          continue;
        for (int i = 0; i < desc.Width; ++i) {
          const int x = desc.Left + i;
          // The columns after this one lie further right, so none of them can fit either.
          if (x >= nCanvasWidth)
            break;
          const int nIndex = line[static_cast<size_t>(i)];
          const bool bClear = nIndex == nTransparent;
          if (pAlpha)
            pAlpha[static_cast<size_t>(nCanvasHeight - 1 - yTop) * static_cast<size_t>(nCanvasWidth) +
                   static_cast<size_t>(x)] = bClear ? 0 : 255;
          // A transparent pixel keeps the background colour underneath its alpha of 0.
          if (bClear)
            continue;
          GifColorType color{0, 0, 0};
          // An index past the end of the colour map gives black.
          if (nIndex < pMap->ColorCount)
            color = pMap->Colors[nIndex];
          PutTopDownPixel(out, x, yTop, color.Red, color.Green, color.Blue);
        }
      }
    }
    // Only the first image is decoded; any records after it are never read.
    return true;
  }
}

}  // namespace

bool DecodeGifImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  MemoryInput input{pData, nSize, 0};
  int nError = 0;
  GifFileType* pGif = DGifOpen(&input, ReadInput, &nError);
  if (!pGif)
    return false;
  const bool bOk = ReadFirstFrame(pGif, nSize, out);
  // The file is closed on success and on failure; out may be partly filled when false is returned.
  DGifCloseFile(pGif, &nError);
  return bOk;
}

}  // namespace plat
