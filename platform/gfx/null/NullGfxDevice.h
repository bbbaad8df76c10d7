// The null graphics device: accepts every call and counts presented frames.
#pragma once

#include <memory>

#include "platform/gfx/GfxDevice.h"

namespace plat {

class NullGfxDevice final : public GfxDevice {
public:
  const char* GetName() const override { return "null"; }
  bool Create(int nWidth, int nHeight) override { return nWidth > 0 && nHeight > 0; }
  DeviceState GetState() const override { return DeviceState::Ok; }
  bool Reset(int nWidth, int nHeight) override { return nWidth > 0 && nHeight > 0; }
  bool BeginScene() override;
  void Clear(uint32_t nArgb) override {}
  void EndScene() override { m_bInScene = false; }
  bool Present() override;

  int GetPresentedFrames() const { return m_nFrames; }

  static std::unique_ptr<GfxDevice> Create() { return std::make_unique<NullGfxDevice>(); }

private:
  bool m_bInScene = false;
  int m_nFrames = 0;
};

}  // namespace plat
