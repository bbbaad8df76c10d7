// The online clients' settings, read from the ini over the SERVERS resource over the built-in defaults.
#include "online/OnlineSettings.h"

#include "online/OnlineServers.h"
#include "platform/os/IniFile.h"

namespace {
// The built-in analytics application id and keys: 43 letters and digits each.
constexpr const char* kDefaultAnalyticsAppId = "app7VqR2mKx9TzLw4NbYc8HdP3sJf6GuE1aWkZo5Xr0";
constexpr const char* kDefaultAnalyticsProductionKey = "prod4LtG8wNc2QyK7hVzR5mXb9JdS1fPa6UeT3oWiYk";
constexpr const char* kDefaultAnalyticsDevelopmentKey = "dev9HsK3pQw7XcN2vBz6LmT4yRg8JfD5aUe1oWiZt0M";
}  // namespace

std::string GetOnlineSetting(const std::string& sIniFile, const char* pszIniKey, const char* pszSection,
                             const char* pszResourceKey, const char* pszDefault) {
  if (pszIniKey != nullptr && !sIniFile.empty()) {
    // A sentinel that no setting holds tells a missing key from an empty one.
    static constexpr const char* kMissing = "\x01missing\x01";
    std::string sValue = plat::IniGetString("Net", pszIniKey, kMissing, sIniFile);
    if (sValue != kMissing)
      return sValue;
  }
  std::string sValue;
  if (pszSection != nullptr && pszResourceKey != nullptr && GetServerResourceValue(pszSection, pszResourceKey, sValue))
    return sValue;
  return pszDefault != nullptr ? pszDefault : "";
}

COnlineAnalyticsSettings COnlineAnalyticsSettings::Load(const std::string& sIniFile) {
  COnlineAnalyticsSettings s;
  s.sHost = GetOnlineSetting(sIniFile, "AnalyticsHost", "Leanplum", "Host", kDefaultAnalyticsHost);
  s.sAppId = GetOnlineSetting(sIniFile, "AnalyticsAppID", "Leanplum", "AppID", kDefaultAnalyticsAppId);
  s.sProductionKey =
      GetOnlineSetting(sIniFile, "AnalyticsProductionKey", "Leanplum", "ProductionKey", kDefaultAnalyticsProductionKey);
  s.sDevelopmentKey = GetOnlineSetting(sIniFile, "AnalyticsDevelopmentKey", "Leanplum", "DevelopmentKey",
                                       kDefaultAnalyticsDevelopmentKey);
  return s;
}

COnlineCollectorSettings COnlineCollectorSettings::Load(const std::string& sIniFile) {
  COnlineCollectorSettings s;
  s.sDomain = GetOnlineSetting(sIniFile, "CollectorDomain", nullptr, nullptr, kDefaultCollectorDomain);
  return s;
}
