// Text drawing: UTF-8 checking, hard and automatic line breaks, lines, alignment, shadow and the draw itself.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivStringEncoding.h"
#include "Src/graphics/KivFontFamily.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivText.h"

namespace {

using CCharRecord = CKivText::CCharRecord;
using CLine = CKivText::CLine;

// Codes 0, 10 and 13 end a line; CR LF and LF CR count as one break (the second code gets no flag).
void BreakHard(CCharRecord* pRecords, int32_t nCount) {
  // The loop runs to i == nCount, so the terminating record (code 0) always gets a break flag.
  // This gives TakeLines an end for the last line.
  for (int32_t i = 0; i <= nCount; ++i) {
    const uint32_t uChar = pRecords[i].m_uChar;
    if (uChar != 0 && uChar != 10 && uChar != 13)
      continue;
    // For "A\r\nB", code 13 at index 1 is flagged. Code 10 at index 2 follows a flagged 13 and is
    // skipped, so there is one break. For "\n\n", the second 10 follows a 10 rather than a 13, so
    // it is flagged too and gives a second break.
    if (i > 0 && uChar != 0 && pRecords[i - 1].m_bBreakAfter && pRecords[i - 1].m_uChar == (uChar == 10 ? 13u : 10u))
      continue;
    pRecords[i].m_bBreakAfter = true;
  }
}

// Breaks after the last visible character that still fits the box width; spaces at a break collapse.
void BreakAutomatic(CCharRecord* pRecords, int32_t nCount, int32_t nWidth, bool bOnChars) {
  // nEdge is the left x of the current line's first record. A line's width is measured from it to
  // the right edge of the record about to be added.
  int32_t nEdge = pRecords[0].m_nLeft;
  // nCandidate is the last record after which a break may go. -1 means none yet, so a run with no
  // candidate is never split and can run past nWidth.
  int32_t nCandidate = -1;
  int32_t i = 0;
  while (i < nCount) {
    CCharRecord& record = pRecords[i];
    // Reading i + 1 stays in range because the records hold a terminator at index nCount.
    const uint32_t uNext = pRecords[i + 1].m_uChar;
    // The terminator is excluded, since its flag only ends the text.
    if (record.m_bBreakAfter && record.m_uChar != 0) {
      // After a hard break the next line starts at the first record of code 32 or more.
      int32_t j = i + 1;
      while (j < nCount && pRecords[j].m_uChar < 32 && !pRecords[j].m_bBreakAfter)
        ++j;
      // The scan stopped on a flagged control record. Resuming there lets this branch handle that
      // break with its own line start.
      if (j < nCount && pRecords[j].m_uChar < 32) {
        i = j;  // another hard break: handled on its own
        continue;
      }
      // Only control records remain, so no more breaks are needed.
      if (j >= nCount)
        return;
      nEdge = pRecords[j].m_nLeft;
      nCandidate = -1;
      i = j;
      continue;
    }
    // With bOnChars, any record above 32 may end a line. Otherwise only one followed by a space or
    // by the end may.
    if (record.m_uChar > 32 && (uNext == 32 || uNext == 0 || bOnChars))
      nCandidate = i;
    // Example with width 100 and "ab cd", where b ends at 20, space spans 20..25, c spans 25..95
    // and d ends at 110. At i = 3, d's right edge 110 exceeds 100. The break goes after b (the
    // candidate), the space is collapsed, and the next line starts at c with nEdge 25.
    if (uNext >= 32 && nCandidate >= 0 && pRecords[i + 1].m_nRight - nEdge > nWidth) {
      pRecords[nCandidate].m_bBreakAfter = true;
      int32_t j = nCandidate + 1;
      // Spaces and control codes after the break are collapsed, so they neither start nor widen
      // the next line.
      while (j < nCount && pRecords[j].m_uChar <= 32) {
        pRecords[j].m_bCollapsed = true;
        ++j;
      }
      if (j >= nCount)
        return;
      nEdge = pRecords[j].m_nLeft;
      nCandidate = -1;
      i = j;
      continue;
    }
    ++i;
  }
}

// Space (32) counts as visible; only collapsed records and control codes do not.
bool IsVisible(const CCharRecord& record) {
  return !record.m_bCollapsed && record.m_uChar > 31;
}

// Cuts the records into lines; false when out of memory.
bool TakeLines(CCharRecord* pRecords, int32_t nCount, int32_t nShadowX, int32_t nShadowY, CKivBaseList* pLines,
               int32_t* pnLines) {
  *pnLines = 0;
  int32_t nFirst = 0;
  // Leading control and collapsed records are skipped without stopping at break flags. Breaks at
  // the very start of the text therefore give no empty lines.
  while (nFirst < nCount && (pRecords[nFirst].m_bCollapsed || pRecords[nFirst].m_uChar < 32))
    ++nFirst;
  while (nFirst < nCount) {
    int32_t nLast = nFirst;
    // nLast is the first flagged record at or after nFirst; BreakHard always flags the terminator.
    while (nLast < nCount && !pRecords[nLast].m_bBreakAfter)
      ++nLast;
    auto* pLine = new (std::nothrow) CLine();
    if (pLine == nullptr)
      return false;
    // The line joins the list before its character array is allocated. If that allocation fails,
    // the caller's DeleteLines still frees the line.
    pLines->AddTail(pLine);
    const int32_t nEnd = std::min(nLast, nCount - 1);  // the terminating record is not copied
    pLine->m_nFirstRecord = nFirst;
    pLine->m_nLastRecord = nLast;
    pLine->m_nCount = nEnd - nFirst + 1;
    pLine->m_pChars = new (std::nothrow) uint32_t[static_cast<size_t>(pLine->m_nCount) + 1];
    if (pLine->m_pChars == nullptr)
      return false;
    bool bAny = false;
    for (int32_t i = nFirst; i <= nEnd; ++i) {
      const CCharRecord& record = pRecords[i];
      pLine->m_pChars[i - nFirst] = record.m_uChar;
      if (!IsVisible(record))
        continue;
      // The bounds start at the first visible record and then grow to cover each later visible
      // one. A line with no visible record keeps the bounds it was constructed with.
      if (!bAny) {
        pLine->m_nLeft = record.m_nLeft;
        pLine->m_nTop = record.m_nTop;
        pLine->m_nRight = record.m_nRight;
        pLine->m_nBottom = record.m_nBottom;
        bAny = true;
      }
      pLine->m_nLeft = std::min(pLine->m_nLeft, record.m_nLeft);
      pLine->m_nTop = std::min(pLine->m_nTop, record.m_nTop);
      pLine->m_nRight = std::max(pLine->m_nRight, record.m_nRight);
      pLine->m_nBottom = std::max(pLine->m_nBottom, record.m_nBottom);
    }
    pLine->m_pChars[pLine->m_nCount] = 0;
    if (bAny) {
      // Pen positions are in 1/64 pixel. Subtracting the first record's pen makes the line's
      // bounds relative to the line's own origin.
      const int32_t nPenX = pRecords[nFirst].m_nPenX / 64;
      const int32_t nPenY = pRecords[nFirst].m_nPenY / 64;
      pLine->m_nLeft -= nPenX;
      pLine->m_nRight -= nPenX;
      pLine->m_nTop -= nPenY;
      pLine->m_nBottom -= nPenY;
    }
    // The shadow offset extends the right and bottom edges. Draw subtracts nShadowY from the last
    // line's bottom again when it computes the height.
    pLine->m_nRight += nShadowX;
    pLine->m_nBottom += nShadowY;
    ++*pnLines;
    // The next line starts at the next visible record or the next break (so breaks in a row give empty lines).
    nFirst = nLast + 1;
    // Stopping at a flagged record means that, for example, "A\n\nB" gives a middle line holding
    // only the second break.
    while (nFirst < nCount && !IsVisible(pRecords[nFirst]) && !pRecords[nFirst].m_bBreakAfter)
      ++nFirst;
  }
  return true;
}

void DeleteLines(CKivBaseList* pLines) {
  // Elements are taken from the head until the list is empty.
  while (pLines->m_pFirst != nullptr) {
    CKivBaseListElem* pLine = pLines->m_pFirst;
    pLines->Remove(pLine);
    delete pLine;
  }
}

}  // namespace

bool Kiv_TextDecodeUtf8(const char* pszText, uint32_t** ppChars, int32_t* pnCount) {
  *ppChars = nullptr;
  *pnCount = 0;
  if (pszText == nullptr)
    return false;
  // An empty string yields a count of 0, an array holding only the terminator, and true.
  const size_t nBytes = std::strlen(pszText);
  // UTF-8 never produces more characters than bytes, so nBytes + 1 slots hold every character plus
  // the terminating 0.
  auto* pChars = new (std::nothrow) uint32_t[nBytes + 1];
  if (pChars == nullptr)
    return false;
  // The string's own decoder: one rule for what is a character.
  std::string_view sRest(pszText, nBytes);
  int32_t n = 0;
  while (!sRest.empty()) {
    uint32_t uValue = 0;
    const int nLen = Kiv_DecodeUtf8Char(sRest, &uValue);
    // A length of 0 or less marks a bad sequence. The whole array is freed and *ppChars stays
    // null.
    if (nLen <= 0) {
      delete[] pChars;
      return false;
    }
    pChars[n++] = uValue;
    sRest.remove_prefix(static_cast<size_t>(nLen));
  }
  pChars[n] = 0;
  *ppChars = pChars;
  *pnCount = n;
  return true;
}

bool CKivText::Draw(plat::KitImage* pKitImage, CKivImageBase* pImage, CKivTex* pTex, int32_t* pnLeft, int32_t* pnTop,
                    int32_t* pnRight, int32_t* pnBottom, const char* pszFontName, int32_t nSizeX, int32_t nSizeY,
                    uint32_t uColor, int32_t nAlpha, int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor,
                    int32_t nShadowAlpha, int32_t nLineHeight, uint32_t uFlags, int32_t nSpacing, const char* pszText) {
  // 1. The text must be legal UTF-8 (and of a sane length).
  if (pszText != nullptr && std::strlen(pszText) > static_cast<size_t>(kKivTextMaxBytes)) {
    CKivLog::PrintfChecked(m_pLog, "CKivText::Draw : text of more than %i bytes refused\n", kKivTextMaxBytes);
    return false;
  }
  uint32_t* pDecoded = nullptr;
  int32_t nCount = 0;
  // Null text skips decoding. It is refused after ResetResults, so the results of an earlier draw
  // do not linger.
  if (pszText != nullptr && !Kiv_TextDecodeUtf8(pszText, &pDecoded, &nCount)) {
    CKivLog::PrintfChecked(m_pLog, "CKivText::Draw : Unable to draw string because of illegal UTF8! (sText=%s)\n",
                           Kiv_EscapeLogText(pszText).c_str());
    return false;
  }
  // Ownership passes to the unique_ptr, so every later return frees the decoded text.
  std::unique_ptr<uint32_t[]> chars(pDecoded);

  // 2. Results of the last draw.
  ResetResults();
  if (pszText == nullptr || (nSizeX == 0 && nSizeY == 0))
    return false;
  // 3. The box, and with 0x40 the bounds it will receive.
  int32_t nBoxLeft = 0, nBoxTop = 0, nBoxRight = 0, nBoxBottom = 0;
  if (pnLeft != nullptr)
    nBoxLeft = *pnLeft;
  if (pnTop != nullptr)
    nBoxTop = *pnTop;
  if (pnRight != nullptr)
    nBoxRight = *pnRight;
  if (pnBottom != nullptr)
    nBoxBottom = *pnBottom;
  const bool bReturnBounds = (uFlags & kKivTextReturnBounds) != 0;
  // The extremes stand for an empty box. Every return after this point but before the bounds are
  // written leaves them in place.
  if (bReturnBounds) {
    if (pnLeft != nullptr)
      *pnLeft = INT32_MAX;
    if (pnTop != nullptr)
      *pnTop = INT32_MAX;
    if (pnRight != nullptr)
      *pnRight = INT32_MIN;
    if (pnBottom != nullptr)
      *pnBottom = INT32_MIN;
  }
  // 4. The font.
  CKivTextFont* pFont = FindFont(pszFontName);
  // An unknown font name is recorded as a lookup miss, and the default font draws instead.
  if (pFont == nullptr) {
    Kiv_NoteLookupMiss(EKivLookupKind::Font, pszFontName);
    pFont = m_pDefaultFont;
  }
  if (pFont == nullptr || pFont->m_pFamily == nullptr)
    return false;
  CKivFontFamily* pFamily = pFont->m_pFamily;
  // 5. Scaled sizes.
  int32_t nScaledX = nSizeX;
  int32_t nScaledY = nSizeY;
  if (nSizeX > 0) {
    // The font's scale is per mille: a size of 640 with scale 1500 gives 960. The 64-bit product
    // keeps large sizes from overflowing. A size of 0 or less passes unscaled.
    nScaledX = static_cast<int32_t>(int64_t{nSizeX} * pFont->m_nScaleX / 1000);
    if (nScaledX < kKivTextMinCharSize)
      return false;
  }
  if (nSizeY > 0) {
    nScaledY = static_cast<int32_t>(int64_t{nSizeY} * pFont->m_nScaleY / 1000);
    if (nScaledY < kKivTextMinCharSize)
      return false;
  }
  // 6. Ordered box. Boxes and line heights far outside any screen are refused, so no sum below overflows.
  for (int32_t n : {nBoxLeft, nBoxTop, nBoxRight, nBoxBottom, nLineHeight, nShadowX, nShadowY})
    if (n < -kKivMaxLineCoord || n > kKivMaxLineCoord)
      return false;
  // The corners are swapped so nBoxWidth and the clip rectangle are never negative.
  if (nBoxLeft > nBoxRight)
    std::swap(nBoxLeft, nBoxRight);
  if (nBoxTop > nBoxBottom)
    std::swap(nBoxTop, nBoxBottom);
  const int32_t nBoxWidth = nBoxRight - nBoxLeft;
  // 7.
  if (nCount == 0)
    return false;
  // Either the font or the caller's flag turns on breaking between any two characters.
  const bool bWrapOnChars = pFont->m_bWrapOnChars || (uFlags & kKivTextWrapOnChars) != 0;

  // 8. Layout.
  std::unique_ptr<CCharRecord[]> records(new (std::nothrow) CCharRecord[static_cast<size_t>(nCount) + 1]);
  if (!records)
    return false;
  // The loop runs to i == nCount, which copies the decoder's terminating 0 into the extra record.
  for (int32_t i = 0; i <= nCount; ++i) {
    records[i].m_uChar = chars[i];
    records[i].m_nIndex = i;
  }
  const bool bTrueX = (uFlags & kKivTextNoTrueXPos) == 0;
  if (!pFamily->LayoutChars(records.get(), nCount + 1, nScaledX, nScaledY, bTrueX ? kKivLayoutBearingBoxes : 0,
                            nSpacing))
    return false;
  // 9. Line height and the font's spacing adjustments.
  if (nLineHeight == 0)
    nLineHeight = pFamily->GetLineHeight() / 64;
  if (nLineHeight == 0)
    return false;
  int64_t nSpacing64 = nSpacing;
  if (pFont->m_nCharSpaceAdj != 0)
    nSpacing64 += int64_t{pFont->m_nCharSpaceAdj} * (nScaledX > 0 ? nScaledX : nScaledY) / 64000;
  int64_t nLineHeight64 = nLineHeight;
  if (pFont->m_nLineSpaceAdj != 0)
    nLineHeight64 += int64_t{pFont->m_nLineSpaceAdj} * (nScaledY > 0 ? nScaledY : nScaledX) / 4096000;
  if (nSpacing64 < -kKivMaxPen26 || nSpacing64 > kKivMaxPen26 || nLineHeight64 < -kKivMaxLineCoord ||
      nLineHeight64 > kKivMaxLineCoord)
    return false;
  const auto nDrawSpacing = static_cast<int32_t>(nSpacing64);
  nLineHeight = static_cast<int32_t>(nLineHeight64);
  // 10.
  const int32_t nFontHeight = pFamily->GetFontHeight() / 64;
  // 11, 12. Breaks.
  BreakHard(records.get(), nCount);
  if ((uFlags & kKivTextNoWordWrap) == 0)
    BreakAutomatic(records.get(), nCount, nBoxWidth, bWrapOnChars);
  // 13. Lines.
  CKivBaseList lines;
  // The guard frees every line on each return from here on.
  struct CLinesGuard {
    CKivBaseList* m_pLines;
    ~CLinesGuard() { DeleteLines(m_pLines); }
  } guard{&lines};
  int32_t nLines = 0;
  // nCount + 1 passes the terminator, whose break flag ends the last line.
  if (!TakeLines(records.get(), nCount + 1, nShadowX, nShadowY, &lines, &nLines))
    return false;
  // The line count is stored even if a later step fails.
  m_nLastNumLines = nLines;
  // 14. Measure the first and last lines.
  if (nLines == 0)
    return false;
  auto* pFirstLine = static_cast<CLine*>(lines.m_pFirst);
  auto* pLastLine = static_cast<CLine*>(lines.m_pLast);
  const uint32_t uMeasureFlags =
      ((uFlags & kKivTextNoTrueYPos) == 0 ? kKivLayoutInkBoxes : 0) | (bTrueX ? kKivLayoutBearingBoxes : 0);
  // Only the first and last lines are measured. The first gives the ink top nT and the last gives
  // the ink bottom nB.
  CKivLineMeasure firstMeasure;
  if (!pFamily->MeasureLine(pFirstLine->m_pChars, pFirstLine->m_nCount, nScaledX, nScaledY, uMeasureFlags, nDrawSpacing,
                            &firstMeasure))
    return false;
  CKivLineMeasure lastMeasure = firstMeasure;
  if (pLastLine != pFirstLine && !pFamily->MeasureLine(pLastLine->m_pChars, pLastLine->m_nCount, nScaledX, nScaledY,
                                                       uMeasureFlags, nDrawSpacing, &lastMeasure))
    return false;
  const int32_t nT = firstMeasure.m_nTop;
  const int32_t nB = lastMeasure.m_nBottom;
  // 15, 16. Height and top.
  const int64_t nHeight64 =
      int64_t{nLines - 1} * nLineHeight + nFontHeight + nB - (int64_t{pLastLine->m_nBottom} - nShadowY);
  if (nHeight64 < -kKivMaxLineCoord || nHeight64 > kKivMaxLineCoord || nT < -kKivMaxLineCoord ||
      nT > kKivMaxLineCoord || pFirstLine->m_nTop < -kKivMaxLineCoord || pFirstLine->m_nTop > kKivMaxLineCoord)
    return false;
  const auto nHeight = static_cast<int32_t>(nHeight64);
  int32_t nY;
  if ((uFlags & kKivTextAlignTop) != 0)
    nY = nBoxTop + pFirstLine->m_nTop - nT;
  else if ((uFlags & kKivTextAlignBottom) != 0)
    nY = nBoxBottom - nHeight;
  else
    nY = nBoxTop + (nBoxBottom - nBoxTop - nHeight - nT + pFirstLine->m_nTop) / 2;
  // m_nLastTop is the ink top of the first line, whichever alignment placed nY.
  m_nLastTop = nY - pFirstLine->m_nTop + nT;
  m_nLastBottom = nY + nHeight;
  if (bReturnBounds) {
    if (pnTop != nullptr)
      *pnTop = m_nLastTop;
    if (pnBottom != nullptr)
      *pnBottom = m_nLastBottom;
  }

  // 17. A texture drawn into holds its draw counter up while text is written.
  const bool bHasTarget = pKitImage != nullptr || pImage != nullptr || pTex != nullptr;
  // Draws can nest. The counter only reaches 0 again, and the texture is only reloaded, when the
  // outermost draw ends.
  if (pTex != nullptr)
    pTex->SetDrawCounter(pTex->GetDrawCounter() + 1);
  uint32_t uGlyphFlags = bTrueX ? kKivGlyphBearingOrigin : 0;
  if ((uFlags & kKivTextUseHinting) != 0)
    uGlyphFlags |= kKivGlyphHinting;
  if ((uFlags & kKivTextAlignYMaxToPixel) != 0)
    uGlyphFlags |= kKivGlyphAlignBottom;
  if ((uFlags & kKivTextAlignYMinToPixel) != 0)
    uGlyphFlags |= kKivGlyphAlignTop;
  if ((uFlags & kKivTextNoAntiAlias) != 0)
    uGlyphFlags |= kKivGlyphHardEdges;
  const KivRect clip{nBoxLeft, nBoxTop, nBoxRight, nBoxBottom};
  const KivRect* pClip = (uFlags & kKivTextClipToRect) != 0 ? &clip : nullptr;
  CKivGlyphTargets targets{pKitImage, pImage, pTex};

  // 18. Each line.
  for (auto* pLine = pFirstLine; pLine != nullptr; pLine = pLine->GetNext()) {
    const int64_t nWidth64 = int64_t{pLine->m_nRight} - pLine->m_nLeft + nShadowX;
    if (nWidth64 < -kKivMaxLineCoord || nWidth64 > kKivMaxLineCoord || nY < -kKivMaxLineCoord || nY > kKivMaxLineCoord)
      break;  // the rest lies beyond any target
    const auto nWidth = static_cast<int32_t>(nWidth64);
    int32_t x;
    if ((uFlags & kKivTextAlignLeft) != 0)
      x = nBoxLeft;
    else if ((uFlags & kKivTextAlignRight) != 0)
      x = nBoxRight - nWidth;
    else
      x = nBoxLeft + (nBoxRight - nWidth - nBoxLeft) / 2;
    m_nLastLeft = std::min(m_nLastLeft, x);
    m_nLastRight = std::max(m_nLastRight, x + nWidth);
    // Without any target the loop still computes the bounds, so a draw can serve as a measurement.
    if (bHasTarget) {
      // The shadow is drawn first so the text covers it.
      if (nShadowX != 0 || nShadowY != 0)
        pFamily->DrawLine(targets, pLine->m_pChars, pLine->m_nCount, x + nShadowX, nY + nShadowY, nScaledX, nScaledY,
                          uShadowColor, nShadowAlpha, uGlyphFlags, nDrawSpacing, pClip);
      pFamily->DrawLine(targets, pLine->m_pChars, pLine->m_nCount, x, nY, nScaledX, nScaledY, uColor, nAlpha,
                        uGlyphFlags, nDrawSpacing, pClip);
    }
    nY += nLineHeight;
  }
  if (bReturnBounds) {
    if (pnLeft != nullptr)
      *pnLeft = m_nLastLeft;
    if (pnRight != nullptr)
      *pnRight = m_nLastRight;
  }
  // 19.
  if (pTex != nullptr) {
    // The decrement mirrors the increment at the start; only a count of 0 reloads the texture from
    // its source.
    pTex->SetDrawCounter(pTex->GetDrawCounter() - 1);
    if (pTex->GetDrawCounter() == 0)
      pTex->LoadFromSource();
  }
  return true;
}
