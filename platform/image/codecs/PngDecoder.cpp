// PNG through libpng's row reader: the stored values straight into the kit's rows, alpha split out.
// No colour or gamma transform is asked for, so a picture decodes to what its file holds, as every
// other format of the kit does; 16-bit samples keep their high byte.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {

constexpr int64_t kMaxDeflateRatio = 1032;
constexpr size_t kSignatureBytes = 8;

// Everything the decoding touches lives here, outside the frame that calls setjmp, so that a jump back
// from libpng's error exit skips no destructor and reads no clobbered local.
struct PngJob {
  png_structp pPng = nullptr;
  png_infop pInfo = nullptr;
  const uint8_t* pData = nullptr;
  size_t nSize = 0;      // the bytes at hand
  size_t nFileSize = 0;  // the whole file's, which a probe may have only the start of
  size_t nPos = 0;
  KitImage* pOut = nullptr;
  ImageShape* pShape = nullptr;        // set: stop after the header, answering the picture's shape
  std::vector<uint8_t> rgba;           // one row, or the whole picture when it is interlaced
  std::vector<png_bytep> rowPointers;  // interlaced pictures only
};

[[noreturn]] void OnError(png_structp pPng, png_const_charp) {
  png_longjmp(pPng, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp pPng, png_bytep pDest, size_t nBytes) {
  auto* pJob = static_cast<PngJob*>(png_get_io_ptr(pPng));
  if (nBytes > pJob->nSize - pJob->nPos)
    png_error(pPng, "truncated");
  std::memcpy(pDest, pJob->pData + pJob->nPos, nBytes);
  pJob->nPos += nBytes;
}

// One RGBA row into a kit row (BGR) and its alpha row; the channels are swapped here, in the copy
// that is made anyway, rather than by one more pass of libpng over the row.
void SplitRow(const uint8_t* pSrc, uint8_t* pRow, uint8_t* pAlpha, int nWidth) {
  for (int x = 0; x < nWidth; ++x, pSrc += 4) {
    pRow[3 * x] = pSrc[2];
    pRow[3 * x + 1] = pSrc[1];
    pRow[3 * x + 2] = pSrc[0];
    pAlpha[x] = pSrc[3];
  }
}

// The decode itself; its locals are all plain values, since libpng's error exit jumps back into it.
bool RunDecode(PngJob& job) {
  if (setjmp(png_jmpbuf(job.pPng)))
    return false;
  png_set_read_fn(job.pPng, &job, ReadFromMemory);
  png_read_info(job.pPng, job.pInfo);
  png_uint_32 nPngWidth = 0;
  png_uint_32 nPngHeight = 0;
  int nBitDepth = 0;
  int nColorType = 0;
  int nInterlace = 0;
  png_get_IHDR(job.pPng, job.pInfo, &nPngWidth, &nPngHeight, &nBitDepth, &nColorType, &nInterlace, nullptr, nullptr);
  // The fewest bytes the rows can inflate to (one bit per pixel and a filter byte per row), so that no
  // real picture, however flat, is refused.
  const int64_t nRawBytes = (int64_t{1} + (int64_t{nPngWidth} + 7) / 8) * nPngHeight;
  if (!IsImageSizeAllowed(nPngWidth, nPngHeight) || !IsPlausibleForDataSize(nRawBytes, job.nFileSize, kMaxDeflateRatio))
    return false;
  const int nWidth = static_cast<int>(nPngWidth);
  const int nHeight = static_cast<int>(nPngHeight);

  // Every kind of file becomes 8-bit BGR, or RGBA when it has an alpha channel or a tRNS chunk.
  bool bAlpha = (nColorType & PNG_COLOR_MASK_ALPHA) != 0;
  if (nColorType == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(job.pPng);
  if (nColorType == PNG_COLOR_TYPE_GRAY && nBitDepth < 8)
    png_set_expand_gray_1_2_4_to_8(job.pPng);
  if (png_get_valid(job.pPng, job.pInfo, PNG_INFO_tRNS) != 0) {
    png_set_tRNS_to_alpha(job.pPng);
    bAlpha = true;
  }
  if (nBitDepth == 16)
    png_set_strip_16(job.pPng);
  if ((nColorType & PNG_COLOR_MASK_COLOR) == 0)
    png_set_gray_to_rgb(job.pPng);
  if (!bAlpha)
    png_set_bgr(job.pPng);
  const int nPasses = png_set_interlace_handling(job.pPng);
  png_read_update_info(job.pPng, job.pInfo);
  const size_t nPixelBytes = bAlpha ? 4 : 3;
  if (png_get_rowbytes(job.pPng, job.pInfo) != static_cast<size_t>(nWidth) * nPixelBytes)
    return false;
  if (job.pShape != nullptr) {
    *job.pShape = ImageShape{nWidth, nHeight, bAlpha};
    return true;
  }

  KitImage& out = *job.pOut;
  if (!out.Create(nWidth, nHeight, 24, kImageFormatPng) || (bAlpha && !out.AlphaCreate()))
    return false;
  // The file's rows come from the top; the kit keeps the bottom row first.
  if (!bAlpha) {
    if (nPasses > 1) {
      job.rowPointers.resize(static_cast<size_t>(nHeight));
      for (int y = 0; y < nHeight; ++y)
        job.rowPointers[static_cast<size_t>(y)] = out.GetBits(nHeight - 1 - y);
      png_read_image(job.pPng, job.rowPointers.data());
    } else {
      for (int y = 0; y < nHeight; ++y)
        png_read_row(job.pPng, out.GetBits(nHeight - 1 - y), nullptr);
    }
  } else if (nPasses > 1) {
    const size_t nRowBytes = static_cast<size_t>(nWidth) * 4;
    job.rgba.resize(nRowBytes * static_cast<size_t>(nHeight));
    job.rowPointers.resize(static_cast<size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
      job.rowPointers[static_cast<size_t>(y)] = job.rgba.data() + nRowBytes * static_cast<size_t>(y);
    png_read_image(job.pPng, job.rowPointers.data());
    for (int y = 0; y < nHeight; ++y) {
      const int nRow = nHeight - 1 - y;
      SplitRow(job.rowPointers[static_cast<size_t>(y)], out.GetBits(nRow),
               out.GetAlphaBits() + static_cast<size_t>(nRow) * static_cast<size_t>(nWidth), nWidth);
    }
  } else {
    job.rgba.resize(static_cast<size_t>(nWidth) * 4);
    for (int y = 0; y < nHeight; ++y) {
      const int nRow = nHeight - 1 - y;
      png_read_row(job.pPng, job.rgba.data(), nullptr);
      SplitRow(job.rgba.data(), out.GetBits(nRow),
               out.GetAlphaBits() + static_cast<size_t>(nRow) * static_cast<size_t>(nWidth), nWidth);
    }
  }
  png_read_end(job.pPng, nullptr);
  return true;
}

}  // namespace

namespace {

bool RunPngJob(const uint8_t* pData, size_t nSize, size_t nFileSize, KitImage* pOut, ImageShape* pShape) {
  if (pData == nullptr || nSize < kSignatureBytes || nFileSize < nSize || png_sig_cmp(pData, 0, kSignatureBytes) != 0)
    return false;
  PngJob job;
  job.pData = pData;
  job.nSize = nSize;
  job.nFileSize = nFileSize;
  job.pOut = pOut;
  job.pShape = pShape;
  job.pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (job.pPng == nullptr)
    return false;
  job.pInfo = png_create_info_struct(job.pPng);
  const bool bOk = job.pInfo != nullptr && RunDecode(job);
  png_destroy_read_struct(&job.pPng, job.pInfo != nullptr ? &job.pInfo : nullptr, nullptr);
  return bOk;
}

}  // namespace

bool DecodePngImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  return RunPngJob(pData, nSize, nSize, &out, nullptr);
}

bool ProbePngImage(const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape) {
  return RunPngJob(pData, nSize, nFileSize, nullptr, &shape);
}

}  // namespace plat
