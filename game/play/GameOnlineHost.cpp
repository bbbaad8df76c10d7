// Fills the online clients' host from the game.
#include "game/play/GameOnlineHost.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Src/runtime/KivGameApp.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"
#include "game/base/InputRecorder.h"
#include "game/play/BedMgr.h"
#include "game/play/CheatMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/screens/StoreCredits.h"
#include "game/screens/StoreMgr.h"
#include "online/OnlineHost.h"
#include "platform/os/Clock.h"
#include "platform/os/UrlOpener.h"

// Builds a COnlineHost value field by field from the game's globals and settings, then installs it
// with SetOnlineHost as the last step. The callbacks are captureless lambdas, so they read the
// globals each time they are called, not at install time.
void InstallGameOnlineHost(const std::string& sAppGuid) {
  COnlineHost host;
  host.sVersion = g_sVersion;
  host.sBuildNumber = std::to_string(kGameBuildNumber);
  host.sAppGuid = sAppGuid;
  host.sIniFile = g_sIniFile;
  // Online means the data-collection setting, read again on every call.
  host.pfnIsOnline = [] { return g_bDataCollection; };
  // A server's answers are no input a record carries: a recorded or replayed run asks none, so that its replay
  // ends the same and credits or reports nothing in the recorded installation's name.
  host.bMaySend = !g_InputRecorder.IsRecording() && !g_InputRecorder.IsReplaying();
  host.pfnCrc16 = [](const void* pData, size_t nLength) { return Crc16(pData, nLength); };
  // Copies each online date into the game's date type so that comparison follows the game's own
  // CompareDates ordering.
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
  // GetWindowsVersionName may give null. Constructing a std::string from a null pointer is
  // undefined, so null becomes an empty text here.
  host.sSystemVersion = pszSystem != nullptr ? pszSystem : "";
  host.sDataFolder = g_sUserDataPath;
  host.sExeFolder = GetContentFolder();
  // Billing. The catalogue count and the credit of a bought item come from the store.
  host.pfnStoreItemCount = [] { return static_cast<size_t>(std::max(g_StoreMgr.GetItemCount(), 0)); };
  host.pfnCreditStoreItem = [](const std::string& sItemName, const std::string& sProductId, int32_t nQuantity,
                               std::string& sDeliveredText) {
    // The product id arrives as text and is parsed with atoi, so non-numeric text becomes 0.
    return GrantStoreItem(sItemName.c_str(), std::atoi(sProductId.c_str()), nQuantity, &sDeliveredText);
  };
  host.pfnStoreItemText = [](const std::string& sItemName, const std::string& sProductId, int32_t nQuantity) {
    return DescribeStoreItem(sItemName.c_str(), std::atoi(sProductId.c_str()), nQuantity);
  };
  host.pfnWriteProfile = [] { return g_BedMgr.SaveIfDirty(); };
  host.pfnNowMs = [] { return plat::GetTickMs(); };
  // The frame delta is clamped to 0..100 ms before the unsigned cast. A 250 ms stall reports 100,
  // and a negative delta reports 0 instead of wrapping around.
  host.pfnFrameTimeMs = [] { return static_cast<uint32_t>(std::clamp<int32_t>(g_FrameDelta, 0, 100)); };
  // With no start-up app object, the window is treated as active.
  host.pfnIsWindowActive = [] { return g_pStartupApp == nullptr || g_pStartupApp->m_bActive; };
  host.pfnOpenUrl = [](const std::string& sUrl) { return plat::OpenUrl(sUrl); };
  host.pfnInstallerPath = [] {
    // The zero-filled buffer leaves an empty text if nothing is written. A failed read returns an
    // empty string.
    char szPath[512] = {};
    return ReadInstallerPath(szPath) ? std::string(szPath) : std::string();
  };
  host.bPaymentsSandbox = g_GameOptions.m_bSandboxMode;
  host.bPaymentsTestServer = g_GameOptions.m_bPaymentsTestServer;
  host.bIgnoreUpdates = g_GameOptions.m_bIgnoreUpdates;
  SetOnlineHost(host);
}
