// What the online clients need of the game: the game installs a host at start-up and tests install fakes, so
// nothing under online/ includes a game header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A calendar date of the platform clock's local time.
struct COnlineDate {
  int32_t nYear = 0;
  int32_t nMonth = 0;
  int32_t nDay = 0;
};

struct COnlineHost {
  // Shared by every client.
  std::string sVersion;      // the game's version text
  std::string sBuildNumber;  // the build number as text ("208")
  std::string sAppGuid;      // the application's GUID (the device id)
  std::string sIniFile;      // the ini file holding [Net]
  std::function<bool()> pfnIsOnline;
  std::function<uint16_t(const void*, size_t)> pfnCrc16;
  // <0, 0, >0 as a is before, equal to or after b.
  std::function<int32_t(const COnlineDate&, const COnlineDate&)> pfnCompareDates;
  // nValue as a whole percentage of nTotal.
  std::function<int64_t(int64_t nTotal, int64_t nValue)> pfnPercentOf;

  // Analytics and the data collector.
  std::string sVersionWithTimeStamp;  // the version text with its build time stamp (the collector's version)
  std::string sSystemVersion;         // the name of the system's version the analytics start reports

  // Updates and tell-a-friend.
  std::string sDataFolder;  // the per-user data folder, ending in '/': update archives are written here
  std::string sExeFolder;   // the folder the game's archives lie in, ending in '/': archives shipped with them
};

// The host in force; a default host (empty texts, offline, plain helpers) until one is installed.
const COnlineHost& GetOnlineHost();
void SetOnlineHost(const COnlineHost& host);
