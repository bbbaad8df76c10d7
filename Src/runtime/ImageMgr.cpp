// The scene's image manager: sets by name, made from archive directory trees or image by image; removal and
// unloading by prefix.
#include "Src/runtime/ImageMgr.h"

#include <new>
#include <string>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/ImageMgrNames.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivWap.h"

// Removing every set here unlists and terminates each one before the name map itself goes, so no
// set outlives its manager still marked as listed in it.
CImageMgr::~CImageMgr() {
  RemoveAll();
}

const CKivString* CImageMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CImageMgr);
}

// Case-blind lookup through Kiv_LookupSceneName: a null or empty name answers null, and an
// all-ASCII name is hashed from its bytes without building a key string.
CImageSet* CImageMgr::LookupImageSet(const char* pszName) {
  return static_cast<CImageSet*>(Kiv_LookupSceneName(&m_SetMap, pszName));
}

// Only this lookup notes a miss; LookupImageSet and HasImageSet probe silently.
CImageSet* CImageMgr::FindImageSet(const char* pszName) {
  CImageSet* pSet = LookupImageSet(pszName);
  if (pSet == nullptr)
    Kiv_NoteLookupMiss(EKivLookupKind::Image, pszName);
  return pSet;
}

namespace {

// Byte-wise with ASCII case folded, and only for an all-ASCII name: for those this is exactly the name map's
// own equality (code points with ASCII case folded). Anything else answers false and is looked up.
bool IsAsciiNameOf(const char* pszSetName, const char* pszName) {
  const auto fold = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (;; ++pszSetName, ++pszName) {
    const auto a = static_cast<uint8_t>(*pszSetName);
    const auto b = static_cast<uint8_t>(*pszName);
    // Testing only the asked byte is enough, because a set-name byte of 0x80 or more could equal
    // only such an asked byte, and that case has already returned. "Hero" against "hero" is true,
    // while "Héro" falls to the hashed lookup.
    if (b >= 0x80 || fold(a) != fold(b))
      return false;
    // Equal bytes up to the asked terminator mean both names end together, so set name "ab"
    // against "abc" fails at '\0' versus 'c'.
    if (b == '\0')
      return true;
  }
}

}  // namespace

CImageSet* CImageMgr::FindImageSet(const char* pszName, CImageSet* pHeld) {
  // The held set is answered only while m_pListedIn still names this manager (RemoveImageSet
  // clears it) and the set is not removed. Any failed test, a null name included, falls back to
  // the full lookup.
  if (pHeld != nullptr && pszName != nullptr && pHeld->m_pListedIn == this && !pHeld->IsRemoved() &&
      IsAsciiNameOf(pHeld->GetNameText(), pszName))
    return pHeld;
  return FindImageSet(pszName);
}

CImage* CImageMgr::GetImage(const char* pszSetName, int32_t nFrame) {
  CImageSet* pSet = FindImageSet(pszSetName);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage == nullptr)
    Kiv_NoteLookupMiss(EKivLookupKind::Image, (std::string(pszSetName) + "#" + std::to_string(nFrame)).c_str());
  return pImage;
}

CImageSet* CImageMgr::FindOrCreateImageSet(const char* pszName, bool* pbCreated) {
  if (pbCreated != nullptr)
    *pbCreated = false;
  if (CImageSet* pSet = LookupImageSet(pszName))
    return pSet;
  // The id is the number of sets listed before this one. Removals lower that count, so a later set
  // can get an id already in use.
  auto* pSet = new (std::nothrow) CImageSet(m_pWap, m_SetMap.GetCount());
  if (pSet == nullptr)
    return nullptr;
  if (!pSet->SetName(pszName)) {
    delete pSet;
    return nullptr;
  }
  // The set's own name is the key, so the pair lives exactly as long as the set is listed.
  if (!m_SetMap.AddOwned(const_cast<CKivStringIgnoreCase*>(&pSet->GetName()), pSet))
    return nullptr;
  pSet->m_pListedIn = this;
  if (pbCreated != nullptr)
    *pbCreated = true;
  return pSet;
}

// Only a set made by this same add, still empty and not flagged to be kept, is removed; a set that
// existed before a failed add stays.
void CImageMgr::DropIfEmpty(CImageSet* pSet, bool bCreated) {
  if (bCreated && pSet->CountImages() == 0 && !pSet->m_bKeepWhenEmpty)
    RemoveImageSet(pSet);
}

// Each single-image add finds or makes the set, lets the set build the image in a free frame, and
// on failure drops a set this call made. A frame already taken fails the add.
CImage* CImageMgr::AddImageBlank(int32_t nWidth, int32_t nHeight, const char* pszSetName, int32_t nFrame, bool bAlpha) {
  bool bCreated = false;
  CImageSet* pSet = FindOrCreateImageSet(pszSetName, &bCreated);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->AddImageBlank(nWidth, nHeight, nFrame, bAlpha);
  if (pImage == nullptr)
    DropIfEmpty(pSet, bCreated);
  return pImage;
}

CImage* CImageMgr::AddImageFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, const char* pszSetName,
                                      int32_t nFrame, uint32_t nSize) {
  bool bCreated = false;
  CImageSet* pSet = FindOrCreateImageSet(pszSetName, &bCreated);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->AddImageFromMemory(pBytes, pLoader, nFrame, nSize);
  if (pImage == nullptr)
    DropIfEmpty(pSet, bCreated);
  return pImage;
}

CImage* CImageMgr::AddImageFromMemory2(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize,
                                       const char* pszSetName, int32_t nFrame, int32_t nValue) {
  bool bCreated = false;
  CImageSet* pSet = FindOrCreateImageSet(pszSetName, &bCreated);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->AddImageFromMemory2(pBytes, pLoader, nSize, nFrame, nValue);
  if (pImage == nullptr)
    DropIfEmpty(pSet, bCreated);
  return pImage;
}

CImage* CImageMgr::AddImageFromRezItem(CKivRezItem* pItem, const char* pszSetName, int32_t nFrame, int32_t nValue) {
  bool bCreated = false;
  CImageSet* pSet = FindOrCreateImageSet(pszSetName, &bCreated);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->AddImageFromRezItem(pItem, nFrame, nValue, false);
  if (pImage == nullptr)
    DropIfEmpty(pSet, bCreated);
  return pImage;
}

CImage* CImageMgr::AddImageFromFile(const char* pszFileName, const char* pszSetName, int32_t nFrame, int32_t nValue) {
  bool bCreated = false;
  CImageSet* pSet = FindOrCreateImageSet(pszSetName, &bCreated);
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->AddImageFromFile(pszFileName, nFrame, nValue);
  if (pImage == nullptr)
    DropIfEmpty(pSet, bCreated);
  return pImage;
}

// The start directory makes no set because its prefix is empty, and its subdirectories take their
// bare names joined with "_". A path "ui" holding "buttons", which holds "big", makes
// "buttons_big" and then "buttons".
int32_t CImageMgr::AddImageSetsFromRezPath(CKivRezMgr* pRezMgr, const char* pszPath) {
  if (pRezMgr == nullptr || pszPath == nullptr || pRezMgr->GetRootDir() == nullptr)
    return 0;
  CKivRezDir* pDir = pRezMgr->GetRootDir()->FindDir(pszPath);
  if (pDir == nullptr)
    return 0;
  return AddImageSetsFromRezDir(pDir, "", "_");
}

int32_t CImageMgr::AddImageSetsFromRezDir(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  if (pDir == nullptr)
    return 0;
  return AddImageSetsFromRezDirAt(pDir, pszPrefix, pszSeparator, 0);
}

int32_t CImageMgr::AddImageSetsFromRezDirAt(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator,
                                            int nDepth) {
  int32_t nCount = 0;
  // Children go before their parent, and only down to kRezMaxDirDepth. A directory at that depth
  // still makes its own set, but its subdirectories are skipped.
  if (nDepth < kRezMaxDirDepth) {
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
      const std::string sPrefix = Kiv_JoinSceneName(pszPrefix, pszSeparator, pSub->GetName());
      nCount += AddImageSetsFromRezDirAt(pSub, sPrefix.c_str(), pszSeparator, nDepth + 1);
    }
  }
  if (pszPrefix != nullptr && *pszPrefix != '\0') {
    // An existing set of this name is filled too. Afterwards any set, new or old, that has no
    // image and no keep flag is removed.
    if (CImageSet* pSet = FindOrCreateImageSet(pszPrefix, nullptr)) {
      pSet->AddFramesFromRezDir(pDir);
      if (pSet->CountImages() > 0 || pSet->m_bKeepWhenEmpty) {
        ++nCount;
        if (pSet->CountLoadedImages() > 0 && m_pWap != nullptr)
          m_pWap->RunImageLoadedHook(nullptr);
      } else {
        RemoveImageSet(pSet);
      }
    }
  }
  // Fades go on during long loads.
  if (m_pWap != nullptr && m_pWap->m_pDirectSoundMgr != nullptr)
    m_pWap->m_pDirectSoundMgr->StepEffects();
  return nCount;
}

// Only the given directory is read, and the answer is the number of frames added. A set left with
// no image is removed even if it existed before, unless it is flagged to be kept.
int32_t CImageMgr::AddImagesFromRezDir(CKivRezDir* pDir, const char* pszSetName) {
  bool bCreated = false;
  CImageSet* pSet = FindOrCreateImageSet(pszSetName, &bCreated);
  if (pSet == nullptr)
    return 0;
  const int32_t nAdded = pSet->AddFramesFromRezDir(pDir);
  if (pSet->CountImages() == 0 && !pSet->m_bKeepWhenEmpty)
    RemoveImageSet(pSet);
  return nAdded;
}

CImage* CImageMgr::GetImageOnDemand(const char* pszSetName, int32_t nFrame, CKivRezMgr* pRezMgr,
                                    const char* pszDirPath) {
  // The set must already exist. Only a frame it lacks is fetched from the archive; a frame it
  // already holds is answered as it is.
  if (pszSetName == nullptr || pRezMgr == nullptr || pszDirPath == nullptr)
    return nullptr;
  CImageSet* pSet = FindImageSet(pszSetName);
  return pSet != nullptr ? pSet->LoadFrameOnDemand(nFrame, pRezMgr, pszDirPath) : nullptr;
}

int32_t CImageMgr::WalkReload(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator, bool bRecreate,
                              int nDepth) {
  int32_t nCount = 0;
  // This works like the add walk, but a -1 from any subtree or set stops the whole walk at once
  // and leaves sets later in order untouched.
  if (nDepth < kRezMaxDirDepth) {
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
      const std::string sPrefix = Kiv_JoinSceneName(pszPrefix, pszSeparator, pSub->GetName());
      const int32_t nSub = WalkReload(pSub, sPrefix.c_str(), pszSeparator, bRecreate, nDepth + 1);
      if (nSub < 0)
        return -1;
      nCount += nSub;
    }
  }
  if (pszPrefix != nullptr && *pszPrefix != '\0') {
    if (CImageSet* pSet = LookupImageSet(pszPrefix)) {
      const int32_t nResult = bRecreate ? pSet->RecreateFromRezDir(pDir) : pSet->ReloadFromRezDir(pDir);
      if (nResult < 0)
        return -1;
      if (pSet->CountImages() > 0)
        ++nCount;
    }
  }
  return nCount;
}

// A null directory answers 0, not -1; this walk only runs each image's Reload hook.
int32_t CImageMgr::ReloadImageSets(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  return pDir != nullptr ? WalkReload(pDir, pszPrefix, pszSeparator, false, 0) : 0;
}

int32_t CImageMgr::RecreateImageSets(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  return pDir != nullptr ? WalkReload(pDir, pszPrefix, pszSeparator, true, 0) : 0;
}

bool CImageMgr::RemoveImageSet(CImageSet* pSet) {
  if (pSet == nullptr)
    return false;
  // Only the exact object listed under its own name is removed. An unlisted set, or another set
  // with that name, answers false.
  CKivCollectionMapHash::CHashElem* pElem = m_SetMap.FindElem(&pSet->GetName());
  if (pElem == nullptr || pElem->m_pValue != pSet)
    return false;
  // The images go now even when a sprite still holds the set; the sprite sees it removed and lets it go.
  pSet->AddRef();
  pSet->m_pListedIn = nullptr;
  // The entry goes before Term because Term clears the set's name, which is the entry's key. The
  // reference taken above holds the set until Release.
  m_SetMap.RemoveElem(pElem);
  pSet->Term();
  pSet->Release();
  return true;
}

bool CImageMgr::RemoveImageSetByName(const char* pszName) {
  return RemoveImageSet(LookupImageSet(pszName));
}

void CImageMgr::RemoveAll() {
  // The values are copied first because each removal changes the map. The map's own RemoveAll then
  // clears any entry that RemoveImageSet refused or that held no value.
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SetMap))
    RemoveImageSet(static_cast<CImageSet*>(pObject));
  m_SetMap.RemoveAll();
}

int32_t CImageMgr::RemoveImageSetsByPrefix(const char* pszPrefix) {
  int32_t nCount = 0;
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SetMap)) {
    auto* pSet = static_cast<CImageSet*>(pObject);
    // With bUnderscore the name must go on with '_' after the prefix: prefix "ui" removes
    // "ui_button" but not "ui" or "uix". A null prefix removes nothing.
    if (Kiv_SceneNameHasPrefix(pSet->GetName(), pszPrefix, true) && RemoveImageSet(pSet))
      ++nCount;
  }
  return nCount;
}

int64_t CImageMgr::ReleasePixelsIdleSince(int64_t nTime) {
  int64_t nBytes = 0;
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SetMap))
    nBytes += static_cast<CImageSet*>(pObject)->ReleasePixelsIdleSince(nTime);
  return nBytes;
}

// No '_' is needed here, so "ui" matches "ui", "uix" and "ui_a", and an empty prefix matches every
// set. The answer counts the sets matched, and those sets stay listed.
int32_t CImageMgr::UnloadImageSetsByPrefix(const char* pszPrefix) {
  int32_t nCount = 0;
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_SetMap)) {
    auto* pSet = static_cast<CImageSet*>(pObject);
    if (Kiv_SceneNameHasPrefix(pSet->GetName(), pszPrefix, false)) {
      pSet->UnloadImages();
      ++nCount;
    }
  }
  return nCount;
}
