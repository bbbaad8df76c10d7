// Picks the decoder of a format code and leaves the image empty whenever decoding fails.
#include "platform/image/codecs/CodecsImageCodec.h"

#include "platform/image/codecs/Decoders.h"

namespace plat {

bool CodecsImageCodec::Decode(int nFormat, const uint8_t* pData, size_t nSize, KitImage& out) {
  // Emptied first, so every false return leaves the output empty.
  out.Destroy();
  if (pData == nullptr || nSize == 0)
    return false;
  bool bOk = false;
  switch (nFormat) {
    case kImageFormatBmp:
      bOk = DecodeBmpImage(pData, nSize, out);
      break;
    case kImageFormatGif:
      bOk = DecodeGifImage(pData, nSize, out);
      break;
    case kImageFormatJpeg:
      bOk = DecodeJpegImage(pData, nSize, out);
      break;
    case kImageFormatPng:
      bOk = DecodePngImage(pData, nSize, out);
      break;
    case kImageFormatTga:
      bOk = DecodeTgaImage(pData, nSize, out);
      break;
    case kImageFormatPcx:
      bOk = DecodePcxImage(pData, nSize, out);
      break;
    case kImageFormatJpeg2000:
      bOk = DecodeJpeg2000Image(pData, nSize, out);
      break;
    // An unknown format code leaves bOk false.
    default:
      break;
  }
  // Success also requires a valid image, so a decoder that returns true without filling the image
  // still fails.
  if (!bOk || !out.IsValid()) {
    out.Destroy();
    return false;
  }
  return true;
}

bool CodecsImageCodec::Probe(int nFormat, const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape) {
  // Only PNG is probed. Any other format returns false without reading the data.
  return nFormat == kImageFormatPng && pData != nullptr && ProbePngImage(pData, nSize, nFileSize, shape);
}

}  // namespace plat
