// The game's text drawing entry point.
#include "game/screens/GameText.h"

#include "Src/graphics/KivText.h"

bool DrawGameText(const KivRect& rc, CKivTex* pTarget, const char* pszFontName, int32_t nCharWidth, int32_t nSize,
                  uint32_t uColor, int32_t nAlpha, int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor,
                  int32_t nShadowAlpha, int32_t nLineSpacing, uint32_t uFlags, int32_t nSpacing, const char* pszText) {
  if (g_pTextFonts == nullptr || pszText == nullptr)
    return false;
  // The font list writes the drawn bounds back into the rectangle it is given: a copy keeps the caller's.
  KivRect rcCopy = rc;
  return g_pTextFonts->Draw(nullptr, nullptr, pTarget, &rcCopy.nLeft, &rcCopy.nTop, &rcCopy.nRight, &rcCopy.nBottom,
                            pszFontName, nCharWidth, nSize, uColor, nAlpha, nShadowX, nShadowY, uShadowColor,
                            nShadowAlpha, nLineSpacing, uFlags, nSpacing, pszText);
}
