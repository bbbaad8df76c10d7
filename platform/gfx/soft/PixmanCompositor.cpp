// The software compositor over pixman: premultiplied device copies, plain copies where nothing is transformed.
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/SpriteGeometry.h"

namespace plat {

namespace {

struct ImageDeleter {
  void operator()(pixman_image_t* pImage) const {
    if (pImage)
      pixman_image_unref(pImage);
  }
};
using ImagePtr = std::unique_ptr<pixman_image_t, ImageDeleter>;

// pixman colours are premultiplied, 16 bits a channel.
pixman_color_t ToPixmanColor(uint32_t nArgb) {
  const uint32_t nPremul = CpuTexture::Premultiply(nArgb);
  auto widen = [](uint32_t n) { return static_cast<uint16_t>((n & 0xffu) * 257u); };
  return {widen(nPremul >> 16), widen(nPremul >> 8), widen(nPremul), widen(nPremul >> 24)};
}

ImagePtr WrapTarget(CpuTexture& target) {
  return ImagePtr(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, target.GetWidth(), target.GetHeight(),
                                                    target.GetDevicePixels(), target.GetWidth() * 4));
}

ImagePtr SolidFill(uint32_t nArgb) {
  const pixman_color_t colour = ToPixmanColor(nArgb);
  return ImagePtr(pixman_image_create_solid_fill(&colour));
}

bool IsWhole(double f) {
  return f == std::floor(f);
}

std::atomic<uint64_t> g_nBlendedPixels{0};

void CountBlended(const GfxRect& box) {
  g_nBlendedPixels.fetch_add(static_cast<uint64_t>(box.Width()) * static_cast<uint64_t>(box.Height()),
                             std::memory_order_relaxed);
}

class PixmanCompositor final : public Compositor {
public:
  DeviceCopyKind GetCopyKind() const override { return DeviceCopyKind::Premultiplied; }

  void Clear(CpuTexture& target, const GfxRect& clip, uint32_t nArgb) override {
    if (target.GetFormat() == GfxFormat::Xrgb8888)
      nArgb |= 0xff000000u;
    FillBoxes(PIXMAN_OP_SRC, target, clip, nArgb);
  }

  void Fill(CpuTexture& target, const GfxRect& rect, uint32_t nArgb) override {
    if (!rect.IsEmpty())
      CountBlended(rect);
    FillBoxes(PIXMAN_OP_OVER, target, rect, nArgb);
  }

  void DrawSprite(CpuTexture& target, const GfxRect& clip, const SpriteDraw& draw) override {
    SpriteGeometry geometry;
    if (!ComputeSpriteGeometry(draw, clip, geometry))
      return;
    const CpuTexture& source = *draw.pSource;
    const int nSrcW = draw.src.Width();
    const int nSrcH = draw.src.Height();
    const int nPitch = source.GetWidth();
    // Opaque texels read through a format without alpha, which lets pixman copy instead of blend.
    const pixman_format_code_t eSrcFormat = source.IsOpaque() ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    uint32_t* pSrcBits = const_cast<uint32_t*>(source.GetDevicePixels()) +
                         static_cast<size_t>(draw.src.nTop) * static_cast<size_t>(nPitch) +
                         static_cast<size_t>(draw.src.nLeft);
    ImagePtr pDst = WrapTarget(target);
    if (!pDst)
      return;

    const GfxRect& box = geometry.bounds;
    CountBlended(box);
    const Affine2D& m = draw.toTarget;
    const uint32_t nAlpha = draw.nColor >> 24;
    const bool bTinted = (draw.nColor & 0xffffffu) != 0xffffffu;
    // Fading without a tint: the sprite's alpha scales in the blend itself, through a plain mask.
    ImagePtr pFade;
    if (!bTinted && nAlpha != 255u) {
      pFade = SolidFill(nAlpha << 24 | 0xffffffu);
      if (!pFade)
        return;
    }

    // A mirror or a move by whole pixels reads texel centres exactly: such a draw is a plain copy of
    // the (flipped) texels. Where texel 0, 0 lands, per axis, unflipped or flipped.
    const bool bFlipX = m.fM11 == -1.0;
    const bool bFlipY = m.fM22 == -1.0;
    const double fOx = bFlipX ? m.fDx + draw.fCentreX - nSrcW : m.fDx - draw.fCentreX;
    const double fOy = bFlipY ? m.fDy + draw.fCentreY - nSrcH : m.fDy - draw.fCentreY;
    if (geometry.bAxisAligned && std::fabs(m.fM11) == 1.0 && std::fabs(m.fM22) == 1.0 && IsWhole(fOx) && IsWhole(fOy)) {
      // Only the texels that land inside the clip are read, flipped or tinted.
      const int nOx = static_cast<int>(fOx);
      const int nOy = static_cast<int>(fOy);
      // The first visible texel, counted in the source rectangle before any flip.
      const int nW = box.Width();
      const int nH = box.Height();
      const int nVisibleX = bFlipX ? nSrcW - (box.nRight - nOx) : box.nLeft - nOx;
      const int nVisibleY = bFlipY ? nSrcH - (box.nBottom - nOy) : box.nTop - nOy;
      if (nVisibleX < 0 || nVisibleY < 0 || nVisibleX + nW > nSrcW || nVisibleY + nH > nSrcH)
        return;
      uint32_t* pVisible =
          pSrcBits + static_cast<size_t>(nVisibleY) * static_cast<size_t>(nPitch) + static_cast<size_t>(nVisibleX);
      ImagePtr pSrc;
      if (bFlipX || bFlipY)
        pSrc = FlipIntoScratch(pVisible, nW, nH, nPitch, bFlipX, bFlipY, eSrcFormat);
      else
        pSrc.reset(pixman_image_create_bits_no_clear(eSrcFormat, nW, nH, pVisible, nPitch * 4));
      if (pSrc && bTinted)
        pSrc = TintIntoScratch(pSrc.get(), nW, nH, draw.nColor);
      if (!pSrc)
        return;
      const pixman_op_t eOp =
          !pFade && pixman_image_get_format(pSrc.get()) == PIXMAN_x8r8g8b8 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
      pixman_image_composite32(eOp, pSrc.get(), pFade.get(), pDst.get(), 0, 0, 0, 0, box.nLeft, box.nTop, nW, nH);
      return;
    }

    // Filtering reads neighbours, so a transformed draw tints its whole source rectangle.
    ImagePtr pSrc(pixman_image_create_bits_no_clear(eSrcFormat, nSrcW, nSrcH, pSrcBits, nPitch * 4));
    if (pSrc && bTinted)
      pSrc = TintIntoScratch(pSrc.get(), nSrcW, nSrcH, draw.nColor);
    if (!pSrc)
      return;
    pixman_transform_t transform;
    const Affine2D& inv = geometry.fromTarget;
    pixman_f_transform_t fTransform = {{{inv.fM11, inv.fM21, inv.fDx}, {inv.fM12, inv.fM22, inv.fDy}, {0.0, 0.0, 1.0}}};
    if (!pixman_transform_from_pixman_f_transform(&transform, &fTransform))
      return;
    pixman_image_set_transform(pSrc.get(), &transform);
    pixman_image_set_repeat(pSrc.get(), PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(pSrc.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);

    ImagePtr pCoverage;
    if (!geometry.bAxisAligned) {
      // The coverage of a turned quad, by the same pixel-centre rule as the reference, carrying any fade.
      pCoverage.reset(pixman_image_create_bits(PIXMAN_a8, box.Width(), box.Height(), nullptr, 0));
      if (!pCoverage)
        return;
      auto* pBytes = reinterpret_cast<uint8_t*>(pixman_image_get_data(pCoverage.get()));
      const int nStride = pixman_image_get_stride(pCoverage.get());
      const auto nInside = static_cast<uint8_t>(pFade ? nAlpha : 255u);
      for (int y = box.nTop; y < box.nBottom; ++y) {
        uint8_t* pRow = pBytes + static_cast<ptrdiff_t>(y - box.nTop) * nStride;
        for (int x = box.nLeft; x < box.nRight; ++x)
          pRow[x - box.nLeft] = geometry.Covers(x, y) ? nInside : 0u;
      }
    }
    pixman_image_t* pMask = pCoverage ? pCoverage.get() : pFade.get();
    pixman_image_composite32(PIXMAN_OP_OVER, pSrc.get(), pMask, pDst.get(), box.nLeft, box.nTop, 0, 0, box.nLeft,
                             box.nTop, box.Width(), box.Height());
  }

private:
  // Scratch texels of the sprite being drawn, kept between draws to spare the allocations.
  std::vector<uint32_t> m_flipped;
  std::vector<uint32_t> m_tinted;

  static uint32_t* Reserve(std::vector<uint32_t>& scratch, int nWidth, int nHeight) {
    const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    if (scratch.size() < nPixels)
      scratch.resize(nPixels);
    return scratch.data();
  }

  // Copies nWidth x nHeight texels mirrored into scratch memory, to be drawn unflipped.
  ImagePtr FlipIntoScratch(const uint32_t* pBits, int nWidth, int nHeight, int nPitch, bool bFlipX, bool bFlipY,
                           pixman_format_code_t eFormat) {
    uint32_t* pScratch = Reserve(m_flipped, nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y) {
      const uint32_t* pFrom = pBits + static_cast<size_t>(bFlipY ? nHeight - 1 - y : y) * static_cast<size_t>(nPitch);
      uint32_t* pTo = pScratch + static_cast<size_t>(y) * static_cast<size_t>(nWidth);
      if (bFlipX)
        std::reverse_copy(pFrom, pFrom + nWidth, pTo);
      else
        std::copy(pFrom, pFrom + nWidth, pTo);
    }
    return ImagePtr(pixman_image_create_bits_no_clear(eFormat, nWidth, nHeight, pScratch, nWidth * 4));
  }

  // A colour multiplies each channel, which no single blend does: the texels are modulated into scratch
  // memory first (through a component-alpha mask of the premultiplied colour), then drawn like any other.
  ImagePtr TintIntoScratch(pixman_image_t* pSrc, int nWidth, int nHeight, uint32_t nColor) {
    const bool bOpaqueResult = pixman_image_get_format(pSrc) == PIXMAN_x8r8g8b8 && (nColor >> 24) == 255u;
    ImagePtr pTinted(pixman_image_create_bits_no_clear(bOpaqueResult ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, nWidth,
                                                       nHeight, Reserve(m_tinted, nWidth, nHeight), nWidth * 4));
    ImagePtr pColour = SolidFill(nColor);
    if (!pTinted || !pColour)
      return nullptr;
    pixman_image_set_component_alpha(pColour.get(), 1);
    pixman_image_composite32(PIXMAN_OP_SRC, pSrc, pColour.get(), pTinted.get(), 0, 0, 0, 0, 0, 0, nWidth, nHeight);
    return pTinted;
  }

  static void FillBoxes(pixman_op_t eOp, CpuTexture& target, const GfxRect& rect, uint32_t nArgb) {
    ImagePtr pDst = WrapTarget(target);
    if (!pDst)
      return;
    const pixman_color_t colour = ToPixmanColor(nArgb);
    const pixman_box32_t box{rect.nLeft, rect.nTop, rect.nRight, rect.nBottom};
    pixman_image_fill_boxes(eOp, pDst.get(), &colour, 1, &box);
  }
};

}  // namespace

uint64_t GetBlendedPixelCount() {
  return g_nBlendedPixels.load(std::memory_order_relaxed);
}

std::unique_ptr<Compositor> CreatePixmanCompositor() {
  return std::make_unique<PixmanCompositor>();
}

void ScalePicture(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst, int nDstWidth,
                  int nDstHeight, int nDstPitch) {
  if (!pSrc || !pDst || nSrcWidth < 1 || nSrcHeight < 1 || nDstWidth < 1 || nDstHeight < 1)
    return;
  ImagePtr pSrcImage(pixman_image_create_bits_no_clear(PIXMAN_x8r8g8b8, nSrcWidth, nSrcHeight,
                                                       const_cast<uint32_t*>(pSrc), nSrcPitch * 4));
  ImagePtr pDstImage(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, nDstWidth, nDstHeight, pDst, nDstPitch * 4));
  if (!pSrcImage || !pDstImage)
    return;
  if (nSrcWidth != nDstWidth || nSrcHeight != nDstHeight) {
    pixman_f_transform_t fTransform = {{{static_cast<double>(nSrcWidth) / nDstWidth, 0.0, 0.0},
                                        {0.0, static_cast<double>(nSrcHeight) / nDstHeight, 0.0},
                                        {0.0, 0.0, 1.0}}};
    pixman_transform_t transform;
    if (!pixman_transform_from_pixman_f_transform(&transform, &fTransform))
      return;
    pixman_image_set_transform(pSrcImage.get(), &transform);
    pixman_image_set_repeat(pSrcImage.get(), PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(pSrcImage.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  pixman_image_composite32(PIXMAN_OP_SRC, pSrcImage.get(), nullptr, pDstImage.get(), 0, 0, 0, 0, 0, 0, nDstWidth,
                           nDstHeight);
}

}  // namespace plat
