// Atlas textures: forwarding the platform operations to the master image's texture, element offsets and draw mapping.
#include "Src/graphics/KivTexAtlas.h"

#include <algorithm>

#include "Src/core/KivClassNames.h"
#include "Src/graphics/KivImageAtlas.h"

namespace {

// Priority given to the master image when its atlas goes, so the purge frees it first.
constexpr int32_t kOrphanedImagePriority = -1000;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CKivTexAtlas

CKivTexAtlas::CKivTexAtlas(CKivTexMgr* pMgr, CKivImageAtlasMaster* pMaster, CKivTex* pInnerTex, uint32_t uFlags)
    : CKivTex(pMgr), m_pMaster(pMaster), m_pInnerTex(pInnerTex) {
  // The flags are taken as given, and the reference taken here on the master image's texture is
  // the one the destructor gives back.
  m_uTexFlags = uFlags;
  if (m_pInnerTex != nullptr)
    m_pInnerTex->AddRef();
}

// Order matters here. The master description is told first so it stops naming this atlas. The
// inner texture then gets its low priority before the reference is dropped, because after Release
// it may already be gone. The purge orders lower priority first, so an image nobody else holds is
// freed ahead of the rest.
CKivTexAtlas::~CKivTexAtlas() {
  if (m_pMaster != nullptr)
    m_pMaster->ForgetAtlasTex(this);
  m_pMaster = nullptr;
  if (m_pInnerTex != nullptr) {
    m_pInnerTex->SetPriority(kOrphanedImagePriority);
    m_pInnerTex->Release();
    m_pInnerTex = nullptr;
  }
}

const CKivString* CKivTexAtlas::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexAtlas);
}

// Each platform operation below goes straight to the master image's texture and answers false, or
// 0, while there is none.
bool CKivTexAtlas::IsLoaded() const {
  return m_pInnerTex != nullptr && m_pInnerTex->IsLoaded();
}
bool CKivTexAtlas::IsCreated() const {
  return m_pInnerTex != nullptr && m_pInnerTex->IsCreated();
}
bool CKivTexAtlas::LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) {
  return m_pInnerTex != nullptr && m_pInnerTex->LockRect(pLock, nMode, pRect);
}
bool CKivTexAtlas::UnlockRect(CKivTexLock* pLock) {
  return m_pInnerTex != nullptr && m_pInnerTex->UnlockRect(pLock);
}
bool CKivTexAtlas::IsLocked() const {
  return m_pInnerTex != nullptr && m_pInnerTex->IsLocked();
}
bool CKivTexAtlas::AddDirtyRect(const KivRect* pRect) {
  return m_pInnerTex != nullptr && m_pInnerTex->AddDirtyRect(pRect);
}
bool CKivTexAtlas::PlatformCheck() {
  return m_pInnerTex != nullptr && m_pInnerTex->PlatformCheck();
}
bool CKivTexAtlas::Unload() {
  return m_pInnerTex != nullptr && m_pInnerTex->Unload();
}
bool CKivTexAtlas::Reload() {
  return m_pInnerTex != nullptr && m_pInnerTex->Reload();
}
bool CKivTexAtlas::Free() {
  return m_pInnerTex != nullptr && m_pInnerTex->Free();
}
bool CKivTexAtlas::Recreate() {
  return m_pInnerTex != nullptr && m_pInnerTex->Recreate();
}
bool CKivTexAtlas::SetFormat(KivPixelFormat nFormat) {
  return m_pInnerTex != nullptr && m_pInnerTex->SetFormat(nFormat);
}
bool CKivTexAtlas::LoadFromSource() {
  return m_pInnerTex != nullptr && m_pInnerTex->LoadFromSource();
}
int32_t CKivTexAtlas::PlatformHook() {
  return m_pInnerTex != nullptr ? m_pInnerTex->PlatformHook() : 0;
}

// ---------------------------------------------------------------------------------------------------------
// CKivTexAtlasElem

CKivTexAtlasElem::CKivTexAtlasElem(CKivTexAtlas* pAtlas, CKivImageAtlasElem* pElemDesc, CKivTexMgr* pMgr,
                                   uint32_t uFlags)
    : CKivTex(pMgr),
      m_nX(pElemDesc != nullptr ? pElemDesc->m_nX : 0),
      m_nY(pElemDesc != nullptr ? pElemDesc->m_nY : 0),
      m_pAtlas(pAtlas),
      m_pElemDesc(pElemDesc) {
  // Without a description the element keeps offset 0, 0 and takes no size, so MoveRect finds
  // nothing to lock.
  if (pElemDesc != nullptr) {
    m_nXSize = pElemDesc->m_nWidth;
    m_nYSize = pElemDesc->m_nHeight;
    m_fXSize = static_cast<float>(m_nXSize);
    m_fYSize = static_cast<float>(m_nYSize);
  }
  m_nFormat = 0xFFFFFFFFu;
  m_nBytesPerPixel = 4;
  m_uTexFlags = uFlags;
  // A new element counts once as built and once as holding the atlas's pixels; Free takes the hold
  // back, and Reload or Recreate give it again.
  if (m_pAtlas != nullptr) {
    m_pAtlas->AddRef();
    m_pAtlas->AdjustCounts(1, 1);
  }
}

// The description's use count falls once per element destroyed. Its back pointer is cleared only
// while it still names this element, since a newer element may have taken its place.
CKivTexAtlasElem::~CKivTexAtlasElem() {
  if (m_pElemDesc != nullptr) {
    --m_pElemDesc->m_nUseCount;
    if (m_pElemDesc->m_pElemTex == this) {
      m_pElemDesc->m_pElemTex = nullptr;
      m_pElemDesc->m_bOwnsElemTex = false;
    }
    m_pElemDesc = nullptr;
  }
  // Only the built count is taken back here; the holding count moves through Free, Reload and
  // Recreate.
  if (m_pAtlas != nullptr) {
    m_pAtlas->AdjustCounts(-1, 0);
    m_pAtlas->Release();
    m_pAtlas = nullptr;
  }
}

const CKivString* CKivTexAtlasElem::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexAtlasElem);
}

// Null without an atlas; an atlas may also hold no inner texture.
CKivTex* CKivTexAtlasElem::GetInner() const {
  return m_pAtlas != nullptr ? m_pAtlas->GetInnerTex() : nullptr;
}

// Example: take an element 64 by 32 at (100, 40) and the rectangle (-5, 10, 70, 12). It is held to
// (0, 10, 63, 12) and moved to (100, 50, 163, 52); the corners stay inclusive.
bool CKivTexAtlasElem::MoveRect(const KivRect* pRect, KivRect* pOut) const {
  // Held to the element first: a rectangle never reaches the neighbouring elements of the master image.
  KivRect rect{0, 0, m_nXSize - 1, m_nYSize - 1};
  if (pRect != nullptr) {
    rect.nLeft = std::max(pRect->nLeft, 0);
    rect.nTop = std::max(pRect->nTop, 0);
    rect.nRight = std::min(pRect->nRight, m_nXSize - 1);
    rect.nBottom = std::min(pRect->nBottom, m_nYSize - 1);
  }
  if (rect.nRight < rect.nLeft || rect.nBottom < rect.nTop)
    return false;
  const int64_t nLeft = int64_t{rect.nLeft} + m_nX;
  const int64_t nTop = int64_t{rect.nTop} + m_nY;
  const int64_t nRight = int64_t{rect.nRight} + m_nX;
  const int64_t nBottom = int64_t{rect.nBottom} + m_nY;
  // The moved corners must fit in int32, with right and bottom below the largest value so that
  // adding one for the one-past form still fits.
  if (nLeft < INT32_MIN || nTop < INT32_MIN || nRight > INT32_MAX - 1 || nBottom > INT32_MAX - 1)
    return false;
  *pOut = {int32_t(nLeft), int32_t(nTop), int32_t(nRight), int32_t(nBottom)};
  return true;
}

bool CKivTexAtlasElem::IsLoaded() const {
  CKivTex* pInner = GetInner();
  return pInner != nullptr && pInner->IsLoaded();
}

bool CKivTexAtlasElem::IsCreated() const {
  CKivTex* pInner = GetInner();
  return pInner != nullptr && pInner->IsCreated();
}

bool CKivTexAtlasElem::LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) {
  CKivTex* pInner = GetInner();
  KivRect moved;
  // A null lock is refused with the same log line as a rectangle that misses the element.
  if (pInner == nullptr || pLock == nullptr || !MoveRect(pRect, &moved)) {
    Log("CKivTexAtlasElem::LockRect failed because rect is not valid\n");
    return false;
  }
  if (!pInner->LockRect(pLock, nMode, &moved))
    return false;
  // An element description that places the element partly outside its master image gets a smaller
  // lock than asked for: refuse it rather than let a caller walk past it.
  const KivRect want{moved.nLeft, moved.nTop, moved.nRight + 1, moved.nBottom + 1};
  // m_Rect comes back in one-past form, hence the + 1 above. Example: the moved rectangle (100,
  // 50, 163, 52) wants (100, 50, 164, 53), but a master 150 wide clips the right edge to 150, so
  // the lock is undone.
  if (pLock->m_Rect != want) {
    pInner->UnlockRect(pLock);
    Log("CKivTexAtlasElem::LockRect failed because the element lies outside its master image\n");
    return false;
  }
  return true;
}

bool CKivTexAtlasElem::UnlockRect(CKivTexLock* pLock) {
  CKivTex* pInner = GetInner();
  return pInner != nullptr && pInner->UnlockRect(pLock);
}

bool CKivTexAtlasElem::IsLocked() const {
  CKivTex* pInner = GetInner();
  return pInner != nullptr && pInner->IsLocked();
}

bool CKivTexAtlasElem::AddDirtyRect(const KivRect* pRect) {
  CKivTex* pInner = GetInner();
  KivRect moved;
  // The dirty rectangle is moved into the master image the same way as a lock rectangle, and
  // nothing is marked when it misses the element.
  return pInner != nullptr && MoveRect(pRect, &moved) && pInner->AddDirtyRect(&moved);
}

bool CKivTexAtlasElem::PlatformCheck() {
  CKivTex* pInner = GetInner();
  return pInner != nullptr && pInner->PlatformCheck();
}

bool CKivTexAtlasElem::Unload() {
  return Free();
}

// Always answers true, even without an atlas; each call lowers the holding count by one.
bool CKivTexAtlasElem::Free() {
  if (m_pAtlas != nullptr)
    m_pAtlas->AdjustCounts(0, -1);
  return true;
}

// The hold is given back before the inner texture is checked, so the count rises even when the
// reload fails. An inner texture that is already loaded is not reloaded.
bool CKivTexAtlasElem::Reload() {
  if (m_pAtlas != nullptr)
    m_pAtlas->AdjustCounts(0, 1);
  CKivTex* pInner = GetInner();
  return pInner != nullptr && (pInner->IsLoaded() || pInner->Reload());
}

// The same as Reload, but for creation: an inner texture that is already created is left as it is.
bool CKivTexAtlasElem::Recreate() {
  if (m_pAtlas != nullptr)
    m_pAtlas->AdjustCounts(0, 1);
  CKivTex* pInner = GetInner();
  return pInner != nullptr && (pInner->IsCreated() || pInner->Recreate());
}

bool CKivTexAtlasElem::LoadFromSource() {
  CKivTex* pInner = GetInner();
  return pInner != nullptr && pInner->LoadFromSource();
}

// Goes through the atlas, which passes it on to the inner texture.
int32_t CKivTexAtlasElem::PlatformHook() {
  return m_pAtlas != nullptr ? m_pAtlas->PlatformHook() : 0;
}

bool CKivTexAtlasElem::AdjustDrawParams(const CKivTexAtlasElem* pElem, float* pfX, float* pfY, KivRect* pSrcRect,
                                        bool bWholeElement, float* pfAngle, const float* pCentre) {
  if (pElem == nullptr || pfX == nullptr || pfY == nullptr || pSrcRect == nullptr || pfAngle == nullptr)
    return false;
  *pfX -= 1.0f;
  *pfY -= 1.0f;
  // 64-bit with ordered bounds: a hostile description (huge offsets, negative sizes) cannot overflow.
  const int64_t x0 = pElem->m_nX;
  const int64_t y0 = pElem->m_nY;
  // max keeps each far edge at or after its near edge even for a negative size, so the clamps
  // below always get low <= high, as std::clamp requires.
  const int64_t x1 = std::max(x0, x0 + pElem->m_nXSize);
  const int64_t y1 = std::max(y0, y0 + pElem->m_nYSize);
  auto toInt = [](int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); };
  if (bWholeElement) {
    *pSrcRect = {toInt(x0), toInt(y0), toInt(x1), toInt(y1)};
  } else {
    // Example: an element 64 by 32 at (100, 40) with source (10, 0, 80, 8) becomes (110, 40, 164,
    // 48). The right edge, 180, is held to 164, the element's one-past edge.
    pSrcRect->nLeft = toInt(std::clamp(pSrcRect->nLeft + x0, x0, x1));
    pSrcRect->nRight = toInt(std::clamp(pSrcRect->nRight + x0, x0, x1));
    pSrcRect->nTop = toInt(std::clamp(pSrcRect->nTop + y0, y0, y1));
    pSrcRect->nBottom = toInt(std::clamp(pSrcRect->nBottom + y0, y0, y1));
  }
  if (pElem->m_pElemDesc != nullptr && pElem->m_pElemDesc->m_nRotation == kKivAtlasRotation90) {
    // The element is stored turned: turn it back while drawing.
    const float fBefore = *pfAngle;
    *pfAngle -= kHalfPi;
    // A single wrap: an angle from 0 up to 2π ends within [0, 2π).
    if (*pfAngle < 0.0f)
      *pfAngle += kTwoPi;
    const bool bNoCentre = pCentre == nullptr || (pCentre[0] == 0.0f && pCentre[1] == 0.0f);
    // Only a draw that had angle 0 and no centre (null or 0, 0) is shifted down by the element's
    // width. For a 32-wide element drawn at y = 10 this gives 10 - 1 + 32 = 41.
    if (bNoCentre && fBefore == 0.0f)
      *pfY += static_cast<float>(pElem->m_nXSize);
  }
  return true;
}
