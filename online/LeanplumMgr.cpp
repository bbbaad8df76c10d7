// The analytics client: its requests, the start reply and the remote-variable lookups.
#include "online/LeanplumMgr.h"

#include <cjson/cJSON.h>
#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Src/core/KivLog.h"
#include "online/KivNetDataCollector.h"
#include "online/KivServerPostEncoding.h"
#include "online/OnlineHost.h"
#include "online/OnlineSettings.h"
#include "platform/net/HttpClient.h"

CLeanplumMgr g_LeanplumMgr;

namespace {
constexpr int32_t kLeanplumFlags = kKivPostFixedHost | kKivPostRawBody | kKivPostPlainReply | kKivPostAnyReply;  // 15
constexpr int32_t kLeanplumTimeOut = 180;
constexpr int32_t kLeanplumTries = 3;
constexpr int32_t kLeanplumInterval = 10;
constexpr size_t kMaxIdText = 127;
constexpr size_t kMaxSystemVersion = 63;
constexpr const char* kLeanplumPath = "/api";
constexpr const char* kDefaultBody = "&foo=bar";

// Keeps the first nMax characters; a shorter text comes back whole, so the setting values are at
// most 63 characters long.
std::string Cut(const std::string& s, size_t nMax) {
  return s.size() > nMax ? s.substr(0, nMax) : s;
}

// Cuts an encoded text to nMax characters without leaving a piece of a "%XX" escape at its end.
std::string CutEncoded(std::string s, size_t nMax) {
  if (s.size() <= nMax)
    return s;
  // Example: "ab%2Fcd" cut to 4 gives "ab%2"; its last '%' is at 2 and 2 + 3 > 4, so the text
  // becomes "ab". Cut to 5, "ab%2F" keeps its whole escape.
  s.resize(nMax);
  const size_t nPercent = s.rfind('%');
  if (nPercent != std::string::npos && nPercent + 3 > s.size())
    s.resize(nPercent);
  return s;
}

// The first child of a node whose name equals sName ignoring case.
const cJSON* FindChild(const cJSON* pNode, const char* pszName) {
  // A name longer than kLeanplumMaxPathPart matches nothing. Among children with the same name,
  // the first one wins.
  if (pNode == nullptr || std::strlen(pszName) > kLeanplumMaxPathPart)
    return nullptr;
  for (const cJSON* pChild = pNode->child; pChild != nullptr; pChild = pChild->next)
    if (pChild->string != nullptr && strcasecmp(pChild->string, pszName) == 0)
      return pChild;
  return nullptr;
}

// A variable's number: its integer value; the switches true and false count as 1 and 0.
int32_t VarNumber(const cJSON* pVar) {
  if (cJSON_IsTrue(pVar))
    return 1;
  // False, null, texts, arrays and objects all count as 0. A number gives cJSON's integer form of
  // it.
  return cJSON_IsNumber(pVar) ? pVar->valueint : 0;
}

bool IsOnline() {
  const COnlineHost& host = GetOnlineHost();
  // A host without an online test, such as the default host, counts as offline.
  return host.pfnIsOnline && host.pfnIsOnline();
}

void SendCollectorGroup(const char* pszType, const std::string& sData) {
  CKivNetDataCollectorDataGroup* pGroup = g_DataCollector.CreateGroup(pszType);
  // When the collector gives no group, the copy is dropped without a word.
  if (pGroup == nullptr)
    return;
  pGroup->AddString("data", sData.c_str());
  CKivNetDataCollectorDataGroup::Send(pGroup);
}
}  // namespace

CLeanplumMgr::CLeanplumMgr()
    : m_pStartReply(new char[kLeanplumReplySize]()), m_pReplyCopy(new uint8_t[kLeanplumReplySize]()) {}

CLeanplumMgr::~CLeanplumMgr() {
  // Term does nothing before Init, so FreeTree is still needed to free a tree that LoadVars parsed
  // without a session.
  Term();
  FreeTree();
}

bool CLeanplumMgr::Init(const char* pszDeviceId, const char* pszBackend) {
  if (pszDeviceId == nullptr)
    return false;
  // A second Init reads no settings again and keeps the first device id.
  if (m_bInitialized)
    return true;
  const COnlineHost& host = GetOnlineHost();
  const COnlineAnalyticsSettings settings = COnlineAnalyticsSettings::Load(host.sIniFile);
  m_sHost = settings.sHost;
  m_sAppId = Cut(settings.sAppId, 63);
  m_sProductionKey = Cut(settings.sProductionKey, 63);
  m_sDevelopmentKey = Cut(settings.sDevelopmentKey, 63);
  m_sDeviceId = Cut(pszDeviceId, kMaxIdText);
  m_sVersionName = Cut(host.sVersion, kMaxIdText);
  // No log on this service: its paths carry the client key.
  if (!m_Service.Init(pszBackend))
    return false;
  // Set only once the service runs, so a failed Init can be tried again.
  m_bInitialized = true;
  return true;
}

std::string CLeanplumMgr::BuildRequest(const char* pszAction) const {
  // The fields always come in this order; apiVersion is a fixed constant and goes out unencoded.
  std::string s = "action=";
  s += EncodeFormValue(pszAction != nullptr ? pszAction : "");
  s += "&appId=" + EncodeFormValue(m_sAppId);
  s += "&clientKey=" + EncodeFormValue(m_sProductionKey);
  s += "&deviceId=" + EncodeFormValue(m_sDeviceId);
  s += "&apiVersion=";
  s += kLeanplumApiVersion;
  s += "&versionName=" + EncodeFormValue(m_sVersionName);
  return s;
}

std::string CLeanplumMgr::WithoutClientKey(const std::string& sText) {
  static constexpr const char* kKey = "clientKey=";
  std::string s = sText;
  // Each value runs up to the next '&' or to the end. Example: "a=1&clientKey=xyz&b=2" becomes
  // "a=1&clientKey=&b=2". The search goes on from just after the emptied key.
  for (size_t nAt = s.find(kKey); nAt != std::string::npos; nAt = s.find(kKey, nAt)) {
    nAt += std::strlen(kKey);
    s.erase(nAt, s.find('&', nAt) == std::string::npos ? std::string::npos : s.find('&', nAt) - nAt);
  }
  return s;
}

bool CLeanplumMgr::StartSession() {
  if (!m_bInitialized)
    return false;
  // A start that is pending or done sends nothing again and still counts as success.
  if (m_bStarted || m_pStartTracker != nullptr)
    return true;
  // A host that can never answer fails the start now, so the start-up does not wait for it.
  if (!plat::IsBareHostName(m_sHost) || plat::IsInvalidDomainHost(m_sHost)) {
    g_Log.Printf("CLeanplumMgr::StartSession() - no analytics host (\"%s\"); the session is not started\n",
                 Kiv_EscapeLogText(m_sHost).c_str());
    m_bStartFailed = true;
    return false;
  }
  const std::string sSystem =
      Cut(GetOnlineHost().sSystemVersion.empty() ? "UNKNOWN" : GetOnlineHost().sSystemVersion, kMaxSystemVersion);
  const std::string sText = BuildRequest("start") + "&systemName=Windows&systemVersion=" + EncodeFormValue(sSystem);
  // Cleared so that the length OnStartSessionResponse reads covers only the new reply.
  std::memset(m_pStartReply.get(), 0, kLeanplumReplySize);
  m_bStartFailed = false;
  if (!CKivServerPost::Post(&m_Service, m_sHost.c_str(), kLeanplumPath, sText.data(),
                            static_cast<uint32_t>(sText.size()), kLeanplumFlags, m_pStartReply.get(),
                            kLeanplumReplySize, &m_pStartTracker, kLeanplumTimeOut, kLeanplumTries, kLeanplumInterval,
                            nullptr)) {
    // Nothing will answer: the start has failed, so no one waits for it.
    m_pStartTracker = nullptr;
    m_bStartFailed = true;
    return false;
  }
  // StopSession checks this to tell a session that was never asked for from one still being
  // started.
  m_bStartRequested = true;
  // The start comes before the game is online and its collector runs: the copy waits for the first call.
  m_sStartCopy = Cut(WithoutClientKey(sText), kLeanplumMaxQuery);
  m_bStartCopySent = false;
  if (IsOnline() && g_DataCollector.IsInitialized()) {
    SendCollectorGroup("Leanplum Start", m_sStartCopy);
    m_bStartCopySent = true;
  }
  return true;
}

void CLeanplumMgr::Update() {
  if (m_pStartTracker == nullptr)
    return;
  const int32_t nState = CKivServerPost::GetTrackerState(&m_Service, m_pStartTracker);
  // States below "succeeded" mean the request is still running; states above it are endings
  // without a reply.
  if (nState < kKivTrackerSucceeded)
    return;
  if (nState == kKivTrackerSucceeded) {
    // A reply that did not start the session ends the start as surely as no reply.
    if (!m_bStarted && !OnStartSessionResponse())
      m_bStartFailed = true;
  } else if (!m_bStarted) {
    m_bStartFailed = true;
  }
  // The tracker is released on every ending, and a later StartSession can then ask again.
  CKivServerPost::ReleaseTracker(&m_Service, m_pStartTracker);
  m_pStartTracker = nullptr;
}

bool CLeanplumMgr::TakeStartReply(const char* pData, size_t nLength) {
  if (pData == nullptr)
    return false;
  // The last byte stays zero as the terminator. Example: 40000 bytes become 32767.
  nLength = std::min(nLength, kLeanplumReplySize - 1);
  std::memset(m_pStartReply.get(), 0, kLeanplumReplySize);
  std::memcpy(m_pStartReply.get(), pData, nLength);
  return OnStartSessionResponse();
}

bool CLeanplumMgr::OnStartSessionResponse() {
  // Forces a terminator so that strlen stays inside the buffer, whoever filled it.
  m_pStartReply[kLeanplumReplySize - 1] = '\0';
  const size_t nLength = std::strlen(m_pStartReply.get());
  if (nLength == 0)
    return false;
  // The new tree replaces the one in force only once it has started the session: a bad reply loses nothing.
  cJSON* pTree = cJSON_ParseWithLength(m_pStartReply.get(), nLength);
  const cJSON* pResponse = cJSON_GetObjectItemCaseSensitive(pTree, "response");
  const cJSON* pFirst = cJSON_IsArray(pResponse) ? cJSON_GetArrayItem(pResponse, 0) : nullptr;
  if (pFirst == nullptr) {
    cJSON_Delete(pTree);
    return false;
  }
  const cJSON* pSuccess = cJSON_GetObjectItemCaseSensitive(pFirst, "success");
  // Success may be given either as true or as any nonzero number.
  const bool bSuccess = cJSON_IsTrue(pSuccess) || (cJSON_IsNumber(pSuccess) && pSuccess->valuedouble != 0);
  if (!bSuccess) {
    const cJSON* pError = cJSON_GetObjectItemCaseSensitive(pFirst, "error");
    const cJSON* pMessage = cJSON_GetObjectItemCaseSensitive(pError, "message");
    g_Log.Printf("CLeanplumMgr::OnStartSessionResponse() - Unsuccessful start response error message: %s\n",
                 Kiv_EscapeLogText(cJSON_IsString(pMessage) ? pMessage->valuestring : "").c_str());
    cJSON_Delete(pTree);
    return false;
  }
  FreeTree();
  m_pTree = pTree;
  // The raw reply is kept for the profile, but only a reply that holds variables marks it as
  // waiting to be saved.
  std::memcpy(m_pReplyCopy.get(), m_pStartReply.get(), kLeanplumReplySize);
  m_bStarted = true;
  // m_pVars points into m_pTree, so it is valid only as long as that tree is.
  m_pVars = cJSON_GetObjectItemCaseSensitive(pFirst, "vars");
  if (m_pVars != nullptr)
    m_bReplyCopyChanged = true;
  return true;
}

bool CLeanplumMgr::Post(const char* pszQuery, const char* pszBody) {
  if (!m_bInitialized || pszQuery == nullptr)
    return false;
  const std::string sPath = std::string(kLeanplumPath) + "?" + pszQuery;
  const std::string sBody = pszBody != nullptr ? pszBody : kDefaultBody;
  // An empty query or an empty body is refused before anything is queued.
  if (pszQuery[0] == '\0' || sBody.empty())
    return false;
  // No reply buffer and no tracker are passed, so nobody learns whether the call got through.
  if (!CKivServerPost::Post(&m_Service, m_sHost.c_str(), sPath.c_str(), sBody.data(),
                            static_cast<uint32_t>(sBody.size()), kLeanplumFlags, nullptr, 0, nullptr, kLeanplumTimeOut,
                            kLeanplumTries, kLeanplumInterval, nullptr))
    return false;
  // The callback sees only calls that were queued.
  if (m_pfnOnCall)
    m_pfnOnCall(pszQuery);
  if (IsOnline() && g_DataCollector.IsInitialized()) {
    // A start copy that is still waiting goes out ahead of the first call's copy, so the collector
    // sees them in order.
    if (!m_bStartCopySent && !m_sStartCopy.empty()) {
      SendCollectorGroup("Leanplum Start", m_sStartCopy);
      m_bStartCopySent = true;
    }
    SendCollectorGroup("Leanplum Post", WithoutClientKey(sBody));
  }
  return true;
}

bool CLeanplumMgr::StopSession() {
  // With no start asked for, there is nothing to stop. A start that is still pending or has failed
  // makes this return false.
  if (!m_bStartRequested)
    return true;
  if (!m_bStarted)
    return false;
  if (!Post(BuildRequest("stop").c_str(), nullptr))
    return false;
  // Cleared only once the stop is queued; a failed post leaves the session running.
  m_bStarted = false;
  return true;
}

bool CLeanplumMgr::Track(const std::string& sQuery) {
  // Every event goes through here, so no event is sent before the start reply arrives.
  if (!m_bStarted)
    return false;
  return Post(CutEncoded(sQuery, kLeanplumMaxQuery).c_str(), nullptr);
}

bool CLeanplumMgr::TrackEvent(const char* pszEvent) {
  if (pszEvent == nullptr)
    return false;
  return Track(BuildRequest("track") + "&event=" + EncodeFormValue(pszEvent));
}

bool CLeanplumMgr::TrackEventWithParams(const char* pszEvent, const char* pszParams) {
  if (pszEvent == nullptr || pszParams == nullptr)
    return false;
  return Track(BuildRequest("track") + "&event=" + EncodeFormValue(pszEvent) + "&params=" + EncodeFormValue(pszParams));
}

bool CLeanplumMgr::TrackWorldPointsConverted(const char* pszParams, int32_t nValue) {
  if (pszParams == nullptr)
    return false;
  return Track(BuildRequest("track") + "&event=WorldPointsConverted&value=" + std::to_string(nValue) +
               "&params=" + EncodeFormValue(pszParams));
}

bool CLeanplumMgr::TrackPurchase(const char* pszParams, double dValue) {
  if (pszParams == nullptr)
    return false;
  char szValue[64];
  // Two decimals; for example, 4.999 goes out as "5.00".
  std::snprintf(szValue, sizeof(szValue), "%.02f", dValue);
  return Track(BuildRequest("track") + "&event=Purchase&value=" + EncodeFormValue(szValue) +
               "&params=" + EncodeFormValue(pszParams));
}

const cJSON* CLeanplumMgr::FindVarByPath(const cJSON* pNode, const char* pszPath) {
  if (pNode == nullptr || pszPath == nullptr)
    return nullptr;
  std::string sPath = pszPath;
  size_t nStart = 0;
  // Each slash-ended part steps one level down. Example: "a/b/c" walks to child "a", then to "b",
  // and "c" is looked up in "b".
  for (size_t nSlash = sPath.find('/'); nSlash != std::string::npos; nSlash = sPath.find('/', nStart)) {
    pNode = FindChild(pNode, sPath.substr(nStart, nSlash - nStart).c_str());
    if (pNode == nullptr)
      return nullptr;
    nStart = nSlash + 1;
  }
  // The last part is a member of the node reached: nothing below a number or a text.
  if (!cJSON_IsObject(pNode))
    return nullptr;
  return FindChild(pNode, sPath.c_str() + nStart);
}

const cJSON* CLeanplumMgr::FindVar(const char* pszName) const {
  if (m_pVars == nullptr || pszName == nullptr)
    return nullptr;
  // A name without a slash is looked up among the top-level variables only.
  return std::strchr(pszName, '/') != nullptr ? FindVarByPath(m_pVars, pszName) : FindChild(m_pVars, pszName);
}

int32_t CLeanplumMgr::GetVarInt(const char* pszName, int32_t nDefault) const {
  const cJSON* pVar = FindVar(pszName);
  // A missing variable gives nDefault, while a variable that is a text gives 0.
  return pVar != nullptr ? VarNumber(pVar) : nDefault;
}

bool CLeanplumMgr::GetVarBool(const char* pszName) const {
  const cJSON* pVar = FindVar(pszName);
  // A missing variable reads as false.
  return pVar != nullptr && VarNumber(pVar) != 0;
}

bool CLeanplumMgr::HasVar(const char* pszName) const {
  return FindVar(pszName) != nullptr;
}

const char* CLeanplumMgr::GetVarText(const char* pszName) const {
  const cJSON* pVar = FindVar(pszName);
  return pVar != nullptr && cJSON_IsString(pVar) ? pVar->valuestring : nullptr;
}

const uint8_t* CLeanplumMgr::LoadVars(const uint8_t* pBlock) {
  if (pBlock == nullptr)
    return nullptr;
  // Variables already loaded, from a start reply or an earlier block, are kept, and the block is
  // skipped.
  if (m_pVars == nullptr) {
    // The copy is overwritten even when the block holds no variables.
    std::memcpy(m_pReplyCopy.get(), pBlock, kLeanplumReplySize);
    const char* pszText = reinterpret_cast<const char*>(m_pReplyCopy.get());
    // Bounded, so a block with no terminator still stays inside the buffer.
    const size_t nLength = strnlen(pszText, kLeanplumReplySize);
    if (nLength > 0) {
      cJSON* pTree = cJSON_ParseWithLength(pszText, nLength);
      const cJSON* pResponse = cJSON_GetObjectItemCaseSensitive(pTree, "response");
      const cJSON* pVars = cJSON_GetObjectItemCaseSensitive(cJSON_GetArrayItem(pResponse, 0), "vars");
      if (pVars != nullptr) {
        FreeTree();
        m_pTree = pTree;
        m_pVars = pVars;
      } else {
        cJSON_Delete(pTree);
      }
    }
  }
  // The pointer moves past the whole block in every case, so the caller's reading of the profile
  // stays in step.
  return pBlock + kLeanplumReplySize;
}

void CLeanplumMgr::FreeTree() {
  cJSON_Delete(m_pTree);
  m_pTree = nullptr;
  // Cleared together with the tree because the variables live inside it.
  m_pVars = nullptr;
}

void CLeanplumMgr::Term() {
  if (!m_bInitialized)
    return;
  // The stop goes out before the service closes, while it can still be queued.
  StopSession();
  FreeTree();
  if (m_pStartTracker != nullptr) {
    CKivServerPost::ReleaseTracker(&m_Service, m_pStartTracker);
    m_pStartTracker = nullptr;
  }
  m_Service.Term();
  m_bInitialized = m_bStartRequested = m_bStartFailed = m_bStarted = m_bReplyCopyChanged = false;
  m_bStartCopySent = false;
  m_sStartCopy.clear();
  // The keys are forgotten, while the device id and the variables are kept for a later Init.
  m_sProductionKey.clear();
  m_sDevelopmentKey.clear();
}

void CLeanplumMgr::Reset() {
  Term();
  // Needed because Term returns at once when the client was never initialized.
  FreeTree();
  std::memset(m_pReplyCopy.get(), 0, kLeanplumReplySize);
  m_bReplyCopyChanged = false;
  m_sDeviceId.clear();
  m_bEventTrackingOff = false;
  // The callback is dropped too, so a reset client reports to no one.
  m_pfnOnCall = nullptr;
}
