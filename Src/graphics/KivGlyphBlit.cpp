// Writing glyph coverage into the three kinds of target, each pixel through the font's gamma table.
#include "Src/graphics/KivGlyphBlit.h"

#include <algorithm>

#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivImage.h"
#include "platform/image/KitImage.h"

namespace {

// Hard edges never change the coverage source (font data bitmaps are shared): the threshold is taken
// per pixel as the value is read.
inline uint8_t DrawnValue(uint8_t nCoverage, const CKivGlyphPaint& paint) {
  // The table is indexed by coverage scaled by alpha and divided by 256: with alpha 255, coverage
  // 255 gives index 254 and coverage 1 gives index 0.
  const uint8_t* pTable = paint.m_pGammaTable;
  int nCov = nCoverage;
  // With hard edges the gamma-corrected value is thresholded at 128 to 255 or 0, and that result
  // goes through the table a second time. A pixel under the threshold therefore reads pTable[0].
  if (paint.m_bHardEdges)
    nCov = pTable[(nCov * paint.m_nAlpha) / 256] >= 128 ? 255 : 0;
  return pTable[(nCov * paint.m_nAlpha) / 256];
}

// The clip edges are inclusive on all four sides.
inline bool Clipped(const KivRect* pClip, int32_t x, int32_t y) {
  return pClip != nullptr && (x < pClip->nLeft || x > pClip->nRight || y < pClip->nTop || y > pClip->nBottom);
}

// The 32-bit blend of the engine image and the texture: alpha kept.
inline uint32_t Blend32(uint32_t uOld, uint32_t uColor, int nU) {
  // nU weights the new color out of 255: nU 255 gives the color exactly, nU 0 keeps the old pixel.
  // The red of uColor (bits 0-7) is mixed with bits 16-23 of the old pixel and written there, so
  // the target keeps red in bits 16-23.
  const int nKeep = 255 - nU;
  const uint32_t uRed = (nU * static_cast<int>(uColor & 0xFF) + nKeep * static_cast<int>((uOld >> 16) & 0xFF)) / 255;
  const uint32_t uGreen =
      (nU * static_cast<int>((uColor >> 8) & 0xFF) + nKeep * static_cast<int>((uOld >> 8) & 0xFF)) / 255;
  const uint32_t uBlue = (nU * static_cast<int>((uColor >> 16) & 0xFF) + nKeep * static_cast<int>(uOld & 0xFF)) / 255;
  // The destination's alpha byte is carried over unchanged.
  return (uOld & 0xFF000000u) | uRed << 16 | uGreen << 8 | uBlue;
}

template <class PutPixel>
void ForEachPixel(const uint8_t* pCoverage, int32_t nWidth, int32_t nRows, int32_t nPitch, int32_t nLeft, int32_t nTop,
                  int32_t nTargetWidth, int32_t nTargetHeight, const CKivGlyphPaint& paint, PutPixel putPixel) {
  // Rows and columns outside the target are skipped one by one rather than clipping the loop
  // range. Positions are summed in 64 bits, so a large nLeft or nTop plus an index cannot overflow
  // before the bounds test.
  for (int32_t nRow = 0; nRow < nRows; ++nRow) {
    const int64_t y = int64_t{nTop} + nRow;
    if (y < 0 || y >= nTargetHeight)
      continue;
    const uint8_t* pSrc = pCoverage + static_cast<ptrdiff_t>(nRow) * nPitch;
    for (int32_t nCol = 0; nCol < nWidth; ++nCol) {
      const int64_t x = int64_t{nLeft} + nCol;
      // Zero coverage is skipped before the table is read, so pTable[0] never paints pixels the
      // glyph does not touch.
      if (x < 0 || x >= nTargetWidth || pSrc[nCol] == 0)
        continue;
      const uint8_t nU = DrawnValue(pSrc[nCol], paint);
      // A value of 0 from the table writes nothing. The clip test comes last, after the cheaper
      // checks.
      if (nU == 0 || Clipped(paint.m_pClip, static_cast<int32_t>(x), static_cast<int32_t>(y)))
        continue;
      putPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), nU);
    }
  }
}

void BlitKitImage(plat::KitImage* pKit, const uint8_t* pCoverage, int32_t nWidth, int32_t nRows, int32_t nPitch,
                  int32_t nLeft, int32_t nTop, const CKivGlyphPaint& paint) {
  if (!pKit->IsValid())
    return;
  const int32_t nHeight = pKit->GetHeight();
  const uint8_t nRed = paint.m_uColor & 0xFF;
  const uint8_t nGreen = (paint.m_uColor >> 8) & 0xFF;
  const uint8_t nBlue = (paint.m_uColor >> 16) & 0xFF;
  ForEachPixel(pCoverage, nWidth, nRows, nPitch, nLeft, nTop, pKit->GetWidth(), nHeight, paint,
               [&](int32_t x, int32_t y, uint8_t nU) {
                 // Callers count y from the top, but kit rows are stored bottom-up: y 0 maps to
                 // row nHeight - 1.
                 const int32_t nKitY = nHeight - 1 - y;  // rows are stored bottom-up
                 plat::KitColor color{nBlue, nGreen, nRed, 0};
                 // Full coverage writes the color directly. Partial coverage reads the old pixel
                 // and mixes, dividing each term by 256: nU 128 over an old 0 with new 255 gives
                 // 127.
                 if (nU != 255) {
                   const plat::KitColor old = pKit->GetPixelColor(x, nKitY, false);
                   auto mix = [nU](int nNew, int nOld) {
                     return static_cast<uint8_t>((nNew * nU) / 256 + (nOld * (255 - nU)) / 256);
                   };
                   color = {mix(nBlue, old.nBlue), mix(nGreen, old.nGreen), mix(nRed, old.nRed), 0};
                 }
                 // Palette images take the nearest palette index. Other images are written as
                 // 3-byte blue, green, red at x * 3 in the row from GetBits, and a null row is
                 // skipped.
                 if (pKit->GetPaletteSize() != 0) {
                   pKit->SetPixelIndex(x, nKitY, pKit->GetNearestIndex(color));
                 } else if (uint8_t* pRow = pKit->GetBits(nKitY)) {
                   uint8_t* pPixel = pRow + static_cast<ptrdiff_t>(x) * 3;
                   pPixel[0] = color.nBlue;
                   pPixel[1] = color.nGreen;
                   pPixel[2] = color.nRed;
                 }
               });
}

void BlitEngineImage(CKivImageBase* pImage, const uint8_t* pCoverage, int32_t nWidth, int32_t nRows, int32_t nPitch,
                     int32_t nLeft, int32_t nTop, const CKivGlyphPaint& paint) {
  if (!pImage->IsValid())
    return;
  // Only depths 8 and 32 are painted. Any other depth draws nothing, though Unlock still runs.
  const int32_t nDepth = pImage->GetDepth();
  if (nDepth == 8) {
    auto* pGray = static_cast<CKivImageGray8Base*>(pImage);
    // Gray targets receive the drawn value itself, replacing the old pixel: the paint color is
    // ignored and nothing is blended.
    uint8_t* pPixels = pGray->GetPixels();
    const int32_t nImagePitch = pGray->GetPitch();
    if (pPixels != nullptr)
      ForEachPixel(
          pCoverage, nWidth, nRows, nPitch, nLeft, nTop, pImage->GetWidth(), pImage->GetHeight(), paint,
          [&](int32_t x, int32_t y, uint8_t nU) { pPixels[x + static_cast<ptrdiff_t>(y) * nImagePitch] = nU; });
  } else if (nDepth == 32) {
    auto* pRgba = static_cast<CKivImageRGBA32Base*>(pImage);
    uint32_t* pPixels = pRgba->GetPixels();
    const int32_t nImagePitch = pRgba->GetPitch();
    if (pPixels != nullptr)
      ForEachPixel(pCoverage, nWidth, nRows, nPitch, nLeft, nTop, pImage->GetWidth(), pImage->GetHeight(), paint,
                   [&](int32_t x, int32_t y, uint8_t nU) {
                     uint32_t& uPixel = pPixels[x + static_cast<ptrdiff_t>(y) * nImagePitch];
                     uPixel = Blend32(uPixel, paint.m_uColor, nU);
                   });
  }
  // Unlock runs for every valid image, whatever its depth and whether or not anything was drawn.
  pImage->Unlock();
}

void BlitTexture(CKivTex* pTex, const uint8_t* pCoverage, int32_t nWidth, int32_t nRows, int32_t nPitch, int32_t nLeft,
                 int32_t nTop, const CKivGlyphPaint& paint) {
  if (!pTex->IsCreated())
    return;
  CKivTexLock lock;
  // A failed lock returns before painting, so UnlockRect is only reached after a successful lock.
  if (!pTex->LockRect(&lock, kKivTexLockReadWrite, nullptr))
    return;
  // Never step past what the lock really covers.
  const int32_t nTexWidth = std::min(pTex->GetXSizeInt(), lock.m_nPitch / 4);
  // Each texel is 4 bytes: a 100-texel-wide texture locked with a 320-byte pitch paints only 80
  // columns.
  ForEachPixel(pCoverage, nWidth, nRows, nPitch, nLeft, nTop, nTexWidth, pTex->GetYSizeInt(), paint,
               [&](int32_t x, int32_t y, uint8_t nU) {
                 // Rows are addressed through the lock's own row access, not through the texture's
                 // width.
                 uint32_t& uPixel = lock.GetRow(y)[x];
                 uPixel = Blend32(uPixel, paint.m_uColor, nU);
               });
  pTex->UnlockRect(&lock);
}

}  // namespace

void Kiv_GlyphBlit(const CKivGlyphTargets& targets, const uint8_t* pCoverage, int32_t nWidth, int32_t nRows,
                   int32_t nPitch, int32_t nLeft, int32_t nTop, const CKivGlyphPaint& paint) {
  // Null coverage, an empty size or a missing gamma table draws nothing. nPitch is used as given.
  if (pCoverage == nullptr || nWidth <= 0 || nRows <= 0 || paint.m_pGammaTable == nullptr)
    return;
  // The targets are painted in the order kit image, engine image, texture. Each is independent, so
  // any combination may be set.
  if (targets.m_pKitImage != nullptr)
    BlitKitImage(targets.m_pKitImage, pCoverage, nWidth, nRows, nPitch, nLeft, nTop, paint);
  if (targets.m_pImage != nullptr)
    BlitEngineImage(targets.m_pImage, pCoverage, nWidth, nRows, nPitch, nLeft, nTop, paint);
  if (targets.m_pTex != nullptr)
    BlitTexture(targets.m_pTex, pCoverage, nWidth, nRows, nPitch, nLeft, nTop, paint);
}
