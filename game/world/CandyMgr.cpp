// The candy manager: the candy files of the levels and the title, the frame step, the eye-candy option and the
// saved block.
#include "game/world/CandyMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/TownMgr.h"

// Constant-initialised: no candies, nothing running.
constinit CCandyMgr g_CandyMgr;

namespace {

// Looked up in the resource root with the same KIF type code as the town files.
constexpr const char* kTitleCandyFile = "TITLE_CANDY_CANDY";

// The bytes left between the cursor and the end. It is 0 when either pointer is null or the end
// lies before the cursor, so every size check below fails on a bad cursor.
size_t Room(const uint8_t* p, const uint8_t* pEnd) {
  return p != nullptr && pEnd != nullptr && pEnd >= p ? static_cast<size_t>(pEnd - p) : 0;
}

// Each candy's sprite is freed through FreeSprite first, then the vector drops the candies
// themselves.
void FreeAll(std::vector<std::unique_ptr<CCandyBase>>* pCandies) {
  for (const auto& pCandy : *pCandies)
    pCandy->FreeSprite();
  pCandies->clear();
}

// Walks every dynamic sprite and sets the hidden draw flag on those of the candy kind. It does
// nothing when the WAP is invalid or has no dynamic manager.
void ConcealCandySprites() {
  if (!g_Wap.IsValid() || g_Wap.m_pDynamicMgr == nullptr)
    return;
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == kCandySpriteKind)
      p->m_uDrawFlags |= kVisualDrawHidden;
}

}  // namespace

// The id counter restarts at kCandyFirstId, so the first TakeId afterwards answers 50001.
void CCandyMgr::Reset() {
  FreeAll(&m_Candies);
  m_bActive = false;
  m_nTown = 0;
  m_nLevel = 0;
  m_nNextId = kCandyFirstId;
  m_nElapsedMs = 0;
}

// Types are taken in file order and each element becomes one candy. An unknown type name breaks
// only that type's loop, and the next type is still read. The cap is checked before reading, so at
// 1024 kept candies the whole load stops. Candies that read as invalid are dropped and do not
// count toward the cap.
void CCandyMgr::AddFromInfo(const CKivInfo& info) {
  for (CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
      std::unique_ptr<CCandyBase> pCandy = MakeCandy(pType->GetName());
      if (pCandy == nullptr)
        break;
      // More than a saved game can hold is a damaged file, not scenery.
      if (m_Candies.size() >= static_cast<size_t>(kCandyMaxSaved)) {
        LogPrintf("CCandyMgr::AddFromInfo() - more than %i candies; the rest are left out\n", kCandyMaxSaved);
        return;
      }
      pCandy->ReadFromInfo(GetCandyKindName(pType->GetName()), pElem);
      if (pCandy->IsValid())
        m_Candies.push_back(std::move(pCandy));
    }
  }
}

// A missing root, a missing item or a failed parse still leaves the manager active, with no
// candies and the given town and level.
void CCandyMgr::LoadFile(const char* pszName, int32_t nTown, int32_t nLevel) {
  Reset();
  m_nTown = nTown;
  m_nLevel = nLevel;
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezItem* pItem = pRoot != nullptr ? pRoot->FindItem(pszName, PackTypeCode("KIF")) : nullptr;
  if (pItem != nullptr) {
    CKivInfo info;
    if (info.LoadFromRezItem(pItem))
      AddFromInfo(info);
  }
  m_bActive = true;
}

void CCandyMgr::Update() {
  if (!m_bActive)
    return;
  // A negative frame delta counts as 0, so the clock never runs backwards.
  m_nElapsedMs += static_cast<uint32_t>(std::max(0, g_FrameDelta));
  for (const auto& pCandy : m_Candies)
    pCandy->Update();
  // The candies still step with eye candy off; only their sprites are hidden again, every frame.
  if (!g_GameOptions.m_bEyeCandy)
    ConcealCandySprites();
}

// Writes six 4-byte words (active, town, level, next id, elapsed clock, count), then each candy's
// padded kind name and its own record. On a short buffer it answers null, and the bytes already
// written stay written.
uint8_t* CCandyMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (Room(p, pEnd) < kCandyHeaderSize)
    return nullptr;
  p = Kiv_PutI32(p, m_bActive ? 1 : 0);
  p = Kiv_PutI32(p, m_nTown);
  p = Kiv_PutI32(p, m_nLevel);
  p = Kiv_PutI32(p, m_nNextId);
  p = Kiv_PutU32(p, m_nElapsedMs);
  p = Kiv_PutI32(p, static_cast<int32_t>(m_Candies.size()));
  for (const auto& pCandy : m_Candies) {
    if (Room(p, pEnd) < static_cast<size_t>(kCandyNameBytes))
      return nullptr;
    std::memset(p, 0, kCandyNameBytes);
    // The name is cut to one byte under the field, so the zero-filled field always ends in a
    // terminator.
    std::memcpy(p, pCandy->GetKindName(), std::min<size_t>(std::strlen(pCandy->GetKindName()), kCandyNameBytes - 1));
    p = pCandy->Save(p + kCandyNameBytes, pEnd);
    if (p == nullptr)
      return nullptr;
  }
  return p;
}

const uint8_t* CCandyMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (Room(p, pEnd) < kCandyHeaderSize)
    return nullptr;
  const bool bActive = Kiv_GetI32(p) != 0;
  const int32_t nTown = Kiv_GetI32(p + 4);
  const int32_t nLevel = Kiv_GetI32(p + 8);
  const int32_t nNextId = Kiv_GetI32(p + 12);
  const uint32_t nElapsed = Kiv_GetU32(p + 16);
  const int32_t nCount = Kiv_GetI32(p + 20);
  p += kCandyHeaderSize;
  // Each entry needs at least its name plus the base record. With 200 bytes left and a 100-byte
  // minimum, a count above 2 is refused before anything is read.
  const size_t nLeastEntry = kCandyNameBytes + kCandyBaseRecordBytes;
  if (nCount < 0 || nCount > kCandyMaxSaved || static_cast<size_t>(nCount) > Room(p, pEnd) / nLeastEntry) {
    LogPrintf("CCandyMgr::Load() - %i candies do not fit the block\n", nCount);
    return nullptr;
  }

  // The new candies are read aside, so that a damaged block leaves the running ones alone. The orbiters'
  // routes are timed on the saved clock.
  const uint32_t nElapsedBefore = m_nElapsedMs;
  m_nElapsedMs = nElapsed;
  std::vector<std::unique_ptr<CCandyBase>> candies;
  for (int32_t i = 0; i < nCount; ++i) {
    if (Room(p, pEnd) < static_cast<size_t>(kCandyNameBytes))
      break;
    char szKind[kCandyNameBytes];
    std::memcpy(szKind, p, kCandyNameBytes);
    // The terminator is forced so that a name field with no zero byte still ends.
    szKind[kCandyNameBytes - 1] = '\0';
    p += kCandyNameBytes;
    std::unique_ptr<CCandyBase> pCandy = MakeCandy(szKind);
    if (pCandy == nullptr) {
      LogPrintf("CCandyMgr::Load() - candy %i names the unknown kind \"%s\"\n", i, Kiv_EscapeLogText(szKind).c_str());
      p = nullptr;
      break;
    }
    p = pCandy->Load(p, pEnd);
    // The kind name comes from GetCandyKindName, not from the local szKind buffer. The candy is
    // kept even when its record failed, so the cleanup below frees its sprite too.
    pCandy->SetKindName(GetCandyKindName(szKind));
    candies.push_back(std::move(pCandy));
    if (p == nullptr) {
      LogPrintf("CCandyMgr::Load() - the record of candy %i (%s) is damaged\n", i, Kiv_EscapeLogText(szKind).c_str());
      break;
    }
  }
  // A short count also fails here, which happens when the loop broke for lack of room. The old
  // candies and the restored clock stay as they were.
  if (p == nullptr || static_cast<int32_t>(candies.size()) != nCount) {
    FreeAll(&candies);
    m_nElapsedMs = nElapsedBefore;
    return nullptr;
  }
  FreeAll(&m_Candies);
  m_Candies = std::move(candies);
  m_bActive = bActive;
  m_nTown = nTown;
  m_nLevel = nLevel;
  m_nNextId = nNextId;
  m_nElapsedMs = nElapsed;
  return p;
}

// The town is looked up from the level, then from nTown, but the name always uses nTown. For
// example, first level 5, level 7 and town 2 give place 3 and "TOWNS_TOWN002_CANDY_CANDY03". With
// no town found, or a level before the first, the place is 00.
void GetTownCandyFileName(int32_t nLevel, int32_t nTown, char* pszOut, size_t nSize) {
  const CTown* pTown = g_TownMgr.FindTownOfLevel(nLevel);
  if (pTown == nullptr)
    pTown = g_TownMgr.GetTown(nTown);
  const int32_t nPlace = pTown != nullptr && nLevel >= pTown->m_nFirstLevel ? nLevel - pTown->m_nFirstLevel + 1 : 0;
  std::snprintf(pszOut, nSize, "TOWNS_TOWN%03i_CANDY_CANDY%02i", nTown, nPlace);
}

void ConstructCandyMgr() {
  // Emptied before Reset, so Reset's FreeAll finds nothing to free.
  g_CandyMgr.m_Candies.clear();
  g_CandyMgr.Reset();
}

void ResetCandyMgr() {
  g_CandyMgr.Reset();
}

void LoadTownCandies(int32_t nLevel, int32_t nTown) {
  char szName[64];
  GetTownCandyFileName(nLevel, nTown, szName, sizeof(szName));
  g_CandyMgr.LoadFile(szName, nTown, nLevel);
}

void LoadTitleCandies() {
  g_CandyMgr.LoadFile(kTitleCandyFile, 0, 0);
}

void UpdateCandies() {
  g_CandyMgr.Update();
}

void RestartCandies() {
  // A manager that never loaded a file gets no step and no sprite logic run.
  if (!g_CandyMgr.m_bActive)
    return;
  UpdateCandies();
  RunLogicOfSpritesOfKind(kCandySpriteKind);
}

uint8_t* SaveCandyData(uint8_t* p, const uint8_t* pEnd) {
  return g_CandyMgr.Save(p, pEnd);
}

const uint8_t* LoadCandyData(const uint8_t* p, const uint8_t* pEnd) {
  return g_CandyMgr.Load(p, pEnd);
}

// It answers the number of candies actually kept, which can be fewer than nCount because of the
// 1024 cap, invalid candies or a failed AddElemFromLine.
int32_t MakeBenchCandies(int32_t nCount) {
  g_CandyMgr.Reset();
  g_CandyMgr.m_bActive = true;
  CKivInfo info;
  for (int32_t i = 0; i < nCount; ++i) {
    CKivInfoElem* pElem = info.AddElemFromLine("[AniStar]");
    if (pElem == nullptr)
      break;
    // x runs from 40 to 983 and y from 40 to 539. For example, i = 10 gives x = 40 + 970 % 944 =
    // 66 and y = 40 + 610 % 500 = 150.
    const std::string sX = "x=" + std::to_string(40 + (i * 97) % 944);
    const std::string sY = "y=" + std::to_string(40 + (i * 61) % 500);
    pElem->AddParamLine(sX.c_str());
    pElem->AddParamLine(sY.c_str());
    pElem->AddParamLine("z=150");
    pElem->AddParamLine("AlphaFadeInSpeed=0.5");
    pElem->AddParamLine("AlphaFadeOutSpeed=0.5");
    pElem->AddParamLine("AlphaFadeInHoldDuration=400");
    pElem->AddParamLine("AlphaFadeOutHoldDuration=300");
  }
  g_CandyMgr.AddFromInfo(info);
  return static_cast<int32_t>(g_CandyMgr.m_Candies.size());
}
