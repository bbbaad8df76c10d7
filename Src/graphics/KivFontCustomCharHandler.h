// The hook a game installs into a font family around one draw, to take over single characters.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

namespace plat {
class KitImage;
}

class CKivFontFamily;
class CKivImageBase;

class CKivFontCustomCharHandler {
public:
  // What the family fills in before each line it draws.
  struct CLineInfo {
    plat::KitImage* m_pKitImage = nullptr;
    CKivImageBase* m_pImage = nullptr;
    CKivTex* m_pTex = nullptr;
    const uint32_t* m_pChars = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nSizeX = 0;
    int32_t m_nSizeY = 0;
    uint32_t m_uColor = 0;
    int32_t m_nAlpha = 0;
    uint32_t m_uGlyphFlags = 0;
    int32_t m_nSpacing = 0;
    const KivRect* m_pClip = nullptr;
    bool m_bHasKerning = false;
    int32_t m_nInkTop = 0;
    int32_t m_nInkHeight = 0;
    int32_t m_nInkBottom = 0;
    int32_t m_nCommonInkTop = 0;
    int32_t m_nCommonInkBottom = 0;
    uint32_t m_uPrevGlyph = 0;
    CKivFontFamily* m_pFamily = nullptr;
  };

  virtual ~CKivFontCustomCharHandler() = default;

  // Called for every character of a line being drawn (pen in 1/64 pixel). True takes the character:
  // nothing is drawn and the pen stays. The handler may also set the flags below.
  virtual bool OnDrawChar(uint32_t& uChar, int32_t& nIndex, int32_t& nPenX, int32_t& nPenY) { return false; }
  // Called for every character laid out or measured. True means the handler set the pen and the box.
  virtual bool OnLayoutChar(uint32_t& uChar, int32_t& nIndex, int32_t& nPenX, int32_t& nPenY, int32_t& nLeft,
                            int32_t& nTop, int32_t& nRight, int32_t& nBottom) {
    return false;
  }

  CLineInfo m_Line;
  // Set by OnDrawChar; the family reads and clears them. Colour and alpha hold to the end of the line.
  bool m_bColorSet = false;
  uint32_t m_uColor = 0;
  bool m_bAlphaSet = false;
  int32_t m_nAlpha = 0;
  bool m_bSkipDrawing = false;
  // Added to the measured line's top and bottom for each character OnLayoutChar takes while measuring.
  int32_t m_nMeasureTopAdd = 0;
  int32_t m_nMeasureBottomAdd = 0;
};
