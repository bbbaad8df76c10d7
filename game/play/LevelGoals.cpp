// The level's goals at level start and their triggers from the level file.
#include "game/play/LevelGoals.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "game/base/GameUtils.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/play/GoalEditor.h"
#include "game/play/GoalKinds.h"
#include "game/play/GoalMgr.h"

namespace {

// A signed decimal number at the start of the text, as atoi reads it: no digits or a lone sign read 0, and
// values beyond the 32-bit range saturate.
int32_t ReadLeadingInt(const char* psz) {
  if (psz == nullptr)
    return 0;
  while (*psz == ' ' || *psz == '\t')
    ++psz;
  bool bNegative = false;
  if (*psz == '+' || *psz == '-')
    bNegative = *psz++ == '-';
  int64_t nValue = 0;
  while (std::isdigit(static_cast<unsigned char>(*psz))) {
    nValue = nValue * 10 + (*psz++ - '0');
    if (nValue > int64_t{INT32_MAX} + 1)
      nValue = int64_t{INT32_MAX} + 1;
  }
  if (bNegative)
    nValue = -nValue;
  return static_cast<int32_t>(nValue < INT32_MIN ? INT32_MIN : nValue > INT32_MAX ? INT32_MAX : nValue);
}

}  // namespace

bool ReadLevelTriggers(const CKivInfo* pInfo) {
  const CKivInfoType* pType = pInfo != nullptr ? pInfo->FindType("Triggers") : nullptr;
  const CKivInfoElem* pElem = pType != nullptr ? pType->GetFirstElem() : nullptr;
  if (pElem == nullptr)
    return true;
  for (int32_t i = 1; i <= g_GoalMgr.m_nCount && i <= kMaxGoals; ++i) {
    CGoalBase* pGoal = g_GoalMgr.m_apGoals[i - 1];
    if (pGoal == nullptr)
      continue;
    char szKey[64];
    std::snprintf(szKey, sizeof(szKey), "TriggerGoal%i_Type", i);
    const int32_t nType = ReadLeadingInt(pElem->GetParamStr(szKey, nullptr));
    if (nType <= 0)
      continue;
    int32_t anData[3];
    for (int32_t n = 0; n < 3; ++n) {
      std::snprintf(szKey, sizeof(szKey), "TriggerGoal%i_Data%i", i, n + 1);
      anData[n] = pElem->GetParamInt(szKey, 0);
    }
    std::snprintf(szKey, sizeof(szKey), "TriggerGoal%i_RevealTimer", i);
    const int32_t nRevealMs = pElem->GetParamInt(szKey, 0);
    CGoalBase* pTrigger = CreateGoal(nType);
    if (pTrigger == nullptr || !SetUpGoal(nType, anData[0], anData[1], anData[2], pTrigger)) {
      LogPrintf("ReadLevelTriggers() - the trigger of goal %i (type %i) is refused\n", i, nType);
      delete pTrigger;
      continue;
    }
    delete pGoal->m_pTrigger;
    pGoal->m_pTrigger = pTrigger;
    pGoal->m_bConcealed = true;
    if (nRevealMs > 0) {
      pGoal->m_nRevealTimeMs = static_cast<uint32_t>(nRevealMs);
      pGoal->m_nRevealTimeStartMs = static_cast<uint32_t>(nRevealMs);
    }
  }
  return true;
}

bool LoadLevelTriggers() {
  // After the goal editor's restart the triggers come from the file it wrote; the request holds once.
  if (g_bGoalEditorReloadTriggers) {
    g_bGoalEditorReloadTriggers = false;
    if (g_bCheatMode) {
      const std::string sPath = GetLevelGoalFilePath();
      CKivInfo info;
      if (!sPath.empty() && info.Load(sPath.c_str(), nullptr, nullptr))
        return ReadLevelTriggers(&info);
      LogPrintf("LoadLevelTriggers() - %s cannot be read; the archived triggers stand\n",
                Kiv_EscapeLogText(sPath).c_str());
    }
  }
  char szName[96];
  std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", g_LevelMgr.m_nTown,
                g_LevelMgr.m_nTrack, g_LevelMgr.m_nTownLevel);
  CKivRezDir* pRoot = g_RezMgr.GetRootDir();
  CKivRezItem* pItem = pRoot != nullptr ? pRoot->FindItem(szName, PackTypeCode("KIF")) : nullptr;
  if (pItem == nullptr)
    return false;
  // LoadFromRezItem frees the item's cached bytes whether or not they parse.
  CKivInfo info;
  if (!info.LoadFromRezItem(pItem)) {
    LogPrintf("LoadLevelTriggers() - %s does not parse; the goals have no triggers\n", szName);
    return false;
  }
  return ReadLevelTriggers(&info);
}

bool StartLevelGoals() {
  g_GoalMgr.StartLevel();
  for (int32_t i = 0; i < kLevelGoalDefs; ++i) {
    int32_t nType = 0;
    int32_t anData[4] = {};
    if (g_LevelMgr.GetGoalDef(i, &nType, &anData[0], &anData[1], &anData[2], &anData[3]))
      g_GoalMgr.AddGoal(nType, anData[0], anData[1], anData[2]);
  }
  LoadLevelTriggers();
  // Outside the tutorial the last goal is the level's world goal.
  if (!CLevelMgr::IsTrackOneTownOne() && g_GoalMgr.m_nCount > 0 && g_GoalMgr.m_apGoals[g_GoalMgr.m_nCount - 1])
    g_GoalMgr.m_apGoals[g_GoalMgr.m_nCount - 1]->m_bOptional = true;
  // Drawn once the world goal is marked, so the display shows it as the bonus from the start.
  g_GoalMgr.RebuildMiniDisplay();
  return true;
}
