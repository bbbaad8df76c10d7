// Rectangle helpers, the effect gamma table and the gray mask effects, including the gray outline.
#include "Src/graphics/KivImageEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "Src/core/KivIntRange.h"
#include "Src/core/KivLog.h"
#include "Src/graphics/KivImageEffectViews.h"

namespace {

// The enlargement the disc kernel is drawn at before its reduction is the gray image's depth member.
constexpr double kDiscRadiusRounding = 0.499999;
constexpr int32_t kKernelMargin = 5;
constexpr double kMinOutlineRadius = 0.01;

// One table shared by every caller of Kiv_EffectGammaTable and rewritten in place when the gamma
// changes, so a pointer kept from an earlier call then reads the new gamma's values.
uint8_t g_aEffectGammaTable[256];
// The gamma the table was last built for; 0.0 lies below kKivEffectGammaMin, so the first call
// always builds the table.
double g_dEffectGamma = 0.0;

// Saturates instead of wrapping: 400 becomes 255 and -3 becomes 0.
uint8_t ClampByte(int64_t v) {
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

bool ScratchSizeAllowed(int64_t nWidth, int64_t nHeight) {
  return nWidth > 0 && nHeight > 0 && nWidth * nHeight <= kKivEffectMaxScratchPixels;
}

// One horizontal run of 255 on row y from x1 to x2, clipped to the view. Wide, since a centre near the ends of
// the int32 range plus the radius may leave it.
void FillSpan(const CKivGrayView& view, int64_t y, int64_t x1, int64_t x2) {
  if (y < 0 || y >= view.m_nHeight)
    return;
  x1 = std::max<int64_t>(x1, 0);
  x2 = std::min<int64_t>(x2, view.m_nWidth - 1);
  if (x1 > x2)
    return;
  // x1 and x2 are inclusive, so x1 = 3 and x2 = 5 write 3 bytes; the clipping above keeps the
  // memset inside the row.
  std::memset(view.Row(static_cast<int32_t>(y)) + x1, 255, static_cast<size_t>(x2 - x1 + 1));
}

// Uses the circle's eightfold symmetry: rows cy ± y span cx ± x, and rows cy ± x span cx ± y. Rows
// reached twice are simply filled again.
void FillCircleSpans(const CKivGrayView& view, int64_t cx, int64_t cy, int64_t x, int64_t y) {
  FillSpan(view, cy + y, cx - x, cx + x);
  FillSpan(view, cy - y, cx - x, cx + x);
  FillSpan(view, cy + x, cx - y, cx + y);
  FillSpan(view, cy - x, cx - y, cx + y);
}

// The kernel of both outlines: trunc(R) + 5 pixels square holding a disc of radius R / 2.
bool MakeOutlineKernel(CKivImageGray8Generic* pKernel, double dRadius) {
  // The negated test also rejects NaN, which compares false to everything.
  if (!(dRadius >= 0.0) || dRadius > kKivEffectMaxKernelRadius)
    return false;
  // The cast truncates: a radius of 11.7 gives a side of 16.
  const int32_t nSide = static_cast<int32_t>(dRadius) + kKernelMargin;
  if (!pKernel->Create(nSide, nSide))
    return false;
  Kiv_GrayClear(pKernel);
  return Kiv_GrayMakeDisc(pKernel, dRadius / 2.0);
}

}  // namespace

bool Kiv_OutlineWorkAllowed(const char* pszWho, CKivImageGray8Base* pWhere, const CKivImageGray8Base& kernel,
                            double dRadius, int32_t nFactor) {
  const int64_t nWork = Kiv_GrayStampWork(pWhere, kernel.GetWidth(), kernel.GetHeight());
  // A where without pixels counts -1 and so passes here; the stamping that follows then fails its
  // own view check.
  if (nWork <= kKivEffectMaxOutlineStampWork)
    return true;
  // The logged sizes are divided by nFactor, which gives the mask's size before its enlargement.
  g_Log.Printf(
      "%s : outline %.3f at factor %d on %d x %d refused, %lld kernel pixels to stamp, above the limit of %lld\n",
      pszWho, dRadius, nFactor, pWhere->GetWidth() / nFactor, pWhere->GetHeight() / nFactor,
      static_cast<long long>(nWork), static_cast<long long>(kKivEffectMaxOutlineStampWork));
  return false;
}

// --- rectangle helpers ---

void Kiv_ClampRect(KivRect* pResult, const KivRect* pRect, int32_t nHeight, int32_t nWidth) {
  // The parameter order is height before width, unlike Kiv_RectOrWhole.
  if (pRect == nullptr) {
    *pResult = KivRect{0, 0, nWidth - 1, nHeight - 1};
    return;
  }
  KivRect r = *pRect;
  r.nTop = std::max(r.nTop, 0);
  r.nBottom = std::max(std::min(r.nBottom, nHeight - 1), r.nTop);
  r.nLeft = std::max(r.nLeft, 0);
  r.nRight = std::max(std::min(r.nRight, nWidth - 1), r.nLeft);
  *pResult = r;
}

void Kiv_RectOrWhole(KivRect* pResult, const KivRect* pRect, int32_t nWidth, int32_t nHeight) {
  *pResult = pRect != nullptr ? *pRect : KivRect{0, 0, nWidth - 1, nHeight - 1};
}

bool Kiv_ClipRectPair(int32_t nDstHeight, KivRect* pSrc, KivRect* pDst, int32_t nSrcWidth, int32_t nSrcHeight,
                      int32_t nDstWidth, double dAngle) {
  // The excess of each destination edge beyond the destination image (0 when inside), wide: an edge at
  // INT_MIN is 2^31 outside. A source edge moved past the int32 range saturates, which keeps it outside the
  // source image, so the verdict below is the one the exact value would give.
  const int64_t nCutLeft = pDst->nLeft < 0 ? -int64_t{pDst->nLeft} : 0;
  const int64_t nCutTop = pDst->nTop < 0 ? -int64_t{pDst->nTop} : 0;
  // Example: with nDstWidth 100, a right edge at 104 gives a cut of 5 and becomes 99; a left edge
  // at -3 gives a cut of 3 and becomes 0.
  const int64_t nCutRight = pDst->nRight > nDstWidth - 1 ? int64_t{pDst->nRight} - (int64_t{nDstWidth} - 1) : 0;
  const int64_t nCutBottom = pDst->nBottom > nDstHeight - 1 ? int64_t{pDst->nBottom} - (int64_t{nDstHeight} - 1) : 0;
  auto move = [](int32_t& nEdge, int64_t nBy) { nEdge = Kiv_ClampToInt32(int64_t{nEdge} + nBy); };
  move(pDst->nLeft, nCutLeft);
  move(pDst->nTop, nCutTop);
  move(pDst->nRight, -nCutRight);
  move(pDst->nBottom, -nCutBottom);

  // Which source edge each destination edge corresponds to, by quarter turns of the source clockwise.
  double dTurn = std::fmod(dAngle, 2.0 * std::numbers::pi);
  // fmod keeps the sign of dAngle, so -pi/2 stays -pi/2 here and is lifted to 3pi/2, which selects
  // quarter 3.
  if (dTurn < 0.0)
    dTurn += 2.0 * std::numbers::pi;
  int nQuarter = 0;
  // Each quarter is centred on a multiple of pi/2: angles within pi/4 of 0 or 2pi keep quarter 0,
  // and pi/2, pi and 3pi/2 fall in quarters 1, 2 and 3.
  if (dTurn >= std::numbers::pi / 4 && dTurn < 3 * std::numbers::pi / 4)
    nQuarter = 1;
  else if (dTurn >= 3 * std::numbers::pi / 4 && dTurn < 5 * std::numbers::pi / 4)
    nQuarter = 2;
  else if (dTurn >= 5 * std::numbers::pi / 4 && dTurn < 7 * std::numbers::pi / 4)
    nQuarter = 3;
  switch (nQuarter) {
    case 0:
      // No turn: each source edge moves by its own destination edge's cut, so cuts of 3 left and 5
      // right turn a source 10..109 into 13..104.
      move(pSrc->nLeft, nCutLeft);
      move(pSrc->nTop, nCutTop);
      move(pSrc->nRight, -nCutRight);
      move(pSrc->nBottom, -nCutBottom);
      break;
    case 1:  // the source's bottom row is the destination's left column
      move(pSrc->nBottom, -nCutLeft);
      move(pSrc->nLeft, nCutTop);
      move(pSrc->nTop, nCutRight);
      move(pSrc->nRight, -nCutBottom);
      break;
    case 2:
      // Half turn: the destination's left matches the source's right, so a left cut pulls the
      // source's right edge inwards.
      move(pSrc->nRight, -nCutLeft);
      move(pSrc->nBottom, -nCutTop);
      move(pSrc->nLeft, nCutRight);
      move(pSrc->nTop, nCutBottom);
      break;
    default:
      move(pSrc->nTop, nCutLeft);
      move(pSrc->nRight, -nCutTop);
      move(pSrc->nBottom, -nCutRight);
      move(pSrc->nLeft, nCutBottom);
      break;
  }
  // The first two tests reject a rectangle the cuts have turned inside out, as happens when the
  // destination lies wholly outside its image; the other four check overlap with the source image.
  return pSrc->nLeft <= pSrc->nRight && pSrc->nTop <= pSrc->nBottom && pSrc->nLeft < nSrcWidth &&
         pSrc->nTop < nSrcHeight && pSrc->nRight >= 0 && pSrc->nBottom >= 0;
}

bool Kiv_RectsSameSize(const KivRect& a, const KivRect& b) {
  // The differences are taken as int64, so spans such as INT_MIN..INT_MAX do not overflow.
  return int64_t{a.nRight} - a.nLeft == int64_t{b.nRight} - b.nLeft &&
         int64_t{a.nBottom} - a.nTop == int64_t{b.nBottom} - b.nTop;
}

bool Kiv_RectsScaled(const KivRect& large, const KivRect& small, int32_t fx, int32_t fy) {
  // Sizes are inclusive counts: a large 0..9 and a small 0..4 match with fx 2, since 10 = 2 x 5.
  return int64_t{large.nRight} - large.nLeft + 1 == int64_t{fx} * (int64_t{small.nRight} - small.nLeft + 1) &&
         int64_t{large.nBottom} - large.nTop + 1 == int64_t{fy} * (int64_t{small.nBottom} - small.nTop + 1);
}

const uint8_t* Kiv_EffectGammaTable(double dGamma) {
  dGamma = std::clamp(dGamma, kKivEffectGammaMin, kKivEffectGammaMax);
  // The comparison comes after clamping, so requests of 7 and 9 both clamp to 5.0 and share one
  // build.
  if (dGamma != g_dEffectGamma) {
    g_aEffectGammaTable[0] = 0;
    g_aEffectGammaTable[255] = 255;
    for (int i = 1; i < 255; ++i)
      g_aEffectGammaTable[i] = static_cast<uint8_t>(255.0 * std::pow(i / 255.0, 1.0 / dGamma));
    g_dEffectGamma = dGamma;
  }
  return g_aEffectGammaTable;
}

// --- gray effects ---

bool Kiv_GrayClear(CKivImageGray8Base* pImage) {
  CKivGrayView v(pImage);
  if (!v.IsOk())
    return false;
  for (int32_t y = 0; y < v.m_nHeight; ++y)
    std::memset(v.Row(y), 0, static_cast<size_t>(v.m_nWidth));
  return true;
}

bool Kiv_GrayScaleUp(CKivImageGray8Base* pImage, int32_t nDivisor) {
  if (nDivisor == 0)
    return false;
  CKivGrayView v(pImage);
  if (!v.IsOk())
    return false;
  for (int32_t y = 0; y < v.m_nHeight; ++y) {
    uint8_t* pRow = v.Row(y);
    for (int32_t x = 0; x < v.m_nWidth; ++x)
      pRow[x] = ClampByte(2 * int64_t{pRow[x]} / nDivisor);
  }
  return true;
}

bool Kiv_GrayCopy(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc) {
  CKivGrayView d(pDst);
  CKivGrayView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || !d.SameSize(s))
    return false;
  for (int32_t y = 0; y < d.m_nHeight; ++y)
    std::memmove(d.Row(y), s.Row(y), static_cast<size_t>(d.m_nWidth));
  return true;
}

bool Kiv_GrayMax(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc, const KivRect* pDstRect) {
  CKivGrayView d(pDst);
  CKivGrayView s(pSrc);
  if (!d.IsOk() || !s.IsOk())
    return false;
  KivRect r;
  // After clamping, the rectangle must have exactly the source's size, so a null rectangle needs
  // the two images to be the same size.
  Kiv_ClampRect(&r, pDstRect, d.m_nHeight, d.m_nWidth);
  if (r.nRight - r.nLeft + 1 != s.m_nWidth || r.nBottom - r.nTop + 1 != s.m_nHeight)
    return false;
  for (int32_t y = 0; y < s.m_nHeight; ++y) {
    uint8_t* pOut = d.Row(r.nTop + y) + r.nLeft;
    const uint8_t* pIn = s.Row(y);
    for (int32_t x = 0; x < s.m_nWidth; ++x)
      pOut[x] = std::max(pOut[x], pIn[x]);
  }
  return true;
}

bool Kiv_GrayUpscale(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc, int32_t fx, int32_t fy) {
  CKivGrayView d(pDst);
  CKivGrayView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || fx < 1 || fy < 1 || int64_t{s.m_nWidth} * fx != d.m_nWidth ||
      int64_t{s.m_nHeight} * fy != d.m_nHeight)
    return false;
  for (int32_t y = 0; y < d.m_nHeight; ++y) {
    uint8_t* pOut = d.Row(y);
    // Nearest neighbour: with fy 2, destination rows 0 and 1 both read source row 0, so each
    // source pixel becomes an fx by fy block.
    const uint8_t* pIn = s.Row(y / fy);
    for (int32_t x = 0; x < d.m_nWidth; ++x)
      pOut[x] = pIn[x / fx];
  }
  return true;
}

bool Kiv_GrayDownscale(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc, int32_t fx, int32_t fy, double dGamma) {
  CKivGrayView d(pDst);
  CKivGrayView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || fx < 1 || fy < 1 || int64_t{d.m_nWidth} * fx != s.m_nWidth ||
      int64_t{d.m_nHeight} * fy != s.m_nHeight)
    return false;
  const uint8_t* pTable = Kiv_EffectGammaTable(dGamma);
  const int64_t nBlock = int64_t{fx} * fy;
  for (int32_t y = 0; y < d.m_nHeight; ++y) {
    uint8_t* pOut = d.Row(y);
    for (int32_t x = 0; x < d.m_nWidth; ++x) {
      int64_t nSum = 0;
      for (int32_t by = 0; by < fy; ++by) {
        // The block of destination pixel x starts at source column x * fx; the intptr_t cast keeps
        // that product out of int32 arithmetic.
        const uint8_t* pIn = s.Row(y * fy + by) + static_cast<intptr_t>(x) * fx;
        for (int32_t bx = 0; bx < fx; ++bx)
          nSum += pIn[bx];
      }
      // The block's integer mean goes through the gamma table. At gamma 2.0, a 2 x 2 block of 255,
      // 255, 0, 0 has a mean of 127 and becomes 179, so partly covered pixels come out brighter
      // than linear.
      pOut[x] = pTable[nSum / nBlock];
    }
  }
  return true;
}

bool Kiv_GrayFromRGBA(CKivImageGray8Base* pDst, CKivImageRGBA32Base* pSrc, bool bWeightByAlpha) {
  CKivGrayView d(pDst);
  CKivRGBAView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || !d.SameSize(s))
    return false;
  for (int32_t y = 0; y < d.m_nHeight; ++y) {
    uint8_t* pOut = d.Row(y);
    const uint32_t* pIn = s.Row(y);
    for (int32_t x = 0; x < d.m_nWidth; ++x) {
      const uint32_t p = pIn[x];
      // A truncated mean of the three colour channels, which alpha can then scale: channels 90,
      // 120, 150 with alpha 128 give 120, then 120 x 128 / 255 = 60.
      uint32_t v = (KivPixR(p) + KivPixG(p) + KivPixB(p)) / 3;
      if (bWeightByAlpha)
        v = v * KivPixA(p) / 255;
      pOut[x] = static_cast<uint8_t>(v);
    }
  }
  return true;
}

bool Kiv_GrayMaskFromColourKey(CKivImageGray8Base* pDst, CKivImageRGBA32Base* pSrc, uint32_t uKey, bool bCompareAlpha) {
  CKivGrayView d(pDst);
  CKivRGBAView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || !d.SameSize(s))
    return false;
  // Without bCompareAlpha, the top byte is masked off both pixel and key, so pixels that differ
  // from the key only there still count as the key.
  const uint32_t uMask = bCompareAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  for (int32_t y = 0; y < d.m_nHeight; ++y) {
    uint8_t* pOut = d.Row(y);
    const uint32_t* pIn = s.Row(y);
    for (int32_t x = 0; x < d.m_nWidth; ++x)
      pOut[x] = (pIn[x] & uMask) != (uKey & uMask) ? 255 : 0;
  }
  return true;
}

bool Kiv_GrayEdgeRing(CKivImageGray8Base* pDst, CKivImageGray8Base* pSrc) {
  CKivGrayView d(pDst);
  CKivGrayView s(pSrc);
  if (!d.IsOk() || !s.IsOk() || !d.SameSize(s) || s.m_nWidth <= 2 || s.m_nHeight <= 2)
    return false;
  // The neighbourhood is clamped at the edges: an edge pixel looks at its own row or column again.
  const int32_t nLast = s.m_nWidth - 1;
  for (int32_t y = 0; y < s.m_nHeight; ++y) {
    const uint8_t* pUp = s.Row(y > 0 ? y - 1 : y);
    const uint8_t* pMid = s.Row(y);
    const uint8_t* pDown = s.Row(y + 1 < s.m_nHeight ? y + 1 : y);
    uint8_t* pOut = d.Row(y);
    for (int32_t x = 0; x <= nLast; ++x) {
      // Only zero pixels can be marked. Non-zero pixels, and zero pixels without a marked
      // neighbour, are not written and keep whatever the destination held.
      if (pMid[x] != 0)
        continue;
      const int32_t l = x > 0 ? x - 1 : x;
      const int32_t r = x < nLast ? x + 1 : x;
      if ((pUp[l] | pUp[x] | pUp[r] | pMid[l] | pMid[r] | pDown[l] | pDown[x] | pDown[r]) != 0)
        pOut[x] = 255;
    }
  }
  return true;
}

bool Kiv_GrayMax5x5(CKivImageGray8Base* pSrc, CKivImageGray8Base* pDst) {
  if (pSrc == nullptr || pDst == nullptr)
    return false;
  // A destination without pixels is created at the source's size; an existing one must already
  // match that size.
  if (pDst->GetPixels() == nullptr && !pDst->Create(pSrc->GetWidth(), pSrc->GetHeight()))
    return false;
  CKivGrayView s(pSrc);
  CKivGrayView d(pDst);
  if (!d.IsOk() || !s.IsOk() || !d.SameSize(s) || s.m_nWidth <= 5 || s.m_nHeight <= 5)
    return false;
  for (int32_t y = 2; y <= s.m_nHeight - 4; ++y) {
    for (int32_t x = 2; x <= s.m_nWidth - 4; ++x) {
      uint8_t nMax = 0;
      for (int32_t by = y - 2; by <= y + 2; ++by) {
        const uint8_t* pIn = s.Row(by);
        for (int32_t bx = x - 2; bx <= x + 2; ++bx)
          nMax = std::max(nMax, pIn[bx]);
      }
      // Only pixels at least 2 from the top and left edges are written; every other destination
      // pixel keeps its former value.
      d.At(x, y) = nMax;
    }
  }
  return true;
}

bool Kiv_GrayFillCircle(CKivImageGray8Base* pImage, int32_t nRadius, int32_t nCentreX, int32_t nCentreY) {
  CKivGrayView v(pImage);
  if (!v.IsOk() || nRadius < 0)
    return false;
  // Midpoint circle state: x rises from 0 and y falls from the radius across one eighth of the
  // circle. d decides when y steps down, and b is what d grows by on such a step.
  int32_t x = 0;
  int32_t y = nRadius;
  int64_t d = 1 - int64_t{nRadius};
  int64_t b = 5 - 2 * int64_t{nRadius};
  FillCircleSpans(v, nCentreX, nCentreY, x, y);
  // Traced for radius 1: the first fill makes a plus shape (centre row cx-1..cx+1, one pixel above
  // and below). d = 0 steps y to 0 and x to 1, the same plus is filled again, and x < y then ends
  // the loop.
  while (x < y) {
    const int64_t nTested = d;
    if (nTested >= 0)
      --y;
    ++x;
    FillCircleSpans(v, nCentreX, nCentreY, x, y);
    if (nTested < 0) {
      d += 2 * (int64_t{x} - 1) + 3;
      b += 2;
    } else {
      d += b;
      b += 4;
    }
  }
  return true;
}

bool Kiv_GrayMakeDisc(CKivImageGray8Base* pKernel, double dRadius) {
  if (!(dRadius > 0.0))
    return false;
  if (pKernel == nullptr || pKernel->GetWidth() <= 0 || pKernel->GetHeight() <= 0)
    return false;
  // The depth sets the enlargement: a depth of 4 on a 16-pixel kernel draws into a 64 by 64
  // scratch image.
  const int32_t s = pKernel->GetDepth();
  const int64_t nBigWidth = int64_t{pKernel->GetWidth()} * s;
  const int64_t nBigHeight = int64_t{pKernel->GetHeight()} * s;
  if (s < 1 || !ScratchSizeAllowed(nBigWidth, nBigHeight) || dRadius > kKivEffectMaxKernelRadius)
    return false;
  CKivImageGray8Generic big(static_cast<int32_t>(nBigWidth), static_cast<int32_t>(nBigHeight), true);
  if (!big.IsValid())
    return false;
  // This rounds up only above a half: radius 2.75 at depth 4 gives 11, while 2.625 gives 10.5 +
  // 0.499999, truncated to 10.
  const int32_t nBigRadius = static_cast<int32_t>(dRadius * s + kDiscRadiusRounding);
  if (nBigRadius > 0)
    Kiv_GrayFillCircle(&big, nBigRadius, big.GetWidth() / 2, big.GetHeight() / 2);
  // Averaging each depth by depth block through the outline gamma shrinks the hard-edged disc into
  // a kernel of the original size with soft edges.
  return Kiv_GrayDownscale(pKernel, &big, s, s, kKivEffectOutlineGamma);
}

int64_t Kiv_GrayStampWork(CKivImageGray8Base* pWhere, int32_t nKernelWidth, int32_t nKernelHeight) {
  CKivGrayView w(pWhere);
  if (!w.IsOk())
    return -1;
  // A kernel larger than where has no centre that fits, so the work is 0 rather than an error.
  if (nKernelWidth < 1 || nKernelHeight < 1 || nKernelWidth > w.m_nWidth || nKernelHeight > w.m_nHeight)
    return 0;
  // The centres whose stamp the edges do not cut (see Kiv_GrayStampKernel).
  const int32_t nFirstX = nKernelWidth / 2, nLastX = w.m_nWidth - nKernelWidth + nKernelWidth / 2;
  // Example: a width of 100 and a kernel width of 15 give centres 7 to 92; centre 92 stamps
  // columns 85 to 99, the last position that fits.
  const int32_t nFirstY = nKernelHeight / 2, nLastY = w.m_nHeight - nKernelHeight + nKernelHeight / 2;
  int64_t nStamps = 0;
  for (int32_t y = nFirstY; y <= nLastY; ++y) {
    const uint8_t* pRow = w.Row(y);
    for (int32_t x = nFirstX; x <= nLastX; ++x)
      nStamps += pRow[x] != 0 ? 1 : 0;
  }
  const int64_t nArea = int64_t{nKernelWidth} * nKernelHeight;
  // Saturates at the int64 maximum instead of overflowing; that value still exceeds the work limit
  // it is compared with.
  return nStamps > std::numeric_limits<int64_t>::max() / nArea ? std::numeric_limits<int64_t>::max() : nStamps * nArea;
}

bool Kiv_GrayStampKernel(CKivImageGray8Base* pWhere, CKivImageGray8Base* pTarget, CKivImageGray8Base* pKernel) {
  CKivGrayView w(pWhere);
  CKivGrayView t(pTarget);
  CKivGrayView k(pKernel);
  // Repeats the work test of Kiv_OutlineWorkAllowed, so a direct call is bounded as well; where
  // and target must also share size and pitch.
  if (!w.IsOk() || !t.IsOk() || !k.IsOk() || !w.SameSize(t) || w.m_nPitch != t.m_nPitch ||
      Kiv_GrayStampWork(pWhere, k.m_nWidth, k.m_nHeight) > kKivEffectMaxOutlineStampWork)
    return false;
  for (int32_t y = 0; y < w.m_nHeight; ++y) {
    const uint8_t* pWhereRow = w.Row(y);
    for (int32_t x = 0; x < w.m_nWidth; ++x) {
      if (pWhereRow[x] == 0)
        continue;
      // The kernel is centred on the marked pixel: a 16-wide kernel on x = 20 starts at column 12.
      const int32_t nLeft = x - k.m_nWidth / 2;
      const int32_t nTop = y - k.m_nHeight / 2;
      // A stamp that the target's edges would cut is skipped whole.
      if (nLeft < 0 || nTop < 0 || nLeft + k.m_nWidth > t.m_nWidth || nTop + k.m_nHeight > t.m_nHeight)
        continue;
      for (int32_t ky = 0; ky < k.m_nHeight; ++ky) {
        uint8_t* pOut = t.Row(nTop + ky) + nLeft;
        const uint8_t* pIn = k.Row(ky);
        for (int32_t kx = 0; kx < k.m_nWidth; ++kx)
          pOut[kx] = std::max(pOut[kx], pIn[kx]);
      }
    }
  }
  return true;
}

bool Kiv_GrayOutline(bool bUse5x5, double dRadius, CKivImageGray8Base* pDst, int32_t nFactor,
                     CKivImageGray8Base* pSrc) {
  if (pSrc == nullptr || pDst == nullptr || pSrc->GetWidth() <= 0 || pSrc->GetHeight() <= 0 ||
      !(dRadius >= kMinOutlineRadius) || nFactor < 1 || !pDst->IsValid())
    return false;
  // Every size is taken factor times larger: radius 5.5 at factor 2 works at 11, which gives a
  // 16-pixel kernel with a disc of radius 5.5 at the enlarged scale.
  const double dBigRadius = dRadius * nFactor;
  const int64_t nBigWidth = int64_t{pSrc->GetWidth()} * nFactor;
  const int64_t nBigHeight = int64_t{pSrc->GetHeight()} * nFactor;
  if (dBigRadius > kKivEffectMaxKernelRadius || !ScratchSizeAllowed(nBigWidth, nBigHeight))
    return false;

  CKivImageGray8Generic kernel;
  MakeOutlineKernel(&kernel, dBigRadius);
  CKivImageGray8Generic up(static_cast<int32_t>(nBigWidth), static_cast<int32_t>(nBigHeight));
  // The source is enlarged by pixel repetition into up, which also receives the stamps and so ends
  // up holding the mask plus its outline.
  Kiv_GrayUpscale(&up, pSrc, nFactor, nFactor);
  CKivImageGray8Generic edge(up.GetWidth(), up.GetHeight(), true);
  // With bUse5x5, the marks are the interior pixels whose 5 by 5 neighbourhood holds a non-zero
  // value; otherwise they are the zero pixels that touch the mask, a one-pixel ring.
  if (bUse5x5)
    Kiv_GrayMax5x5(&up, &edge);
  else
    Kiv_GrayEdgeRing(&edge, &up);
  // The check comes before any stamping, so a refused outline leaves pDst as it was.
  if (!Kiv_OutlineWorkAllowed("Kiv_GrayOutline", &edge, kernel, dRadius, nFactor))
    return false;
  Kiv_GrayStampKernel(&edge, &up, &kernel);
  // The reduction needs pDst to have the source's size, since up is nFactor times larger;
  // Kiv_GrayMax below relies on the same match.
  Kiv_GrayDownscale(pDst, &up, nFactor, nFactor, kKivEffectOutlineGamma);
  // Taking the maximum with the source restores the mask at full strength wherever the reduction
  // softened its edges.
  Kiv_GrayMax(pDst, pSrc, nullptr);
  return true;
}
