// Stand-in for the persons on the map until they arrive: nobody ever talks, and each request is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPersonList {
public:
  // A talk line is shown.
  bool IsTalking() const { return m_bTalking; }
  // Someone of the list is shown on the map.
  bool IsOnScreen() const { return m_bOnScreen; }
  // Shows a talk line after nDelayMs; false when it cannot start.
  bool ShowTalkText(const char* pszText, uint32_t nDelayMs, bool bPersistent);

  // For tests: what IsTalking and ShowTalkText answer.
  bool m_bTalking = false;
  bool m_bOnScreen = false;
  bool m_bTalkStarts = true;
};

extern CPersonList g_Person;
extern CPersonList g_Worker;

// For tests: one line per call, such as "ShowTalkText Hello 1000 0".
extern std::vector<std::string> g_PersonCalls;
