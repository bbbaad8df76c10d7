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
  // False while every request must stay home (the game's input is recorded or replayed: such a run has to end the
  // same whether a server answers or not). Each request is then refused where it would be queued or connect, and
  // its client takes the path of a host that cannot be reached.
  bool bMaySend = true;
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

  // Billing. The number of items in the store catalogue (the payment manager refuses to start without one).
  std::function<size_t()> pfnStoreItemCount;
  // Credits one bought item: the catalogue item named sItemName, else the one with product id sProductId, else
  // the plain credits "Jumpstarts", "WorldPoints" and "LevelJump" by nQuantity. Marks what it changed dirty and
  // gives the text the delivered list shows (may stay empty); true when something was credited.
  std::function<bool(const std::string& sItemName, const std::string& sProductId, int32_t nQuantity,
                     std::string& sDeliveredText)>
      pfnCreditStoreItem;
  // The text the delivered list shows for such an item, crediting nothing ("" when none).
  std::function<std::string(const std::string& sItemName, const std::string& sProductId, int32_t nQuantity)>
      pfnStoreItemText;
  // Writes the profile (with the payment area) atomically now; true when it reached the disk.
  std::function<bool()> pfnWriteProfile;
  std::function<uint32_t()> pfnNowMs;        // milliseconds since the system started
  std::function<uint32_t()> pfnFrameTimeMs;  // the game's frame time, at most 100
  std::function<bool()> pfnIsWindowActive;
  // Opens a web page in the player's browser (http or https only).
  std::function<bool(const std::string& sUrl)> pfnOpenUrl;
  // The installer's path, or "" when none is recorded.
  std::function<std::string()> pfnInstallerPath;
  bool bPaymentsSandbox = false;     // ini Payments/SandboxMode
  bool bPaymentsTestServer = false;  // ini Payments/TestServer
  bool bIgnoreUpdates = false;       // ini Updates/IgnoreUpdates
};

// The host in force; a default host (empty texts, offline, plain helpers) until one is installed.
const COnlineHost& GetOnlineHost();
void SetOnlineHost(const COnlineHost& host);
// Whether the host in force lets a request go out (COnlineHost::bMaySend); every client's request passes here.
bool OnlineMaySend();
