// The scene's animation manager: loading "ANI" items from archive trees and keeping the animations by name.
#include "Src/runtime/AniMgr.h"

#include <new>
#include <string>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/ImageMgrNames.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/SoundMgr.h"

namespace {

const uint32_t kAniTypeCode = PackTypeCode("ANI");

// Adapts the sound manager to the KivAniSoundFinder signature: the context must be a CSoundMgr*,
// which LoadAni guarantees by passing this function only together with a non-null manager.
CSound* FindSceneSound(void* pContext, const char* pszName) {
  return static_cast<CSoundMgr*>(pContext)->FindSound(pszName);
}

}  // namespace

CAniMgr::~CAniMgr() {
  RemoveAll();
}

const CKivString* CAniMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CAniMgr);
}

CAni* CAniMgr::FindAni(const char* pszName) {
  return static_cast<CAni*>(Kiv_LookupSceneName(&m_NameMap, pszName));
}

// Answers null for a missing item, an item whose type is not "ANI", an empty name, a failed
// allocation, a failed parse, or when the name map does not take the pair; otherwise the
// registered animation.
CAni* CAniMgr::LoadAni(CKivRezItem* pItem, const char* pszName) {
  if (pItem == nullptr || pItem->GetTypeCode() != kAniTypeCode || pszName == nullptr || *pszName == '\0')
    return nullptr;
  auto* pAni = new (std::nothrow) CAni;
  if (pAni == nullptr)
    return nullptr;
  // Read before GetData so that only data loaded for this parse is freed afterwards; an item that
  // was already cached keeps its data for its other users.
  const bool bWasCached = pItem->HasCachedData();
  const uint8_t* pBytes = pItem->GetData();
  CSoundMgr* pSoundMgr = m_pWap != nullptr ? m_pWap->m_pSoundMgr : nullptr;
  // Without a scene or sound manager the finder is null, so every command's sound entries stay
  // null rather than the parse failing.
  const bool bParsed = pBytes != nullptr && pAni->Parse(pBytes, pItem->GetSize(),
                                                        pSoundMgr != nullptr ? FindSceneSound : nullptr, pSoundMgr);
  if (!bWasCached)
    pItem->FreeData();
  if (!bParsed) {
    g_Log.Printf("CAniMgr::LoadAni : animation \"%s\" could not be read\n", Kiv_EscapeLogText(pszName).c_str());
    delete pAni;
    return nullptr;
  }
  pAni->SetName(pszName);
  // The key is the animation's own name, so that the pair lives exactly as long as the animation is listed.
  if (!m_NameMap.AddOwned(const_cast<CKivStringIgnoreCase*>(&pAni->GetName()), pAni))
    return nullptr;
  return pAni;
}

int32_t CAniMgr::AddAnisFromRezDir(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  if (pDir == nullptr)
    return 0;
  return AddAnisFromRezDirAt(pDir, pszPrefix, pszSeparator, 0);
}

// Subdirectories are visited before the directory's own items, each one level deeper; at
// kRezMaxDirDepth the deeper subdirectories are skipped, but the items of the directory at that
// depth are still loaded. The count is of successful loads only.
int32_t CAniMgr::AddAnisFromRezDirAt(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth) {
  int32_t nCount = 0;
  if (nDepth < kRezMaxDirDepth) {
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir()) {
      const std::string sPrefix = Kiv_JoinSceneName(pszPrefix, pszSeparator, pSub->GetName());
      nCount += AddAnisFromRezDirAt(pSub, sPrefix.c_str(), pszSeparator, nDepth + 1);
    }
  }
  if (CKivRezType* pType = pDir->FindType(kAniTypeCode)) {
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      const std::string sName = Kiv_JoinSceneName(pszPrefix, pszSeparator, pItem->GetName());
      if (LoadAni(pItem, sName.c_str()) != nullptr)
        ++nCount;
    }
  }
  return nCount;
}

int32_t CAniMgr::RemoveAnisByPrefix(const char* pszPrefix) {
  int32_t nCount = 0;
  // Only animations whose name has the prefix and that the map actually removes are counted.
  for (CKivObject* pObject : Kiv_SceneMapValues(&m_NameMap)) {
    auto* pAni = static_cast<CAni*>(pObject);
    if (Kiv_SceneNameHasPrefix(pAni->GetName(), pszPrefix, true) && m_NameMap.Remove(&pAni->GetName()))
      ++nCount;
  }
  return nCount;
}

void CAniMgr::RemoveAll() {
  m_NameMap.RemoveAll();
}
