// The town table, level progress, gates and the progress block.
#include "game/base/TownMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "online/LeanplumMgr.h"

// Constant-initialised: nothing runs before main.
constinit CTownMgr g_TownMgr;

namespace {

constexpr const char* kTownsItem = "TOWNS_TOWNS";
constexpr int32_t kMaxStoredPlayCount = 1000000000;
constexpr int32_t kMaxStoredBestTimeSecs = 2000000;  // 23 days: still a valid count of milliseconds

// One town's share of the progress block is its 32-byte town record plus a 56-byte record per
// level, so a 10-level town takes 32 + 10 × 56 = 592 bytes.
size_t TownProgressSize(int32_t nLevels) {
  return kTownProgressTownSize + static_cast<size_t>(nLevels) * kTownProgressLevelSize;
}

}  // namespace

// --- CTown --------------------------------------------------------------------------------------------------

CTown::~CTown() = default;

// Levels go into m_Levels at indices 1..NumLevels and are numbered on from nFirstLevel: with
// nFirstLevel 11 and 4 levels, the town holds levels 11 to 14. On false, Init releases the town
// and fails as a whole.
bool CTown::Load(const CKivInfoElem* pElem, uint32_t nTown, int32_t nFirstLevel) {
  if (pElem == nullptr || nTown > kMaxTownNumber || nFirstLevel < 0)
    return false;
  m_nTown = nTown;
  m_nFirstLevel = nFirstLevel;
  // The "%s" copy cuts a long name to the field and always leaves it terminated.
  std::snprintf(m_szName, sizeof(m_szName), "%s", pElem->GetParamStr("Name", ""));
  m_bTreeLots = pElem->GetParamBool("TreeLots", false);
  m_nTreeModelID = pElem->GetParamInt("TreeModelID", 0);
  m_nLevelCount = pElem->GetParamInt("NumLevels", 0);
  // A missing NumLevels reads as 0 and fails here, as does any count above kMaxTownLevels.
  if (m_nLevelCount < 1 || m_nLevelCount > kMaxTownLevels) {
    LogPrintf("CTown::Load() - Town %03u has %i levels\n", nTown, m_nLevelCount);
    return false;
  }
  for (int32_t i = 1; i <= m_nLevelCount; ++i) {
    char szKey[32];
    std::snprintf(szKey, sizeof(szKey), "Button%i_Coord", i);
    const char* pszCoord = pElem->GetParamStr(szKey, nullptr);
    int32_t nX = 0;
    int32_t nY = 0;
    // Each level needs two numbers in its Button<i>_Coord key; "%i" also accepts hex with 0x and
    // octal with a leading 0. One missing or short key fails the whole town.
    if (pszCoord == nullptr || std::sscanf(pszCoord, "%i %i", &nX, &nY) != 2) {
      LogPrintf("CTown::Load() - Town %03u has no %s\n", nTown, szKey);
      return false;
    }
    auto* pLevel = new CTownLevel;
    pLevel->SetHeapOwned(true);
    pLevel->m_nIndexInTown = static_cast<uint32_t>(i);
    pLevel->m_nLevel = nFirstLevel + i - 1;
    pLevel->m_nButtonX = nX;
    pLevel->m_nButtonY = nY;
    const bool bStored = m_Levels.SetAt(pLevel, i);
    pLevel->Release();
    if (!bStored)
      return false;
  }
  // GateStars from the table is only the default: the Leanplum variable
  // Towns/TownNNN/EntryGateStars replaces it when set, so town 7 reads
  // Towns/Town007/EntryGateStars.
  m_nGateStars = pElem->GetParamInt("GateStars", 0);
  // Only town 1 starts revealed; LoadProgress may later set the flag from the profile.
  m_bRevealed = nTown == 1;
  char szPath[64];
  std::snprintf(szPath, sizeof(szPath), "Towns/Town%03u/EntryGateStars", nTown);
  m_nGateStars = g_LeanplumMgr.GetVarInt(szPath, m_nGateStars);
  return true;
}

// Indices are 1-based, and 0 or anything past the level count gives null without touching the
// collection.
CTownLevel* CTown::GetLevel(int32_t nIndex) const {
  if (nIndex < 1 || nIndex > m_nLevelCount)
    return nullptr;
  return static_cast<CTownLevel*>(m_Levels.GetAt(nIndex));
}

// The gate stops barring once the player has unlocked past the town's first level, when the town
// has no gate, or when it was opened. Otherwise it compares stars summed over every town: with a
// gate of 20 and 18 stars in total, it stays locked.
bool CTown::IsGateLocked() const {
  if (g_TownMgr.m_nHighestUnlockedLevel > m_nFirstLevel || m_nGateStars <= 0 || m_bGateOpened)
    return false;
  return g_TownMgr.CountStars() < m_nGateStars;
}

// --- CTownMgr -----------------------------------------------------------------------------------------------

CTownMgr::~CTownMgr() = default;

// Term runs first, so a second Init starts with no towns and resets all progress. The KEF item is
// preferred over the KIF one.
bool CTownMgr::Init() {
  Term();
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  if (pRoot == nullptr)
    return false;
  CKivRezItem* pItem = pRoot->FindItem(kTownsItem, PackTypeCode("KEF"));
  if (pItem != nullptr)
    LogPrintf("CTownMgr::Init() - Using .kef file\n");
  else
    pItem = pRoot->FindItem(kTownsItem, PackTypeCode("KIF"));
  if (pItem == nullptr)
    return false;
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("CTownMgr::Init() - could not read %s\n", kTownsItem);
    return false;
  }
  size_t nProgressSize = kTownProgressHeaderSize;
  int32_t nFirstLevel = 1;
  // Towns are read as types "Town 001", "Town 002" and so on until one is missing or empty, so a
  // gap in the numbering ends the table there.
  for (int32_t n = 1;; ++n) {
    char szType[16];
    std::snprintf(szType, sizeof(szType), "Town %03i", n);
    const CKivInfoType* pType = info.FindType(szType);
    const CKivInfoElem* pElem = pType != nullptr ? pType->GetFirstElem() : nullptr;
    if (pElem == nullptr)
      break;
    auto* pTown = new CTown;
    pTown->SetHeapOwned(true);
    if (!pTown->Load(pElem, static_cast<uint32_t>(n), nFirstLevel)) {
      pTown->Release();
      return false;
    }
    // The progress of every town must fit the profile file's town area.
    nProgressSize += TownProgressSize(pTown->m_nLevelCount);
    // Going past kTownProgressAreaSize fails Init. Towns stored before this one stay in m_Towns,
    // but m_bLoaded stays false.
    if (nProgressSize > kTownProgressAreaSize) {
      LogPrintf("CTownMgr::Init() - Town %03i does not fit the progress block; towns end here\n", n);
      pTown->Release();
      return false;
    }
    const bool bStored = m_Towns.SetAt(pTown, n);
    // Level numbers run on across towns: towns of 5 and 8 levels hold levels 1–5 and 6–13.
    nFirstLevel = pTown->GetLastLevel() + 1;
    pTown->Release();
    if (!bStored)
      return false;
  }
  m_bLoaded = GetTownCount() > 0;
  return m_bLoaded;
}

void CTownMgr::Term() {
  m_Towns.RemoveAllAndFree();
  m_nHighestUnlockedLevel = 1;
  m_bNewLevelUnlocked = false;
  m_bLoaded = false;
  m_bProgressDirty = false;
}

// Towns are stored from index 1. One is taken off the collection's count, with 0 as the floor for
// an empty collection.
int32_t CTownMgr::GetTownCount() const {
  return std::max(m_Towns.GetCount() - 1, 0);
}

CTown* CTownMgr::GetTown(int32_t nTown) const {
  if (nTown < 1)
    return nullptr;
  return static_cast<CTown*>(m_Towns.GetAt(nTown));
}

// Linear scan over each town's level range; level 0 or a level past the last town gives null.
CTown* CTownMgr::FindTownOfLevel(int32_t nLevel) const {
  for (int32_t n = 1; n <= GetTownCount(); ++n) {
    CTown* pTown = GetTown(n);
    if (pTown != nullptr && nLevel >= pTown->m_nFirstLevel && nLevel <= pTown->GetLastLevel())
      return pTown;
  }
  return nullptr;
}

CTownLevel* CTownMgr::FindLevel(int32_t nLevel) const {
  const CTown* pTown = FindTownOfLevel(nLevel);
  // Turns a campaign level into the town's 1-based index: level 13 in a town starting at 11 is
  // index 3.
  return pTown != nullptr ? pTown->GetLevel(nLevel - pTown->m_nFirstLevel + 1) : nullptr;
}

int32_t CTownMgr::CountLevels() const {
  int32_t nCount = 0;
  for (int32_t n = 1; n <= GetTownCount(); ++n)
    if (const CTown* pTown = GetTown(n))
      nCount += pTown->m_nLevelCount;
  return nCount;
}

int32_t CTownMgr::CountStars() const {
  int32_t nStars = 0;
  for (int32_t n = 1; n <= GetTownCount(); ++n) {
    const CTown* pTown = GetTown(n);
    for (int32_t i = 1; pTown != nullptr && i <= pTown->m_nLevelCount; ++i)
      if (const CTownLevel* pLevel = pTown->GetLevel(i))
        nStars += pLevel->m_nStars;
  }
  return nStars;
}

// With gate stars 0, 10, 0, 25 in towns 1 to 4, town 2 is gate 1 and town 4 is gate 2; towns 1 and
// 3 answer 0.
int32_t CTownMgr::GetGateNumberOfCurrentTown() const {
  const CTown* pCurrent = FindTownOfLevel(g_nCurrentLevel);
  if (pCurrent == nullptr || pCurrent->m_nGateStars <= 0)
    return 0;
  // Every town counts, the last one too: the gate's number names its catalogue item and the town it opens.
  int32_t nGate = 0;
  for (int32_t n = 1; n <= GetTownCount(); ++n) {
    const CTown* pTown = GetTown(n);
    if (pTown == nullptr || pTown->m_nGateStars <= 0)
      continue;
    ++nGate;
    if (pTown == pCurrent)
      return nGate;
  }
  return 0;
}

CTown* CTownMgr::GetGatedTown(int32_t n) const {
  if (n < 1)
    return nullptr;
  int32_t nGate = 0;
  for (int32_t i = 1; i <= GetTownCount(); ++i) {
    CTown* pTown = GetTown(i);
    // The count goes up only for gated towns, so in that example n = 2 gives town 4.
    if (pTown != nullptr && pTown->m_nGateStars > 0 && ++nGate == n)
      return pTown;
  }
  return nullptr;
}

bool CTownMgr::IsGateLockedAtLevel(int32_t nLevel) const {
  const CTown* pTown = FindTownOfLevel(nLevel);
  // A gate stands only at a town's first level, and only while the highest unlocked level has not
  // gone past it.
  if (pTown == nullptr || nLevel != pTown->m_nFirstLevel || m_nHighestUnlockedLevel > nLevel)
    return false;
  return pTown->IsGateLocked();
}

// The raw value is compared first, then the clamped one. With 2 stored, asking for 5 stores 3;
// asking for 2, or for 5 when 3 is stored, returns false and leaves the dirty flag alone.
bool CTownMgr::SetLevelStars(int32_t nLevel, int32_t nStars) {
  CTownLevel* pLevel = FindLevel(nLevel);
  if (pLevel == nullptr || pLevel->m_nStars >= nStars)
    return false;
  const int32_t nClamped = std::clamp(nStars, 0, 3);
  if (nClamped <= pLevel->m_nStars)
    return false;
  pLevel->m_nStars = nClamped;
  m_bProgressDirty = true;
  return true;
}

void CTownMgr::ClearLevelFlags() {
  for (int32_t n = 1; n <= GetTownCount(); ++n) {
    const CTown* pTown = GetTown(n);
    for (int32_t i = 1; pTown != nullptr && i <= pTown->m_nLevelCount; ++i) {
      CTownLevel* pLevel = pTown->GetLevel(i);
      // The dirty flag is set only when a flag actually changes.
      if (pLevel != nullptr && (pLevel->m_bGnomeFound || pLevel->m_bWorldGoalTaken)) {
        pLevel->m_bGnomeFound = false;
        pLevel->m_bWorldGoalTaken = false;
        m_bProgressDirty = true;
      }
    }
  }
}

void CTownMgr::UnlockLevel(int32_t nLevel) {
  if (nLevel <= m_nHighestUnlockedLevel)
    return;
  // m_bNewLevelUnlocked is cleared only by Term here; callers reset it themselves after they act
  // on it.
  m_nHighestUnlockedLevel = nLevel;
  m_bNewLevelUnlocked = true;
  m_bProgressDirty = true;
}

// Sums the same way Init checked its fit: two 5-level towns take 256 + 2 × (32 + 280) = 880 bytes.
size_t CTownMgr::GetProgressSize() const {
  size_t nSize = kTownProgressHeaderSize;
  for (int32_t n = 1; n <= GetTownCount(); ++n)
    if (const CTown* pTown = GetTown(n))
      nSize += TownProgressSize(pTown->m_nLevelCount);
  return nSize;
}

// Layout: a zero-filled 256-byte header holding size, version, highest unlocked level and town
// count at offsets 0, 4, 8 and 12; then each town's record followed by its level records. A level
// record fills only its first 28 bytes, and the rest stays zero. The result is pBlock plus
// GetProgressSize().
uint8_t* CTownMgr::SaveProgress(uint8_t* pBlock, size_t nSize) const {
  if (pBlock == nullptr || nSize < GetProgressSize())
    return nullptr;
  uint8_t* p = pBlock;
  std::memset(p, 0, kTownProgressHeaderSize);
  Kiv_PutI32(p + 0, static_cast<int32_t>(kTownProgressHeaderSize));
  Kiv_PutI32(p + 4, kTownProgressVersion);
  Kiv_PutI32(p + 8, m_nHighestUnlockedLevel);
  Kiv_PutI32(p + 12, GetTownCount());
  p += kTownProgressHeaderSize;
  for (int32_t n = 1; n <= GetTownCount(); ++n) {
    const CTown* pTown = GetTown(n);
    // A missing town still gets a record, with 0 levels, so the records after it stay in place.
    const int32_t nLevels = pTown != nullptr ? pTown->m_nLevelCount : 0;
    std::memset(p, 0, kTownProgressTownSize);
    Kiv_PutU32(p + 0, pTown != nullptr ? pTown->m_nTown : static_cast<uint32_t>(n));
    Kiv_PutI32(p + 4, nLevels);
    Kiv_PutI32(p + 8, pTown != nullptr && pTown->m_bGateOpened ? 1 : 0);
    Kiv_PutI32(p + 12, pTown != nullptr && pTown->m_bRevealed ? 1 : 0);
    p += kTownProgressTownSize;
    for (int32_t i = 1; i <= nLevels; ++i) {
      const CTownLevel* pLevel = pTown->GetLevel(i);
      std::memset(p, 0, kTownProgressLevelSize);
      Kiv_PutU32(p + 0, pTown->m_nTown);
      Kiv_PutI32(p + 4, i);
      if (pLevel != nullptr) {
        Kiv_PutI32(p + 8, pLevel->m_bGnomeFound ? 1 : 0);
        Kiv_PutI32(p + 12, pLevel->m_bWorldGoalTaken ? 1 : 0);
        Kiv_PutI32(p + 16, pLevel->m_nStars);
        Kiv_PutI32(p + 20, pLevel->m_nPlayCount);
        Kiv_PutI32(p + 24, pLevel->m_nBestTime);
      }
      p += kTownProgressLevelSize;
    }
  }
  return p;
}

const uint8_t* CTownMgr::LoadProgress(const uint8_t* pBlock, size_t nSize) {
  // Nothing is read unless Init succeeded; a refused header leaves all progress as it was.
  if (pBlock == nullptr || !m_bLoaded || GetTownCount() < 1 || nSize < kTownProgressHeaderSize)
    return nullptr;
  if (Kiv_GetI32(pBlock + 0) != static_cast<int32_t>(kTownProgressHeaderSize) ||
      Kiv_GetI32(pBlock + 4) != kTownProgressVersion) {
    LogPrintf("CTownMgr::LoadProgress() - header size %i, version %i: ignored\n", Kiv_GetI32(pBlock + 0),
              Kiv_GetI32(pBlock + 4));
    return nullptr;
  }
  // At most one past the table's last level (opened by passing the last one).
  int32_t nLastLevel = 0;
  for (int32_t n = 1; n <= GetTownCount(); ++n)
    if (const CTown* pTown = GetTown(n))
      nLastLevel = std::max(nLastLevel, pTown->GetLastLevel());
  const int32_t nHighest = Kiv_GetI32(pBlock + 8);
  // Against a 45-level table, a stored 99 becomes 46 and a stored 0 becomes 1.
  m_nHighestUnlockedLevel = std::clamp(nHighest, 1, std::max(1, nLastLevel + 1));
  if (m_nHighestUnlockedLevel != nHighest)
    LogPrintf("CTownMgr::LoadProgress() - highest level %i is outside the table; %i taken\n", nHighest,
              m_nHighestUnlockedLevel);
  // The stored counts are trusted only as far as the block's bytes reach.
  const int32_t nTowns = Kiv_GetI32(pBlock + 12);
  const uint8_t* p = pBlock + kTownProgressHeaderSize;
  const uint8_t* const pEnd = pBlock + nSize;
  // Records are matched to towns by their position in the block, not by the town number stored in
  // them.
  for (int32_t n = 1; n <= nTowns && static_cast<size_t>(pEnd - p) >= kTownProgressTownSize; ++n) {
    CTown* pTown = GetTown(n);
    // The stored level count decides how far p moves, so a town whose level count changed keeps
    // the later records aligned. Stored levels past the town's current count give no values,
    // because GetLevel returns null for them.
    const int32_t nLevels = Kiv_GetI32(p + 4);
    if (pTown != nullptr) {
      pTown->m_bGateOpened = Kiv_GetI32(p + 8) > 0;
      pTown->m_bRevealed = Kiv_GetI32(p + 12) > 0;
    }
    p += kTownProgressTownSize;
    for (int32_t i = 1; i <= nLevels && static_cast<size_t>(pEnd - p) >= kTownProgressLevelSize; ++i) {
      if (CTownLevel* pLevel = pTown != nullptr ? pTown->GetLevel(i) : nullptr) {
        pLevel->m_bGnomeFound = Kiv_GetI32(p + 8) > 0;
        pLevel->m_bWorldGoalTaken = Kiv_GetI32(p + 12) > 0;
        pLevel->m_nStars = std::clamp(Kiv_GetI32(p + 16), 0, 3);
        // Counts and times far below the type's end, so that counting on and turning seconds into
        // milliseconds stay in range.
        pLevel->m_nPlayCount = std::clamp(Kiv_GetI32(p + 20), 0, kMaxStoredPlayCount);
        pLevel->m_nBestTime = std::clamp(Kiv_GetI32(p + 24), 0, kMaxStoredBestTimeSecs);
      }
      p += kTownProgressLevelSize;
    }
  }
  // This can end before pBlock + nSize when the block holds fewer records than bytes.
  return p;
}

// --- Campaign questions -------------------------------------------------------------------------------------

void SkipOpeningLevels() {
  // Because SetLevelStars and UnlockLevel only raise values, better progress already made is kept.
  for (int32_t nLevel = 1; nLevel <= 3; ++nLevel)
    g_TownMgr.SetLevelStars(nLevel, 3);
  g_TownMgr.UnlockLevel(4);
}

bool AreAllLevelsThreeStars() {
  const CTown* pLast = g_TownMgr.GetTown(g_TownMgr.GetTownCount());
  // Outside track 1 or with no towns the answer is false; so is a campaign whose last level is
  // above 49.
  if (g_Track != 1 || pLast == nullptr)
    return false;
  const int32_t nLast = pLast->GetLastLevel();
  if (nLast > 49)
    return false;
  for (int32_t nLevel = 1; nLevel <= nLast; ++nLevel) {
    const CTownLevel* pLevel = g_TownMgr.FindLevel(nLevel);
    if (pLevel == nullptr || pLevel->m_nStars != 3)
      return false;
  }
  return true;
}

int32_t GetLevelPlayCost() {
  const CTownLevel* pLevel = g_TownMgr.FindLevel(g_nCurrentLevel);
  // A current level outside the table has no play count and is charged the new-level cost.
  if (pLevel != nullptr && pLevel->m_nPlayCount > 0)
    return g_FeatureMgr.m_nEnergyCostForReplayLevel;
  return g_FeatureMgr.m_nEnergyCostForNewLevel;
}

// Every level answers the same folder; the level number is not used.
const char* GetLevelRezFolderName(int32_t /*nLevel*/) {
  return "rez_Common";
}
