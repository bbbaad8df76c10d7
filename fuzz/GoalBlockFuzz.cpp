// The goal list's saved block loads from any bytes without reading past them; what loads saves again to the
// bytes it took, and saving that once more gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/play/GoalMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  std::vector<uint8_t> bytes(pData, pData + nSize);  // exactly the input, so a read past it is caught
  const uint8_t* pEnd = g_GoalMgr.Load(bytes.data(), bytes.data() + bytes.size());
  if (pEnd == nullptr) {
    if (g_GoalMgr.m_nCount != 0)
      std::abort();
    return 0;
  }
  if (g_GoalMgr.m_nCount < 0 || g_GoalMgr.m_nCount > kMaxGoals)
    std::abort();
  for (int32_t i = 0; i < g_GoalMgr.m_nCount; ++i) {
    const CGoalBase* pGoal = g_GoalMgr.m_apGoals[i];
    if (pGoal == nullptr || (pGoal->m_pTrigger != nullptr && pGoal->m_pTrigger->m_pTrigger != nullptr))
      std::abort();
  }
  const size_t nTaken = static_cast<size_t>(pEnd - bytes.data());
  std::vector<uint8_t> first(nTaken);
  if (g_GoalMgr.Save(first.data(), first.data() + first.size()) != first.data() + first.size())
    std::abort();
  if (g_GoalMgr.Load(first.data(), first.data() + first.size()) != first.data() + first.size())
    std::abort();
  std::vector<uint8_t> second(nTaken);
  if (g_GoalMgr.Save(second.data(), second.data() + second.size()) != second.data() + second.size() ||
      std::memcmp(first.data(), second.data(), nTaken) != 0)
    std::abort();
  g_GoalMgr.Reset();
  return 0;
}
