// A level file of any text gives a goal list of at most five goals whose triggers have no triggers of their
// own: the level file's keys, the goals they name and the triggers of section Triggers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Src/core/KivInfo.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelGoals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > INT32_MAX)
    return 0;
  // Houses of 1..6 bedrooms at 37..42, so that house goals can be made.
  HD_Clear();
  for (int32_t n = 1; n <= 6; ++n) {
    g_HouseData[36 + n] = HouseData{};
    g_HouseData[36 + n].nKind = kHouseKindHouse;
    g_HouseData[36 + n].nBedrooms = n;
    g_HouseData[36 + n].nValues[0] = 1000;
  }
  g_LevelMgr.ResetForTests();
  CKivInfo info;
  if (info.ParseMemory(static_cast<int32_t>(nSize), reinterpret_cast<const char*>(pData)))
    ReadLevelGoals(&info);
  g_GoalMgr.Reset();
  for (int32_t i = 0; i < kLevelGoalDefs; ++i) {
    int32_t nType = 0;
    int32_t anData[4] = {};
    if (g_LevelMgr.GetGoalDef(i, &nType, &anData[0], &anData[1], &anData[2], &anData[3]))
      g_GoalMgr.AddGoal(nType, anData[0], anData[1], anData[2]);
  }
  ReadLevelTriggers(&info);
  if (g_GoalMgr.m_nCount < 0 || g_GoalMgr.m_nCount > kMaxGoals)
    std::abort();
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
    if (pGoal == nullptr || (pGoal->m_pTrigger != nullptr && pGoal->m_pTrigger->m_pTrigger != nullptr))
      std::abort();
    if (pGoal->m_bConcealed != (pGoal->m_pTrigger != nullptr))
      std::abort();
  }
  g_GoalMgr.Reset();
  return 0;
}
