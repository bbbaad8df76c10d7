// The null imaging kit.
#include "platform/image/null/NullImageCodec.h"

namespace plat {

bool NullImageCodec::Decode(int nFormat, const uint8_t* pData, size_t nSize, KitImage& out) {
  out.Destroy();
  return false;
}

}  // namespace plat
