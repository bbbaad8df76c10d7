// The imaging kit's decoders: image files from memory into 24-bit rows and an alpha plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// 24-bit BGR rows stored bottom-up (row 0 is the bottom of the picture), rows padded to 4 bytes,
// and an optional separate alpha plane of one byte per pixel in the same row order.
struct DecodedImage {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> bgr;
  std::vector<uint8_t> alpha;  // empty when the image has no alpha
};

class ImageCodec {
public:
  virtual ~ImageCodec() = default;
  virtual const char* GetName() const = 0;
  // Decodes bytes of the given format code; false (and out left empty) for bad or unknown data.
  virtual bool Decode(int nFormat, const uint8_t* pData, size_t nSize, DecodedImage& out) = 0;
};

inline constexpr const char* kImageBackendEnv = "VELLACOR_IMAGE";

std::unique_ptr<ImageCodec> CreateImageCodec(const char* pszName);

}  // namespace plat
