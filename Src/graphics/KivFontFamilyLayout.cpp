// Font families: laying characters out with kerning, measuring lines and drawing them glyph by glyph.
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

#include "Src/core/KivIntRange.h"
#include "Src/graphics/KivFontCustomCharHandler.h"
#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivGlyphBlit.h"
#include "Src/graphics/KivGlyphCache.h"

namespace {

// One laid-out character while a text or line is walked.
struct CPlaced {
  // The pen in 1/64 pixel where the glyph is placed, after kerning.
  int32_t m_nPenX = 0;
  int32_t m_nPenY = 0;
  // The box in whole pixels. The ink top and bottom below stay in 1/64 pixel.
  int32_t m_nLeft = 0;
  int32_t m_nTop = 0;
  int32_t m_nRight = 0;
  int32_t m_nBottom = 0;
  int32_t m_nInkTop = 0;  // 1/64 pixel, for the most common top and bottom
  int32_t m_nInkBottom = 0;
  // Only placed entries join the measured box. Control codes and missing font-data codes stay
  // unplaced with an all-zero box.
  bool m_bPlaced = false;
  bool m_bGlyph = false;  // laid out by the font (not by the handler)
  bool m_bTaken = false;  // laid out by the handler
};

// Moves a pen; false when it would leave the range every later product and sum is safe in.
bool MovePen(int32_t& nPen, int64_t nDelta) {
  // nPen is widened to 64 bits before the sum. Limiting the result to ±2^30 keeps it within int32
  // and leaves room for the bearing and width sums below.
  const int64_t nNew = nPen + nDelta;
  if (nNew < -kKivMaxPen26 || nNew > kKivMaxPen26)
    return false;
  nPen = static_cast<int32_t>(nNew);
  return true;
}

// The value found most often (the earliest on ties).
int32_t MostCommon(const std::vector<int32_t>& values) {
  // An empty list gives 0. Example: {5, 7, 7, 5, 9} counts 5 and 7 twice each. The second loop
  // takes 5 first and keeps it, because 7's equal count is not greater.
  std::unordered_map<int32_t, int32_t> counts;
  for (int32_t nValue : values)
    ++counts[nValue];
  int32_t nBest = 0;
  int32_t nBestCount = 0;
  for (int32_t nValue : values) {
    const int32_t nCount = counts[nValue];
    if (nCount > nBestCount) {
      nBest = nValue;
      nBestCount = nCount;
    }
  }
  return nBest;
}

}  // namespace

// Font data uses the code point itself as the glyph index. FreeType returns 0 for a code the face
// lacks.
uint32_t CKivFontFamily::GetGlyphIndex(uint32_t uChar) const {
  if (m_pFontDataSize != nullptr)
    return uChar;
  return m_pFace != nullptr ? FT_Get_Char_Index(m_pFace, uChar) : 0;
}

bool CKivFontFamily::GetCharMetrics(uint32_t uChar, uint32_t uGlyphIndex, bool bHinted, CKivGlyphMetrics* pMetrics) {
  if (m_pFontDataSize != nullptr) {
    // Font data reads stored metrics, so bHinted and the glyph index have no effect there. A face
    // reads metrics through the cache at the size last set.
    const CKivFontData::CFontChar* pChar = m_pFontDataSize->FindChar(uChar);
    if (pChar == nullptr)
      return false;
    const CKivFontCharGlyphInfo& glyph = pChar->m_GlyphInfo;
    pMetrics->m_nBearingX = glyph.m_nMetricsHoriBearingX;
    pMetrics->m_nBearingY = glyph.m_nMetricsHoriBearingY;
    pMetrics->m_nWidth = glyph.m_nMetricsWidth;
    pMetrics->m_nHeight = glyph.m_nMetricsHeight;
    pMetrics->m_nAdvanceX = glyph.m_nAdvanceX;
    return true;
  }
  return m_pGlyphCache->GetMetrics(m_pFace, uGlyphIndex, m_nSizeX, m_nSizeY, bHinted, m_bGlyphCacheEnabled, pMetrics);
}

int32_t CKivFontFamily::GetKerningX(uint32_t uPrevChar, uint32_t uPrevGlyph, uint32_t uChar, uint32_t uGlyph,
                                    int32_t* pnKernY) const {
  *pnKernY = 0;
  // Font data keeps each pair on the right-hand character, keyed by the previous character. A face
  // is asked by glyph indices instead.
  if (m_pFontDataSize != nullptr) {
    const CKivFontData::CFontChar* pChar = m_pFontDataSize->FindChar(uChar);
    const CKivFontCharGlyphInfo::CKerningInfo* pPair =
        pChar != nullptr ? pChar->m_GlyphInfo.FindKerning(uPrevChar) : nullptr;
    if (pPair == nullptr)
      return 0;
    *pnKernY = pPair->m_nAdjY;
    return pPair->m_nAdjX;
  }
  // Pairs involving a missing glyph (index 0), and any FreeType error, give no kerning.
  if (m_pFace == nullptr || !FT_HAS_KERNING(m_pFace) || uPrevGlyph == 0 || uGlyph == 0)
    return 0;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(m_pFace, uPrevGlyph, uGlyph, FT_KERNING_DEFAULT, &delta) != 0)
    return 0;
  *pnKernY = static_cast<int32_t>(delta.y);
  return static_cast<int32_t>(delta.x);
}

bool CKivFontFamily::LayoutOrMeasure(CKivText::CCharRecord* pRecords, const uint32_t* pChars, int32_t nCount,
                                     uint32_t uLayoutFlags, int32_t nSpacing, CKivLineMeasure* pMeasure) {
  const bool bHinted = (uLayoutFlags & kKivLayoutHinting) != 0;
  const int32_t nAscender = Ascender();
  const int32_t nDescender = Descender();
  std::vector<CPlaced> placed(static_cast<size_t>(nCount));
  int32_t nPenX = 0;
  int32_t nPenY = 0;
  bool bHasPrev = false;
  uint32_t uPrevChar = 0;
  uint32_t uPrevGlyph = 0;
  int32_t nFirstGlyph = -1;
  int32_t nLastGlyph = -1;
  int32_t nTopAdd = 0;
  int32_t nBottomAdd = 0;

  // The loop walks the characters with one pen. Kerning is applied between consecutive font glyphs
  // only, metrics give the boxes, and the advance plus spacing moves the pen on.
  for (int32_t i = 0; i < nCount; ++i) {
    CPlaced& place = placed[static_cast<size_t>(i)];
    uint32_t uChar = pRecords != nullptr ? pRecords[i].m_uChar : pChars[i];
    if (m_pCharHandler != nullptr) {
      int32_t nIndex = i;
      int32_t nHandlerPenX = nPenX;
      int32_t nHandlerPenY = nPenY;
      int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
      // A handler that takes the character sets the pen and box itself. The font does not kern
      // across it, and its measure adds are summed for the final box.
      if (m_pCharHandler->OnLayoutChar(uChar, nIndex, nHandlerPenX, nHandlerPenY, nLeft, nTop, nRight, nBottom)) {
        place = {nHandlerPenX, nHandlerPenY, nLeft, nTop, nRight, nBottom, 0, 0, true, false, true};
        if (nHandlerPenX < -kKivMaxPen26 || nHandlerPenX > kKivMaxPen26 || nHandlerPenY < -kKivMaxPen26 ||
            nHandlerPenY > kKivMaxPen26)
          return false;
        nPenX = nHandlerPenX;
        nPenY = nHandlerPenY;
        bHasPrev = false;
        if (pMeasure != nullptr) {
          nTopAdd += m_pCharHandler->m_nMeasureTopAdd;
          nBottomAdd += m_pCharHandler->m_nMeasureBottomAdd;
        }
        continue;
      }
    }
    place.m_nPenX = nPenX;
    place.m_nPenY = nPenY;
    // Control codes record the pen but take no box. They also keep the previous glyph, so kerning
    // still joins the glyphs on both sides.
    if (uChar < 32)
      continue;
    const uint32_t uGlyph = GetGlyphIndex(uChar);
    if (m_pFontDataSize != nullptr && m_pFontDataSize->FindChar(uChar) == nullptr)
      continue;  // a code missing from the data is passed over
    // Kerning moves the pen before it is recorded, so the glyph's box and record include it.
    if (bHasPrev) {
      int32_t nKernY = 0;
      const int32_t nKernX = GetKerningX(uPrevChar, uPrevGlyph, uChar, uGlyph, &nKernY);
      if (!MovePen(nPenX, nKernX) || !MovePen(nPenY, nKernY))
        return false;
    }
    CKivGlyphMetrics metrics;
    if (!GetCharMetrics(uChar, uGlyph, bHinted, &metrics))
      return false;
    place.m_nPenX = nPenX;
    place.m_nPenY = nPenY;
    // Sums of pens and metrics are taken in 64 bits: a hostile face may report any 32-bit metric.
    const int64_t nInkTop = int64_t{nAscender} + nPenY - metrics.m_nBearingY;
    const int64_t nInkBottom = nInkTop + metrics.m_nHeight;
    // The left and right edges are the pen plus the bearing, and plus the width, divided toward
    // zero into pixels.
    place.m_nLeft = Kiv_ClampToInt32((int64_t{nPenX} + metrics.m_nBearingX) / 64);
    place.m_nRight = Kiv_ClampToInt32((int64_t{nPenX} + metrics.m_nBearingX + metrics.m_nWidth) / 64);
    place.m_nInkTop = Kiv_ClampToInt32(nInkTop);
    place.m_nInkBottom = Kiv_ClampToInt32(nInkBottom);
    if ((uLayoutFlags & kKivLayoutInkBoxes) != 0) {
      place.m_nTop = Kiv_ClampToInt32(nInkTop / 64);
      place.m_nBottom = Kiv_ClampToInt32(nInkBottom / 64);
    } else {
      // Without ink boxes every glyph spans the font's full height. Example: ascender 960 and
      // descender -256 at pen 0 give rows 0 to 19.
      place.m_nTop = nPenY / 64;
      place.m_nBottom = Kiv_ClampToInt32((int64_t{nPenY} + nAscender - nDescender) / 64);
    }
    place.m_bPlaced = place.m_bGlyph = true;
    if (nFirstGlyph < 0)
      nFirstGlyph = i;
    nLastGlyph = i;
    // The spacing is added after every font glyph, including the last.
    if (!MovePen(nPenX, int64_t{metrics.m_nAdvanceX} + nSpacing))
      return false;
    bHasPrev = true;
    uPrevChar = uChar;
    uPrevGlyph = uGlyph;
  }

  // Without glyph-bearing boxes the text spans the font's own box: the first glyph starts at the font's
  // minimum x (where drawing puts it) and the last ends at its maximum x.
  if ((uLayoutFlags & kKivLayoutBearingBoxes) == 0 && nFirstGlyph >= 0) {
    CPlaced& first = placed[static_cast<size_t>(nFirstGlyph)];
    first.m_nLeft = Kiv_ClampToInt32((int64_t{first.m_nPenX} + ScaledMinX()) / 64);
    CPlaced& last = placed[static_cast<size_t>(nLastGlyph)];
    last.m_nRight = Kiv_ClampToInt32((int64_t{last.m_nPenX} + ScaledMaxX()) / 64);
  }

  // Every record is overwritten, including unplaced ones, which receive their pen and an all-zero
  // box.
  if (pRecords != nullptr) {
    for (int32_t i = 0; i < nCount; ++i) {
      const CPlaced& place = placed[static_cast<size_t>(i)];
      CKivText::CCharRecord& record = pRecords[i];
      record.m_nPenX = place.m_nPenX;
      record.m_nPenY = place.m_nPenY;
      record.m_nLeft = place.m_nLeft;
      record.m_nTop = place.m_nTop;
      record.m_nRight = place.m_nRight;
      record.m_nBottom = place.m_nBottom;
    }
  }
  // The box is the union of placed boxes, including those from the handler. Only font glyphs vote
  // for the common ink top and bottom, which are 0 when there are none.
  if (pMeasure != nullptr) {
    *pMeasure = CKivLineMeasure();
    bool bAny = false;
    std::vector<int32_t> tops, bottoms;
    for (const CPlaced& place : placed) {
      if (!place.m_bPlaced)
        continue;
      if (!bAny) {
        pMeasure->m_nLeft = place.m_nLeft;
        pMeasure->m_nTop = place.m_nTop;
        pMeasure->m_nRight = place.m_nRight;
        pMeasure->m_nBottom = place.m_nBottom;
        bAny = true;
      }
      pMeasure->m_nLeft = std::min(pMeasure->m_nLeft, place.m_nLeft);
      pMeasure->m_nTop = std::min(pMeasure->m_nTop, place.m_nTop);
      pMeasure->m_nRight = std::max(pMeasure->m_nRight, place.m_nRight);
      pMeasure->m_nBottom = std::max(pMeasure->m_nBottom, place.m_nBottom);
      if (place.m_bGlyph) {
        tops.push_back(place.m_nInkTop);
        bottoms.push_back(place.m_nInkBottom);
      }
    }
    // The handler's measure adds are applied after the union, so they widen the line's box rather
    // than any single glyph's box.
    pMeasure->m_nTop += nTopAdd;
    pMeasure->m_nBottom += nBottomAdd;
    pMeasure->m_nCommonTop = MostCommon(tops);
    pMeasure->m_nCommonBottom = MostCommon(bottoms);
  }
  return true;
}

bool CKivFontFamily::LayoutChars(CKivText::CCharRecord* pRecords, int32_t nCount, int32_t nSizeX, int32_t nSizeY,
                                 uint32_t uLayoutFlags, int32_t nSpacing) {
  // The size is set before layout because face metrics come from the size FreeType holds.
  if (pRecords == nullptr || nCount < 0 || !IsLoaded() || !SetSize(nSizeX, nSizeY))
    return false;
  return LayoutOrMeasure(pRecords, nullptr, nCount, uLayoutFlags, nSpacing, nullptr);
}

bool CKivFontFamily::MeasureLine(const uint32_t* pChars, int32_t nCount, int32_t nSizeX, int32_t nSizeY,
                                 uint32_t uLayoutFlags, int32_t nSpacing, CKivLineMeasure* pMeasure) {
  if (pChars == nullptr || nCount < 0 || pMeasure == nullptr || !IsLoaded() || !SetSize(nSizeX, nSizeY))
    return false;
  return LayoutOrMeasure(nullptr, pChars, nCount, uLayoutFlags, nSpacing, pMeasure);
}

bool CKivFontFamily::DrawLine(const CKivGlyphTargets& targets, const uint32_t* pChars, int32_t nCount, int32_t x,
                              int32_t y, int32_t nSizeX, int32_t nSizeY, uint32_t uColor, int32_t nAlpha,
                              uint32_t uGlyphFlags, int32_t nSpacing, const KivRect* pClip) {
  if ((targets.m_pKitImage == nullptr && targets.m_pImage == nullptr && targets.m_pTex == nullptr) ||
      pChars == nullptr || nCount <= 0)
    return false;
  // Bounding x and y to ±2^23 keeps x * 64 and y * 64 within the ±2^30 pen range.
  if (x < -kKivMaxLineCoord || x > kKivMaxLineCoord || y < -kKivMaxLineCoord || y > kKivMaxLineCoord)
    return false;
  CKivLineMeasure measure;
  // The line is measured with ink and bearing boxes. nB0 is its ink bottom in pixels below the
  // line top.
  if (!MeasureLine(pChars, nCount, nSizeX, nSizeY, kKivLayoutInkBoxes | kKivLayoutBearingBoxes, nSpacing, &measure))
    return false;
  const int32_t nB0 = measure.m_nBottom;
  int32_t nY26 = y * 64;
  // The start is shifted by the fraction of the common ink edge. Example: a common bottom of 970
  // has fraction 10, so 10/64 pixel is added.
  if ((uGlyphFlags & kKivGlyphAlignBottom) == kKivGlyphAlignBottom)
    nY26 += Kiv_Fraction26(measure.m_nCommonBottom);
  else if ((uGlyphFlags & kKivGlyphAlignTop) == kKivGlyphAlignTop)
    nY26 += Kiv_Fraction26(measure.m_nCommonTop);

  if (m_pCharHandler != nullptr) {
    CKivFontCustomCharHandler::CLineInfo& line = m_pCharHandler->m_Line;
    // The line info is reset and then filled, so OnDrawChar calls see this line's context and no
    // values left from an earlier line.
    line = CKivFontCustomCharHandler::CLineInfo();
    line.m_pKitImage = targets.m_pKitImage;
    line.m_pImage = targets.m_pImage;
    line.m_pTex = targets.m_pTex;
    line.m_pChars = pChars;
    line.m_nCount = nCount;
    line.m_nX = x;
    line.m_nY = y;
    line.m_nSizeX = nSizeX;
    line.m_nSizeY = nSizeY;
    line.m_uColor = uColor;
    line.m_nAlpha = nAlpha;
    line.m_uGlyphFlags = uGlyphFlags;
    line.m_nSpacing = nSpacing;
    line.m_pClip = pClip;
    line.m_bHasKerning = m_pFace != nullptr && FT_HAS_KERNING(m_pFace);
    line.m_nInkTop = measure.m_nTop;
    line.m_nInkHeight = measure.m_nBottom - measure.m_nTop;
    line.m_nInkBottom = measure.m_nBottom;
    line.m_nCommonInkTop = measure.m_nCommonTop;
    line.m_nCommonInkBottom = measure.m_nCommonBottom;
    line.m_pFamily = this;
  }
  if (m_pFontDataSize != nullptr)
    return DrawFontDataLine(targets, pChars, nCount, x, y, nB0, nY26, uColor, nAlpha, uGlyphFlags, nSpacing, pClip);

  const bool bHinted = (uGlyphFlags & kKivGlyphHinting) == kKivGlyphHinting;
  CKivGlyphPaint paint;
  paint.m_uColor = uColor;
  paint.m_nAlpha = nAlpha;
  paint.m_pGammaTable = m_auGammaTable;
  paint.m_bHardEdges = (uGlyphFlags & kKivGlyphHardEdges) == kKivGlyphHardEdges;
  paint.m_pClip = pClip;
  const int32_t nAscender = Ascender();
  int32_t nPenX26 = x * 64;
  int32_t nPenY26 = 0;  // kerning's vertical part
  bool bHasPrev = false;
  uint32_t uPrevGlyph = 0;
  for (int32_t i = 0; i < nCount; ++i) {
    uint32_t uChar = pChars[i];
    bool bSkipDrawing = false;
    if (m_pCharHandler != nullptr) {
      int32_t nIndex = i;
      int32_t nHandlerPenY = nY26 + nPenY26;
      // The previous glyph is exposed before OnDrawChar, so the handler can kern against it.
      m_pCharHandler->m_Line.m_uPrevGlyph = uPrevGlyph;
      if (m_pCharHandler->OnDrawChar(uChar, nIndex, nPenX26, nHandlerPenY)) {
        bHasPrev = false;
        continue;
      }
      // A colour or alpha the handler sets stays in the paint for the characters that follow. The
      // skip flag applies to this character only.
      ReadHandlerFlags(&paint, &bSkipDrawing);
    }
    if (uChar < 32)
      continue;
    const uint32_t uGlyph = GetGlyphIndex(uChar);
    CKivGlyphMetrics metrics;
    if (!GetCharMetrics(uChar, uGlyph, bHinted, &metrics))
      return false;
    // Only when index 0 reaches a glyph is the pen moved back by its bearing, or by the font's
    // minimum x. This lets the ink or the font box begin at x. Example: a ScaledMinX of -50 moves
    // the pen right by 50.
    if (i == 0 && !MovePen(nPenX26, -int64_t{(uGlyphFlags & kKivGlyphBearingOrigin) == kKivGlyphBearingOrigin
                                                 ? metrics.m_nBearingX
                                                 : ScaledMinX()}))
      return false;
    if (bHasPrev) {
      int32_t nKernY = 0;
      const int32_t nKernX = GetKerningX(0, uPrevGlyph, uChar, uGlyph, &nKernY);
      if (!MovePen(nPenX26, nKernX) || !MovePen(nPenY26, nKernY))
        return false;
    }
    if (!bSkipDrawing) {
      // The glyph is rendered at the fraction of its origin and moved by the whole pixels.
      const int32_t nDeltaX = nPenX26;
      // The vertical offset in 1/64 pixel is taken in 64 bits and must stay within the pen range
      // before it is narrowed.
      const int64_t nDeltaY64 = (int64_t{y} + nB0) * 64 - nAscender - nY26 - nPenY26;
      if (nDeltaY64 < -kKivMaxPen26 || nDeltaY64 > kKivMaxPen26)
        return false;
      const auto nDeltaY = static_cast<int32_t>(nDeltaY64);
      // Only the low six bits go to the renderer, so the cache can reuse a bitmap for each
      // sub-pixel offset. Example: a pen of 330 renders at fraction 10 and is moved by 5 whole
      // pixels.
      const CKivGlyphBitmap* pBitmap = m_pGlyphCache->Render(m_pFace, uGlyph, m_nSizeX, m_nSizeY, bHinted, nDeltaX & 63,
                                                             nDeltaY & 63, m_bGlyphCacheEnabled);
      if (pBitmap == nullptr)
        return false;
      // Shifting right by 6 floors negative offsets as well, so the fraction and the whole part
      // always add up to the offset.
      const int32_t nLeft = Kiv_ClampToInt32(int64_t{pBitmap->m_nLeft} + (nDeltaX >> 6));
      const int32_t nTop = Kiv_ClampToInt32(int64_t{y} + nB0 - pBitmap->m_nTop - (nDeltaY >> 6));
      Kiv_GlyphBlit(targets, pBitmap->m_Coverage.data(), pBitmap->m_nWidth, pBitmap->m_nRows, pBitmap->m_nWidth, nLeft,
                    nTop, paint);
    }
    // A character whose drawing was skipped still kerns and advances, so the characters after it
    // keep their places.
    if (!MovePen(nPenX26, int64_t{metrics.m_nAdvanceX} + nSpacing))
      return false;
    bHasPrev = true;
    uPrevGlyph = uGlyph;
  }
  return true;
}

// The handler's flags are cleared after reading, so each flag must be set again in OnDrawChar for
// a later character.
void CKivFontFamily::ReadHandlerFlags(CKivGlyphPaint* pPaint, bool* pbSkipDrawing) {
  if (m_pCharHandler->m_bColorSet)
    pPaint->m_uColor = m_pCharHandler->m_uColor;
  if (m_pCharHandler->m_bAlphaSet)
    pPaint->m_nAlpha = m_pCharHandler->m_nAlpha;
  *pbSkipDrawing = m_pCharHandler->m_bSkipDrawing;
  m_pCharHandler->m_bColorSet = false;
  m_pCharHandler->m_bAlphaSet = false;
  m_pCharHandler->m_bSkipDrawing = false;
}

bool CKivFontFamily::DrawFontDataLine(const CKivGlyphTargets& targets, const uint32_t* pChars, int32_t nCount,
                                      int32_t x, int32_t y, int32_t nB0, int32_t nY26, uint32_t uColor, int32_t nAlpha,
                                      uint32_t uGlyphFlags, int32_t nSpacing, const KivRect* pClip) {
  CKivGlyphPaint paint;
  paint.m_uColor = uColor;
  paint.m_nAlpha = nAlpha;
  paint.m_pGammaTable = m_auGammaTable;
  paint.m_bHardEdges = (uGlyphFlags & kKivGlyphHardEdges) == kKivGlyphHardEdges;
  paint.m_pClip = pClip;
  // Bitmaps cannot move by fractions: the baseline and the pen are rounded to whole pixels.
  const int32_t nBaseline = Kiv_ClampToInt32((int64_t{nY26} + Ascender() + 32) >> 6);
  int32_t nPenX26 = x * 64;
  for (int32_t i = 0; i < nCount; ++i) {
    uint32_t uChar = pChars[i];
    bool bSkipDrawing = false;
    if (m_pCharHandler != nullptr) {
      int32_t nIndex = i;
      int32_t nHandlerPenY = nY26;
      if (m_pCharHandler->OnDrawChar(uChar, nIndex, nPenX26, nHandlerPenY))
        continue;
      ReadHandlerFlags(&paint, &bSkipDrawing);
    }
    if (uChar < 32)
      continue;
    // A code missing from the data stops drawing with false. Glyphs already blitted stay in the
    // targets.
    const CKivFontData::CFontChar* pChar = m_pFontDataSize->FindChar(uChar);
    if (pChar == nullptr)
      return false;  // a code missing from the data ends the line
    const CKivFontCharGlyphInfo& glyph = pChar->m_GlyphInfo;
    if (i == 0 && !MovePen(nPenX26, -int64_t{(uGlyphFlags & kKivGlyphBearingOrigin) == kKivGlyphBearingOrigin
                                                 ? glyph.m_nMetricsHoriBearingX
                                                 : ScaledMinX()}))
      return false;
    // A glyph without a bitmap draws nothing but still advances the pen.
    if (!bSkipDrawing && glyph.m_pBitmap != nullptr) {
      // The pen is rounded to the nearest pixel. The bitmap is placed at that pixel plus its left
      // offset, and at the baseline minus its top offset.
      const int32_t nPen = (nPenX26 + 32) >> 6;
      Kiv_GlyphBlit(targets, glyph.m_pBitmap, glyph.m_nWidth, glyph.m_nRows, glyph.m_nPitch,
                    Kiv_ClampToInt32(int64_t{nPen} + glyph.m_nBGLeft),
                    Kiv_ClampToInt32(int64_t{nBaseline} - glyph.m_nBGTop), paint);
    }
    if (!MovePen(nPenX26, int64_t{glyph.m_nAdvanceX} + nSpacing))
      return false;
  }
  (void)y;
  (void)nB0;
  return true;
}
