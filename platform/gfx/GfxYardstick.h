// SDL2's software renderer behind a tiny interface, as a yardstick for the compositor's speed in benchmarks.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

class SdlRendererYardstick {
public:
  virtual ~SdlRendererYardstick() = default;
  // Draws into the caller's ARGB8888 buffer (pitch in pixels); null when SDL cannot make the renderer.
  static std::unique_ptr<SdlRendererYardstick> Create(uint32_t* pPixels, int nWidth, int nHeight, int nPitch);

  // Straight-alpha ARGB texels; answers the texture's number, or -1.
  virtual int AddTexture(const uint32_t* pArgb, int nWidth, int nHeight) = 0;
  // An unscaled draw at x, y with alpha and colour modulation, optionally mirrored left to right.
  virtual void Draw(int nTexture, int nX, int nY, uint32_t nColor, bool bMirror) = 0;
  // Makes sure every queued draw has reached the buffer.
  virtual void Finish() = 0;
};

}  // namespace plat
