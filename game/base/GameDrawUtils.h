// Text and image drawing helpers of the game: texts into images with a text-layout record (measured,
// shrunk to fit, shadowed) and whole-image blits.
#pragma once

#include <cstdint>

#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivTex.h"

class CImage;
class CImageSet;

// The text-layout record the dialog and sign texts are drawn with.
using TextLayout = KivTextLayout;

// The text-layout record: font, sizes, colours, flags and spacing, the rectangle the text goes in, and the
// outline (width 0: none).
struct GameTextLayout {
  KivTextLayout m_Text{};
  KivRect m_rc{};
  double m_dOutlineWidth = 0.0;
  uint32_t m_uOutlineColor = 0;
  uint8_t m_uOutlineOpacity = 255;
};

// The size at or below which shrinking stops.
inline constexpr int32_t kMinShrinkTextSize = 600;
inline constexpr int32_t kShrinkTextStep = 50;

// Draws into the texture (null: measures only) and answers the drawn text's bounds.
bool DrawTextWithLayout(const GameTextLayout& layout, CKivTex* pTex, const char* pszText, KivRect* pBounds);
// Loads the image's texture when needed and draws the text into it.
bool DrawTextInImage(const char* pszText, CImage* pImage, const GameTextLayout& layout);
// Measures the text and answers whether its bounds lie inside the limit (edges included).
bool TextFitsInRect(const GameTextLayout& layout, const char* pszText, const KivRect& rcLimit);
// While the text does not fit its rectangle and the size is above 600, lowers the size by the step and the
// outline width in proportion, without drawing; true when it fits in the end.
bool ShrinkTextToFit(GameTextLayout* pLayout, const char* pszText, int32_t nStep);
// ShrinkTextToFit, then draws.
bool DrawTextShrinkToFit(GameTextLayout* pLayout, CImage* pImage, const char* pszText, int32_t nStep);
// The same with a step of 50 into the rectangle inset by the margin (rounded to whole pixels); nothing is
// drawn when the inset rectangle is empty.
bool DrawTextInRectShrinkToFit(GameTextLayout* pLayout, CImage* pImage, const char* pszText, const KivRect& rc,
                               float fMargin);
// Opaque black under white text first, then the text in the layout's own colours (null rectangle: the whole
// image).
bool DrawTextWithShadow(const GameTextLayout& layout, CImage* pImage, const char* pszText, const KivRect* pRect);

bool DrawImageAt(CImage* pDst, CImage* pSrc, int32_t x, int32_t y);
bool DrawImageAtHotSpot(CImage* pDst, CImage* pSrc, int32_t x, int32_t y);
bool DrawImageAtHotSpotOpaque(CImage* pDst, CImage* pSrc, int32_t x, int32_t y);
bool CopyImage(CImage* pDst, CImage* pSrc);
// A destination without alpha becomes one with alpha first.
bool CopyImageConverted(CImage* pDst, CImage* pSrc);
// A new image holding a copy of a frame of the set; null outside the set's frames.
CImage* CopyImageSetFrame(int32_t nIndex, CImageSet* pSet, CImage* pNewImage);
