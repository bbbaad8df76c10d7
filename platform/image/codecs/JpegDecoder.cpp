// JPEG through libjpeg, with its error exit turned into a failure return and a cap on scans.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/image/codecs/Decoders.h"

namespace plat {

namespace {

// Progressive files can carry thousands of tiny scans; real pictures use a dozen or so.
constexpr int kMaxScans = 1000;
constexpr long kMaxMemoryBytes = 512L * 1024 * 1024;
// Even a flat picture costs something per 8 x 8 block; arithmetic coding can go far below a bit
// per block, so the bound is loose and only stops a few bytes claiming a huge picture.
constexpr int64_t kMaxPixelsPerByte = 65536;

struct ErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  bool bTruncated;
};

// Everything the decoding touches lives here, outside the frame that calls setjmp, so that a
// jump back from libjpeg's error exit skips no destructor and reads no clobbered local.
struct JpegJob {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  jpeg_progress_mgr progress;
  KitImage* pOut;
  std::vector<uint8_t>* pCmykRow;
};

[[noreturn]] void OnError(j_common_ptr pInfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(pInfo->err)->jump, 1);
}

// Warnings are quiet, but a file that ends early must not pass for a whole picture.
void OnMessage(j_common_ptr pInfo, int nLevel) {
  if (nLevel < 0 && pInfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<ErrorManager*>(pInfo->err)->bTruncated = true;
}

void OnProgress(j_common_ptr pInfo) {
  if (pInfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(pInfo)->input_scan_number > kMaxScans)
    OnError(pInfo);
}

uint8_t CmykChannel(int nInk, int nBlack, bool bInverted) {
  if (bInverted)  // Adobe writers store the inks inverted
    return static_cast<uint8_t>(nInk * nBlack / 255);
  return static_cast<uint8_t>((255 - nInk) * (255 - nBlack) / 255);
}

bool RunDecompress(JpegJob& job, const uint8_t* pData, size_t nSize) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  cinfo.err = jpeg_std_error(&job.error.base);
  job.error.base.error_exit = OnError;
  job.error.base.emit_message = OnMessage;
  job.error.bTruncated = false;
  if (setjmp(job.error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxMemoryBytes;
  job.progress.progress_monitor = OnProgress;
  cinfo.progress = &job.progress;
  jpeg_mem_src(&cinfo, pData, static_cast<unsigned long>(nSize));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !IsImageSizeAllowed(cinfo.image_width, cinfo.image_height) ||
      !IsPlausibleForDataSize(int64_t{cinfo.image_width} * cinfo.image_height, nSize, kMaxPixelsPerByte)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool bCmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = bCmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  KitImage& out = *job.pOut;
  const int nWidth = static_cast<int>(cinfo.output_width);
  const int nHeight = static_cast<int>(cinfo.output_height);
  if (!out.Create(nWidth, nHeight, 24, kImageFormatJpeg)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (bCmyk)
    job.pCmykRow->resize(static_cast<size_t>(nWidth) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int nRowFromTop = static_cast<int>(cinfo.output_scanline);
    uint8_t* pRow = out.GetBits(nHeight - 1 - nRowFromTop);
    JSAMPROW pTarget = bCmyk ? job.pCmykRow->data() : pRow;
    if (jpeg_read_scanlines(&cinfo, &pTarget, 1) != 1)
      break;
    if (bCmyk) {
      const uint8_t* p = job.pCmykRow->data();
      for (int x = 0; x < nWidth; ++x, p += 4)
        PutTopDownPixel(out, x, nRowFromTop, CmykChannel(p[0], p[3], cinfo.saw_Adobe_marker),
                        CmykChannel(p[1], p[3], cinfo.saw_Adobe_marker),
                        CmykChannel(p[2], p[3], cinfo.saw_Adobe_marker));
    }
  }
  const bool bComplete = cinfo.output_scanline == cinfo.output_height && !job.error.bTruncated;
  if (bComplete)
    jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return bComplete && !job.error.bTruncated;
}

}  // namespace

bool DecodeJpegImage(const uint8_t* pData, size_t nSize, KitImage& out) {
  std::vector<uint8_t> cmykRow;
  JpegJob job{};
  job.pOut = &out;
  job.pCmykRow = &cmykRow;
  return RunDecompress(job, pData, nSize);
}

}  // namespace plat
