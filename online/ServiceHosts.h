// The hosts and folders of the update and tell-a-friend services: the ini's [Net] keys over the embedded
// servers resource over the built-in defaults, and the allow-lists that hosts named by a server must pass.
#pragma once

#include <string>
#include <string_view>

// Built-in defaults: reserved names that never resolve, so a build without settings stays off the network.
inline constexpr const char* kDefaultUpdateHost = "updates.vellacor.invalid";
inline constexpr const char* kDefaultUpdateServerFolder = "PC/Morvane/";
inline constexpr const char* kDefaultTellAFriendDomain = "tellafriend.vellacor.invalid";

// A [Net] value of the ini file when set and not empty, else the servers resource's value of
// pszResourceSection/pszResourceKey (when both are given and it is there), else pszDefault.
std::string GetNetSetting(const std::string& sIniFile, const char* pszKey, const char* pszResourceSection,
                          const char* pszResourceKey, const char* pszDefault);

// True when sHost is a bare host name equal to one of the comma-separated names of sList or under one of them
// ("a.b.c" is under "b.c"); names compare ignoring case.
bool IsHostWithin(std::string_view sHost, std::string_view sList);

struct CUpdateSettings {
  std::string m_sHost;          // [Net] UpdateHost
  std::string m_sServerFolder;  // [Net] UpdateServerFolder, else the resource's Updates/ServerFolder
  std::string m_sArchiveHosts;  // [Net] UpdateArchiveHosts: hosts a control file may send archives from

  static CUpdateSettings Load(const std::string& sIniFile);
};

struct CTellAFriendSettings {
  std::string m_sDomain;     // [Net] TellAFriendDomain
  std::string m_sSendHosts;  // [Net] TellAFriendSendHosts: hosts a check reply may name for the send

  static CTellAFriendSettings Load(const std::string& sIniFile);
};
