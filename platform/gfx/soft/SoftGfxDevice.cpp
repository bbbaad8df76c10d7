// The software device: a compositor draws into main memory and a presenter shows the back buffer.
#include "platform/gfx/soft/SoftGfxDevice.h"

namespace plat {

SoftGfxDevice::SoftGfxDevice(const char* pszName, std::unique_ptr<Compositor> pCompositor,
                             std::unique_ptr<Presenter> pPresenter)
    : GfxDeviceBase(pCompositor->GetCopyKind()),
      m_pszName(pszName),
      m_pCompositor(std::move(pCompositor)),
      m_pPresenter(std::move(pPresenter)) {
  // Every read of a target or change of a source goes through the device, which flushes first.
  m_pCompositor->DeferDraws();
}

std::unique_ptr<GfxDevice> SoftGfxDevice::CreateWindowed() {
  return std::make_unique<SoftGfxDevice>("soft", CreatePixmanCompositor(), CreateSdlPresenter());
}

std::unique_ptr<GfxDevice> SoftGfxDevice::CreateMemory() {
  return std::make_unique<SoftGfxDevice>("memory", CreatePixmanCompositor(), std::make_unique<MemoryPresenter>());
}

std::unique_ptr<GfxDevice> SoftGfxDevice::CreateReference() {
  return std::make_unique<SoftGfxDevice>("reference", CreateReferenceCompositor(), std::make_unique<MemoryPresenter>());
}

}  // namespace plat
