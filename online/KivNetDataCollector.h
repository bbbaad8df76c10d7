// The data collector: typed groups of values posted as one form request to the data-collection server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Src/core/KivObject.h"
#include "Src/core/KivStringTextBuf.h"
#include "online/KivServerPost.h"
#include "platform/os/SystemInfo.h"

class CKivNetDataCollector;

// Element type codes as the server knows them.
inline constexpr int32_t kCollectorTypeString = 1;
inline constexpr int32_t kCollectorTypeBool = 2;
inline constexpr int32_t kCollectorTypeInt = 7;
inline constexpr int32_t kCollectorTypeInt64 = 10;

inline constexpr const char* kCollectorPath = "/KivDataCollectorServer/KivDataCollectorServer";
inline constexpr const char* kCollectorAppName = "Vellacor";

class CKivNetDataCollectorDataGroupElem : public CKivBaseListElem {
public:
  ~CKivNetDataCollectorDataGroupElem() override = default;

  int32_t m_nType = 0;
  CKivTextBuf64 m_sKey;
  CKivTextBuf64 m_sValue;
};

class CKivNetDataCollectorDataGroup : public CKivBaseListElem {
public:
  ~CKivNetDataCollectorDataGroup() override;

  // Each answers true when the element was added; a refused key leaves the group as it was.
  // A text is sent as upper-case hex of its bytes and its zero ("A" gives "4100").
  bool AddString(const char* pszKey, const char* pszValue);
  // "true" only for the value 1.
  bool AddBool(const char* pszKey, int32_t nValue);
  bool AddInt(const char* pszKey, int32_t nValue);
  // The unsigned 32 bits of the value, widened.
  bool AddInt64(const char* pszKey, uint32_t nValue);

  // Posts the group (once the collector runs) and recycles it; a group without elements stays as it is.
  static bool Send(CKivNetDataCollectorDataGroup* pGroup);

  CKivTextBuf64 m_sTypeName;
  CKivNetDataCollector* m_pCollector = nullptr;
  CKivBaseList m_Elems;

private:
  bool AddElem(int32_t nType, const char* pszKey, const char* pszValue);
};

class CKivNetDataCollector {
public:
  CKivNetDataCollector() = default;
  ~CKivNetDataCollector();
  CKivNetDataCollector(const CKivNetDataCollector&) = delete;
  CKivNetDataCollector& operator=(const CKivNetDataCollector&) = delete;

  // Takes the application GUID, version and the collector domain from the online host and its settings, and
  // starts the service; false when already running or when the GUID or the version is empty.
  bool Init(const char* pszBackend = nullptr);
  void Term();
  // A group of that type (null: none), at the head of the active list; null only when memory is short.
  CKivNetDataCollectorDataGroup* CreateGroup(const char* pszTypeName);

  // A key is non-empty, does not begin with '_' and holds only letters, digits and '_'.
  static bool IsValidKey(const char* pszKey);
  // The request body of a group (the elements stay where they are).
  std::string BuildBody(const CKivNetDataCollectorDataGroup& group) const;
  // Every list and the service, for tests.
  bool IsInitialized() const { return m_bInitialized; }
  CKivServerPost& GetService() { return m_Service; }

  CKivBaseList m_ActiveGroups;
  CKivBaseList m_FreeGroups;
  CKivBaseList m_FreeElems;
  int32_t m_nGroupsSent = 0;
  int32_t m_nCounter2 = 0;
  int32_t m_nCounter3 = 0;
  bool m_bInitialized = false;
  std::string m_sAppName;
  std::string m_sAppGuid;
  std::string m_sAppVersion;
  std::string m_sDomain;
  // Told the body of every group sent, posted or not (the log viewer and tests look).
  std::function<void(const std::string& sBody)> m_pfnOnSend;
  // The fresh GUID of each request; tests give a fixed one.
  std::function<bool(plat::Guid&)> m_pfnCreateGuid = [](plat::Guid& g) { return plat::CreateGuid(g); };

  // Unlinks and deletes every element of a list.
  static void DeleteList(CKivBaseList& list);

private:
  friend class CKivNetDataCollectorDataGroup;
  CKivNetDataCollectorDataGroupElem* TakeElem();

  CKivServerPost m_Service;
};

extern CKivNetDataCollector g_DataCollector;
