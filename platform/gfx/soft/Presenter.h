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
  // Shows an opaque picture (pitch in pixels), scaled to the output. pChanged, when not null, holds the
  // rectangles outside which the picture is as last shown: a presenter whose output still holds that picture
  // need only show them again.
  virtual GfxResult Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch,
                         const std::vector<GfxRect>* pChanged) = 0;
  // Whether the output still holds the last picture shown, so that showing the same one again can be left
  // out. A memory presenter counts every frame and says no.
  virtual bool StillShowsLastPicture() const { return false; }
  // Whether a picture of this size is shown at its own size, unscaled, so that the output holds its pixels.
  virtual bool ShowsAtOwnSize(int nWidth, int nHeight) const { return false; }
  // Writes the last picture shown (pitch in pixels, opaque) when the output holds it at its own size, nWidth x
  // nHeight; false when it cannot.
  virtual bool ReadShown(uint32_t* pPixels, int nWidth, int nHeight, int nPitch) const { return false; }
};

// Keeps the last presented picture, scaled to the output size of the device's parameters.
class MemoryPresenter final : public Presenter {
public:
  GfxResult Open(const GfxDeviceParams& params) override;
  GfxResult Resize(const GfxDeviceParams& params) override { return Open(params); }
  GfxResult Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch,
                 const std::vector<GfxRect>* pChanged) override;
  bool ShowsAtOwnSize(int nWidth, int nHeight) const override {
    return nWidth == m_picture.nWidth && nHeight == m_picture.nHeight;
  }
  bool ReadShown(uint32_t* pPixels, int nWidth, int nHeight, int nPitch) const override;

  const GfxImage& GetPicture() const { return m_picture; }
  int GetPresentedFrames() const { return m_nFrames; }
  // Output pixels scaled since the start: a picture shown whole counts them all.
  uint64_t GetScaledPixels() const { return m_nScaledPixels; }

private:
  GfxImage m_picture;
  int m_nFrames = 0;
  // The size of the picture the output holds; 0 until one is shown whole.
  int m_nShownWidth = 0;
  int m_nShownHeight = 0;
  uint64_t m_nScaledPixels = 0;
};

// Shows the picture in an SDL window's surface: the window handed over in the parameters, or one of its own.
std::unique_ptr<Presenter> CreateSdlPresenter();

}  // namespace plat
