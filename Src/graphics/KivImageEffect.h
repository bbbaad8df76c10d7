// Image effects: rectangle helpers, gray mask effects, 32-bit colour effects and the two outline pipelines.
#pragma once

#include <cstdint>

#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivTex.h"

// Every effect answers true when it ran, or false without changing anything when an image is missing, has
// no pixels or a size not above 0, or the sizes do not fit as stated. Rectangles are inclusive; a null
// rectangle means the whole image.

// The gamma the effect gamma table is limited to.
inline constexpr double kKivEffectGammaMin = 0.1;
inline constexpr double kKivEffectGammaMax = 5.0;
// The gamma the outlines reduce their enlarged masks with.
inline constexpr double kKivEffectOutlineGamma = 2.0;
// Scratch images of the outlines are refused beyond this many pixels, so a hostile size or factor fails
// instead of exhausting memory.
inline constexpr int64_t kKivEffectMaxScratchPixels = int64_t{1} << 26;
// The outlines' kernel side (radius x factor) is refused beyond this.
inline constexpr double kKivEffectMaxKernelRadius = 2048.0;
// The outlines stamp their disc kernel once per marked pixel of the enlarged mask, so their time is kernel
// pixels x stamps. Beyond this much stamping an outline is refused with a log line, so that a hostile size or
// factor fails at once instead of holding the game for minutes; the scratch and radius limits above bound
// memory, not time. The default 5.5-pixel outline around a screen-sized image of dense text stamps some 2^31
// kernel pixels, a label's outline about 2^27; the largest outline allowed takes about a second.
inline constexpr int64_t kKivEffectMaxOutlineStampWork = int64_t{1} << 32;

// --- rectangle helpers ---

// pRect limited to the image (top and left raised to 0, bottom and right lowered to the last row and column
// and then raised to top and left); none gives the whole image.
void Kiv_ClampRect(KivRect* pResult, const KivRect* pRect, int32_t nHeight, int32_t nWidth);
// A copy of pRect, or the whole image.
void Kiv_RectOrWhole(KivRect* pResult, const KivRect* pRect, int32_t nWidth, int32_t nHeight);
// Clips the destination rectangle to the destination image and moves the source rectangle's matching edges
// by the same amounts; dAngle (radians) picks one of four quarter-turn correspondences, 0 the plain one.
// True when the source rectangle is still ordered and overlaps the source image.
bool Kiv_ClipRectPair(int32_t nDstHeight, KivRect* pSrc, KivRect* pDst, int32_t nSrcWidth, int32_t nSrcHeight,
                      int32_t nDstWidth, double dAngle);
bool Kiv_RectsSameSize(const KivRect& a, const KivRect& b);
// Large width = fx x small width and large height = fy x small height.
bool Kiv_RectsScaled(const KivRect& large, const KivRect& small, int32_t fx, int32_t fy);

// The effect gamma table for the gamma (limited to 0.1 .. 5.0), rebuilt when the gamma changed.
const uint8_t* Kiv_EffectGammaTable(double dGamma);

// --- gray effects ---

bool Kiv_GrayClear(CKivImageGray8Base* pImage);
// v becomes 2v / divisor, limited to 0 .. 255; a divisor of 0 fails.
bool Kiv_GrayScaleUp(CKivImageGray8Base* pImage, int32_t nDivisor);
bool Kiv_GrayCopy(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc);
// Over the clamped rectangle of the destination, the larger of destination and source; the rectangle must
// have the source's size.
bool Kiv_GrayMax(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc, const KivRect* pDstRect);
bool Kiv_GrayUpscale(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc, int32_t fx, int32_t fy);
bool Kiv_GrayDownscale(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc, int32_t fx, int32_t fy, double dGamma);
bool Kiv_GrayFromRGBA(CKivImageGray8Base* pDst, CKivImageRGBA32Base* pSrc, bool bWeightByAlpha);
bool Kiv_GrayMaskFromColourKey(CKivImageGray8Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uKey, bool bCompareAlpha);
bool Kiv_GrayEdgeRing(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc);
// Note the order: source first.
bool Kiv_GrayMax5x5(CKivImageGray8Base* pSrc, CKivImageGray8Base* pDst);
bool Kiv_GrayFillCircle(CKivImageGray8Base* pImage, int32_t nRadius, int32_t nCentreX, int32_t nCentreY);
bool Kiv_GrayMakeDisc(CKivImageGray8Base* pKernel, double dRadius);
// Refused (false, target unchanged) when its work, as counted by Kiv_GrayStampWork, is above
// kKivEffectMaxOutlineStampWork.
bool Kiv_GrayStampKernel(CKivImageGray8Base* pWhere, CKivImageGray8Base* pTarget, CKivImageGray8Base* pKernel);
// The work of stamping a kernel of that size over where: kernel pixels x the non-zero pixels of where whose
// stamp lies wholly inside an image of where's size; -1 when where has no pixels.
int64_t Kiv_GrayStampWork(CKivImageGray8Base* pWhere, int32_t nKernelWidth, int32_t nKernelHeight);
// The outline around the source mask, at bUse5x5 spread or edge ring, built factor times larger.
bool Kiv_GrayOutline(bool bUse5x5, double dRadius, CKivImageGray8Base* pDst, int32_t nFactor, CKivImageGray8Base* pSrc);

// --- 32-bit effects ---

bool Kiv_RGBACopy(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc);
bool Kiv_RGBACopyKeyed(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uKey, const KivRect* pSrcRect,
                       const KivRect* pDstRect);
bool Kiv_RGBAMaxAlpha(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, const KivRect* pSrcRect,
                      const KivRect* pDstRect);
bool Kiv_RGBABlend(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, const KivRect* pSrcRect,
                   const KivRect* pDstRect);
bool Kiv_RGBAFromMask(uint32_t uColour, CKivImageGray8Base* pMask, CKivImageRGBA32Base* pDst, bool bSetAlpha,
                      bool bKeepAlpha, const KivRect* pMaskRect, const KivRect* pDstRect);
bool Kiv_RGBABlendColourByMask(uint32_t uColour, CKivImageGray8Base* pMask, CKivImageRGBA32Base* pDst,
                               const KivRect* pMaskRect, const KivRect* pDstRect);
// A null source means the destination itself.
bool Kiv_RGBAMakeColourTransparent(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uColour,
                                   int32_t nAlphaScale, const KivRect* pSrcRect, const KivRect* pDstRect);
bool Kiv_RGBAOutline(CKivImageRGBA32Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uColour, uint32_t uKeyColour,
                     bool bUseAlpha, int32_t nFactor, bool bOutlineOnly, const KivRect* pRect, double dSize,
                     double dGamma);
