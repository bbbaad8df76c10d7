// Presentation into memory, for headless runs, screenshots and tests.
#include <algorithm>

#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/Presenter.h"

namespace plat {

// Output size is nOutputWidth/nOutputHeight when positive, else the back buffer size; the picture
// starts opaque black, and the shown size goes back to 0 so that the next Show scales the whole
// picture.
GfxResult MemoryPresenter::Open(const GfxDeviceParams& params) {
  const int nWidth = params.nOutputWidth > 0 ? params.nOutputWidth : params.nWidth;
  const int nHeight = params.nOutputHeight > 0 ? params.nOutputHeight : params.nHeight;
  if (nWidth < 1 || nHeight < 1 || nWidth > kGfxMaxTextureSize || nHeight > kGfxMaxTextureSize)
    return GfxResult::InvalidCall;
  m_picture.nWidth = nWidth;
  m_picture.nHeight = nHeight;
  m_picture.pixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), 0xff000000u);
  m_nShownWidth = 0;
  m_nShownHeight = 0;
  return GfxResult::Ok;
}

GfxResult MemoryPresenter::Show(const uint32_t* pPixels, int nWidth, int nHeight, int nPitch,
                                const std::vector<GfxRect>* pChanged) {
  if (m_picture.pixels.empty())
    return GfxResult::InvalidCall;
  ++m_nFrames;
  // The partial path is taken only when the incoming picture has the size last shown whole; for
  // example, after a whole 320 x 200 show, a 320 x 200 picture with changed rectangles rescales
  // just the output areas those rectangles may reach.
  if (pChanged != nullptr && nWidth == m_nShownWidth && nHeight == m_nShownHeight) {
    std::vector<GfxRect> areas;
    areas.reserve(pChanged->size());
    for (const GfxRect& rect : *pChanged) {
      const GfxRect area = ScaledArea(rect, nWidth, nHeight, m_picture.nWidth, m_picture.nHeight);
      areas.push_back(area);
      // Empty areas count as zero through the max with 0.
      m_nScaledPixels +=
          static_cast<uint64_t>(std::max(area.Width(), 0)) * static_cast<uint64_t>(std::max(area.Height(), 0));
    }
    ScalePictureAreas(pPixels, nWidth, nHeight, nPitch, m_picture.pixels.data(), m_picture.nWidth, m_picture.nHeight,
                      m_picture.nWidth, areas);
    return GfxResult::Ok;
  }
  ScalePicture(pPixels, nWidth, nHeight, nPitch, m_picture.pixels.data(), m_picture.nWidth, m_picture.nHeight,
               m_picture.nWidth);
  // Only a whole scaling records the shown size, which later partial shows compare against.
  m_nScaledPixels += m_picture.pixels.size();
  m_nShownWidth = nWidth;
  m_nShownHeight = nHeight;
  return GfxResult::Ok;
}

bool MemoryPresenter::ReadShown(uint32_t* pPixels, int nWidth, int nHeight, int nPitch) const {
  // Readable only when the last whole show was unscaled: both it and the output must be nWidth x
  // nHeight.
  if (nWidth != m_nShownWidth || nHeight != m_nShownHeight || nWidth != m_picture.nWidth ||
      nHeight != m_picture.nHeight)
    return false;
  for (int y = 0; y < nHeight; ++y)
    std::copy_n(m_picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(nWidth), nWidth,
                pPixels + static_cast<ptrdiff_t>(y) * nPitch);
  return true;
}

}  // namespace plat
