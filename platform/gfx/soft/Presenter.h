// Where the software device's finished back buffer goes: a window, or memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace plat {

class Presenter {
public:
  virtual ~Presenter() = default;
  virtual GfxResult Open(const GfxDeviceParams& params) = 0;
  // The back buffer changed size or screen mode.
  virtual GfxResult Resize(const GfxDeviceParams& params) = 0;
  // Shows an opaque picture (pitch in pixels), scaled to the output.
  virtual GfxResult Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch) = 0;
  // Whether the output still holds the last picture shown, so that showing the same one again can be left
  // out. A memory presenter counts every frame and says no.
  virtual bool StillShowsLastPicture() const { return false; }
};

// Keeps the last presented picture, scaled to the output size of the device's parameters.
class MemoryPresenter final : public Presenter {
public:
  GfxResult Open(const GfxDeviceParams& params) override;
  GfxResult Resize(const GfxDeviceParams& params) override { return Open(params); }
  GfxResult Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch) override;

  const GfxImage& GetPicture() const { return m_picture; }
  int GetPresentedFrames() const { return m_nFrames; }

private:
  GfxImage m_picture;
  int m_nFrames = 0;
};

// Shows the picture in an SDL window's surface: the window handed over in the parameters, or one of its own.
std::unique_ptr<Presenter> CreateSdlPresenter();

}  // namespace plat
