// The online clients' settings, read from the ini over the SERVERS resource over the built-in defaults.
#include "online/OnlineSettings.h"

#include <cctype>

#include "online/OnlineServers.h"
#include "platform/net/HttpClient.h"
#include "platform/os/IniFile.h"

namespace {
// The built-in analytics application id and keys: 43 letters and digits each.
constexpr const char* kDefaultAnalyticsAppId = "app7VqR2mKx9TzLw4NbYc8HdP3sJf6GuE1aWkZo5Xr0";
constexpr const char* kDefaultAnalyticsProductionKey = "prod4LtG8wNc2QyK7hVzR5mXb9JdS1fPa6UeT3oWiYk";
constexpr const char* kDefaultAnalyticsDevelopmentKey = "dev9HsK3pQw7XcN2vBz6LmT4yRg8JfD5aUe1oWiZt0M";

// Compares byte by byte through std::tolower, which needs its argument cast to unsigned char so
// that bytes above 127 do not arrive as negative values; when the sizes differ it returns false at
// once, so a prefix never matches.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Narrows the view from both ends rather than copying, so the result points into the same
// characters as s; an all-blank input ends up empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// Tries three tiers in order: the ini, then the resource, then the default. An ini value that is
// present but empty is returned as it is, and so is an empty resource value.
std::string GetOnlineSetting(const std::string& sIniFile, const char* pszIniKey, const char* pszSection,
                             const char* pszResourceKey, const char* pszDefault) {
  // A null ini key or an empty ini path skips the ini tier completely.
  if (pszIniKey != nullptr && !sIniFile.empty()) {
    // A sentinel that no setting holds tells a missing key from an empty one.
    static constexpr const char* kMissing = "\x01missing\x01";
    std::string sValue = plat::IniGetString("Net", pszIniKey, kMissing, sIniFile);
    // Any result other than the sentinel was really written in the ini, the empty string included.
    if (sValue != kMissing)
      return sValue;
  }
  std::string sValue;
  if (pszSection != nullptr && pszResourceKey != nullptr && GetServerResourceValue(pszSection, pszResourceKey, sValue))
    return sValue;
  // A null default gives the empty string.
  return pszDefault != nullptr ? pszDefault : "";
}

// Each value is looked up on its own, so every value that falls through to the resource tier loads
// the resource once more.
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
  // Passes a null section and key because the collector domain has no resource tier.
  s.sDomain = GetOnlineSetting(sIniFile, "CollectorDomain", nullptr, nullptr, kDefaultCollectorDomain);
  return s;
}

COnlineUpdateSettings COnlineUpdateSettings::Load(const std::string& sIniFile) {
  COnlineUpdateSettings s;
  s.sHost = GetOnlineSetting(sIniFile, "UpdateHost", "Updates", "Host", kDefaultUpdateHost);
  s.sServerFolder =
      GetOnlineSetting(sIniFile, "UpdateServerFolder", "Updates", "ServerFolder", kDefaultUpdateServerFolder);
  // The fallback is the host resolved on the line above, so this must come after sHost. With no
  // UpdateArchiveHosts key, the allow-list is that host, which IsHostWithin extends to its
  // subdomains. A key set to empty leaves the list empty, and then no named host passes.
  s.sArchiveHosts = GetOnlineSetting(sIniFile, "UpdateArchiveHosts", nullptr, nullptr, s.sHost.c_str());
  return s;
}

COnlineTellAFriendSettings COnlineTellAFriendSettings::Load(const std::string& sIniFile) {
  COnlineTellAFriendSettings s;
  s.sDomain = GetOnlineSetting(sIniFile, "TellAFriendDomain", nullptr, nullptr, kDefaultTellAFriendDomain);
  // Depends on sDomain being assigned first. The c_str pointer is only used for the duration of
  // the call, while s is alive.
  s.sSendHosts = GetOnlineSetting(sIniFile, "TellAFriendSendHosts", nullptr, nullptr, s.sDomain.c_str());
  return s;
}

COnlineBillingSettings COnlineBillingSettings::Load(const std::string& sIniFile) {
  COnlineBillingSettings s;
  s.sLookupDomain = GetOnlineSetting(sIniFile, "PaymentLookupDomain", nullptr, nullptr, kDefaultPaymentLookupDomain);
  // Follows the same pattern: the server-host list falls back to the lookup domain that was just
  // read.
  s.sServerHosts = GetOnlineSetting(sIniFile, "PaymentServerHosts", nullptr, nullptr, s.sLookupDomain.c_str());
  return s;
}

// Refuses sHost at once unless it is a bare host name. It then takes sList one comma-separated
// entry at a time and skips entries that are blank or are not bare names.
bool IsHostWithin(std::string_view sHost, std::string_view sList) {
  if (!plat::IsBareHostName(sHost))
    return false;
  while (!sList.empty()) {
    const size_t nComma = sList.find(',');
    const std::string_view sName = Trim(sList.substr(0, nComma));
    // When no comma is left, the list becomes empty and the loop ends after this entry.
    sList = nComma == std::string_view::npos ? std::string_view() : sList.substr(nComma + 1);
    if (sName.empty() || !plat::IsBareHostName(sName))
      continue;
    if (EqualsIgnoringCase(sHost, sName))
      return true;
    // Matches a suffix on a label boundary. For "cdn.example.org" (15 characters) against
    // "example.org" (11), the character at index 15-11-1=3 is '.', so it matches; "badexample.org"
    // fails because index 2 is 'd'. The strict > needs at least one character before the dot.
    if (sHost.size() > sName.size() + 1 && sHost[sHost.size() - sName.size() - 1] == '.' &&
        EqualsIgnoringCase(sHost.substr(sHost.size() - sName.size()), sName))
      return true;
  }
  return false;
}
