// The game's one entry point for drawing a text with its own font list.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

// Lays the UTF-8 text out in the rectangle and draws it into the target (null: measures only) with the game's
// font list; the caller's rectangle is left as it is. Character width 0 follows the size. The drawn text's
// bounds are in the font list's last results. False without a font list or when the text cannot be drawn.
bool DrawGameText(const KivRect& rc, CKivTex* pTarget, const char* pszFontName, int32_t nCharWidth, int32_t nSize,
                  uint32_t uColor, int32_t nAlpha, int32_t nShadowX, int32_t nShadowY, uint32_t uShadowColor,
                  int32_t nShadowAlpha, int32_t nLineSpacing, uint32_t uFlags, int32_t nSpacing, const char* pszText);
