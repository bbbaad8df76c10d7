// Text utilities that draw: into a texture through the font list, into an image through the renderer.
#include "Src/graphics/KivTextToImageUtil.h"

#include <cstdio>

#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivText.h"
#include "Src/graphics/KivTextToImage.h"

bool DrawTextToTexture(const KivRect& rect, CKivTex* pTex, const KivTextLayout* pLayout, const char* pszText) {
  if (pTex == nullptr || pLayout == nullptr || pszText == nullptr || pszText[0] == '\0' || g_pTextFonts == nullptr)
    return false;
  int32_t nLeft = rect.nLeft, nTop = rect.nTop, nRight = rect.nRight, nBottom = rect.nBottom;
  char szFont[kKivTextLayoutFontNameSize];
  std::snprintf(szFont, sizeof(szFont), "%.*s", kKivTextLayoutFontNameSize - 1, pLayout->m_szFontName);
  // The answer is the drawing's own: a text that could not be drawn is not reported as drawn.
  return g_pTextFonts->Draw(nullptr, nullptr, pTex, &nLeft, &nTop, &nRight, &nBottom, szFont, pLayout->m_nSizeX,
                            pLayout->m_nSizeY, static_cast<uint32_t>(pLayout->m_nColor),
                            static_cast<int32_t>(pLayout->m_uAlpha & 0xFF), pLayout->m_nShadowOffsetX,
                            pLayout->m_nShadowOffsetY, static_cast<uint32_t>(pLayout->m_nShadowColor),
                            static_cast<int32_t>(pLayout->m_uShadowAlpha & 0xFF), pLayout->m_nLineHeight,
                            static_cast<uint32_t>(pLayout->m_nFlags), pLayout->m_nSpacing, pszText);
}

bool RenderTextToImage(const KivRect& rect, const KivTextOutlineOptions* pOutline, CKivImageBase* pImage,
                       const char* pszText, const KivTextLayout* pLayout) {
  if (pImage == nullptr || pLayout == nullptr || pszText == nullptr || pszText[0] == '\0' || pImage->GetWidth() <= 0 ||
      pImage->GetHeight() <= 0)
    return false;
  CKivTextUtilsTextInfo info;
  info.CopyFromLayout(*pLayout);

  CKivTextRenderOptions o;
  const bool bOutline = (pOutline != nullptr && pOutline->m_uEnable != 0) || info.m_uOutline != 0;
  o.m_nMode = bOutline ? kKivTextRenderCombine : kKivTextRenderNormal;
  o.m_sFontName = info.m_sFontName;
  o.m_nSizeX = info.m_nSizeX;
  o.m_nSizeY = info.m_nSizeY;
  o.m_uTextColor = static_cast<uint32_t>(info.m_nColor);
  o.m_uTextOpacity = info.m_uAlpha;
  o.m_uTextAlphaFactor = info.m_uAlpha2;
  o.m_nShadowX = info.m_nShadowOffsetX;
  o.m_nShadowY = info.m_nShadowOffsetY;
  o.m_uShadowColor = static_cast<uint32_t>(info.m_nShadowColor);
  o.m_uShadowOpacity = info.m_uShadowAlpha;
  o.m_uShadowAlphaFactor = info.m_uShadowAlpha2;
  o.m_nFlags = info.m_nFlags;
  o.m_nLineSpacing = info.m_nLineHeight;
  o.m_nSpacingAdj = info.m_nSpacing;
  o.m_nX1 = rect.nLeft;
  o.m_nY1 = rect.nTop;
  o.m_nX2 = rect.nRight;
  o.m_nY2 = rect.nBottom;
  o.m_bUseRect = true;
  if (pOutline != nullptr) {
    // The options' values in the renderer's order: width, colour, the two alphas, the double, the factor,
    // the second colour, then the switches.
    o.m_bOutlinePresent = true;
    o.m_bOutline = pOutline->m_uEnable != 0;
    o.m_dOutlineWidth = pOutline->m_dWidth;
    o.m_uOutlineColor = static_cast<uint32_t>(pOutline->m_nColor);
    o.m_uOutlineOpacity = pOutline->m_aAlphas[0];
    o.m_uOutlineAlphaFactor = pOutline->m_aAlphas[1];
    o.m_dOutlineExtra = pOutline->m_dFactor;
    o.m_nOutlineFactor = pOutline->m_nFactor;
    o.m_uOutlineExtraColor = static_cast<uint32_t>(pOutline->m_nColor2);
    o.m_bOutlineExtraSwitch = pOutline->m_uLastSwitch != 0;
    o.m_bOutlineAroundShadow = pOutline->m_uSwitch1 != 0;
    o.m_bOutline5x5 = pOutline->m_uSwitch2 != 0;
  } else {
    o.m_bOutlinePresent = false;
    o.m_bOutline = info.m_uOutline != 0;
  }
  // The answer is the renderer's: a text that was not composed is not reported as drawn.
  return Kiv_RenderTextToImage(pImage, pszText, g_pTextFonts, g_pRezWrapRezMgr, g_pTextInfo, &o, false);
}
