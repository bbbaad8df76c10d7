// The graphics device: scenes drawn into a back buffer and presented.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

enum class DeviceState { Ok, Lost, NeedsReset };

class GfxDevice {
public:
  virtual ~GfxDevice() = default;
  virtual const char* GetName() const = 0;

  virtual bool Create(int nWidth, int nHeight) = 0;
  virtual DeviceState GetState() const = 0;
  virtual bool Reset(int nWidth, int nHeight) = 0;

  virtual bool BeginScene() = 0;
  virtual void Clear(uint32_t nArgb) = 0;
  virtual void EndScene() = 0;
  virtual bool Present() = 0;
};

inline constexpr const char* kGfxBackendEnv = "VELLACOR_GFX";

std::unique_ptr<GfxDevice> CreateGfxDevice(const char* pszName);

}  // namespace plat
