// The text-to-image renderer: a text with shadow and outline composed into a 32-bit image by one of five modes.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/core/KivString.h"

class CKivImageBase;
class CKivInfo;
class CKivRez;
class CKivTex;
class CKivText;

// Composition modes; below 1 the renderer draws nothing.
inline constexpr int32_t kKivTextRenderNormal = 1;
inline constexpr int32_t kKivTextRenderSet = 2;
inline constexpr int32_t kKivTextRenderCombine = 3;
inline constexpr int32_t kKivTextRenderCombineAvg = 4;
inline constexpr int32_t kKivTextRenderNoTrans = 5;

// Font names are handed to the text system as 8-bit text of at most this many characters.
inline constexpr int32_t kKivTextRenderMaxFontName = 255;

// Settings of one rendering, built with these defaults by the caller, filled and used once. Colours are
// 0x00RRGGBB; sizes are 1/64 pixel.
class CKivTextRenderOptions {
public:
  CKivTextRenderOptions() = default;
  ~CKivTextRenderOptions() = default;

  int32_t m_nMode = kKivTextRenderNormal;
  CKivString m_sFontName;
  int32_t m_nSizeX = 0;
  int32_t m_nSizeY = 0;
  uint32_t m_uTextColor = 0x00FFFFFF;
  uint8_t m_uTextOpacity = 255;
  uint8_t m_uTextAlphaFactor = 255;  // the text's share of the result alpha in the combine modes
  int32_t m_nShadowX = 0;            // both 0: no shadow
  int32_t m_nShadowY = 0;
  uint32_t m_uShadowColor = 0;
  uint8_t m_uShadowOpacity = 255;
  uint8_t m_uShadowAlphaFactor = 255;
  int32_t m_nFlags = 0;  // the text system's layout flags
  int32_t m_nLineSpacing = 0;
  int32_t m_nSpacingAdj = 0;
  int32_t m_nX1 = 0;
  int32_t m_nY1 = 0;
  int32_t m_nX2 = 0;
  int32_t m_nY2 = 0;
  bool m_bUseRect = false;  // false: the whole image is the rectangle
  bool m_bOutline = false;
  double m_dOutlineWidth = 5.5;  // pixels
  uint32_t m_uOutlineColor = 0x00FFFFFF;
  uint8_t m_uOutlineOpacity = 255;
  uint8_t m_uOutlineAlphaFactor = 255;
  double m_dOutlineExtra = 2.0;  // set by fillers, not read here
  int32_t m_nOutlineFactor = 4;
  uint32_t m_uOutlineExtraColor = 0;   // set by fillers, not read here
  bool m_bOutlinePresent = true;       // set by fillers, not read here
  bool m_bOutlineExtraSwitch = false;  // set by fillers, not read here
  bool m_bOutlineAroundShadow = false;
  bool m_bOutline5x5 = false;
};

// Four channels of one output pixel, packed by their low 8 bits.
class CKivPixel32ChannelBreakoutAsPixels : public CKivObject {
public:
  const CKivString* GetClassName() const override;
  uint32_t GetPixel32() const {
    return ((static_cast<uint32_t>(m_nAlpha) & 0xFF) << 24) | ((static_cast<uint32_t>(m_nRed) & 0xFF) << 16) |
           ((static_cast<uint32_t>(m_nGreen) & 0xFF) << 8) | (static_cast<uint32_t>(m_nBlue) & 0xFF);
  }

  int32_t m_nAlpha = 0;
  int32_t m_nRed = 0;
  int32_t m_nGreen = 0;
  int32_t m_nBlue = 0;
};

// Mixes one pixel (0xAARRGGBB) with the text, shadow and outline mask values by the options' mode; false for
// a mode without a composition. Every product is divided by 255 with truncation at each step.
bool Kiv_TextRenderComposePixel(const CKivTextRenderOptions& options, uint32_t* puPixel, uint8_t nTextMask,
                                uint8_t nShadowMask, uint8_t nOutlineMask);

// Renders the text (or with bLookUpByKey the localised text of that key: type "text", key param "id", value
// "val" of pInfo, which then needs pRez as well) into a 32-bit target whose row 0 is the top row. True when
// the text was composed; on failure the target is unchanged.
bool Kiv_RenderTextToImage(CKivImageBase* pTarget, const char* pszTextOrKey, CKivText* pText, CKivRez* pRez,
                           CKivInfo* pInfo, const CKivTextRenderOptions* pOptions, bool bLookUpByKey);

// Renders the raw text into a texture (locked while its pixels are used) with the engine's font list, archive
// source and localised-text info. False for a missing texture, else the renderer's answer.
bool Kiv_RenderTextToTexture(CKivTex* pTex, const CKivTextRenderOptions* pOptions, const char* pszText);
