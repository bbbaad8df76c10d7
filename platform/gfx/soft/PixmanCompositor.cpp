// The software compositor over pixman: premultiplied device copies, plain copies where nothing is transformed.
#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/gfx/soft/BandWorkers.h"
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

// A draw below this many pixels stays on the calling thread: handing it over costs about as much as
// blending it.
constexpr int64_t kMinBandedPixels = 1024;
// A batch of recorded draws below this many pixels is composited on the calling thread: measured with four
// threads, a blended 128 x 128 sprite cost the same either way (22 us), a 256 x 256 one 64 us on the workers
// against 85 us alone, and smaller ones more on the workers (the wake-up and the wait).
constexpr int64_t kMinBandedFlushPixels = 64 * 1024;
// A batch whose draws are this small on average stays there too, however many: each falls in a stripe or two,
// and a 128 x 128 sprite costs the same on the workers as alone.
constexpr int64_t kMinBandedAveragePixels = 128 * 128;
// Rows of a stripe of the target: the compositing threads take stripes in turn.
constexpr int kStripeRows = 32;

// Recorded draws composited together past this many, which bounds the list's memory.
constexpr size_t kMaxPendingDraws = 4096;

class PixmanCompositor final : public Compositor {
public:
  explicit PixmanCompositor(int nThreads)
      : m_scratch(static_cast<size_t>(std::max(nThreads, 1))), m_workers(nThreads) {}

  DeviceCopyKind GetCopyKind() const override { return DeviceCopyKind::Premultiplied; }
  void Rest() override { m_workers.Rest(); }
  // One thread gains nothing from a list.
  void DeferDraws() override { m_bDefer = m_workers.GetThreadCount() > 1; }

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
    Op op;
    if (!ComputeSpriteGeometry(draw, clip, op.geometry))
      return;
    CountBlended(op.geometry.bounds);
    op.pTarget = &target;
    op.box = op.geometry.bounds;
    op.draw = draw;
    const Affine2D& m = draw.toTarget;

    // A mirror or a move by whole pixels reads texel centres exactly: such a draw is a plain copy of
    // the (flipped) texels. Where texel 0, 0 lands, per axis, unflipped or flipped.
    op.bFlipX = m.fM11 == -1.0;
    op.bFlipY = m.fM22 == -1.0;
    const double fOx = op.bFlipX ? m.fDx + draw.fCentreX - draw.src.Width() : m.fDx - draw.fCentreX;
    const double fOy = op.bFlipY ? m.fDy + draw.fCentreY - draw.src.Height() : m.fDy - draw.fCentreY;
    if (op.geometry.bAxisAligned && std::fabs(m.fM11) == 1.0 && std::fabs(m.fM22) == 1.0 && IsWhole(fOx) &&
        IsWhole(fOy)) {
      op.eKind = OpKind::WholePixels;
      op.nOx = static_cast<int>(fOx);
      op.nOy = static_cast<int>(fOy);
    } else {
      op.eKind = OpKind::Transformed;
    }
    Submit(op);
  }

  // Every thread walks the whole list for its own stripes, so the threads meet once per flush rather than
  // once per draw; each pixel still sees the draws in order, on one thread, and the bytes are those of one.
  void Flush() override {
    if (m_pending.empty())
      return;
    // A small batch (a frame that changed a little) stays on the calling thread: waking the workers and
    // waiting for them costs more than they would take off it. So does a batch of small draws however many (a
    // frame redrawn around a few hundred rain drops): each falls in one or two stripes, and a thread that walks
    // the list for its own stripes finds little in it.
    int64_t nPixels = 0;
    for (const Op& op : m_pending)
      nPixels += static_cast<int64_t>(op.box.Width()) * op.box.Height();
    const bool bSmallDraws = nPixels < kMinBandedAveragePixels * static_cast<int64_t>(m_pending.size());
    const int nThreads = nPixels < kMinBandedFlushPixels || bSmallDraws ? 1 : m_workers.GetThreadCount();
    if (nThreads == 1) {
      // One thread draws each box whole: cut into stripes, a small box would only cost more calls.
      for (const Op& op : m_pending) {
        TransformedSource source{};
        if (op.eKind == OpKind::Transformed && !PrepareSource(op.draw, m_scratch[0].tintedWhole, source))
          continue;
        DrawStripe(op, 0, op.box, source);
      }
      m_pending.clear();
      return;
    }
    auto job = [&](int nThread) {
      Scratch& scratch = m_scratch[static_cast<size_t>(nThread)];
      for (const Op& op : m_pending) {
        TransformedSource source{};
        bool bSourceReady = false;
        const int nFirstStripe = op.box.nTop / kStripeRows;
        // The first stripe of the box that is this thread's.
        const int nSkip = ((nThread - nFirstStripe % nThreads) + nThreads) % nThreads;
        for (int nFirst = (nFirstStripe + nSkip) * kStripeRows; nFirst < op.box.nBottom;
             nFirst += kStripeRows * nThreads) {
          // Each thread tints its own copy of a transformed source: the same bytes, with no hand-over.
          if (op.eKind == OpKind::Transformed && !bSourceReady) {
            if (!PrepareSource(op.draw, scratch.tintedWhole, source))
              break;
            bSourceReady = true;
          }
          DrawStripe(op, nThread, ClipToStripe(op.box, nFirst), source);
        }
      }
    };
    m_workers.Run(nThreads, job);
    m_pending.clear();
  }

private:
  enum class OpKind : uint8_t { Fill, WholePixels, Transformed };

  // One clear, fill or sprite draw, as composited over any part of its box.
  struct Op {
    OpKind eKind = OpKind::Fill;
    CpuTexture* pTarget = nullptr;
    GfxRect box;
    pixman_op_t eFillOp = PIXMAN_OP_SRC;
    pixman_color_t fillColour{};
    SpriteDraw draw;
    SpriteGeometry geometry;
    int nOx = 0;
    int nOy = 0;
    bool bFlipX = false;
    bool bFlipY = false;
  };

  // Scratch texels of the stripe being drawn, one set per band (drawn by one thread at a time), kept between
  // draws to spare the allocations.
  struct alignas(64) Scratch {
    std::vector<uint32_t> flipped;
    std::vector<uint32_t> tinted;
    std::vector<uint32_t> tintedWhole;
    // The last target's pixman image and the fades made so far, kept from draw to draw: a frame of rain draws a
    // few hundred small sprites into one target at a handful of fades.
    ImagePtr pTarget;
    const uint32_t* pTargetBits = nullptr;
    int nTargetWidth = 0;
    int nTargetHeight = 0;
    std::array<ImagePtr, 256> fades;
  };

  // The target's image, made again only when the target's pixels are another block.
  static pixman_image_t* TargetImage(Scratch& scratch, CpuTexture& target) {
    if (!scratch.pTarget || scratch.pTargetBits != target.GetDevicePixels() ||
        scratch.nTargetWidth != target.GetWidth() || scratch.nTargetHeight != target.GetHeight()) {
      scratch.pTarget = WrapTarget(target);
      scratch.pTargetBits = scratch.pTarget ? target.GetDevicePixels() : nullptr;
      scratch.nTargetWidth = target.GetWidth();
      scratch.nTargetHeight = target.GetHeight();
    }
    return scratch.pTarget.get();
  }

  struct TransformedSource {
    uint32_t* pBits;
    int nPitch;  // in texels
    pixman_format_code_t eFormat;
  };

  std::vector<Scratch> m_scratch;
  bool m_bDefer = false;
  std::vector<Op> m_pending;
  // Last, so the workers are joined before the scratch memory they draw through goes.
  BandWorkers m_workers;

  static GfxRect ClipToStripe(const GfxRect& box, int nFirst) {
    return GfxRect{box.nLeft, std::max(nFirst, box.nTop), box.nRight, std::min(nFirst + kStripeRows, box.nBottom)};
  }

  void Submit(const Op& op) {
    if (m_bDefer) {
      m_pending.push_back(op);
      if (m_pending.size() >= kMaxPendingDraws)
        Flush();
      return;
    }
    // Filtering reads neighbours, so a transformed draw tints its whole source rectangle, once, before
    // the stripes read it.
    TransformedSource source{};
    if (op.eKind == OpKind::Transformed && !PrepareSource(op.draw, m_scratch[0].tintedWhole, source))
      return;
    ForEachStripe(op.box, [&](int nThread, const GfxRect& stripe) { DrawStripe(op, nThread, stripe, source); });
  }

  // Every pixel's result depends only on its own row of the draw, so stripes of rows are composited
  // concurrently, each through pixman images of its own.
  void DrawStripe(const Op& op, int nThread, const GfxRect& stripe, const TransformedSource& source) {
    switch (op.eKind) {
      case OpKind::Fill: {
        pixman_image_t* pDst = TargetImage(m_scratch[static_cast<size_t>(nThread)], *op.pTarget);
        if (!pDst)
          return;
        const pixman_box32_t box{stripe.nLeft, stripe.nTop, stripe.nRight, stripe.nBottom};
        pixman_image_fill_boxes(op.eFillOp, pDst, &op.fillColour, 1, &box);
        return;
      }
      case OpKind::WholePixels:
        DrawWholePixels(*op.pTarget, stripe, op.draw, op.nOx, op.nOy, op.bFlipX, op.bFlipY,
                        m_scratch[static_cast<size_t>(nThread)]);
        return;
      case OpKind::Transformed:
        DrawTransformed(*op.pTarget, stripe, op.draw, op.geometry, source, m_scratch[static_cast<size_t>(nThread)]);
        return;
    }
  }

  // The texels a transformed draw filters, tinted into scratch memory when it has a colour. False when the
  // tinted copy cannot be made.
  static bool PrepareSource(const SpriteDraw& draw, std::vector<uint32_t>& scratch, TransformedSource& source) {
    source = {SourceBits(draw), draw.pSource->GetWidth(), SourceFormat(draw)};
    if ((draw.nColor & 0xffffffu) == 0xffffffu)
      return true;
    ImagePtr pSrc(pixman_image_create_bits_no_clear(source.eFormat, draw.src.Width(), draw.src.Height(), source.pBits,
                                                    source.nPitch * 4));
    ImagePtr pTinted =
        pSrc ? TintIntoScratch(pSrc.get(), draw.src.Width(), draw.src.Height(), draw.nColor, scratch) : nullptr;
    if (!pTinted)
      return false;
    source = {pixman_image_get_data(pTinted.get()), draw.src.Width(), pixman_image_get_format(pTinted.get())};
    return true;
  }

  // The target is cut into stripes of rows dealt out to the threads in turn, the same way for every draw,
  // so each thread keeps writing the same rows and their cache lines stay with it.
  template <class StripeFn>
  void ForEachStripe(const GfxRect& box, StripeFn drawStripe) {
    const int nThreads = m_workers.GetThreadCount();
    if (nThreads <= 1 || static_cast<int64_t>(box.Width()) * box.Height() < kMinBandedPixels) {
      drawStripe(0, box);
      return;
    }
    auto job = [&](int nThread) {
      for (int nFirst = box.nTop / kStripeRows * kStripeRows; nFirst < box.nBottom; nFirst += kStripeRows) {
        if (nFirst / kStripeRows % nThreads != nThread)
          continue;
        drawStripe(nThread, ClipToStripe(box, nFirst));
      }
    };
    m_workers.Run(nThreads, job);
  }

  static uint32_t* SourceBits(const SpriteDraw& draw) {
    const CpuTexture& source = *draw.pSource;
    return const_cast<uint32_t*>(source.GetDevicePixels()) +
           static_cast<size_t>(draw.src.nTop) * static_cast<size_t>(source.GetWidth()) +
           static_cast<size_t>(draw.src.nLeft);
  }

  // Opaque texels read through a format without alpha, which lets pixman copy instead of blend.
  static pixman_format_code_t SourceFormat(const SpriteDraw& draw) {
    return draw.pSource->IsOpaque() ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
  }

  // Fading without a tint: the sprite's alpha scales in the blend itself, through a plain mask. False when
  // the mask cannot be made.
  static bool MakeFade(const SpriteDraw& draw, Scratch& scratch, pixman_image_t*& pFade) {
    pFade = nullptr;
    const uint32_t nAlpha = draw.nColor >> 24;
    const bool bTinted = (draw.nColor & 0xffffffu) != 0xffffffu;
    if (bTinted || nAlpha == 255u)
      return true;
    ImagePtr& pKept = scratch.fades[nAlpha];
    if (!pKept)
      pKept = SolidFill(nAlpha << 24 | 0xffffffu);
    pFade = pKept.get();
    return pFade != nullptr;
  }

  // The plain copy of the (flipped, tinted) texels that land in box; only those are read, flipped or tinted.
  static void DrawWholePixels(CpuTexture& target, const GfxRect& box, const SpriteDraw& draw, int nOx, int nOy,
                              bool bFlipX, bool bFlipY, Scratch& scratch) {
    const int nSrcW = draw.src.Width();
    const int nSrcH = draw.src.Height();
    const int nPitch = draw.pSource->GetWidth();
    const pixman_format_code_t eSrcFormat = SourceFormat(draw);
    pixman_image_t* pFade = nullptr;
    pixman_image_t* pDst = TargetImage(scratch, target);
    if (!pDst || !MakeFade(draw, scratch, pFade))
      return;
    // The first visible texel, counted in the source rectangle before any flip.
    const int nW = box.Width();
    const int nH = box.Height();
    const int nVisibleX = bFlipX ? nSrcW - (box.nRight - nOx) : box.nLeft - nOx;
    const int nVisibleY = bFlipY ? nSrcH - (box.nBottom - nOy) : box.nTop - nOy;
    if (nVisibleX < 0 || nVisibleY < 0 || nVisibleX + nW > nSrcW || nVisibleY + nH > nSrcH)
      return;
    uint32_t* pVisible = SourceBits(draw) + static_cast<size_t>(nVisibleY) * static_cast<size_t>(nPitch) +
                         static_cast<size_t>(nVisibleX);
    ImagePtr pSrc;
    if (bFlipX || bFlipY)
      pSrc = FlipIntoScratch(pVisible, nW, nH, nPitch, bFlipX, bFlipY, eSrcFormat, scratch.flipped);
    else
      pSrc.reset(pixman_image_create_bits_no_clear(eSrcFormat, nW, nH, pVisible, nPitch * 4));
    if (pSrc && (draw.nColor & 0xffffffu) != 0xffffffu)
      pSrc = TintIntoScratch(pSrc.get(), nW, nH, draw.nColor, scratch.tinted);
    if (!pSrc)
      return;
    const pixman_op_t eOp =
        !pFade && pixman_image_get_format(pSrc.get()) == PIXMAN_x8r8g8b8 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_composite32(eOp, pSrc.get(), pFade, pDst, 0, 0, 0, 0, box.nLeft, box.nTop, nW, nH);
  }

  // The filtered draw of a scaled or turned sprite over the pixels of box.
  static void DrawTransformed(CpuTexture& target, const GfxRect& box, const SpriteDraw& draw,
                              const SpriteGeometry& geometry, const TransformedSource& source, Scratch& scratch) {
    pixman_image_t* pFade = nullptr;
    pixman_image_t* pDst = TargetImage(scratch, target);
    ImagePtr pSrc(pixman_image_create_bits_no_clear(source.eFormat, draw.src.Width(), draw.src.Height(), source.pBits,
                                                    source.nPitch * 4));
    if (!pDst || !pSrc || !MakeFade(draw, scratch, pFade))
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
      const auto nInside = static_cast<uint8_t>(pFade ? draw.nColor >> 24 : 255u);
      for (int y = box.nTop; y < box.nBottom; ++y) {
        uint8_t* pRow = pBytes + static_cast<ptrdiff_t>(y - box.nTop) * nStride;
        for (int x = box.nLeft; x < box.nRight; ++x)
          pRow[x - box.nLeft] = geometry.Covers(x, y) ? nInside : 0u;
      }
    }
    pixman_image_t* pMask = pCoverage ? pCoverage.get() : pFade;
    pixman_image_composite32(PIXMAN_OP_OVER, pSrc.get(), pMask, pDst, box.nLeft, box.nTop, 0, 0, box.nLeft,
                             box.nTop, box.Width(), box.Height());
  }

  static uint32_t* Reserve(std::vector<uint32_t>& scratch, int nWidth, int nHeight) {
    const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    if (scratch.size() < nPixels)
      scratch.resize(nPixels);
    return scratch.data();
  }

  // Copies nWidth x nHeight texels mirrored into scratch memory, to be drawn unflipped.
  static ImagePtr FlipIntoScratch(const uint32_t* pBits, int nWidth, int nHeight, int nPitch, bool bFlipX, bool bFlipY,
                                  pixman_format_code_t eFormat, std::vector<uint32_t>& scratch) {
    uint32_t* pScratch = Reserve(scratch, nWidth, nHeight);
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
  static ImagePtr TintIntoScratch(pixman_image_t* pSrc, int nWidth, int nHeight, uint32_t nColor,
                                  std::vector<uint32_t>& scratch) {
    const bool bOpaqueResult = pixman_image_get_format(pSrc) == PIXMAN_x8r8g8b8 && (nColor >> 24) == 255u;
    ImagePtr pTinted(pixman_image_create_bits_no_clear(bOpaqueResult ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, nWidth,
                                                       nHeight, Reserve(scratch, nWidth, nHeight), nWidth * 4));
    ImagePtr pColour = SolidFill(nColor);
    if (!pTinted || !pColour)
      return nullptr;
    pixman_image_set_component_alpha(pColour.get(), 1);
    pixman_image_composite32(PIXMAN_OP_SRC, pSrc, pColour.get(), pTinted.get(), 0, 0, 0, 0, 0, 0, nWidth, nHeight);
    return pTinted;
  }

  void FillBoxes(pixman_op_t eOp, CpuTexture& target, const GfxRect& rect, uint32_t nArgb) {
    if (rect.IsEmpty())
      return;
    Op op;
    op.eKind = OpKind::Fill;
    op.pTarget = &target;
    op.box = rect;
    op.eFillOp = eOp;
    op.fillColour = ToPixmanColor(nArgb);
    Submit(op);
  }
};

}  // namespace

uint64_t GetBlendedPixelCount() {
  return g_nBlendedPixels.load(std::memory_order_relaxed);
}

std::unique_ptr<Compositor> CreatePixmanCompositor() {
  return CreatePixmanCompositor(DefaultCompositorThreads());
}

std::unique_ptr<Compositor> CreatePixmanCompositor(int nThreads) {
  return std::make_unique<PixmanCompositor>(nThreads);
}

void ScalePicture(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst, int nDstWidth,
                  int nDstHeight, int nDstPitch) {
  ScalePictureArea(pSrc, nSrcWidth, nSrcHeight, nSrcPitch, pDst, nDstWidth, nDstHeight, nDstPitch,
                   GfxRect{0, 0, nDstWidth, nDstHeight});
}

// Each output pixel's source point comes from the transform of its own centre, whatever the area composited, so
// an area gives the same bytes as the whole.
void ScalePictureArea(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst, int nDstWidth,
                      int nDstHeight, int nDstPitch, const GfxRect& dstArea) {
  ScalePictureAreas(pSrc, nSrcWidth, nSrcHeight, nSrcPitch, pDst, nDstWidth, nDstHeight, nDstPitch, {dstArea});
}

void ScalePictureAreas(const uint32_t* pSrc, int nSrcWidth, int nSrcHeight, int nSrcPitch, uint32_t* pDst,
                       int nDstWidth, int nDstHeight, int nDstPitch, const std::vector<GfxRect>& dstAreas) {
  if (!pSrc || !pDst || nSrcWidth < 1 || nSrcHeight < 1 || nDstWidth < 1 || nDstHeight < 1 || dstAreas.empty())
    return;
  if (nSrcWidth == nDstWidth && nSrcHeight == nDstHeight) {
    // A copy, made opaque: many small areas cost less as plain rows than as a composite each.
    for (const GfxRect& dstArea : dstAreas) {
      const GfxRect area{std::max(dstArea.nLeft, 0), std::max(dstArea.nTop, 0), std::min(dstArea.nRight, nDstWidth),
                         std::min(dstArea.nBottom, nDstHeight)};
      for (int y = area.nTop; y < area.nBottom; ++y) {
        const uint32_t* pFrom = pSrc + static_cast<ptrdiff_t>(y) * nSrcPitch;
        uint32_t* pTo = pDst + static_cast<ptrdiff_t>(y) * nDstPitch;
        for (int x = area.nLeft; x < area.nRight; ++x)
          pTo[x] = pFrom[x] | 0xff000000u;
      }
    }
    return;
  }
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
  for (const GfxRect& dstArea : dstAreas) {
    const GfxRect area{std::max(dstArea.nLeft, 0), std::max(dstArea.nTop, 0), std::min(dstArea.nRight, nDstWidth),
                       std::min(dstArea.nBottom, nDstHeight)};
    if (!area.IsEmpty())
      pixman_image_composite32(PIXMAN_OP_SRC, pSrcImage.get(), nullptr, pDstImage.get(), area.nLeft, area.nTop, 0, 0,
                               area.nLeft, area.nTop, area.Width(), area.Height());
  }
}

GfxRect ScaledArea(const GfxRect& srcArea, int nSrcWidth, int nSrcHeight, int nDstWidth, int nDstHeight) {
  if (srcArea.IsEmpty() || nSrcWidth < 1 || nSrcHeight < 1)
    return {};
  if (nSrcWidth == nDstWidth && nSrcHeight == nDstHeight)
    return {std::max(srcArea.nLeft, 0), std::max(srcArea.nTop, 0), std::min(srcArea.nRight, nDstWidth),
            std::min(srcArea.nBottom, nDstHeight)};
  // Output pixel x reads the two source pixels around (x + 0.5) * s - 0.5; one pixel more each side covers the
  // rounding of the fixed-point transform.
  auto span = [](int nFrom, int nTo, int nSrc, int nDst, int& nOutFrom, int& nOutTo) {
    const double fInv = static_cast<double>(nDst) / nSrc;
    nOutFrom = std::max(0, static_cast<int>(std::floor((nFrom - 1.5) * fInv - 0.5)) - 1);
    nOutTo = std::min(nDst, static_cast<int>(std::ceil((nTo + 0.5) * fInv)) + 1);
  };
  GfxRect out;
  span(srcArea.nLeft, srcArea.nRight, nSrcWidth, nDstWidth, out.nLeft, out.nRight);
  span(srcArea.nTop, srcArea.nBottom, nSrcHeight, nDstHeight, out.nTop, out.nBottom);
  return out.IsEmpty() ? GfxRect{} : out;
}

}  // namespace plat
