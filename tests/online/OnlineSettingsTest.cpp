// The online settings: the ini's [Net] keys over the embedded SERVERS resource over the built-in defaults.
#include <gtest/gtest.h>

#include <string>

#include "online/OnlineServers.h"
#include "online/OnlineSettings.h"
#include "tests/support/TempDir.h"

namespace {

// Section names match without regard to case, as "leanplum" shows; a missing key or section
// returns false.
TEST(OnlineServersTest, TheEmbeddedResourceHoldsEverySection) {
  const struct {
    const char* pszSection;
    const char* pszKey;
    bool bFound;
    const char* pszValue;
  } cases[] = {
      {"Leanplum", "AppID", true, "lpa3KdW8rTq1VxN6mZc0HbY5sJf2GuP7eLo9XwRk4Ai"},
      {"leanplum", "ProductionKey", true, "lpp8QnB2vHs6WcK1xTz5RmY9dLf3GjP0aUe7oNiZk4E"},
      {"Updates", "ServerFolder", true, "PC/Morvane/"},
      {"Billing", "PartnerName", true, "Morvane"},
      {"Leanplum", "Missing", false, ""},
      {"Nowhere", "AppID", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pszSection) + "/" + c.pszKey);
    std::string sValue;
    EXPECT_EQ(GetServerResourceValue(c.pszSection, c.pszKey, sValue), c.bFound);
    // The value is only checked when the lookup found it.
    if (c.bFound) {
      EXPECT_EQ(sValue, c.pszValue);
    }
  }
  std::string sValue;
  // A null section is refused.
  EXPECT_FALSE(GetServerResourceValue(nullptr, "AppID", sValue));
}

TEST(OnlineSettingsTest, TheIniWinsOverTheResourceWhichWinsOverTheDefault) {
  kivtest::TempDir dir;
  const struct {
    const char* pszName;
    const char* pszIni;  // null: no ini file
    const char* pszHost;
    const char* pszAppId;
    const char* pszDomain;
  } cases[] = {
      {"no ini", nullptr, "analytics.vellacor.invalid", "lpa3KdW8rTq1VxN6mZc0HbY5sJf2GuP7eLo9XwRk4Ai",
       "collector.vellacor.invalid"},
      {"other keys", "[Net]\nScheme=http\n[Other]\nAnalyticsHost=x\n", "analytics.vellacor.invalid",
       "lpa3KdW8rTq1VxN6mZc0HbY5sJf2GuP7eLo9XwRk4Ai", "collector.vellacor.invalid"},
      {"ini values", "[Net]\nAnalyticsHost=api.example.test\nAnalyticsAppID=mine\nCollectorDomain=c.test\n",
       "api.example.test", "mine", "c.test"},
      {"empty values switch off", "[Net]\nAnalyticsHost=\nCollectorDomain=\n", "",
       "lpa3KdW8rTq1VxN6mZc0HbY5sJf2GuP7eLo9XwRk4Ai", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    // A case without ini text reads a path where no file exists, so only the resource and the
    // defaults apply.
    const std::string sIni = c.pszIni != nullptr ? dir.WriteFile("game.ini", c.pszIni) : dir.Path("none.ini");
    const COnlineAnalyticsSettings analytics = COnlineAnalyticsSettings::Load(sIni);
    // Keys outside [Net] or under other names are ignored, and an empty ini value is taken as it
    // stands instead of falling back, so an empty host switches the service off.
    EXPECT_EQ(analytics.sHost, c.pszHost);
    EXPECT_EQ(analytics.sAppId, c.pszAppId);
    // No case sets the development key, so every case gets the resource's value.
    EXPECT_EQ(analytics.sDevelopmentKey, "lpd5MwJ0cXr4TbN8vKz2HsQ6yGf9LpD1aUe3oWiRt7B");
    EXPECT_EQ(COnlineCollectorSettings::Load(sIni).sDomain, c.pszDomain);
  }
}

TEST(OnlineSettingsTest, WithoutTheResourceTheBuiltInDefaultServes) {
  // The arguments are ini path, ini key, resource section, resource key and default; with no ini
  // and no such section the default serves, and all nulls give an empty string.
  EXPECT_EQ(GetOnlineSetting("", "AnalyticsAppID", "Nowhere", "AppID", "builtin"), "builtin");
  EXPECT_EQ(GetOnlineSetting("", nullptr, nullptr, nullptr, nullptr), "");
}

TEST(OnlineSettingsTest, HostsAreWithinTheirListOnlyAsBareNamesOrSubdomains) {
  struct Case {
    const char* pszHost;
    const char* pszList;
    bool bWithin;
  };
  // A host is within when it equals a comma-separated entry or ends in a dot followed by one,
  // regardless of case; a port, user or path makes it no bare name, and an empty host or list
  // never matches.
  const Case kCases[] = {
      {"a.example.test", "example.test", true},
      {"A.Example.TEST", "example.test", true},
      {"example.test", "example.test", true},
      {"badexample.test", "example.test", false},
      {"example.test.evil", "example.test", false},
      {"x.other.test", "example.test, other.test", true},
      {"", "example.test", false},
      {"example.test:81", "example.test", false},
      {"user@example.test", "example.test", false},
      {"example.test/path", "example.test", false},
      {"example.test", "", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(IsHostWithin(c.pszHost, c.pszList), c.bWithin) << c.pszHost << " in " << c.pszList;
}

TEST(OnlineSettingsTest, UpdateAndTellAFriendSettingsComeFromTheIniElseTheResourceElseTheDefaults) {
  kivtest::TempDir dir;
  // A missing ini gives the defaults: the archive hosts follow the update host and the send hosts
  // follow the tell-a-friend domain.
  const COnlineUpdateSettings defaults = COnlineUpdateSettings::Load(dir.Path("missing.ini"));
  EXPECT_EQ(defaults.sHost, "updates.vellacor.invalid");
  EXPECT_EQ(defaults.sServerFolder, "PC/Morvane/");
  EXPECT_EQ(defaults.sArchiveHosts, "updates.vellacor.invalid");
  const COnlineTellAFriendSettings tellDefaults = COnlineTellAFriendSettings::Load(dir.Path("missing.ini"));
  EXPECT_EQ(tellDefaults.sDomain, "tellafriend.vellacor.invalid");
  EXPECT_EQ(tellDefaults.sSendHosts, "tellafriend.vellacor.invalid");

  const std::string sIni =
      dir.WriteFile("set.ini",
                    "[Net]\nUpdateHost=u.test\nUpdateServerFolder=Mac/X/\nUpdateArchiveHosts=cdn.test\n"
                    "TellAFriendDomain=t.test\nTellAFriendSendHosts=send.test\n");
  const COnlineUpdateSettings set = COnlineUpdateSettings::Load(sIni);
  EXPECT_EQ(set.sHost, "u.test");
  EXPECT_EQ(set.sServerFolder, "Mac/X/");
  EXPECT_EQ(set.sArchiveHosts, "cdn.test");
  const COnlineTellAFriendSettings tellSet = COnlineTellAFriendSettings::Load(sIni);
  EXPECT_EQ(tellSet.sDomain, "t.test");
  EXPECT_EQ(tellSet.sSendHosts, "send.test");
}

TEST(OnlineSettingsTest, PaymentSettingsDefaultTheServerHostsToTheLookupDomain) {
  kivtest::TempDir dir;
  const struct {
    const char* pszIni;
    const char* pszDomain;
    const char* pszHosts;
  } cases[] = {
      {"[Net]\n", "payments.vellacor.invalid", "payments.vellacor.invalid"},
      {"[Net]\nPaymentLookupDomain=pay.test\n", "pay.test", "pay.test"},
      {"[Net]\nPaymentLookupDomain=pay.test\nPaymentServerHosts=a.test, b.test\n", "pay.test", "a.test, b.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszIni);
    // The same file name is rewritten for each case; with no server hosts given, they take the
    // lookup domain, whether set or defaulted.
    const COnlineBillingSettings s = COnlineBillingSettings::Load(dir.WriteFile("pay.ini", c.pszIni));
    EXPECT_EQ(s.sLookupDomain, c.pszDomain);
    EXPECT_EQ(s.sServerHosts, c.pszHosts);
  }
}

}  // namespace
