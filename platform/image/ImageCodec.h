// The imaging kit's decoders: image files from memory into kit images, behind a back-end table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/image/KitImage.h"

namespace plat {

class ImageCodec {
public:
  virtual ~ImageCodec() = default;
  virtual const char* GetName() const = 0;
  // Decodes bytes of the given format code (kImageFormat...). False for bad, truncated or
  // unknown data, and the image is then left without pixels; never reads past nSize.
  virtual bool Decode(int nFormat, const uint8_t* pData, size_t nSize, KitImage& out) = 0;
  // Reads the shape a decode would give from the header alone, refusing every header the decode
  // refuses. pData holds the first nSize bytes of a file of nFileSize bytes (nSize <= nFileSize): a header that
  // runs past them is refused, never read past. False where the back end cannot tell without decoding; the
  // pixel data is not checked.
  virtual bool Probe(int nFormat, const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape) {
    return false;
  }
};

// The process's codec's probe (see GetImageCodec).
bool ProbeImage(int nFormat, const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape);

inline constexpr const char* kImageBackendEnv = "VELLACOR_IMAGE";

std::unique_ptr<ImageCodec> CreateImageCodec(const char* pszName);

// The process's codec, used by KitImage::Decode: the one picked with SelectImageCodec at start-up,
// or else the one CreateImageCodec(nullptr) gives, made on first use.
ImageCodec& GetImageCodec();
// Picks the process's codec by name (null: environment, then the preferred one); false for an
// unknown name, which leaves the current choice alone. Call it on the main thread before decoding.
bool SelectImageCodec(const char* pszName);

}  // namespace plat
