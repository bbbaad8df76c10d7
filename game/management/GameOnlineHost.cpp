// Fills the online clients' host from the game.
#include "game/management/GameOnlineHost.h"

#include "Src/runtime/KivStartup.h"
#include "game/management/CheatMgr.h"
#include "game/management/GameMgrBase.h"
#include "game/management/GameSettings.h"
#include "game/management/GameUtils.h"
#include "online/OnlineHost.h"

// Fills a host description on the stack and hands it to SetOnlineHost. The callbacks are
// capture-less lambdas, so they read globals such as g_bDataCollection when they are called, not
// when the host is installed.
void InstallGameOnlineHost(const std::string& sAppGuid) {
  COnlineHost host;
  host.sVersion = g_sVersion;
  host.sBuildNumber = std::to_string(kGameBuildNumber);
  host.sAppGuid = sAppGuid;
  host.sIniFile = g_sIniFile;
  host.pfnIsOnline = [] { return g_bDataCollection; };
  host.pfnCrc16 = [](const void* pData, size_t nLength) { return Crc16(pData, nLength); };
  // Each date's year, month and day are copied into a GameDate, and the game's CompareDates
  // decides the order, so the online side uses the same date ordering as the game.
  host.pfnCompareDates = [](const COnlineDate& a, const COnlineDate& b) {
    GameDate da;
    da.nYear = a.nYear;
    da.nMonth = a.nMonth;
    da.nDay = a.nDay;
    GameDate db;
    db.nYear = b.nYear;
    db.nMonth = b.nMonth;
    db.nDay = b.nDay;
    return CompareDates(da, db);
  };
  host.pfnPercentOf = [](int64_t nTotal, int64_t nValue) { return Percent64(nTotal, nValue); };
  host.sVersionWithTimeStamp = g_sVersionWithTime;
  const char* pszSystem = GetWindowsVersionName(GetWindowsVersion());
  // A null name becomes an empty string, because assigning a null char pointer to a std::string is
  // undefined.
  host.sSystemVersion = pszSystem != nullptr ? pszSystem : "";
  host.sDataFolder = g_sUserDataPath;
  host.sExeFolder = GetContentFolder();
  SetOnlineHost(host);
}
