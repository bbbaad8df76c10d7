// Texture sources: each builds its texture (create, then fill) or hands its bytes to the loader of its extension.
#include "Src/graphics/KivTexLoaderSource.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexMgr.h"
#include "platform/image/KitImage.h"

namespace {

// Priority step per archive attribute value; value 1 (the default) gives priority 0.
constexpr int32_t kPriorityStep = 500;
// Attribute values above this are clamped to it, so the highest priority comes from value 3.
constexpr int32_t kMaxAttrValue = 3;
// A kit-image source treats this value, like 0, as "no format chosen" and takes the manager's
// default instead.
constexpr uint32_t kNoFormat = 0xFFFFFFFFu;
// The bit in an archive item's attribute flags that makes its texture display-mode-only.
constexpr uint32_t kAttrFlagDisplayModeOnly = 0x1;

}  // namespace

int32_t Kiv_TexPriorityFromAttr(int32_t nAttrValue) {
  // Worked values: 0 gives -500, 1 gives 0, 2 gives 500, and 3 gives 1000. Values of 7 or -2 clamp
  // to 3 and 0, which give 1000 and -500.
  return std::clamp(nAttrValue, 0, kMaxAttrValue) * kPriorityStep - kPriorityStep;
}

CKivTexLoader* Kiv_FindLoaderOfItem(CKivTexMgr* pMgr, const CKivRezItem* pItem) {
  if (pMgr == nullptr || pItem == nullptr)
    return nullptr;
  // szType holds four characters plus its terminator. szExt holds "." plus at most four characters
  // (strncat is bounded by 4) plus a terminator, which is six bytes.
  char szType[5] = {};
  UnpackTypeCode(pItem->GetTypeCode(), szType);
  char szExt[6] = ".";
  std::strncat(szExt, szType, 4);
  return pMgr->FindLoader(szExt);
}

// ---------------------------------------------------------------------------------------------------------
// Base

CKivTexLoaderSourceBase::CKivTexLoaderSourceBase(KivPixelFormat nFormat, uint32_t uFlags)
    : m_nFormat(nFormat), m_uFlags(uFlags) {
  // A new source starts heap-owned with one reference, and CreateTex uses that reference up.
  SetHeapOwned(true);
}

const CKivString* CKivTexLoaderSourceBase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceBase);
}

// Counts: creation 1, AddRef 2, and the texture then holds one while this call holds one. On
// success the call's own reference goes and the texture alone keeps the source. Every path ends
// with the creation reference consumed, so callers must not touch the source afterwards.
CKivTex* CKivTexLoaderSourceBase::CreateTex(CKivTexMgr* pMgr) {
  if (pMgr == nullptr) {
    // With no manager, the creation reference is still dropped, keeping the rule that CreateTex
    // consumes the source.
    Release();
    return nullptr;
  }
  CKivTex* pTex = pMgr->CreateTex();
  if (pTex == nullptr) {
    Release();
    return nullptr;
  }
  // The texture takes this source's reference; keep one of our own for the failure path.
  AddRef();
  pTex->SetSource(this);
  // LoadInto may swap *ppTex for an atlas texture, so pTex is passed by address and checked again.
  // AddTexOwned then lists the result and hands the caller's reference to the list.
  if (LoadInto(&pTex) && pTex != nullptr && pMgr->AddTexOwned(pTex)) {
    Release();
    return pTex;
  }
  if (pTex != nullptr) {
    // If an atlas loader swapped the texture, the source isn't this one any more, and its
    // reference was already dropped by ReleaseSource. Only the final Release below is left to do.
    if (pTex->GetSource() == this) {
      pTex->AddTexFlags(KivTexFlagSourceNotOwned);
      pTex->SetSource(nullptr);
      // The texture's reference on this source is given up with it.
      Release();
    }
    pTex->Release();
  }
  Release();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Empty and solid

CKivTexLoaderSourceEmpty::CKivTexLoaderSourceEmpty(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat,
                                                   uint32_t uFlags)
    : CKivTexLoaderSourceBase(nFormat, uFlags), m_nWidth(nWidth), m_nHeight(nHeight) {}

const CKivString* CKivTexLoaderSourceEmpty::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceEmpty);
}

bool CKivTexLoaderSourceEmpty::LoadInto(CKivTex** ppTex) {
  if (ppTex == nullptr || *ppTex == nullptr)
    return false;
  // Only allocates the texture at the stored size, format and flags; no pixels are written here.
  return (*ppTex)->Create(m_nWidth, m_nHeight, m_nFormat, m_uFlags);
}

CKivTexLoaderSourceSolid::CKivTexLoaderSourceSolid(int32_t nWidth, int32_t nHeight, uint32_t uColor,
                                                   KivPixelFormat nFormat, uint32_t uFlags)
    : CKivTexLoaderSourceEmpty(nWidth, nHeight, nFormat, uFlags), m_uColor(uColor) {}

const CKivString* CKivTexLoaderSourceSolid::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceSolid);
}

bool CKivTexLoaderSourceSolid::LoadInto(CKivTex** ppTex) {
  // A solid texture is built as an empty one first, so size or format failures come from the empty
  // path.
  if (!CKivTexLoaderSourceEmpty::LoadInto(ppTex))
    return false;
  (*ppTex)->FillRegion(m_uColor, 0xFFFFFFFFu, nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// File

CKivTexLoaderSourceFile::CKivTexLoaderSourceFile(const char* pszName, KivPixelFormat nFormat, uint32_t uFlags)
    : CKivTexLoaderSourceBase(nFormat, uFlags) {
  // A failed allocation leaves m_pName null, the same as a null name, and LoadInto then refuses.
  if (pszName != nullptr)
    m_pName = new (std::nothrow) CKivStringX(pszName);
}

CKivTexLoaderSourceFile::~CKivTexLoaderSourceFile() {
  delete m_pName;
}

const CKivString* CKivTexLoaderSourceFile::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceFile);
}

bool CKivTexLoaderSourceFile::LoadInto(CKivTex** ppTex) {
  if (ppTex == nullptr || *ppTex == nullptr || m_pName == nullptr || m_pName->GetLength() == 0)
    return false;
  const char* pszName = m_pName->GetText();
  // The last dot is used: "icons/play.png" gives ".png" and "a.b.kat" gives ".kat". A name whose
  // only dot is its first character, such as ".png", is refused.
  const char* pDot = std::strrchr(pszName, '.');
  if (pDot == nullptr || pDot == pszName)
    return false;
  CKivTexMgr* pMgr = (*ppTex)->GetMgr();
  // The loader comes from the texture's own manager, so a texture with no manager fails here.
  CKivTexLoader* pLoader = pMgr != nullptr ? pMgr->FindLoader(pDot) : nullptr;
  if (pLoader == nullptr)
    return false;
  return pLoader->LoadTexFromFile(ppTex, m_pName, m_nFormat, m_uFlags);
}

// ---------------------------------------------------------------------------------------------------------
// Archive item

CKivTexLoaderSourceRezItem::CKivTexLoaderSourceRezItem(CKivRezItem* pItem, const char* pszName, KivPixelFormat nFormat,
                                                       uint32_t uFlags)
    : CKivTexLoaderSourceBase(nFormat, uFlags), m_pItem(pItem) {
  if (pszName != nullptr)
    m_xName.Set(pszName);
  // The reference taken here is dropped in the destructor, so the item stays alive for every load
  // from this source.
  if (m_pItem != nullptr)
    m_pItem->AddRef();
}

CKivTexLoaderSourceRezItem::~CKivTexLoaderSourceRezItem() {
  if (m_pItem != nullptr)
    m_pItem->Release();
}

const CKivString* CKivTexLoaderSourceRezItem::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceRezItem);
}

bool CKivTexLoaderSourceRezItem::LoadInto(CKivTex** ppTex) {
  if (ppTex == nullptr || *ppTex == nullptr || m_pItem == nullptr)
    return false;
  CKivTexLoader* pLoader = Kiv_FindLoaderOfItem((*ppTex)->GetMgr(), m_pItem);
  if (pLoader == nullptr)
    return false;
  (*ppTex)->SetPriority(Kiv_TexPriorityFromAttr(m_pItem->GetAttrValue()));
  if ((m_pItem->GetAttrFlags() & kAttrFlagDisplayModeOnly) != 0)
    m_uFlags |= KivTexFlagDisplayModeOnly;
  return pLoader->LoadTexFromRez(ppTex, m_pItem, m_nFormat, m_uFlags);
}

// ---------------------------------------------------------------------------------------------------------
// Memory

CKivTexLoaderSourceMemory::CKivTexLoaderSourceMemory(const char* pszName, const uint8_t* pBytes, uint32_t nSize,
                                                     bool bOwnsBytes, KivPixelFormat nFormat, uint32_t uFlags)
    : CKivTexLoaderSourceBase(nFormat, uFlags), m_pBytes(pBytes), m_nSize(nSize), m_bOwnsBytes(bOwnsBytes) {
  if (pszName != nullptr)
    m_xName.Set(pszName);
}

CKivTexLoaderSourceMemory::~CKivTexLoaderSourceMemory() {
  if (m_bOwnsBytes)
    delete[] m_pBytes;
}

const CKivString* CKivTexLoaderSourceMemory::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceMemory);
}

bool CKivTexLoaderSourceMemory::LoadInto(CKivTex** ppTex) {
  // An empty name is refused, so CreateTexFromMemory with a null type name, which passes "", ends
  // here with false.
  if (ppTex == nullptr || *ppTex == nullptr || m_pBytes == nullptr || m_nSize == 0 || m_xName.GetLength() == 0)
    return false;
  CKivTexMgr* pMgr = (*ppTex)->GetMgr();
  // The name is matched whole against loader extensions: ".png" finds the PNG loader, while
  // "a.png" matches none.
  CKivTexLoader* pLoader = pMgr != nullptr ? pMgr->FindLoader(&m_xName) : nullptr;
  if (pLoader == nullptr)
    return false;
  return pLoader->LoadFromMemory(ppTex, m_pBytes, m_nSize, m_nFormat, m_uFlags);
}

// ---------------------------------------------------------------------------------------------------------
// Decoded kit image

CKivTexLoaderSourceCxImage::CKivTexLoaderSourceCxImage(plat::KitImage* pImage, bool bOwnsImage, KivPixelFormat nFormat,
                                                       uint32_t uFlags)
    : CKivTexLoaderSourceBase(nFormat, uFlags), m_pImage(pImage), m_bOwnsImage(bOwnsImage) {}

CKivTexLoaderSourceCxImage::~CKivTexLoaderSourceCxImage() {
  if (m_bOwnsImage)
    delete m_pImage;
}

const CKivString* CKivTexLoaderSourceCxImage::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderSourceCxImage);
}

bool CKivTexLoaderSourceCxImage::LoadInto(CKivTex** ppTex) {
  if (ppTex == nullptr || *ppTex == nullptr || m_pImage == nullptr || !m_pImage->IsValid())
    return false;
  CKivTexMgr* pMgr = (*ppTex)->GetMgr();
  if (pMgr == nullptr)
    return false;
  if (m_nFormat == 0 || m_nFormat == kNoFormat)
    m_nFormat = pMgr->GetDefaultTexFormat(m_pImage->HasAlpha());
  // Create must succeed before the pixels are copied; if it fails, no copy is tried.
  return (*ppTex)->Create(m_pImage->GetWidth(), m_pImage->GetHeight(), m_nFormat, m_uFlags) &&
         (*ppTex)->CopyFromCxImage(m_pImage);
}
