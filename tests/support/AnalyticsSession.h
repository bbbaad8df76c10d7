// The analytics client for game tests: remote variables set as a saved reply would set them, and a session
// started against a loopback server whose calls are recorded.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace kivtest {

using AnalyticsVars = std::vector<std::pair<std::string, int32_t>>;

// The start reply text that carries these variables (paths such as "Features/Energy/Max" become nested
// objects).
std::string AnalyticsReplyWithVars(const AnalyticsVars& vars);
// A fresh g_LeanplumMgr whose variables are these (an empty list still loads an empty set).
void SetAnalyticsVars(const AnalyticsVars& vars);
// A fresh g_LeanplumMgr without variables.
void ResetAnalytics();

struct TrackedEvent {
  std::string sEvent;
  std::string sParams;
  std::string sValue;  // empty when the call had none
};

// g_LeanplumMgr's session running against a loopback server for the object's life.
class AnalyticsSession {
public:
  // Without bStart the client is ready and recording but its session waits for Start.
  explicit AnalyticsSession(const AnalyticsVars& vars = {}, bool bStart = true);
  // Starts the session and waits (a bounded number of polls) for it to run.
  bool Start();
  ~AnalyticsSession();
  AnalyticsSession(const AnalyticsSession&) = delete;
  AnalyticsSession& operator=(const AnalyticsSession&) = delete;

  bool IsStarted() const;
  // The calls made so far: their action words ("track", "heartbeat") and the events they carried.
  std::vector<std::string> Actions() const;
  std::vector<TrackedEvent> Events() const;
  void Clear() { m_Queries.clear(); }

private:
  TempDir m_Dir;
  LoopbackHttpServer m_Server;
  std::vector<std::string> m_Queries;
};

// A group the data collector sent: its type and its "key=value" elements in order (texts decoded).
struct CollectedGroup {
  std::string sType;
  std::vector<std::string> Values;
};
CollectedGroup ParseCollectorBody(const std::string& sBody);

// Records the groups g_DataCollector sends while it lives.
class CollectorRecorder {
public:
  CollectorRecorder();
  ~CollectorRecorder();
  CollectorRecorder(const CollectorRecorder&) = delete;
  CollectorRecorder& operator=(const CollectorRecorder&) = delete;

  const std::vector<CollectedGroup>& Groups() const { return m_Groups; }
  void Clear() { m_Groups.clear(); }

private:
  std::vector<CollectedGroup> m_Groups;
};

}  // namespace kivtest
