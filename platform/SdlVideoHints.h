// The SDL video hints that every SDL back end sets once video is up and before its first window surface.
#pragma once

#include <SDL.h>

namespace plat {

// SDL checks the framebuffer hint once, when the first window surface of a video session is made, so both
// the window back end and the presenter set it right after starting video.
inline void ApplySdlVideoHints() {
  // Left alone, SDL pushes a window surface through a renderer; without a GPU that is OpenGL on a software
  // rasteriser, a whole core and about 100 MB for an image the X server takes as it is. Only X11 is told
  // so: it has a plain image path of its own, while other drivers (Wayland, KMS) may have no surface
  // without the renderer. A user's environment setting of the hint still wins.
  const char* pszDriver = SDL_GetCurrentVideoDriver();
  if (pszDriver != nullptr && SDL_strcmp(pszDriver, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace plat
