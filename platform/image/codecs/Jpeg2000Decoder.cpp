// JPEG 2000 (JP2 boxes or a bare codestream) through OpenJPEG, read from a memory stream.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/image/codecs/Decoders.h"
#include "platform/image/codecs/OpenJpegMemoryStream.h"

namespace plat {

namespace {

// The 12-byte signature box that begins every JP2 file.
const uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
// A bare codestream begins with the SOC marker followed directly by SIZ.
const uint8_t kCodestreamStart[] = {0xFF, 0x4F, 0xFF, 0x51};
// Decoded samples are 32-bit each; keep the total of all components (and so the library's own
// buffers) within half a gigabyte.
constexpr uint64_t kMaxSamples = uint64_t{1} << 27;
// A precision of at most 31 bits keeps the shifts and the sign offset in Sample within 64-bit
// arithmetic.
constexpr int kMaxPrecision = 31;

// Drops every OpenJPEG message; failures show only through the return values.
void Quiet(const char*, void*) {}

// One component's sample at a picture position, scaled to 0..255.
uint8_t Sample(const opj_image_comp_t& comp, int x, int y, int nWidth, int nHeight) {
  // A subsampled component is indexed in proportion to the picture and clamped to its last sample:
  // with a picture 100 wide and comp.w 50, x 99 maps to 99 * 50 / 100 = 49.
  uint64_t cx = static_cast<uint64_t>(x);
  uint64_t cy = static_cast<uint64_t>(y);
  if (comp.w != static_cast<uint32_t>(nWidth))  // a subsampled component
    cx = std::min<uint64_t>(cx * comp.w / static_cast<uint64_t>(nWidth), comp.w - 1);
  if (comp.h != static_cast<uint32_t>(nHeight))
    cy = std::min<uint64_t>(cy * comp.h / static_cast<uint64_t>(nHeight), comp.h - 1);
  int64_t nValue = comp.data[cy * comp.w + cx];
  // A signed sample is moved into the unsigned range, so an 8-bit -128..127 becomes 0..255.
  if (comp.sgnd)
    nValue += int64_t{1} << (comp.prec - 1);
  // Precisions above 8 keep their top 8 bits (12-bit 4095 becomes 255); precisions below 8 are
  // stretched (4-bit 15 becomes 255, 1-bit 1 becomes 255).
  if (comp.prec > 8)
    nValue >>= (comp.prec - 8);
  else if (comp.prec < 8)
    nValue = nValue * 255 / ((int64_t{1} << comp.prec) - 1);
  return static_cast<uint8_t>(std::clamp<int64_t>(nValue, 0, 255));
}

uint8_t ClampByte(double f) {
  // Rounds to the nearest value and clamps to 0..255.
  return static_cast<uint8_t>(std::clamp(f + 0.5, 0.0, 255.0));
}

// One component gives grey, two give grey and alpha, three give colour, four give colour and
// alpha.
bool FillImage(const opj_image_t& image, KitImage& out) {
  if (image.numcomps == 0 || image.comps == nullptr || image.x1 <= image.x0 || image.y1 <= image.y0)
    return false;
  const uint64_t nWidth = image.x1 - image.x0;
  const uint64_t nHeight = image.y1 - image.y0;
  if (!IsImageSizeAllowed(static_cast<int64_t>(nWidth), static_cast<int64_t>(nHeight)))
    return false;
  // Components beyond the fourth are ignored.
  const uint32_t nComps = std::min<uint32_t>(image.numcomps, 4);
  for (uint32_t i = 0; i < nComps; ++i) {
    const opj_image_comp_t& comp = image.comps[i];
    // Each component used must have samples and a precision Sample can shift without overflow.
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > kMaxPrecision)
      return false;
  }
  const int w = static_cast<int>(nWidth);
  const int h = static_cast<int>(nHeight);
  if (!out.Create(w, h, 24, kImageFormatJpeg2000))
    return false;
  const bool bColor = nComps >= 3;
  const bool bAlpha = nComps == 2 || nComps == 4;
  // sYCC samples are converted to RGB below with the usual full-range coefficients; otherwise the
  // first three components are taken as red, green and blue.
  const bool bYcc = bColor && image.color_space == OPJ_CLRSPC_SYCC;
  if (bAlpha)
    out.AlphaCreate();
  uint8_t* pAlpha = out.GetAlphaBits();
  for (int yTop = 0; yTop < h; ++yTop) {
    // y is the bottom-first row, the one the alpha buffer uses.
    const int y = h - 1 - yTop;
    for (int x = 0; x < w; ++x) {
      uint8_t nRed = Sample(image.comps[0], x, yTop, w, h);
      uint8_t nGreen = nRed;
      uint8_t nBlue = nRed;
      if (bColor) {
        nGreen = Sample(image.comps[1], x, yTop, w, h);
        nBlue = Sample(image.comps[2], x, yTop, w, h);
        if (bYcc) {
          const double fY = nRed, fCb = nGreen - 128.0, fCr = nBlue - 128.0;
          nRed = ClampByte(fY + 1.402 * fCr);
          nGreen = ClampByte(fY - 0.344136 * fCb - 0.714136 * fCr);
          nBlue = ClampByte(fY + 1.772 * fCb);
        }
      }
      PutTopDownPixel(out, x, yTop, nRed, nGreen, nBlue);
      // Alpha always comes from the last component used, which is the second or the fourth.
      if (pAlpha)
        pAlpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
            Sample(image.comps[nComps - 1], x, yTop, w, h);
    }
  }
  return true;
}

}  // namespace

bool DecodeJpeg2000Image(const uint8_t* pData, size_t nSize, KitImage& out) {
  OPJ_CODEC_FORMAT format;
  // The format is chosen from the leading bytes; anything else is refused before OpenJPEG is
  // involved.
  if (nSize >= sizeof(kJp2Signature) && std::memcmp(pData, kJp2Signature, sizeof(kJp2Signature)) == 0)
    format = OPJ_CODEC_JP2;
  else if (nSize >= sizeof(kCodestreamStart) && std::memcmp(pData, kCodestreamStart, sizeof(kCodestreamStart)) == 0)
    format = OPJ_CODEC_J2K;
  else
    return false;

  OpenJpegMemoryInput input{pData, nSize, 0};
  opj_stream_t* pStream = CreateOpenJpegMemoryStream(&input);
  opj_codec_t* pCodec = opj_create_decompress(format);
  opj_image_t* pImage = nullptr;
  bool bOk = false;
  if (pStream && pCodec) {
    opj_set_error_handler(pCodec, Quiet, nullptr);
    opj_set_warning_handler(pCodec, Quiet, nullptr);
    opj_set_info_handler(pCodec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Strict mode makes a truncated codestream an error instead of a partly grey picture.
    if (opj_setup_decoder(pCodec, &parameters) && opj_decoder_set_strict_mode(pCodec, OPJ_TRUE) &&
        opj_read_header(pStream, pCodec, &pImage) && pImage && pImage->x1 > pImage->x0 && pImage->y1 > pImage->y0 &&
        IsImageSizeAllowed(static_cast<int64_t>(pImage->x1) - pImage->x0,
                           static_cast<int64_t>(pImage->y1) - pImage->y0)) {
      // The sample budget is checked before opj_decode allocates: 8192 x 8192 x 3 is about 201
      // million samples, over the limit of 134,217,728, and is refused, while 4096 x 4096 x 4
      // passes.
      const uint64_t nPixels = static_cast<uint64_t>(pImage->x1 - pImage->x0) * (pImage->y1 - pImage->y0);
      // opj_end_decompress must succeed as well, so an error after the last tile still fails the
      // decode.
      if (nPixels * pImage->numcomps <= kMaxSamples && opj_decode(pCodec, pStream, pImage) &&
          opj_end_decompress(pCodec, pStream))
        bOk = FillImage(*pImage, out);
    }
  }
  // Whichever objects were made are destroyed, whether the decode succeeded or failed.
  if (pImage)
    opj_image_destroy(pImage);
  if (pCodec)
    opj_destroy_codec(pCodec);
  if (pStream)
    opj_stream_destroy(pStream);
  return bOk;
}

}  // namespace plat
