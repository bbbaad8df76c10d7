// The null graphics device: keeps every rule of a device and its textures' system copies, draws nothing.
#pragma once

#include <memory>

#include "platform/gfx/GfxDeviceBase.h"

namespace plat {

class NullGfxDevice final : public GfxDeviceBase {
public:
  NullGfxDevice() : GfxDeviceBase(DeviceCopyKind::None) {}
  const char* GetName() const override { return "null"; }

  int GetPresentedFrames() const { return m_nFrames; }

  static std::unique_ptr<GfxDevice> Create() { return std::make_unique<NullGfxDevice>(); }

protected:
  GfxResult OnPresent(const CpuTexture& backBuffer, bool bUnchanged, const std::vector<GfxRect>* pChanged) override {
    ++m_nFrames;
    return GfxResult::Ok;
  }

private:
  int m_nFrames = 0;
};

}  // namespace plat
