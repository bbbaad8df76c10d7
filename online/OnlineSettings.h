// The online clients' settings: each value is the ini's [Net] key when present, else the embedded SERVERS
// resource's value, else a built-in default. One section per client.
#pragma once

#include <string>

// Built-in defaults. Every host sits under ".invalid", so a build without settings never reaches a server.
inline constexpr const char* kDefaultAnalyticsHost = "analytics.vellacor.invalid";
inline constexpr const char* kDefaultCollectorDomain = "collector.vellacor.invalid";

// One value: [Net] pszIniKey of sIniFile when present (an empty value counts: it switches a host off), else
// param pszResourceKey of section pszSection of the SERVERS resource (either may be null: no resource value),
// else pszDefault.
std::string GetOnlineSetting(const std::string& sIniFile, const char* pszIniKey, const char* pszSection,
                             const char* pszResourceKey, const char* pszDefault);

// The analytics client: [Net] AnalyticsHost, AnalyticsAppID, AnalyticsProductionKey, AnalyticsDevelopmentKey;
// the resource's "Leanplum" section (Host, AppID, ProductionKey, DevelopmentKey).
struct COnlineAnalyticsSettings {
  std::string sHost;
  std::string sAppId;
  std::string sProductionKey;
  std::string sDevelopmentKey;  // kept, never sent

  static COnlineAnalyticsSettings Load(const std::string& sIniFile);
};

// The data collector: [Net] CollectorDomain (no resource value).
struct COnlineCollectorSettings {
  std::string sDomain;

  static COnlineCollectorSettings Load(const std::string& sIniFile);
};
