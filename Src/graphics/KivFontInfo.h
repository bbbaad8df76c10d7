// Metrics records of pre-rendered fonts: a face at one size, and one character's glyph with its kerning pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/core/KivObject.h"

// The metrics of a face at one size. Names follow the attributes of the font data files.
class CKivFontFaceInfo : public CKivObject {
public:
  // One fixed size a face offers.
  class CKivFaceAvailableSizes : public CKivObject {
  public:
    const CKivString* GetClassName() const override;

    int32_t m_nXPPem = 0;
    int32_t m_nYPPem = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nSize = 0;
  };

  const CKivString* GetClassName() const override;

  // 1/64 pixel.
  int32_t m_nSizeMetricsAscender = 0;
  int32_t m_nSizeMetricsDescender = 0;
  int32_t m_nSizeMetricsHeight = 0;
  int32_t m_nSizeMetricsMaxAdvance = 0;
  // 16.16 fixed point.
  int32_t m_nFaceSizeMetricsXScale = 0;
  int32_t m_nFaceSizeMetricsYScale = 0;
  // Pixels per em.
  int32_t m_nFaceSizeMetricsYPPem = 0;
  int32_t m_nFaceSizeMetricsXPPem = 0;
  // Font units from here on.
  int32_t m_nBBoxXMin = 0;
  int32_t m_nBBoxYMin = 0;
  int32_t m_nBBoxXMax = 0;
  int32_t m_nBBoxYMax = 0;
  int32_t m_nFaceFlags = 0;
  int32_t m_nNumFixedSizes = 0;
  int32_t m_nAscender = 0;
  int32_t m_nDescender = 0;
  int32_t m_nAutoHint = 0;
  int32_t m_nFaceIndex = 0;
  int32_t m_nMaxAdvanceHeight = 0;
  int32_t m_nMaxAdvanceWidth = 0;
  int32_t m_nUnderlinePosition = 0;
  int32_t m_nUnderlineThickness = 0;
  int32_t m_nUnitsPerEM = 0;
  int32_t m_nFaceHeight = 0;

  int32_t m_nAvailableSizes = 0;
  std::vector<CKivFaceAvailableSizes> m_AvailableSizes;
};

// One character of a pre-rendered size: where its coverage bitmap lies and how it advances.
class CKivFontCharGlyphInfo : public CKivObject {
public:
  // The adjustment applied when m_nLeftChar precedes this character (1/64 pixel).
  class CKerningInfo : public CKivObject {
  public:
    const CKivString* GetClassName() const override;

    int32_t m_nLeftChar = 0;
    int32_t m_nAdjX = 0;
    int32_t m_nAdjY = 0;
  };

  const CKivString* GetClassName() const override;

  // The pair whose left character is uLeftChar, searched by that character (never indexed by a code, so a
  // large code can never reach past the array); null when none.
  const CKerningInfo* FindKerning(uint32_t uLeftChar) const;

  uint32_t m_uChar = 0;
  // The bitmap: pixels from the pen to its left column and top row (top upwards), rows, width and bytes
  // per row of 8-bit coverage.
  int32_t m_nBGLeft = 0;
  int32_t m_nBGTop = 0;
  int32_t m_nRows = 0;
  int32_t m_nWidth = 0;
  int32_t m_nPitch = 0;
  // Inside the owning font data's image block; null for an empty bitmap.
  const uint8_t* m_pBitmap = nullptr;
  // 1/64 pixel.
  int32_t m_nMetricsHoriBearingX = 0;
  int32_t m_nMetricsHoriBearingY = 0;
  int32_t m_nMetricsWidth = 0;
  int32_t m_nMetricsHeight = 0;
  int32_t m_nAdvanceX = 0;
  int32_t m_nAdvanceY = 0;
  int32_t m_nFormat = 0;
  int32_t m_nLinearHoriAdvance = 0;
  int32_t m_nLinearVertAdvance = 0;
  int32_t m_nLSBDelta = 0;
  int32_t m_nRSBDelta = 0;
  int32_t m_nTransformDeltaX = 0;
  int32_t m_nTransformDeltaY = 0;

  int32_t m_nNumKerningValues = 0;
  std::vector<CKerningInfo> m_Kerning;

  // The metrics of the size this character belongs to; set when a family takes the size.
  const CKivFontFaceInfo* m_pFaceInfo = nullptr;
};
