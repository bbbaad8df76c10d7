// Stand-in for the analytics service: no remote variables, tracked events and calls recorded.
#include "game/standins/LeanplumMgr.h"

// Its texts and records make its initialisation dynamic; nothing reads it before main.
CLeanplumMgr g_LeanplumMgr;

// A null identifier is kept as empty, and a 200-character one keeps only its first 191.
void CLeanplumMgr::Init(const char* pszDeviceId) {
  m_sDeviceId.assign(pszDeviceId ? pszDeviceId : "");
  if (m_sDeviceId.size() > 191)
    m_sDeviceId.resize(191);
  m_Calls.push_back("Init");
}

void CLeanplumMgr::StartSession() {
  m_Calls.push_back("StartSession");
  m_bStartInFlight = true;
}

// Each poll is recorded. m_nTestPollsInFlight -1 keeps the request open forever, and 2 keeps it
// open through two polls so the third ends it. Update never sets m_bReplyArrived or
// m_bStartCompleted.
void CLeanplumMgr::Update() {
  m_Calls.push_back("Update");
  if (!m_bStartInFlight)
    return;
  if (m_nTestPollsInFlight < 0)
    return;
  if (m_nTestPollsInFlight > 0) {
    --m_nTestPollsInFlight;
    return;
  }
  // Nothing answers offline: the request ends without a reply.
  m_bStartInFlight = false;
}

void CLeanplumMgr::Term() {
  m_Calls.push_back("Term");
  m_bStartInFlight = false;
}

// The request text stays until the next BuildRequest. So Post with none built records "Post:"
// alone, and a second Post repeats the last action.
void CLeanplumMgr::BuildRequest(const char* pszAction) {
  m_sRequest.assign(pszAction ? pszAction : "");
  m_Calls.push_back("BuildRequest:" + m_sRequest);
}

void CLeanplumMgr::Post() {
  m_Calls.push_back("Post:" + m_sRequest);
}

void CLeanplumMgr::TrackEvent(const char* pszEvent) {
  TrackEventWithParams(pszEvent, "");
}

// An unknown or null path gives bDefault, and a variable whose value is 0 gives false.
bool CLeanplumMgr::GetVarBool(const char* pszPath, bool bDefault) const {
  const CLeanplumVar* pVar = FindVarByPath(pszPath);
  return pVar ? pVar->GetBool() : bDefault;
}

// Only a non-empty block whose first byte is nonzero counts as a saved reply; any other block
// leaves m_bReplyArrived as it was.
void CLeanplumMgr::LoadVars(const uint8_t* pBlock, size_t nSize) {
  m_Calls.push_back("LoadVars");
  if (pBlock != nullptr && nSize > 0 && pBlock[0] != 0)
    m_bReplyArrived = true;
}

const CLeanplumVar* CLeanplumMgr::FindVarByPath(const char* pszPath) const {
  if (pszPath == nullptr)
    return nullptr;
  for (const auto& var : m_TestVars)
    if (var.first == pszPath)
      return &var.second;
  return nullptr;
}

void CLeanplumMgr::TrackEventWithParams(const char* pszEvent, const char* pszParamsJson) {
  // Null texts are recorded as empty strings, and the value stays 0.
  m_TrackedEvents.push_back({pszEvent ? pszEvent : "", pszParamsJson ? pszParamsJson : ""});
}

void CLeanplumMgr::TrackWorldPointsConverted(const char* pszParamsJson, int32_t nValue) {
  m_TrackedEvents.push_back({"WorldPointsConverted", pszParamsJson ? pszParamsJson : "", nValue});
}
