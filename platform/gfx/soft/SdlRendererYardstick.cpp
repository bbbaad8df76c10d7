// SDL2's software renderer behind a tiny interface, as a yardstick for the compositor's speed in benchmarks.
#include <SDL.h>

#include <vector>

#include "platform/gfx/GfxYardstick.h"

namespace plat {

namespace {

class SdlYardstick final : public SdlRendererYardstick {
public:
  // Textures go before their renderer, and the renderer before the surface it draws into.
  ~SdlYardstick() override {
    for (SDL_Texture* pTexture : m_textures)
      SDL_DestroyTexture(pTexture);
    if (m_pRenderer)
      SDL_DestroyRenderer(m_pRenderer);
    if (m_pSurface)
      SDL_FreeSurface(m_pSurface);
  }

  bool Open(uint32_t* pPixels, int nWidth, int nHeight, int nPitch) {
    // Wraps the caller's pixels without copying them, so the renderer draws straight into that
    // buffer, which must outlive the yardstick; nPitch counts pixels, hence × 4 for bytes.
    m_pSurface = SDL_CreateRGBSurfaceWithFormatFrom(pPixels, nWidth, nHeight, 32, nPitch * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!m_pSurface)
      return false;
    m_pRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
    return m_pRenderer != nullptr;
  }

  int AddTexture(const uint32_t* pArgb, int nWidth, int nHeight) override {
    SDL_Texture* pTexture =
        SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, nWidth, nHeight);
    if (!pTexture)
      return -1;
    SDL_UpdateTexture(pTexture, nullptr, pArgb, nWidth * 4);
    SDL_SetTextureBlendMode(pTexture, SDL_BLENDMODE_BLEND);
    m_textures.push_back(pTexture);
    // The handle is the texture's position in the list; -1 when SDL could not make it.
    return static_cast<int>(m_textures.size()) - 1;
  }

  void Draw(int nTexture, int nX, int nY, uint32_t nColor, bool bMirror) override {
    SDL_Texture* pTexture = m_textures[static_cast<size_t>(nTexture)];
    int nWidth = 0;
    int nHeight = 0;
    SDL_QueryTexture(pTexture, nullptr, nullptr, &nWidth, &nHeight);
    // nColor is split into its alpha byte and colour bytes, used as alpha and colour modulation.
    SDL_SetTextureAlphaMod(pTexture, static_cast<Uint8>(nColor >> 24));
    SDL_SetTextureColorMod(pTexture, static_cast<Uint8>(nColor >> 16), static_cast<Uint8>(nColor >> 8),
                           static_cast<Uint8>(nColor));
    // Drawn at the texture's own size, with only a horizontal flip possible.
    const SDL_Rect dst{nX, nY, nWidth, nHeight};
    SDL_RenderCopyEx(m_pRenderer, pTexture, nullptr, &dst, 0.0, nullptr, bMirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }

  // SDL renderers may batch commands; flushing puts every queued draw into the pixels before the
  // caller reads or times them.
  void Finish() override { SDL_RenderFlush(m_pRenderer); }

private:
  SDL_Surface* m_pSurface = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  std::vector<SDL_Texture*> m_textures;
};

}  // namespace

// Null when either the surface or the software renderer cannot be made.
std::unique_ptr<SdlRendererYardstick> SdlRendererYardstick::Create(uint32_t* pPixels, int nWidth, int nHeight,
                                                                   int nPitch) {
  auto pYardstick = std::make_unique<SdlYardstick>();
  if (!pYardstick->Open(pPixels, nWidth, nHeight, nPitch))
    return nullptr;
  return pYardstick;
}

}  // namespace plat
