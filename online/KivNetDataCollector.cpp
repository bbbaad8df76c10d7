// The data collector's groups, their request body and their post.
#include "online/KivNetDataCollector.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "Src/core/KivLog.h"
#include "online/KivServerPostEncoding.h"
#include "online/OnlineHost.h"
#include "online/OnlineSettings.h"

// The process-wide collector.
CKivNetDataCollector g_DataCollector;

namespace {
// The characters a key may hold; IsValidKey also forbids '_' as the first character.
constexpr const char* kKeyCharacters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
// Handed to CKivServerPost::Post unchanged for each group, as its timeout, tries and interval.
constexpr int32_t kCollectorTimeOut = 180;
constexpr int32_t kCollectorTries = 3;
constexpr int32_t kCollectorInterval = 60;

// Upper-case hex of each byte, then of the terminating zero: "Hi" gives "486900", and a null text
// gives "00".
std::string HexOfTextAndZero(const char* pszText) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t nLength = pszText != nullptr ? std::strlen(pszText) : 0;
  std::string sHex;
  sHex.reserve(2 * (nLength + 1));
  for (size_t i = 0; i <= nLength; ++i) {
    const auto nByte = i < nLength ? static_cast<uint8_t>(pszText[i]) : uint8_t{0};
    sHex += kDigits[nByte >> 4];
    sHex += kDigits[nByte & 0x0F];
  }
  return sHex;
}
}  // namespace

CKivNetDataCollectorDataGroup::~CKivNetDataCollectorDataGroup() {
  // Elements still in the group are deleted along with it and do not go back to the collector's
  // free list.
  CKivNetDataCollector::DeleteList(m_Elems);
}

bool CKivNetDataCollectorDataGroup::AddElem(int32_t nType, const char* pszKey, const char* pszValue) {
  // A refused key, or a group without a collector, adds nothing. The element is reused from the
  // free list when there is one.
  if (!CKivNetDataCollector::IsValidKey(pszKey) || m_pCollector == nullptr)
    return false;
  CKivNetDataCollectorDataGroupElem* pElem = m_pCollector->TakeElem();
  if (pElem == nullptr)
    return false;
  pElem->m_nType = nType;
  pElem->m_sKey.Set(pszKey);
  pElem->m_sValue.Set(pszValue);
  m_Elems.AddTail(pElem);
  return true;
}

bool CKivNetDataCollectorDataGroup::AddString(const char* pszKey, const char* pszValue) {
  // The text is stored as hex, so none of its bytes can reach the body as an "&" or "=".
  return AddElem(kCollectorTypeString, pszKey, HexOfTextAndZero(pszValue).c_str());
}

bool CKivNetDataCollectorDataGroup::AddBool(const char* pszKey, int32_t nValue) {
  return AddElem(kCollectorTypeBool, pszKey, nValue == 1 ? "true" : "false");
}

bool CKivNetDataCollectorDataGroup::AddInt(const char* pszKey, int32_t nValue) {
  char szValue[16];
  std::snprintf(szValue, sizeof(szValue), "%i", nValue);
  return AddElem(kCollectorTypeInt, pszKey, szValue);
}

bool CKivNetDataCollectorDataGroup::AddInt64(const char* pszKey, uint32_t nValue) {
  char szValue[24];
  // Widening through int64 keeps values above 2^31 positive: 4000000000 prints as "4000000000".
  std::snprintf(szValue, sizeof(szValue), "%" PRIi64, static_cast<int64_t>(nValue));
  return AddElem(kCollectorTypeInt64, pszKey, szValue);
}

bool CKivNetDataCollectorDataGroup::Send(CKivNetDataCollectorDataGroup* pGroup) {
  if (pGroup == nullptr || pGroup->m_pCollector == nullptr)
    return false;
  // An empty group returns true but stays in the active list, still owned by its caller.
  if (pGroup->m_Elems.m_pFirst == nullptr)
    return true;
  CKivNetDataCollector& collector = *pGroup->m_pCollector;
  // The body is built before the elements are recycled, since building it reads them.
  const std::string sBody = collector.BuildBody(*pGroup);
  if (collector.m_pfnOnSend)
    collector.m_pfnOnSend(sBody);
  // The elements move to the free list, then the group moves from the active list to the free one.
  // The caller's pointer must not be used after this.
  while (pGroup->m_Elems.m_pFirst != nullptr) {
    CKivBaseListElem* pElem = pGroup->m_Elems.m_pFirst;
    pGroup->m_Elems.Remove(pElem);
    collector.m_FreeElems.AddTail(pElem);
  }
  collector.m_ActiveGroups.Remove(pGroup);
  collector.m_FreeGroups.AddTail(pGroup);
  // Without a running service or a domain, the body is only shown to m_pfnOnSend; the group is
  // still recycled and counted as sent.
  if (collector.m_Service.IsInitialized() && !collector.m_sDomain.empty()) {
    CKivServerPost::Post(&collector.m_Service, collector.m_sDomain.c_str(), kCollectorPath, sBody.c_str(),
                         static_cast<uint32_t>(sBody.size() + 1), 0, nullptr, 0, nullptr, kCollectorTimeOut,
                         kCollectorTries, kCollectorInterval, nullptr);
  }
  ++collector.m_nGroupsSent;
  return true;
}

CKivNetDataCollector::~CKivNetDataCollector() {
  // Term frees only the free lists, so the active groups are deleted here.
  Term();
  // Groups filled before Init, or never sent, belong to nobody else.
  DeleteList(m_ActiveGroups);
  DeleteList(m_FreeGroups);
  DeleteList(m_FreeElems);
}

bool CKivNetDataCollector::Init(const char* pszBackend) {
  if (m_bInitialized)
    return false;
  const COnlineHost& host = GetOnlineHost();
  // If either text is empty, nothing is changed and the collector stays off.
  if (host.sAppGuid.empty() || host.sVersionWithTimeStamp.empty())
    return false;
  m_sAppName = kCollectorAppName;
  m_sAppGuid = host.sAppGuid;
  m_sAppVersion = host.sVersionWithTimeStamp;
  m_sDomain = COnlineCollectorSettings::Load(host.sIniFile).sDomain;
  // The counters start again at each Init.
  m_nGroupsSent = m_nCounter2 = m_nCounter3 = 0;
  m_Service.SetLog(&g_Log);
  m_Service.Init(pszBackend);
  m_bInitialized = true;
  return true;
}

void CKivNetDataCollector::Term() {
  if (!m_bInitialized)
    return;
  m_sAppName.clear();
  m_sAppGuid.clear();
  m_sAppVersion.clear();
  m_sDomain.clear();
  // Active groups survive Term, so groups held by callers stay valid; only recycled groups and
  // elements are freed.
  DeleteList(m_FreeGroups);
  DeleteList(m_FreeElems);
  m_Service.Term();
  m_bInitialized = false;
}

void CKivNetDataCollector::DeleteList(CKivBaseList& list) {
  while (list.m_pFirst != nullptr) {
    CKivBaseListElem* pElem = list.m_pFirst;
    list.Remove(pElem);
    delete pElem;
  }
}

CKivNetDataCollectorDataGroup* CKivNetDataCollector::CreateGroup(const char* pszTypeName) {
  // A recycled group is reused before a new one is allocated; its element list is empty because
  // Send emptied it.
  CKivNetDataCollectorDataGroup* pGroup = static_cast<CKivNetDataCollectorDataGroup*>(m_FreeGroups.m_pFirst);
  if (pGroup != nullptr) {
    m_FreeGroups.Remove(pGroup);
  } else {
    pGroup = new (std::nothrow) CKivNetDataCollectorDataGroup;
    if (pGroup == nullptr)
      return nullptr;
  }
  pGroup->m_pCollector = this;
  pGroup->m_sTypeName.Set(pszTypeName);
  m_ActiveGroups.AddHead(pGroup);
  return pGroup;
}

CKivNetDataCollectorDataGroupElem* CKivNetDataCollector::TakeElem() {
  auto* pElem = static_cast<CKivNetDataCollectorDataGroupElem*>(m_FreeElems.m_pFirst);
  if (pElem != nullptr) {
    m_FreeElems.Remove(pElem);
    return pElem;
  }
  return new (std::nothrow) CKivNetDataCollectorDataGroupElem;
}

bool CKivNetDataCollector::IsValidKey(const char* pszKey) {
  if (pszKey == nullptr || pszKey[0] == '\0' || pszKey[0] == '_')
    return false;
  // "ab_1" passes; "a-b" fails because strspn stops at '-' and gives 1, not 3.
  return std::strspn(pszKey, kKeyCharacters) == std::strlen(pszKey);
}

std::string CKivNetDataCollector::BuildBody(const CKivNetDataCollectorDataGroup& group) const {
  plat::Guid guid;
  // If there is no generator, or it fails, the body carries a default GUID and the send goes on.
  if (!m_pfnCreateGuid || !m_pfnCreateGuid(guid))
    guid = plat::Guid();
  char szGuid[128];
  // "%X" does not pad, so leading zeros drop out (0x0A prints as "A").
  std::snprintf(szGuid, sizeof(szGuid), "%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X", guid.nData1, unsigned(guid.nData2),
                unsigned(guid.nData3), unsigned(guid.aData4[0]), unsigned(guid.aData4[1]), unsigned(guid.aData4[2]),
                unsigned(guid.aData4[3]), unsigned(guid.aData4[4]), unsigned(guid.aData4[5]), unsigned(guid.aData4[6]),
                unsigned(guid.aData4[7]));
  std::string sBody = "action=datagroup&1=_datagroupguid=";
  sBody += szGuid;
  // These four are texts of the program and the game: encoded, so none can add a field of its own.
  const auto AddField = [&sBody](const char* pszName, const std::string& sValue) {
    // Empty values are left out entirely.
    if (sValue.empty())
      return;
    sBody += "&1=";
    sBody += pszName;
    sBody += '=';
    sBody += EncodeFormValue(sValue);
  };
  AddField("_appname", m_sAppName);
  AddField("_appguid", m_sAppGuid);
  AddField("_appversion", m_sAppVersion);
  AddField("_datagrouptype", group.m_sTypeName.GetText());
  // Elements follow in the order they were added (AddTail), each as "&type=key=value" without
  // encoding. Keys are limited by IsValidKey, strings arrive as hex, and the other values are
  // digits or "true"/"false".
  for (const CKivBaseListElem* p = group.m_Elems.m_pFirst; p != nullptr; p = p->m_pNext) {
    const auto* pElem = static_cast<const CKivNetDataCollectorDataGroupElem*>(p);
    sBody += '&';
    sBody += std::to_string(pElem->m_nType);
    sBody += '=';
    sBody += pElem->m_sKey.GetText();
    sBody += '=';
    sBody += pElem->m_sValue.GetText();
  }
  return sBody;
}
