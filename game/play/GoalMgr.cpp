// The level's goal list: its frame step, the reveal of concealed goals, the goals-met queries, the saved
// block and the goal editor's list edits.
#include "game/play/GoalMgr.h"

#include <algorithm>
#include <cstdio>

#include "Src/core/KivFileBytes.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/GameUtils.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/TopBar.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMiniDisplay.h"
#include "game/world/PersonList.h"
#include "game/world/SoundCues.h"

// The single goal list the rest of the game reads and edits.
CGoalMgr g_GoalMgr;

namespace {

// The bar menu type whose tabs are marked for redraw when any goal changes state.
constexpr int32_t kBarMenuMoney = 1;
// Passed to ShowTalk for the talk that reveals a concealed goal.
constexpr uint32_t kRevealTalkDelayMs = 1000;
// Delay before the mini goal display's logic starts after a load.
constexpr uint32_t kMiniGoalDisplayDelayMs = 250;

// Fails on null pointers or a reversed range as well as on a short buffer, so Save and Load answer
// null for every such case.
bool Fits(const uint8_t* p, const uint8_t* pEnd, size_t nBytes) {
  return p != nullptr && pEnd != nullptr && p <= pEnd && static_cast<size_t>(pEnd - p) >= nBytes;
}

}  // namespace

int32_t GetCurrentBarMenuType() {
  return GetOpenBarMenuType();
}

// Deletes every slot up to kMaxGoals, not only the first m_nCount, and removes the mini display
// sprites. The list is then empty with all flags cleared.
void CGoalMgr::Reset() {
  for (CGoalBase*& pGoal : m_apGoals) {
    delete pGoal;
    pGoal = nullptr;
  }
  KillSpritesOfKind(kMiniGoalDisplayKind, false);
  KillSpritesOfKind(kMiniGoalDisplayItemKind, false);
  m_nCount = 0;
  m_nCursor = 0;
  m_bDisabled = false;
  m_bForceMet = false;
  m_bOptionalBonusEarned = false;
}

// The town's level number is 1-based: a town whose first level is 5, in level 7, looks up its
// level 3. The optional bonus starts as earned when that level's world goal was already taken.
bool CGoalMgr::StartLevel() {
  Reset();
  CreateMiniGoalDisplay();
  const CTown* pTown = g_TownMgr.FindTownOfLevel(g_nCurrentLevel);
  if (pTown != nullptr) {
    const CTownLevel* pLevel = pTown->GetLevel(g_nCurrentLevel - pTown->m_nFirstLevel + 1);
    if (pLevel != nullptr && pLevel->m_bWorldGoalTaken)
      m_bOptionalBonusEarned = true;
  }
  return true;
}

// Type 0 counts as success and adds nothing. The goal is made before the capacity check and
// deleted if it is full or refused, so the array owns a goal only once it is stored.
bool CGoalMgr::AddGoal(int32_t nType, int32_t nData1, int32_t nData2, int32_t nData3) {
  if (nType == 0)
    return true;
  CGoalBase* pGoal = CreateGoal(nType);
  if (pGoal == nullptr) {
    LogPrintf("CGoalMgr::AddGoal() - %i is no goal type\n", nType);
    return false;
  }
  if (m_nCount < 0 || m_nCount >= kMaxGoals || !SetUpGoal(nType, nData1, nData2, nData3, pGoal)) {
    delete pGoal;
    return false;
  }
  m_apGoals[m_nCount++] = pGoal;
  return true;
}

// Answers 1 in every case. First each goal updates its state and the changes are counted to decide
// whether to rebuild the mini display. Then the reveal timers of concealed goals run.
int32_t CGoalMgr::Update() {
  if (g_bLevelDone || g_nPlaySubState != kPlaySubPlaying)
    return 1;
  int32_t nChanged = 0;
  for (int32_t i = 0; i < m_nCount; ++i) {
    if (m_apGoals[i] != nullptr && m_apGoals[i]->Update(true))
      ++nChanged;
  }
  if (nChanged > 0) {
    RebuildMiniDisplay();
    if (GetCurrentBarMenuType() == kBarMenuMoney)
      MarkBarTabsDirty();
  }
  for (int32_t i = 0; i < m_nCount; ++i) {
    CGoalBase* pGoal = m_apGoals[i];
    if (pGoal == nullptr || !pGoal->m_bConcealed)
      continue;
    const bool bTriggerMet = pGoal->m_pTrigger != nullptr && pGoal->m_pTrigger->m_bMet;
    // A concealed goal counts down only once its trigger is met or all visible required goals are
    // met, and never while the person is talking.
    if (!bTriggerMet && !AreVisibleRequiredGoalsMet())
      continue;
    if (g_Person.IsTalking())
      continue;
    // A negative frame delta counts as 0. The subtraction is capped so the timer stops at 0: 300
    // ms left with a 500 ms frame gives 0.
    const uint32_t nFrameMs = static_cast<uint32_t>(std::max(g_FrameDelta, 0));
    pGoal->m_nRevealTimeMs -= std::min(pGoal->m_nRevealTimeMs, nFrameMs);
    if (pGoal->m_nRevealTimeMs != 0)
      continue;
    // Slot index 2 asks for topic "NewGoal3". If ShowTalk declines, the goal stays concealed with
    // its timer at 0 and is tried again next frame.
    char szTopic[32];
    std::snprintf(szTopic, sizeof(szTopic), "NewGoal%i", i + 1);
    if (!g_Person.ShowTalk(szTopic, kRevealTalkDelayMs, false))
      continue;
    pGoal->m_bConcealed = false;
    PlayGoalRevealedSound();
    RedrawTopBar();
  }
  return 1;
}

// An empty or disabled list is never met, and a forced list always is. A null slot within the
// count fails unless rent goals are skipped. bOnlyOptional takes precedence over bSkipOptional, so
// optional-only checks look at optional goals alone.
bool CGoalMgr::AllMet(bool bSkipOptional, bool bSkipConcealed, bool bSkipRent, bool bOnlyOptional) const {
  if (m_nCount <= 0 || m_bDisabled)
    return false;
  if (m_bForceMet)
    return true;
  for (int32_t i = 0; i < std::min(m_nCount, kMaxGoals); ++i) {
    const CGoalBase* pGoal = m_apGoals[i];
    if (pGoal == nullptr) {
      if (bSkipRent)
        continue;
      return false;
    }
    if (bOnlyOptional ? !pGoal->m_bOptional : (bSkipOptional && pGoal->m_bOptional))
      continue;
    if (bSkipConcealed && pGoal->m_bConcealed)
      continue;
    if (bSkipRent && pGoal->GetType() == kGoalTypeRent)
      continue;
    if (!pGoal->m_bMet)
      return false;
  }
  return true;
}

bool CGoalMgr::AreRequiredGoalsMet() const {
  return AllMet(true, false, false, false);
}
bool CGoalMgr::AreRequiredGoalsMetExceptRent() const {
  return AllMet(true, false, true, false);
}
bool CGoalMgr::AreVisibleRequiredGoalsMet() const {
  return AllMet(true, true, false, false);
}
bool CGoalMgr::AreOptionalGoalsMet() const {
  return AllMet(false, false, false, true);
}

bool CGoalMgr::HasRentGoal() const {
  for (int32_t i = 0; i < std::min(m_nCount, kMaxGoals); ++i) {
    if (m_apGoals[i] != nullptr && m_apGoals[i]->GetType() == kGoalTypeRent)
      return true;
  }
  return false;
}

int32_t CGoalMgr::CountVisibleGoals() const {
  int32_t nVisible = 0;
  for (int32_t i = 0; i < std::min(m_nCount, kMaxGoals); ++i) {
    if (m_apGoals[i] != nullptr && !m_apGoals[i]->m_bConcealed)
      ++nVisible;
  }
  return nVisible;
}

// Writes five 32-bit head values, then for each goal its type number followed by the goal's own
// block. Any shortfall or null slot answers null.
uint8_t* CGoalMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!Fits(p, pEnd, kGoalMgrHeadBytes))
    return nullptr;
  p = Kiv_PutI32(p, m_nCount);
  p = Kiv_PutI32(p, m_nCursor);
  p = Kiv_PutI32(p, m_bDisabled ? 1 : 0);
  p = Kiv_PutI32(p, m_bForceMet ? 1 : 0);
  p = Kiv_PutI32(p, m_bOptionalBonusEarned ? 1 : 0);
  for (int32_t i = 0; i < m_nCount; ++i) {
    if (m_apGoals[i] == nullptr || !Fits(p, pEnd, 4))
      return nullptr;
    p = Kiv_PutI32(p, m_apGoals[i]->GetType());
    p = m_apGoals[i]->Save(p, pEnd);
    if (p == nullptr)
      return nullptr;
  }
  return p;
}

// Reset runs first, so every failure leaves an empty list. The count must be 0..kMaxGoals before
// any goal is made.
const uint8_t* CGoalMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  Reset();
  if (!Fits(p, pEnd, kGoalMgrHeadBytes))
    return nullptr;
  const int32_t nCount = Kiv_GetI32(p);
  if (nCount < 0 || nCount > kMaxGoals) {
    LogPrintf("CGoalMgr::Load() - %i goals\n", nCount);
    return nullptr;
  }
  m_nCursor = Kiv_GetI32(p + 4);
  m_bDisabled = Kiv_GetI32(p + 8) != 0;
  m_bForceMet = Kiv_GetI32(p + 12) != 0;
  m_bOptionalBonusEarned = Kiv_GetI32(p + 16) != 0;
  p += kGoalMgrHeadBytes;
  for (int32_t i = 0; i < nCount; ++i) {
    if (!Fits(p, pEnd, 4)) {
      Reset();
      return nullptr;
    }
    const int32_t nType = Kiv_GetI32(p);
    p += 4;
    CGoalBase* pGoal = CreateGoal(nType);
    if (pGoal == nullptr) {
      LogPrintf("CGoalMgr::Load() - unknown goal type %i\n", nType);
      Reset();
      return nullptr;
    }
    // Each goal is stored before its own Load, so when that fails Reset frees it along with the
    // others.
    m_apGoals[m_nCount++] = pGoal;
    p = pGoal->Load(p, pEnd);
    if (p == nullptr) {
      Reset();
      return nullptr;
    }
  }
  // The display is made again for the loaded list and its logic restarted after a short delay.
  KillSpritesOfKind(kMiniGoalDisplayKind, false);
  KillSpritesOfKind(kMiniGoalDisplayItemKind, false);
  CreateMiniGoalDisplay();
  RebuildMiniDisplay();
  StartMiniGoalDisplayLogic(kMiniGoalDisplayDelayMs);
  return p;
}

bool CGoalMgr::ReplaceGoal(int32_t nType, int32_t nIndex) {
  // Type 0 would open a hole in the list; a slot past the first empty one would too.
  if (nType == 0 || nIndex < 0 || nIndex >= kMaxGoals || nIndex > m_nCount)
    return false;
  // m_nCount is lowered to nIndex so AddGoal writes into that slot, then the count and cursor are
  // restored. The new goal takes kind defaults because all its data are 0.
  const int32_t nCount = m_nCount;
  const int32_t nCursor = m_nCursor;
  CGoalBase* pOld = m_apGoals[nIndex];
  m_apGoals[nIndex] = nullptr;
  m_nCount = nIndex;
  const bool bMade = AddGoal(nType, 0, 0, 0) && m_apGoals[nIndex] != nullptr;
  m_nCount = nCount;
  m_nCursor = nCursor;
  if (!bMade) {
    m_apGoals[nIndex] = pOld;
    return false;
  }
  // The old goal's trigger moves to its replacement and is detached before the delete. Filling the
  // first empty slot (nIndex equal to the count) grows the list by one.
  if (pOld != nullptr) {
    m_apGoals[nIndex]->m_pTrigger = pOld->m_pTrigger;
    pOld->m_pTrigger = nullptr;
    delete pOld;
  } else {
    ++m_nCount;
  }
  return true;
}

// The trigger takes the kind's default data and replaces any earlier one. The goal is concealed so
// Update's reveal path waits on this trigger.
bool CGoalMgr::SetGoalTrigger(int32_t nIndex, int32_t nType) {
  if (nIndex < 0 || nIndex >= kMaxGoals || m_apGoals[nIndex] == nullptr)
    return false;
  CGoalBase* pTrigger = CreateGoal(nType);
  if (pTrigger == nullptr)
    return false;
  if (!SetUpGoal(nType, 0, 0, 0, pTrigger)) {
    delete pTrigger;
    return false;
  }
  CGoalBase* pGoal = m_apGoals[nIndex];
  delete pGoal->m_pTrigger;
  pGoal->m_pTrigger = pTrigger;
  pGoal->m_bConcealed = true;
  return true;
}

bool CGoalMgr::RemoveGoal(int32_t nIndex) {
  if (nIndex < 0 || nIndex >= kMaxGoals || m_apGoals[nIndex] == nullptr)
    return false;
  delete m_apGoals[nIndex];
  // Later slots shift down to close the gap, keeping the list packed, and the last slot is
  // cleared.
  for (int32_t i = nIndex; i + 1 < kMaxGoals; ++i)
    m_apGoals[i] = m_apGoals[i + 1];
  m_apGoals[kMaxGoals - 1] = nullptr;
  --m_nCount;
  return true;
}
