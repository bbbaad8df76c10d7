// Game tests' analytics: variables, and a session against the loopback server.
#include "tests/support/AnalyticsSession.h"

#include <cjson/cJSON.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "online/KivNetDataCollector.h"
#include "online/LeanplumMgr.h"
#include "online/OnlineHost.h"

namespace kivtest {

namespace {

// Percent-decodes a query value: each "%hh" becomes the byte of those two hex digits, so "a%20b"
// gives "a b". A '%' with fewer than two characters after it is kept as it is, and '+' is left
// unchanged.
std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Returns the decoded value of one name in an "a=1&b=2" query, running to the next '&' or the end,
// or an empty string when the name is absent.
std::string Field(const std::string& sQuery, const std::string& sName) {
  const std::string sKey = "&" + sName + "=";
  // The query gets a leading '&' so its first field matches the same "&name=" key as later ones.
  // This shifts every position by one, which the -1 below undoes. For "action=track&event=x" and
  // "event", the key is found at 13 in the prefixed text, so the value starts at 13 + 7 - 1 = 19
  // in the query, the 'x'.
  const size_t nAt = ("&" + sQuery).find(sKey);
  if (nAt == std::string::npos)
    return std::string();
  const size_t nStart = nAt + sKey.size() - 1;
  const size_t nEnd = sQuery.find('&', nStart);
  return Decode(sQuery.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
}

}  // namespace

std::string AnalyticsReplyWithVars(const AnalyticsVars& vars) {
  cJSON* pVars = cJSON_CreateObject();
  for (const auto& [sPath, nValue] : vars) {
    cJSON* pNode = pVars;
    size_t nStart = 0;
    // Each '/'-separated part but the last names an object, reused when already there, so
    // "Features/Energy/Max" and "Features/Energy/Min" share one "Energy" object.
    for (size_t nSlash = sPath.find('/'); nSlash != std::string::npos; nSlash = sPath.find('/', nStart)) {
      const std::string sPart = sPath.substr(nStart, nSlash - nStart);
      cJSON* pChild = cJSON_GetObjectItemCaseSensitive(pNode, sPart.c_str());
      if (pChild == nullptr)
        pChild = cJSON_AddObjectToObject(pNode, sPart.c_str());
      pNode = pChild;
      nStart = nSlash + 1;
    }
    // Removing the leaf first means a path listed twice ends with its last value instead of two
    // keys of the same name.
    cJSON_DeleteItemFromObjectCaseSensitive(pNode, sPath.c_str() + nStart);
    cJSON_AddNumberToObject(pNode, sPath.c_str() + nStart, nValue);
  }
  char* pszVars = cJSON_PrintUnformatted(pVars);
  // The variables go under "vars" in the single entry of a "response" array that also says success
  // is true.
  const std::string sReply = std::string("{\"response\":[{\"success\":true,\"vars\":") + pszVars + "}]}";
  cJSON_free(pszVars);
  cJSON_Delete(pVars);
  return sReply;
}

void ResetAnalytics() {
  g_LeanplumMgr.Reset();
}

void SetAnalyticsVars(const AnalyticsVars& vars) {
  g_LeanplumMgr.Reset();
  // The reply goes into a zero-filled block of the size LoadVars is given. At most size - 1 bytes
  // are copied, so the last byte stays zero and ends the text, and a longer reply is cut.
  std::vector<uint8_t> block(kLeanplumReplySize, 0);
  const std::string sReply = AnalyticsReplyWithVars(vars);
  std::memcpy(block.data(), sReply.data(), std::min(sReply.size(), block.size() - 1));
  g_LeanplumMgr.LoadVars(block.data());
}

AnalyticsSession::AnalyticsSession(const AnalyticsVars& vars, bool bStart) {
  // Every host connects to the loopback server; any path without its own reply answers 200 with
  // "{}", and "/api" answers with the variables.
  m_Server.RouteAllHosts();
  m_Server.SetDefaultReply({200, "{}"});
  m_Server.SetReply("/api", {200, AnalyticsReplyWithVars(vars)});
  COnlineHost host = GetOnlineHost();
  // The ini file lives in this object's temporary folder and names the analytics host, which
  // RouteAllHosts also sends here.
  host.sIniFile = m_Dir.WriteFile("online.ini", "[Net]\nAnalyticsHost=analytics.vellacor.test\n");
  SetOnlineHost(host);
  g_LeanplumMgr.Reset();
  // Each query the client makes is kept for Actions and Events until Clear.
  g_LeanplumMgr.m_pfnOnCall = [this](const std::string& sQuery) { m_Queries.push_back(sQuery); };
  // The session starts only when Init succeeded and bStart was given; otherwise the caller runs
  // Start later.
  if (g_LeanplumMgr.Init("TESTDEVICE") && bStart)
    Start();
}

bool AnalyticsSession::Start() {
  if (!g_LeanplumMgr.StartSession())
    return false;
  // Up to 5000 polls 2 ms apart, about 10 s of real time because sleep_for ignores the fake clock.
  // Each poll drives the client with Update, and a failed start ends the wait early.
  for (int i = 0; i < 5000 && !g_LeanplumMgr.IsStarted() && !g_LeanplumMgr.IsStartFailed(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    g_LeanplumMgr.Update();
  }
  return g_LeanplumMgr.IsStarted();
}

AnalyticsSession::~AnalyticsSession() {
  // The manager is reset and the ini path cleared in the body, which runs before the server and
  // the temporary folder are destroyed.
  g_LeanplumMgr.Reset();
  COnlineHost host = GetOnlineHost();
  host.sIniFile.clear();
  SetOnlineHost(host);
}

bool AnalyticsSession::IsStarted() const {
  return g_LeanplumMgr.IsStarted();
}

// One entry per recorded call, empty for a call without an action field.
std::vector<std::string> AnalyticsSession::Actions() const {
  std::vector<std::string> out;
  for (const std::string& s : m_Queries)
    out.push_back(Field(s, "action"));
  return out;
}

std::vector<TrackedEvent> AnalyticsSession::Events() const {
  std::vector<TrackedEvent> out;
  for (const std::string& s : m_Queries)
    if (Field(s, "action") == "track")
      out.push_back({Field(s, "event"), Field(s, "params"), Field(s, "value")});
  return out;
}

// The body is a list of "type=rest" parts joined by '&'; parts without '=' are skipped. Type 1
// carries either the group type or a text, types 2, 7 and 10 are kept unchanged, and any other
// part is dropped.
CollectedGroup ParseCollectorBody(const std::string& sBody) {
  CollectedGroup group;
  size_t nStart = 0;
  while (nStart <= sBody.size()) {
    size_t nEnd = sBody.find('&', nStart);
    if (nEnd == std::string::npos)
      nEnd = sBody.size();
    const std::string sPart = sBody.substr(nStart, nEnd - nStart);
    nStart = nEnd + 1;
    const size_t nEq = sPart.find('=');
    if (nEq == std::string::npos)
      continue;
    const std::string sType = sPart.substr(0, nEq);
    const std::string sRest = sPart.substr(nEq + 1);
    if (sType == "1" && sRest.rfind("_datagrouptype=", 0) == 0) {
      // 15 is the length of "_datagrouptype=".
      group.sType = Decode(sRest.substr(15));
    } else if (sType == "1" && sRest.rfind("_", 0) != 0) {
      // A text: hex of its bytes and its zero.
      const size_t nKeyEnd = sRest.find('=');
      std::string sText;
      // Each pair of hex digits after the key's '=' becomes one byte; an odd last digit is
      // ignored.
      for (size_t i = nKeyEnd + 1; i + 1 < sRest.size(); i += 2)
        sText += static_cast<char>(std::stoi(sRest.substr(i, 2), nullptr, 16));
      if (!sText.empty() && sText.back() == '\0')
        sText.pop_back();
      group.Values.push_back(sRest.substr(0, nKeyEnd + 1) + sText);
    } else if (sType == "2" || sType == "7" || sType == "10") {
      group.Values.push_back(sRest);
    }
  }
  return group;
}

CollectorRecorder::CollectorRecorder() {
  // The hook captures this, so the destructor clears it before the recorder goes away.
  g_DataCollector.m_pfnOnSend = [this](const std::string& sBody) { m_Groups.push_back(ParseCollectorBody(sBody)); };
}

CollectorRecorder::~CollectorRecorder() {
  g_DataCollector.m_pfnOnSend = nullptr;
}

}  // namespace kivtest
