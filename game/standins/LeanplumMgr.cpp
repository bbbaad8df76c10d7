// Stand-in for the analytics service: no remote variables, tracked events recorded.
#include "game/standins/LeanplumMgr.h"

// Constant-initialised: nothing runs before main.
constinit CLeanplumMgr g_LeanplumMgr;

const CLeanplumVar* CLeanplumMgr::FindVarByPath(const char* pszPath) const {
  if (pszPath == nullptr)
    return nullptr;
  for (const auto& var : m_TestVars)
    if (var.first == pszPath)
      return &var.second;
  return nullptr;
}

void CLeanplumMgr::TrackEventWithParams(const char* pszEvent, const char* pszParamsJson) {
  m_TrackedEvents.push_back({pszEvent ? pszEvent : "", pszParamsJson ? pszParamsJson : ""});
}
