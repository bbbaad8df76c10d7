// Stand-in for the persons on the map.
#include "game/standins/PersonList.h"

CPersonList g_Person;
CPersonList g_Worker;
std::vector<std::string> g_PersonCalls;

bool CPersonList::ShowTalkText(const char* pszText, uint32_t nDelayMs, bool bPersistent) {
  g_PersonCalls.push_back(std::string("ShowTalkText ") + (pszText != nullptr ? pszText : "") + " " +
                          std::to_string(nDelayMs) + " " + (bPersistent ? "1" : "0"));
  return m_bTalkStarts;
}
