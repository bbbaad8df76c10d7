// Sprite sets: reading the list of sprites from the archive and making them in the scene.
#include "game/interface/SpriteSets.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/LogicTween.h"

// Destroyed at program exit, where its destructor frees the element list but kills no sprites.
CSpriteSet g_SpriteSet;

namespace {

constexpr const char* kSpriteSetImages = "MAPCOVERSPRITES";
constexpr const char* kSpriteElemType = "SPRITE";

// Copies at most kSpriteSetNameBytes - 1 characters and always terminates the copy; a null source
// gives an empty name, and a longer one is cut short.
void CopyName(char* pszOut, const char* pszIn) {
  std::snprintf(pszOut, kSpriteSetNameBytes, "%s", pszIn != nullptr ? pszIn : "");
}

// The info item of the folder, the encrypted form first as every info file of the archive.
CKivRezItem* FindInfoItem(const char* pszFolder, const char* pszFile) {
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezDir* pDir = pRoot != nullptr ? pRoot->FindDir(pszFolder) : nullptr;
  // A missing root or folder gives null, which LoadSpriteSet logs as a missing file.
  if (pDir == nullptr)
    return nullptr;
  CKivRezItem* pItem = pDir->FindItemInDir(PackTypeCode("KEF"), pszFile);
  return pItem != nullptr ? pItem : pDir->FindItemInDir(PackTypeCode("KIF"), pszFile);
}

// Appends one element per "SPRITE" element of the info, in file order, each with the fixed image
// set and the given prefix; a missing "imagenum", "xstart" or "ystart" reads as 0. The cap counts
// elements already in the set, and both the cap and a failed allocation end the reading with the
// elements read so far kept.
void ReadElems(CSpriteSet& set, const CKivInfo& info, const char* pszPrefix) {
  const CKivInfoType* pType = info.FindType(kSpriteElemType);
  for (const CKivInfoElem* p = pType != nullptr ? pType->GetFirstElem() : nullptr; p != nullptr; p = p->GetNext()) {
    if (set.m_nElems >= kSpriteSetMaxElems) {
      LogPrintf("LoadSpriteSet() - more than %i sprites, the rest are left out\n", kSpriteSetMaxElems);
      return;
    }
    auto* pElem = new (std::nothrow) CSpriteSetElem;
    if (pElem == nullptr)
      return;
    CopyName(pElem->m_szImageSet, kSpriteSetImages);
    CopyName(pElem->m_szPrefix, pszPrefix);
    pElem->m_nFrame = p->GetParamInt("imagenum", 0);
    pElem->m_nX = p->GetParamInt("xstart", 0);
    pElem->m_nY = p->GetParamInt("ystart", 0);
    set.m_Elems.AddTail(pElem);
    // m_nElems has to track the list's length, since it drives the cap above and GetElemCount.
    ++set.m_nElems;
  }
}

// Needs a valid wap with both managers, else makes nothing. The sprite takes the set's kind, depth
// and logic at the element's place; its serial is kept as soon as it exists, so a sprite left
// without pictures is still recorded.
void MakeSprite(CSpriteSet& set, CSpriteSetElem* pElem) {
  CKivWap* pWap = set.m_pWap;
  if (pWap == nullptr || !pWap->IsValid() || pWap->m_pDynamicMgr == nullptr || pWap->m_pImageMgr == nullptr)
    return;
  const CLogic* pTemplate = Kiv_GuiLogicTemplate(pWap, set.m_szLogic, DoNothing);
  CSprite* pSprite =
      pWap->m_pDynamicMgr->CreateSprite(set.m_nKind, pElem->m_nX, pElem->m_nY, set.m_nDepth, pTemplate, 0);
  if (pSprite == nullptr)
    return;
  pElem->m_uSpriteSerial = pSprite->GetSerial();
  CImageSet* pImages = pWap->m_pImageMgr->FindOrCreateImageSet(pElem->m_szImageSet, nullptr);
  if (pImages == nullptr)
    return;
  // A frame the image group has already loaded is taken as it is.
  pImages->LoadFrameOnDemand(pElem->m_nFrame, &g_RezMgr, pElem->m_szPrefix);
  pSprite->SetImageSet(pImages, pElem->m_nFrame);
}

}  // namespace

CSpriteSet::~CSpriteSet() {
  ClearSpriteSet(*this, false);
}

bool LoadSpriteSet(CSpriteSet& set, const char* pszFile, const char* pszFolder, const char* pszPrefix) {
  if (pszFile == nullptr || pszFolder == nullptr || pszPrefix == nullptr)
    return false;
  // Kills every sprite of the previous set's kind in g_Wap, other sprites of that kind included,
  // before the old elements are freed.
  ClearSpriteSet(set, true);
  set.m_pWap = &g_Wap;
  set.m_nDepth = kSpriteSetDepth;
  set.m_nKind = kSpriteSetKind;
  CopyName(set.m_szLogic, "DoNothing");
  // Marked loaded before the file is read, so a later clear still runs after a missing or
  // unreadable file.
  set.m_bLoaded = true;
  CKivRezItem* pItem = FindInfoItem(pszFolder, pszFile);
  if (pItem == nullptr) {
    LogPrintf("LoadSpriteSet() - no %s in %s\n", pszFile, pszFolder);
    return true;
  }
  CKivInfo info;
  // LoadFromRezItem frees the item's cached bytes whether or not they parse.
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("LoadSpriteSet() - could not read %s in %s\n", pszFile, pszFolder);
    return true;
  }
  ReadElems(set, info, pszPrefix);
  // All elements are read before any sprite is made; an element whose sprite cannot be made keeps
  // serial 0, and the rest still get theirs.
  for (CSpriteSetElem* pElem = set.GetFirstElem(); pElem != nullptr;
       pElem = static_cast<CSpriteSetElem*>(pElem->m_pNext))
    MakeSprite(set, pElem);
  return true;
}

void ClearSpriteSet(CSpriteSet& set, bool bKillSprites) {
  // An unloaded set is left alone, so clearing twice is harmless.
  if (!set.m_bLoaded)
    return;
  if (bKillSprites && set.m_pWap == &g_Wap)
    KillSpritesOfKind(set.m_nKind, false);
  CKivBaseListElem* pElem = set.m_Elems.m_pFirst;
  while (pElem != nullptr) {
    // The next link is read before the node is deleted.
    CKivBaseListElem* pNext = pElem->m_pNext;
    delete pElem;
    pElem = pNext;
  }
  // Resetting the list drops the pointers to the freed nodes.
  set.m_Elems = CKivBaseList{};
  set.m_nElems = 0;
  set.m_bLoaded = false;
}
