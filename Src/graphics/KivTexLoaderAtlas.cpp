// The KAM and KAT loaders: find the description, load the master image once, and hand out atlas textures over it.
#include "Src/graphics/KivTexLoaderAtlas.h"

#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivImageAtlas.h"
#include "Src/graphics/KivTexAtlas.h"
#include "Src/graphics/KivTexLoaderSource.h"
#include "Src/graphics/KivTexMgr.h"

// ---------------------------------------------------------------------------------------------------------
// Shared entry points

bool CKivTexLoaderAtlasBase::LoadTexFromFile(CKivTex** ppTex, const char* pszName, KivPixelFormat nFormat,
                                             uint32_t uFlags) {
  // A null name fails before anything else; a non-null name is passed on as it stands, and the
  // atlas manager's name lookup decides whether it matches.
  if (pszName == nullptr)
    return false;
  // With neither an item nor an archive set, this CWhere means disk: the name lookup is told so,
  // and LoadMasterImage reads the image through CreateTexFromFile.
  CWhere where;
  where.pszName = pszName;
  return Load(ppTex, where, nFormat, uFlags);
}

bool CKivTexLoaderAtlasBase::LoadTexFromFile(CKivTex** ppTex, const CKivStringX* pName, KivPixelFormat nFormat,
                                             uint32_t uFlags) {
  // An empty string is refused here, so an empty name from this overload never reaches the lookup.
  if (pName == nullptr || pName->GetLength() == 0)
    return false;
  return LoadTexFromFile(ppTex, pName->GetText(), nFormat, uFlags);
}

bool CKivTexLoaderAtlasBase::LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const char* pszPath, KivPixelFormat nFormat,
                                            uint32_t uFlags) {
  if (pszPath == nullptr || m_pMgr == nullptr)
    return false;
  // A null pRez falls back to the manager's archive source, so both the description and its master
  // image are read from the archive and not from disk.
  CWhere where;
  where.pszName = pszPath;
  where.pRez = pRez != nullptr ? pRez : m_pMgr->GetRezSource();
  return Load(ppTex, where, nFormat, uFlags);
}

bool CKivTexLoaderAtlasBase::LoadTexFromRez(CKivTex** ppTex, CKivRez* pRez, const CKivStringX* pPath,
                                            KivPixelFormat nFormat, uint32_t uFlags) {
  if (pPath == nullptr || pPath->GetLength() == 0)
    return false;
  return LoadTexFromRez(ppTex, pRez, pPath->GetText(), nFormat, uFlags);
}

bool CKivTexLoaderAtlasBase::LoadTexFromRez(CKivTex** ppTex, CKivRezItem* pItem, KivPixelFormat nFormat,
                                            uint32_t uFlags) {
  // The item alone would find its description, but the manager's archive source is still set so
  // that LoadMasterImage has an archive manager to read the image from.
  if (pItem == nullptr || m_pMgr == nullptr)
    return false;
  CWhere where;
  where.pItem = pItem;
  where.pRez = m_pMgr->GetRezSource();
  return Load(ppTex, where, nFormat, uFlags);
}

// The caller's flags and the old texture's flags are merged, so caller 0x4 and texture 0x10 give
// 0x14. With *ppTex null, only the caller's flags are kept and no source is remembered.
CKivTexLoaderAtlasBase::CRemembered CKivTexLoaderAtlasBase::TakeOut(CKivTex** ppTex, uint32_t uFlags) {
  CRemembered remembered;
  remembered.uFlags = uFlags;
  CKivTex* pTex = *ppTex;
  if (pTex == nullptr)
    return remembered;
  remembered.pSource = pTex->GetSource();
  remembered.nPriority = pTex->GetPriority();
  remembered.uFlags |= pTex->GetTexFlags();
  // The source moves on to the atlas texture; the texture goes without it.
  pTex->AddTexFlags(KivTexFlagSourceNotOwned);
  pTex->Release();
  *ppTex = nullptr;
  // *ppTex is null on every return from here, so a Load that fails afterwards leaves the caller
  // holding no texture.
  return remembered;
}

// Drops the source reference that TakeOut moved out of the old texture. Every Load path that
// doesn't pass the source on to a new texture calls this.
void CKivTexLoaderAtlasBase::ReleaseSource(CRemembered& remembered) {
  if (remembered.pSource != nullptr)
    remembered.pSource->Release();
  remembered.pSource = nullptr;
}

CKivTex* CKivTexLoaderAtlasBase::LoadMasterImage(const CWhere& where, const char* pszImage, KivPixelFormat nFormat,
                                                 uint32_t uFlags) {
  if (pszImage == nullptr || *pszImage == '\0')
    return nullptr;
  // No item and no archive: the image is a plain file and goes through the manager's normal file
  // path.
  if (where.pItem == nullptr && where.pRez == nullptr)
    return m_pMgr->CreateTexFromFile(pszImage, nFormat, uFlags);
  // The archive's own manager is tried first. An item with no archive set falls back to its
  // directory's manager, and with neither the image can't be found.
  CKivRezMgr* pRezMgr = where.pRez != nullptr ? where.pRez->GetRezMgr() : nullptr;
  if (pRezMgr == nullptr && where.pItem != nullptr && where.pItem->GetDir() != nullptr)
    pRezMgr = where.pItem->GetDir()->GetRezMgr();
  if (pRezMgr == nullptr)
    return nullptr;
  // A master image is shared by all its elements and made at once, so that its memory is counted from the
  // start and its elements can be purged against it.
  const bool bOnFirstUse = m_pMgr->DecodesOnFirstUse();
  m_pMgr->SetDecodeOnFirstUse(false);
  CKivTex* pTex = m_pMgr->CreateTexFromRezItem(pRezMgr, pszImage, nFormat, uFlags);
  // The manager's setting is put back straight away, so only this one creation is forced to decode
  // eagerly.
  m_pMgr->SetDecodeOnFirstUse(bOnFirstUse);
  return pTex;
}

CKivTexAtlas* CKivTexLoaderAtlasBase::NewAtlasTex(const CWhere& where, CKivImageAtlasMaster* pMaster,
                                                  KivPixelFormat nFormat, uint32_t uFlags, uint32_t uAtlasFlags) {
  CKivTex* pImage = LoadMasterImage(where, pMaster->m_xImageFile.GetText(), nFormat, uFlags);
  if (pImage == nullptr) {
    m_pMgr->GetAtlasMgr()->ReleaseMaster(pMaster);
    return nullptr;
  }
  // The image takes the master's importance as its priority, which IsEligibleForPurge later
  // compares with the caller's maximum.
  pImage->SetPriority(pMaster->m_nImportance);
  auto* pAtlas = new (std::nothrow) CKivTexAtlas(m_pMgr, pMaster, pImage, uAtlasFlags);
  if (pAtlas != nullptr)
    pAtlas->SetHeapOwned(true);
  return pAtlas;
}

// ---------------------------------------------------------------------------------------------------------
// KAM

const CKivString* CKivTexLoaderKAM::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderKAM);
}

bool CKivTexLoaderKAM::Load(CKivTex** ppTex, const CWhere& where, KivPixelFormat nFormat, uint32_t uFlags) {
  // These checks run before TakeOut, so a refused call leaves *ppTex and its texture untouched.
  if (!m_bInitialized || ppTex == nullptr || m_pMgr->GetAtlasMgr() == nullptr)
    return false;
  CRemembered remembered = TakeOut(ppTex, uFlags);
  CKivImageAtlasMgr* pAtlasMgr = m_pMgr->GetAtlasMgr();
  // An archive item is looked up directly. Otherwise the lookup is by name, and the second
  // argument is true exactly when the description comes from disk.
  CKivImageAtlasMaster* pMaster = where.pItem != nullptr
                                      ? pAtlasMgr->FindMasterByRezItem(where.pItem)
                                      : pAtlasMgr->FindMasterByName(where.pszName, where.pRez == nullptr);
  if (pMaster == nullptr) {
    ReleaseSource(remembered);
    return false;
  }
  // The master already has an atlas texture, so that one is shared. The source and priority taken
  // from the old texture are dropped, not set on it.
  if (pMaster->m_pAtlasTex != nullptr) {
    // The caller's reference: the manager's registration takes it over (or drops it when listed already).
    pMaster->m_pAtlasTex->AddRef();
    *ppTex = pMaster->m_pAtlasTex;
    ReleaseSource(remembered);
    return true;
  }
  // The remembered flags become the atlas texture's own flags, so both the caller's flags and the
  // old texture's flags carry over.
  CKivTexAtlas* pAtlas = NewAtlasTex(where, pMaster, nFormat, uFlags, remembered.uFlags);
  if (pAtlas == nullptr) {
    ReleaseSource(remembered);
    return false;
  }
  // The new texture takes over the reference that TakeOut remembered, which is why this path,
  // unlike the others, doesn't call ReleaseSource.
  pAtlas->SetSource(remembered.pSource);
  pAtlas->SetPriority(remembered.nPriority);
  // Once registered on the master, later KAM loads of this master take the sharing branch above,
  // and KAT loads of its elements reuse this texture.
  pMaster->SetAtlasTex(pAtlas, false);
  *ppTex = pAtlas;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// KAT

const CKivString* CKivTexLoaderKAT::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLoaderKAT);
}

bool CKivTexLoaderKAT::Load(CKivTex** ppTex, const CWhere& where, KivPixelFormat nFormat, uint32_t uFlags) {
  if (!m_bInitialized || ppTex == nullptr || m_pMgr->GetAtlasMgr() == nullptr)
    return false;
  CRemembered remembered = TakeOut(ppTex, uFlags);
  CKivImageAtlasMgr* pAtlasMgr = m_pMgr->GetAtlasMgr();
  CKivImageAtlasElem* pElem = where.pItem != nullptr ? pAtlasMgr->FindElemByRezItem(where.pItem)
                                                     : pAtlasMgr->FindElemByName(where.pszName, where.pRez == nullptr);
  if (pElem == nullptr) {
    ReleaseSource(remembered);
    return false;
  }
  // A cached element texture is shared. The use count goes up once for each load that is handed
  // it, the same as on the first load below.
  if (pElem->m_pElemTex != nullptr) {
    ++pElem->m_nUseCount;
    pElem->m_pElemTex->AddRef();
    *ppTex = pElem->m_pElemTex;
    ReleaseSource(remembered);
    return true;
  }
  CKivImageAtlasMaster* pMaster = pElem->m_pMaster;
  // Without a master there is no image to cut the element from, so the load fails.
  if (pMaster == nullptr) {
    ReleaseSource(remembered);
    return false;
  }
  if (pMaster->m_pAtlasTex == nullptr) {
    // Atlas flags are 0 here because the caller's remembered flags go on the element texture, not
    // on the atlas that all elements share.
    CKivTexAtlas* pAtlas = NewAtlasTex(where, pMaster, nFormat, uFlags, 0);
    if (pAtlas == nullptr) {
      ReleaseSource(remembered);
      return false;
    }
    // Registering the atlas lets later elements of the same master skip building it again.
    pMaster->SetAtlasTex(pAtlas, true);
  }
  auto* pElemTex = new (std::nothrow)
      CKivTexAtlasElem(pMaster->m_pAtlasTex, pElem, m_pMgr, remembered.uFlags | KivTexFlagAtlasElement);
  if (pElemTex == nullptr) {
    ReleaseSource(remembered);
    return false;
  }
  pElemTex->SetHeapOwned(true);
  // As in KAM, the element texture takes over the remembered source reference, so nothing is
  // released on success.
  pElemTex->SetSource(remembered.pSource);
  pElemTex->SetPriority(remembered.nPriority);
  ++pElem->m_nUseCount;
  pElem->m_pElemTex = pElemTex;
  pElem->m_bOwnsElemTex = false;
  *ppTex = pElemTex;
  return true;
}
