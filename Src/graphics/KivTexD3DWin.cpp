// The platform texture over the graphics device layer: create, lock, dirty marks, free, and filling from a kit image.
#include "Src/graphics/KivTexD3DWin.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexLoaderSource.h"
#include "platform/image/KitImage.h"

namespace {

// The source file named in device error lines.
constexpr const char* kErrorFile = "KivTexD3DWin";

}  // namespace

const CKivString* CKivTexD3D::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexD3D);
}

// Free also drops any pending or filled-from item. The two calls after it cover a texture that
// never got a device texture but still holds an item reference.
CKivTexD3DWin::~CKivTexD3DWin() {
  if (m_pD3DTex != nullptr)
    Free();
  DropPending();
  ForgetFill();
}

// Nothing is decoded here. The texture takes the item's reference and its shape now, and
// FillPending makes the device texture on the first lock or dirty mark.
bool CKivTexD3DWin::CreateOnFirstUse(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags,
                                     CKivRezItem* pItem) {
  nFormat = Kiv_PixelFormatNormalize(nFormat);
  // After normalizing, only the two 32-bit formats are accepted, the same ones Create takes, so
  // the later FillPending can make what is promised here.
  if (pItem == nullptr || nWidth < 1 || nHeight < 1 || m_pMgr == nullptr || m_pMgr->GetGfxDevice() == nullptr ||
      (nFormat != kKivPixelFormatXRGB8888 && nFormat != kKivPixelFormatARGB8888))
    return false;
  if (m_pD3DTex != nullptr)
    Free();
  // AddRef comes before DropPending because, when the same item is already pending, releasing the
  // old reference first could destroy it.
  pItem->AddRef();
  DropPending();
  ForgetFill();
  m_pPendingItem = pItem;
  // The size, format and flags are recorded now, so the texture reports its shape before any
  // pixels exist.
  TakeShape(nWidth, nHeight, nFormat, uFlags);
  Touch();
  return true;
}

void CKivTexD3DWin::TakeShape(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) {
  m_nXSize = nWidth;
  m_nYSize = nHeight;
  m_fXSize = static_cast<float>(nWidth);
  m_fYSize = static_cast<float>(nHeight);
  m_uTexFlags = uFlags;
  m_nFormat = nFormat;
}

// The field is cleared before the release, so it never names an item whose reference is gone.
void CKivTexD3DWin::DropPending() {
  if (m_pPendingItem == nullptr)
    return;
  CKivRezItem* pItem = m_pPendingItem;
  m_pPendingItem = nullptr;
  pItem->Release();
}

// m_pFilledFrom holds its own reference on the item whose decode filled the pixels. Any write (a
// read-write lock, a dirty mark, a new format or a full copy) forgets it, and ReleasePixels then
// refuses.
void CKivTexD3DWin::ForgetFill() {
  if (m_pFilledFrom == nullptr)
    return;
  CKivRezItem* pItem = m_pFilledFrom;
  m_pFilledFrom = nullptr;
  pItem->Release();
}

void CKivTexD3DWin::FillPending() {
  // Taken off first: making the texture drops what waits, and the fill locks and copies through it.
  CKivRezItem* pItem = m_pPendingItem;
  m_pPendingItem = nullptr;
  if (pItem == nullptr)
    return;
  // When Create fails, the item is released and the texture stays without pixels; a later lock
  // then fails on the missing device texture.
  if (Create(m_nXSize, m_nYSize, m_nFormat, m_uTexFlags)) {
    CKivTexLoader* pLoader = Kiv_FindLoaderOfItem(m_pMgr, pItem);
    // The loader can lock this texture, and because m_pPendingItem is already null, that lock does
    // not come back into FillPending.
    if (pLoader != nullptr && pLoader->FillFromRezItem(this, pItem)) {
      // Our reference now marks the pixels as the item's, until anything writes to them.
      m_pFilledFrom = pItem;
      return;
    }
    // On a failed decode the device texture stays created with whatever the loader left in it, and
    // the item's reference is released below.
    const std::string sLine =
        "CKivTexD3DWin: the picture " + Kiv_EscapeLogText(pItem->GetPathName()) + " could not be decoded\n";
    Log(sLine.c_str());
  }
  pItem->Release();
}

bool CKivTexD3DWin::ReleasePixels() {
  if (m_pFilledFrom == nullptr || m_pD3DTex == nullptr || m_pOpenLock != nullptr ||
      (m_uTexFlags & KivTexFlagNeverPurge) != 0 || !m_pFilledFrom->CanRead())
    return false;
  // The fill's reference becomes the pending one: the next use decodes the same item again.
  CKivRezItem* pItem = m_pFilledFrom;
  m_pFilledFrom = nullptr;
  // Free runs ForgetFill, which is why the item was taken off the field first; its reference is
  // handed to m_pPendingItem instead of being released.
  Free();
  m_pPendingItem = pItem;
  return true;
}

const CKivString* CKivTexD3DWin::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexD3DWin);
}

// Device failures go to the manager with this file's name, the line and the device counter to
// charge; without a manager they are dropped.
void CKivTexD3DWin::ReportError(const char* pszCall, uint32_t nLine, plat::GfxResult eResult,
                                EKivDeviceCounter eCounter) {
  if (m_pMgr != nullptr)
    m_pMgr->OnDeviceError(pszCall, kErrorFile, nLine, eResult, eCounter);
}

// Any earlier device texture, pending item and fill record are dropped before the new shape is
// taken. A failed CreateTexture therefore leaves the new size recorded but no device texture.
bool CKivTexD3DWin::Create(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) {
  if (nWidth < 1 || nHeight < 1) {
    Log("CKivTexD3DWin::Create failed because nXSize <= 0\n");
    return false;
  }
  plat::GfxDevice* pDevice = m_pMgr != nullptr ? m_pMgr->GetGfxDevice() : nullptr;
  if (pDevice == nullptr)
    return false;
  nFormat = Kiv_PixelFormatNormalize(nFormat);
  if (nFormat != kKivPixelFormatXRGB8888 && nFormat != kKivPixelFormatARGB8888)
    return false;
  if (m_pD3DTex != nullptr)
    Free();
  DropPending();
  ForgetFill();
  TakeShape(nWidth, nHeight, nFormat, uFlags);
  const plat::GfxFormat eFormat =
      nFormat == kKivPixelFormatARGB8888 ? plat::GfxFormat::Argb8888 : plat::GfxFormat::Xrgb8888;
  // A failure counts whether it is reported by the result code or by a null texture.
  const plat::GfxResult eResult = pDevice->CreateTexture(nWidth, nHeight, eFormat, plat::GfxPool::Managed, m_pD3DTex);
  if (!plat::GfxSucceeded(eResult) || m_pD3DTex == nullptr) {
    m_pD3DTex.reset();
    ReportError("call to D3DXCreateTexture", __LINE__, eResult, EKivDeviceCounter::Texture);
    return false;
  }
  // Free later takes the same GetMemorySize off again. The two match because the shape changes
  // only after a Free in both Create and CreateOnFirstUse.
  m_pMgr->AddTexMemory(GetMemorySize());
  Touch();
  return true;
}

// Answers false when there was no device texture, yet any pending or filled-from item is still
// dropped.
bool CKivTexD3DWin::Free() {
  DropPending();
  ForgetFill();
  if (m_pD3DTex == nullptr)
    return false;
  if (m_pOpenLock != nullptr) {
    m_pD3DTex->Unlock();
    // The lock is over: its own destructor must not try to unlock a texture that is gone.
    m_pOpenLock->m_bLocked = false;
    m_pOpenLock = nullptr;
  }
  m_pD3DTex.reset();
  if (m_pMgr != nullptr)
    m_pMgr->AddTexMemory(-GetMemorySize());
  return true;
}

// Free and then Create with the recorded shape. A picture still waiting is dropped on this path,
// not decoded.
bool CKivTexD3DWin::RecreateDeviceTexture() {
  Free();
  return Create(m_nXSize, m_nYSize, m_nFormat, m_uTexFlags);
}

// Example: a 100 by 50 texture locked with (90, -3, 120, 10) clamps to (90, 0, 100, 11) in
// one-past form. The rectangle (100, 0, 120, 10) would give width 0 and be refused.
bool CKivTexD3DWin::LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) {
  if (pLock == nullptr)
    return false;
  if (m_pPendingItem != nullptr)
    FillPending();
  if (m_pD3DTex == nullptr) {
    Log("CKivTexD3DWin::LockRect failed because m_pD3DTex == null\n");
    return false;
  }
  // A read-only lock keeps the fill record, since the pixels stay as decoded; any other mode may
  // write, so the record goes.
  if (nMode != kKivTexLockReadOnly)
    ForgetFill();
  Touch();
  KivRect rect{0, 0, m_nXSize, m_nYSize};
  if (pRect != nullptr) {
    // 64-bit so that an edge at the int32 limit cannot overflow when made one past.
    rect.nLeft = std::max(pRect->nLeft, 0);
    rect.nTop = std::max(pRect->nTop, 0);
    rect.nRight = static_cast<int32_t>(std::min<int64_t>(int64_t{pRect->nRight} + 1, m_nXSize));
    rect.nBottom = static_cast<int32_t>(std::min<int64_t>(int64_t{pRect->nBottom} + 1, m_nYSize));
  }
  if (rect.nRight - rect.nLeft <= 0 || rect.nBottom - rect.nTop <= 0) {
    Log("CKivTexD3DWin::LockRect failed because rect is not valid\n");
    return false;
  }
  // A null rectangle locks the whole texture, but m_Rect below still holds the full size, so
  // GetWidth and GetHeight work.
  const plat::GfxRect gfxRect{rect.nLeft, rect.nTop, rect.nRight, rect.nBottom};
  plat::GfxLockedRect locked;
  const plat::GfxResult eResult = m_pD3DTex->Lock(
      pRect != nullptr ? &gfxRect : nullptr,
      nMode == kKivTexLockReadOnly ? plat::GfxLockMode::ReadOnly : plat::GfxLockMode::ReadWrite, locked);
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to LockRect", __LINE__, eResult, EKivDeviceCounter::General);
    return false;
  }
  pLock->m_pBits = locked.pBits;
  pLock->m_nPitch = locked.nPitch;
  pLock->m_bLocked = true;
  pLock->m_Rect = rect;
  pLock->m_pRect = pRect != nullptr ? &pLock->m_Rect : nullptr;
  pLock->m_nMode = nMode;
  pLock->m_pTex = this;
  // Only one open lock is tracked, and Free uses it to close a lock still open when the device
  // texture goes.
  m_pOpenLock = pLock;
  return true;
}

bool CKivTexD3DWin::UnlockRect(CKivTexLock* pLock) {
  if (m_pD3DTex == nullptr) {
    Log("CKivTexD3DWin::UnlockRect failed because m_pD3DTex == null\n");
    return false;
  }
  // The lock is marked closed and forgotten even when the device unlock fails.
  const plat::GfxResult eResult = m_pD3DTex->Unlock();
  Touch();
  if (pLock != nullptr)
    pLock->m_bLocked = false;
  m_pOpenLock = nullptr;
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to UnlockRect", __LINE__, eResult, EKivDeviceCounter::General);
    return false;
  }
  return true;
}

// A dirty mark counts as a write, so the fill record is forgotten. Unlike LockRect, the rectangle
// is not clipped to the texture: only the one-past right and bottom are held at INT32_MAX.
bool CKivTexD3DWin::AddDirtyRect(const KivRect* pRect) {
  if (m_pPendingItem != nullptr)
    FillPending();
  if (m_pD3DTex == nullptr) {
    Log("CKivTexD3DWin::AddDirtyRect failed because m_pD3DTex == null\n");
    return false;
  }
  ForgetFill();
  Touch();
  plat::GfxRect gfxRect;
  if (pRect != nullptr)
    gfxRect = {pRect->nLeft, pRect->nTop,
               static_cast<int32_t>(std::min<int64_t>(int64_t{pRect->nRight} + 1, INT32_MAX)),
               static_cast<int32_t>(std::min<int64_t>(int64_t{pRect->nBottom} + 1, INT32_MAX))};
  const plat::GfxResult eResult = m_pD3DTex->AddDirtyRect(pRect != nullptr ? &gfxRect : nullptr);
  if (!plat::GfxSucceeded(eResult)) {
    ReportError("call to AddDirtyRect", __LINE__, eResult, EKivDeviceCounter::General);
    return false;
  }
  return true;
}

// A format equal to the current one succeeds without work. Otherwise the new format is recorded
// even when there is no source to reload from, and false is then returned.
bool CKivTexD3DWin::SetFormat(KivPixelFormat nFormat) {
  if (nFormat == m_nFormat)
    return true;
  ForgetFill();
  m_nFormat = nFormat;
  CKivTexLoaderSourceBase* pSource = GetSource();
  if (pSource == nullptr)
    return false;
  pSource->SetFormat(nFormat);
  CKivTex* pSelf = this;
  return pSource->LoadInto(&pSelf);
}

bool CKivTexD3DWin::CopyFromCxImage(plat::KitImage* pImage) {
  if (pImage == nullptr || !pImage->IsValid())
    return false;
  // Every texel is written below: a picture still waiting would only be decoded to be overwritten.
  if (m_pPendingItem != nullptr) {
    DropPending();
    if (!Create(m_nXSize, m_nYSize, m_nFormat, m_uTexFlags))
      return false;
  }
  if (m_pD3DTex == nullptr)
    return false;
  ForgetFill();
  // A kit image of another depth is converted to 24 bits in place, so the caller's image changes.
  if (pImage->GetBpp() != 24 && !pImage->ConvertTo24Bpp())
    return false;
  // The device texture's own size rules. Extra texture columns and rows are zeroed, and extra
  // image columns are skipped; of a taller image only its top rows are kept, since kit rows run
  // bottom-up.
  const int nTexWidth = m_pD3DTex->GetWidth();
  const int nTexHeight = m_pD3DTex->GetHeight();
  plat::GfxLockedRect locked;
  if (!plat::GfxSucceeded(m_pD3DTex->Lock(nullptr, plat::GfxLockMode::ReadWrite, locked)))
    return false;
  const int nImgWidth = pImage->GetWidth();
  const int nImgHeight = pImage->GetHeight();
  const int nCols = std::min(nImgWidth, nTexWidth);
  const bool bAlpha = pImage->HasAlpha() && m_nFormat == kKivPixelFormatARGB8888;
  const uint8_t* pAlpha = pImage->GetAlphaBits();
  for (int r = 0; r < nTexHeight; ++r) {
    auto* pRow = reinterpret_cast<uint32_t*>(locked.pBits + static_cast<size_t>(r) * locked.nPitch);
    if (r >= nImgHeight) {
      std::memset(pRow, 0, static_cast<size_t>(nTexWidth) * 4);
      continue;
    }
    // The kit keeps rows bottom-up: texture row r is kit row (height - 1 - r).
    const int nKitRow = nImgHeight - 1 - r;
    const uint8_t* pKit = pImage->GetBits(nKitRow);
    const uint8_t* pKitAlpha = bAlpha ? pAlpha + static_cast<size_t>(nKitRow) * nImgWidth : nullptr;
    for (int x = 0; x < nCols; ++x) {
      // Byte 0 of each three-byte kit pixel lands in the low, blue byte of 0xAARRGGBB, and byte 2
      // lands in red.
      const uint32_t uColor = static_cast<uint32_t>(pKit[x * 3]) | (static_cast<uint32_t>(pKit[x * 3 + 1]) << 8) |
                              (static_cast<uint32_t>(pKit[x * 3 + 2]) << 16);
      // Alpha comes from the image's separate plane, one byte per pixel in rows of image width,
      // and only for an ARGB texture; otherwise every pixel is opaque.
      const uint32_t uAlpha = pKitAlpha != nullptr ? static_cast<uint32_t>(pKitAlpha[x]) << 24 : 0xFF000000u;
      pRow[x] = uAlpha | uColor;
    }
    for (int x = nCols; x < nTexWidth; ++x)
      pRow[x] = 0;
  }
  // This lock was taken on the device directly, not through LockRect, so m_pOpenLock never names
  // it.
  m_pD3DTex->Unlock();
  Touch();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Managers

const CKivString* CKivTexMgrD3D::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexMgrD3D);
}

CKivTexMgrD3DWin::~CKivTexMgrD3DWin() {
  // Term while this class's platform hooks still answer.
  if (IsInitialized())
    Term();
}

const CKivString* CKivTexMgrD3DWin::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexMgrD3DWin);
}

// Each texture of the manager that is a CKivTexD3DWin with a pending fill gets GetD3DTex called;
// other kinds are passed over by the dynamic_cast.
void CKivTexMgrD3DWin::FillPendingTextures() {
  for (CKivCollectionList::CElem* pElem = GetTexList().GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pTex = dynamic_cast<CKivTexD3DWin*>(pElem->m_pObject);
    if (pTex != nullptr && pTex->HasPendingFill())
      pTex->GetD3DTex();
  }
}

CKivTex* CKivTexMgrD3DWin::CreateTex() {
  // nothrow: a failed allocation answers null to the caller instead of throwing.
  auto* pTex = new (std::nothrow) CKivTexD3DWin(this);
  if (pTex != nullptr)
    pTex->SetHeapOwned(true);
  return pTex;
}
