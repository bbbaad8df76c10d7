// Stand-ins for the talk topics, the goal line and the goal sounds.
#include "game/standins/GoalStandins.h"

#include <cstring>

#include "game/management/GoalMgr.h"

std::vector<CTalkTopic> g_TalkTopics;
std::vector<std::string> g_GoalStandinCalls;

CTalkTopic* FindTalkTopic(const char* pszName) {
  if (pszName == nullptr)
    return nullptr;
  for (CTalkTopic& topic : g_TalkTopics) {
    if (topic.sName == pszName)
      return &topic;
  }
  return nullptr;
}

const char* GetNextTalkItem(CTalkTopic* pTopic) {
  if (pTopic == nullptr || pTopic->Items.empty())
    return nullptr;
  const char* pszItem = pTopic->Items[pTopic->nNext % pTopic->Items.size()].c_str();
  ++pTopic->nNext;
  return pszItem;
}

bool CreateMiniGoalDisplay() {
  g_GoalStandinCalls.push_back("CreateMiniGoalDisplay");
  return true;
}

void StartMiniGoalDisplayLogic(uint32_t nDelayMs) {
  g_GoalStandinCalls.push_back("StartMiniGoalDisplayLogic " + std::to_string(nDelayMs));
}

void CGoalMgr::RebuildMiniDisplay() {
  g_GoalStandinCalls.push_back("RebuildMiniDisplay");
}

void PlayBarGoalCheckSound() {
  g_GoalStandinCalls.push_back("PlayBarGoalCheckSound");
}
void PlayBarGoalUncheckSound() {
  g_GoalStandinCalls.push_back("PlayBarGoalUncheckSound");
}
