// The imaging kit's real decoders: libpng, libjpeg, OpenJPEG and giflib, and our own BMP, TGA and PCX.
#pragma once

#include <memory>

#include "platform/image/ImageCodec.h"

namespace plat {

class CodecsImageCodec final : public ImageCodec {
public:
  const char* GetName() const override { return "codecs"; }
  bool Decode(int nFormat, const uint8_t* pData, size_t nSize, KitImage& out) override;
  // PNG only: the other kinds are few in the archives and decode at once.
  bool Probe(int nFormat, const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape) override;

  static std::unique_ptr<ImageCodec> Create() { return std::make_unique<CodecsImageCodec>(); }
};

}  // namespace plat
