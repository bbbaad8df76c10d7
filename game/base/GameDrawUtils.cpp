// Text and image drawing helpers.
#include "game/base/GameDrawUtils.h"

#include <cmath>

#include "Src/graphics/KivPixelFormat.h"
#include "Src/graphics/KivText.h"
#include "Src/graphics/KivTextToImage.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"

namespace {

// The layout rectangle is always used. Outline mode is switched on only for a positive width,
// which also sets the mode to combine.
CKivTextRenderOptions OptionsOf(const GameTextLayout& layout) {
  const KivTextLayout& t = layout.m_Text;
  CKivTextRenderOptions o;
  o.m_sFontName = CKivString(t.m_szFontName);
  o.m_nSizeX = t.m_nSizeX;
  o.m_nSizeY = t.m_nSizeY;
  o.m_uTextColor = static_cast<uint32_t>(t.m_nColor);
  o.m_uTextOpacity = static_cast<uint8_t>(t.m_uAlpha);
  o.m_nShadowX = t.m_nShadowOffsetX;
  o.m_nShadowY = t.m_nShadowOffsetY;
  o.m_uShadowColor = static_cast<uint32_t>(t.m_nShadowColor);
  o.m_uShadowOpacity = static_cast<uint8_t>(t.m_uShadowAlpha);
  o.m_nFlags = t.m_nFlags;
  o.m_nLineSpacing = t.m_nLineHeight;
  o.m_nSpacingAdj = t.m_nSpacing;
  o.m_nX1 = layout.m_rc.nLeft;
  o.m_nY1 = layout.m_rc.nTop;
  o.m_nX2 = layout.m_rc.nRight;
  o.m_nY2 = layout.m_rc.nBottom;
  o.m_bUseRect = true;
  if (layout.m_dOutlineWidth > 0.0) {
    o.m_nMode = kKivTextRenderCombine;
    o.m_bOutline = true;
    o.m_dOutlineWidth = layout.m_dOutlineWidth;
    o.m_uOutlineColor = layout.m_uOutlineColor;
    o.m_uOutlineOpacity = layout.m_uOutlineOpacity;
  }
  return o;
}

// Measuring runs on a copy of the layout rectangle with the bounds flag added. pBounds is written
// only on success, and the call fails when no font set is loaded.
bool MeasureText(const GameTextLayout& layout, const char* pszText, KivRect* pBounds) {
  if (g_pTextFonts == nullptr || pszText == nullptr || pBounds == nullptr)
    return false;
  const KivTextLayout& t = layout.m_Text;
  KivRect rc = layout.m_rc;
  if (!g_pTextFonts->Measure(&rc.nLeft, &rc.nTop, &rc.nRight, &rc.nBottom, t.m_szFontName, t.m_nSizeX, t.m_nSizeY,
                             t.m_nShadowOffsetX, t.m_nShadowOffsetY, t.m_nLineHeight,
                             static_cast<uint32_t>(t.m_nFlags) | kKivTextReturnBounds, t.m_nSpacing, pszText))
    return false;
  *pBounds = rc;
  return true;
}

// The image's texture is loaded on demand. The result is still null when loading leaves it without
// one.
CKivTex* TextureOf(CImage* pImage) {
  if (pImage == nullptr)
    return nullptr;
  if (pImage->GetTexture() == nullptr)
    pImage->Load();
  return pImage->GetTexture();
}

}  // namespace

// Bounds are measured before drawing, and a failed measure stops the draw. With no texture, the
// call succeeds only when bounds were asked for and measured.
bool DrawTextWithLayout(const GameTextLayout& layout, CKivTex* pTex, const char* pszText, KivRect* pBounds) {
  if (pszText == nullptr)
    return false;
  if (pBounds != nullptr && !MeasureText(layout, pszText, pBounds))
    return false;
  if (pTex == nullptr)
    return pBounds != nullptr;
  const CKivTextRenderOptions options = OptionsOf(layout);
  return Kiv_RenderTextToTexture(pTex, &options, pszText);
}

bool DrawTextInImage(const char* pszText, CImage* pImage, const GameTextLayout& layout) {
  CKivTex* pTex = TextureOf(pImage);
  return pTex != nullptr && DrawTextWithLayout(layout, pTex, pszText, nullptr);
}

// Edges count as inside. A text that cannot be measured counts as not fitting.
bool TextFitsInRect(const GameTextLayout& layout, const char* pszText, const KivRect& rcLimit) {
  KivRect rc;
  if (!MeasureText(layout, pszText, &rc))
    return false;
  return rc.nLeft >= rcLimit.nLeft && rc.nTop >= rcLimit.nTop && rc.nRight <= rcLimit.nRight &&
         rc.nBottom <= rcLimit.nBottom;
}

// Example: size 800, step 50, outline 4.0 gives size 750 and outline 4.0*750/800 = 3.75. The size
// can pass below 600 by one step, so 620 becomes 570. A positive X size is kept at least 1.
bool ShrinkTextToFit(GameTextLayout* pLayout, const char* pszText, int32_t nStep) {
  if (pLayout == nullptr || pszText == nullptr)
    return false;
  KivTextLayout& t = pLayout->m_Text;
  // A step that does not lower the size would never end.
  while (nStep > 0 && t.m_nSizeY > kMinShrinkTextSize && !TextFitsInRect(*pLayout, pszText, pLayout->m_rc)) {
    const int32_t nOld = t.m_nSizeY;
    t.m_nSizeY -= nStep;
    if (t.m_nSizeX > 0)
      t.m_nSizeX = t.m_nSizeX > nStep ? t.m_nSizeX - nStep : 1;
    pLayout->m_dOutlineWidth = pLayout->m_dOutlineWidth * t.m_nSizeY / nOld;
  }
  return TextFitsInRect(*pLayout, pszText, pLayout->m_rc);
}

bool DrawTextShrinkToFit(GameTextLayout* pLayout, CImage* pImage, const char* pszText, int32_t nStep) {
  if (pLayout == nullptr || pszText == nullptr)
    return false;
  // The shrink result is ignored, so the text is drawn even when it still does not fit.
  ShrinkTextToFit(pLayout, pszText, nStep);
  return DrawTextInImage(pszText, pImage, *pLayout);
}

bool DrawTextInRectShrinkToFit(GameTextLayout* pLayout, CImage* pImage, const char* pszText, const KivRect& rc,
                               float fMargin) {
  if (pLayout == nullptr)
    return false;
  // std::lround rounds halves away from zero. Example: rectangle 0,0,100,40 with margin 2.5 insets
  // by 3 to 3,3,97,37. The inset rectangle stays in the caller's layout.
  const int32_t nMargin = static_cast<int32_t>(std::lround(fMargin));
  const KivRect rcInset{rc.nLeft + nMargin, rc.nTop + nMargin, rc.nRight - nMargin, rc.nBottom - nMargin};
  if (rcInset.nLeft >= rcInset.nRight || rcInset.nTop >= rcInset.nBottom)
    return false;
  pLayout->m_rc = rcInset;
  return DrawTextShrinkToFit(pLayout, pImage, pszText, kShrinkTextStep);
}

bool DrawTextWithShadow(const GameTextLayout& layout, CImage* pImage, const char* pszText, const KivRect* pRect) {
  CKivTex* pTex = TextureOf(pImage);
  if (pTex == nullptr || pszText == nullptr)
    return false;
  // Work on a copy, so the caller's layout is never changed. The default rectangle uses inclusive
  // edges, hence width-1 and height-1.
  GameTextLayout pass = layout;
  pass.m_rc = pRect != nullptr ? *pRect : KivRect{0, 0, pImage->m_nWidth - 1, pImage->m_nHeight - 1};
  // First pass: white text on opaque black, which becomes the shadow's mask.
  if (!pTex->FillRegion(0xFF000000u, 0xFFFFFFFFu, &pass.m_rc))
    return false;
  // Full white at full alpha makes the mask independent of the layout's own text colour.
  pass.m_Text.m_nColor = 0xFFFFFF;
  pass.m_Text.m_uAlpha = 255;
  if (!DrawTextWithLayout(pass, pTex, pszText, nullptr))
    return false;
  // The drawn text becomes a mask over the region, which is filled again before the second pass.
  pTex->CreateMaskFromColors(&pass.m_rc);
  pTex->FillRegion(0x00000000u, 0x00FFFFFFu, &pass.m_rc);
  // Second pass: the text in its own colours over the shadow.
  pass.m_Text = layout.m_Text;
  return DrawTextWithLayout(pass, pTex, pszText, nullptr);
}

bool DrawImageAt(CImage* pDst, CImage* pSrc, int32_t x, int32_t y) {
  CKivTex* pDstTex = TextureOf(pDst);
  CKivTex* pSrcTex = TextureOf(pSrc);
  // Both textures are loaded on demand; the source is blitted with its top-left corner at x, y.
  return pDstTex != nullptr && pSrcTex != nullptr && pDstTex->BlitRect(pSrcTex, nullptr, x, y, 0xFFFFFF);
}

bool DrawImageAtHotSpot(CImage* pDst, CImage* pSrc, int32_t x, int32_t y) {
  if (pSrc == nullptr || TextureOf(pSrc) == nullptr)
    return false;
  // The hot spot is subtracted: a centre of 16,16 drawn at 100,50 puts the top-left at 84,34.
  return DrawImageAt(pDst, pSrc, x - pSrc->m_nCentreX, y - pSrc->m_nCentreY);
}

bool DrawImageAtHotSpotOpaque(CImage* pDst, CImage* pSrc, int32_t x, int32_t y) {
  CKivTex* pDstTex = TextureOf(pDst);
  CKivTex* pSrcTex = TextureOf(pSrc);
  if (pDstTex == nullptr || pSrcTex == nullptr)
    return false;
  const int32_t nX = x - pSrc->m_nCentreX, nY = y - pSrc->m_nCentreY;
  // The source is copied first and then blitted at the same spot; the call fails if either step
  // fails.
  return pDstTex->CopyRect(pSrcTex, nullptr, nX, nY, 0xFFFFFFFFu, 0, false) &&
         pDstTex->BlitRect(pSrcTex, nullptr, nX, nY, 0xFFFFFF);
}

// Unlike the other helpers, no texture is loaded here.
bool CopyImage(CImage* pDst, CImage* pSrc) {
  return pDst != nullptr && pSrc != nullptr && CImage::CopyPixels(pSrc, pDst);
}

bool CopyImageConverted(CImage* pDst, CImage* pSrc) {
  CKivTex* pDstTex = TextureOf(pDst);
  if (pDstTex == nullptr || pSrc == nullptr)
    return false;
  // An XRGB destination has alpha switched on before the copy, and a failed switch aborts the
  // copy.
  if (pDstTex->GetFormat() == kKivPixelFormatXRGB8888 && !pDstTex->SetAlpha(true))
    return false;
  return CImage::CopyPixels(pSrc, pDst);
}

CImage* CopyImageSetFrame(int32_t nIndex, CImageSet* pSet, CImage* pNewImage) {
  if (pSet == nullptr || pNewImage == nullptr)
    return nullptr;
  CImage* pFrame = pSet->GetImage(nIndex);
  if (pFrame == nullptr || TextureOf(pFrame) == nullptr)
    return nullptr;
  // The caller's image is made blank at the frame's size, then filled from the frame. Copying the
  // hot spot afterwards makes it draw in the same place as the frame.
  if (!pNewImage->CreateBlank(pFrame->m_nWidth, pFrame->m_nHeight, true) || !CImage::CopyPixels(pFrame, pNewImage))
    return nullptr;
  pNewImage->m_nCentreX = pFrame->m_nCentreX;
  pNewImage->m_nCentreY = pFrame->m_nCentreY;
  return pNewImage;
}
