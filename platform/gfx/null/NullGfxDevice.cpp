// The null graphics device.
#include "platform/gfx/null/NullGfxDevice.h"

namespace plat {

bool NullGfxDevice::BeginScene() {
  if (m_bInScene)
    return false;
  m_bInScene = true;
  return true;
}

bool NullGfxDevice::Present() {
  if (m_bInScene)
    return false;
  ++m_nFrames;
  return true;
}

}  // namespace plat
