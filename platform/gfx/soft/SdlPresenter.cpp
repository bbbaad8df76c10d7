// Presentation into an SDL window's surface, scaled to the window; the only place the device meets SDL.
#include <SDL.h>

#include <vector>

#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/Presenter.h"

namespace plat {

namespace {

class SdlPresenter final : public Presenter {
public:
  ~SdlPresenter() override { Close(); }

  GfxResult Open(const GfxDeviceParams& params) override {
    Close();
    if (params.pNativeWindow) {
      m_pWindow = static_cast<SDL_Window*>(params.pNativeWindow);
      return GfxResult::Ok;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return GfxResult::NotAvailable;
    m_bVideo = true;
    const Uint32 nFlags = params.bFullScreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u;
    m_pWindow = SDL_CreateWindow(params.pszTitle ? params.pszTitle : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 params.nWidth, params.nHeight, nFlags);
    if (!m_pWindow) {
      Close();
      return GfxResult::NotAvailable;
    }
    m_bOwnWindow = true;
    return GfxResult::Ok;
  }

  GfxResult Resize(const GfxDeviceParams& params) override {
    if (!m_pWindow)
      return Open(params);
    // A window handed over belongs to the window layer, which sizes it; our own follows the back buffer.
    if (m_bOwnWindow) {
      SDL_SetWindowFullscreen(m_pWindow, params.bFullScreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
      if (!params.bFullScreen)
        SDL_SetWindowSize(m_pWindow, params.nWidth, params.nHeight);
    }
    return GfxResult::Ok;
  }

  GfxResult Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch) override {
    if (!m_pWindow)
      return GfxResult::InvalidCall;
    SDL_Surface* pSurface = SDL_GetWindowSurface(m_pWindow);
    if (!pSurface)
      return GfxResult::DeviceLost;
    if (pSurface->w < 1 || pSurface->h < 1)
      return GfxResult::Ok;  // minimised: nothing to show
    if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0)
      return GfxResult::DeviceLost;
    const Uint32 nFormat = pSurface->format->format;
    if ((nFormat == SDL_PIXELFORMAT_ARGB8888 || nFormat == SDL_PIXELFORMAT_RGB888) && pSurface->pitch % 4 == 0) {
      ScalePicture(pPixels, nWidth, nHeight, nPitch, static_cast<uint32_t*>(pSurface->pixels), pSurface->w, pSurface->h,
                   pSurface->pitch / 4);
    } else {
      m_scratch.resize(static_cast<size_t>(pSurface->w) * static_cast<size_t>(pSurface->h));
      ScalePicture(pPixels, nWidth, nHeight, nPitch, m_scratch.data(), pSurface->w, pSurface->h, pSurface->w);
      SDL_ConvertPixels(pSurface->w, pSurface->h, SDL_PIXELFORMAT_ARGB8888, m_scratch.data(), pSurface->w * 4, nFormat,
                        pSurface->pixels, pSurface->pitch);
    }
    if (SDL_MUSTLOCK(pSurface))
      SDL_UnlockSurface(pSurface);
    return SDL_UpdateWindowSurface(m_pWindow) == 0 ? GfxResult::Ok : GfxResult::DeviceLost;
  }

private:
  void Close() {
    if (m_bOwnWindow && m_pWindow)
      SDL_DestroyWindow(m_pWindow);
    m_pWindow = nullptr;
    m_bOwnWindow = false;
    if (m_bVideo)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_bVideo = false;
  }

  SDL_Window* m_pWindow = nullptr;
  bool m_bOwnWindow = false;
  bool m_bVideo = false;
  std::vector<uint32_t> m_scratch;
};

}  // namespace

std::unique_ptr<Presenter> CreateSdlPresenter() {
  return std::make_unique<SdlPresenter>();
}

}  // namespace plat
