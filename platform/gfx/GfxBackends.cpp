// The table of graphics back ends, preferred first.
#include "platform/Backend.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/gfx/null/NullGfxDevice.h"
#include "platform/gfx/soft/SoftGfxDevice.h"

namespace plat {
namespace {
// The order of entries matters: `CreateBackend` falls back to the first one, "soft", when no name
// is given.
const BackendEntry<GfxDevice> kBackends[] = {
    {"soft", &SoftGfxDevice::CreateWindowed},
    {"memory", &SoftGfxDevice::CreateMemory},
    {"reference", &SoftGfxDevice::CreateReference},
    {"recording", [] { return std::unique_ptr<GfxDevice>(std::make_unique<RecordingGfxDevice>()); }},
    {"null", &NullGfxDevice::Create},
};
}  // namespace

std::unique_ptr<GfxDevice> CreateGfxDevice(const char* pszName) {
  // A null or empty name defers to the `VELLACOR_GFX` setting. An unknown name yields null.
  return CreateBackend<GfxDevice>(kBackends, pszName, kGfxBackendEnv);
}

}  // namespace plat
