// Presentation into an SDL window's surface, scaled evenly into the window with bars; the only place the device meets
// SDL.
#include <SDL.h>

#include <atomic>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/SdlVideoHints.h"
#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/Presenter.h"

namespace plat {

namespace {

constexpr uint32_t kOpaque = 0xff000000u;

class SdlPresenter final : public Presenter {
public:
  ~SdlPresenter() override { Close(); }

  GfxResult Open(const GfxDeviceParams& params) override {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return GfxResult::NotAvailable;
    m_bVideo = true;
    ApplySdlVideoHints();
    if (params.pNativeWindow) {
      m_pWindow = static_cast<SDL_Window*>(params.pNativeWindow);
    } else {
      const Uint32 nFlags = params.bFullScreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u;
      m_pWindow = SDL_CreateWindow(params.pszTitle ? params.pszTitle : "", SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, params.nWidth, params.nHeight, nFlags);
      if (!m_pWindow) {
        Close();
        return GfxResult::NotAvailable;
      }
      m_bOwnWindow = true;
    }
    m_nWindowId = SDL_GetWindowID(m_pWindow);
    m_bOutputHoldsPicture = false;
    SDL_AddEventWatch(&WatchWindow, this);
    m_bWatching = true;
    m_picture = {params.nWidth, params.nHeight};
    // The window back end maps the pointer through the box this picture makes in the window.
    SDL_SetWindowData(m_pWindow, kPresentedPictureKey, &m_picture);
    return GfxResult::Ok;
  }

  GfxResult Resize(const GfxDeviceParams& params) override {
    if (!m_pWindow)
      return Open(params);
    m_picture = {params.nWidth, params.nHeight};
    m_bOutputHoldsPicture = false;
    // A window handed over belongs to the window layer, which sizes it; our own follows the back buffer.
    if (m_bOwnWindow && IsWindowAlive()) {
      SDL_SetWindowFullscreen(m_pWindow, params.bFullScreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
      if (!params.bFullScreen)
        SDL_SetWindowSize(m_pWindow, params.nWidth, params.nHeight);
    }
    return GfxResult::Ok;
  }

  GfxResult Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch,
                 const std::vector<GfxRect>* pChanged) override {
    const bool bHeld = m_bOutputHoldsPicture;
    m_bOutputHoldsPicture = false;
    if (!m_pWindow)
      return GfxResult::InvalidCall;
    if (!IsWindowAlive())
      return GfxResult::DeviceLost;
    m_picture = {nWidth, nHeight};
    // SDL keeps the surface between frames and makes a new one only after the window changed size.
    SDL_Surface* pSurface = SDL_GetWindowSurface(m_pWindow);
    if (!pSurface)
      return GfxResult::DeviceLost;
    if (pSurface->w < 1 || pSurface->h < 1)
      return GfxResult::Ok;  // minimised: nothing to show
    const Letterbox box(nWidth, nHeight, pSurface->w, pSurface->h);
    const Uint32 nFormat = pSurface->format->format;
    const bool bDirect =
        (nFormat == SDL_PIXELFORMAT_ARGB8888 || nFormat == SDL_PIXELFORMAT_RGB888) && pSurface->pitch % 4 == 0;
    // The window still holds the last picture, in the same place at the same size: only the changes are shown.
    const bool bChangesOnly = pChanged != nullptr && bHeld && bDirect && pSurface == m_pShownSurface &&
                              pSurface->w == m_nShownSurfaceW && pSurface->h == m_nShownSurfaceH &&
                              nWidth == m_nShownWidth && nHeight == m_nShownHeight;
    if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0)
      return GfxResult::DeviceLost;
    auto* pBytes = static_cast<uint8_t*>(pSurface->pixels) + static_cast<ptrdiff_t>(box.GetTop()) * pSurface->pitch +
                   static_cast<ptrdiff_t>(box.GetLeft()) * pSurface->format->BytesPerPixel;
    m_updateRects.clear();
    if (bChangesOnly) {
      m_areas.clear();
      for (const GfxRect& rect : *pChanged) {
        const GfxRect area = ScaledArea(rect, nWidth, nHeight, box.GetWidth(), box.GetHeight());
        if (area.IsEmpty())
          continue;
        m_areas.push_back(area);
        m_updateRects.push_back(
            SDL_Rect{box.GetLeft() + area.nLeft, box.GetTop() + area.nTop, area.Width(), area.Height()});
      }
      ScalePictureAreas(pPixels, nWidth, nHeight, nPitch, reinterpret_cast<uint32_t*>(pBytes), box.GetWidth(),
                        box.GetHeight(), pSurface->pitch / 4, m_areas);
    } else {
      FillBars(pSurface, box);
      if (bDirect) {
        ScalePicture(pPixels, nWidth, nHeight, nPitch, reinterpret_cast<uint32_t*>(pBytes), box.GetWidth(),
                     box.GetHeight(), pSurface->pitch / 4);
      } else {
        m_scratch.resize(static_cast<size_t>(box.GetWidth()) * static_cast<size_t>(box.GetHeight()));
        ScalePicture(pPixels, nWidth, nHeight, nPitch, m_scratch.data(), box.GetWidth(), box.GetHeight(),
                     box.GetWidth());
        SDL_ConvertPixels(box.GetWidth(), box.GetHeight(), SDL_PIXELFORMAT_ARGB8888, m_scratch.data(),
                          box.GetWidth() * 4, nFormat, pBytes, pSurface->pitch);
      }
    }
    if (SDL_MUSTLOCK(pSurface))
      SDL_UnlockSurface(pSurface);
    const int nUpdate =
        bChangesOnly ? (m_updateRects.empty() ? 0
                                              : SDL_UpdateWindowSurfaceRects(m_pWindow, m_updateRects.data(),
                                                                             static_cast<int>(m_updateRects.size())))
                     : SDL_UpdateWindowSurface(m_pWindow);
    if (nUpdate != 0) {
      m_bOutputHoldsPicture = false;
      return GfxResult::DeviceLost;
    }
    m_pShownSurface = pSurface;
    m_nShownSurfaceW = pSurface->w;
    m_nShownSurfaceH = pSurface->h;
    m_nShownWidth = nWidth;
    m_nShownHeight = nHeight;
    m_bOutputHoldsPicture = true;
    return GfxResult::Ok;
  }

  bool StillShowsLastPicture() const override { return m_bOutputHoldsPicture && IsWindowAlive(); }

  bool ShowsAtOwnSize(int nWidth, int nHeight) const override { return OwnSizeSurface(nWidth, nHeight) != nullptr; }

  // The window's surface keeps the picture's pixels even when the desktop asks for it to be drawn again; only a
  // new surface (the window resized) loses them.
  bool ReadShown(uint32_t* pPixels, int nWidth, int nHeight, int nPitch) const override {
    if (nWidth != m_nShownWidth || nHeight != m_nShownHeight)
      return false;
    SDL_Surface* pSurface = OwnSizeSurface(nWidth, nHeight);
    if (!pSurface || pSurface != m_pShownSurface || pSurface->w != m_nShownSurfaceW || pSurface->h != m_nShownSurfaceH)
      return false;
    const Letterbox box(nWidth, nHeight, pSurface->w, pSurface->h);
    if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0)
      return false;
    const auto* pBytes = static_cast<const uint8_t*>(pSurface->pixels) +
                         static_cast<ptrdiff_t>(box.GetTop()) * pSurface->pitch +
                         static_cast<ptrdiff_t>(box.GetLeft()) * 4;
    for (int y = 0; y < nHeight; ++y) {
      const auto* pRow = reinterpret_cast<const uint32_t*>(pBytes + static_cast<ptrdiff_t>(y) * pSurface->pitch);
      uint32_t* pTo = pPixels + static_cast<ptrdiff_t>(y) * nPitch;
      for (int x = 0; x < nWidth; ++x)
        pTo[x] = pRow[x] | kOpaque;
    }
    if (SDL_MUSTLOCK(pSurface))
      SDL_UnlockSurface(pSurface);
    return true;
  }

private:
  // The desktop may drop what the window showed (uncovered, resized, shown again): the next picture is then
  // shown even when it is the same.
  static int SDLCALL WatchWindow(void* pUser, SDL_Event* pEvent) {
    auto* pSelf = static_cast<SdlPresenter*>(pUser);
    if (pEvent->type == SDL_WINDOWEVENT && pEvent->window.windowID == pSelf->m_nWindowId) {
      switch (pEvent->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          pSelf->m_bOutputHoldsPicture = false;
          break;
        default:
          break;
      }
    } else if (pEvent->type == SDL_RENDER_TARGETS_RESET || pEvent->type == SDL_RENDER_DEVICE_RESET) {
      pSelf->m_bOutputHoldsPicture = false;
    }
    return 1;
  }

  // Black bars where the picture does not reach (none when it fills the window). Painted every frame: a
  // surface made anew after a resize holds whatever it holds, and the bars are thin next to the picture.
  static void FillBars(SDL_Surface* pSurface, const Letterbox& box) {
    const Uint32 nBlack = SDL_MapRGB(pSurface->format, 0, 0, 0);
    const int nRight = box.GetLeft() + box.GetWidth();
    const int nBottom = box.GetTop() + box.GetHeight();
    const SDL_Rect bars[] = {
        {0, 0, pSurface->w, box.GetTop()},
        {0, nBottom, pSurface->w, pSurface->h - nBottom},
        {0, box.GetTop(), box.GetLeft(), box.GetHeight()},
        {nRight, box.GetTop(), pSurface->w - nRight, box.GetHeight()},
    };
    for (const SDL_Rect& rc : bars)
      if (rc.w > 0 && rc.h > 0)
        SDL_FillRect(pSurface, &rc, nBlack);
  }

  // The window's surface when it takes a picture of this size unscaled, as plain 32-bit words; else null.
  SDL_Surface* OwnSizeSurface(int nWidth, int nHeight) const {
    if (!IsWindowAlive())
      return nullptr;
    SDL_Surface* pSurface = SDL_GetWindowSurface(m_pWindow);
    if (!pSurface)
      return nullptr;
    const Uint32 nFormat = pSurface->format->format;
    const Letterbox box(nWidth, nHeight, pSurface->w, pSurface->h);
    const bool bWords =
        (nFormat == SDL_PIXELFORMAT_ARGB8888 || nFormat == SDL_PIXELFORMAT_RGB888) && pSurface->pitch % 4 == 0;
    return bWords && box.GetWidth() == nWidth && box.GetHeight() == nHeight ? pSurface : nullptr;
  }

  // The window layer may have destroyed a window it handed over; its id then finds nothing.
  bool IsWindowAlive() const { return m_pWindow != nullptr && SDL_GetWindowFromID(m_nWindowId) == m_pWindow; }

  void Close() {
    if (m_bWatching)
      SDL_DelEventWatch(&WatchWindow, this);
    m_bWatching = false;
    m_bOutputHoldsPicture = false;
    if (IsWindowAlive()) {
      if (SDL_GetWindowData(m_pWindow, kPresentedPictureKey) == &m_picture)
        SDL_SetWindowData(m_pWindow, kPresentedPictureKey, nullptr);
      if (m_bOwnWindow)
        SDL_DestroyWindow(m_pWindow);
    }
    m_pWindow = nullptr;
    m_nWindowId = 0;
    m_bOwnWindow = false;
    if (m_bVideo)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_bVideo = false;
  }

  SDL_Window* m_pWindow = nullptr;
  Uint32 m_nWindowId = 0;
  bool m_bOwnWindow = false;
  bool m_bVideo = false;
  bool m_bWatching = false;
  // The window shows the last picture: nothing since asked the desktop to draw it anew.
  std::atomic<bool> m_bOutputHoldsPicture{false};
  // What the window back end reads through the window's data; lives as long as the presenter.
  PresentedPicture m_picture;
  std::vector<uint32_t> m_scratch;
  // Where the last picture went: the surface, its size and the picture's size.
  const SDL_Surface* m_pShownSurface = nullptr;
  int m_nShownSurfaceW = 0;
  int m_nShownSurfaceH = 0;
  int m_nShownWidth = 0;
  int m_nShownHeight = 0;
  std::vector<SDL_Rect> m_updateRects;
  std::vector<GfxRect> m_areas;
};

}  // namespace

std::unique_ptr<Presenter> CreateSdlPresenter() {
  return std::make_unique<SdlPresenter>();
}

}  // namespace plat
