// Image files of any bytes decode or fail cleanly, and a decoded picture survives the kit's transforms. Where
// the header alone tells a picture's shape, it tells the shape the decode makes.
// Built once per decoder with KIV_FUZZ_IMAGE_FORMAT set, and once without it, when the first byte
// picks the format code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/image/ImageCodec.h"
#include "platform/image/KitImage.h"

namespace {
// Transforms cost time per pixel (a thin picture turned by an angle grows square); only small
// pictures go through them.
constexpr int kMaxTransformSide = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
#ifdef KIV_FUZZ_IMAGE_FORMAT
  const int nFormat = KIV_FUZZ_IMAGE_FORMAT;
#else
  if (nSize == 0)
    return 0;
  const int nFormat = pData[0];
  ++pData;
  --nSize;
#endif
  static std::unique_ptr<plat::ImageCodec> s_pCodec = plat::CreateImageCodec("codecs");
  plat::KitImage image;
  plat::ImageShape shape;
  const bool bProbed = s_pCodec->Probe(nFormat, pData, nSize, nSize, shape);
  // The probe of the file's first half, as a loader reads a long file's start: never past it, and any shape it
  // tells is the whole file's.
  plat::ImageShape half;
  if (s_pCodec->Probe(nFormat, pData, nSize / 2, nSize, half) &&
      (!bProbed || half.nWidth != shape.nWidth || half.nHeight != shape.nHeight || half.bAlpha != shape.bAlpha))
    std::abort();
  if (!s_pCodec->Decode(nFormat, pData, nSize, image)) {
    if (image.IsValid())
      std::abort();  // a failed decode must leave no pixels
    return 0;
  }
  if (!image.IsValid() || image.GetBpp() != 24 || !plat::IsImageSizeAllowed(image.GetWidth(), image.GetHeight()))
    std::abort();
  // A picture that decodes has a header the probe reads (for the kinds it reads), to the same shape.
  if (nFormat == plat::kImageFormatPng && (!bProbed || shape.nWidth != image.GetWidth() ||
                                           shape.nHeight != image.GetHeight() || shape.bAlpha != image.HasAlpha()))
    std::abort();
  if (image.GetWidth() <= kMaxTransformSide && image.GetHeight() <= kMaxTransformSide) {
    image.Mirror();
    image.RotateLeft();
    image.Rotate(30.0f, plat::KitInterpolation::Bicubic, plat::KitOverflow::Mirror, nullptr, false, false);
    image.Resample(image.GetWidth() / 2 + 1, image.GetHeight() + 3, plat::KitInterpolation::Lanczos,
                   plat::KitOverflow::Repeat, false);
  }
  return 0;
}
