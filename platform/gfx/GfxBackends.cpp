// The table of graphics back ends, preferred first.
#include "platform/Backend.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/null/NullGfxDevice.h"

namespace plat {
namespace {
const BackendEntry<GfxDevice> kBackends[] = {
    {"null", &NullGfxDevice::Create},
};
}

std::unique_ptr<GfxDevice> CreateGfxDevice(const char* pszName) {
  return CreateBackend<GfxDevice>(kBackends, pszName, kGfxBackendEnv);
}

}  // namespace plat
