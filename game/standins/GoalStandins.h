// Stand-ins for what the goals use before it arrives: the talk topics. Nothing is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A talk topic: its items are shown one after another.
struct CTalkTopic {
  std::string sName;
  std::vector<std::string> Items;
  size_t nNext = 0;
};
// The topic of that name, or null.
CTalkTopic* FindTalkTopic(const char* pszName);
// The topic's next item, or null when it has none.
const char* GetNextTalkItem(CTalkTopic* pTopic);

// For tests: the known topics and one line per call.
extern std::vector<CTalkTopic> g_TalkTopics;
extern std::vector<std::string> g_GoalStandinCalls;
