// The update and tell-a-friend services' settings and host allow-lists.
#include "online/ServiceHosts.h"

#include <cctype>

#include "online/OnlineServers.h"
#include "platform/net/HttpClient.h"
#include "platform/os/IniFile.h"

namespace {

// Compares without regard to case; the sizes must be equal first, so a prefix never matches.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// An empty value at either tier falls through here, so an ini key set to empty cannot switch a
// host off: it gives the resource value or the default.
std::string GetNetSetting(const std::string& sIniFile, const char* pszKey, const char* pszResourceSection,
                          const char* pszResourceKey, const char* pszDefault) {
  if (!sIniFile.empty()) {
    std::string sValue = plat::IniGetString("Net", pszKey, "", sIniFile);
    if (!sValue.empty())
      return sValue;
  }
  std::string sValue;
  // A resource value that exists but is empty also falls through to the default.
  if (pszResourceSection != nullptr && pszResourceKey != nullptr &&
      GetServerResourceValue(pszResourceSection, pszResourceKey, sValue) && !sValue.empty())
    return sValue;
  return pszDefault != nullptr ? pszDefault : "";
}

// Accepts an exact name or a suffix that starts right after a dot, ignoring case; list entries
// that are blank or not bare names are skipped.
bool IsHostWithin(std::string_view sHost, std::string_view sList) {
  if (!plat::IsBareHostName(sHost))
    return false;
  while (!sList.empty()) {
    const size_t nComma = sList.find(',');
    const std::string_view sName = Trim(sList.substr(0, nComma));
    sList = nComma == std::string_view::npos ? std::string_view() : sList.substr(nComma + 1);
    if (sName.empty() || !plat::IsBareHostName(sName))
      continue;
    if (EqualsIgnoringCase(sHost, sName))
      return true;
    // Checks the index before the suffix for a '.', which keeps "xb.c" from passing as if it were
    // under "b.c".
    if (sHost.size() > sName.size() + 1 && sHost[sHost.size() - sName.size() - 1] == '.' &&
        EqualsIgnoringCase(sHost.substr(sHost.size() - sName.size()), sName))
      return true;
  }
  return false;
}

CUpdateSettings CUpdateSettings::Load(const std::string& sIniFile) {
  CUpdateSettings settings;
  // Passes a null resource section, so the update host never comes from the resource; only the
  // folder can.
  settings.m_sHost = GetNetSetting(sIniFile, "UpdateHost", nullptr, nullptr, kDefaultUpdateHost);
  settings.m_sServerFolder =
      GetNetSetting(sIniFile, "UpdateServerFolder", "Updates", "ServerFolder", kDefaultUpdateServerFolder);
  // The fallback is the host read just above, so the order of these two assignments matters.
  settings.m_sArchiveHosts = GetNetSetting(sIniFile, "UpdateArchiveHosts", nullptr, nullptr, settings.m_sHost.c_str());
  return settings;
}

CTellAFriendSettings CTellAFriendSettings::Load(const std::string& sIniFile) {
  CTellAFriendSettings settings;
  settings.m_sDomain = GetNetSetting(sIniFile, "TellAFriendDomain", nullptr, nullptr, kDefaultTellAFriendDomain);
  // Same as above: the send hosts fall back to the domain, which must already be set.
  settings.m_sSendHosts = GetNetSetting(sIniFile, "TellAFriendSendHosts", nullptr, nullptr, settings.m_sDomain.c_str());
  return settings;
}
