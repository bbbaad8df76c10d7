// Stand-in for the analytics and remote-variable service until the online services bring it: it has no
// remote variables unless a test gives it some, and it records the events it is asked to track and the
// calls the game manager makes of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One remote variable.
class CLeanplumVar {
public:
  constexpr explicit CLeanplumVar(int32_t nValue = 0) : m_nValue(nValue) {}
  constexpr int32_t GetInt() const { return m_nValue; }
  constexpr bool GetBool() const { return m_nValue != 0; }

private:
  int32_t m_nValue;
};

class CLeanplumMgr {
public:
  // Remembers the installation's device identifier (191 characters at most).
  void Init(const char* pszDeviceId);
  // Sends the start request; the stand-in's request ends at the first Update unless a test keeps it open.
  void StartSession();
  // One poll of the request in flight.
  void Update();
  void Term();
  // Forms a request for an action ("heartbeat", ...), sent by Post.
  void BuildRequest(const char* pszAction);
  void Post();
  void TrackEvent(const char* pszEvent);
  // The remote variable at a path such as "Features/Energy/Max", or null.
  const CLeanplumVar* FindVarByPath(const char* pszPath) const;
  // A remote boolean; the default when the variable is unknown.
  bool GetVarBool(const char* pszPath, bool bDefault = true) const;
  // Takes the saved start reply (the profile's analytics block).
  void LoadVars(const uint8_t* pBlock, size_t nSize);
  // Records the event and its parameters (JSON text).
  void TrackEventWithParams(const char* pszEvent, const char* pszParamsJson);
  // Records "WorldPointsConverted" with its parameters and its value.
  void TrackWorldPointsConverted(const char* pszParamsJson, int32_t nValue);

  bool m_bStartInFlight = false;   // the start request is waiting for its reply
  bool m_bReplyArrived = false;    // a start reply (fresh or saved) was taken
  bool m_bStartCompleted = false;  // the start request ended with a reply
  bool m_bEventTrackingOff = false;

  struct TrackedEvent {
    std::string sEvent;
    std::string sParams;
    int32_t nValue = 0;
  };
  // For tests: the events tracked so far, remote variables to answer with, the calls made, and the
  // number of Update polls the start request stays in flight (-1: forever).
  std::vector<TrackedEvent> m_TrackedEvents;
  std::vector<std::pair<std::string, CLeanplumVar>> m_TestVars;
  std::vector<std::string> m_Calls;
  std::string m_sDeviceId;
  std::string m_sRequest;
  int32_t m_nTestPollsInFlight = 0;
};

extern CLeanplumMgr g_LeanplumMgr;
