// The null imaging kit: decodes nothing.
#pragma once

#include <memory>

#include "platform/image/ImageCodec.h"

namespace plat {

class NullImageCodec final : public ImageCodec {
public:
  const char* GetName() const override { return "null"; }
  bool Decode(int nFormat, const uint8_t* pData, size_t nSize, KitImage& out) override;

  static std::unique_ptr<ImageCodec> Create() { return std::make_unique<NullImageCodec>(); }
};

}  // namespace plat
