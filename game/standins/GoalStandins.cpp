// Stand-ins for the talk topics.
#include "game/standins/GoalStandins.h"

#include <cstring>

std::vector<CTalkTopic> g_TalkTopics;
std::vector<std::string> g_GoalStandinCalls;

// A linear search for an exact name match; when names repeat, the first topic listed wins.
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
  // The items cycle: with three items and nNext 4, item 1 is returned and nNext becomes 5. The
  // pointer stays valid while that item's string is unchanged.
  const char* pszItem = pTopic->Items[pTopic->nNext % pTopic->Items.size()].c_str();
  ++pTopic->nNext;
  return pszItem;
}
