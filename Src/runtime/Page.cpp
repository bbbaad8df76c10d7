// Pages: sizes, the page textures made through the texture manager, images loaded into pages, and the background draw.
#include "Src/runtime/Page.h"

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/KivWap.h"

namespace {

constexpr uint32_t kPageBlitColor = 0xFFFFFF;
constexpr uint32_t kPageDrawColor = 0xFFFFFFFF;

// This is the scene's display manager, null for an object without a scene. The two helpers below
// go through it, so a page without a scene has no texture manager and no frame.
CKivDisplayMgrD3DWin* DisplayOf(const CWapObj* pObject) {
  return pObject->m_pWap != nullptr ? pObject->m_pWap->m_pDisplayMgr : nullptr;
}

CKivTexMgr* TexMgrOf(const CWapObj* pObject) {
  CKivDisplayMgrD3DWin* pDisplay = DisplayOf(pObject);
  return pDisplay != nullptr ? pDisplay->GetTexMgr() : nullptr;
}

CKivDisplayRenderViewFrame* FrameOf(const CWapObj* pObject) {
  CKivDisplayMgrD3DWin* pDisplay = DisplayOf(pObject);
  return pDisplay != nullptr ? pDisplay->GetRenderViewFrame() : nullptr;
}

}  // namespace

const CKivString* CPage::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CPage);
}

// A size below 1 is refused before any field changes, so a failed call leaves the page as it was.
bool CPage::SetPageSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY) {
  if (nWidth < 1 || nHeight < 1)
    return false;
  StoreSize(nWidth, nHeight, nFormat);
  m_nScrollX = nScrollX;
  m_nScrollY = nScrollY;
  return true;
}

// The view size is reset to the whole page, overwriting any earlier view size.
void CPage::StoreSize(int32_t nWidth, int32_t nHeight, int32_t nFormat) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nFormat = nFormat;
  m_nViewWidth = nWidth;
  m_nViewHeight = nHeight;
}

CViewPage::~CViewPage() {
  m_nWidth = 0;
}

const CKivString* CViewPage::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CViewPage);
}

bool CViewPage::SetSizeFromDesc(const PageDesc* pDesc) {
  if (pDesc == nullptr)
    return false;
  return SetSize(pDesc->nWidth, pDesc->nHeight, pDesc->nFormat, pDesc->nScrollX, pDesc->nScrollY);
}

bool CViewPage::SetSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY) {
  return SetPageSize(nWidth, nHeight, nFormat, nScrollX, nScrollY);
}

// There is no range check here. The depth goes into m_nFormat, and CPageMgr::Init reads it back as
// the depth of a windowed scene.
bool CViewPage::SetScreenSize(int32_t nWidth, int32_t nHeight, int32_t nDepth) {
  StoreSize(nWidth, nHeight, nDepth);
  return true;
}

CVirtPage::~CVirtPage() {
  CVirtPage::Term();
}

const CKivString* CVirtPage::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CVirtPage);
}

// The texture goes back to its manager. When it has no manager or the manager does not hold it,
// the page releases its own reference instead. Either way the page ends with no texture and counts
// as not created.
void CVirtPage::FreeTexture() {
  if (m_pTex == nullptr)
    return;
  CKivTexMgr* pMgr = m_pTex->GetMgr();
  if (pMgr == nullptr || !pMgr->RemoveTex(m_pTex))
    m_pTex->Release();
  m_pTex = nullptr;
  m_bCreated = false;
}

// Zeroing the width together with the texture makes IsValid false. Height and scroll offsets stay.
void CVirtPage::Term() {
  FreeTexture();
  m_nWidth = 0;
}

bool CVirtPage::SetSizeFromDesc(const PageDesc* pDesc) {
  if (pDesc == nullptr)
    return false;
  return SetSize(pDesc->nWidth, pDesc->nHeight, pDesc->nFormat, pDesc->nScrollX, pDesc->nScrollY);
}

bool CVirtPage::SetSize(int32_t nWidth, int32_t nHeight, int32_t nFormat, int32_t nScrollX, int32_t nScrollY) {
  return SetPageSize(nWidth, nHeight, nFormat, nScrollX, nScrollY);
}

// The scroll offsets are left untouched, and the bit count is stored as the format.
bool CVirtPage::SetSizeAndBits(int32_t nWidth, int32_t nHeight, int32_t nBits) {
  if (nWidth < 1 || nHeight < 1)
    return false;
  if (nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
    return false;
  StoreSize(nWidth, nHeight, nBits);
  return true;
}

bool CVirtPage::CreateFromDesc(const PageDesc* pDesc) {
  if (pDesc == nullptr)
    return false;
  return Create(pDesc->nWidth, pDesc->nHeight, pDesc->nFormat, pDesc->uPageFlags, pDesc->nScrollX, pDesc->nScrollY);
}

// Size, flags and scroll are stored before the texture is attempted. A failed texture therefore
// leaves the new size with no texture, because the old one is freed first. Only a bad size sets
// the scene's error.
bool CVirtPage::Create(int32_t nWidth, int32_t nHeight, int32_t nFormat, uint32_t uPageFlags, int32_t nScrollX,
                       int32_t nScrollY) {
  if (nWidth < 1 || nHeight < 1) {
    if (m_pWap != nullptr)
      m_pWap->SetError(m_nId == kPageIdScreen ? kWapErrScreenPageSize : kWapErrOtherPageSize);
    return false;
  }
  StoreSize(nWidth, nHeight, nFormat);
  m_uWapFlags = uPageFlags;
  m_nScrollX = nScrollX;
  m_nScrollY = nScrollY;
  FreeTexture();
  CKivDisplayMgrD3DWin* pDisplay = DisplayOf(this);
  CKivTexMgr* pTexMgr = TexMgrOf(this);
  if (pDisplay == nullptr || pTexMgr == nullptr)
    return false;
  // The texture takes the display's default format, not nFormat.
  m_pTex = pTexMgr->CreateEmptyTex(nWidth, nHeight, pDisplay->GetDefaultTexFormat(false), kPageTexFlags);
  m_bCreated = m_pTex != nullptr;
  return m_bCreated;
}

void CVirtPage::CopyBackFrameUnder() {
  if ((m_uWapFlags & kPageFlagBackFrameUnder) == 0 || m_pTex == nullptr)
    return;
  CKivDisplayRenderViewFrame* pFrame = FrameOf(this);
  CKivTex* pBackImage = pFrame != nullptr ? pFrame->GetBackFrameImage() : nullptr;
  if (pBackImage == nullptr)
    return;
  // The rectangle is inclusive and shifted by minus the scroll offset. For a 640×480 page scrolled
  // by (10, 20) it is (-10, -20, 629, 459), blitted to (0, 0).
  const KivRect rcSrc{-m_nScrollX, -m_nScrollY, m_nWidth - m_nScrollX - 1, m_nHeight - m_nScrollY - 1};
  m_pTex->BlitRect(pBackImage, &rcSrc, 0, 0, kPageBlitColor);
}

bool CVirtPage::TakeLoaded(CKivTex* pLoaded, const KivRect* pSrcRect) {
  if (pLoaded == nullptr)
    return false;
  const int32_t nLoadedWidth = pLoaded->GetXSizeInt();
  const int32_t nLoadedHeight = pLoaded->GetYSizeInt();
  // A page with no size yet takes the image's size, with format 32, before the texture sizes are
  // compared.
  if (m_nWidth < 1 || m_nHeight < 1)
    StoreSize(nLoadedWidth, nLoadedHeight, kPageLoadedFormat);
  // With no texture held, or one of the image's exact size, the loaded texture replaces it.
  // Otherwise the whole image, or pSrcRect, is blitted into the held texture. For an 800×600
  // texture and a 320×200 image that rectangle is (0, 0, 319, 199), placed at the scroll offset.
  if (m_pTex != nullptr && (m_pTex->GetXSizeInt() != nLoadedWidth || m_pTex->GetYSizeInt() != nLoadedHeight)) {
    // A page of its own size keeps its texture: the image goes in at the scroll offset.
    KivRect rcWhole{0, 0, nLoadedWidth - 1, nLoadedHeight - 1};
    return m_pTex->BlitRect(pLoaded, pSrcRect != nullptr ? pSrcRect : &rcWhole, m_nScrollX, m_nScrollY, kPageBlitColor);
  }
  FreeTexture();
  m_pTex = pLoaded;
  m_bCreated = true;
  return true;
}

bool CVirtPage::LoadFromRezItem(CKivRezItem* pItem, const KivRect* pSrcRect) {
  CKivTexMgr* pTexMgr = TexMgrOf(this);
  if (pItem == nullptr || pTexMgr == nullptr)
    return false;
  // The back frame goes into the held texture first, so a blitted image lands on top of it. An
  // image that replaces the texture discards that copy.
  CopyBackFrameUnder();
  return TakeLoaded(pTexMgr->CreateTexFromRezItem(pItem, 0, kPageTexFlags, nullptr), pSrcRect);
}

bool CVirtPage::LoadFromFile(const char* pszFileName, const KivRect* pSrcRect) {
  CKivTexMgr* pTexMgr = TexMgrOf(this);
  if (pszFileName == nullptr || pTexMgr == nullptr)
    return false;
  CopyBackFrameUnder();
  return TakeLoaded(pTexMgr->CreateTexFromFile(pszFileName, 0, kPageTexFlags), pSrcRect);
}

// The texture is drawn at scale 1 and angle 0, at minus the scroll offset. A scroll of (10, 20)
// draws it at (-10, -20). False without a frame or texture.
bool CVirtPage::Draw() {
  CKivDisplayRenderViewFrame* pFrame = FrameOf(this);
  if (pFrame == nullptr || m_pTex == nullptr)
    return false;
  const float centre[2] = {0.0f, 0.0f};
  pFrame->DrawTexEx(m_pTex, static_cast<float>(-m_nScrollX), static_cast<float>(-m_nScrollY), 1.0f, 1.0f, 0.0f, centre,
                    kPageDrawColor, nullptr);
  return true;
}
