// Scene images: name markers and frame numbers of archive items, textures made at once or on first use,
// reloads, and the drawing of an image for a sprite or tile.
#include "Src/runtime/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivIntRange.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Page.h"

namespace {

// The highest level index; kMarkers has one row per level, 0 through 3.
constexpr int32_t kMaxLoadLevel = 3;

bool NameContains(const char* pszName, const char* pszMarker) {
  return pszName != nullptr && std::strstr(pszName, pszMarker) != nullptr;
}

// The last of the level markers in the name wins: its position decides, not the order of the list.
int32_t LoadLevelFromName(const char* pszName) {
  // Each row holds the lowercase and uppercase form of one marker, and the row index is the level
  // it sets.
  static const char* const kMarkers[][2] = {{"-pl", "-PL"}, {"-pm", "-PM"}, {"-ph", "-PH"}, {"-pc", "-PC"}};
  int32_t nLevel = -1;
  const char* pLast = nullptr;
  for (int32_t nLevelOf = 0; nLevelOf <= kMaxLoadLevel; ++nLevelOf) {
    for (const char* pszMarker : kMarkers[nLevelOf]) {
      // Every occurrence is visited, with the search restarting at p + 1. For "a-pl-ph", "-pl" at
      // 1 and "-ph" at 4 give level 2, while "a-ph-pl" gives 0; a name without any marker gives
      // -1.
      for (const char* p = std::strstr(pszName, pszMarker); p != nullptr; p = std::strstr(p + 1, pszMarker)) {
        if (pLast == nullptr || p > pLast) {
          pLast = p;
          nLevel = nLevelOf;
        }
      }
    }
  }
  return nLevel;
}

// Premultiplied-free grey of a transparency: what a copy into a page texture keeps of the image.
uint32_t GreyOf(uint8_t byTransparency) {
  // Alpha is always full and only the grey varies. Transparency 0 gives 0xFFFFFFFF, 255 gives
  // 0xFF000000, and 64 gives g = 191, which is 0xFFBFBFBF.
  const uint32_t g = 255u - byTransparency;
  return 0xFF000000u | (g << 16) | (g << 8) | g;
}

// NaN gives 0 and values out of range clamp: 3e9f becomes INT32_MAX. The cast truncates toward
// zero, so -1.7f becomes -1.
int32_t FloatToInt32(float f) {
  if (std::isnan(f))
    return 0;
  const double d = std::clamp<double>(f, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(d);
}

bool Intersect(const KivRect& a, const KivRect& b, KivRect* pOut) {
  pOut->nLeft = std::max(a.nLeft, b.nLeft);
  pOut->nTop = std::max(a.nTop, b.nTop);
  pOut->nRight = std::min(a.nRight, b.nRight);
  pOut->nBottom = std::min(a.nBottom, b.nBottom);
  // Edges are inclusive, so rectangles that share only a border still intersect.
  return pOut->nLeft <= pOut->nRight && pOut->nTop <= pOut->nBottom;
}

}  // namespace

// Writes the name's markers into the item's attributes. The level is stored only when a level
// marker is present; otherwise the item's value is left as it was.
void Kiv_ApplyImageNameMarkers(CKivRezItem* pItem) {
  if (pItem == nullptr)
    return;
  const char* pszName = pItem->GetName().c_str();
  if (NameContains(pszName, "-sm") || NameContains(pszName, "-SM"))
    pItem->SetAttrFlags(pItem->GetAttrFlags() | kImageItemFlagSm);
  const int32_t nLevel = LoadLevelFromName(pszName);
  if (nLevel >= 0)
    pItem->SetAttrValue(nLevel);
}

bool Kiv_NameHasLoadLaterMarker(const char* pszName) {
  return NameContains(pszName, "-il") || NameContains(pszName, "-IL") || NameContains(pszName, "_il") ||
         NameContains(pszName, "_IL");
}

// This test accepts both separators but only lowercase letters, while the load-later test accepts
// both cases.
bool Kiv_NameHasNoTransparencyMarker(const char* pszName) {
  return NameContains(pszName, "-nt") || NameContains(pszName, "_nt");
}

// Takes the first run of digits anywhere in the name: "walk012" gives 12, and a name with no
// digits gives 0. The limit is checked after every digit, so a run that passes kImageMaxFrame
// stops at once with -1.
int32_t Kiv_FrameNumberFromName(const char* pszName) {
  if (pszName == nullptr)
    return 0;
  const char* p = pszName;
  while (*p != '\0' && (*p < '0' || *p > '9'))
    ++p;
  int32_t nFrame = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    nFrame = nFrame * 10 + (*p - '0');
    if (nFrame > kImageMaxFrame)
      return -1;
  }
  return nFrame;
}

CKivTexMgr* Kiv_GetSceneTexMgr(const CKivWap* pWap) {
  if (pWap == nullptr || pWap->m_pDisplayMgr == nullptr)
    return nullptr;
  return pWap->m_pDisplayMgr->GetTexMgr();
}

// ---------------------------------------------------------------------------------------------------------
// CImage

CImage::~CImage() {
  Term();
}

const CKivString* CImage::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CImage);
}

// The AddRef comes before the Release, so passing the item already held never drops its last
// reference.
void CImage::SetRezItem(CKivRezItem* pItem) {
  if (pItem != nullptr)
    pItem->AddRef();
  if (m_pItem != nullptr)
    m_pItem->Release();
  m_pItem = pItem;
}

void CImage::FreeTexture() {
  if (m_pTex == nullptr)
    return;
  // Without the scene's texture manager the texture is not ours to free any more (it went with the manager).
  if (CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(m_pWap))
    pTexMgr->RemoveTex(m_pTex);
  m_pTex = nullptr;
}

// Term keeps the centre and the draw offsets; Forget below clears the centre.
void CImage::Term() {
  FreeTexture();
  m_nWidth = 0;
  m_nHeight = 0;
  SetRezItem(nullptr);
}

// Unlike Term, the texture pointer is only cleared here and is not removed from the texture
// manager.
void CImage::Forget() {
  m_nWidth = 0;
  m_nHeight = 0;
  m_nCentreX = 0;
  m_nCentreY = 0;
  m_pTex = nullptr;
  // The item reference is ours; forgetting it must not leak it.
  SetRezItem(nullptr);
}

// The rez item is kept, so a later Load or Draw can rebuild the texture from it.
void CImage::Unload() {
  FreeTexture();
}

// Answers the bytes freed. Only textures with a rez item to reload from qualify, last used before
// nTime and with no fill pending. The size is read before the release, because afterwards the
// texture may no longer report it.
int64_t CImage::ReleasePixelsIdleSince(int64_t nTime) {
  if (m_pTex == nullptr || m_pItem == nullptr || m_pTex->GetLastUseTime() >= nTime || m_pTex->HasPendingFill())
    return 0;
  const int64_t nBytes = m_pTex->GetMemorySize();
  return m_pTex->ReleasePixels() ? nBytes : 0;
}

// Needs m_pTex set. The centre rounds down: a 5x3 texture gives centre 2,1.
void CImage::TakeSizes() {
  m_nWidth = m_pTex->GetXSizeInt();
  m_nHeight = m_pTex->GetYSizeInt();
  m_nCentreX = m_nWidth / 2;
  m_nCentreY = m_nHeight / 2;
}

bool CImage::CreateBlank(int32_t nWidth, int32_t nHeight, bool bAlpha) {
  CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(m_pWap);
  if (pTexMgr == nullptr)
    return false;
  m_pTex = pTexMgr->CreateEmptyTex(nWidth, nHeight, pTexMgr->GetDefaultTexFormat(bAlpha), 0);
  if (m_pTex == nullptr)
    return false;
  TakeSizes();
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  return true;
}

// When the scene has no texture manager, the loader's own manager is used instead.
bool CImage::CreateFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize) {
  if (pBytes == nullptr || pLoader == nullptr || nSize == 0)
    return false;
  CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(m_pWap);
  if (pTexMgr == nullptr)
    pTexMgr = pLoader->GetMgr();
  CKivTex* pTex = pTexMgr != nullptr ? pTexMgr->CreateTex() : nullptr;
  if (pTex == nullptr)
    return false;
  // The loader fills a texture that we made; the manager's list takes it over once it holds pixels.
  if (!pLoader->LoadFromMemory(&pTex, pBytes, nSize, static_cast<KivPixelFormat>(-1), 0) ||
      !pTexMgr->AddTexOwned(pTex)) {
    pTex->Release();
    return false;
  }
  m_pTex = pTex;
  TakeSizes();
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  return true;
}

bool CImage::CreateFromRezItem(CKivRezItem* pItem, int32_t nValue, bool bLoadLater) {
  if (pItem == nullptr)
    return false;
  Kiv_ApplyImageNameMarkers(pItem);
  SetRezItem(pItem);
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  // In deferred mode only the item is kept and the sizes stay zero. Load, called from Draw on
  // first use, makes the texture later.
  if (bLoadLater) {
    m_nWidth = m_nHeight = m_nCentreX = m_nCentreY = 0;
    return true;
  }
  CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(m_pWap);
  if (pTexMgr == nullptr)
    return false;
  m_pTex = pTexMgr->CreateTexFromRezItem(pItem, 0, 0, nullptr);
  if (m_pTex == nullptr)
    return false;
  TakeSizes();
  return true;
}

bool CImage::CreateFromFile(const char* pszFileName, int32_t nValue) {
  CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(m_pWap);
  if (pszFileName == nullptr || pTexMgr == nullptr)
    return false;
  m_pTex = pTexMgr->CreateTexFromFile(pszFileName, 0, 0);
  if (m_pTex == nullptr)
    return false;
  TakeSizes();
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  return true;
}

bool CImage::ReloadFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize) {
  if (pBytes == nullptr)
    return false;
  // Null bytes are refused before Term, so the old image survives that case. Any later failure
  // leaves the image empty.
  Term();
  return CreateFromMemory(pBytes, pLoader, nSize);
}

bool CImage::ReloadFromFile(const char* pszFileName, int32_t nValue) {
  if (pszFileName == nullptr)
    return false;
  Term();
  return CreateFromFile(pszFileName, nValue);
}

bool CImage::ReloadFromRezItem(CKivRezItem* pItem, int32_t nValue) {
  if (pItem == nullptr)
    return false;
  // The item may be the one we hold: keep it alive across Term.
  pItem->AddRef();
  Term();
  const bool bMade = CreateFromRezItem(pItem, nValue, false);
  pItem->Release();
  return bMade;
}

// Does nothing more when a texture exists. Otherwise it needs both a rez item and the scene's
// texture manager. The image-loaded hook runs only on loads that go through here, and only when
// the scene flag asks for it.
bool CImage::Load() {
  if (m_pTex != nullptr)
    return true;
  CKivTexMgr* pTexMgr = Kiv_GetSceneTexMgr(m_pWap);
  if (m_pItem == nullptr || pTexMgr == nullptr)
    return false;
  m_pTex = pTexMgr->CreateTexFromRezItem(m_pItem, 0, 0, nullptr);
  if (m_pTex == nullptr)
    return false;
  TakeSizes();
  if (m_pWap != nullptr && (m_pWap->m_uWapFlags & kWapFlagHookEveryImage) != 0)
    m_pWap->RunImageLoadedHook(m_pItem);
  return true;
}

bool CImage::CopyPixels(CImage* pSource, CImage* pDest) {
  if (pSource == nullptr || pDest == nullptr)
    return false;
  pSource->Load();
  pDest->Load();
  // Both images are loaded first, so images waiting to load can still be copied. Their sizes must
  // match exactly, and the whole texture is copied.
  if (pSource->m_pTex == nullptr || pDest->m_pTex == nullptr || pSource->m_nWidth != pDest->m_nWidth ||
      pSource->m_nHeight != pDest->m_nHeight)
    return false;
  return pDest->m_pTex->CopyRect(pSource->m_pTex, nullptr, 0, 0, 0xFFFFFFFFu, 0, false);
}

// Answers whether the visual draws this frame; nDrawn = -1 marks that nothing was drawn. While
// blinking, the countdown shrinks by the frame delta until the delta reaches it, and then
// visibility flips. For example, with period 100, countdown 50 and delta 30, it goes 50, 20, then
// flips and resets to 100, or to 50 when turning off with HalfOff.
bool Kiv_VisualIsShown(CVisual* pVisual) {
  if ((pVisual->m_uDrawFlags & kVisualDrawHidden) != 0) {
    pVisual->m_Drawn.nDrawn = -1;
    return false;
  }
  if ((pVisual->m_uDrawFlags & kVisualDrawBlink) != 0) {
    if (static_cast<int64_t>(g_WapFrameDelta) >= pVisual->m_nBlinkCountdown) {
      pVisual->m_nBlinkCountdown = pVisual->m_nBlinkPeriod;
      pVisual->m_uDrawFlags ^= kVisualDrawBlinkVisible;
      if ((pVisual->m_uDrawFlags & kVisualDrawBlinkVisible) == 0 &&
          (pVisual->m_uDrawFlags & kVisualDrawBlinkHalfOff) != 0)
        pVisual->m_nBlinkCountdown = pVisual->m_nBlinkPeriod / 2;
    } else {
      pVisual->m_nBlinkCountdown -= static_cast<int32_t>(g_WapFrameDelta);
    }
    if ((pVisual->m_uDrawFlags & kVisualDrawBlinkVisible) == 0) {
      pVisual->m_Drawn.nDrawn = -1;
      return false;
    }
  }
  return true;
}

// kWapUnset in nLeft marks that there is no clip rectangle; the rectangle is then clipped to the
// page, edges inclusive. Otherwise only the visual's clip rectangle bounds it, not the page.
KivRect Kiv_ClipVisualRect(const CVisual* pVisual, const CPage* pPage, const KivRect& rc) {
  KivRect rcClipped = rc;
  if (pVisual->m_rcClip.nLeft == kWapUnset) {
    rcClipped.nLeft = std::max(rcClipped.nLeft, 0);
    rcClipped.nTop = std::max(rcClipped.nTop, 0);
    rcClipped.nRight = std::min(rcClipped.nRight, pPage->m_nWidth - 1);
    rcClipped.nBottom = std::min(rcClipped.nBottom, pPage->m_nHeight - 1);
  } else {
    rcClipped.nLeft = std::max(rcClipped.nLeft, pVisual->m_rcClip.nLeft);
    rcClipped.nTop = std::max(rcClipped.nTop, pVisual->m_rcClip.nTop);
    rcClipped.nRight = std::min(rcClipped.nRight, pVisual->m_rcClip.nRight);
    rcClipped.nBottom = std::min(rcClipped.nBottom, pVisual->m_rcClip.nBottom);
  }
  return rcClipped;
}

// The visual's clip rectangle takes priority over the two flags. False means the clip misses the
// visible area, and the caller draws nothing. *pbClipped tells the caller to reset the clip
// afterwards.
bool Kiv_ApplyVisualFrameClip(const CVisual* pVisual, CKivDisplayRenderViewFrame* pFrame, bool* pbClipped) {
  *pbClipped = false;
  if (pVisual->m_rcClip.nLeft != kWapUnset) {
    KivRect rcFrameClip;
    if (!Intersect(pVisual->m_rcClip, pFrame->GetVisibleRectInWork(), &rcFrameClip))
      return false;
    pFrame->SetClipRect(&rcFrameClip);
    *pbClipped = true;
  } else if ((pVisual->m_uDrawFlags & kVisualDrawClipVisible) != 0) {
    pFrame->SetClipRect(&pFrame->GetVisibleRectInWork());
    *pbClipped = true;
  } else if ((pVisual->m_uDrawFlags & kVisualDrawClipOutput) != 0) {
    pFrame->ClipToFrameArea();
    *pbClipped = true;
  }
  return true;
}

uint32_t Kiv_VisualScreenColour(const CVisual* pVisual) {
  if ((pVisual->m_uDrawFlags & kVisualDrawTransparency) == 0)
    return 0xFFFFFFFFu;
  // Transparency goes into alpha as 255 minus its value, and the colour channels stay white.
  return ((255u - pVisual->m_byTransparency) << 24) | 0x00FFFFFFu;
}

void Kiv_StoreDrawnArea(CVisual* pVisual, const KivRect& rcClipped) {
  WapDrawnArea& drawn = pVisual->m_Drawn;
  drawn.nLeft = rcClipped.nLeft;
  drawn.nTop = rcClipped.nTop;
  drawn.rc = rcClipped;
  // The inclusive edges are worked in 64 bits before clamping. A rectangle clipped to nothing,
  // such as left 10 and right 5, stores a width of -4.
  drawn.nWidth = Kiv_ClampToInt32(int64_t{rcClipped.nRight} - rcClipped.nLeft + 1);
  drawn.nHeight = Kiv_ClampToInt32(int64_t{rcClipped.nBottom} - rcClipped.nTop + 1);
  drawn.nDrawn = 0;
}

// Loads the texture on demand. It draws to the screen through the render frame with scale,
// rotation and pivot, or to any other page by an unscaled blit into that page's texture.
bool CImage::Draw(CVisual* pVisual, CPage* pPage) {
  if (pVisual == nullptr || pPage == nullptr)
    return false;
  if (m_pTex == nullptr)
    Load();
  if (!Kiv_VisualIsShown(pVisual) || m_pTex == nullptr)
    return false;

  const bool bFloat = (pVisual->m_uDrawFlags & kVisualDrawFloatPos) != 0;
  // The integer position with both draw offsets.
  const int64_t nPosX = int64_t{pVisual->m_nX} + pVisual->m_nOffsetX + m_nOffsetX;
  const int64_t nPosY = int64_t{pVisual->m_nY} + pVisual->m_nOffsetY + m_nOffsetY;
  int64_t nAnchorX, nAnchorY;
  if (bFloat) {
    // The float position uses the pivot but neither draw offset.
    nAnchorX = FloatToInt32(pVisual->m_fX + pVisual->m_fPivotX);
    nAnchorY = FloatToInt32(pVisual->m_fY + pVisual->m_fPivotY);
  } else {
    nAnchorX = nPosX;
    nAnchorY = nPosY;
  }
  KivRect rcImage;
  // Example: anchor 100,50 with a 20x10 image centred at 10,5 gives 90..109 by 45..54.
  rcImage.nLeft = Kiv_ClampToInt32(nAnchorX - m_nCentreX);
  rcImage.nTop = Kiv_ClampToInt32(nAnchorY - m_nCentreY);
  rcImage.nRight = Kiv_ClampToInt32(int64_t{rcImage.nLeft} + m_nWidth - 1);
  rcImage.nBottom = Kiv_ClampToInt32(int64_t{rcImage.nTop} + m_nHeight - 1);
  const KivRect rcClipped = Kiv_ClipVisualRect(pVisual, pPage, rcImage);
  // The clipped area in the image's own coordinates: a clipped left of 95 against an image left of
  // 90 gives a source left of 5.
  const KivRect rcSource{Kiv_ClampToInt32(int64_t{rcClipped.nLeft} - rcImage.nLeft),
                         Kiv_ClampToInt32(int64_t{rcClipped.nTop} - rcImage.nTop),
                         Kiv_ClampToInt32(int64_t{rcClipped.nRight} - rcImage.nLeft),
                         Kiv_ClampToInt32(int64_t{rcClipped.nBottom} - rcImage.nTop)};

  if (pPage->GetId() == kPageIdScreen) {
    CKivDisplayRenderViewFrame* pFrame =
        m_pWap != nullptr && m_pWap->m_pDisplayMgr != nullptr ? m_pWap->m_pDisplayMgr->GetRenderViewFrame() : nullptr;
    if (pFrame == nullptr)
      return false;
    float fX, fY;
    float centre[2];
    if (bFloat) {
      fX = pVisual->m_fX;
      fY = pVisual->m_fY;
      centre[0] = static_cast<float>(m_nWidth) * 0.5f + pVisual->m_fPivotX;
      centre[1] = static_cast<float>(m_nHeight) * 0.5f + pVisual->m_fPivotY;
    } else {
      fX = static_cast<float>(nPosX);
      fY = static_cast<float>(nPosY);
      // In integer mode the pivot is added to the image's stored centre rather than to half its
      // size.
      centre[0] = pVisual->m_fPivotX + static_cast<float>(m_nCentreX);
      centre[1] = pVisual->m_fPivotY + static_cast<float>(m_nCentreY);
    }
    bool bClipped = false;
    if (!Kiv_ApplyVisualFrameClip(pVisual, pFrame, &bClipped))
      return false;  // the drawn area stays as it was
    pFrame->DrawTexEx(m_pTex, fX, fY, pVisual->m_fScaleX, pVisual->m_fScaleY, pVisual->m_fRotation, centre,
                      Kiv_VisualScreenColour(pVisual), nullptr);
    if (bClipped)
      pFrame->ResetClip();
  } else if (CKivTex* pPageTex = pPage->GetTexture()) {
    // Clipping may leave nothing to blit. The drawn area is still stored below, and the page
    // scroll shifts only the destination.
    if (rcSource.nLeft <= rcSource.nRight && rcSource.nTop <= rcSource.nBottom) {
      const bool bTransparent = (pVisual->m_uDrawFlags & kVisualDrawTransparency) != 0;
      const uint32_t uColor = bTransparent ? GreyOf(pVisual->m_byTransparency) : 0xFFFFFFFFu;
      pPageTex->BlitRect(m_pTex, &rcSource, Kiv_ClampToInt32(int64_t{pPage->m_nScrollX} + rcClipped.nLeft),
                         Kiv_ClampToInt32(int64_t{pPage->m_nScrollY} + rcClipped.nTop), uColor);
    }
  }
  // Both paths store the rectangle worked out without scale or rotation, even when the screen draw
  // scaled or rotated the image.
  Kiv_StoreDrawnArea(pVisual, rcClipped);
  return true;
}
