// The online clients' settings: each value is the ini's [Net] key when present, else the embedded SERVERS
// resource's value, else a built-in default. One section per client.
#pragma once

#include <string>
#include <string_view>

// Built-in defaults. Every host sits under ".invalid", so a build without settings never reaches a server.
inline constexpr const char* kDefaultAnalyticsHost = "analytics.vellacor.invalid";
inline constexpr const char* kDefaultCollectorDomain = "collector.vellacor.invalid";
inline constexpr const char* kDefaultUpdateHost = "updates.vellacor.invalid";
inline constexpr const char* kDefaultUpdateServerFolder = "PC/Morvane/";
inline constexpr const char* kDefaultTellAFriendDomain = "tellafriend.vellacor.invalid";
inline constexpr const char* kDefaultPaymentLookupDomain = "payments.vellacor.invalid";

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

// The update manager: [Net] UpdateHost, UpdateServerFolder (else the resource's "Updates" Host, ServerFolder) and
// UpdateArchiveHosts, the hosts a control file may send archives from (default: the update host, and so its
// subdomains).
struct COnlineUpdateSettings {
  std::string sHost;
  std::string sServerFolder;
  std::string sArchiveHosts;

  static COnlineUpdateSettings Load(const std::string& sIniFile);
};

// The tell-a-friend service: [Net] TellAFriendDomain and TellAFriendSendHosts, the hosts a check reply may
// name for the send (default: the tell-a-friend domain, and so its subdomains).
struct COnlineTellAFriendSettings {
  std::string sDomain;
  std::string sSendHosts;

  static COnlineTellAFriendSettings Load(const std::string& sIniFile);
};

// The payment service: [Net] PaymentLookupDomain, the domain of the lookup servers, and PaymentServerHosts, the
// hosts a lookup reply may name as payment server (default: the lookup domain, and so its subdomains). The
// partner values come from the resource's "Billing" section.
struct COnlineBillingSettings {
  std::string sLookupDomain;
  std::string sServerHosts;

  static COnlineBillingSettings Load(const std::string& sIniFile);
};

// True when sHost is a bare host name equal to one of the comma-separated names of sList or under one of them
// ("a.b.c" is under "b.c"); names compare ignoring case.
bool IsHostWithin(std::string_view sHost, std::string_view sList);
