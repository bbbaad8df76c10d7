// Stand-in for the analytics and remote-variable service until the online services bring it: it has no
// remote variables unless a test gives it some, and it records the events it is asked to track.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One remote variable.
class CLeanplumVar {
public:
  constexpr explicit CLeanplumVar(int32_t nValue = 0) : m_nValue(nValue) {}
  constexpr int32_t GetInt() const { return m_nValue; }

private:
  int32_t m_nValue;
};

class CLeanplumMgr {
public:
  // The remote variable at a path such as "Features/Energy/Max", or null.
  const CLeanplumVar* FindVarByPath(const char* pszPath) const;
  // Records the event and its parameters (JSON text).
  void TrackEventWithParams(const char* pszEvent, const char* pszParamsJson);

  struct TrackedEvent {
    std::string sEvent;
    std::string sParams;
  };
  // For tests: the events tracked so far, and remote variables to answer with.
  std::vector<TrackedEvent> m_TrackedEvents;
  std::vector<std::pair<std::string, CLeanplumVar>> m_TestVars;
};

extern CLeanplumMgr g_LeanplumMgr;
