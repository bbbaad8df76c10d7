// The yardstick of the window measurement: a bare SDL2 program that presents a 1024 x 768 frame at 60 frames a
// second in a window's surface, as cheaply as a program that shows a picture can.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/SdlVideoHints.h"

int main(int argc, char** argv) {
  constexpr int kWidth = 1024;
  constexpr int kHeight = 768;
  constexpr Uint32 kFrameMs = 1000 / 60;
  // Seconds to run; 0 runs until the window is closed or the process is ended.
  const long nSeconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return 1;
  // The same plain surface path the game's window takes.
  plat::ApplySdlVideoHints();
  SDL_Window* pWindow =
      SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  if (pWindow == nullptr) {
    SDL_Quit();
    return 1;
  }
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      frame[static_cast<size_t>(y) * kWidth + x] =
          0xff000000u | static_cast<uint32_t>((x & 0xff) << 16 | (y & 0xff) << 8);
  const Uint32 nStart = SDL_GetTicks();
  Uint32 nNext = nStart;
  bool bRunning = true;
  while (bRunning) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT)
        bRunning = false;
    SDL_Surface* pSurface = SDL_GetWindowSurface(pWindow);
    if (pSurface != nullptr && pSurface->format->BytesPerPixel == 4) {
      SDL_LockSurface(pSurface);
      const int nRows = pSurface->h < kHeight ? pSurface->h : kHeight;
      const int nCols = pSurface->w < kWidth ? pSurface->w : kWidth;
      for (int y = 0; y < nRows; ++y)
        std::memcpy(static_cast<uint8_t*>(pSurface->pixels) + static_cast<ptrdiff_t>(y) * pSurface->pitch,
                    &frame[static_cast<size_t>(y) * kWidth], static_cast<size_t>(nCols) * 4);
      SDL_UnlockSurface(pSurface);
      SDL_UpdateWindowSurface(pWindow);
    }
    nNext += kFrameMs;
    const Uint32 nNow = SDL_GetTicks();
    if (static_cast<int32_t>(nNext - nNow) > 0)
      SDL_Delay(nNext - nNow);
    else
      nNext = nNow;
    if (nSeconds > 0 && SDL_GetTicks() - nStart >= static_cast<Uint32>(nSeconds) * 1000u)
      bRunning = false;
  }
  SDL_DestroyWindow(pWindow);
  SDL_Quit();
  return 0;
}
