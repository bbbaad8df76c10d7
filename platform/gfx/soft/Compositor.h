// The software compositor interface: what the software device asks of a compositor, and picture scaling.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxDeviceBase.h"

namespace plat {

class Compositor {
public:
  virtual ~Compositor() = default;
  virtual DeviceCopyKind GetCopyKind() const = 0;
  // Rectangles and clips arrive inside the target.
  virtual void Clear(CpuTexture& target, const GfxRect& clip, uint32_t nArgb) = 0;
  virtual void Fill(CpuTexture& target, const GfxRect& rect, uint32_t nArgb) = 0;
  virtual void DrawSprite(CpuTexture& target, const GfxRect& clip, const SpriteDraw& draw) = 0;
  // From now on draws may be recorded and composited together at Flush, which the caller then owes before
  // anything reads the targets or changes the sources. Without it every draw is done on return.
  virtual void DeferDraws() {}
  virtual void Flush() {}
  // The frame is drawn: any helper threads may sleep until the next draw.
  virtual void Rest() {}
};

// The fast one, over pixman, with premultiplied device copies.
std::unique_ptr<Compositor> CreatePixmanCompositor();
// The same over nThreads threads (counting the caller): large draws are split into stripes of rows composited
// at once, giving the same bytes as one thread.
std::unique_ptr<Compositor> CreatePixmanCompositor(int nThreads);
// The plain one: per pixel, straight alpha, obviously right; the fast one is tested against it.
std::unique_ptr<Compositor> CreateReferenceCompositor();

// Scales an opaque picture into another with bilinear filtering (a plain copy at equal sizes).
// Pitches are in pixels; the output is opaque.
void ScalePicture(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst, int nDstWidth,
                  int nDstHeight, int nDstPitch);
// The same for the output pixels inside dstArea only, each exactly as the whole picture's scaling gives it.
void ScalePictureArea(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst, int nDstWidth,
                      int nDstHeight, int nDstPitch, const GfxRect& dstArea);
// The same for many areas at once.
void ScalePictureAreas(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst,
                       int nDstWidth, int nDstHeight, int nDstPitch, const std::vector<GfxRect>& dstAreas);
// The output pixels of that scaling that may read any pixel of srcArea, inside the output.
GfxRect ScaledArea(const GfxRect& srcArea, int nSrcWidth, int nSrcHeight, int nDstWidth, int nDstHeight);

}  // namespace plat
