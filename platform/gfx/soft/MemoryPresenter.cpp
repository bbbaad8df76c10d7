// Presentation into memory, for headless runs, screenshots and tests.
#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/Presenter.h"

namespace plat {

GfxResult MemoryPresenter::Open(const GfxDeviceParams& params) {
  const int nWidth = params.nOutputWidth > 0 ? params.nOutputWidth : params.nWidth;
  const int nHeight = params.nOutputHeight > 0 ? params.nOutputHeight : params.nHeight;
  if (nWidth < 1 || nHeight < 1 || nWidth > kGfxMaxTextureSize || nHeight > kGfxMaxTextureSize)
    return GfxResult::InvalidCall;
  m_picture.nWidth = nWidth;
  m_picture.nHeight = nHeight;
  m_picture.pixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0xff000000u);
  return GfxResult::Ok;
}

GfxResult MemoryPresenter::Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch) {
  if (m_picture.pixels.empty())
    return GfxResult::InvalidCall;
  ScalePicture(pPixels, nWidth, nHeight, nPitch, m_picture.pixels.data(), m_picture.nWidth, m_picture.nHeight,
               m_picture.nWidth);
  ++m_nFrames;
  return GfxResult::Ok;
}

}  // namespace plat
