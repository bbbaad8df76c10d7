// The 32-bit colour effects: copies, blends, masks into colour, colour into alpha, and the colour outline.
#include <algorithm>
#include <cstring>

#include "Src/graphics/KivImageEffect.h"
#include "Src/graphics/KivImageEffectViews.h"

namespace {

constexpr double kMinOutlineSize = 0.01;

// Edges are inclusive, so a rectangle passes only if its right and bottom stay below the size: {0,
// 0, W-1, H-1} is the whole image and a right edge equal to W fails. An inverted rectangle (left
// past right, top past bottom) also fails.
bool RectInside(const KivRect& r, int32_t nWidth, int32_t nHeight) {
  return r.nLeft >= 0 && r.nTop >= 0 && r.nLeft <= r.nRight && r.nTop <= r.nBottom && r.nRight < nWidth &&
         r.nBottom < nHeight;
}

// The rectangles of a source-to-destination effect, clipped together to the destination. A source
// rectangle reaching past its own image is refused rather than read past the end.
bool PairRects(const CKivRGBAView& d, const CKivRGBAView& s, const KivRect* pSrcRect, const KivRect* pDstRect,
               KivRect* pSrc, KivRect* pDst) {
  Kiv_RectOrWhole(pSrc, pSrcRect, s.m_nWidth, s.m_nHeight);
  Kiv_RectOrWhole(pDst, pDstRect, d.m_nWidth, d.m_nHeight);
  if (!Kiv_ClipRectPair(d.m_nHeight, pSrc, pDst, s.m_nWidth, s.m_nHeight, d.m_nWidth, 0.0))
    return false;
  // After clipping, both rectangles must have equal extents and lie inside their own images.
  // ForPair takes its loop bounds from the destination rectangle alone and reads the source at the
  // same offsets, so a mismatch here would read source pixels outside rs.
  return Kiv_RectsSameSize(*pSrc, *pDst) && RectInside(*pSrc, s.m_nWidth, s.m_nHeight) &&
         RectInside(*pDst, d.m_nWidth, d.m_nHeight);
}

// The rectangles of a mask-to-colour effect, each clamped to its own image.
bool MaskRects(const CKivRGBAView& d, const CKivGrayView& m, const KivRect* pMaskRect, const KivRect* pDstRect,
               KivRect* pMask, KivRect* pDst) {
  Kiv_ClampRect(pMask, pMaskRect, m.m_nHeight, m.m_nWidth);
  Kiv_ClampRect(pDst, pDstRect, d.m_nHeight, d.m_nWidth);
  // Unlike PairRects there is no joint clip: rectangles whose clamped sizes differ refuse the
  // whole effect rather than being trimmed to fit.
  return Kiv_RectsSameSize(*pMask, *pDst) && RectInside(*pMask, m.m_nWidth, m.m_nHeight) &&
         RectInside(*pDst, d.m_nWidth, d.m_nHeight);
}

// Runs fn(destination pixel, source pixel) over two matching rectangles.
template <class Fn>
void ForPair(const CKivRGBAView& d, const CKivRGBAView& s, const KivRect& rd, const KivRect& rs, Fn fn) {
  // Bounds are inclusive: a destination rectangle {2, 3, 5, 4} visits 2 rows of 4 pixels. Rows are
  // found through each view's own pitch, so the two images may differ in row stride.
  for (int32_t y = 0; y <= rd.nBottom - rd.nTop; ++y) {
    uint32_t* pOut = d.Row(rd.nTop + y) + rd.nLeft;
    const uint32_t* pIn = s.Row(rs.nTop + y) + rs.nLeft;
    for (int32_t x = 0; x <= rd.nRight - rd.nLeft; ++x)
      fn(pOut[x], pIn[x]);
  }
}

// The whole of a simple source-to-destination effect: check both images, clip the rectangles, run fn.
template <class Fn>
bool RunPair(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, const KivRect* pSrcRect, const KivRect* pDstRect,
             Fn fn) {
  // Both views lock their images here and unlock when they go out of scope, which is after fn has
  // run over every pixel.
  CKivRGBAView d(pDst);
  CKivRGBAView s(pSrc);
  KivRect rs, rd;
  // IsOk is false for a null image, a zero size, no pixels, or a pitch shorter than the width.
  if (!d.IsOk() || !s.IsOk() || !PairRects(d, s, pSrcRect, pDstRect, &rs, &rd))
    return false;
  ForPair(d, s, rd, rs, fn);
  return true;
}

// The same walk as ForPair, but over an 8-bit mask. Each mask byte is widened to uint32_t so the
// callers' products, such as 255 * 255, are worked out unsigned.
template <class Fn>
void ForMask(const CKivRGBAView& d, const CKivGrayView& m, const KivRect& rd, const KivRect& rm, Fn fn) {
  for (int32_t y = 0; y <= rd.nBottom - rd.nTop; ++y) {
    uint32_t* pOut = d.Row(rd.nTop + y) + rd.nLeft;
    const uint8_t* pIn = m.Row(rm.nTop + y) + rm.nLeft;
    for (int32_t x = 0; x <= rd.nRight - rd.nLeft; ++x)
      fn(pOut[x], uint32_t{pIn[x]});
  }
}

}  // namespace

// Copies whole images of identical size only, with no rectangles. The copy goes row by row because
// the two pitches may differ. memmove keeps the copy well defined when both arguments are the same
// image.
bool Kiv_RGBACopy(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc) {
  CKivRGBAView d(pDst);
  CKivRGBAView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || !d.SameSize(s))
    return false;
  for (int32_t y = 0; y < d.m_nHeight; ++y)
    std::memmove(d.Row(y), s.Row(y), static_cast<size_t>(d.m_nWidth) * sizeof(uint32_t));
  return true;
}

// Only the low 24 bits (RGB) are compared with the key, so alpha never affects the match. With key
// 0x00FF00FF, the source pixel 0x80FF00FF is skipped and leaves the destination as it was. Every
// other source pixel overwrites the destination, alpha included.
bool Kiv_RGBACopyKeyed(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uKey, const KivRect* pSrcRect,
                       const KivRect* pDstRect) {
  return RunPair(pDst, pSrc, pSrcRect, pDstRect, [uKey](uint32_t& out, uint32_t in) {
    if ((in & 0xFFFFFF) != (uKey & 0xFFFFFF))
      out = in;
  });
}

// Raises the destination alpha to the source alpha where the source's is larger and leaves colour
// alone: out 0x40112233 with in 0x90AABBCC gives 0x90112233.
bool Kiv_RGBAMaxAlpha(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, const KivRect* pSrcRect,
                      const KivRect* pDstRect) {
  return RunPair(pDst, pSrc, pSrcRect, pDstRect, [](uint32_t& out, uint32_t in) {
    if (KivPixA(in) > KivPixA(out))
      out = (in & 0xFF000000u) | (out & 0x00FFFFFFu);
  });
}

// The source alpha weights the source RGB and the destination keeps its own alpha. With a = 128, a
// source channel of 200 over 100 gives (25600 + 12700) / 255 = 150. a = 255 gives the source and a
// = 0 leaves the destination.
bool Kiv_RGBABlend(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, const KivRect* pSrcRect,
                   const KivRect* pDstRect) {
  return RunPair(pDst, pSrc, pSrcRect, pDstRect, [](uint32_t& out, uint32_t in) {
    const uint32_t a = KivPixA(in);
    auto mix = [a](uint32_t src, uint32_t dst) { return (src * a + dst * (255 - a)) / 255; };
    out = KivPixPack(KivPixA(out), mix(KivPixR(in), KivPixR(out)), mix(KivPixG(in), KivPixG(out)),
                     mix(KivPixB(in), KivPixB(out)));
  });
}

// Writes colour scaled by the mask into the destination. bSetAlpha scales all four channels, so
// colour 0x80FF0000 with v = 128 gives alpha 64, red 128. bKeepAlpha keeps each pixel's alpha and
// scales RGB, except that v = 0 clears the pixel to 0 unless the colour's RGB is white. Otherwise
// alpha comes from the colour and RGB is scaled by v.
bool Kiv_RGBAFromMask(uint32_t uColour, CKivImageGray8Base* pMask, CKivImageRGBA32Base* pDst, bool bSetAlpha,
                      bool bKeepAlpha, const KivRect* pMaskRect, const KivRect* pDstRect) {
  CKivRGBAView d(pDst);
  CKivGrayView m(pMask);
  KivRect rm, rd;
  if (!d.IsOk() || !m.IsOk() || !MaskRects(d, m, pMaskRect, pDstRect, &rm, &rd))
    return false;
  const uint32_t A = KivPixA(uColour), R = KivPixR(uColour), G = KivPixG(uColour), B = KivPixB(uColour);
  if (bSetAlpha) {
    ForMask(d, m, rd, rm, [&](uint32_t& out, uint32_t v) {
      // The opaque-white branch gives the same value the general formula would, because v * 255 /
      // 255 is v.
      out = uColour == 0xFFFFFFFFu ? KivPixPack(v, v, v, v)
                                   : KivPixPack(v * A / 255, v * R / 255, v * G / 255, v * B / 255);
    });
  } else if (bKeepAlpha) {
    ForMask(d, m, rd, rm, [&](uint32_t& out, uint32_t v) {
      // This white test looks only at RGB, so a colour of any alpha with white RGB writes v into
      // all three channels.
      if ((uColour & 0xFFFFFF) == 0xFFFFFF)
        out = KivPixPack(KivPixA(out), v, v, v);
      else if (v == 0)
        out = 0;
      else
        out = KivPixPack(KivPixA(out), v * R / 255, v * G / 255, v * B / 255);
    });
  } else {
    ForMask(d, m, rd, rm, [&](uint32_t& out, uint32_t v) {
      out = uColour == 0xFFFFFFFFu ? KivPixPack(255, v, v, v) : KivPixPack(A, v * R / 255, v * G / 255, v * B / 255);
    });
  }
  return true;
}

// A mask of 0 leaves the pixel untouched. Otherwise the colour is scaled by v and then mixed with
// weight v, so its share grows with v squared: v = 128 and a channel of 255 over 0 gives 128 * 128
// / 255 = 64. v = 255 gives the colour exactly. The destination alpha is kept.
bool Kiv_RGBABlendColourByMask(uint32_t uColour, CKivImageGray8Base* pMask, CKivImageRGBA32Base* pDst,
                               const KivRect* pMaskRect, const KivRect* pDstRect) {
  CKivRGBAView d(pDst);
  CKivGrayView m(pMask);
  KivRect rm, rd;
  if (!d.IsOk() || !m.IsOk() || !MaskRects(d, m, pMaskRect, pDstRect, &rm, &rd))
    return false;
  const uint32_t R = KivPixR(uColour), G = KivPixG(uColour), B = KivPixB(uColour);
  ForMask(d, m, rd, rm, [&](uint32_t& out, uint32_t v) {
    if (v == 0)
      return;
    auto mix = [v](uint32_t k, uint32_t c) { return (v * (v * k / 255) + c * (255 - v)) / 255; };
    out = KivPixPack(KivPixA(out), mix(R, KivPixR(out)), mix(G, KivPixG(out)), mix(B, KivPixB(out)));
  });
  return true;
}

// A null source makes the effect work in place on pDst. Each pixel keeps its RGB and gets an alpha
// from how close its channels come to the reference colour's.
bool Kiv_RGBAMakeColourTransparent(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uColour,
                                   int32_t nAlphaScale, const KivRect* pSrcRect, const KivRect* pDstRect) {
  if (pSrc == nullptr)
    pSrc = pDst;
  CKivRGBAView d(pDst);
  CKivRGBAView s(pSrc);
  KivRect rs, rd;
  if (!d.IsOk() || !s.IsOk() || !PairRects(d, s, pSrcRect, pDstRect, &rs, &rd))
    return false;
  // Out-of-range scales are clamped, so -5 acts as 0 and 300 as 255.
  const uint32_t uScale = static_cast<uint32_t>(std::clamp(nAlphaScale, 0, 255));
  const uint32_t R = KivPixR(uColour), G = KivPixG(uColour), B = KivPixB(uColour);
  // With full scale and white, each channel's value is c * 255 / 255, so the shortcut gives the
  // same result as the general path: alpha is the mean of R, G and B.
  if (uScale == 255 && (uColour & 0xFFFFFF) == 0xFFFFFF) {
    ForPair(d, s, rd, rs, [](uint32_t& out, uint32_t in) {
      out = (((KivPixR(in) + KivPixG(in) + KivPixB(in)) / 3) << 24) | (in & 0xFFFFFF);
    });
    return true;
  }
  ForPair(d, s, rd, rs, [&](uint32_t& out, uint32_t in) {
    const uint32_t e = (in & 0xFFFFFF) != 0 ? 255 : 0;
    // A reference channel of 0 cannot be divided by. It counts 255 when the pixel's RGB is not all
    // zero, and 0 when it is.
    auto value = [e](uint32_t c, uint32_t k) { return k > 0 ? std::min<uint32_t>(255, c * 255 / k) : e; };
    // With reference 128 in every channel, pixel (64, 128, 255) gives 127, 255 and min(255, 508) =
    // 255. The mean is 637 / 3 = 212, which a scale of 255 keeps.
    const uint32_t nMean = (value(KivPixR(in), R) + value(KivPixG(in), G) + value(KivPixB(in), B)) / 3;
    const uint32_t a = std::min<uint32_t>(255, uScale * nMean / 255);
    out = (a << 24) | (in & 0xFFFFFF);
  });
  return true;
}

// The outline is built in a mask enlarged nFactor times. The shape (colour key or alpha) is
// upscaled, its edge found with a 5x5 maximum, a disc kernel stamped along it, and the result
// downscaled with gamma. That mask paints uColour into pDst over pRect, and the saved original is
// then put back on top unless bOutlineOnly.
bool Kiv_RGBAOutline(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uColour, uint32_t uKeyColour,
                     bool bUseAlpha, int32_t nFactor, bool bOutlineOnly, const KivRect* pRect, double dSize,
                     double dGamma) {
  // The negated comparison also refuses a NaN size.
  if (pSrc == nullptr || pDst == nullptr || pSrc->GetWidth() < 1 || pSrc->GetHeight() < 1 ||
      !(dSize >= kMinOutlineSize) || nFactor < 1 || !pDst->IsValid())
    return false;
  const int32_t nWidth = pSrc->GetWidth();
  const int32_t nHeight = pSrc->GetHeight();
  const double dBigRadius = dSize * nFactor;
  // The sizes are worked out in 64 bits and checked before any scratch image exists: 256 x 256 at
  // factor 4 needs 1024 x 1024 = 1,048,576 scratch pixels.
  const int64_t nBigWidth = int64_t{nWidth} * nFactor;
  const int64_t nBigHeight = int64_t{nHeight} * nFactor;
  if (dBigRadius > kKivEffectMaxKernelRadius || nBigWidth * nBigHeight > kKivEffectMaxScratchPixels)
    return false;

  CKivImageGray8Generic kernel;
  // The kernel side is the truncated enlarged radius plus 5. The disc is drawn into it only when
  // Create succeeds.
  const int32_t nSide = static_cast<int32_t>(dBigRadius) + 5;
  if (kernel.Create(nSide, nSide)) {
    Kiv_GrayClear(&kernel);
    Kiv_GrayMakeDisc(&kernel, dBigRadius / 2.0);
  }

  CKivImageRGBA32Generic copy;
  // The copy is taken before pDst is painted because the caller may pass one image as both source
  // and destination. If it cannot be created, the original is not redrawn at the end.
  if (!bOutlineOnly && copy.Create(nWidth, nHeight))
    Kiv_RGBACopy(&copy, pSrc);

  CKivImageGray8Generic mask(nWidth, nHeight);
  if (!bUseAlpha) {
    Kiv_GrayMaskFromColourKey(&mask, pSrc, uKeyColour, false);
  } else {
    Kiv_GrayFromRGBA(&mask, pSrc, true);
    Kiv_GrayScaleUp(&mask, 1);
  }

  CKivImageGray8Generic up(static_cast<int32_t>(nBigWidth), static_cast<int32_t>(nBigHeight));
  Kiv_GrayUpscale(&up, &mask, nFactor, nFactor);
  CKivImageGray8Generic edge(up.GetWidth(), up.GetHeight(), true);
  Kiv_GrayMax5x5(&up, &edge);
  // The work check comes before the stamp, the step whose cost grows with kernel and edge size. A
  // refusal returns before pDst has been written.
  if (!Kiv_OutlineWorkAllowed("Kiv_RGBAOutline", &edge, kernel, dSize, nFactor))
    return false;
  Kiv_GrayStampKernel(&edge, &up, &kernel);
  // The downscale reuses mask, so it ends at the source's size and lines up with pRect in pDst.
  Kiv_GrayDownscale(&mask, &up, nFactor, nFactor, dGamma);

  if (!bUseAlpha)
    Kiv_RGBABlendColourByMask(uColour, &mask, pDst, pRect, pRect);
  else
    Kiv_RGBAFromMask(uColour, &mask, pDst, true, false, pRect, pRect);

  if (!bOutlineOnly && copy.IsValid()) {
    if (!bUseAlpha) {
      // In key mode, every original pixel that is not the key colour goes back over the outline.
      Kiv_RGBACopyKeyed(pDst, &copy, uKeyColour, pRect, pRect);
    } else {
      // In alpha mode, the original is blended over the outline by its own alpha, and the larger
      // of the two alphas is kept, so the outline never thins the shape's own opacity.
      Kiv_RGBABlend(pDst, &copy, pRect, pRect);
      Kiv_RGBAMaxAlpha(pDst, &copy, pRect, pRect);
    }
  }
  return true;
}
